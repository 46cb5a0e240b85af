// The harvest-planning panel: set-up by menu, the period list and forecast year, the reference of the
// targets, the per-species targets, and a harvest run from the panel.
#include "mainwindow/MDIFormZEF.h"
#include "platform/VbTypes.h"
#include "runs/RunComputations.h"

#include "common/GlobalState.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "platform/windows/Controls.h"

#include "PanelTestSupport.h"
#include "common/FieldFixtures.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class HarvestPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setFieldSpecies({"Fi", "Ta", "Bu"}, {Date::fromYmd(1988, 5, 15), Date::fromYmd(1998, 5, 15)});
        gProgSet.AuswertModus = analysisMode::MainSpeciesSurveys;
        gStatusFlags.bFeldGeladen = vbTrue;
    }

    QStringList shownUnitLabels() const
    {
        QStringList shown;
        for (int i = 1; i <= unitLabelCount; ++i)
            if (!w.LblNTZ[i]->isHidden())
                shown << w.LblNTZ[i]->text();
        return shown;
    }

    MDIFormZEF w;
    PlwNTZParameter &p = w.xPlanParameter;
};

TEST_F(HarvestPanel, NoFieldNothingHappens)
{
    gStatusFlags.bFeldGeladen = vbFalse;
    w.mnuNTZPlanung->trigger();
    EXPECT_EQ(p.iAnsicht, resultView::None);
    EXPECT_EQ(w.LbMod->text(), QStringLiteral("Strukturanalyse"));
    EXPECT_EQ(w.CombzRaum->listCount(), 0);
    EXPECT_EQ(gStatusFlags.bParameterGeladen, vbFalse);
}

TEST_F(HarvestPanel, MenuSetsUpThePanelForANewField)
{
    struct Case
    {
        analysisMode::Mode mode;
        int entries;
    };
    // The main species' periods up to 100 years, with one survey too and before a field set a mode; other
    // species' up to 20; none without a survey.
    for (const Case &c : {Case {analysisMode::None, 20}, Case {analysisMode::MainSpeciesSurveys, 20},
                          Case {analysisMode::OneSurvey, 20}, Case {analysisMode::OtherSpeciesSurveys, 4},
                          Case {analysisMode::TooFewData, 0}}) {
        SCOPED_TRACE(c.mode);
        gProgSet.AuswertModus = c.mode;
        w.mnuNTZPlanung->trigger();
        QStringList expected;
        for (int i = 1; i <= c.entries; ++i)
            expected << QString::number(5 * i);
        EXPECT_EQ(entries(w.CombzRaum), expected);
        EXPECT_EQ(w.CombzRaum->text(), QStringLiteral("5"));
    }
    EXPECT_EQ(p.iAnsicht, resultView::HarvestPlan);
    EXPECT_EQ(w.xProgSet.KeyiModell, planningMode::HarvestPlanning);
    EXPECT_EQ(w.xProgSet.bPlwAktiv, vbTrue);
    EXPECT_EQ(gStatusFlags.bParameterGeladen, vbTrue);
    EXPECT_EQ(w.kBArt, 1);
    EXPECT_TRUE(w.OptBArtGruppen->value(speciesOption::Together));
    EXPECT_EQ(entries(w.CombBArt), QStringList({"Fi", "Ta", "Bu"}));
    EXPECT_EQ(w.TxtAufnahmeJahr->text(), QStringLiteral("15.05.1998"));
    EXPECT_EQ(w.TxtPrognose->text(), QStringLiteral("2003"));
    EXPECT_EQ(visibleFrames(w), QStringList({"FrmNutzung"}));
    EXPECT_FALSE(w.CheckNTZBHD->value());
    EXPECT_FALSE(w.TxtNTZZBHD->isEnabled());
    EXPECT_EQ(shownUnitLabels(), QStringList({"(m³/ha)"}));
    for (int position : {9, 10, 12, 13})
        EXPECT_FALSE(w.Toolbar1->buttonEnabled(position)) << position;

    // A period picked from the list.
    w.CombzRaum->setText(QStringLiteral("10"));
    w.CombzRaum_Click();
    EXPECT_EQ(w.TxtPrognose->text(), QStringLiteral("2008"));
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());

    // Without a survey there is no forecast year, and the panel says so.
    gBestand.nAufn = 0;
    scriptedDialogs().answerMsgBox();
    w.NTZModelNew();
    EXPECT_TRUE(w.TxtPrognose->text().isEmpty());
    EXPECT_EQ(scriptedDialogs().msgBoxes().back().prompt, QStringLiteral(" Zeitsraum bitte angeben"));
    EXPECT_EQ(scriptedDialogs().msgBoxes().back().buttons, vbOKOnly | vbExclamation);
}

TEST_F(HarvestPanel, ReferenceSwitchesCaptionUnitAndEmptiesTheValue)
{
    struct Case
    {
        int area; // OptInHektar
        int reference; // OptGV
        const char *caption;
        const char *unit;
    };
    for (const Case &c :
         {Case {areaOption::PerStand, stockReference::Volume, "Zielvolumen", "(m³)"},
          Case {areaOption::PerHectare, stockReference::BasalArea, "Zielgrundfläche", "(m²/ha)"},
          Case {areaOption::PerStand, stockReference::BasalArea, "Zielgrundfläche", "(m²)"},
          Case {areaOption::PerHectare, stockReference::Volume, "Zielvolumen", "(m³/ha)"}}) {
        SCOPED_TRACE(c.unit);
        selectQuietly(w.OptInHektar, c.area);
        selectQuietly(w.OptGV, 3 - c.reference);
        w.TxtNTZZV->setText(QStringLiteral("300"));
        w.OptGV->member(c.reference)->click();
        EXPECT_EQ(w.CheckNTZGV->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(shownUnitLabels(), QStringList({QString::fromUtf8(c.unit)}));
        EXPECT_TRUE(w.TxtNTZZV->text().isEmpty());
    }
    // The menu shows the label of the current choices.
    selectQuietly(w.OptInHektar, 2);
    selectQuietly(w.OptGV, 1);
    w.mnuNTZPlanung->trigger();
    EXPECT_EQ(shownUnitLabels(), QStringList({"(m²)"}));
}

TEST_F(HarvestPanel, TargetsShownPerSpeciesOrForTheSpeciesTogether)
{
    w.mnuNTZPlanung->trigger();
    w.CheckNTZBHD->setValue(CheckBox::Checked);
    w.CheckNTZGV->setValue(CheckBox::Checked);
    EXPECT_TRUE(w.TxtNTZZBHD->isEnabled());

    // Together: the last species' diameter and the stand's target with one decimal.
    p.ZielBHD(1) = 40.0f;
    p.ZielBHD(2) = 45.0f;
    p.ZielBHD(3) = 50.0f;
    p.ZielGVSumme = 300.0f;
    w.TxtNTZZBHD->setText(QString());
    w.TxtNTZZV->setText(QString());
    w.NTZVorgabeUpdate();
    EXPECT_EQ(w.TxtNTZZBHD->text(), QStringLiteral("50"));
    EXPECT_EQ(w.TxtNTZZV->text(), QStringLiteral("300,0"));

    // One species at a time: Fi, Ta, Fi again, each keeping its own targets.
    p = PlwNTZParameter();
    p.iAnsicht = resultView::HarvestPlan;
    w.OptBArtGruppen->member(speciesOption::Single)->click();
    EXPECT_EQ(w.CombBArt->text(), QStringLiteral("Fi"));
    EXPECT_EQ(w.kBArt, 1);
    const auto choose = [&](const char *key, const char *diameter, const char *value) {
        w.CombBArt->setText(QString::fromLatin1(key));
        w.CombBArt_Click();
        EXPECT_EQ(w.CombBArt->text(), QString::fromLatin1(key));
        if (diameter) {
            w.TxtNTZZBHD->setText(QString::fromLatin1(diameter));
            w.TxtNTZZV->setText(QString::fromLatin1(value));
        }
    };
    w.TxtNTZZBHD->setText(QStringLiteral("45"));
    w.TxtNTZZV->setText(QStringLiteral("300"));
    choose("Ta", "55", "200.5");
    EXPECT_EQ(w.kBArt, 2);
    choose("Fi", nullptr, nullptr);
    EXPECT_EQ(w.kBArt, 1);
    EXPECT_EQ(w.TxtNTZZBHD->text(), QStringLiteral("45"));
    EXPECT_EQ(w.TxtNTZZV->text(), QStringLiteral("300,0"));
    EXPECT_EQ(p.ZielBHD(2), 55.0f);
    EXPECT_EQ(p.ZielGV(2), 200.5f);

    // A species with one target only still becomes the target species; the other box stays empty.
    p.ZielBHD(3) = 60.0f;
    choose("Bu", nullptr, nullptr);
    EXPECT_EQ(w.kBArt, 3);
    EXPECT_EQ(w.TxtNTZZBHD->text(), QStringLiteral("60"));
    EXPECT_TRUE(w.TxtNTZZV->text().isEmpty());

    // A ticked value box left empty gives that species no value target: the next species is shown.
    choose("Ta", nullptr, nullptr);
    EXPECT_EQ(w.kBArt, 2);
    EXPECT_EQ(w.TxtNTZZV->text(), QStringLiteral("200,5"));
    EXPECT_EQ(p.ZielGV(3), 0.0f);

    // A value outside a species' range is refused with it: stored nowhere, the species and its box stay.
    w.show();
    w.FrmNutzung->show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.TxtNTZZV->setText(QStringLiteral("501"));
    scriptedDialogs().answerMsgBox();
    w.CombBArt->setText(QStringLiteral("Bu"));
    w.CombBArt_Click();
    EXPECT_EQ(
        scriptedDialogs().prompts(),
        QStringList({QStringLiteral("Zielvorgabe zu groß ! Erlaubt sind Werte von 10 bis 500 m³/ha.")}));
    EXPECT_EQ(w.kBArt, 2);
    EXPECT_EQ(w.CombBArt->text(), QStringLiteral("Ta"));
    EXPECT_EQ(QApplication::focusWidget(), w.TxtNTZZV);
    EXPECT_EQ(w.TxtNTZZV->text(), QStringLiteral("501"));
    EXPECT_EQ(p.ZielGV(2), 200.5f);
    EXPECT_EQ(p.ZielGV(3), 0.0f);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST_F(HarvestPanel, AValueShownRoundedNeverReplacesTheStoredOne)
{
    w.mnuNTZPlanung->trigger();
    w.CheckNTZBHD->setValue(CheckBox::Checked);
    w.CheckNTZGV->setValue(CheckBox::Checked);
    const auto choose = [&](const char *key) {
        w.CombBArt->setText(QString::fromLatin1(key));
        w.CombBArt_Click();
    };
    // The targets of the last plan, shown with the boxes' patterns ("###" and "####.0").
    p.ZielBHD(1) = 45.5f;
    p.ZielGV(1) = 43.6237f;
    p.ZielBHD(2) = 50.0f;
    p.ZielGV(2) = 70.5148f;
    w.OptBArtGruppen->member(speciesOption::Single)->click();
    EXPECT_EQ(w.TxtNTZZBHD->text(), QStringLiteral("46"));
    EXPECT_EQ(w.TxtNTZZV->text(), QStringLiteral("43,6"));
    choose("Ta");
    EXPECT_EQ(w.TxtNTZZV->text(), QStringLiteral("70,5"));
    EXPECT_EQ(p.ZielBHD(1), 45.5f);
    EXPECT_EQ(p.ZielGV(1), 43.6237f);

    // What is typed replaces the stored value, even as the text another species showed.
    w.TxtNTZZV->setText(QStringLiteral("43,6"));
    choose("Fi");
    EXPECT_EQ(p.ZielGV(2), 43.6f);
    EXPECT_EQ(p.ZielBHD(2), 50.0f);

    // The run's update and the take button keep what the boxes show.
    w.PlwkZielvorgabeUpdate();
    w.CommNTZVG_Click();
    EXPECT_EQ(p.ZielBHD(1), 45.5f);
    EXPECT_EQ(p.ZielGV(1), 43.6237f);

    // The species together: the stand's value.
    p.ZielGVSumme = 209.131f;
    w.OptBArtGruppen->member(speciesOption::Together)->click();
    EXPECT_EQ(w.TxtNTZZV->text(), QStringLiteral("209,1"));
    w.PlwkZielvorgabeUpdate();
    EXPECT_EQ(p.ZielGVSumme, 209.131f);
    w.TxtNTZZV->setText(QStringLiteral("250"));
    w.PlwkZielvorgabeUpdate();
    EXPECT_EQ(p.ZielGVSumme, 250.0f);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST_F(HarvestPanel, TakeButtonAndTheUncalledPanels)
{
    w.kBArt = 2;
    w.TxtNTZZBHD->setText(QStringLiteral("45.5"));
    w.TxtNTZZV->setText(QStringLiteral("."));
    p.ZielGV(2) = 250.0f;
    w.CommNTZVG->click();
    EXPECT_EQ(p.ZielBHD(2), 46.0f);
    EXPECT_EQ(p.ZielGV(2), 250.0f);
    EXPECT_TRUE(scriptedDialogs().errors().empty());

    // The curve settings of a harvest plan.
    w.CheckBHD->setValue(CheckBox::Checked);
    w.CheckGV->setValue(CheckBox::Checked);
    w.OptzInfo->member(comparisonSeries::LeavingTrees)->click();
    EXPECT_TRUE(w.FrameNTZArt->isEnabled());
    w.obflPlwAktiv();
    EXPECT_EQ(w.LbMod->text(), QStringLiteral("Nutzungsplanung"));
    EXPECT_TRUE(visibleFrames(w).contains(QStringLiteral("FramePLWEinstellen")));
    EXPECT_FALSE(visibleFrames(w).contains(QStringLiteral("FrameGenEinstellen")));
    EXPECT_EQ(w.CheckBHD->value(), CheckBox::Unchecked);
    EXPECT_EQ(w.CheckGV->value(), CheckBox::Unchecked);
    EXPECT_TRUE(w.FrameNTZArt->isEnabled());
    w.OptzInfo->member(comparisonSeries::SecondarySpecies)->click();
    EXPECT_FALSE(w.FrameNTZArt->isEnabled());

    // The planning kind: the goal-oriented plan is computed after the intervention.
    w.OptNZT->setValue(harvestKindOption::TargetOriented, true);
    EXPECT_FALSE(w.FrmNutzung->isHidden());
    EXPECT_TRUE(w.OptnBHDvDf->value(interventionOption::After));
    EXPECT_FALSE(w.OptnBHDvDf->isEnabled(interventionOption::Before));
    EXPECT_EQ(gStatusFlags.bParameterGeladen, vbTrue);

    w.CheckNTZBHD->setValue(CheckBox::Checked);
    w.CheckNTZGV->setValue(CheckBox::Checked);

    // Key filters: the period list, the survey date and the forecast year take no key.
    for (const auto &filter : {&MDIFormZEF::TxtAufnahmeJahr_KeyPress, &MDIFormZEF::TxtPrognose_KeyPress,
                               &MDIFormZEF::CombzRaum_KeyPress}) {
        std::int16_t key = '5';
        (w.*filter)(key);
        EXPECT_EQ(key, 0);
    }
    const QString trace = callTrace().join(u'\n');
    for (const char *text :
         {"[MDIFormZEF] Private ChckNTZBHD_Click()", "[MDIFormZEF] Private ChckNTZGV_Click()",
          "[MDIFormZEF] Private Sub OptzInfo_Click(Index As Integer)",
          "[MDIFormZEF] Private Sub OptNZT_Click(Index As Integer)",
          "[MDIFormZEF] Public Sub obflPlwAktiv()"})
        EXPECT_TRUE(trace.contains(QLatin1String(text))) << text;
}

TEST_F(HarvestPanel, AfterAComputedPlanThePanelShowsTheCommittedPlan)
{
    // A run has taken the window's copies of the field's records (a field just opened starts unticked).
    gStatusFlags.bParameterGeladen = vbTrue;
    gPlanParameter.Zeitraum = 10;
    gPlanParameter.nPrognose = 2;
    gPlanParameter.PrognoseJahr(1) = 2003;
    gPlanParameter.PrognoseJahr(2) = 2008;
    gPlanParameter.PrognoseBasisDatum = Date::fromYmd(1998, 5, 15);
    gPlanParameter.gwBezug = stockReference::BasalArea;
    gPlanParameter.ZielBHD(1) = 45.0f;
    gPlanParameter.ZielBHD(2) = 55.0f;
    gPlanParameter.ZielGVSumme = 30.0f;
    // Per hectare, as the panel shows: a value is shown in the unit it was entered in.
    gProgSet.bxInHektar = vbTrue;
    commitRunEntries(&gPlanParameter);
    gOpenField.planResult.emplace().entry = gOpenField.planEntry;
    w.CombzRaum->addItem(QStringLiteral("5"));
    w.CheckNTZBHD->setValue(CheckBox::Checked);
    w.CheckNTZGV->setValue(CheckBox::Checked);
    w.mnuNTZPlanung->trigger();
    EXPECT_EQ(w.CombzRaum->text(), QStringLiteral("10"));
    EXPECT_EQ(entries(w.CombzRaum), QStringList({"5"}));
    EXPECT_EQ(w.TxtAufnahmeJahr->text(), QStringLiteral("15.05.1998"));
    EXPECT_EQ(w.TxtPrognose->text(), QStringLiteral("2008"));
    EXPECT_TRUE(w.OptGV->value(stockReference::BasalArea));
    EXPECT_EQ(w.TxtNTZZBHD->text(), QStringLiteral("55"));
    EXPECT_EQ(w.TxtNTZZV->text(), QStringLiteral("30,0"));
}

// The computations of a harvest run, standing in for the real ones: they count what they computed, and
// derive targets of their own as the real ones do: the curve a target diameter and target stock for each
// species (unless it has a diameter of its own), the plan a value target for each species without one.
class PlanComputations final : public RunComputations
{
public:
    PlanComputations() { setRunComputations(this); }
    ~PlanComputations() override { setRunComputations(nullptr); }
    void zPlwModellEstimation() override
    {
        if (curveIsCurrent())
            return;
        ++curves;
        const PlwNTZParameter &g = gPlanParameter;
        for (int i = 1; i <= gBestand.nBArt; ++i) {
            gCurveDerived.ZielBHD(i)
                = g.bZielBHDFest && g.ZielBHD(i) > 0.0f ? g.ZielBHD(i) : 50.0f + float(i);
            gCurveDerived.PlwZielVorrat(gBestand.nAufn, i) = 10.0f * float(i) + 0.1234f;
        }
        keepCurveResult();
    }
    void SubNTZBerechnen(std::int16_t &) override
    {
        ++plans;
        const PlwNTZParameter &g = gPlanParameter;
        RunTargets &t = gRunTargets;
        planned.clear();
        t.ZielGVSumme = 0.0f;
        for (int i = 1; i <= gBestand.nBArt; ++i) {
            t.ZielGV(i) = g.bZielGVFest && g.ZielGV(i) > 0.0f
                ? g.ZielGV(i)
                : gCurveDerived.PlwZielVorrat(gBestand.nAufn, i);
            t.ZielGVSumme += t.ZielGV(i);
            planned.push_back(t.ZielGV(i));
        }
        keepPlanResult();
    }
    void GraphikTitel() override { }
    void GraphikAktualisieren(VbArray2<xyDat> &, VbArray2<ldbPlw> &, VbArray2<ldbNTZ> &) override { }
    int curves = 0;
    int plans = 0;
    std::vector<float> planned; // the species targets of the last plan
};

// Field 'Drei' open as the field selection leaves it.
void openDrei()
{
    openFixtureField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"});
    ZEFModusSet();
    gStatusFlags.bFeldGeladen = vbTrue;
}

TEST(HarvestRun, FromThePanelCommitsPeriodsYearsAndTargets)
{
    TempProgramFolder folder;
    openDrei();
    PlanComputations computations;
    MDIFormZEF w;
    w.mnuNTZPlanung->trigger();
    w.CombzRaum->setText(QStringLiteral("10"));
    w.CheckNTZBHD->setValue(CheckBox::Checked);
    w.TxtNTZZBHD->setText(QStringLiteral("45"));
    w.CommBerechnen->click();

    ASSERT_EQ(computations.plans, 1);
    const int lastYear = gBestand.AufnDatum(gBestand.nAufn).year();
    EXPECT_EQ(gProgSet.KeyiModell, planningMode::HarvestPlanning);
    EXPECT_EQ(gPlanParameter.Zeitraum, 10);
    EXPECT_EQ(gPlanParameter.nPrognose, 2);
    EXPECT_EQ(gPlanParameter.PrognoseJahr(1), lastYear + 5);
    EXPECT_EQ(gPlanParameter.PrognoseJahr(2), lastYear + 10);
    EXPECT_EQ(gPlanParameter.bZielBHDFest, vbTrue);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(gPlanParameter.ZielBHD(i), 45.0f) << i;

    // Nothing changed: the plan stands. A new class width makes it stale.
    w.CommBerechnen->click();
    EXPECT_EQ(computations.plans, 1);
    w.OptBHDk->setValue(classWidthOption::Typed, true);
    w.TxtbStuf->setText(QStringLiteral("5"));
    w.CommBerechnen->click();
    EXPECT_EQ(computations.plans, 2);
    EXPECT_EQ(gBestand.StufBreite, 5);
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    resetDataEnvironment();
}

TEST(HarvestRun, TargetsTheComputationsDeriveDoNotBecomeTheUsers)
{
    TempProgramFolder folder;
    openDrei();
    PlanComputations computations;
    MDIFormZEF w;
    // The curve's reference is the plan's, so that a curve stands from one plan to the next.
    selectQuietly(w.OptGVBezug, 2);
    w.mnuNTZPlanung->trigger();
    w.CommBerechnen->click();
    ASSERT_EQ(computations.plans, 1);
    const std::vector<float> derived = computations.planned;
    EXPECT_EQ(derived, std::vector<float>({10.1234f, 20.1234f, 30.1234f}));

    // Fir's target alone; the box of the species shown first shows nothing of the last plan's targets.
    w.OptBArtGruppen->member(speciesOption::Single)->click();
    EXPECT_TRUE(w.TxtNTZZV->text().isEmpty());
    w.CheckNTZGV->setValue(CheckBox::Checked);
    w.CombBArt->setText(QStringLiteral("Ta"));
    w.CombBArt_Click();
    w.TxtNTZZV->setText(QStringLiteral("45"));
    w.CommBerechnen->click();
    ASSERT_EQ(computations.plans, 2);
    EXPECT_EQ(computations.planned, std::vector<float>({derived[0], 45.0f, derived[2]}));
    for (const PlwNTZParameter *record : {&gPlanParameter, &w.xPlanParameter}) {
        EXPECT_EQ(record->ZielGV(1), 0.0f);
        EXPECT_EQ(record->ZielGV(2), 45.0f);
        EXPECT_EQ(record->ZielGV(3), 0.0f);
        EXPECT_EQ(record->ZielGVSumme, 0.0f);
    }
    // The curve's target diameters stay with the curve, neither in the committed targets nor in the working
    // copy.
    EXPECT_EQ(gCurveDerived.ZielBHD(3), 53.0f);
    EXPECT_EQ(gPlanParameter.ZielBHD(3), 0.0f);
    EXPECT_EQ(w.xPlanParameter.ZielBHD(3), 0.0f);

    // Nothing changed: neither curve nor plan is computed again. A new period plans anew on the curve
    // that stands, with its targets.
    EXPECT_EQ(computations.curves, 2);
    w.CommBerechnen->click();
    EXPECT_EQ(computations.plans, 2);
    w.CombzRaum->setText(QStringLiteral("10"));
    w.CommBerechnen->click();
    EXPECT_EQ(computations.plans, 3);
    EXPECT_EQ(computations.curves, 2);
    EXPECT_EQ(computations.planned, std::vector<float>({derived[0], 45.0f, derived[2]}));
    EXPECT_EQ(gCurveDerived.ZielBHD(3), 53.0f);
    EXPECT_EQ(gPlanParameter.ZielBHD(3), 0.0f);
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    resetDataEnvironment();
}

// The targets typed stay what was typed through a run: the entry holds them, and what the curve and the
// plan derived for the species without one stays with their results; the panel shown again shows no
// derived target as one typed (a next run would read it as the user's).
TEST(HarvestRun, ATypedTargetStaysWhatWasTypedThroughARun)
{
    TempProgramFolder folder;
    openDrei();
    PlanComputations computations;
    MDIFormZEF w;
    w.mnuNTZPlanung->trigger();
    w.OptBArtGruppen->member(speciesOption::Single)->click();
    w.CheckNTZGV->setValue(CheckBox::Checked);
    w.CombBArt->setText(QStringLiteral("Ta"));
    w.CombBArt_Click();
    w.TxtNTZZV->setText(QStringLiteral("45"));
    w.CommBerechnen->click();
    ASSERT_EQ(computations.plans, 1);

    const PlwNTZParameter &typed = gOpenField.planEntry.curve.parameters;
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(typed.ZielBHD(i), 0.0f);
        EXPECT_EQ(typed.ZielGV(i), i == 2 ? 45.0f : 0.0f);
    }
    EXPECT_EQ(typed.ZielGVSumme, 0.0f);
    // The curve's own target diameters and the plan's species targets are the results'.
    ASSERT_TRUE(gOpenField.curveResult && gOpenField.planResult);
    EXPECT_EQ(gOpenField.curveResult->ZielBHD(3), 53.0f);
    EXPECT_EQ(gOpenField.planResult->ZielGV(1), 10.1234f);
    EXPECT_EQ(gOpenField.planResult->ZielGV(2), 45.0f);
    EXPECT_EQ(gOpenField.planResult->ZielGV(3), 30.1234f);

    // The panel shown again with both targets ticked: no target diameter was typed.
    w.CheckNTZBHD->setValue(CheckBox::Checked);
    w.mnuNTZPlanung->trigger();
    EXPECT_EQ(w.TxtNTZZBHD->text(), QString());
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    resetDataEnvironment();
}

} // namespace
