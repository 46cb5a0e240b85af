// What the panels keep from one field to the next. The choices of how a result is shown (a view's scale and
// axes, the curve's display, the harvest panel's reference) stay as the user left them when another field is
// opened, and the next run computes what they show: its chart and table are those of a fresh start on that
// field where the user made the same choices. What belongs to a field is set up anew for it (the parameter
// and the surveys of a view, the class groups, the targets, the planning period).
//
// The choices are made on Demo_Plenterwald (one survey), which is run in the harvest plan; the next field is
// Demo_Bergmischwald (five surveys, heights of every species), where every view can be computed.
#include "ScenarioSupport.h"
#include "foundation/CurveChoices.h"
#include "foundation/OpenField.h"
#include "foundation/PlanRecords.h"
#include "foundation/RunChoices.h"
#include "foundation/SharedChoices.h"
#include "foundation/StandRecords.h"
#include "foundation/StructureChoices.h"

#include <functional>

namespace {

// One option of a panel, chosen by the user, and the setting of the last run it stands for.
struct Choice
{
    MDIFormZEF::PanelControl<OptionArray *> MDIFormZEF::*options;
    int index;
    const char *name;
    std::function<int()> computed;
};

// The choices made in one view (a structure view, or 0 for the harvest plan), after the set-ups it needs
// (the parameter of heights, a species).
struct ViewChoices
{
    int view;
    std::vector<Choice> before; // set up first, as any run of the view might (not carried)
    std::vector<Choice> choices; // carried to the next field
};

// What a run shows.
struct Shown
{
    QStringList told;
    bool drawn = false;
    QString table;
};

class CarriedChoicesScenario : public Scenario
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Scenario::SetUp());
        // Each field's messages (too few points for a curve) are answered with OK.
        scriptedDialogs().setLenientMsgBoxes(true);
    }

    void setUpView(int view)
    {
        if (view == 0) {
            w->mnuNTZPlanung->trigger();
            QCoreApplication::processEvents();
        } else {
            ASSERT_NO_FATAL_FAILURE(menuBSA(view));
        }
    }

    void clickAll(const std::vector<Choice> &choices)
    {
        for (const Choice &c : choices) {
            SCOPED_TRACE(c.name);
            ASSERT_NO_FATAL_FAILURE(click(*(w.get()->*c.options), c.index));
        }
    }

    // Every view set up and its choices made, in turn.
    void makeChoices(const std::vector<ViewChoices> &views)
    {
        for (const ViewChoices &v : views) {
            SCOPED_TRACE(v.view);
            ASSERT_NO_FATAL_FAILURE(setUpView(v.view));
            ASSERT_NO_FATAL_FAILURE(clickAll(v.before));
            ASSERT_NO_FATAL_FAILURE(clickAll(v.choices));
        }
    }

    // Every view set up again and run, as the panels show it; each of its choices is still shown.
    std::vector<Shown> runViews(const std::vector<ViewChoices> &views)
    {
        std::vector<Shown> shown;
        for (const ViewChoices &v : views) {
            SCOPED_TRACE(v.view);
            setUpView(v.view);
            clickAll(v.before);
            for (const Choice &c : v.choices)
                EXPECT_TRUE((w.get()->*c.options)->value(c.index)) << c.name;
            shown.push_back(runAndShow());
            for (const Choice &c : v.choices)
                EXPECT_EQ(c.computed(), c.index) << c.name << " computed";
        }
        return shown;
    }

    Shown runAndShow()
    {
        Shown shown;
        const qsizetype before = scriptedDialogs().prompts().size();
        run();
        shown.told = scriptedDialogs().prompts().mid(before);
        shown.drawn = chartWindow() != nullptr;
        const qsizetype asked = scriptedDialogs().prompts().size();
        w->mnuDarstellen->member(resultForm::Table)->trigger();
        QCoreApplication::processEvents();
        if (const frmTabelle *table = tableWindow())
            shown.table = table->TxtTitel->text() + u'\n' + shownTableText(*table);
        else
            shown.table = scriptedDialogs().prompts().mid(asked).join(u'|');
        return shown;
    }

    FromResetRandomNumbers computations;
};

} // namespace

TEST_F(CarriedChoicesScenario, ChoicesOfHowAResultIsShownCarryToTheNextFieldAndAreComputed)
{
    const auto analysis
        = [](auto BestandStruktur::*field) { return [field] { return int(gAnalyseWahl.*field); }; };
    const auto plan
        = [](auto PlwNTZParameter::*field) { return [field] { return int(gPlanParameter.*field); }; };
    const std::vector<ViewChoices> views = {
        {structureView::CalendarYear,
         {},
         {{&MDIFormZEF::optdStufScale, classScale::Percent, "prozentual",
           analysis(&BestandStruktur::dStufScale)}}},
        {structureView::Diameter,
         {},
         {{&MDIFormZEF::OptXYScale, axisScale::Constant, "Y-Achse konstant",
           analysis(&BestandStruktur::XYScale)}}},
        {structureView::Diameter,
         {{&MDIFormZEF::OptBP, structureParameter::Height, "Höhen", analysis(&BestandStruktur::BPID)}},
         {{&MDIFormZEF::OptHWert, heightSurveys::Selected, "Höhenkurven Einzeln",
           analysis(&BestandStruktur::HWert)}}},
        {structureView::Interrelation,
         {},
         {{&MDIFormZEF::OptXAchse, interrelationX::BasalArea, "X-Achse Grundfläche",
           analysis(&BestandStruktur::xWert)},
          {&MDIFormZEF::OptYAchse, interrelationY::Volume, "Y-Achse Volumen",
           analysis(&BestandStruktur::yWert)},
          {&MDIFormZEF::OptwsXYScale, axisScale::Constant, "Y-Achse konstant",
           analysis(&BestandStruktur::XYScale)}}},
        {structureView::Homogeneity,
         {},
         {{&MDIFormZEF::OptHomoID, homogeneityMeasure::GIndex, "G-Index",
           analysis(&BestandStruktur::LorenzModus)}}},
        {structureView::Curve,
         {},
         {{&MDIFormZEF::OptMerkmal, curveQuantity::Volume, "Volumen", plan(&PlwNTZParameter::PlwGroesse)},
          {&MDIFormZEF::OptdvShow, curveDisplay::Difference, "Diff. zu GK",
           plan(&PlwNTZParameter::PlwDarstellung)},
          {&MDIFormZEF::OptKoordScale, axisScale::Constant, "konstant",
           plan(&PlwNTZParameter::NTZPeriodenArt)},
          {&MDIFormZEF::OptzInfo, comparisonSeries::LeavingTrees, "Nutzung",
           plan(&PlwNTZParameter::iPlwVergleich)},
          {&MDIFormZEF::OptNutzung, leavingKind::Planned, "planmäßig",
           plan(&PlwNTZParameter::AusscheidArt)}}},
        {0,
         {},
         {{&MDIFormZEF::OptGV, stockReference::BasalArea, "Grundfläche", plan(&PlwNTZParameter::gwBezug)},
          {&MDIFormZEF::OptNTZXYScale, axisScale::Constant, "Y-Achse konstant",
           plan(&PlwNTZParameter::NTZPeriodenArt)}}},
    };

    // A fresh start on the next field, the same choices made there.
    ASSERT_NO_FATAL_FAILURE(openField(mixedForestKey, {"Fi", "Ta", "Bu"}));
    ASSERT_NO_FATAL_FAILURE(makeChoices(views));
    const std::vector<Shown> fresh = runViews(views);
    for (const Shown &shown : fresh)
        ASSERT_TRUE(shown.drawn) << shown.told.join(u'|').toStdString();

    // The choices made on another field, whose plan is computed, then the next field opened.
    ASSERT_NO_FATAL_FAILURE(startAgainAndOpen(selectionForestKey, {"Fi", "Ta", "Bu"}));
    ASSERT_NO_FATAL_FAILURE(makeChoices(views));
    ASSERT_NO_FATAL_FAILURE(run());
    ASSERT_NE(chartWindow(), nullptr);
    ASSERT_NO_FATAL_FAILURE(openField(mixedForestKey, {"Fi", "Ta", "Bu"}));
    const std::vector<Shown> carried = runViews(views);

    ASSERT_EQ(carried.size(), fresh.size());
    for (std::size_t i = 0; i < carried.size(); ++i) {
        SCOPED_TRACE(views[i].view);
        EXPECT_EQ(carried[i].told, fresh[i].told);
        EXPECT_TRUE(carried[i].drawn);
        EXPECT_TRUE(firstDifference(carried[i].table, fresh[i].table).isEmpty())
            << firstDifference(carried[i].table, fresh[i].table).toStdString();
    }
}

// What belongs to a field is set up anew for the next one, whatever was chosen on the one before.
TEST_F(CarriedChoicesScenario, WhatBelongsToAFieldIsSetUpAnew)
{
    ASSERT_NO_FATAL_FAILURE(openField(mixedForestKey, {"Fi", "Ta", "Bu"}));
    ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::CalendarYear));
    ASSERT_NO_FATAL_FAILURE(click(*w->OptBP, structureParameter::Volume));
    ASSERT_NO_FATAL_FAILURE(click(*w->OptBSA1dStuf, classGrouping::ClassGroup));
    ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Homogeneity));
    ASSERT_NO_FATAL_FAILURE(click(*w->Opthmo, stockReference::Volume));
    w->mnuNTZPlanung->trigger();
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(choose(*w->CombzRaum, QStringLiteral("20")));
    w->CheckNTZBHD->click();
    w->TxtNTZZBHD->setText(QStringLiteral("55"));

    ASSERT_NO_FATAL_FAILURE(openField(selectionForestKey, {"Fi", "Ta", "Bu"}));
    ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::CalendarYear));
    EXPECT_TRUE(w->OptBP->value(structureParameter::TreeCount));
    EXPECT_TRUE(w->OptBSA1dStuf->value(classGrouping::StrengthClasses));
    ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Homogeneity));
    EXPECT_TRUE(w->Opthmo->value(stockReference::BasalArea));
    EXPECT_EQ(w->CombAufnJahr[3]->text(), QStringLiteral("2022"));
    w->mnuNTZPlanung->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->CombzRaum->text(), QStringLiteral("5"));
    EXPECT_EQ(w->CheckNTZBHD->value(), CheckBox::Unchecked);
    EXPECT_TRUE(w->TxtNTZZBHD->text().isEmpty());
}
