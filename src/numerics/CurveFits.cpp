/*
 * Fits curves to measured points by least squares and rates the result. A fit drops unusable
 * points and solves a linear problem, by normal equations or by NR_FITl; its solution is final for
 * the polynomial, while for the other curves it goes on to SimplexXY. The Regression record
 * carries data both ways: ndat comes in as the count of points given and is lowered to the count
 * kept, while coef and Status take the outcome. Points and coefficients are counted from 1. Work
 * runs in steps of a Trap, and a step that returns false ends the procedure. FnRegressionR2Set
 * needs the finished coefficients, so it comes after a fit.
 */
#include "numerics/CurveFits.h"

#include "foundation/ErrorTrap.h"
#include "foundation/RunMessages.h"
#include "numerics/GaussJordan.h"
#include "numerics/LevenbergMarquardt.h"
#include "numerics/RegressionModels.h"
#include "numerics/Simplex.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/RuntimeError.h"
#include "platform/VectorState.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString moduleName = QStringLiteral("modFuncLib");

// The points a fit keeps, without gaps in 1 to n. The arrays are sized for the whole input, so n
// and not their size tells how many are filled.
struct Points
{
    VbArray<double> x, y;
    std::int32_t n = 0;
};

// The normal equations are singular with fewer than three distinct abscissas; the elimination alone
// would not notice, since only an exactly zero pivot stops it.
bool fewerThanThreeDistinct(const VbArray<double> &x, int n)
{
    std::vector<double> values;
    values.reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i)
        values.push_back(x(i));
    // Sorting brings equal values together, since std::unique drops only neighbours: 20, 35, 20
    // becomes 20, 20, 35 and leaves two distinct values. Equality is exact, so values differing in
    // the last digit count as distinct. An empty series counts as 0 distinct values.
    std::sort(values.begin(), values.end());
    return std::unique(values.begin(), values.end()) - values.begin() < 3;
}

// Zeroes the coefficients along with setting the status, so that values of an earlier fit do not
// remain in the record.
void markSingular(Regression &record, int ncoef)
{
    record.Status = 1;
    for (int k = 1; k <= ncoef; ++k)
        record.coef(k) = 0.0;
}

// Solves the normal equations in place (solution in rhs(1..n, 1)); false on a singular system.
bool solveNormalEquations(VbArray2<double> &matrix, const VbArray<double> &vector, int n,
                          VbArray2<double> &rhs)
{
    rhs.ReDim(0, n, 0, 1);
    for (int j = 1; j <= n; ++j)
        rhs(j, 1) = vector(j);
    std::int16_t ifault = 0;
    Gaussj(matrix, static_cast<std::int16_t>(n), static_cast<std::int16_t>(n), rhs, 1, 1, ifault);
    return ifault == 0;
}

// FitExpXY and FitPotenzXY: the straight line of ln y over x (or ln x), the cap of a, the simplex.
void fitLogLinear(const QString &procedure, const QString &trace, const VbArray<double> &dfx,
                  const VbArray<double> &dfy, Regression &xFunktion, bool logX)
{
    Trap trap(moduleName, procedure, trace);
    Points points;
    VbArray<double> t, v;
    bool tooFew = false;
    if (!trap.step([&] {
            // This maximum outlives the call. Without the reset, a larger y from an earlier series
            // could lift the cap put on the coefficient below.
            gYMaxFit = 0.0;
            const int ndat = xFunktion.ndat;
            points.x.ReDim(0, ndat);
            points.y.ReDim(0, ndat);
            t.ReDim(0, ndat);
            v.ReDim(0, ndat);
            for (int i = 1; i <= ndat; ++i) {
                // A pair is dropped as a whole when either value is not positive, which keeps the
                // logarithms defined and x and y in step. This holds for x even where its
                // logarithm is not taken.
                if (dfx(i) <= 0.0 || dfy(i) <= 0.0)
                    continue;
                ++points.n;
                points.x(points.n) = dfx(i);
                points.y(points.n) = dfy(i);
                // Taking logarithms makes both curves straight lines: y = a * exp(b * x) becomes
                // ln y = ln a + b * x, and y = a * x^b becomes ln y = ln a + b * ln x.
                t(points.n) = logX ? cleanMath::log(dfx(i)) : dfx(i);
                v(points.n) = cleanMath::log(dfy(i));
                if (dfy(i) > gYMaxFit)
                    gYMaxFit = dfy(i);
            }
            // With fewer than three points the fit ends here with Status 1; ndat, np and the
            // coefficients keep the caller's values.
            tooFew = points.n < 3;
            if (tooFew)
                xFunktion.Status = 1;
        })
        || tooFew)
        return;
    if (!trap.step([&] {
            // The line has a record of its own, as it needs two parameters and would otherwise
            // overwrite the caller's. For the power curve np stays as the caller set it.
            Regression line;
            line.ndat = points.n;
            line.np = 2;
            NR_FITl(t, v, line);
            xFunktion.ndat = points.n;
            if (!logX)
                xFunktion.np = 2;
            // The line's intercept is ln a, hence the exponential. A steep line can put a far
            // above the data, so it is capped at one and a half times the largest y kept: with a
            // largest y of 40, a value of 75 becomes 60. The slope is not adjusted to the cap.
            xFunktion.coef(1) = checkedExp(line.coef(1));
            xFunktion.coef(2) = line.coef(2);
            if (1.5 * gYMaxFit < xFunktion.coef(1))
                xFunktion.coef(1) = 1.5 * gYMaxFit;
        }))
        return;
    // The simplex gets the points themselves, not their logarithms, so the linear step and this
    // one weigh deviations differently.
    trap.step([&] { SimplexXY(points.x, points.y, xFunktion, xFunktion.imod); });
}

} // namespace

// Sums up the normal equations of ln y = ln a + b * ln x + c * x, with np unknowns over the first
// ndat points. All these x and y must be positive; FnHugershoffFit filters them beforehand.
void LinHughoff(const VbArray<double> &xdatIn, const VbArray<double> &ydatIn, VbArray2<double> &xdatOut,
                VbArray<double> &ydatOut, const Regression &yFunction)
{
    Trap trap(moduleName, QStringLiteral("LinHughoff"),
              QStringLiteral("[modFuncLib] Public Sub LinHughoff(xdatIn() As Double, ydatIn() As Double, "
                             "xdatOut() As Double, ydatOut() As Double, yFunction As Regression)"));
    const int np = yFunction.np;
    const int n = yFunction.ndat;
    if (!trap.step([&] {
            // The sums below are added onto these arrays, so they have to start from zero for each
            // fit.
            xdatOut.ReDim(0, np, 0, np);
            ydatOut.ReDim(0, np);
        }))
        return;
    VbArray<double> row(0, np);
    for (int i = 1; i <= n; ++i) {
        if (!trap.step([&] {
                // Design row (1, ln x, x); further columns stay 0.
                for (int j = 1; j <= np; ++j)
                    row(j) = j == 1 ? 1.0 : j == 2 ? cleanMath::log(xdatIn(i)) : j == 3 ? xdatIn(i) : 0.0;
                const double ly = cleanMath::log(ydatIn(i));
                for (int j = 1; j <= np; ++j) {
                    // For x = 10 the row is (1, 2.303, 10), which adds 23.03 to both (2, 3) and
                    // (3, 2): the matrix is symmetric and filled in full.
                    for (int k = 1; k <= np; ++k)
                        xdatOut(j, k) += row(j) * row(k);
                    ydatOut(j) += row(j) * ly;
                }
            }))
            return;
    }
}

// Evaluates model 1 at D. When that fails, the caller's choice decides the error raised: overflow
// whatever the cause, or the model's own error.
double hugershoffValue(const Regression &f, double D, HugershoffError raised)
{
    const ModelValue v = regressionModelValue(1, f.coef(1), f.coef(2), f.coef(3), D);
    if (!v.ok())
        raiseError(raised == HugershoffError::Overflow ? vbErr::Overflow : v.error);
    return v.value;
}

void FnHugershoffFit(const VbArray<double> &dfXin, const VbArray<double> &dfYin, Regression &yFunction)
{
    Trap trap(moduleName, QStringLiteral("FnHugershoffFit"),
              QStringLiteral("[modFuncLib] Public Sub FnHugershoffFit(dfXin() As Double, dfYin() As Double, "
                             "yFunction As Regression)"));
    constexpr double tiny = 0.0001;
    Points points;
    if (!trap.step([&] {
            const int ndat = yFunction.ndat;
            points.x.ReDim(0, ndat);
            points.y.ReDim(0, ndat);
            for (int i = 1; i <= ndat; ++i) {
                if (dfXin(i) > tiny && dfYin(i) > tiny) {
                    ++points.n;
                    points.x(points.n) = dfXin(i);
                    points.y(points.n) = dfYin(i);
                }
            }
        }))
        return;
    // Without a single usable point the user is told and the record stays as it came, Status
    // included.
    if (points.n == 0) {
        trap.step([&] { showOncePerRun(QStringLiteral(" zu wenige Daten vorhanden !"), vbOKOnly); });
        return;
    }
    // LinHughoff takes its number of points from the record, so the reduced count must be stored
    // before the call.
    if (!trap.step([&] { yFunction.ndat = points.n; }))
        return;

    const int np = yFunction.np;
    VbArray2<double> normal;
    VbArray<double> rhs;
    if (!trap.step([&] { LinHughoff(points.x, points.y, normal, rhs, yFunction); }))
        return;
    bool singular = false;
    if (!trap.step([&] {
            VbArray2<double> beta;
            // The count of distinct values is checked first, as the elimination can return
            // meaningless numbers for such points: 20, 20 and 35 are three points but determine no
            // three coefficients. A singular system also skips the simplex.
            singular
                = fewerThanThreeDistinct(points.x, points.n) || !solveNormalEquations(normal, rhs, np, beta);
            if (singular) {
                markSingular(yFunction, np);
                return;
            }
            // The first unknown was solved as ln a and is turned back; the others enter the
            // equation linearly and are copied as they are.
            yFunction.coef(1) = checkedExp(beta(1, 1));
            for (int k = 2; k <= np; ++k)
                yFunction.coef(k) = beta(k, 1);
        })
        || singular)
        return;
    trap.step([&] { SimplexXY(points.x, points.y, yFunction, 1); });
}

// Sums up the normal equations of a polynomial with ndim coefficients, the constant first. Points
// are taken unfiltered.
void Polylinear(std::int32_t ndat, std::int16_t ndim, const VbArray<double> &dfx, const VbArray<double> &dfy,
                VbArray2<double> &X, VbArray<double> &Y)
{
    Trap trap(moduleName, QStringLiteral("Polylinear"),
              QStringLiteral("[modFuncLib] Public Sub Polylinear(ndat As Integer, ndim As Integer, dfx() As "
                             "Double, dfy() As Double, X() As Double, Y() As Double)"));
    if (!trap.step([&] {
            X.ReDim(0, ndim, 0, ndim);
            Y.ReDim(0, ndim);
        }))
        return;
    VbArray<double> power(0, ndim);
    for (int i = 1; i <= ndat; ++i) {
        if (!trap.step([&] {
                // Each power comes from the one before it, so j must run upwards: x = 2 with ndim
                // = 3 gives (1, 2, 4).
                for (int j = 1; j <= ndim; ++j)
                    power(j) = j == 1 ? 1.0 : dfx(i) * power(j - 1);
                for (int j = 1; j <= ndim; ++j) {
                    for (int k = 1; k <= ndim; ++k)
                        X(j, k) += power(j) * power(k);
                    Y(j) += power(j) * dfy(i);
                }
            }))
            return;
    }
}

// Fits y = c1 + c2 * x + c3 * x². The curve is linear in its coefficients, so the normal equations
// already give the least squares solution and no simplex follows.
void PolyRegression(const VbArray<double> &dfx, const VbArray<double> &dfy, Regression &yFunction)
{
    Trap trap(moduleName, QStringLiteral("PolyRegression"),
              QStringLiteral("[modFuncLib] Public Sub PolyRegression(dfx() As Double, dfy() As Double, "
                             "yFunction As Regression)"));
    Points points;
    if (!trap.step([&] {
            yFunction.np = 3;
            const int ndat = yFunction.ndat;
            points.x.ReDim(0, ndat);
            points.y.ReDim(0, ndat);
            for (int i = 1; i <= ndat; ++i) {
                if (dfx(i) > 0.0 && dfy(i) > 0.0) {
                    ++points.n;
                    points.x(points.n) = dfx(i);
                    points.y(points.n) = dfy(i);
                }
            }
            yFunction.ndat = points.n;
        }))
        return;
    const int np = yFunction.np;
    VbArray2<double> normal;
    VbArray<double> rhs;
    if (!trap.step(
            [&] { Polylinear(points.n, static_cast<std::int16_t>(np), points.x, points.y, normal, rhs); }))
        return;
    trap.step([&] {
        VbArray2<double> beta;
        // This also covers an input of which no point was kept: it has no distinct values and ends
        // with Status 1 and zero coefficients.
        if (fewerThanThreeDistinct(points.x, points.n) || !solveNormalEquations(normal, rhs, np, beta)) {
            markSingular(yFunction, np);
            return;
        }
        for (int k = 1; k <= np; ++k)
            yFunction.coef(k) = beta(k, 1);
    });
}

void FitExpXY(const VbArray<double> &dfx, const VbArray<double> &dfy, Regression &xFunktion)
{
    fitLogLinear(QStringLiteral("FitExpXY"),
                 QStringLiteral("[modFuncLib] Public Sub FitExpXY(dfx() As Double, dfy() As Double, "
                                "xFunktion As Regression)"),
                 dfx, dfy, xFunktion, false);
}

void FitPotenzXY(const VbArray<double> &dfx, const VbArray<double> &dfy, Regression &xFunktion)
{
    fitLogLinear(QStringLiteral("FitPotenzXY"),
                 QStringLiteral("[modFuncLib] Public Sub FitPotenzXY(dfx() As Double, dfy() As Double, "
                                "xFunktion As Regression)"),
                 dfx, dfy, xFunktion, true);
}

// Fits ln y = ln a + b / (x + c). The shift c cannot be found by a straight line, so it is fixed
// at the points' xMean for the linear step.
void FitExpXpC(const VbArray<double> &dfx, const VbArray<double> &dfy, Regression &xFunktion,
               std::int16_t &uBHD)
{
    Trap trap(moduleName, QStringLiteral("FitExpXpC"),
              QStringLiteral("[modFuncLib] Public Sub FitExpXpC(dfx() As Double, dfy() As Double, "
                             "xFunktion As Regression, uBHD As Integer)"));
    constexpr double maxStartB = 20.0;
    XpCPoints points;
    VbArray<double> u, v;
    bool tooFew = false;
    if (!trap.step([&] {
            points = xpcPoints(dfx, dfy, xFunktion.ndat);
            u.ReDim(0, points.n);
            v.ReDim(0, points.n);
            for (int k = 1; k <= points.n; ++k) {
                // With c fixed, the line runs over u = 1 / (x + c): x = 20 and a mean of 30 give u
                // = 0.02.
                u(k) = Divide(1.0, points.x(k) + points.xMean);
                v(k) = cleanMath::log(points.y(k));
            }
            // Below ten points the fit stops with Status 1 before the record's coefficients are
            // touched.
            tooFew = points.n < 10;
            if (tooFew)
                xFunktion.Status = 1;
        })
        || tooFew)
        return;
    bool rejected = false;
    if (!trap.step([&] {
            Regression line;
            line.ndat = points.n;
            line.np = 2;
            NR_FITl(u, v, line);
            xFunktion.ndat = points.n;
            xFunktion.np = 3;
            xFunktion.coef(1) = checkedExp(line.coef(1));
            xFunktion.coef(2) = line.coef(2);
            xFunktion.coef(3) = points.xMean;
            // A slope beyond 20 in either direction is refused: uBHD becomes 1 and the simplex is
            // skipped, while the record keeps the coefficients of the line. uBHD is not set back
            // here, so the caller clears it before the call.
            rejected = std::fabs(xFunktion.coef(2)) > maxStartB;
            if (rejected)
                uBHD = 1;
        })
        || rejected)
        return;
    trap.step([&] { SimplexXY(points.x, points.y, xFunktion, 2); });
}

// Reads the first ndat elements of the arrays. The fits lower ndat without moving anything in the
// caller's arrays, so the points passed here must be the ones that count stands for.
void FnRegressionR2Set(const VbArray<double> &dfx, const VbArray<double> &dfy, Regression &xFunktion)
{
    const int n = xFunktion.ndat;
    double sum = 0.0;
    for (int i = 1; i <= n; ++i)
        sum += dfy(i);
    // The mean is rounded to a single before the deviations are taken; keeping it as a double
    // would change R2 slightly.
    const float yMean = CSng(Divide(sum, n));
    double ssTot = 0.0;
    double ssRes = 0.0;
    for (int i = 1; i <= n; ++i) {
        ssTot += (dfy(i) - yMean) * (dfy(i) - yMean);
        if (xFunktion.imod < 1 || xFunktion.imod > 5)
            continue;
        const ModelValue f = regressionModelValue(xFunktion.imod, xFunktion.coef(1), xFunktion.coef(2),
                                                  xFunktion.coef(3), dfx(i));
        // No Trap surrounds this, so an error of the model goes on to the caller and R2 keeps its
        // old value.
        if (!f.ok())
            raiseError(f.error);
        ssRes += (dfy(i) - f.value) * (dfy(i) - f.value);
    }
    // The share of the scatter about the mean that the curve explains: ssRes = 50 and ssTot = 200
    // give 0.75. A curve that fits worse than the mean gives a negative value.
    xFunktion.R2 = 1.0 - Divide(ssRes, ssTot);
}
