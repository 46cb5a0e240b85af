// The checks of the curve and harvest targets before a run and the follow-up that derives the
// forecast periods and clears the flags of stale curves and plans.
#include "foundation/OpenField.h"
#include "mainwindow/MDIFormZEF.h"
#include "platform/Conversions.h"
#include "platform/VbTypes.h"

#include "common/GlobalState.h"
#include "platform/windows/Controls.h"

#include "PanelTestSupport.h"
#include "common/FieldFixtures.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class TargetChecks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setFieldSpecies({"Fi", "Ta", "Bu"}, {Date::fromYmd(1991, 6, 1), Date::fromYmd(2001, 6, 1)});
        w.xProgSet.lPrognose = 5;
    }

    // Ticks a target box of the harvest panel and types into it, or unticks it.
    void target(CheckBox *check, TextBox *box, const char *text)
    {
        check->setValue(text ? CheckBox::Checked : CheckBox::Unchecked);
        box->setText(text ? QString::fromUtf8(text) : QString());
    }

    std::int16_t curveCheck()
    {
        std::int16_t ErrIn = 0;
        w.PlwParameterCheck(ErrIn);
        return ErrIn;
    }

    std::int16_t harvestCheck()
    {
        std::int16_t ErrIn = 0;
        w.NTZParameterCheck(ErrIn);
        return ErrIn;
    }

    MDIFormZEF w;
    PlwNTZParameter &p = w.xPlanParameter;
};

TEST_F(TargetChecks, TargetBoxesOfTheHarvestPanel)
{
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.FrmNutzung->show();
    // The value box is tested against the limits of the reference it is typed in (the harvest panel's),
    // those of a species' target or, with the species together, of the stand's; the hidden reference of
    // the curve (basal area here) plays no part.
    selectQuietly(w.OptGVBezug, 1);
    const QString species5to50 = QStringLiteral(" Erlaubt sind Werte von 5 bis 50 m²/ha.");
    const QString species10to500 = QStringLiteral(" Erlaubt sind Werte von 10 bis 500 m³/ha.");
    const QString stand10to60 = QStringLiteral(" Erlaubt sind Werte von 10 bis 60 m²/ha.");
    const QString stand100to800 = QStringLiteral(" Erlaubt sind Werte von 100 bis 800 m³/ha.");
    const QString diameter30to120 = QStringLiteral(" Erlaubt sind Werte von 30 bis 120 cm.");
    // Per stand on a plot of 0.16761 ha (the demo mixed forest): the per-hectare bounds times the area, in
    // hundredths rounded inwards (16.761 to 16.77, 134.088 to 134.08, 0.83805 to 0.84, 8.3805 to 8.38).
    const QString stand16to134 = QStringLiteral(" Erlaubt sind Werte von 16,77 bis 134,08 m³.");
    const QString species084to838 = QStringLiteral(" Erlaubt sind Werte von 0,84 bis 8,38 m².");
    struct Case
    {
        const char *diameter; // nullptr: unticked
        int reference; // OptGV
        bool stand; // the species together
        const char *value;
        QString message; // empty: passes
        int area = 1; // OptInHektar: 1 per hectare, 2 per stand
    };
    const Case cases[] = {
        {"", 2, false, nullptr, "Zieldurchmesser bitte angeben"},
        {"0", 2, false, nullptr, "Zieldurchmesser bitte angeben"},
        {".", 2, false, nullptr, typedNumberFault(QStringLiteral("."))}, // named, never an empty box
        {"29.9", 2, false, nullptr, QStringLiteral("Zieldurchmesser zu kein !") + diameter30to120},
        {"30", 2, false, nullptr, ""},
        {"120", 2, false, nullptr, ""},
        {"120,5", 2, false, nullptr, QStringLiteral("Zieldurchmesser zu groß !") + diameter30to120},
        // Volume of one species: spruce's 45 and its curve's own 95 are taken.
        {nullptr, 2, false, "45", ""},
        {nullptr, 2, false, "95", ""},
        {nullptr, 2, false, "10", ""},
        {nullptr, 2, false, "9,9", QStringLiteral("Zielvorgabe zu klein !") + species10to500},
        {nullptr, 2, false, "500", ""},
        {nullptr, 2, false, "500.1", QStringLiteral("Zielvorgabe zu groß !") + species10to500},
        // Volume of the stand.
        {nullptr, 2, true, "250", ""},
        {nullptr, 2, true, "99", QStringLiteral("Zielvorgabe zu klein !") + stand100to800},
        {nullptr, 2, true, "800", ""},
        {nullptr, 2, true, "800,5", QStringLiteral("Zielvorgabe zu groß !") + stand100to800},
        // Basal area keeps its limits.
        {nullptr, 1, false, "50", ""},
        {nullptr, 1, false, "50.1", QStringLiteral("Zielvorgabe zu groß !") + species5to50},
        {nullptr, 1, false, "4,9", QStringLiteral("Zielvorgabe zu klein !") + species5to50},
        {nullptr, 1, false, "45", ""},
        {nullptr, 1, true, "9.9", QStringLiteral("Zielvorgabe zu klein !") + stand10to60},
        {nullptr, 1, true, "60", ""},
        {nullptr, 1, true, "250", QStringLiteral("Zielvorgabe zu groß !") + stand10to60},
        {nullptr, 1, false, "", "Zielvorgabe bitte angeben !"},
        {nullptr, 1, false, "1.2.3", typedNumberFault(QStringLiteral("1.2.3"))},
        {nullptr, 2, false, "1.234,5", typedNumberFault(QStringLiteral("1.234,5"))},
        // Per stand: 38 m³ of the stand (227 m³/ha) is taken, 150 m³ (895 m³/ha) is not; the bounds as
        // the message names them are taken.
        {nullptr, 2, true, "38", "", 2},
        {nullptr, 2, true, "16,77", "", 2},
        {nullptr, 2, true, "134,08", "", 2},
        {nullptr, 2, true, "16,76", QStringLiteral("Zielvorgabe zu klein !") + stand16to134, 2},
        {nullptr, 2, true, "150", QStringLiteral("Zielvorgabe zu groß !") + stand16to134, 2},
        {nullptr, 1, false, "0,84", "", 2},
        {nullptr, 1, false, "8,39", QStringLiteral("Zielvorgabe zu groß !") + species084to838, 2},
        {nullptr, 1, false, "20", QStringLiteral("Zielvorgabe zu groß !") + species084to838, 2},
    };
    gBestand.Feldgroesse(gBestand.nAufn) = 0.16761f;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.diameter ? c.diameter : "-") + " / " + (c.value ? c.value : "-") + " / "
                     + std::to_string(c.reference) + (c.stand ? " stand" : " species")
                     + (c.area == 2 ? " per stand" : ""));
        scriptedDialogs().setLenientMsgBoxes(true);
        const auto before = scriptedDialogs().msgBoxes().size();
        target(w.CheckNTZBHD, w.TxtNTZZBHD, c.diameter);
        target(w.CheckNTZGV, w.TxtNTZZV, c.value);
        selectQuietly(w.OptGV, c.reference);
        selectQuietly(w.OptInHektar, c.area);
        p.bZielAnteil = vbBool(c.stand);
        w.TxtDMin->setFocus();
        const std::int16_t ErrIn = curveCheck();
        EXPECT_EQ(p.gwBezug, 1) << "the curve's reference";
        if (!c.message.isEmpty()) {
            EXPECT_EQ(ErrIn, 1);
            ASSERT_EQ(scriptedDialogs().msgBoxes().size(), before + 1);
            EXPECT_EQ(scriptedDialogs().msgBoxes().back().prompt, c.message);
            EXPECT_EQ(scriptedDialogs().msgBoxes().back().buttons, vbOKOnly);
            EXPECT_EQ(QApplication::focusWidget(), c.diameter ? w.TxtNTZZBHD : w.TxtNTZZV);
        } else {
            EXPECT_EQ(ErrIn, 0);
            EXPECT_EQ(scriptedDialogs().msgBoxes().size(), before);
        }
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST_F(TargetChecks, UntickedTargetsAreClearedAndTheCounterIsNotReset)
{
    for (int i = 1; i <= 3; ++i) {
        p.ZielBHD(i) = 40.0f + i;
        p.ZielGV(i) = 300.0f;
    }
    w.OptKoordScale->setValue(axisScale::Constant, true);
    w.OptzInfo->setValue(comparisonSeries::LeavingTrees, true);
    w.OptNutzung->setValue(leavingKind::Random, true);
    std::int16_t ErrIn = 1;
    w.PlwParameterCheck(ErrIn);
    EXPECT_EQ(ErrIn, 1);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(p.ZielBHD(i), 0.0f) << i;
        EXPECT_EQ(p.ZielGV(i), 0.0f) << i;
    }
    EXPECT_EQ(p.bZielBHDFest, vbFalse);
    EXPECT_EQ(p.bZielGVFest, vbFalse);
    // The curve view's options.
    EXPECT_EQ(p.iPlwVergleich, comparisonSeries::LeavingTrees);
    EXPECT_EQ(p.AusscheidArt, leavingKind::Random);
    EXPECT_EQ(p.NTZPeriodenArt, axisScale::Constant);
    EXPECT_EQ(p.PlwGroesse, curveQuantity::TreeCount);
    EXPECT_EQ(p.PlwDarstellung, curveDisplay::Distribution);
    EXPECT_EQ(p.YAchsenSkala, curveAxis::Decimal);
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
}

TEST_F(TargetChecks, SpeciesTargetsBeforeAPlan)
{
    struct Case
    {
        std::vector<float> diameters;
        std::int16_t reference; // OptGV
        std::vector<float> values; // empty: no value targets
        const char *message;
    };
    // Every species message names the species with one blank ("Baumart Ta"), and a refused value its range.
    const Case cases[] = {
        {{29.5f, 45, 50},
         2,
         {},
         "Baumart Fi Zieldurchmesser zu klein ! ! Erlaubt sind Werte von 30 bis 120 cm."},
        {{45, 121, 50},
         2,
         {},
         "Baumart Ta Zieldurchmesser zu groß ! ! Erlaubt sind Werte von 30 bis 120 cm."},
        {{45, 0, 0}, 2, {}, "Baumart Ta kein Zieldurchmesser !"},
        // 30 cm, which the box takes, is taken here too.
        {{-5, 30, 120}, 2, {}, ""},
        // A species without a value target of its own plans towards its curve's.
        {{}, 1, {20, 0, 20}, ""},
        {{},
         1,
         {20, 4.9f, 20},
         "Baumart Ta Zielgrundfläche zu klein ! Erlaubt sind Werte von 5 bis 50 m²/ha."},
        {{},
         1,
         {20, 50.1f, 20},
         "Baumart Ta Zielgrundfläche zu groß ! Erlaubt sind Werte von 5 bis 50 m²/ha."},
        {{}, 1, {20, 0, -1}, "Baumart Bu Zielgrundfläche zu klein ! Erlaubt sind Werte von 5 bis 50 m²/ha."},
        {{}, 2, {0, 45, 0}, ""},
        {{}, 2, {300, 9, 300}, "Baumart Ta Zielvorrat zu klein ! Erlaubt sind Werte von 10 bis 500 m³/ha."},
        {{}, 2, {300, 501, 300}, "Baumart Ta Zielvorrat zu groß ! Erlaubt sind Werte von 10 bis 500 m³/ha."},
        {{}, 2, {10, 500, 300}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        scriptedDialogs().setLenientMsgBoxes(true);
        const auto before = scriptedDialogs().msgBoxes().size();
        p = PlwNTZParameter();
        for (int i = 1; i <= 3; ++i) {
            p.ZielBHD(i) = c.diameters.empty() ? 0.0f : c.diameters[i - 1];
            p.ZielGV(i) = c.values.empty() ? 0.0f : c.values[i - 1];
        }
        selectQuietly(w.OptGV, c.reference);
        // The flags as the curve steps leave them: any species with a target.
        w.PLWParameterFolge();
        EXPECT_EQ(harvestCheck(), *c.message ? 1 : 0);
        EXPECT_EQ(p.iAnsicht, resultView::HarvestPlan);
        EXPECT_EQ(p.WmModell, 1);
        EXPECT_EQ(p.gwBezug, c.reference);
        if (*c.message)
            EXPECT_EQ(scriptedDialogs().prompts().last(), QString::fromUtf8(c.message));
        else
            EXPECT_EQ(scriptedDialogs().msgBoxes().size(), before);
    }
}

TEST_F(TargetChecks, StandTargetOfTheSpeciesTogether)
{
    struct Case
    {
        std::int16_t reference;
        float target;
        const char *message;
    };
    const Case cases[] = {
        {2, 0, "keine Zielgrundfläche oder Zielvorrat angegeben !"},
        {2, 99, "Zielvorrat zu klein ! Erlaubt sind Werte von 100 bis 800 m³/ha."},
        {2, 250, ""},
        {2, 800, ""},
        {2, 801, "Zielvorrat zu groß ! Erlaubt sind Werte von 100 bis 800 m³/ha."},
        {1, 9.9f, "Zielgrundfläche zu klein ! Erlaubt sind Werte von 10 bis 60 m²/ha."},
        {1, 60, ""},
        {1, 60.5f, "Zielgrundfläche zu groß ! Erlaubt sind Werte von 10 bis 60 m²/ha."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        scriptedDialogs().setLenientMsgBoxes(true);
        const auto before = scriptedDialogs().msgBoxes().size();
        p.bZielAnteil = vbTrue;
        p.bZielGVFest = vbTrue;
        p.ZielGVSumme = c.target;
        selectQuietly(w.OptGV, c.reference);
        EXPECT_EQ(harvestCheck(), *c.message ? 1 : 0);
        if (*c.message)
            EXPECT_EQ(scriptedDialogs().prompts().last(), QString::fromUtf8(c.message));
        else
            EXPECT_EQ(scriptedDialogs().msgBoxes().size(), before);
    }

    // The stand target counts as a value target only while its box is ticked.
    p = PlwNTZParameter();
    p.bZielAnteil = vbTrue;
    p.ZielGVSumme = 300.0f;
    w.PLWParameterFolge();
    EXPECT_EQ(p.bZielGVFest, vbFalse);
    w.CheckNTZGV->setValue(CheckBox::Checked);
    w.PLWParameterFolge();
    EXPECT_EQ(p.bZielGVFest, vbTrue);
}

TEST_F(TargetChecks, ACurveRunFlagsTargetsOfAnySpeciesWithoutTestingThem)
{
    p.ZielBHD(1) = 25.0f;
    w.PLWParameterFolge();
    EXPECT_EQ(p.bZielBHDFest, vbTrue);
    EXPECT_EQ(p.bZielGVFest, vbFalse);
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
}

TEST_F(TargetChecks, PeriodsAndForecastYears)
{
    struct Case
    {
        const char *period;
        std::int16_t years;
        std::int16_t periods;
    };
    for (const Case &c : {Case {"", 5, 1}, Case {"10", 10, 2}, Case {"12", 12, 2}, Case {"13", 13, 3},
                          Case {"15", 15, 3}, Case {"25", 25, 5}, Case {".", 5, 1}}) {
        SCOPED_TRACE(c.period);
        w.CombzRaum->setText(QString::fromUtf8(c.period));
        w.xStatusFlags = StatusFlags();
        w.NTZParameterFolge();
        EXPECT_EQ(p.Zeitraum, c.years);
        EXPECT_EQ(p.nPrognose, c.periods);
        EXPECT_EQ(p.PrognoseBasisDatum, gBestand.AufnDatum(2));
    }
    w.CombzRaum->setText(QStringLiteral("10"));
    w.NTZParameterFolge();
    EXPECT_EQ(p.PrognoseJahr(1), 2006);
    EXPECT_EQ(p.PrognoseJahr(2), 2011);
}

// A curve or plan stands for the committed settings only when it was computed from them: every setting
// of its entry, changed and committed, leaves it standing no more, and a setting of the plan alone leaves
// the curve standing.
TEST_F(TargetChecks, ChangedSettingsLeaveNoCurveOrPlanStanding)
{
    // The committed state of a computed plan: target diameters for every species, ten years, volume.
    const auto committed = [] {
        PlwNTZParameter g;
        g.gwBezug = stockReference::Volume;
        g.Zeitraum = 10;
        g.nPrognose = 2;
        g.ZielBHD(1) = 35.2f;
        g.ZielBHD(2) = 50.0f;
        g.ZielBHD(3) = 45.0f;
        g.bZielBHDFest = vbTrue;
        g.PrognoseJahr(1) = 1;
        return g;
    };
    struct Case
    {
        const char *what;
        std::function<void(MDIFormZEF &)> change;
        bool curveStale;
        bool planStale;
    };
    const Case cases[] = {
        {"nothing", [](MDIFormZEF &) {}, false, false},
        {"reference", [](MDIFormZEF &v) { selectQuietly(v.OptGV, 1); }, true, true},
        {"period", [](MDIFormZEF &v) { v.CombzRaum->setText(QStringLiteral("15")); }, false, true},
        {"35.2 to 35.4", [](MDIFormZEF &v) { v.xPlanParameter.ZielBHD(1) = 35.4f; }, true, true},
        {"target diameters dropped", [](MDIFormZEF &v) { v.xPlanParameter.ZielBHD = {}; }, true, true},
        {"a value target", [](MDIFormZEF &v) { v.xPlanParameter.ZielGV(3) = 120.0f; }, true, true},
        {"new width", [](MDIFormZEF &v) { v.xProgSet.BHDk = 5; }, true, true},
        {"new lower limit", [](MDIFormZEF &v) { v.xProgSet.DMin = 8.0f; }, true, true},
        {"per hectare", [](MDIFormZEF &v) { v.xProgSet.bxInHektar = vbTrue; }, true, true},
        {"before the intervention", [](MDIFormZEF &v) { v.xProgSet.bnBHDvDf = vbTrue; }, true, true},
        {"evaluation mode",
         [](MDIFormZEF &v) { v.xProgSet.AuswertModus = analysisMode::OtherSpeciesSurveys; }, true, true},
        {"another start survey", [](MDIFormZEF &) { gBestand.AufnDatum(2) = DateSerial(2003, 6, 1); }, true,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gPlanParameter = committed();
        gProgSet.DMin = 6.0f;
        gProgSet.BHDk = 4;
        gProgSet.AuswertModus = analysisMode::MainSpeciesSurveys;
        gBestand.AufnDatum(2) = DateSerial(2001, 6, 1);
        gStatusFlags = StatusFlags();
        w.xStatusFlags = gStatusFlags;
        w.xProgSet = gProgSet;
        p = gPlanParameter;
        selectQuietly(w.OptGV, 2);
        w.CombzRaum->setText(QStringLiteral("10"));
        // The run's steps after the panel check, and the commit.
        const auto run = [&] {
            w.GenParameterFolge();
            w.PLWParameterFolge();
            std::int16_t ErrIn = 0;
            w.NTZParameterCheck(ErrIn);
            ASSERT_EQ(ErrIn, 0);
            w.NTZParameterFolge();
            gProgSet = w.xProgSet;
            commitRunEntries(&p);
        };
        run();
        gOpenField.curveResult.emplace().entry = gOpenField.curveEntry;
        gOpenField.planResult.emplace().entry = gOpenField.planEntry;
        ASSERT_TRUE(curveIsCurrent() && planIsCurrent());
        c.change(w);
        run();
        EXPECT_EQ(curveIsCurrent(), !c.curveStale);
        EXPECT_EQ(planIsCurrent(), !c.planStale);
    }
}

TEST_F(TargetChecks, UncalledBoxTestReportsOnlyTheFirstFault)
{
    scriptedDialogs().answerMsgBox();
    target(w.CheckNTZBHD, w.TxtNTZZBHD, "20");
    target(w.CheckNTZGV, w.TxtNTZZV, "2000");
    selectQuietly(w.OptGV, 2);
    w.PLWNTZGrenzeAbfrage();
    EXPECT_EQ(
        scriptedDialogs().prompts(),
        QStringList({QStringLiteral("Zieldurchmesser zu kein ! Erlaubt sind Werte von 30 bis 120 cm.")}));

    // A greyed box does not count here.
    scriptedDialogs().answerMsgBox();
    w.CheckNTZBHD->setValue(CheckBox::Grayed);
    w.PLWNTZGrenzeAbfrage();
    EXPECT_EQ(scriptedDialogs().prompts().last(),
              QStringLiteral("Zielvorgabe zu groß ! Erlaubt sind Werte von 10 bis 500 m³/ha."));
    EXPECT_EQ(p.ZielGV(1), 0.0f);
}

} // namespace
