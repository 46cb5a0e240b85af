#include "numerics/modPlwFit.h"

#include "common/TestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A survey-by-class table (surveys 1..ndim, classes 1..ndat).
struct Table
{
    VbArray2<double> x, y;
};

Table table(int ndim, int ndat, const std::function<double(int, int)> &y)
{
    Table t {VbArray2<double>(0, ndim, 0, ndat), VbArray2<double>(0, ndim, 0, ndat)};
    for (int i = 1; i <= ndim; ++i)
        for (int j = 1; j <= ndat; ++j) {
            t.x(i, j) = 10.0 * j;
            t.y(i, j) = y(i, j);
        }
    return t;
}

TEST(FitDispatch, PairsComeSurveyBySurveyWithPositiveValuesOnly)
{
    // Surveys 1 and 3 of 3 have values; class 4 of survey 3 is 0.
    const Table t
        = table(3, 10, [](int i, int j) { return i == 2 || (i == 3 && j == 4) ? 0.0 : 100.0 * i + j; });
    VbArray<double> x, y;
    Regression r;
    xArrayZerlegen(3, 10, t.x, t.y, x, y, r);
    EXPECT_EQ(r.ndat, 19);
    EXPECT_EQ(x.UBound(), 30);
    EXPECT_EQ(y(1), 101.0);
    EXPECT_EQ(y(10), 110.0);
    EXPECT_EQ(y(11), 301.0);
    EXPECT_EQ(y(14), 305.0);
    EXPECT_EQ(x(14), 50.0);
    EXPECT_EQ(y(20), 0.0);

    VbArray<xyDat> points(0, 2);
    points(1) = {1.5, 2.5};
    points(2) = {3.5, 4.5};
    VbArray<double> xs, ys;
    xyZerlegen(2, points, xs, ys);
    EXPECT_EQ(xs.UBound(), 2);
    EXPECT_EQ(xs(0), 0.0);
    EXPECT_EQ(xs(2), 3.5);
    EXPECT_EQ(ys(1), 2.5);
}

TEST(FitDispatch, ModelsAreFittedByNumber)
{
    // Model 1 keeps its number and takes the Hugershoff coefficients.
    const Table hug = table(2, 10, [](int, int j) { return 2 * std::sqrt(10.0 * j) * std::exp(-0.001 * j); });
    Regression r;
    r.imod = 1;
    FnPlwXyFit(2, 10, hug.x, hug.y, r);
    EXPECT_EQ(r.imod, 1);
    EXPECT_EQ(r.np, 3);
    EXPECT_EQ(r.ndat, 20);
    EXPECT_NEAR(r.coef(1), 2, 1e-6);
    EXPECT_NEAR(r.coef(2), 0.5, 1e-6);
    EXPECT_NEAR(r.coef(3), -0.0001, 1e-9);

    // A number without a model: only ndat changes.
    Regression none;
    none.imod = 0;
    none.np = 5;
    none.coef(1) = 3;
    FnPlwXyFit(2, 10, hug.x, hug.y, none);
    EXPECT_EQ(none.ndat, 20);
    EXPECT_EQ(none.np, 5);
    EXPECT_EQ(none.coef(1), 3.0);
    EXPECT_EQ(none.Status, 0);
}

TEST(FitDispatch, FailedModelTwoEndsAsModelFour)
{
    // Stem numbers falling exponentially: the exponential-hyperbolic iteration does not converge, its
    // fallback rejects a start value of b far beyond 20, and the exponential model fits the same points.
    const Table t = table(1, 12, [](int, int j) { return 1000 * std::exp(-0.05 * 10.0 * j); });
    Regression r;
    r.imod = 2;
    FnPlwXyFit(1, 12, t.x, t.y, r);
    EXPECT_EQ(r.imod, 4);
    EXPECT_EQ(r.np, 2);
    EXPECT_EQ(r.ndat, 12);
    EXPECT_GT(r.Status, 0); // the status of the failed first fit stays
    EXPECT_NEAR(r.coef(1), 1000, 1e-5);
    EXPECT_NEAR(r.coef(2), -0.05, 1e-10);
}

TEST(FitDispatch, NoPositivePairShowsTheMessage)
{
    const Table t = table(2, 3, [](int, int) { return 0.0; });
    Regression r;
    r.imod = 3;
    r.ndat = 9;
    r.np = 2;
    r.coef(1) = 4;
    scriptedDialogs().answerMsgBox(vbOK);
    FnPlwXyFit(2, 3, t.x, t.y, r);
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].prompt, QStringLiteral(" zuwenige Daten vorhanden !"));
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons, vbOKOnly);
    EXPECT_EQ(r.ndat, 0);
    EXPECT_EQ(r.imod, 3);
    EXPECT_EQ(r.np, 2);
    EXPECT_EQ(r.coef(1), 4.0);
}

} // namespace
