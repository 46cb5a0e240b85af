// The curve methods, the smoothing and the fit dispatch on the simulated stand, on hand-computed
// simulated curve records of one species.
#include "simulation/SimulatedCurveMethods.h"

#include "common/TestSupport.h"
#include "equilibrium/CurveTargets.h"
#include "equilibrium/Prodan.h"
#include "foundation/FittedFunctions.h"
#include "foundation/Limits.h"
#include "foundation/OpenField.h"
#include "foundation/PlanRecords.h"
#include "foundation/RunChoices.h"
#include "foundation/SharedChoices.h"
#include "foundation/StandRecords.h"
#include "platform/VbTypes.h"
#include "simulation/ModWachstumsimu.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

const QString tooFewPoints = QStringLiteral(" zuwenige Daten vorhanden !");

double basalArea(double D)
{
    return basalAreaFactor * D * D;
}

// One species of a one-survey field: basal-area reference, target diameter above every class, class
// width 4 cm.
class SimulatedMethods : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gBestand.nAufn = 1;
        gBestand.nBArt = 1;
        gBestand.StufBreite = 4;
        gProgSet.KeyiModell = planningMode::StructureAnalysis;
        gPlanParameter.gwBezug = stockReference::BasalArea;
        gCurveDerived.ZielBHD(1) = 100.0f;
        copy = gBestand;
        curves.ReDim(0, 1);
    }

    // Classes 1..n of the given diameters (4 cm wide), stems and increments; a longer increment list
    // fills class n + 1 as the curve chain does.
    void classes(const std::vector<double> &diameters, const std::vector<double> &stems,
                 const std::vector<double> &increments)
    {
        copy.nStufBArt(1) = std::int16_t(diameters.size());
        PLWkurve &c = curve();
        for (int k = 1; k <= int(diameters.size()); ++k) {
            c.mBHD(k) = float(diameters[size_t(k - 1)]);
            c.bStuf(k) = 4.0f;
            c.nBeob(k) = stems.empty() ? 0.0 : stems[size_t(k - 1)];
        }
        for (int k = 1; k <= int(increments.size()); ++k)
            c.iR(k) = increments[size_t(k - 1)];
    }
    // The target stock of the methods: the observed stock, as the chain sets it.
    void targetIsObservedStock()
    {
        gCurveDerived.PlwZielVorrat(1, 1) = float(simulatedObservedStock(1, curve(), copy.nStufBArt(1)));
    }
    double stockOf(const FixedArray<double, maxClasses> &values) const
    {
        double sum = 0.0;
        for (int k = 1; k <= copy.nStufBArt(1); ++k)
            sum += basalArea(curves(1).mBHD(k)) * values(k);
        return sum;
    }

    PLWkurve &curve() { return curves(1); }

    Bestand copy;
    VbArray<PLWkurve> curves;
};

TEST_F(SimulatedMethods, MitscherlichKeepsTheSizeOfItsShiftedSeries)
{
    // F(4) = 0, R(3) = 6 * 4 / 2 = 12, R(2) = 6 * 4 / 1 = 24 (F(2) = 10 - 12 counts 0), R(1) = 24.
    classes({10, 14, 18, 22}, {20, 10, 6, 3}, {1, 1, 2, 4});
    targetIsObservedStock();
    curve().nMitscherlich(4) = 99.0;
    wm_MitscherlichSet(1, copy, curves);
    EXPECT_NEAR(curve().nMitscherlich(1), 24.0, 24e-6);
    EXPECT_NEAR(curve().nMitscherlich(2), 12.0, 12e-6);
    EXPECT_EQ(curve().nMitscherlich(3), 0.0);
    EXPECT_EQ(curve().nMitscherlich(4), 99.0) << "the last class is not written";

    // The stems of the last class take part in no term: 3 or 300 there only change the divisor.
    curve().nBeob(4) = 300.0;
    targetIsObservedStock();
    wm_MitscherlichSet(1, copy, curves);
    EXPECT_NEAR(curve().nMitscherlich(1), 24.0, 24e-6);

    // The cut: a class keeps R(k + 1) only while class k + 1 lies within the target diameter.
    struct Case
    {
        float Z;
        double class1, class2;
    };
    for (const Case c : {Case {15.0f, 24.0, 0.0}, Case {18.0f, 24.0, 12.0}, Case {13.0f, 0.0, 0.0}}) {
        gCurveDerived.ZielBHD(1) = c.Z;
        wm_MitscherlichSet(1, copy, curves);
        EXPECT_NEAR(curve().nMitscherlich(1), c.class1, 1e-6 * c.class1) << c.Z;
        EXPECT_NEAR(curve().nMitscherlich(2), c.class2, 1e-6 * c.class2) << c.Z;
        EXPECT_EQ(curve().nMitscherlich(3), 0.0) << c.Z;
    }
}

TEST_F(SimulatedMethods, ProdanSpreadsTheHarvestOverClassNPlusOneAndLeavesFiveYears)
{
    // With equal increments P(k) = 0.8 * (H(k + 1) + ... + H(4)): the last class carries the harvest of
    // the extra class (22 cm), and the curve is that shape brought to the target stock.
    classes({10, 14, 18, 22}, {10, 5, 2, 0}, {1, 1, 1, 1});
    copy.nStufBArt(1) = 3;
    gCurveDerived.PlwZielVorrat(1, 1) = 2.0f;
    gBestand.PeriodMittel = 7;
    wm_ProdanSet(1, copy, curves);
    const double r2 = relativeHarvest(14), r3 = relativeHarvest(18), r4 = relativeHarvest(22);
    EXPECT_GT(curve().nProdan(3), 0.0) << "the last class carries a value";
    EXPECT_NEAR(curve().nProdan(3) / curve().nProdan(1), r4 / (r2 + r3 + r4), 1e-12);
    EXPECT_NEAR(curve().nProdan(2) / curve().nProdan(1), (r3 + r4) / (r2 + r3 + r4), 1e-12);
    EXPECT_NEAR(stockOf(curve().nProdan), 2.0, 1e-9);
    EXPECT_EQ(gBestand.PeriodMittel, 5);

    // Above the target diameter 0, the rest keeps the stock.
    gCurveDerived.ZielBHD(1) = 16.0f;
    wm_ProdanSet(1, copy, curves);
    EXPECT_EQ(curve().nProdan(3), 0.0);
    EXPECT_NEAR(stockOf(curve().nProdan), 2.0, 1e-9);
}

TEST_F(SimulatedMethods, RegressionTakesTheNextClassOverTheObservedStock)
{
    // G = (8 * 4 / 2, 4 * 0 / 4, 2): class 3 has no increment and takes NV(4) unchanged.
    classes({10, 14, 18}, {10, 5, 2}, {2, 4, 0, 1});
    for (int k = 2; k <= 4; ++k)
        curve().NVtlg(k) = float(16 >> (k - 1));
    targetIsObservedStock();
    wm_RegressionSet(1, copy, curves);
    EXPECT_NEAR(curve().nRegression(1), 16.0, 16e-6);
    EXPECT_EQ(curve().nRegression(2), 0.0);
    EXPECT_NEAR(curve().nRegression(3), 2.0, 2e-6);

    gCurveDerived.ZielBHD(1) = 16.0f;
    wm_RegressionSet(1, copy, curves);
    EXPECT_EQ(curve().nRegression(3), 0.0) << "above the target diameter";
}

TEST_F(SimulatedMethods, WithoutObservedStemsEveryMethodGivesZero)
{
    classes({10, 14, 18}, {0, 0, 0}, {1, 2, 3, 4});
    for (int k = 1; k <= 4; ++k)
        curve().NVtlg(k) = 5.0f;
    gCurveDerived.PlwZielVorrat(1, 1) = 3.0f; // a target that the observed stock 0 cannot reach
    wm_MitscherlichSet(1, copy, curves);
    wm_ProdanSet(1, copy, curves);
    wm_RegressionSet(1, copy, curves);
    wm_mt(1, copy, curves);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(curve().nMitscherlich(k), 0.0) << k;
        EXPECT_EQ(curve().nProdan(k), 0.0) << k;
        EXPECT_EQ(curve().nRegression(k), 0.0) << k;
        EXPECT_EQ(curve().nKombination(k), 0.0) << k;
    }
}

TEST_F(SimulatedMethods, FortyClassesReadNoClassFortyOne)
{
    std::vector<double> diameters, stems, increments;
    for (int k = 1; k <= maxClasses; ++k) {
        diameters.push_back(4.0 * k + 2.0);
        stems.push_back(41 - k);
        increments.push_back(0.5);
    }
    classes(diameters, stems, increments);
    for (int k = 1; k <= maxClasses; ++k)
        curve().NVtlg(k) = 3.0f;
    gCurveDerived.ZielBHD(1) = 200.0f;
    targetIsObservedStock();
    wm_MitscherlichSet(1, copy, curves);
    wm_ProdanSet(1, copy, curves);
    wm_RegressionSet(1, copy, curves);
    wm_mt(1, copy, curves);
    ModWachstumsimu::FnSmoothPlwkSet(1, copy, curves);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(curve().nRegression(40), 0.0) << "class 41 counts as empty";
    EXPECT_NEAR(curve().nRegression(39), 3.0, 1e-5);
    EXPECT_EQ(curve().nProdan(40), 0.0) << "no harvest in class 41";
    EXPECT_GT(curve().nProdan(39), 0.0);
}

TEST_F(SimulatedMethods, CombinationIsTheRobustMeanBroughtToTheTargetStock)
{
    // Rows (10, 12, 11) -> 11, (0, 0, 3) -> about 0.8245, (5, 5, 5) -> 5; class 4 lies above Z.
    classes({10, 14, 18, 22}, {}, {});
    const double rows[4][3] = {{10, 12, 11}, {0, 0, 3}, {5, 5, 5}, {10, 12, 11}};
    for (int k = 1; k <= 4; ++k) {
        curve().nMitscherlich(k) = rows[k - 1][0];
        curve().nProdan(k) = rows[k - 1][1];
        curve().nRegression(k) = rows[k - 1][2];
    }
    gCurveDerived.ZielBHD(1) = 20.0f;
    gCurveDerived.PlwZielVorrat(1, 1) = 4.0f;
    wm_mt(1, copy, curves);
    EXPECT_NEAR(curve().nKombination(2) / curve().nKombination(1), 0.8245 / 11.0, 1e-4);
    EXPECT_NEAR(curve().nKombination(3) / curve().nKombination(1), 5.0 / 11.0, 1e-9);
    EXPECT_EQ(curve().nKombination(4), 0.0);
    EXPECT_NEAR(stockOf(curve().nKombination), 4.0, 1e-9);
}

class SimulatedSmoothing : public SimulatedMethods
{
protected:
    void SetUp() override
    {
        SimulatedMethods::SetUp();
        classes({10, 14, 18}, {}, {2, 3, 4});
        combination({50, 10, 30});
        gCurveDerived.PlwZielVorrat(1, 1) = 6.0f;
    }
    void combination(const std::vector<double> &values)
    {
        for (int k = 1; k <= int(values.size()); ++k)
            curve().nKombination(k) = values[size_t(k - 1)];
    }
};

TEST_F(SimulatedSmoothing, RisingClassesAreLiftedThenRefittedCutAndScaled)
{
    // (50, 10, 30) with I = (2, 3, 4) becomes (50, 40, 30) before the refit, which three points fit
    // exactly; a falling curve passes unchanged and gives the same result.
    for (const std::vector<double> &c :
         {std::vector<double> {50, 10, 30}, std::vector<double> {50, 40, 30}}) {
        combination(c);
        gCurveDerived.PlwKoeff(1) = Regression();
        ModWachstumsimu::FnSmoothPlwkSet(1, copy, curves);
        EXPECT_NEAR(curve().nPlwk(2) / curve().nPlwk(1), 40.0 / 50.0, 1e-6) << c[1];
        EXPECT_NEAR(curve().nPlwk(3) / curve().nPlwk(1), 30.0 / 50.0, 1e-6) << c[1];
        EXPECT_NEAR(stockOf(curve().nPlwk), 6.0, 1e-9);
        EXPECT_EQ(gCurveDerived.PlwKoeff(1).np, 3) << "the species function stored";
    }
    // The species function reproduces the smoothed curve: factor * c1 * D^c2 * e^(c3 * D).
    const Regression &f = gCurveDerived.PlwKoeff(1);
    EXPECT_EQ(f.np, 3);
    const double atClass2
        = gCurveDerived.PlwFaktor(1) * f.coef(1) * std::pow(14.0, f.coef(2)) * std::exp(f.coef(3) * 14.0);
    EXPECT_NEAR(atClass2, curve().nPlwk(2), 1e-5 * curve().nPlwk(2));
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());

    // Above the target diameter, and where a class has no width, the curve is 0; the rest keeps the stock.
    gCurveDerived.ZielBHD(1) = 16.0f;
    curve().bStuf(1) = 0.0f;
    ModWachstumsimu::FnSmoothPlwkSet(1, copy, curves);
    EXPECT_EQ(curve().nPlwk(1), 0.0);
    EXPECT_GT(curve().nPlwk(2), 0.0);
    EXPECT_EQ(curve().nPlwk(3), 0.0);
    EXPECT_NEAR(stockOf(curve().nPlwk), 6.0, 1e-9);
}

TEST_F(SimulatedSmoothing, WithoutAStockTheCurveIsZeroAndTheFactorZero)
{
    // Volume reference without volumes: T = 0.
    gPlanParameter.gwBezug = stockReference::Volume;
    gBArtVolDat.ReDim(0, 1);
    gCurveDerived.PlwFaktor(1) = 7.0f;
    ModWachstumsimu::FnSmoothPlwkSet(1, copy, curves);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(curve().nPlwk(k), 0.0) << k;
    EXPECT_EQ(gCurveDerived.PlwFaktor(1), 0.0f);

    // Nothing to fit: the refit's message, zero coefficients.
    gPlanParameter.gwBezug = stockReference::BasalArea;
    combination({0, 0, 0});
    scriptedDialogs().answerMsgBox();
    gCurveDerived.PlwKoeff(1).coef(1) = 3.0;
    ModWachstumsimu::FnSmoothPlwkSet(1, copy, curves);
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {QStringLiteral(" zu wenige Daten vorhanden !")});
    EXPECT_EQ(gCurveDerived.PlwKoeff(1).coef(1), 0.0);
    EXPECT_EQ(curve().nPlwk(1), 0.0);
}

TEST_F(SimulatedSmoothing, NoClassesChangeNothing)
{
    copy.nStufBArt(1) = 0;
    curve().nPlwk(1) = 99.0;
    gCurveDerived.PlwKoeff(1).imod = 5;
    const CurveDerived before = gCurveDerived;
    ModWachstumsimu::FnSmoothPlwkSet(1, copy, curves);
    EXPECT_EQ(curve().nPlwk(1), 99.0);
    EXPECT_EQ(gCurveDerived, before) << "no species function stored";
}

TEST(SimulatedFitDispatch, EachModelReachesItsFit)
{
    // Exact points of each model at x = 5, 10, ..., 40: the fit of the model number recovers them.
    struct Case
    {
        std::int16_t imod;
        std::int16_t np;
        double a, b, c;
    };
    const Case cases[] = {
        {1, 3, 0.2, 0.8, -0.02}, // a x^b e^(cx)
        {3, 3, 1.0, 2.0, 3.0}, // a + bx + cx^2
        {4, 2, 50.0, -0.05, 0.0}, // a e^(bx)
        {5, 2, 2.0, 1.5, 0.0}, // a x^b
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.imod);
        std::vector<double> xs, ys;
        for (int i = 1; i <= 8; ++i) {
            const double x = 5.0 * i;
            xs.push_back(x);
            switch (c.imod) {
            case 1:
                ys.push_back(c.a * std::pow(x, c.b) * std::exp(c.c * x));
                break;
            case 3:
                ys.push_back(c.a + c.b * x + c.c * x * x);
                break;
            case 4:
                ys.push_back(c.a * std::exp(c.b * x));
                break;
            default:
                ys.push_back(c.a * std::pow(x, c.b));
            }
        }
        Regression f;
        f.imod = c.imod;
        f.ndat = 8;
        wm_XyFit(vec(xs), vec(ys), f);
        EXPECT_EQ(f.np, c.np);
        EXPECT_NEAR(f.coef(1), c.a, 1e-3 * std::fabs(c.a));
        EXPECT_NEAR(f.coef(2), c.b, 1e-3 * std::fabs(c.b));
        if (c.np == 3) {
            EXPECT_NEAR(f.coef(3), c.c, 1e-3 * std::fabs(c.c));
        }
    }
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
}

TEST(SimulatedFitDispatch, NoPointsOrNoModelLeaveTheRecord)
{
    Regression f;
    f.imod = 1;
    f.coef(1) = 7.0;
    const Regression before = f;
    scriptedDialogs().answerMsgBox();
    wm_XyFit(vec({}), vec({}), f);
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {tooFewPoints});
    EXPECT_EQ(f, before);

    f.imod = 0;
    f.ndat = 3;
    const Regression unfitted = f;
    wm_XyFit(vec({1, 2, 3}), vec({4, 5, 6}), f);
    EXPECT_EQ(f, unfitted);

    // Model 2 keeps what its fit gives, even a failure: no fallback to another model.
    f.imod = 2;
    wm_XyFit(vec({1, 2, 3}), vec({4, 5, 6}), f);
    EXPECT_EQ(f.imod, 2);
    EXPECT_EQ(f.np, 3);
    EXPECT_GT(f.Status, 0);
}

} // namespace
