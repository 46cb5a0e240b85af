/*
 * Checks the curve fits against known answers: reference optima of noisy data, coefficients from
 * which exact data were made, and the outcomes for dropped points, too little data and singular
 * systems. A typical test builds a Regression with record(), passes it with the points to a fit,
 * and reads coefficients and status from that same record. The fits differ in what they leave in
 * the record on failure, so several tests preset fields to see which were overwritten. FitExpXY
 * also leaves the largest y in the global gYMaxFit.
 */
#include "numerics/CurveFits.h"
#include "numerics/RegressionModels.h"

#include "common/TestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Sets just these three fields. The others keep the defaults of Regression, and tests below count
// on zero for Status and for coefficients they do not set.
Regression record(std::int16_t imod, std::int16_t ndat, std::int16_t np)
{
    Regression r;
    r.imod = imod;
    r.ndat = ndat;
    r.np = np;
    return r;
}

// Noisy data sets and their least-squares optima, computed independently with python (Gauss-Newton
// with analytic Jacobians, standard library only, iterated until the step vanishes; the polynomial by
// exact rational normal equations): tests/numerics/reference_fits.py.
const std::vector<double> x5to60 = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60};
const std::vector<double> x10to60 = {10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60};

TEST(CurveFits, ReachTheLeastSquaresOptimumOfNoisyData)
{
    using Fit = std::function<void(const VbArray<double> &, const VbArray<double> &, Regression &)>;
    // Gives FitExpXpC the signature of the other fits by holding its extra argument here. The flag
    // must stay 0, meaning that the start values were not rejected.
    const Fit expXpC = [](const VbArray<double> &x, const VbArray<double> &y, Regression &r) {
        std::int16_t flag = 0;
        FitExpXpC(x, y, r, flag);
        EXPECT_EQ(flag, 0);
    };
    struct Case
    {
        const char *what;
        Fit fit;
        std::int16_t imod, np;
        std::vector<double> x, y, optimum;
        // Relative to each coefficient: 1e-5 on the exponential b = -0.0626 allows a deviation of
        // about 6e-7.
        double tolerance;
    };
    // In the last case the mean of x is 35 but the optimum for c is 6.84, so the mean is where c
    // starts and the fit has to move it.
    const std::vector<Case> cases = {
        {"Hugershoff",
         FnHugershoffFit,
         1,
         3,
         x5to60,
         {4.4126, 5.4384, 6.8598, 7.4046, 7.4471, 8.4982, 8.1787, 8.2947, 8.9658, 8.2147, 8.6288, 8.7676},
         {2.105107242724021, 0.4737905921965217, -0.008849836101974989},
         1e-5},
        {"polynomial",
         PolyRegression,
         3,
         3,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {3.0252, 4.3995, 6.1051, 7.7162, 8.1261, 9.4158, 10.5271, 10.1296, 10.9275, 11.4602},
         {1.170883333333333, 1.8998228787878788, -0.08926439393939394},
         1e-10},
        {"exponential",
         FitExpXY,
         4,
         2,
         x10to60,
         {287.6261, 208.5245, 145.4183, 106.6369, 83.5384, 64.2852, 46.0827, 32.2119, 23.9451, 18.829,
          14.3359},
         {532.6736235585536, -0.06263244374288633},
         1e-5},
        {"power",
         FitPotenzXY,
         5,
         2,
         x10to60,
         {11.968, 15.1694, 18.2152, 20.5246, 23.3268, 25.013, 27.8321, 28.9666, 31.9427, 32.5443, 35.7684},
         {2.9468921963926284, 0.6053796745447632},
         1e-5},
        {"exponential-hyperbolic with c at the mean x",
         expXpC,
         2,
         3,
         x10to60,
         {25.8648, 24.0876, 24.0971, 22.5018, 23.2986, 21.6848, 22.7617, 21.2889, 22.275, 21.1692, 21.7807},
         {20.276213267745067, 4.055854073794667, 6.840133690894082},
         1e-4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Regression r = record(c.imod, static_cast<std::int16_t>(c.x.size()), c.np);
        c.fit(vec(c.x), vec(c.y), r);
        // All x and y in the table are positive, so no point may be dropped and ndat must come
        // back as given.
        EXPECT_EQ(r.ndat, static_cast<std::int16_t>(c.x.size()));
        EXPECT_EQ(r.np, c.np);
        EXPECT_EQ(r.Status, 0);
        for (int k = 1; k <= static_cast<int>(c.optimum.size()); ++k)
            EXPECT_NEAR(r.coef(k), c.optimum[k - 1], c.tolerance * std::fabs(c.optimum[k - 1]))
                << "coef " << k;
    }
}

TEST(CurveFits, RecoverTheCoefficientsOfExactData)
{
    using Fit = std::function<void(const VbArray<double> &, const VbArray<double> &, Regression &)>;
    const Fit expXpC = [](const VbArray<double> &x, const VbArray<double> &y, Regression &r) {
        std::int16_t flag = 0;
        FitExpXpC(x, y, r, flag);
    };
    struct Case
    {
        const char *what;
        Fit fit;
        std::int16_t imod, np;
        std::vector<double> truth;
    };
    const std::vector<Case> cases = {
        {"polynomial", PolyRegression, 3, 3, {1, 2, -0.1}},
        {"exponential", FitExpXY, 4, 2, {500, -0.06}},
        {"power", FitPotenzXY, 5, 2, {3, 0.6}},
        {"exponential-hyperbolic with c at the mean x", expXpC, 2, 3, {20, 5, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VbArray<double> x(0, 11), y(0, 11);
        for (int i = 1; i <= 11; ++i) {
            x(i) = 5.0 + 5.0 * i;
            // The data come from the model function itself, so truth is the exact solution. Models
            // with two parameters get 0 as the third. The polynomial turns negative from x = 25 on
            // (1 + 50 - 62.5 = -11.5); ndat is not compared in this test.
            y(i)
                = regressionModelValue(c.imod, c.truth[0], c.truth[1], c.np > 2 ? c.truth[2] : 0, x(i)).value;
        }
        Regression r = record(c.imod, 11, c.np);
        c.fit(x, y, r);
        for (int k = 1; k <= c.np; ++k)
            EXPECT_NEAR(r.coef(k), c.truth[k - 1], 1e-6 * std::fabs(c.truth[k - 1])) << "coef " << k;
    }
}

TEST(FnHugershoffFit, RecoversExactDataToSixDigits)
{
    std::vector<double> x, y;
    for (int i = 1; i <= 10; ++i) {
        x.push_back(5.0 * i);
        y.push_back(2 * std::sqrt(5.0 * i) * std::exp(-0.01 * 5.0 * i));
    }
    Regression r = record(1, 10, 3);
    FnHugershoffFit(vec(x), vec(y), r);
    EXPECT_EQ(r.ndat, 10);
    // The three tolerances are each one millionth of the expected coefficient.
    EXPECT_NEAR(r.coef(1), 2, 2e-6);
    EXPECT_NEAR(r.coef(2), 0.5, 0.5e-6);
    EXPECT_NEAR(r.coef(3), -0.01, 0.01e-6);
}

TEST(FnHugershoffFit, UsablePointsAndTooFewData)
{
    // x = 0.0001 is dropped, 0.00011 kept.
    Regression kept = record(1, 5, 3);
    FnHugershoffFit(vec({0.0001, 0.00011, 10, 20, 30}), vec({1, 1, 2, 3, 3.5}), kept);
    EXPECT_EQ(kept.ndat, 4);

    // No usable point: the message, and the record as it was.
    scriptedDialogs().answerMsgBox(vbOK);
    Regression none = record(1, 3, 3);
    none.coef(1) = 4;
    // Each pair fails for its own reason: x is 0, y is 0.0001 and so not above the limit, y is
    // negative.
    FnHugershoffFit(vec({0, 5, 6}), vec({1, 0.0001, -2}), none);
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].prompt, QStringLiteral(" zu wenige Daten vorhanden !"));
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons, vbOKOnly);
    EXPECT_EQ(none.ndat, 3);
    EXPECT_EQ(none.coef(1), 4.0);
    // Status is 0 here as after a good fit, so a caller cannot tell the two apart by it.
    EXPECT_EQ(none.Status, 0);
}

TEST(hugershoffValue, ValueAndTheErrorTheCallerChooses)
{
    // 2 * 4^0.5 * e^(-0.1 * 4) = 4 e^-0.4 by hand.
    Regression f = record(1, 0, 3);
    f.coef(1) = 2.0;
    f.coef(2) = 0.5;
    f.coef(3) = -0.1;
    EXPECT_NEAR(hugershoffValue(f, 4.0), 4.0 * std::exp(-0.4), 1e-15);
    // The choice affects the error number alone; a value that can be computed is the same either
    // way.
    EXPECT_EQ(hugershoffValue(f, 4.0, HugershoffError::Overflow), hugershoffValue(f, 4.0));

    // Returns the number of the error raised, or 0 if there is none, so a missing error fails the
    // comparison.
    const auto raised = [](const Regression &r, double D, HugershoffError choice) {
        try {
            hugershoffValue(r, D, choice);
        } catch (const RuntimeError &e) {
            return e.number();
        }
        return 0;
    };
    struct Case
    {
        const char *what;
        double a, b, c, D;
        std::int32_t model, overflow;
    };
    // With Model the number depends on the cause, with Overflow all three cases come out as an
    // overflow. In the last row e^1000 is about 10^434, while a double ends near 1.8 * 10^308.
    const Case cases[] = {
        {"a fractional power of a negative diameter", 2, 0.5, -0.1, -4, vbErr::InvalidCall, vbErr::Overflow},
        {"a negative power of 0", 2, -1, 0, 0, vbErr::InvalidCall, vbErr::Overflow},
        {"e^1000 beyond the double range", 1, 0, 1, 1000, vbErr::Overflow, vbErr::Overflow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Regression r = record(1, 0, 3);
        r.coef(1) = c.a;
        r.coef(2) = c.b;
        r.coef(3) = c.c;
        EXPECT_EQ(raised(r, c.D, HugershoffError::Model), c.model);
        EXPECT_EQ(raised(r, c.D, HugershoffError::Overflow), c.overflow);
    }
}

TEST(CurveFits, SingularNormalEquationsGiveStatusOneAndZeroCoefficients)
{
    // Fewer than three distinct x: the normal equations have no unique solution.
    using Fit = std::function<void(const VbArray<double> &, const VbArray<double> &, Regression &)>;
    struct Case
    {
        const char *what;
        Fit fit;
        std::int16_t imod;
        std::vector<double> x, y;
        // The expected count of usable points, not of points passed in: in the last case both x
        // are dropped and 0 remains.
        std::int16_t ndat;
    };
    const std::vector<Case> cases = {
        {"Hugershoff, two distinct x", FnHugershoffFit, 1, {10, 20, 10, 20}, {3, 4, 3.5, 4.5}, 4},
        {"Hugershoff, one point", FnHugershoffFit, 1, {10}, {3}, 1},
        {"polynomial, two distinct x", PolyRegression, 3, {1, 2, 2}, {1, 2, 3}, 3},
        {"polynomial, no usable point", PolyRegression, 3, {0, -1}, {1, 2}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Regression r = record(c.imod, static_cast<std::int16_t>(c.x.size()), 3);
        // The 9 is there so that the zeros checked below must have been written by the fit.
        for (int k = 1; k <= 3; ++k)
            r.coef(k) = 9;
        c.fit(vec(c.x), vec(c.y), r);
        EXPECT_EQ(r.Status, 1);
        EXPECT_EQ(r.ndat, c.ndat);
        EXPECT_EQ(r.np, 3);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(r.coef(k), 0.0);
    }
}

TEST(FitExpXY, StartValueOfAIsCappedByTheLargestY)
{
    // A model number without a model leaves the simplex where it starts, which shows the start values.
    struct Case
    {
        double a, b, expectedStart;
    };
    // Both rows have their largest y at x = 1, 20 * 0.5 = 10 and 14 * 10 / 14 = 10, so the same
    // cap of 15 applies and only the first a exceeds it.
    const std::vector<Case> cases = {
        {20, std::log(0.5), 15}, // line fit a = 20, largest y 10: capped at 15
        {14, std::log(10.0 / 14), 14}, // a = 14 stays
    };
    for (const Case &c : cases) {
        const VbArray<double> x = vec({1, 2, 3});
        const VbArray<double> y
            = vec({c.a * std::exp(c.b), c.a * std::exp(2 * c.b), c.a * std::exp(3 * c.b)});
        Regression r = record(9, 3, 0);
        FitExpXY(x, y, r);
        EXPECT_NEAR(gYMaxFit, 10, 1e-12);
        EXPECT_NEAR(r.coef(1), c.expectedStart, 1e-9);
        EXPECT_NEAR(r.coef(2), c.b, 1e-12);
        EXPECT_EQ(r.np, 2);
    }
}

TEST(FitExpXY, TooFewAndDroppedPoints)
{
    Regression r = record(4, 4, 5);
    r.coef(1) = 7;
    // Two of the four points have a positive y, which is too few. The record keeps its ndat of 4,
    // its np and its coefficient; Status is what changes.
    FitExpXY(vec({1, 2, 3, 4}), vec({3, 0, 8, -1}), r);
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.ndat, 4);
    EXPECT_EQ(r.np, 5);
    EXPECT_EQ(r.coef(1), 7.0);
    // The largest y is recorded although no fit takes place, so gYMaxFit changes on this path as
    // well.
    EXPECT_EQ(gYMaxFit, 8.0);

    std::vector<double> x, y;
    for (int i = 1; i <= 12; ++i) {
        x.push_back(i);
        // The zero at i = 5 lies off the curve and must be dropped: twelve points go in, eleven
        // are counted, and the exact coefficients still come out.
        y.push_back(i == 5 ? 0 : 3 * std::exp(0.2 * i));
    }
    Regression exact = record(4, 12, 0);
    FitExpXY(vec(x), vec(y), exact);
    EXPECT_EQ(exact.ndat, 11);
    EXPECT_NEAR(exact.coef(1), 3, 1e-7);
    EXPECT_NEAR(exact.coef(2), 0.2, 1e-9);
}

TEST(FitExpXpC, PointCountMeanAndRejectedStart)
{
    // x = 0, 10, ..., 110: the point at 0 is dropped but counts in the mean 55. The data lie on the line
    // ln y = 1 - 25 / (x + 55), so the start value b = -25 is rejected unrefined.
    std::vector<double> x, y;
    for (int i = 0; i < 12; ++i) {
        x.push_back(10.0 * i);
        // Without the point at 0 the mean would be 60 instead of 55. The data would then not be a
        // straight line in 1 / (x + mean), and b would not come out as -25.
        y.push_back(std::exp(1 - 25 / (10.0 * i + 55)));
    }
    Regression r = record(2, 12, 0);
    r.Status = 2; // from a failed Levenberg-Marquardt fit
    std::int16_t flag = 0;
    FitExpXpC(vec(x), vec(y), r, flag);
    // The flag reports the rejection, while Status keeps the 2 of the earlier fit. The start
    // values are written all the same: a = e^1, b = -25, c = 55.
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(r.ndat, 11);
    EXPECT_EQ(r.np, 3);
    EXPECT_NEAR(r.coef(1), std::exp(1.0), 1e-9);
    EXPECT_NEAR(r.coef(2), -25, 1e-9);
    EXPECT_EQ(r.coef(3), 55.0);
    EXPECT_EQ(r.Status, 2);

    // Nine usable points are too few, ten are enough.
    for (int usable : {9, 10}) {
        std::vector<double> xs, ys;
        for (int i = 1; i <= 10; ++i) {
            xs.push_back(10.0 * i);
            ys.push_back(i <= usable ? 20 * std::exp(5 / (10.0 * i + 10)) : 0);
        }
        Regression s = record(2, 10, 0);
        std::int16_t f = 0;
        FitExpXpC(vec(xs), vec(ys), s, f);
        EXPECT_EQ(s.Status, usable < 10 ? 1 : 0) << usable;
        // The count is 10 in both rounds for different reasons: with nine usable points ndat stays
        // as given, with ten it is the number of usable points.
        EXPECT_EQ(s.ndat, 10) << usable;
    }
}

TEST(FnRegressionR2Set, CoefficientOfDetermination)
{
    struct Case
    {
        const char *what;
        std::int16_t imod;
        std::vector<double> coef, x, y;
        double r2;
    };
    // For 2, 4, 9 and the constant 5 the squared residuals add up to 9 + 1 + 16 = 26, the same as
    // the spread around the mean, hence 0. A number without a model gives 1 like a perfect fit, so
    // an R2 of 1 does not prove that a model was evaluated.
    const std::vector<Case> cases = {
        {"points on the model",
         4,
         {3, 0.2},
         {1, 2, 3},
         {3 * std::exp(0.2), 3 * std::exp(0.4), 3 * std::exp(0.6)},
         1},
        {"a model number without a model", 0, {}, {1, 2, 3}, {2, 4, 9}, 1},
        // The constant 5 is the mean of 2, 4, 9: nothing explained.
        {"the mean as model", 3, {5, 0, 0}, {1, 2, 3}, {2, 4, 9}, 0},
        // The mean is held in single precision: the constant float(0.7 / 3) explains nothing either.
        {"single-precision mean", 3, {double(float(0.7 / 3))}, {1, 2, 3}, {0.1, 0.2, 0.4}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Regression r = record(c.imod, 3, 3);
        // Coefficients a case does not list stay at 0, which the single-precision case needs to be
        // a constant.
        for (int k = 1; k <= static_cast<int>(c.coef.size()); ++k)
            r.coef(k) = c.coef[k - 1];
        FnRegressionR2Set(vec(c.x), vec(c.y), r);
        EXPECT_NEAR(r.R2, c.r2, 1e-12);
    }
    // All y equal: the division fails and the caller's trap gets the error.
    Regression flat = record(3, 3, 3);
    EXPECT_THROW(FnRegressionR2Set(vec({1, 2, 3}), vec({4, 4, 4}), flat), RuntimeError);
}

} // namespace
