// The three curve methods and their combination, on hand-computed surveys of 3 and 4 classes.
#include "equilibrium/Combination.h"
#include "equilibrium/CurveTargets.h"
#include "equilibrium/Mitscherlich.h"
#include "equilibrium/Prodan.h"
#include "equilibrium/RegressionMethod.h"

#include "common/TestSupport.h"
#include "foundation/Limits.h"
#include "foundation/OpenField.h"
#include "foundation/PlanRecords.h"
#include "foundation/SharedChoices.h"
#include "foundation/SurveyRecords.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

double basalArea(double D)
{
    return basalAreaFactor * D * D;
}

// One survey of one species, basal-area reference, target diameter above every class, target stock 5.
class CurveMethods : public ::testing::Test
{
protected:
    static constexpr double V = 5.0;

    void SetUp() override
    {
        gBestand.nAufn = 1;
        gBestand.nBArt = 1;
        gBestand.StufBreite = 10;
        gBestand.PeriodMittel = 5;
        gPlanParameter.gwBezug = stockReference::BasalArea;
        gCurveDerived.ZielBHD(1) = 100.0f;
        gCurveDerived.PlwZielVorrat(1, 1) = float(V);
        stands.ReDim(0, 1, 0, 1);
        curves.ReDim(0, 1, 0, 1);
    }

    // Classes of the given diameters with the given stems and increments.
    void survey(const std::vector<int> &diameters, const std::vector<int> &stems,
                const std::vector<double> &increments)
    {
        Aufnahme &a = stands(1, 1);
        a.nStuf = std::int16_t(diameters.size());
        for (int i = 1; i <= a.nStuf; ++i) {
            a.mBHD(i) = std::int16_t(diameters[i - 1]);
            a.nBHDvDf(i) = std::int16_t(stems.empty() ? 0 : stems[i - 1]);
        }
        for (int i = 1; i <= int(increments.size()); ++i)
            basis.iR(i) = increments[i - 1];
    }

    // The stock of a method curve of the survey.
    double stockOf(const FixedArray<double, maxClasses> &curve) const
    {
        double sum = 0.0;
        for (int i = 1; i <= stands(1, 1).nStuf; ++i)
            sum += basalArea(stands(1, 1).mBHD(i)) * curve(i);
        return sum;
    }

    PLWkurve &curve() { return curves(1, 1); }

    VbArray2<Aufnahme> stands;
    VbArray2<PLWkurve> curves;
    smPeriod basis;
};

TEST_F(CurveMethods, MitscherlichCarriesTheStemsDownAndShiftsByOneClass)
{
    // R = (80, 40, 0): class 1 gets V * 40 / S, class 2 V * 0 / S, class 3 is not written.
    survey({10, 20, 30}, {30, 20, 10}, {1, 2, 4});
    curve().nMitscherlich(3) = 99.0;
    FnMitscherlichSet(1, 1, stands, basis, curves);
    const double S = 80 * basalArea(10) + 40 * basalArea(20);
    EXPECT_DOUBLE_EQ(curve().nMitscherlich(1), V * 40 / S);
    EXPECT_EQ(curve().nMitscherlich(2), 0.0);
    EXPECT_EQ(curve().nMitscherlich(3), 99.0);

    // The stems of the last class take part in no term.
    stands(1, 1).nBHDvDf(3) = 500;
    FnMitscherlichSet(1, 1, stands, basis, curves);
    EXPECT_DOUBLE_EQ(curve().nMitscherlich(1), V * 40 / S);

    // No increment in class 2: nothing is carried there, so class 1 of the curve is 0.
    basis.iR(2) = 0.0;
    FnMitscherlichSet(1, 1, stands, basis, curves);
    EXPECT_EQ(curve().nMitscherlich(1), 0.0);

    // One class: nothing is written.
    survey({10}, {30}, {1});
    curve().nMitscherlich(1) = 99.0;
    FnMitscherlichSet(1, 1, stands, basis, curves);
    EXPECT_EQ(curve().nMitscherlich(1), 99.0);
}

TEST_F(CurveMethods, MitscherlichForcesZeroOnlyAboveTheTargetPlusOne)
{
    // Class 2 (10 cm) lies below the target of 10.5 cm and carries stems into class 1.
    struct Case
    {
        int firstDiameter;
        bool zero;
    };
    for (const Case c : {Case {11, false}, Case {12, true}}) {
        survey({c.firstDiameter, 10, 14}, {0, 20, 10}, {1, 2, 4});
        gCurveDerived.ZielBHD(1) = 10.5f;
        FnMitscherlichSet(1, 1, stands, basis, curves);
        EXPECT_EQ(curve().nMitscherlich(1) == 0.0, c.zero) << c.firstDiameter;
    }
}

TEST_F(CurveMethods, RelativeHarvestFallsWithTheDiameter)
{
    // 0.003267212 * e^(182.9436 / (33.52926 + D)), worked out independently to four places.
    const std::pair<double, double> cases[] = {{0, 0.7652}, {10, 0.2185}, {30, 0.0582}, {50, 0.0292}};
    for (const auto &[D, r] : cases)
        EXPECT_NEAR(relativeHarvest(D), r, 0.00005) << D;

    survey({10, 20}, {}, {});
    double sum = -1.0;
    VbArray<double> shares(0, 2);
    FnRelativNTZ(1, 1, stands, sum, shares);
    EXPECT_DOUBLE_EQ(sum, relativeHarvest(10) + relativeHarvest(20));
    EXPECT_DOUBLE_EQ(shares(1) + shares(2), 1.0);
}

TEST_F(CurveMethods, ProdanShapeComesFromTheHarvestAndTheIncrements)
{
    // B = (r20 / 1, r30 / 2, 0) and C = (r30, 0, 0) up to a common factor.
    survey({10, 20, 30}, {10, 8, 6}, {1, 2, 4});
    FnProdanSet(1, 1, stands, basis, curves);
    const double r20 = relativeHarvest(20), r30 = relativeHarvest(30);
    EXPECT_NEAR(curve().nProdan(1) / curve().nProdan(2), (r20 + r30) / (r30 / 2), 1e-9);
    EXPECT_EQ(curve().nProdan(3), 0.0) << "the last class";
    EXPECT_NEAR(stockOf(curve().nProdan), V, 1e-12);

    // A class above the target diameter is 0, and the curve keeps the target stock.
    survey({10, 20, 30, 40}, {10, 8, 6, 4}, {1, 2, 3, 4});
    gCurveDerived.ZielBHD(1) = 25.0f;
    FnProdanSet(1, 1, stands, basis, curves);
    EXPECT_EQ(curve().nProdan(3), 0.0);
    EXPECT_EQ(curve().nProdan(4), 0.0);
    EXPECT_GT(curve().nProdan(2), 0.0);
    EXPECT_NEAR(stockOf(curve().nProdan), V, 1e-12);

    // No increment in class 2: it is 0, class 1 still carries.
    basis.iR(2) = 0.0;
    FnProdanSet(1, 1, stands, basis, curves);
    EXPECT_EQ(curve().nProdan(2), 0.0);
    EXPECT_GT(curve().nProdan(1), 0.0);
}

TEST_F(CurveMethods, ProdanWithoutPeriodOrStemsIsZero)
{
    struct Case
    {
        std::int16_t period;
        std::vector<int> stems;
    };
    for (const Case &c : {Case {0, {10, 8, 6}}, Case {5, {0, 0, 0}}}) {
        gBestand.PeriodMittel = c.period;
        survey({10, 20, 30}, c.stems, {1, 2, 4});
        curve().nProdan(1) = 99.0;
        FnProdanSet(1, 1, stands, basis, curves);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(curve().nProdan(i), 0.0) << c.period << " class " << i;
    }
}

TEST_F(CurveMethods, RegressionMovesTheFunctionDownOneClass)
{
    // NV = (., 8, 4, 2), I = (1, 2, 4, 8): G = (16, 8, 4) before the scaling.
    survey({10, 20, 30}, {}, {1, 2, 4, 8});
    const double nv[] = {0, 8, 4, 2};
    for (int i = 1; i <= 4; ++i)
        basis.NVtlg(i) = nv[i - 1];
    FnRegressionSet(1, 1, stands, basis, curves);
    const double T = 16 * basalArea(10) + 8 * basalArea(20) + 4 * basalArea(30);
    EXPECT_DOUBLE_EQ(curve().nRegression(1), V * 16 / T);
    EXPECT_DOUBLE_EQ(curve().nRegression(2), V * 8 / T);
    EXPECT_DOUBLE_EQ(curve().nRegression(3), V * 4 / T);

    // No increment in class 2: it takes the function value of class 3 unchanged (and class 1, moved by
    // that increment, gets 0); class 3 is cut.
    basis.iR(2) = 0.0;
    gCurveDerived.ZielBHD(1) = 25.0f;
    FnRegressionSet(1, 1, stands, basis, curves);
    EXPECT_EQ(curve().nRegression(1), 0.0);
    EXPECT_DOUBLE_EQ(curve().nRegression(2), V * 4 / (4 * basalArea(20)));
    EXPECT_EQ(curve().nRegression(3), 0.0);
}

TEST_F(CurveMethods, RegressionOfFortyClassesLeavesClassFortyAtZero)
{
    std::vector<int> diameters;
    for (int i = 1; i <= 40; ++i)
        diameters.push_back(4 + 2 * i);
    survey(diameters, {}, std::vector<double>(40, 1.0));
    for (int i = 1; i <= 40; ++i)
        basis.NVtlg(i) = 1.0;
    gCurveDerived.ZielBHD(1) = 200.0f;
    FnRegressionSet(1, 1, stands, basis, curves);
    EXPECT_GT(curve().nRegression(39), 0.0);
    EXPECT_EQ(curve().nRegression(40), 0.0);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST_F(CurveMethods, CombinationIsTheRobustMeanOfEachClass)
{
    // Rows (Mitscherlich, Prodan, regression) and their robust means before the scaling.
    struct Row
    {
        double m, p, r, mean, tolerance;
    };
    const Row rows[] = {
        {10, 12, 11, 11, 1e-9}, {0, 0, 3, 0.8245, 0.0005},      {10, 10, 40, 18.24, 0.005},
        {5, 5, 5, 5, 1e-12},    {0, 0, 20, 0.2748 * 20, 0.002}, {0, 0, 0, 0, 0},
    };
    const int n = int(std::size(rows));
    survey({10, 14, 18, 22, 26, 30}, {}, {});
    for (int i = 1; i <= n; ++i) {
        curve().nMitscherlich(i) = rows[i - 1].m;
        curve().nProdan(i) = rows[i - 1].p;
        curve().nRegression(i) = rows[i - 1].r;
    }
    FnCombinationSet(1, 1, stands, curves);
    // The scale factor V / T is the same for every class: class 1 (mean 11) gives it.
    const double scale = curve().nKombination(1) / 11.0;
    for (int i = 1; i <= n; ++i)
        EXPECT_NEAR(curve().nKombination(i) / scale, rows[i - 1].mean, rows[i - 1].tolerance) << i;
    EXPECT_NEAR(stockOf(curve().nKombination), V, 1e-12);

    // Classes above the target diameter are 0; with every class cut there is no stock to scale.
    gCurveDerived.ZielBHD(1) = 15.0f;
    FnCombinationSet(1, 1, stands, curves);
    EXPECT_GT(curve().nKombination(2), 0.0);
    EXPECT_EQ(curve().nKombination(3), 0.0);
    gCurveDerived.ZielBHD(1) = 5.0f;
    FnCombinationSet(1, 1, stands, curves);
    for (int i = 1; i <= n; ++i)
        EXPECT_EQ(curve().nKombination(i), 0.0);
}

} // namespace
