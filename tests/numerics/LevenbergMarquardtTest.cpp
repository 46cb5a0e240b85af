#include "numerics/LevenbergMarquardt.h"

#include "common/TestSupport.h"
#include "numerics/CurveFits.h"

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

// Spruce heights of the mixed mountain forest demo field (68 distinct pairs of dbh in cm and height in m,
// in the order of the height query). From the start values on the line ln h on 1 / (mean d + d) two damped
// steps are taken; the third, with lambda at 1e-4 nearly a Gauss-Newton step, jumps across the pole of the
// model and the fit stops there, far from the least-squares optimum (a = 46.97, b = -18.35, c = 0.80,
// chi-square 35.08). Golden numbers from an independent python run of the damped steps and of Gauss-Newton
// (tests/numerics/reference_fits.py).
TEST(FIT_XpC, SpruceHeightsOfTheDemoFieldStepAcrossThePole)
{
    const VbArray<double> x
        = vec({7.4,  8.1,  9.1,  19.3, 22.1, 22.8, 23.2, 24.8, 25.1, 27.9, 28.5, 29.5, 29.8, 31.2,
               34.6, 35.9, 36.8, 36.9, 37.1, 37.2, 37.8, 38.4, 38.5, 38.5, 39.5, 39.9, 41.2, 41.3,
               41.7, 41.7, 43,   43,   44.1, 44.5, 44.5, 46.1, 46.4, 48.7, 48.7, 50,   50.3, 52.1,
               53,   54.1, 54.2, 55.4, 55.7, 55.7, 57.8, 58.5, 59.2, 59.6, 60.7, 61.5, 62.1, 62.3,
               63.5, 63.7, 63.9, 65.3, 65.5, 66.7, 66.7, 67,   67,   68.6, 71.3, 73.8});
    const VbArray<double> y = vec(
        {4.88,  6.29,  7.40,  18.71, 20.89, 21.40, 21.68, 22.75, 24.46, 23.75, 24.95, 24.77, 25.63, 25.63,
         27.82, 30.01, 28.67, 28.70, 28.78, 28.40, 29.02, 29.23, 29.03, 29.41, 31.32, 31.45, 31.87, 29.97,
         30.11, 30.68, 30.68, 31.15, 30.89, 31.04, 31.67, 31.36, 33.28, 32.25, 32.93, 34.07, 32.21, 32.51,
         33.29, 32.81, 32.83, 34.52, 33.03, 35.05, 33.28, 34.39, 35.52, 35.28, 33.58, 34.89, 35.84, 33.71,
         35.97, 35.89, 33.84, 36.13, 35.47, 35.62, 36.25, 35.65, 36.28, 35.84, 36.69, 36.28});
    constexpr std::int16_t n = 68;

    // The steps of the iteration, driven as FIT_XpC drives them.
    const XpCPoints points = xpcPoints(x, y, n);
    ASSERT_EQ(points.n, n);
    VbArray<double> u(0, n), v(0, n), sig(0, n);
    for (int k = 1; k <= n; ++k) {
        u(k) = 1.0 / (points.xMean + points.x(k));
        v(k) = std::log(points.y(k));
        sig(k) = 1.0;
    }
    Regression line;
    line.ndat = n;
    NR_FITl(u, v, line);
    VbArray<double> ca = vec({std::exp(line.coef(1)), line.coef(2), points.xMean});
    VbArray<std::int16_t> lista(0, 3);
    for (int j = 1; j <= 3; ++j)
        lista(j) = static_cast<std::int16_t>(j);
    VbArray2<double> alpha(0, 3, 0, 3), covar(0, 3, 0, 3);
    VbArray<double> beta(0, 3);
    double chisq = 0, ochisq = 0, alamda = -1;
    std::int16_t errindex = 0;
    struct Step
    {
        double a, b, c, chisq, lambda;
    };
    const Step steps[] = {
        {144.72077637548415, -142.59155427146175, 45.588235294117645, 779.2616871769877, 0.01}, // rejected
        {109.59668633612733, -135.84331241411553, 55.6407624516079, 599.7962528248712, 0.001},
        {68.02316318156528, -60.82631567932421, 33.53509915894099, 366.99183486442365, 0.0001},
    };
    for (const Step &s : steps) {
        NR_FITIMX_Y(points.x, points.y, sig, n, ca, 3, lista, 3, covar, alpha, beta, 3, ochisq, chisq, alamda,
                    errindex);
        ASSERT_EQ(errindex, 0);
        EXPECT_NEAR(ca(1), s.a, 1e-8);
        EXPECT_NEAR(ca(2), s.b, 1e-8);
        EXPECT_NEAR(ca(3), s.c, 1e-8);
        EXPECT_NEAR(chisq, s.chisq, 1e-8);
        EXPECT_NEAR(alamda, s.lambda, 1e-15);
    }
    // The trial a = 15.5, b = 58.7, c = -41.77 puts the two trees of 41.7 cm at |b / (d + c)| = 804.6:
    // the evaluation fails, the flag stays, and no later call moves the parameters.
    for (int call = 1; call <= 2; ++call) {
        NR_FITIMX_Y(points.x, points.y, sig, n, ca, 3, lista, 3, covar, alpha, beta, 3, ochisq, chisq, alamda,
                    errindex);
        EXPECT_EQ(errindex, 2);
        EXPECT_NEAR(ca(3), steps[2].c, 1e-8);
    }

    // The fit reports the failure and writes no curve.
    Regression r = fresh(1, n);
    FIT_XpC(x, y, r);
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.ndat, n);
    EXPECT_EQ(r.coef(1), 101.0);
    EXPECT_EQ(r.Residuum, -1.0);

    // The height curve's fallback h = a * e^(b d) is the least-squares exponential; it has no upper limit
    // and passes 70 m at 119.3 cm.
    r.imod = 4;
    FitExpXY(x, y, r);
    EXPECT_NEAR(r.coef(1), 17.331623086045983, 1e-4);
    EXPECT_NEAR(r.coef(2), 0.011699000941666315, 1e-7);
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
        // Equal x whose sum divided by n is not x again in binary (0.1 * 3 / 3, 11.3 * 10 / 10): the
        // rounding of the mean is no spread of x.
        {{0.1, 0.1, 0.1}, {1, 2, 6}, 3, 0, 0},
        {std::vector<double>(10, 11.3), {1, 1, 1, 1, 1, 2, 2, 2, 2, 3}, 1.6, 0, 0},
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
