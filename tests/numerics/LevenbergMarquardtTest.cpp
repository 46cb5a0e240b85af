#include "numerics/LevenbergMarquardt.h"

#include "common/TestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Data
{
    VbArray<double> x, y;
};

// n points x = x0, x0 + dx, ... on y = f(x).
Data sample(int n, double x0, double dx, const std::function<double(double)> &f)
{
    Data d {VbArray<double>(0, n), VbArray<double>(0, n)};
    for (int i = 1; i <= n; ++i) {
        d.x(i) = x0 + dx * (i - 1);
        d.y(i) = f(d.x(i));
    }
    return d;
}

std::function<double(double)> model2(double a, double b, double c)
{
    return [=](double x) { return a * std::exp(b / (x + c)); };
}

Regression fresh(std::int16_t imod, std::int16_t ndat)
{
    Regression r;
    r.imod = imod;
    r.ndat = ndat;
    r.np = 7; // left by a fit that does not start
    r.Residuum = -1;
    for (int k = 1; k <= 3; ++k)
        r.coef(k) = 100 + k;
    return r;
}

TEST(FIT_XpC, TooFewValidPointsChangeOnlyTheStatus)
{
    Data d = sample(12, 10, 5, model2(30, -10, -2));
    for (int i : {2, 6, 11})
        d.y(i) = 0;
    Regression r = fresh(2, 12);
    FIT_XpC(d.x, d.y, r);
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.ndat, 12);
    EXPECT_EQ(r.np, 7);
    EXPECT_EQ(r.coef(1), 101.0);
    EXPECT_EQ(r.Residuum, -1.0);
}

TEST(FIT_XpC, DroppedPointsStillCountInTheStartValueOfC)
{
    Data d = sample(12, 10, 5, model2(30, -10, -2));
    d.y(3) = 0;
    d.y(8) = -1;
    const XpCPoints points = xpcPoints(d.x, d.y, 12);
    EXPECT_EQ(points.n, 10);
    EXPECT_DOUBLE_EQ(points.xMean, (10.0 + 65.0) / 2); // mean of all twelve x
    EXPECT_EQ(points.x(3), 25.0); // the third point (x = 20) was dropped

    Regression r = fresh(2, 12);
    FIT_XpC(d.x, d.y, r);
    EXPECT_EQ(r.ndat, 10);
    EXPECT_EQ(r.np, 3);
    EXPECT_EQ(r.Status, 0);
    EXPECT_NEAR(r.coef(3), -2, 1e-6);
}

TEST(FIT_XpC, StatusTable)
{
    // Exact data on a * e^(b / (x + c)); the pole test compares c with -DMin as single precision.
    gProgSet.DMin = 6;
    struct Case
    {
        const char *what;
        std::int16_t imod;
        Data data;
        std::int16_t status;
        bool fitted; // coefficients and residual written
    };
    const std::vector<Case> cases = {
        {"c = -6, height curve: pole at the lower limit", 1, sample(12, 10, 5, model2(30, -10, -6)), 3, true},
        {"c = -5.9, height curve", 1, sample(12, 10, 5, model2(30, -10, -5.9)), 0, true},
        {"c = -6, model 2 record: never a pole", 2, sample(12, 10, 5, model2(30, -10, -6)), 0, true},
        // Start values on the straight line with b = -80000: |b / (x + c)| is about 390 at once.
        {"start beyond the exponent guard", 2,
         sample(10, 100, 1, [](double x) { return std::exp(80000.0 / 209.5 - 80000.0 / (104.5 + x)); }), 1,
         false},
        // A later damped step puts a point beyond the guard.
        {"evaluation fails in a later step", 2, sample(12, 8, 5, model2(30, -10, -5.9)), 1, false},
        // All x alike: the damped system is singular from the first step.
        {"singular from the first step", 2, sample(10, 2, 0, [](double x) { return x * x; }), 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Regression r = fresh(c.imod, c.data.x.UBound());
        FIT_XpC(c.data.x, c.data.y, r);
        EXPECT_EQ(r.Status, c.status);
        EXPECT_EQ(r.imod, c.imod);
        EXPECT_EQ(r.ndat, c.data.x.UBound());
        EXPECT_EQ(r.np, 3);
        if (c.fitted) {
            EXPECT_NEAR(r.coef(1), 30, 1e-6);
            EXPECT_NEAR(r.coef(2), -10, 1e-6);
            EXPECT_LT(r.Residuum, 1e-12);
        } else {
            EXPECT_EQ(r.coef(1), 101.0);
            EXPECT_EQ(r.coef(3), 103.0);
            EXPECT_EQ(r.Residuum, -1.0);
        }
    }
}

TEST(FIT_XpC, ReachesTheLeastSquaresOptimumOfNoisyData)
{
    // Noisy heights; the optimum was computed independently with python (Gauss-Newton with analytic
    // Jacobian, standard library only, iterated until the step vanishes; tests/numerics/reference_fits.py).
    const VbArray<double> x = vec({10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60});
    const VbArray<double> y = vec(
        {8.9361, 13.759, 16.5752, 19.806, 21.6606, 21.537, 22.4885, 24.5922, 24.7446, 23.8863, 25.0984});
    Regression r = fresh(2, 11);
    FIT_XpC(x, y, r);
    EXPECT_EQ(r.Status, 0);
    EXPECT_NEAR(r.coef(1), 29.975537715067624, 1e-4);
    EXPECT_NEAR(r.coef(2), -10.200423436794349, 1e-4);
    EXPECT_NEAR(r.coef(3), -1.6847555535166003, 1e-4);
    // The residual is the chi-square of the iteration, at the optimum as well.
    EXPECT_NEAR(r.Residuum, 3.5032894231420744, 1e-7);
}

TEST(FIT1MX_Y, ExponentGuard)
{
    VbArray<double> der(0, 3);
    double cy = -7;
    std::int16_t err = 0;
    // |b / (x + c)| = 350 exactly still evaluates.
    FIT1MX_Y(5, vec({2, 350, -4}), cy, der, err);
    EXPECT_EQ(err, 0);
    EXPECT_DOUBLE_EQ(cy, 2 * std::exp(350.0));
    EXPECT_DOUBLE_EQ(der(1), std::exp(350.0));
    EXPECT_DOUBLE_EQ(der(2), 2 * std::exp(350.0));
    EXPECT_DOUBLE_EQ(der(3), -2 * 350 * std::exp(350.0));

    cy = -7;
    der(1) = -8;
    FIT1MX_Y(5, vec({2, -350.5, -4}), cy, der, err);
    EXPECT_EQ(err, 2);
    EXPECT_EQ(cy, -7.0);
    EXPECT_EQ(der(1), -8.0);
}

TEST(NR_FITl, StraightLines)
{
    struct Case
    {
        std::vector<double> x, y;
        double intercept, slope, r2;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3, 4, 5}, {5, 8, 11, 14, 17}, 2, 3, 1},
        {{3, 3, 3, 3, 3}, {1, 2, 3, 4, 5}, 3, 0, 0}, // equal x: slope 0, the mean of y
    };
    for (const Case &c : cases) {
        Regression r;
        r.ndat = static_cast<std::int16_t>(c.x.size());
        NR_FITl(vec(c.x), vec(c.y), r);
        EXPECT_NEAR(r.coef(1), c.intercept, 1e-12);
        EXPECT_NEAR(r.coef(2), c.slope, 1e-12);
        EXPECT_NEAR(r.R2, c.r2, 1e-12);
    }
    Regression empty;
    empty.coef(1) = 9;
    empty.R2 = 0.5;
    NR_FITl(vec({1}), vec({1}), empty);
    EXPECT_EQ(empty.coef(1), 9.0);
    EXPECT_EQ(empty.R2, 0.5);
}

} // namespace
