// The structure analysis on the field 'Drei' (fields/three_surveys.sql) with the stored stand tables,
// periods and height-curve parameters of structure/three_surveys_results.sql: the expected points and
// ranges are worked out by hand from the values listed in that script's header.
#include "common/FieldFixtures.h"
#include "common/TestSupport.h"

#include "evaluation/LorenzCurve.h"
#include "evaluation/StructureAnalysis.h"
#include "evaluation/StructureParameters.h"
#include "foundation/DataEnv1.h"
#include "foundation/FittedFunctions.h"
#include "foundation/ModDatManag.h"
#include "foundation/OpenField.h"
#include "foundation/SharedChoices.h"
#include "foundation/StructureChoices.h"
#include "foundation/modGrafOlect.h"
#include "platform/Connection.h"
#include "platform/ProgramInfo.h"
#include "platform/VbTypes.h"

#include <QFile>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <tuple>

namespace {

constexpr double tolerance = 1e-6;

void expectRanges(const std::array<double, 4> &r)
{
    EXPECT_NEAR(gBSAXMin, r[0], tolerance);
    EXPECT_NEAR(gBSAXMax, r[1], tolerance);
    EXPECT_NEAR(gBSAYMin, r[2], tolerance);
    EXPECT_NEAR(gBSAYMax, r[3], tolerance);
}

class StructureAnalysis : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openFixtureField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"});
        runWorkingScript(QStringLiteral("structure/three_surveys_results.sql"));
        gStatusFlags.bBasDatOK = vbTrue;
        // Single-tree volumes as the volume computation would leave them.
        gStatusFlags.bMassenOK = vbTrue;
        gBArtVolDat.ReDim(0, 3);
        gBArtVolDat(1).vStuf(2) = 0.05;
        gBArtVolDat(1).vStuf(4) = 0.2;
        gBArtVolDat(1).vStuf(6) = 0.5;
        gBArtVolDat(1).vStuf(12) = 2.0;
        gBArtVolDat(2).vStuf(2) = 0.06;
        gBArtVolDat(2).vStuf(7) = 0.8;
        gBArtVolDat(3).vStuf(3) = 0.1;
        gHkGes.imod = 1;
        gHkGes.coef(1) = 30.0;
        gHkGes.coef(2) = -12.0;
        gHkGes.coef(3) = 1.0;
    }
    void TearDown() override { resetDataEnvironment(); }

    static void onlySpecies(const char *key)
    {
        gProgSet.bBArtGruppen = vbFalse;
        gProgSet.sBArt = QString::fromUtf8(key);
    }

    std::int16_t run(structureView::View kind, structureParameter::Parameter bpid)
    {
        gAnalyseWahl.BSAIndex = kind;
        gAnalyseWahl.BPID = bpid;
        std::int16_t err = 7;
        FnBSAnalyse(graph, err);
        return err;
    }

    TempProgramFolder folder;
    VbArray2<xyDat> graph;
};

// ---------------------------------------------------------------------------------------------
// Over calendar years

struct YearCase
{
    structureParameter::Parameter bpid;
    bool pooled;
    std::array<double, 9> y; // (survey 1..3) x (strength class 1..3)
    std::array<double, 4> ranges; // x min, x max, y min, y max
};

TEST_F(StructureAnalysis, OverCalendarYearsAggregatesEachStrengthClass)
{
    // Pooled: parameters 7, 9, 10 the mean of the positive classes, 3 the largest, the others the sum
    // (8 too); one species: 8 the mean as well. Bu, the last species, has no stand table in 1985: the
    // survey keeps its year all the same.
    // A basal area is 7.853975e-5 * d^2 per standing tree: parameter 2 pooled in 1985, strength class 1,
    // is Fi 3 x 10 cm and 1 x 18 cm with Ta 2 x 10 cm, 7.853975e-5 * 824 = 0.064716754. The y range takes
    // the running value after each class as well (its 0.0157079 is Fi's two 10 cm stems of 2000 before
    // Ta's one is added). Every value and range was recomputed independently from the script's header.
    const YearCase cases[] = {
        {structureParameter::TreeCount, true, {6, 3, 1, 6, 3, 1, 5, 5, 1}, {1985, 2000, 1, 6}},
        {structureParameter::BasalArea,
         true,
         {0.064716754, 0.176871517, 0.196349375, 0.062203482, 0.176871517, 0.196349375, 0.054349507,
          0.300650163, 0.196349375},
         {1985, 2000, 0.0157079492, 0.30065015}},
        {structureParameter::CumulativeBasalArea,
         true,
         {0.4, 0.3, 0.2, 0.45, 0.35, 0.2, 0.5, 0.4, 0.39},
         {1985, 2000, 0.2, 0.5}},
        {structureParameter::Height, true, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {1985, 2000, 99999, 0}},
        {structureParameter::HeightDiameterRatio, true, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {1985, 2000, 99999, 0}},
        {structureParameter::Volume,
         true,
         {0.47, 1.8, 2, 0.41, 1.8, 2, 0.36, 3.1, 2},
         {1985, 2000, 0.1, 3.1}},
        {structureParameter::DiameterIncrement,
         true,
         {0.549999994, 0.45, 0.3, 0.516666667, 0.399999991, 0.25, 0.500000008, 0.424999997, 0.2},
         {1985, 2000, 0.2, 0.625}},
        {structureParameter::AnnualHarvest,
         true,
         {0.5, 0, 0.1, 0.25, 0.3, 0, 0.25, 0, 0.4},
         {1985, 2000, 0.1, 0.5}},
        {structureParameter::IngrowthRate,
         true,
         {1.25, 0, 0, 2.43333336, 0.5, 0, 2, 0.6, 0},
         {1985, 2000, 0.5, 2.5}},
        {structureParameter::HarvestRate, true, {1.75, 1, 0, 1.5, 1.2, 0, 0.9, 0, 3}, {1985, 2000, 0.8, 3}},
        {structureParameter::TreeCount, false, {4, 2, 1, 3, 2, 1, 2, 3, 1}, {1985, 2000, 1, 4}},
        {structureParameter::Volume, false, {0.35, 1, 2, 0.15, 1, 2, 0.1, 1.5, 2}, {1985, 2000, 0.1, 2}},
        {structureParameter::DiameterIncrement,
         false,
         {0.474999994, 0.4, 0.3, 0.6, 0.35, 0.25, 0.55, 0.45, 0.2},
         {1985, 2000, 0.2, 0.6}},
        {structureParameter::AnnualHarvest,
         false,
         {0.25, 0, 0.1, 0, 0.3, 0, 0.1, 0, 0.4},
         {1985, 2000, 0.1, 0.4}},
        {structureParameter::HarvestRate, false, {1.75, 1, 0, 0, 1.2, 0, 0.8, 0, 3}, {1985, 2000, 0.8, 3}},
    };
    const int years[] = {1985, 1990, 2000};
    for (const YearCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "parameter " << c.bpid << (c.pooled ? " pooled" : " Fi"));
        gProgSet.bBArtGruppen = c.pooled ? vbTrue : vbFalse;
        gProgSet.sBArt = QStringLiteral("Fi");
        gnGraphReihen = 9;
        EXPECT_EQ(run(structureView::CalendarYear, c.bpid), 0);
        ASSERT_EQ(graph.UBound(1), 3);
        ASSERT_EQ(graph.UBound(2), 3);
        for (int a = 1; a <= 3; ++a)
            for (int k = 1; k <= 3; ++k) {
                EXPECT_EQ(graph(a, k).x, years[a - 1]);
                EXPECT_NEAR(graph(a, k).y, c.y[size_t((a - 1) * 3 + k - 1)], tolerance) << a << "," << k;
            }
        expectRanges(c.ranges);
        EXPECT_EQ(gnGraphPunkte, 3);
        EXPECT_EQ(gnGraphReihen, 9);
    }
}

TEST_F(StructureAnalysis, StrongestClassOverYearsHoldsEveryClassFromItsLowerLimitUp)
{
    // Fi's 50 cm class stays in the strongest class when Fi's upper limit and the fourth limit are 50 cm:
    // one tree standing after the intervention in every survey (the header's k12).
    gBestand.BArtDMax(1) = 50.0f;
    gBestand.STKGrenze(4) = 50;
    run(structureView::CalendarYear, structureParameter::TreeCount);
    for (int a = 1; a <= 3; ++a)
        EXPECT_EQ(graph(a, 3).y, 1.0) << a;
    // One class group holds its first and its last class: 10 to 30 cm in 1985 is Fi 10, 18, 26 cm and
    // Ta 10, 30 cm; a group of the 30 cm class alone is Ta's tree.
    gBestand.nSTK = 1;
    const std::int16_t groups[][3] = {{10, 30, 3 + 1 + 2 + 2 + 1}, {30, 30, 1}};
    for (const auto &[first, last, trees] : groups) {
        gBestand.STKGrenze(1) = first;
        gBestand.STKGrenze(2) = last;
        run(structureView::CalendarYear, structureParameter::TreeCount);
        EXPECT_EQ(graph(1, 1).y, trees) << first << "-" << last;
    }
}

// A survey without any stand table (the earlier inventories of a company inventory hold no tree) is a
// point of the view all the same: the x range spans its year, and its values are 0.
TEST_F(StructureAnalysis, OverCalendarYearsSpansASurveyWithoutTrees)
{
    Connection &working = DataEnv1.ConndbtZEF;
    if (working.state() == 0)
        working.open();
    working.execute(QStringLiteral("DELETE FROM Bestand WHERE Aufnahmejahr < '1990'"));
    EXPECT_EQ(run(structureView::CalendarYear, structureParameter::TreeCount), 0);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(graph(1, k), (xyDat {1985, 0})) << k;
    // The other surveys as in the pooled case above: 1990 6, 3, 1 trees; 2000 5, 5, 1.
    EXPECT_EQ(graph(3, 2), (xyDat {2000, 5}));
    expectRanges({1985, 2000, 1, 6});
}

TEST_F(StructureAnalysis, OverCalendarYearsPerHectare)
{
    // 0.5 ha: stem numbers and the annual harvest both per hectare.
    gProgSet.bxInHektar = vbTrue;
    for (int a = 1; a <= 3; ++a)
        gBestand.Feldgroesse(a) = 0.5f;
    run(structureView::CalendarYear, structureParameter::TreeCount);
    EXPECT_EQ(graph(1, 1).y, 12.0);
    run(structureView::CalendarYear, structureParameter::AnnualHarvest);
    EXPECT_NEAR(graph(1, 1).y, 1.0, tolerance); // sum of 0.2 and 0.3 per plot
    EXPECT_NEAR(graph(3, 3).y, 0.8, tolerance);
    onlySpecies("Fi");
    run(structureView::CalendarYear, structureParameter::AnnualHarvest);
    EXPECT_NEAR(graph(1, 1).y, 0.5, tolerance); // their mean
    // Rates stay as they are.
    run(structureView::CalendarYear, structureParameter::HarvestRate);
    EXPECT_NEAR(graph(1, 1).y, 1.75, tolerance);

    // When the stem numbers cannot be converted (beyond the 16-bit range) the harvest stays per plot too.
    gProgSet.bBArtGruppen = vbTrue;
    for (int a = 1; a <= 3; ++a)
        gBestand.Feldgroesse(a) = 0.0001f;
    scriptedDialogs().answerError(1);
    run(structureView::CalendarYear, structureParameter::AnnualHarvest);
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_NEAR(graph(1, 1).y, 0.5, tolerance);
}

// ---------------------------------------------------------------------------------------------
// Over diameter

struct DiameterCase
{
    structureParameter::Parameter bpid;
    bool pooled;
    std::array<double, 12> y; // survey 2, classes 1..12
    std::array<double, 12> leaving; // gBSAWerte of survey 2
    std::array<double, 4> ranges;
};

TEST_F(StructureAnalysis, OverDiameterPerClassWithTheLeavingStock)
{
    // The 1990 survey class by class from the script's header; the leaving stock is nNutz + nMort of the
    // period in the parameter's unit (Fi's one 26 cm tree: 7.853975e-5 * 676 = 0.053092871 m^2); the
    // ranges cover all three surveys. Recomputed independently from the header's values.
    const DiameterCase cases[] = {
        {structureParameter::TreeCount,
         true,
         {0, 4, 2, 0, 0, 2, 1, 0, 0, 0, 0, 1},
         {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
         {6, 50, 1, 5}},
        {structureParameter::BasalArea,
         true,
         {0, 0.0314159, 0.030787582, 0, 0, 0.106185742, 0.070685775, 0, 0, 0, 0, 0.196349375},
         {0, 0.007853975, 0, 0, 0, 0.053092871, 0, 0, 0, 0, 0, 0},
         {6, 50, 0.0157079492, 0.196349382}},
        {structureParameter::CumulativeBasalArea,
         true,
         {0, 0.56, 0.03, 0, 0, 0.35, 0.07, 0, 0, 0, 0, 0.2},
         {},
         {6, 50, 0.03, 0.62}},
        {structureParameter::Volume,
         true,
         {0, 0.21, 0.2, 0, 0, 1, 0.8, 0, 0, 0, 0, 2},
         {0, 0.06, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0},
         {6, 50, 0.1, 2}},
        {structureParameter::DiameterIncrement,
         true,
         {0, 1.25, 0.3, 0, 0, 0.35, 0.45, 0, 0, 0, 0, 0.25},
         {},
         {6, 50, 0.2, 1.25}},
        {structureParameter::AnnualHarvest,
         true,
         {0, 0.25, 0, 0, 0, 0.3, 0, 0, 0, 0, 0, 0},
         {},
         {6, 50, 0.1, 0.4}},
        {structureParameter::IngrowthRate,
         true,
         {0, 3.3, 4, 0, 0, 0.5, 0, 0, 0, 0, 0, 0},
         {},
         {6, 50, 0.5, 4}},
        {structureParameter::HarvestRate,
         true,
         {0, 1.5, 0, 0, 0, 1.2, 0, 0, 0, 0, 0, 0},
         {},
         {6, 50, 0.8, 3}},
        {structureParameter::TreeCount,
         false,
         {0, 3, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1},
         {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
         {6, 50, 1, 3}},
        {structureParameter::BasalArea,
         false,
         {0, 0.023561925, 0, 0, 0, 0.106185742, 0, 0, 0, 0, 0, 0.196349375},
         {0, 0, 0, 0, 0, 0.053092871, 0, 0, 0, 0, 0, 0},
         {6, 50, 0.0157079492, 0.196349382}},
        {structureParameter::Volume,
         false,
         {0, 0.15, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2},
         {0, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0},
         {6, 50, 0.1, 2}},
        {structureParameter::IngrowthRate,
         false,
         {0, 2.5, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0},
         {},
         {6, 50, 0.5, 2.5}},
    };
    for (const DiameterCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "parameter " << c.bpid << (c.pooled ? " pooled" : " Fi"));
        gProgSet.bBArtGruppen = c.pooled ? vbTrue : vbFalse;
        gProgSet.sBArt = QStringLiteral("Fi");
        EXPECT_EQ(run(structureView::Diameter, c.bpid), 0);
        ASSERT_EQ(graph.UBound(1), 3);
        ASSERT_EQ(graph.UBound(2), 12);
        ASSERT_EQ(gBSAWerte.UBound(2), 12);
        for (int s = 1; s <= 12; ++s) {
            EXPECT_EQ(graph(2, s).x, 2 + 4 * s);
            EXPECT_NEAR(graph(2, s).y, c.y[size_t(s - 1)], tolerance) << "class " << s;
            EXPECT_NEAR(gBSAWerte(2, s), c.leaving[size_t(s - 1)], tolerance) << "class " << s;
        }
        expectRanges(c.ranges);
        EXPECT_EQ(gnGraphPunkte, 12);
        EXPECT_EQ(gnGraphReihen, 3);
    }

    // The leaving stock stays until the next run over diameter.
    gProgSet.bBArtGruppen = vbTrue;
    run(structureView::Diameter, structureParameter::TreeCount);
    run(structureView::CalendarYear, structureParameter::TreeCount);
    EXPECT_EQ(gBSAWerte(2, 2), 1.0);
    run(structureView::Diameter, structureParameter::DiameterIncrement);
    EXPECT_EQ(gBSAWerte(2, 2), 0.0);

    // With the selected survey only, one series.
    gProgSet.bAufnAktuell = vbTrue;
    giAufnAktuell = 2;
    run(structureView::Diameter, structureParameter::TreeCount);
    EXPECT_EQ(gnGraphReihen, 2);
}

TEST_F(StructureAnalysis, HeightsAndHdFromTheStoredCurvesOfTheChosenSpecies)
{
    // Fi's curves: 1985 a plausible one, 1990 above 100 m, 2000 below 0 m. Ta has a curve too but is not
    // the species of the height view, pooled or not.
    // The heights are Fi's 1985 curve 30 * e^(-12 / (d + 1)) at d = 2 + 4s (5.40276936 at 6 cm), h/d is
    // 100 h / d (largest at 10 cm: 100.773293); the ranges hold the 32-bit values.
    gAnalyseWahl.aktBArt = QStringLiteral("Fi");
    const double heights[] = {5.40276936, 10.0773294, 13.4798689, 15.9525459, 17.8046249, 19.2354117,
                              20.3707614, 21.2921879, 22.0542444, 22.6946137, 23.2400767, 23.7101509};
    EXPECT_EQ(run(structureView::Diameter, structureParameter::Height), 0);
    EXPECT_EQ(gStatusFlags.bHkurveOK, vbTrue);
    for (int s = 1; s <= 12; ++s) {
        EXPECT_NEAR(graph(1, s).y, heights[s - 1], tolerance) << s;
        EXPECT_EQ(graph(2, s).y, 0.0) << s;
        EXPECT_EQ(graph(3, s).y, 0.0) << s;
    }
    expectRanges({6, 50, 5.40276957, 23.7101517});

    run(structureView::Diameter, structureParameter::HeightDiameterRatio);
    for (int s = 1; s <= 12; ++s) {
        EXPECT_NEAR(graph(1, s).y, heights[s - 1] / (2 + 4 * s) * 100.0, 1e-5) << s;
        EXPECT_EQ(graph(2, s).y, 0.0) << s;
    }
    EXPECT_NEAR(gBSAYMax, 100.773293, 1e-5);

    // Curves marked as present but held for no survey of this field are read again, not indexed beyond.
    gHkFunktion.Erase();
    run(structureView::Diameter, structureParameter::Height);
    EXPECT_NEAR(graph(1, 2).y, heights[1], tolerance);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

// ---------------------------------------------------------------------------------------------
// One survey

class OneSurvey : public StructureAnalysis
{
protected:
    void SetUp() override
    {
        StructureAnalysis::SetUp();
        gBestand.nAufn = 1; // the 1985 survey alone: the rows of the later surveys have no place
    }
};

TEST_F(OneSurvey, DevelopmentAndInterrelationNeedTwoSurveys)
{
    for (const structureView::View kind : {structureView::CalendarYear, structureView::Interrelation}) {
        SCOPED_TRACE(kind);
        scriptedDialogs().answerMsgBox(vbOK);
        gBSAXMin = 5.0;
        EXPECT_EQ(run(kind, structureParameter::TreeCount), 1);
        const auto &box = scriptedDialogs().msgBoxes().back();
        EXPECT_EQ(box.prompt,
                  QStringLiteral("Keine Bestandesentwicklung oder Wechselbeziehung - nur eine Aufnahme)"));
        EXPECT_EQ(box.title, QStringLiteral("Strukturanalyse"));
        EXPECT_EQ(box.buttons, vbOKOnly | vbExclamation);
        EXPECT_FALSE(graph.isAllocated());
        EXPECT_EQ(gBSAXMin, 5.0);
    }
}

TEST_F(OneSurvey, LeavingTreesAreTheHarvestedOnesPerPlotAndPerHectare)
{
    EXPECT_EQ(run(structureView::Diameter, structureParameter::TreeCount), 0);
    EXPECT_EQ(graph(1, 2).y, 5.0);
    EXPECT_EQ(gBSAWerte(1, 2), 1.0); // Fi's harvested tree
    EXPECT_EQ(gBSAWerte(1, 6), 0.0); // the dead tree of the period does not count here
    run(structureView::Diameter, structureParameter::HarvestRate);
    EXPECT_EQ(graph(1, 2).y, 1.0);

    // 0.5 ha: the leaving stock and parameter 10 in trees per hectare like the stand; rates unchanged.
    gProgSet.bxInHektar = vbTrue;
    gBestand.Feldgroesse(1) = 0.5f;
    run(structureView::Diameter, structureParameter::TreeCount);
    EXPECT_EQ(graph(1, 2).y, 10.0);
    EXPECT_EQ(gBSAWerte(1, 2), 2.0);
    run(structureView::Diameter, structureParameter::Volume);
    EXPECT_NEAR(gBSAWerte(1, 2), 2 * 0.05, tolerance);
    run(structureView::Diameter, structureParameter::HarvestRate);
    EXPECT_EQ(graph(1, 2).y, 2.0);
    run(structureView::Diameter, structureParameter::IngrowthRate);
    EXPECT_NEAR(graph(1, 2).y, 2.5, tolerance);
}

// ---------------------------------------------------------------------------------------------
// Interrelation

struct PairCase
{
    interrelationX::Quantity xWert;
    interrelationY::Quantity yWert;
    xyDat first; // strength class 2, point 1: Fi 1985, 26 cm
    xyDat taFir; // strength class 2, point 20: Ta 1985, 30 cm
    std::array<double, 4> ranges;
};

TEST_F(StructureAnalysis, InterrelationPairsPerStrengthClass)
{
    // From the script's header: x 4 and y 3 are cmGfl and iR of the class; the basal-area increment
    // (y 4) is 7.853975e-5 * i * (2d - i) (Fi 26 cm, i 0.4: 0.00162106), the volume increment (y 5) that of
    // one tree on the curve gHkGes as in StructureParametersTest. Over all surveys the smallest basal-area
    // increment is Bu's 14 cm class (i 0.3), the largest Fi's 50 cm class (i 0.3). Recomputed
    // independently from the header's values.
    gAnalyseWahl.AufnJahrAnf = 1985;
    gAnalyseWahl.AufnJahrEnd = 2000;
    const PairCase cases[] = {
        {interrelationX::Diameter,
         interrelationY::DiameterIncrement,
         {26, 0.400000006},
         {30, 0.5},
         {6, 50, 0.2, 0.7}},
        {interrelationX::BasalArea,
         interrelationY::BasalArea,
         {0.106185742, 0.106185742},
         {0.070685775, 0.070685775},
         {0.00785397459, 0.196349382, 0.00785397459, 0.196349382}},
        {interrelationX::Volume, interrelationY::Volume, {1, 1}, {0.8, 0.8}, {0.06, 2, 0.06, 2}},
        {interrelationX::CumulativeBasalArea,
         interrelationY::BasalAreaIncrement,
         {0.3, 0.00162106042},
         {0.07, 0.00233655756},
         {0.03, 0.5, 0.000652665389, 0.00234912406}},
        {interrelationX::Diameter,
         interrelationY::VolumeIncrement,
         {26, 0.0386788558},
         {30, 0.0578121665},
         {6, 50, 0.01249432, 0.0625884160}},
        {interrelationX::Diameter, interrelationY::IngrowthRate, {26, 0}, {30, 0}, {6, 50, 0.5, 4}},
    };
    for (const PairCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.xWert << " y " << c.yWert);
        gAnalyseWahl.xWert = c.xWert;
        gAnalyseWahl.yWert = c.yWert;
        EXPECT_EQ(run(structureView::Interrelation, structureParameter::None), 0);
        ASSERT_EQ(graph.UBound(1), 4);
        ASSERT_EQ(graph.UBound(2), 3 * 12 * 3);
        EXPECT_NEAR(graph(2, 1).x, c.first.x, tolerance);
        EXPECT_NEAR(graph(2, 1).y, c.first.y, 1e-9);
        EXPECT_NEAR(graph(2, 20).x, c.taFir.x, tolerance);
        EXPECT_NEAR(graph(2, 20).y, c.taFir.y, 1e-9);
        EXPECT_EQ(gnGraphPunkte, 36); // classes below 25 cm: Fi and Ta 15 each, Bu 6
        expectRanges(c.ranges);
    }
}

TEST_F(StructureAnalysis, InterrelationOfOneYearAndItsRanges)
{
    gAnalyseWahl.xWert = interrelationX::Diameter;
    gAnalyseWahl.yWert = interrelationY::DiameterIncrement;
    gAnalyseWahl.AufnJahrAnf = 1990;
    gAnalyseWahl.AufnJahrEnd = 1990;
    // Below Fi's 50 cm class, which the strongest class keeps all the same.
    gBestand.STKGrenze(4) = 40;
    gBestand.BArtDMax(1) = 40.0f;
    run(structureView::Interrelation, structureParameter::None);
    const xyDat middle[] = {{26, 0.35}, {30, 0}, {34, 0}, {38, 0}, {42, 0}, {46, 0}, {26, 0}, {30, 0.45}};
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(graph(2, n).x, middle[n - 1].x) << n;
        EXPECT_NEAR(graph(2, n).y, middle[n - 1].y, tolerance) << n;
    }
    EXPECT_EQ(graph(2, 9), xyDat {});
    EXPECT_EQ(graph(3, 1).x, 50.0);
    EXPECT_NEAR(graph(3, 1).y, 0.25, tolerance);
    EXPECT_EQ(gnGraphPunkte, 13);
    expectRanges({6, 50, 0.25, 0.65});

    // Constant axes: the ranges of all surveys.
    gAnalyseWahl.XYScale = axisScale::Constant;
    run(structureView::Interrelation, structureParameter::None);
    EXPECT_EQ(gnGraphPunkte, 13);
    expectRanges({6, 50, 0.2, 0.7});

    // A first year after the last: no point.
    gAnalyseWahl.XYScale = axisScale::Variable;
    gAnalyseWahl.AufnJahrAnf = 2000;
    gAnalyseWahl.AufnJahrEnd = 1985;
    run(structureView::Interrelation, structureParameter::None);
    EXPECT_EQ(gnGraphPunkte, 0);
    EXPECT_EQ(graph(1, 1), xyDat {});
    expectRanges({99999, 0, 99999, 0});
}

// What the analysis notes of each survey for a view that has nothing to show of one: Bu has no trees in
// 1985; its ingrowth rate over the diameter is 4 %/year at 14 cm in 1990 and 0 in 2000, which gives no pair
// to draw. The pairs are noted for every survey, whatever years the run showed.
TEST_F(StructureAnalysis, NotesWhichSurveysHoldTreesAndGivePairsToDraw)
{
    onlySpecies("Bu");
    gAnalyseWahl.xWert = interrelationX::Diameter;
    gAnalyseWahl.yWert = interrelationY::IngrowthRate;
    gAnalyseWahl.AufnJahrAnf = 2000;
    gAnalyseWahl.AufnJahrEnd = 2000;
    ASSERT_EQ(run(structureView::Interrelation, structureParameter::None), 0);
    for (const auto &[survey, trees, pairs] :
         {std::tuple {1, false, false}, {2, true, true}, {3, true, false}}) {
        EXPECT_EQ(surveyHoldsTrees(survey), trees) << survey;
        EXPECT_EQ(surveyGivesPairs(survey), pairs) << survey;
    }
    // Another view notes no pairs; no survey beyond the field's is found.
    ASSERT_EQ(run(structureView::Diameter, structureParameter::TreeCount), 0);
    EXPECT_TRUE(surveyHoldsTrees(2));
    EXPECT_FALSE(surveyGivesPairs(2));
    EXPECT_FALSE(surveyHoldsTrees(4));
}

TEST_F(StructureAnalysis, XYMinMaxResetStartsTheChartRanges)
{
    gXMin = gYMin = 1.0;
    gXMax = gYMax = 2.0;
    XYMinMaxReset();
    EXPECT_EQ(gXMin, 99999.0);
    EXPECT_EQ(gYMin, 99999.0);
    EXPECT_EQ(gXMax, 0.0);
    EXPECT_EQ(gYMax, 0.0);
}

// ---------------------------------------------------------------------------------------------
// Lorenz curve

TEST_F(StructureAnalysis, LorenzCurveOfEverySurvey)
{
    // 1985: 6, 1, 2, 1, 1 trees in the classes of 10, 18, 26, 30 and 50 cm; 6 points, the rest (100, 100).
    // Each point adds an occupied class's shares of the trees and of the basal area (6/11 = 54.54 % of the
    // trees); the H value is 100 SX / (SX - SY) / (n * 4) over the points before (100, 100), the G index
    // the trapezoid area under the curve / 5000. The numbers of every survey were recomputed
    // independently in double precision with the single-tree basal area as a 32-bit value.
    gAnalyseWahl.LorenzBasis = stockReference::BasalArea;
    gAnalyseWahl.LorenzModus = homogeneityMeasure::GIndex;
    gHomogenIndex(3) = 7.0;
    EXPECT_EQ(run(structureView::Homogeneity, structureParameter::None), 0);
    const xyDat curve[] = {{0, 0},
                           {54.545454545, 10.570823887},
                           {63.636363636, 16.279069029},
                           {81.818181818, 40.098660042},
                           {90.909090909, 55.9548965},
                           {100, 100}};
    for (int k = 1; k <= 6; ++k) {
        EXPECT_NEAR(graph(1, k).x, curve[k - 1].x, tolerance) << k;
        EXPECT_NEAR(graph(1, k).y, curve[k - 1].y, tolerance) << k;
    }
    for (int k = 7; k <= graph.UBound(2); ++k)
        EXPECT_EQ(graph(1, k), (xyDat {100, 100})) << k;
    EXPECT_EQ(gnGraphPunkte, 6);
    expectRanges({0, 100, 0, 100});
    EXPECT_NEAR(gHomogenIndex(1), 0.4136715829372406, 1e-7);
    EXPECT_NEAR(gHomogenIndex(2), 0.4430379867553711, 1e-7);
    EXPECT_NEAR(gHomogenIndex(3), 0.47506099939346313, 1e-7);

    // By volume, the H value.
    gAnalyseWahl.LorenzBasis = stockReference::Volume;
    gAnalyseWahl.LorenzModus = homogeneityMeasure::HValue;
    run(structureView::Homogeneity, structureParameter::None);
    EXPECT_NEAR(graph(1, 2).y, 7.407407407, tolerance);
    EXPECT_NEAR(gHomogenIndex(1), 7.96680497925311, 1e-9);
    EXPECT_NEAR(gHomogenIndex(3), 7.862573518863864, 1e-9);

    // No measure chosen forms no index and leaves none from before.
    gAnalyseWahl.LorenzModus = homogeneityMeasure::None;
    run(structureView::Homogeneity, structureParameter::None);
    EXPECT_EQ(gHomogenIndex(1), 0.0);
}

// Bu has no trees in 1985. Chosen, that survey stops the run, which says why and is not marked as done;
// another survey chosen has its curve, and 1985 stays without one, saying why when it is asked for. Bu's
// trees of 1990 and 2000 stand in one class (the 14 cm one): the curve is the diagonal, (0, 0) to
// (100, 100), whose area is that under the diagonal, G = 1.
TEST_F(StructureAnalysis, LorenzCurveOfTheChosenSurveyWhateverTheOthersHold)
{
    onlySpecies("Bu");
    gAnalyseWahl.LorenzBasis = stockReference::BasalArea;
    gAnalyseWahl.LorenzModus = homogeneityMeasure::GIndex;
    // The survey holds trees of the other species.
    const QString noTrees
        = QStringLiteral(" Diese Darstellung hat nichts zu zeigen: Die Aufnahme vom 01.06.1985 "
                         "enthält keine Bäume der Baumart Bu.");

    giAufnAktuell = 1;
    gHomogenIndex(2) = 0.5;
    scriptedDialogs().answerMsgBox(vbOK);
    EXPECT_EQ(run(structureView::Homogeneity, structureParameter::None), 1);
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].prompt, noTrees);
    EXPECT_EQ(gHomogenIndex(2), 0.0);
    EXPECT_EQ(graph(2, 2), xyDat {});

    for (const std::int16_t chosen : {2, 3}) {
        SCOPED_TRACE(chosen);
        const size_t told = scriptedDialogs().msgBoxes().size();
        giAufnAktuell = chosen;
        EXPECT_EQ(run(structureView::Homogeneity, structureParameter::None), 0);
        EXPECT_EQ(scriptedDialogs().msgBoxes().size(), told);
        for (int a = 2; a <= 3; ++a) {
            EXPECT_EQ(graph(a, 1), (xyDat {0, 0})) << a;
            EXPECT_EQ(graph(a, 2), (xyDat {100, 100})) << a;
            EXPECT_NEAR(gHomogenIndex(a), 1.0, 1e-7) << a;
        }
        EXPECT_EQ(graph(1, 2), xyDat {});
        EXPECT_EQ(gHomogenIndex(1), 0.0);
        EXPECT_EQ(gnGraphPunkte, 2);

        EXPECT_FALSE(tellLorenzCurveMissing(chosen));
        scriptedDialogs().answerMsgBox(vbOK);
        EXPECT_TRUE(tellLorenzCurveMissing(1));
        ASSERT_EQ(scriptedDialogs().msgBoxes().size(), told + 1);
        EXPECT_EQ(scriptedDialogs().msgBoxes().back().prompt, noTrees);
    }
}

// ---------------------------------------------------------------------------------------------
// Computed base data

class StructureFromPlotData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openFixtureField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"});
        // The grid of a field selection: 4 to 120 cm in 4 cm classes.
        gBestand.nStuf = 31;
        ZEFModusSet();
        gStatusFlags.bMassenOK = vbTrue;
        gBArtVolDat.ReDim(0, 3);
    }
    void TearDown() override { resetDataEnvironment(); }

    TempProgramFolder folder;
};

TEST_F(StructureFromPlotData, ComputesTheStandTablesOnceThenLoadsThem)
{
    // All calipered trees of 1985 by class (fields/three_surveys.sql).
    gProgSet.bnBHDvDf = vbTrue;
    gAnalyseWahl.BSAIndex = structureView::Diameter;
    gAnalyseWahl.BPID = structureParameter::TreeCount;
    const std::map<int, double> trees
        = {{2, 2}, {3, 2}, {4, 1}, {5, 1}, {6, 2}, {7, 1}, {8, 1}, {10, 1}, {12, 1}};
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        VbArray2<xyDat> graph;
        std::int16_t err = 1;
        FnBSAnalyse(graph, err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(gStatusFlags.bBasDatOK, vbTrue);
        ASSERT_EQ(graph.UBound(2), 31);
        for (int s = 1; s <= 31; ++s) {
            const auto it = trees.find(s);
            EXPECT_EQ(graph(1, s).y, it == trees.end() ? 0.0 : it->second) << s;
        }
    }
}

} // namespace

// The classes of the grid one class group takes, by name, as the legends name them: limits chosen on
// another grid (81 cm, a class of 5 cm classes from 6 cm) name the last class of this one. The expected
// names are read off the grids by hand: 4 cm classes from 6 cm end at 78 cm, 2 cm classes from 7,5 cm
// are named 8, 10 ... 44 cm.
TEST_F(StructureAnalysis, AClassGroupTakesTheClassesOfTheGridBetweenItsLimits)
{
    struct Case
    {
        double firstMid;
        std::int16_t width, classes;
        std::int16_t nSTK, lower, upper;
        ClassRange taken;
    };
    const Case cases[] = {
        {6.0, 4, 19, 1, 6, 81, {6, 78}},   {6.0, 4, 19, 1, 6, 78, {6, 78}},
        {6.0, 4, 19, 1, 11, 29, {14, 26}}, {6.0, 4, 19, 1, 30, 30, {30, 30}},
        {6.0, 4, 19, 1, 82, 90, {82, 90}}, // no class of the grid: the limits as chosen
        {7.5, 2, 19, 1, 7, 81, {8, 44}},   {6.0, 4, 19, 3, 0, 25, {0, 0}}, // strength classes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstMid << "/" << c.width << ": " << c.lower << "-" << c.upper);
        gBestand.StufBreite = c.width;
        gBestand.nStuf = c.classes;
        for (int k = 1; k <= c.classes; ++k)
            gBestand.mBHD(k) = c.firstMid + (k - 1) * c.width;
        gBestand.nSTK = c.nSTK;
        gBestand.STKGrenze(1) = c.lower;
        gBestand.STKGrenze(2) = c.upper;
        EXPECT_EQ(classGroupOnGrid(), c.taken);
    }
}
