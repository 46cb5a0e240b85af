#include "numerics/GaussJordan.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace {

using Rows = std::vector<std::vector<double>>;

VbArray2<double> matrix(const Rows &rows, int columns = -1)
{
    const int n = static_cast<int>(rows.size());
    const int m = columns < 0 ? (n ? static_cast<int>(rows[0].size()) : 0) : columns;
    VbArray2<double> a(0, n, 0, m);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j)
            a(i, j) = rows[i - 1][j - 1];
    return a;
}

void expectMatrix(const VbArray2<double> &a, const Rows &expected, double tolerance)
{
    for (int i = 1; i <= static_cast<int>(expected.size()); ++i)
        for (int j = 1; j <= static_cast<int>(expected[i - 1].size()); ++j)
            EXPECT_NEAR(a(i, j), expected[i - 1][j - 1], tolerance) << "(" << i << ", " << j << ")";
}

TEST(Gaussj, SolvesAndInverts)
{
    struct Case
    {
        const char *name;
        Rows a;
        Rows b;
        Rows inverse;
        Rows solution;
    };
    // Inverse and solutions of the 3 x 3 case computed exactly with rational arithmetic.
    const std::vector<Case> cases = {
        {"1x1", {{2}}, {{4}}, {{0.5}}, {{2}}},
        {"3x3 with two right-hand sides",
         {{2, 1, 1}, {1, 3, 2}, {1, 0, 0}},
         {{1, 4}, {2, 5}, {3, 6}},
         {{0, 0, 1}, {-2, 1, 3}, {3, -1, -5}},
         {{3, 6}, {9, 15}, {-14, -23}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VbArray2<double> a = matrix(c.a);
        VbArray2<double> b = matrix(c.b);
        std::int16_t ifault = 0;
        Gaussj(a, static_cast<std::int16_t>(c.a.size()), 0, b, static_cast<std::int16_t>(c.b[0].size()), 0,
               ifault);
        EXPECT_EQ(ifault, 0);
        expectMatrix(a, c.inverse, 1e-12);
        expectMatrix(b, c.solution, 1e-12);
    }
}

TEST(Gaussj, FaultFlagIsStickyAndSetOnlyBySingularMatrices)
{
    // Two equal rows: singular.
    VbArray2<double> a = matrix({{1, 2, 3}, {1, 2, 3}, {4, 5, 7}});
    VbArray2<double> b = matrix({{1}, {1}, {1}});
    std::int16_t ifault = 0;
    Gaussj(a, 3, 3, b, 1, 1, ifault);
    EXPECT_EQ(ifault, 1);

    // A regular matrix leaves an earlier fault standing and is still inverted.
    VbArray2<double> r = matrix({{2}});
    VbArray2<double> rb = matrix({{4}});
    Gaussj(r, 1, 1, rb, 1, 1, ifault);
    EXPECT_EQ(ifault, 1);
    EXPECT_EQ(r(1, 1), 0.5);
    EXPECT_EQ(rb(1, 1), 2.0);

    // Order 0 changes nothing.
    std::int16_t untouched = 7;
    Gaussj(r, 0, 0, rb, 1, 1, untouched);
    EXPECT_EQ(untouched, 7);
    EXPECT_EQ(r(1, 1), 0.5);
}

TEST(Gaussj, LastOfEquallyLargePivotsWins)
{
    // Diagonal entries of equal magnitude: the pivot in row 2, column 2 is taken first. The order shows
    // in the last bit: eliminating row 2 first gives x1 = 1.2499999999999998 and x2 = 1.25, the other
    // order the mirror image (both orders worked through in IEEE double arithmetic by hand/python).
    VbArray2<double> a = matrix({{0.7, 0.1}, {0.1, 0.7}});
    VbArray2<double> b = matrix({{1}, {1}});
    std::int16_t ifault = 0;
    Gaussj(a, 2, 2, b, 1, 1, ifault);
    EXPECT_EQ(b(1, 1), 0x1.3ffffffffffffp+0);
    EXPECT_EQ(b(2, 1), 1.25);
}

TEST(Gaussj, OrderAboveFiftyIsAnIndexError)
{
    VbArray2<double> a(0, 51, 0, 51);
    VbArray2<double> b(0, 51, 0, 1);
    for (int i = 1; i <= 51; ++i)
        a(i, i) = 1.0;
    std::int16_t ifault = 0;
    try {
        Gaussj(a, 51, 51, b, 1, 1, ifault);
        FAIL() << "no error raised";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), vbErr::SubscriptOutOfRange);
    }
}

TEST(COVSRT, SpreadsTheFittedBlockByTheParameterList)
{
    const Rows input = {{1, 2, 3}, {-9, 4, 5}, {-9, -9, 6}}; // lower triangle is ignored
    struct Case
    {
        std::vector<std::int16_t> lista;
        Rows expected;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3}, {{1, 2, 3}, {2, 4, 5}, {3, 5, 6}}},
        // Parameters 1 and 2 exchange their roles.
        {{2, 1, 3}, {{4, 2, 5}, {2, 1, 3}, {5, 3, 6}}},
    };
    for (const Case &c : cases) {
        VbArray2<double> covar = matrix(input);
        VbArray<std::int16_t> lista(0, 3);
        for (int i = 1; i <= 3; ++i)
            lista(i) = c.lista[i - 1];
        COVSRT(covar, 3, 3, lista, 3);
        expectMatrix(covar, c.expected, 0.0);
    }
}

TEST(COVSRT, ParametersNotFittedGetZeroRowsAndColumns)
{
    VbArray2<double> covar = matrix({{1, 2, 0}, {0, 4, 0}, {0, 0, 0}});
    VbArray<std::int16_t> lista(0, 3);
    lista(1) = 3;
    lista(2) = 1;
    lista(3) = 2;
    COVSRT(covar, 3, 3, lista, 2);
    // Fitted parameters 3 and 1 carry the block; parameter 2 was not fitted.
    expectMatrix(covar, {{4, 0, 2}, {0, 0, 0}, {2, 0, 1}}, 0.0);
}

TEST(AEProdukt, UsesTheLowerTriangleOnly)
{
    VbArray2<double> a = matrix({{1, 5}, {2, 3}});
    VbArray<double> b(0, 2);
    b(1) = 1;
    b(2) = 1;
    VbArray<double> e(0, 2);
    e(0) = 99;
    AEProdukt(a, b, e, 2);
    EXPECT_EQ(e(1), 1.0);
    EXPECT_EQ(e(2), 5.0);
    EXPECT_EQ(e(0), 99.0);

    VbArray<double> untouched(0, 2);
    untouched(1) = 7;
    AEProdukt(a, b, untouched, 0);
    EXPECT_EQ(untouched(1), 7.0);
}

} // namespace
