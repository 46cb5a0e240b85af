#include "numerics/WeibullFit.h"
#include "foundation/OpenField.h"

#include "common/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Class mid-diameters 8, 12, 16, ... cm.
VbArray<double> classes(int n)
{
    VbArray<double> x(0, n);
    for (int i = 1; i <= n; ++i)
        x(i) = 4.0 + 4.0 * i;
    return x;
}

double weibullClass(double x, double a, double b, double c, double total)
{
    return total * (std::exp(-std::pow((x - 2 - a) / b, c)) - std::exp(-std::pow((x + 2 - a) / b, c)));
}

class WeibullFit : public ::testing::Test
{
protected:
    void SetUp() override { gBestand.StufBreite = 4; }
};

TEST_F(WeibullFit, ClassListBridgesGaps)
{
    struct Entry
    {
        double x, y;
    };
    struct Case
    {
        std::vector<double> y;
        std::vector<Entry> entries;
        int first, last;
    };
    const std::vector<Case> cases = {
        // Class 3 bridged from its neighbours, class 5 over the gap of two (from 4 and 7), class 6 not.
        {{0, 5, 0, 3, 0, 0, 2}, {{12, 5}, {16, 4}, {20, 3}, {24, 2.5}, {32, 2}}, 2, 7},
        {{4, 0, 0, 6}, {{8, 4}, {12, 5}, {20, 6}}, 1, 4},
        {{4, 0, 0, 0, 6}, {{8, 4}, {24, 6}}, 1, 5},
        // A single occupied class leaves the last one unset.
        {{0, 0, 7, 0}, {{16, 7}}, 3, 0},
    };
    for (const Case &c : cases) {
        const int n = static_cast<int>(c.y.size());
        const WeibullClassList list = weibullClassList(static_cast<std::int16_t>(n), classes(n), vec(c.y));
        ASSERT_EQ(list.n, static_cast<int>(c.entries.size())) << c.y[0] << " " << n;
        for (int i = 1; i <= list.n; ++i) {
            EXPECT_EQ(list.entries(i).x, c.entries[i - 1].x);
            EXPECT_EQ(list.entries(i).y, c.entries[i - 1].y);
        }
        EXPECT_EQ(list.firstClass, c.first);
        EXPECT_EQ(list.lastClass, c.last);
        EXPECT_EQ(list.entries(list.n + 1).x, 0.0);
    }
}

TEST_F(WeibullFit, RecoversAnExactDistribution)
{
    // Location at the lower edge of the first class and a tail below 1e-20 beyond the last class, so the
    // class values sum to the total.
    const int n = 14;
    const VbArray<double> x = classes(n);
    VbArray<double> y(0, n);
    for (int i = 1; i <= n; ++i)
        y(i) = weibullClass(x(i), 6, 15, 3, 100);
    VbArray<double> fitted;
    Regression p;
    p.imod = 7;
    FnBHDVtlgFit(n, x, y, fitted, p);
    EXPECT_NEAR(p.coef(1), 6, 1e-6);
    EXPECT_NEAR(p.coef(2), 15, 1e-6);
    EXPECT_NEAR(p.coef(3), 3, 1e-6);
    EXPECT_EQ(fitted.UBound(), n);
    for (int i = 1; i <= n; ++i)
        EXPECT_NEAR(fitted(i), y(i), 1e-6) << i;
    EXPECT_LT(p.Residuum, 1e-6);
    EXPECT_EQ(p.imod, 7);
    EXPECT_EQ(p.Status, 0);
}

TEST_F(WeibullFit, ReachesTheLeastSquaresOptimumOfNoisyClassValues)
{
    // Optimum computed independently with python (Gauss-Newton on location, scale and shape, standard
    // library only; tests/numerics/reference_fits.py).
    const VbArray<double> y
        = vec({9.833, 14.039, 16.36, 17.377, 13.846, 9.906, 7.399, 4.5, 2.301, 1.26, 0.614, 0.239});
    VbArray<double> fitted;
    Regression p;
    FnBHDVtlgFit(12, classes(12), y, fitted, p);
    EXPECT_NEAR(p.coef(1), 2.471740234535129, 5e-4);
    EXPECT_NEAR(p.coef(2), 20.3459301348117, 5e-4);
    EXPECT_NEAR(p.coef(3), 2.081751711826043, 1e-4);
    double ssr = 0;
    for (int i = 1; i <= 12; ++i)
        ssr += (y(i) - fitted(i)) * (y(i) - fitted(i));
    EXPECT_NEAR(ssr, 2.6393853726869128, 1e-6);
}

TEST_F(WeibullFit, FittedRangeIsWidenedByOneClass)
{
    // Occupied classes 3..6 of 7: the range is 2..6, the top class is not widened to 7.
    const int n = 7;
    const VbArray<double> x = classes(n);
    VbArray<double> y(0, n);
    for (int i = 3; i <= 6; ++i)
        y(i) = weibullClass(x(i), 10, 12, 2.5, 50);
    VbArray<double> fitted;
    Regression p;
    FnBHDVtlgFit(n, x, y, fitted, p);
    EXPECT_EQ(fitted(1), 0.0);
    EXPECT_EQ(fitted(7), 0.0);
    for (int i = 3; i <= 6; ++i)
        EXPECT_GT(fitted(i), 0.0) << i;
}

TEST_F(WeibullFit, NothingToFit)
{
    // No stems at all: zeros, and the record untouched.
    VbArray<double> fitted;
    Regression p;
    p.coef(1) = 3;
    FnBHDVtlgFit(4, classes(4), vec({0, 0, 0, 0}), fitted, p);
    EXPECT_EQ(fitted.UBound(), 4);
    EXPECT_EQ(fitted(2), 0.0);
    EXPECT_EQ(p.coef(1), 3.0);
    EXPECT_EQ(p.Status, 0);

    struct Case
    {
        const char *what;
        std::vector<double> y;
    };
    const std::vector<Case> cases = {
        {"a single class", {5}},
        // Nearly all stems in the upper class: the likelihood equation keeps its sign on [0.0001, 100].
        {"no root of the likelihood equation", {0.5, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int n = static_cast<int>(c.y.size());
        Regression r;
        r.coef(1) = 3;
        VbArray<double> out;
        FnBHDVtlgFit(static_cast<std::int16_t>(n), classes(n), vec(c.y), out, r);
        EXPECT_EQ(r.Status, 1);
        EXPECT_EQ(r.coef(1), 3.0);
        for (int i = 1; i <= n; ++i)
            EXPECT_EQ(out(i), 0.0);
    }
}

TEST_F(WeibullFit, SingleOccupiedClassAmongSeveral)
{
    // The likelihood equation is 0 at both ends: shape 100. The range is class 1 alone for an occupied
    // class 1 or 2 and empty beyond.
    struct Case
    {
        int occupied;
        bool classOneFitted;
    };
    for (const Case &c : std::vector<Case> {{1, true}, {2, true}, {3, false}}) {
        std::vector<double> y(5, 0.0);
        y[c.occupied - 1] = 4;
        VbArray<double> fitted;
        Regression p;
        FnBHDVtlgFit(5, classes(5), vec(y), fitted, p);
        EXPECT_EQ(p.coef(3), 100.0) << c.occupied;
        EXPECT_EQ(p.Status, 0);
        for (int i = 2; i <= 5; ++i)
            EXPECT_EQ(fitted(i), 0.0) << c.occupied << " " << i;
        if (!c.classOneFitted) {
            EXPECT_EQ(fitted(1), 0.0);
        }
    }
}

TEST_F(WeibullFit, RootFinderAndDeviationMeasure)
{
    VbArray<xyDat> single(0, 2);
    single(1) = {16, 7};
    EXPECT_EQ(ZBrent(1, single, 0.0001, 100), 100.0); // 0 at the upper end

    VbArray<xyDat> skewed(0, 2);
    skewed(1) = {8, 0.5};
    skewed(2) = {12, 100};
    EXPECT_EQ(ZBrent(2, skewed, 0.0001, 100), 0.0); // same sign at both ends

    VbArray<xyDat> spread(0, 4);
    spread(1) = {8, 10};
    spread(2) = {12, 20};
    spread(3) = {16, 15};
    spread(4) = {20, 5};
    const double root = ZBrent(4, spread, 0.0001, 100);
    EXPECT_GT(root, 0.0001);
    EXPECT_LT(root, 100.0);
    EXPECT_NEAR(FunctionX(4, spread, root), 0.0, 1e-8);

    VbArray<xyDat> pairs(0, 3);
    pairs(1) = {3, 2};
    pairs(2) = {1, 2};
    pairs(3) = {4, 2};
    EXPECT_NEAR(MQA(3, pairs), std::sqrt(3.0) + 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(MQA(3, pairs), 2.39872, 1e-5);
}

} // namespace
