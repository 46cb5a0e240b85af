// The inputs of the curve methods: class grid, observed curve, per-class functions and their values.
#include "equilibrium/CurveInputs.h"

#include "common/TestSupport.h"
#include "foundation/FittedFunctions.h"
#include "foundation/Limits.h"
#include "foundation/OpenField.h"
#include "foundation/PlanRecords.h"
#include "foundation/StructureChoices.h"
#include "foundation/SurveyRecords.h"
#include "platform/VbTypes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One species on a grid of 4 cm classes from 6 cm; the surveys' records are set by each test.
class CurveInputs : public ::testing::Test
{
protected:
    // Every test starts with the stand before the intervention chosen and 12 classes in use. The
    // diameters are filled beyond class 12, so setSurvey can also build surveys that are larger
    // than the grid. Index 0 of the arrays stays unused.
    void SetUp() override
    {
        gBestand.nBArt = 2;
        gBestand.nAufn = 2;
        gBestand.StufBreite = 4;
        gBestand.nStuf = 12;
        for (int k = 1; k <= maxClasses; ++k)
            gBestand.mBHD(k) = 6.0 + 4.0 * (k - 1);
        gProgSet.bnBHDvDf = vbTrue;
        gFniR.ReDim(0, 2);
        stands.ReDim(0, 2, 0, 2);
        periods.ReDim(0, 2, 0, 2);
        curves.ReDim(0, 2, 0, 2);
    }

    // Survey a of species s: classes 1..n with diameters on the grid, stems before and after.
    void setSurvey(int a, int s, const std::vector<int> &before, const std::vector<int> &after)
    {
        // Writes only the classes given; higher classes keep what they held. The list after needs
        // at least as many entries as before, since the length of before sets the loop. Diameters
        // are copied from the grid, so a later change to gBestand.mBHD does not reach the survey.
        Aufnahme &r = stands(a, s);
        r.nStuf = std::int16_t(before.size());
        for (int k = 1; k <= r.nStuf; ++k) {
            r.mBHD(k) = std::int16_t(gBestand.mBHD(k));
            r.nBHDvDf(k) = std::int16_t(before[k - 1]);
            r.nBHDnDf(k) = std::int16_t(after[k - 1]);
        }
    }

    VbArray2<Aufnahme> stands;
    VbArray2<Period> periods;
    VbArray2<PLWkurve> curves;
};

TEST_F(CurveInputs, GridGrowsToTheSpeciesLargestClassCount)
{
    gBestand.nStuf = 10;
    gBestand.mBHD(10) = 42.0;
    // Clearing class 11 shows that the call fills it: 42 + 4 = 46. Class 12 still holds its 50
    // from SetUp.
    gBestand.mBHD(11) = 0.0;
    setSurvey(1, 1, std::vector<int>(12, 1), std::vector<int>(12, 1));
    setSurvey(2, 1, std::vector<int>(8, 1), std::vector<int>(8, 1));
    FnPlwStufenSet(1, stands);
    EXPECT_EQ(gBestand.nStuf, 12);
    EXPECT_EQ(gBestand.mBHD(11), 46.0);
    EXPECT_EQ(gBestand.mBHD(12), 50.0);

    // A species with fewer classes never shrinks the grid.
    setSurvey(1, 2, std::vector<int>(5, 1), std::vector<int>(5, 1));
    FnPlwStufenSet(2, stands);
    EXPECT_EQ(gBestand.nStuf, 12);
}

TEST_F(CurveInputs, ObservedCurveFollowsTheChosenStand)
{
    setSurvey(1, 1, {8, 6, 4}, {7, 5, 3});
    setSurvey(2, 1, {2, 4, 0}, {1, 1, 0});
    curves(1, 1).nBeob(4) = 99.0; // beyond the survey's classes: kept
    struct Case
    {
        std::int16_t before, mean;
        std::vector<double> expected;
    };
    // In the third case the stand after is chosen but must be ignored: (8 + 2) / 2, (6 + 4) / 2
    // and (4 + 0) / 2 give 5, 5 and 2, while the stand after would give 4, 3 and 1.5.
    const Case cases[] = {
        {vbTrue, vbFalse, {8, 6, 4}},
        {vbFalse, vbFalse, {7, 5, 3}},
        {vbFalse, vbTrue, {5, 5, 2}}, // the mean of both surveys, always before the intervention
    };
    for (const Case &c : cases) {
        gProgSet.bnBHDvDf = c.before;
        gProgSet.bPlwMittelAufn = c.mean;
        FnPlwDatGet(1, 1, stands, curves);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(curves(1, 1).nBeob(k), c.expected[k - 1]) << c.before << c.mean << " class " << k;
        EXPECT_EQ(curves(1, 1).nBeob(4), 99.0);
    }
}

TEST_F(CurveInputs, WeightingRaisesToTheNextClassAndCapsAtOneAndAHalf)
{
    struct Case
    {
        std::vector<double> stems;
        std::vector<double> weighted; // before the diameter factor
    };
    // In the first row, class 1 has 30 stems and its neighbour 10, so it is cut to 1.5 * 10 = 15;
    // class 2 is raised from 10 to 40; the last class has no neighbour and stays. In the second
    // row, class 1 becomes 20 and not 7.5, so the neighbour's unweighted number counts.
    const Case cases[] = {
        {{30, 10, 40}, {15, 40, 40}},
        {{10, 20, 5}, {20, 7.5, 5}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        // N has a row for one survey only, so the survey count has to match it.
        gBestand.nAufn = 1;
        stands(1, 1).nStuf = 3;
        VbArray2<double> N(0, 1, 0, 3), W;
        for (int k = 1; k <= 3; ++k)
            N(1, k) = c.stems[k - 1];
        FnwGflBaumzahl(1, N, W, stands);
        // The result also carries the diameter as a factor: class 1 of the first row is 15 * 6 =
        // 90.
        for (int k = 1; k <= 3; ++k)
            EXPECT_DOUBLE_EQ(W(1, k), c.weighted[k - 1] * gBestand.mBHD(k)) << c.stems[0] << " class " << k;
    }
}

TEST_F(CurveInputs, FitDataAndFitUseTheChosenStand)
{
    // Stems only after the intervention: the fit finds points only when the stand after is chosen.
    setSurvey(1, 1, {0, 0, 0, 0}, {20, 16, 12, 9});
    setSurvey(2, 1, {0, 0, 0, 0}, {18, 15, 11, 8});
    VbArray2<double> N;
    FnPlwXDatGet(1, structureParameter::TreeCount, N, stands, periods);
    EXPECT_EQ(N(1, 2), 0.0);
    gProgSet.bnBHDvDf = vbFalse;
    FnPlwXDatGet(1, structureParameter::TreeCount, N, stands, periods);
    // The class dimension follows the field's 12 classes, although the surveys have only 4.
    EXPECT_EQ(N.UBound(2), gBestand.nStuf);
    EXPECT_EQ(N(1, 2), 16.0);
    EXPECT_EQ(N(2, 4), 8.0);

    Regression iR, ew, ntz, nv;
    gFniR(1).imod = 1;
    gFniR(1).coef(1) = 0.5;
    FnPlwFunctionSet(1, stands, periods, iR, ew, ntz, nv);
    // The increment function is taken over from gFniR as it stands; the stem number function is
    // fitted here.
    EXPECT_EQ(iR, gFniR(1));
    EXPECT_EQ(nv.imod, 4);
    // Two surveys with four occupied classes each give 8 points.
    EXPECT_EQ(nv.ndat, 8);
    EXPECT_GT(nv.coef(1), 0.0);
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
}

TEST_F(CurveInputs, SpeciesWithoutPairsGetsNoStemNumberFunction)
{
    setSurvey(1, 1, {20, 16, 12, 9}, {20, 16, 12, 9});
    setSurvey(2, 1, {18, 15, 11, 8}, {18, 15, 11, 8});
    setSurvey(1, 2, {0, 0, 0, 0}, {0, 0, 0, 0});
    setSurvey(2, 2, {0, 0, 0, 0}, {0, 0, 0, 0});
    // The same four functions are passed for both species, so nv still holds the first species'
    // fit when the second call starts. The comparison with a fresh record shows that nothing of it
    // is left.
    Regression iR, ew, ntz, nv;
    FnPlwFunctionSet(1, stands, periods, iR, ew, ntz, nv);
    ASSERT_GT(nv.coef(1), 0.0);

    // The answer has to be queued before the call that shows the message.
    scriptedDialogs().answerMsgBox();
    FnPlwFunctionSet(2, stands, periods, iR, ew, ntz, nv);
    ASSERT_EQ(scriptedDialogs().prompts(), QStringList {QStringLiteral(" zuwenige Daten vorhanden !")});
    Regression fresh;
    fresh.imod = 4;
    EXPECT_EQ(nv, fresh);
    smPeriod basis;
    FnPlwParameterSet(1, 2, stands, iR, ew, ntz, nv, basis);
    // Four survey classes and the one above them are evaluated, hence 5.
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(basis.NVtlg(k), 0.0) << k;
}

TEST_F(CurveInputs, FunctionsAreEvaluatedUpToTheClassAboveTheSurvey)
{
    // 12 classes, classes 5 to 7 without a diameter; class 13 has none yet either.
    setSurvey(1, 1, std::vector<int>(12, 1), std::vector<int>(12, 1));
    for (int k = 5; k <= 7; ++k)
        stands(1, 1).mBHD(k) = 0;
    // Cleared after setSurvey, so the survey's own class 3 keeps its 14 cm and only the division
    // by the field's diameter is affected.
    gBestand.mBHD(3) = 0.0; // a field class without a diameter: no stem number there
    Regression iR, ew, ntz, nv;
    iR.imod = 4;
    iR.coef(1) = 0.8;
    iR.coef(2) = -0.01;
    nv.imod = 4;
    nv.coef(1) = 500.0;
    nv.coef(2) = -0.05;
    smPeriod basis;
    // Two marks: class 14 lies above n + 1 = 13 and must survive, while class 2 lies inside the
    // range and must be overwritten with 0.
    basis.iR(14) = 7.0;
    basis.EW(2) = 3.0;
    FnPlwParameterSet(1, 1, stands, iR, ew, ntz, nv, basis);

    const Aufnahme &a = stands(1, 1);
    EXPECT_EQ(a.mBHD(5), 22);
    EXPECT_EQ(a.mBHD(6), 26);
    EXPECT_EQ(a.mBHD(7), 30);
    EXPECT_EQ(a.mBHD(13), 54) << "one class width above class 12";
    for (int k = 1; k <= 13; ++k) {
        const double D = a.mBHD(k);
        EXPECT_NEAR(basis.iR(k), 0.8 * std::exp(-0.01 * D), 1e-12) << k;
        EXPECT_EQ(basis.EW(k), 0.0) << "model 0 gives no ingrowth";
        EXPECT_EQ(basis.NTZ(k), 0.0);
        // The function value is divided by the field's class diameter, the factor that
        // FnwGflBaumzahl multiplies in. Class 1 gives 500 * e^(-0.3) / 6, about 61.7.
        const double expected = k == 3 ? 0.0 : 500.0 * std::exp(-0.05 * D) / gBestand.mBHD(k);
        EXPECT_NEAR(basis.NVtlg(k), expected, 1e-12) << k;
    }
    EXPECT_EQ(basis.iR(14), 7.0) << "classes above n + 1 are left as they were";

    // A survey of 40 classes stops at class 40.
    setSurvey(2, 1, std::vector<int>(40, 1), std::vector<int>(40, 1));
    // Here n + 1 would be class 41, so the evaluation has to end at n; class 40 has 6 + 39 * 4 =
    // 162 cm.
    FnPlwParameterSet(2, 1, stands, iR, ew, ntz, nv, basis);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_NEAR(basis.iR(40), 0.8 * std::exp(-0.01 * 162.0), 1e-12);
}

} // namespace
