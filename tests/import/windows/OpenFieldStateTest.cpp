// The list of what belongs to the open field (openFieldState) walked through the three changes of the open
// field, on the fields of tests/fixtures/fields_to_open.sql: an opening, a refused opening and "no field
// open". What each item must hold afterwards is stated here item by item, from what the program promises
// of it, not from the list; an item of the list without its expectations here fails the walk.
#include "import/windows/FieldSelectionSupport.h"

#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"

#include <functional>
#include <map>

namespace {

// One item as the field open before leaves it, and what it must hold after each change.
struct Expected
{
    std::function<void()> setBefore;
    std::function<bool()> holdsBefore;
    std::function<bool()> holdsOpened; // the new field's value, or the item's cleared one
    std::function<bool()> holdsCleared;
};

template<class T>
Expected expect(T &global, const T &before, std::function<T(T)> opened, std::function<T(T)> cleared)
{
    return {[&global, before] { global = before; }, [&global, before] { return global == before; },
            [&global, before, opened] { return global == opened(before); },
            [&global, before, cleared] { return global == cleared(before); }};
}

// The field open before: a company inventory of four species and two surveys, with results, targets,
// species groups and a harvest planning chosen.
Bestand fieldBefore()
{
    Bestand b;
    b.KeyFeld = QStringLiteral("WET7ab1");
    b.nAufn = 2;
    b.AufnDatum(1) = DateSerial(2001, 6, 1);
    b.AufnDatum(2) = DateSerial(2011, 6, 1);
    b.nBArt = 4;
    for (int i = 1; i <= 4; ++i)
        b.KeyBArt(i) = QStringList {"Fi", "Ta", "Bu", "Ki"}.at(i - 1);
    b.StufBreite = 5;
    b.nStuf = 14;
    return b;
}

GenProgamControlSet settingsBefore()
{
    GenProgamControlSet s;
    s.KeyiModell = planningMode::HarvestPlanning;
    s.bPlwKurve = vbTrue;
    s.AufnahmeStatus = surveyKind::CompanyInventory;
    s.AuswertModus = analysisMode::OtherSpeciesSurveys;
    s.bAufnAktuell = vbTrue;
    s.DMin = 8.0f;
    s.DMax = 100.0f;
    s.BHDk = 5;
    s.sBArt = QStringLiteral("Bu");
    s.bBArtGruppen = vbFalse;
    s.bHoehenDat = vbFalse;
    s.bnBHDvDf = vbFalse;
    s.bPlwMittelAufn = vbTrue;
    s.bxInHektar = vbFalse;
    s.Darstellung = resultForm::Table;
    s.lPrognose = 10;
    return s;
}

PlwNTZParameter planBefore()
{
    PlwNTZParameter p;
    p.iAnsicht = resultView::HarvestPlan;
    p.bZielAnteil = vbFalse;
    p.gwBezug = stockReference::Volume;
    p.Zeitraum = 10;
    p.nPrognose = 4;
    p.PrognoseJahr(1) = 2016;
    p.bZielBHDFest = vbTrue;
    p.bZielGVFest = vbTrue;
    p.ZielBHD(1) = 60.0f;
    p.ZielBHD(4) = 55.0f;
    p.ZielGV(2) = 45.0f;
    p.ZielGVSumme = 250.0f;
    p.PlwKoeff(1).coef(1) = 2.0;
    return p;
}

// The field's targets go with it (the others are settings of the user's, kept).
PlwNTZParameter withoutTargets(PlwNTZParameter p)
{
    p.bZielBHDFest = p.bZielGVFest = vbFalse;
    p.ZielBHD.fill(0.0f);
    p.ZielGV.fill(0.0f);
    p.ZielGVSumme = 0.0f;
    return p;
}

class OpenFieldStateWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BIDat inventory;
        inventory.KeyFeld = QStringLiteral("WET7ab1");
        inventory.nBAG = 4;
        inventory.nWETAuswahl = 2;
        inventory.BAGName(1) = QStringLiteral("Fi");
        VbArray<BAGSatz> groups(0, 4);
        groups(1).nBAEinzel = 2;
        VbArray2<ldbPlw> curveTable(0, 2, 0, 4);
        curveTable(1, 1).KeyBArt = QStringLiteral("Fi");
        VbArray<Regression> increments(0, 4);
        increments(1).coef(1) = 1.5;
        const StatusFlags flags
            = {vbTrue, vbTrue, vbTrue, vbTrue, vbTrue, vbTrue, vbTrue, vbTrue, vbTrue, vbTrue, vbTrue};

        expected = {
            {"gBestand",
             expect<Bestand>(
                 gBestand, fieldBefore(), [this](Bestand) { return dialog.xBestand; },
                 [](Bestand b) {
                     b.KeyFeld.clear();
                     b.nAufn = 0;
                     b.nBArt = 0;
                     return b;
                 })},
            {"gBIDat", expect<BIDat>(gBIDat, inventory, withoutInventoryField, withoutInventoryField)},
            {"gBAGZuordnungKeyFeld",
             expect<QString>(gBAGZuordnungKeyFeld, QStringLiteral("WET7ab1"), emptyText, emptyText)},
            {"gProgSet",
             expect<GenProgamControlSet>(
                 gProgSet, settingsBefore(),
                 [](GenProgamControlSet s) {
                     // The new field's source, height data and analysis mode, the other settings of a
                     // field at their start values; the view, the species shown and the forecast
                     // period stay the user's.
                     s.AufnahmeStatus = surveyKind::PlotSurveys;
                     s.bHoehenDat = vbTrue;
                     s.AuswertModus = analysisMode::MainSpeciesSurveys;
                     s.KeyiModell = planningMode::StructureAnalysis;
                     s.bBArtGruppen = s.bnBHDvDf = s.bxInHektar = vbTrue;
                     s.DMin = 6.0f;
                     s.DMax = 120.0f;
                     s.BHDk = 4;
                     s.bAufnAktuell = s.bPlwMittelAufn = vbFalse;
                     return s;
                 },
                 [](GenProgamControlSet s) {
                     s.AufnahmeStatus = surveyKind::None;
                     s.KeyiModell = planningMode::None;
                     s.bBArtGruppen = vbTrue;
                     return s;
                 })},
            {"gStatusFlags",
             expect<StatusFlags>(
                 gStatusFlags, flags,
                 [](StatusFlags before) {
                     StatusFlags f;
                     f.bFeldGeladen = vbTrue;
                     // Nothing sets or reads it in a run: it keeps its value.
                     f.bBenutzerNTZOK = before.bBenutzerNTZOK;
                     return f;
                 },
                 [](StatusFlags) { return StatusFlags(); })},
            {"gPlanParameter",
             expect<PlwNTZParameter>(
                 gPlanParameter, planBefore(),
                 [](PlwNTZParameter p) {
                     p = withoutTargets(p);
                     p.bZielAnteil = vbTrue;
                     p.gwBezug = stockReference::BasalArea;
                     p.Zeitraum = 5;
                     return p;
                 },
                 withoutTargets)},
            {"gBAGDat",
             expect<VbArray<BAGSatz>>(gBAGDat, groups, erased<VbArray<BAGSatz>>, erased<VbArray<BAGSatz>>)},
            {"gPlwTabDat",
             expect<VbArray2<ldbPlw>>(gPlwTabDat, curveTable, erased<VbArray2<ldbPlw>>,
                                      erased<VbArray2<ldbPlw>>)},
            {"giBArtAktuell", expect<std::int16_t>(giBArtAktuell, 4, noneChosen, noneChosen)},
            {"giAufnAktuell", expect<std::int16_t>(giAufnAktuell, 2, noneChosen, noneChosen)},
            {"gFniR",
             expect<VbArray<Regression>>(
                 gFniR, increments,
                 [](VbArray<Regression>) {
                     // One empty function per species of the new field.
                     return VbArray<Regression>(0, 2);
                 },
                 erased<VbArray<Regression>>)},
        };
    }

    static BIDat withoutInventoryField(BIDat d)
    {
        d.KeyFeld.clear();
        d.nBAG = 0;
        return d;
    }
    static QString emptyText(QString) { return {}; }
    static std::int16_t noneChosen(std::int16_t) { return 0; }
    template<class Array> static Array erased(Array) { return {}; }

    // Every item of the list has its expectations here, and every one here is in the list.
    void expectEveryItemListedOnce()
    {
        std::map<std::string, int> listed;
        for (const OpenFieldItem &item : openFieldState())
            ++listed[item.name()];
        for (const auto &[name, count] : listed) {
            EXPECT_EQ(count, 1) << name << " is listed more than once";
            EXPECT_TRUE(expected.contains(name)) << name << " is listed without expectations in this test";
        }
        for (const auto &entry : expected)
            EXPECT_TRUE(listed.contains(entry.first)) << entry.first << " is not in the list";
    }

    void setFieldBefore()
    {
        for (const auto &entry : expected)
            entry.second.setBefore();
    }

    // Each item of the list holds what `holds` of its expectations says.
    void expectEveryItem(std::function<bool()> Expected::*holds, const char *what)
    {
        for (const OpenFieldItem &item : openFieldState()) {
            const auto found = expected.find(item.name());
            if (found != expected.end()) {
                EXPECT_TRUE((found->second.*holds)()) << item.name() << " " << what;
            }
        }
    }

    void openMischwald()
    {
        dialog.showDialog(FrmFeldAusWahl::ShowMode::Modeless);
        pickField(dialog, QStringLiteral("Mischwald"));
        tickAll(*dialog.lbxHauptArt, {"Fi", "Ta"});
    }

    FieldSelectionFolder db;
    FrmFeldAusWahl dialog;
    std::map<std::string, Expected> expected;
};

TEST_F(OpenFieldStateWalk, AnOpeningLeavesEveryItemTheNewFieldsValueOrItsClearedOne)
{
    expectEveryItemListedOnce();
    setFieldBefore();
    openMischwald();
    scriptedDialogs().answerMsgBox(vbOK);
    clickOK(dialog);
    ASSERT_EQ(scriptedDialogs().prompts(), QStringList {" Daten eingelesen !"});
    ASSERT_TRUE(scriptedDialogs().errors().empty());
    expectEveryItem(&Expected::holdsOpened, "does not hold the new field's value or its cleared one");
}

// The working database still holds the field before whole: the field stays open as it was.
TEST_F(OpenFieldStateWalk, ARefusedOpeningPutsEveryItemBack)
{
    expectEveryItemListedOnce();
    setFieldBefore();
    // An old working database without a column the copy needs.
    Connection working;
    db.open(working, dbtZEFFileName);
    working.execute(QStringLiteral("DROP INDEX Klupp_KeyFeld_KeyAufnahme_KeyBNr"));
    working.execute(QStringLiteral("ALTER TABLE Klupp DROP COLUMN D2"));
    working.close();
    openMischwald();
    scriptedDialogs().answerError(Trap::Leave);
    scriptedDialogs().answerMsgBox(vbOK);
    clickOK(dialog);
    ASSERT_EQ(scriptedDialogs().prompts().size(), 1);
    ASSERT_TRUE(
        scriptedDialogs().prompts().last().contains(QStringLiteral("Arbeitsdatenbank ist unverändert")));
    ASSERT_TRUE(dialog.isVisible());
    expectEveryItem(&Expected::holdsBefore, "is not put back");
}

TEST_F(OpenFieldStateWalk, NoFieldOpenClearsEveryItem)
{
    expectEveryItemListedOnce();
    setFieldBefore();
    noFieldOpen();
    expectEveryItem(&Expected::holdsCleared, "is not cleared");
}

} // namespace
