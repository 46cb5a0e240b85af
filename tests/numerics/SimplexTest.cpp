/*
 * Checks a downhill simplex fit from its parts up to whole fits. The ranking of vertices, the
 * model values, the sums of squares and the limits are compared with values worked out by hand;
 * then the bare search runs on made-up objectives that show its stopping rule and reflection.
 * Last, the fits for x/y data and for class distributions must find the coefficients from which
 * their data were computed. Tests that evaluate the distribution form first set the class width in
 * the global gBestand.
 */
#include "numerics/Simplex.h"
#include "foundation/OpenField.h"
#include "numerics/RegressionModels.h"

#include "common/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Coefficient vectors as the search hands them to limits and objectives (room for 40).
VbArray<double> coefficients(const std::vector<double> &values)
{
    // Coefficients count from 1 and element 0 stays unused; more than 40 values would not fit.
    VbArray<double> v(0, 40);
    for (int i = 1; i <= static_cast<int>(values.size()); ++i)
        v(i) = values[i - 1];
    return v;
}

// The start values go into coef from index 1; a fit reads them there and overwrites them with its
// result.
Regression record(std::int16_t ndat, std::int16_t np, const std::vector<double> &coef)
{
    Regression r;
    r.ndat = ndat;
    r.np = np;
    for (int i = 1; i <= static_cast<int>(coef.size()); ++i)
        r.coef(i) = coef[i - 1];
    return r;
}

TEST(Simplex, RankingOfVertexValues)
{
    struct Case
    {
        std::vector<double> y;
        int lowest, highest, nextHighest;
    };
    const std::vector<Case> cases = {
        {{3, 1, 1, 5}, 2, 4, 1}, // the first of equal lowest values
        {{1, 1, 1}, 1, 2, 1}, // an equal value does not displace the highest
        {{5, 3, 4}, 2, 1, 3},    {{2, 2, 1}, 3, 2, 1},
        {{4, 4}, 1, 2, 1}, // two vertices of equal value: the second is the highest
    };
    for (const Case &c : cases) {
        const simplex::Ranking r = simplex::rank(vec(c.y), static_cast<int>(c.y.size()));
        EXPECT_EQ(r.lowest, c.lowest) << c.y[0];
        EXPECT_EQ(r.highest, c.highest) << c.y[0];
        EXPECT_EQ(r.nextHighest, c.nextHighest) << c.y[0];
    }
}

TEST(Simplex, ModelValues)
{
    // With x = 2 the third model is the parabola 1.5 + 0.5 * 2 - 0.1 * 4 = 2.1. Model numbers
    // outside 1 to 5 give 0 without an error.
    const double a = 1.5, b = 0.5, c = -0.1, x = 2;
    struct Case
    {
        std::int16_t imod;
        double expected;
    };
    const std::vector<Case> cases = {
        {1, a * std::sqrt(2.0) * std::exp(-0.2)},
        {2, a * std::exp(0.5 / 1.9)},
        {3, 2.1},
        {4, a * std::exp(1.0)},
        {5, a * std::sqrt(2.0)},
        {0, 0},
        {6, 0},
    };
    for (const Case &t : cases) {
        const ModelValue v = regressionModelValue(t.imod, a, b, c, x);
        EXPECT_TRUE(v.ok()) << t.imod;
        EXPECT_NEAR(v.value, t.expected, 1e-12) << t.imod;
    }
    // One point: 1 + 2 * 2 + 3 * 4 = 17 against y = 0, so the sum of squares is 17 squared.
    EXPECT_EQ(EVALPXY(1, vec({2}), vec({0}), coefficients({1, 2, 3}), 3), 17.0 * 17.0);
}

TEST(Simplex, UndefinedPointsGetTheNoValueMark)
{
    struct Case
    {
        const char *what;
        std::int16_t imod;
        std::vector<double> coef;
        double x;
        std::int32_t error;
    };
    const std::vector<Case> cases = {
        {"x + c = 0", 2, {1, 1, -5}, 5, vbErr::DivisionByZero},
        {"negative x, fractional power", 5, {1, 0.5}, -1, vbErr::InvalidCall},
        {"zero to a negative power", 1, {1, -1, 0}, 0, vbErr::InvalidCall},
        {"exponential beyond the double range", 4, {1, 1000}, 1, vbErr::Overflow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const VbArray<double> fr = coefficients(c.coef);
        // The point at x = 1 is defined in every row but the overflow one, so a single undefined
        // point is enough to mark the whole sum.
        EXPECT_EQ(EVALPXY(2, vec({1, c.x}), vec({1, 1}), fr, c.imod), simplexNoValue);
        EXPECT_EQ(regressionModelValue(c.imod, fr(1), fr(2), fr(3), c.x).error, c.error);
    }
    // A sum of squares beyond the double range as well.
    EXPECT_EQ(EVALPXY(2, vec({1, 2}), vec({0, 0}), coefficients({1e200, 0, 0}), 3), simplexNoValue);
    // Negative x with a whole exponent is defined.
    EXPECT_EQ(regressionModelValue(5, 1, 2, 0, -3).value, 9.0);
}

TEST(Simplex, LimitsOfTheXYForm)
{
    const VbArray<double> x = vec({5, 9, 13});
    struct Case
    {
        std::int16_t imod;
        double c, expected;
    };
    // In model 2 the exponent divides by x + c, and the smallest x is 5. At c = -5 and -5.5 that
    // sum is not positive and c rises by 0.1; -5.5 becomes -5.4, not a value just inside the
    // bound. At -4.875 the sum is 0.125 and c stays. Model 1 has no such divisor and keeps its c.
    const std::vector<Case> cases = {
        {2, -5, -4.9},
        {2, -5.5, -5.4},
        {2, -4.875, -4.875},
        {1, -5, -5},
    };
    for (const Case &t : cases) {
        VbArray<double> p = coefficients({1, 1, t.c});
        LIMITXY(3, p, x, t.imod);
        EXPECT_DOUBLE_EQ(p(3), t.expected) << t.c;
    }
}

TEST(Simplex, LimitsOfTheDistributionForm)
{
    VbArray<xyDat> classes(0, 2);
    classes(1) = {8, 1};
    classes(2) = {12, 1};
    struct Case
    {
        std::vector<double> in, out;
    };
    // The first class, 8 with a spacing of 4, begins at 6. A location of 7 is set to 5.99, just
    // below that edge, while 6 itself is allowed. A negative location, a zero scale and a negative
    // shape each become 0.5.
    const std::vector<Case> cases = {
        {{7, 1, 1}, {5.99, 1, 1}}, {{6, 1, 1}, {6, 1, 1}},    {{-1, 1, 1}, {0.5, 1, 1}},
        {{3, 0, 1}, {3, 0.5, 1}},  {{3, 1, -2}, {3, 1, 0.5}},
    };
    for (const Case &c : cases) {
        VbArray<double> p = coefficients(c.in);
        LIMITVT(classes, p);
        for (int j = 1; j <= 3; ++j)
            EXPECT_NEAR(p(j), c.out[j - 1], 1e-12) << c.in[0] << " " << j;
    }
}

TEST(Simplex, DistributionObjectiveSkipsEmptyClasses)
{
    gBestand.StufBreite = 4;
    VbArray<xyDat> full(0, 4);
    full(1) = {8, 5};
    full(2) = {12, 2};
    full(3) = {16, 0};
    full(4) = {20, 3};
    VbArray<xyDat> occupied(0, 3);
    occupied(1) = {8, 5};
    occupied(2) = {12, 2};
    occupied(3) = {20, 3};
    // Location at the lower edge of the first class (6 cm): its lower term is e^0 = 1.
    VbArray<double> p = coefficients({6, 10, 2});
    // The total of 10 is the sum 5 + 2 + 0 + 3. Were the empty class at 16 counted, its expected
    // 2.9 stems would add about 8.4 to the result.
    const double value = EVALPVT(4, full, 10, p);
    const auto expected = [](double x, double y) {
        const double e
            = (std::exp(-std::pow((x - 6 - 2) / 10, 2)) - std::exp(-std::pow((x - 6 + 2) / 10, 2))) * 10;
        return (y - e) * (y - e);
    };
    EXPECT_NEAR(value, expected(8, 5) + expected(12, 2) + expected(20, 3), 1e-12);
    // Checks the helper itself: for the class at 8 the upper term is exp(-(4 / 10)^2) =
    // exp(-0.16).
    EXPECT_NEAR(expected(8, 5), std::pow(5 - (1 - std::exp(-0.16)) * 10, 2), 1e-12);
    VbArray<double> q = coefficients({6, 10, 2});
    EXPECT_EQ(EVALPVT(3, occupied, 10, q), value);
    EXPECT_EQ(p(1), 6.0);
}

TEST(Simplex, UnknownModelReturnsTheStartValues)
{
    Regression r = record(3, 3, {2, 3, 4});
    // A model that yields 0 everywhere gives each vertex the same sum, 25 + 36 + 49 = 110, and
    // equal values end a search before its first pass.
    SimplexXY(vec({1, 2, 3}), vec({5, 6, 7}), r, 9);
    EXPECT_EQ(r.coef(1), 2.0);
    EXPECT_EQ(r.coef(2), 3.0);
    EXPECT_EQ(r.coef(3), 4.0);
}

// New simplex points are combinations of the old ones, so a coefficient that is 0 in every vertex
// stays 0. The data have a quadratic term of 0.5 that would pull it away, and the changed first
// coefficient shows that the search did run. A caller who wants a coefficient fitted must not
// start it at 0.
TEST(Simplex, ZeroCoefficientIsNeverPerturbed)
{
    std::vector<double> xs, ys;
    for (int i = 1; i <= 8; ++i) {
        xs.push_back(i);
        ys.push_back(1 + 2 * i + 0.5 * i * i);
    }
    Regression r = record(8, 3, {1.2, 1.8, 0});
    SimplexXY(vec(xs), vec(ys), r, 3);
    EXPECT_EQ(r.coef(3), 0.0);
    EXPECT_NE(r.coef(1), 1.2);
}

TEST(Simplex, EveryVertexUndefinedGivesZeroCoefficients)
{
    // The power 0.5 of x = -1 is undefined. Unlike the unknown model above, this case does not
    // return the start values 3 and 0.5 but zeros.
    Regression r = record(2, 2, {3, 0.5});
    SimplexXY(vec({-1, 2}), vec({1, 1}), r, 5);
    EXPECT_EQ(r.coef(1), 0.0);
    EXPECT_EQ(r.coef(2), 0.0);
}

TEST(Simplex, SearchStopsAfterExactlyOneThousandPasses)
{
    // Every new point is worse than all before, so the values never come together.
    double calls = 0;
    VbArray2<double> p(0, 3, 0, 2);
    VbArray<double> y(0, 3);
    for (int i = 1; i <= 3; ++i) {
        p(i, 1) = i;
        p(i, 2) = -i;
        y(i) = ++calls;
    }
    // The values are distinct whole numbers, at least 1 apart, so a tolerance of 1e-10 is never
    // met and only the pass limit ends the search. The settings name no limit here, which leaves
    // it at 1000.
    const int passes = simplex::search(
        p, y, 2, {1e-10, 1e-10}, [](VbArray<double> &) {}, [&](VbArray<double> &) { return ++calls; });
    EXPECT_EQ(passes, 1000);

    // Equal values stop the search before its first pass.
    VbArray<double> flat(0, 3);
    // Only the vertex values decide this stop; the points in p are whatever the first search left.
    for (int i = 1; i <= 3; ++i)
        flat(i) = 4;
    EXPECT_EQ(
        simplex::search(
            p, flat, 2, {1e-10, 1e-10}, [](VbArray<double> &) {}, [](VbArray<double> &) { return 4.0; }),
        0);
}

TEST(Simplex, PassLimitAndReflectionAreSettingsOfTheSearch)
{
    // Two vertices at 10 and 4 (the worst): the first trial lies beyond the better one by the reflection
    // times their distance.
    for (const double reflection : {1.0, 0.5}) {
        VbArray2<double> p(0, 2, 0, 1);
        p(1, 1) = 10.0;
        p(2, 1) = 4.0;
        VbArray<double> y = vec({1.0, 2.0});
        std::vector<double> points;
        // The limits do nothing, so the trial points arrive unaltered. The constant 5 is worse
        // than both vertices, hence more trials may follow the reflection, and only the first
        // point is checked: 10 + 6 = 16, or 10 + 3 = 13 with the factor 0.5.
        simplex::search(
            p, y, 1, {1e-10, 1e-10, 1}, [](VbArray<double> &) {},
            [&](VbArray<double> &pt) {
                points.push_back(pt(1));
                return 5.0;
            },
            reflection);
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(points.front(), 10.0 + reflection * 6.0);
    }

    // Every new point is worse than all before: the search runs to its pass limit.
    double calls = 0;
    VbArray2<double> p(0, 3, 0, 2);
    VbArray<double> y(0, 3);
    for (int i = 1; i <= 3; ++i) {
        p(i, 1) = i;
        p(i, 2) = -i;
        y(i) = ++calls;
    }
    EXPECT_EQ(simplex::search(
                  p, y, 2, {1e-10, 0.0, 2000}, [](VbArray<double> &) {},
                  [&](VbArray<double> &) { return ++calls; }),
              2000);
}

TEST(Simplex, EachModelRecoversItsCoefficientsFromExactData)
{
    struct Case
    {
        std::int16_t imod;
        std::vector<double> truth;
        std::vector<double> start;
    };
    const std::vector<Case> cases = {
        {1, {2, 0.5, -0.01}, {2.1, 0.48, -0.0105}},
        {2, {30, -8, 2}, {31, -8.3, 2.1}},
        {3, {1, 2, 0.5}, {1.1, 1.9, 0.52}},
        {4, {3, 0.05}, {3.2, 0.048}},
        {5, {4, 0.7}, {4.1, 0.72}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.imod);
        const int np = static_cast<int>(c.truth.size());
        VbArray<double> x(0, 10), y(0, 10);
        for (int i = 1; i <= 10; ++i) {
            x(i) = 5.0 * i;
            // Models 4 and 5 have two coefficients; the test of np keeps the read inside truth.
            y(i) = regressionModelValue(c.imod, c.truth[0], c.truth[1], np > 2 ? c.truth[2] : 0, x(i)).value;
        }
        // The starts lie within 10 percent of the true values, and none is 0, since a zero would
        // stay fixed.
        Regression r = record(10, static_cast<std::int16_t>(np), c.start);
        SimplexXY(x, y, r, c.imod);
        for (int j = 1; j <= np; ++j)
            EXPECT_NEAR(r.coef(j), c.truth[j - 1], 1e-8 * std::fabs(c.truth[j - 1])) << "coef " << j;
    }
}

TEST(Simplex, DistributionFormRecoversAWeibull)
{
    gBestand.StufBreite = 4;
    // The location 5 lies below the first class edge at 6, so the base of each power is positive,
    // from (8 - 2 - 5) / 20 = 0.05 upwards. The classes sum to only about 99.72, as a little lies
    // below 6 and above 62; the fit therefore needs the total of 100 passed to it.
    const double a = 5, b = 20, c = 2, total = 100;
    VbArray<xyDat> classes(0, 14);
    for (int i = 1; i <= 14; ++i) {
        const double x = 4.0 + 4.0 * i; // 8 .. 60
        classes(i).x = x;
        classes(i).y
            = total * (std::exp(-std::pow((x - 2 - a) / b, c)) - std::exp(-std::pow((x + 2 - a) / b, c)));
    }
    Regression r = record(0, 0, {5.5, 21, 2.1});
    FSimplexVT(14, classes, total, r, 3);
    EXPECT_NEAR(r.coef(1), a, 1e-6);
    EXPECT_NEAR(r.coef(2), b, 1e-6);
    EXPECT_NEAR(r.coef(3), c, 1e-6);
    // The class count comes in as an argument, and the record's own counts must come back
    // unchanged.
    EXPECT_EQ(r.ndat, 0);
    EXPECT_EQ(r.np, 0);
}

} // namespace
