#include "foundation/StructureEntries.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

struct Committed
{
    GenProgamControlSet settings;
    BestandStruktur choices;
    Bestand stand;

    StructureEntry entry() const { return structureEntryOf(settings, choices, stand); }
};

// The settings of a diameter view of stem numbers on the default grid, as after a run's commit.
Committed diameterView()
{
    Committed c;
    c.settings.KeyiModell = planningMode::StructureAnalysis;
    c.settings.AufnahmeStatus = surveyKind::PlotSurveys;
    c.settings.AuswertModus = analysisMode::MainSpeciesSurveys;
    c.settings.DMin = 6.0f;
    c.settings.BHDk = 4;
    c.settings.bBArtGruppen = -1;
    c.settings.bxInHektar = -1;
    c.settings.bnBHDvDf = -1;
    c.choices.BSAIndex = structureView::Diameter;
    c.choices.BPID = structureParameter::TreeCount;
    c.choices.dStufArt = classGrouping::StrengthClasses;
    c.stand.nSTK = 3;
    c.stand.STKGrenze(2) = 25;
    c.stand.STKGrenze(3) = 50;
    c.stand.STKGrenze(4) = 120;
    return c;
}

struct Change
{
    const char *name;
    std::function<void(Committed &)> change;
};

} // namespace

// Every setting the analysis or a view of it reads makes another entry (the survey shown, the heights of one
// survey or all, absolute or per cent, one survey or a range in the titles too: a view built anew reads
// them from the committed choices); what is no setting (the chart or table, derived flags) does not.
TEST(StructureEntry, EverySettingTheAnalysisReadsMakesAnotherEntry)
{
    const Change read[] = {
        {"view", [](Committed &c) { c.choices.BSAIndex = structureView::CalendarYear; }},
        {"parameter", [](Committed &c) { c.choices.BPID = structureParameter::BasalArea; }},
        {"class grouping", [](Committed &c) { c.choices.dStufArt = classGrouping::ClassGroup; }},
        {"first class of the group", [](Committed &c) { c.choices.StufAnfang = 10; }},
        {"last class of the group", [](Committed &c) { c.choices.StufEnd = 50; }},
        {"interrelation's first year", [](Committed &c) { c.choices.AufnJahrAnf = 1990; }},
        {"interrelation's last year", [](Committed &c) { c.choices.AufnJahrEnd = 2000; }},
        {"interrelation x", [](Committed &c) { c.choices.xWert = interrelationX::Quantity(2); }},
        {"interrelation y", [](Committed &c) { c.choices.yWert = interrelationY::Quantity(2); }},
        {"axis common to all", [](Committed &c) { c.choices.XYScale = axisScale::Scale(2); }},
        {"species of the heights", [](Committed &c) { c.choices.aktBArt = QStringLiteral("Fi"); }},
        {"homogeneity measure", [](Committed &c) { c.choices.LorenzModus = homogeneityMeasure::Measure(2); }},
        {"homogeneity reference", [](Committed &c) { c.choices.LorenzBasis = stockReference::Volume; }},
        {"strength classes", [](Committed &c) { c.stand.nSTK = 1; }},
        {"a strength-class limit typed", [](Committed &c) { c.stand.STKGrenze(3) = 40; }},
        {"lowest diameter", [](Committed &c) { c.settings.DMin = 7.5f; }},
        {"class width", [](Committed &c) { c.settings.BHDk = 2; }},
        {"one species", [](Committed &c) { c.settings.bBArtGruppen = 0; }},
        {"the species", [](Committed &c) { c.settings.sBArt = QStringLiteral("Ta"); }},
        {"per stand", [](Committed &c) { c.settings.bxInHektar = 0; }},
        {"after the intervention", [](Committed &c) { c.settings.bnBHDvDf = 0; }},
        {"selected survey only", [](Committed &c) { c.settings.bAufnAktuell = -1; }},
        {"data source", [](Committed &c) { c.settings.AufnahmeStatus = surveyKind::CompanyInventory; }},
        {"evaluation mode", [](Committed &c) { c.settings.AuswertModus = analysisMode::OneSurvey; }},
        {"the curve view", [](Committed &c) { c.settings.bPlwKurve = -1; }},
        {"harvest planning", [](Committed &c) { c.settings.KeyiModell = planningMode::HarvestPlanning; }},
        {"survey shown", [](Committed &c) { c.choices.AufnJahr = 1990; }},
        {"heights of every survey", [](Committed &c) { c.choices.HWert = heightSurveys::All; }},
        {"in per cent", [](Committed &c) { c.choices.dStufScale = classScale::Scale(2); }},
        {"one survey in the titles", [](Committed &c) { c.choices.bAufnEinzeln = -1; }},
    };
    const Change notRead[] = {
        {"table or chart", [](Committed &c) { c.settings.Darstellung = resultForm::Table; }},
        {"periods derived", [](Committed &c) { c.settings.bPeriodOK = -1; }},
        {"volume tables listed", [](Committed &c) { c.settings.nMTListe = 3; }},
        {"forecast period length", [](Committed &c) { c.settings.lPrognose = 5; }},
        {"field has heights", [](Committed &c) { c.settings.bHoehenDat = -1; }},
        {"the class grid in use", [](Committed &c) { c.stand.nStuf = 12; }},
    };
    const StructureEntry before = diameterView().entry();
    for (const Change &c : read) {
        Committed changed = diameterView();
        c.change(changed);
        EXPECT_NE(changed.entry(), before) << c.name;
    }
    for (const Change &c : notRead) {
        Committed changed = diameterView();
        c.change(changed);
        EXPECT_EQ(changed.entry(), before) << c.name;
    }
}

// A view shows the result only for the entry it was computed from; a result that is none (no run yet, or a
// run that found nothing for its entry) is told as such, whatever entry is committed.
TEST(StructureEntry, AResultIsShownOnlyForTheEntryItWasComputedFrom)
{
    const StructureEntry computedFrom = diameterView().entry();
    Committed other = diameterView();
    other.settings.BHDk = 1;
    const struct
    {
        const char *name;
        bool computed;
        StructureEntry resultEntry;
        StructureEntry committed;
        ShownResultState expected;
    } cases[] = {
        {"computed for the entry committed", true, computedFrom, computedFrom, ShownResultState::Current},
        {"computed for another entry", true, computedFrom, other.entry(), ShownResultState::Stale},
        {"no run yet (an opening)", false, {}, {}, ShownResultState::Missing},
        {"no run yet, an entry committed", false, {}, computedFrom, ShownResultState::Missing},
        {"the run found nothing", false, computedFrom, computedFrom, ShownResultState::Missing},
    };
    for (const auto &c : cases) {
        StructureResult result;
        result.entry = c.resultEntry;
        result.computed = c.computed;
        EXPECT_EQ(structureResultState(result, c.committed), c.expected) << c.name;
    }
}
