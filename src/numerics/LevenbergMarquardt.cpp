/*
 * Fits y = a * e^(b / (x + c)) by damped least squares and supplies the straight-line fit that
 * gives its start values. FIT_XpC drives it: xpcPoints filters the input, NR_FITl fits ln y
 * against 1 / (x + mean x), and NR_FITIMX_Y is then called repeatedly, each call solving one
 * damped system with Gaussj. MRQCOFX_Y builds that system from the values and derivatives of
 * FIT1MX_Y. Between calls the state lives in the caller's ca, alpha, beta, ochisq and alamda, so
 * the first call needs a negative alamda and the later ones must receive these arguments
 * untouched.
 */
#include "numerics/LevenbergMarquardt.h"

#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "numerics/GaussJordan.h"
#include "numerics/RegressionModels.h"
#include "numerics/Simplex.h"
#include "platform/Conversions.h"
#include "platform/VectorState.h"

#include <cmath>

namespace {

// The working vectors of one step hold parameters 0..20.
constexpr int maxParameters = 20;
constexpr int minPoints = 10;
constexpr int maxIterations = 100;
// e^350 is about 1e152, so even the square of an exponential at the limit, about 1e304, still fits
// a double.
constexpr double exponentGuard = 350.0;
constexpr double startLambda = 0.001;
// Lambda grows tenfold per rejected step: from 0.001, seven rejections in a row give 10000, still
// below this limit, and the eighth gives 100000 and passes it.
constexpr double lambdaStop = 10001.0;

// Floating-point arithmetic runs on silently to infinity or NaN; this turns either into the
// overflow error, which the caller's trap can handle.
void requireFinite(double value)
{
    if (!std::isfinite(value))
        raiseError(vbErr::Overflow);
}

} // namespace

// With t = 1 / (x + c) the model is a * e^(b * t), and all derivatives reuse the one exponential.
// Example: a = 2, b = -3, c = 1, x = 2 give t = 1/3, e = 0.3679, cy = 0.7358 and der(2) = der(3) =
// 0.2453.
void FIT1MX_Y(double xp, const VbArray<double> &coe, double &cy, VbArray<double> &der, std::int16_t &errindex)
{
    const double a = coe(1);
    const double b = coe(2);
    const double c = coe(3);
    const double t = Divide(1.0, xp + c);
    // Caught before the exponential is taken.
    if (std::fabs(b * t) > exponentGuard) {
        errindex = 2;
        return;
    }
    const double e = cleanMath::exp(b * t);
    cy = a * e;
    der(1) = e;
    der(2) = a * e * t;
    // Chain rule: the derivative of t by c is -t * t, hence the sign and the second factor t.
    der(3) = -a * b * e * t * t;
    requireFinite(cy);
    requireFinite(der(2));
    requireFinite(der(3));
}

// Sums over the points the products of first derivatives (alpha) and of residual and derivative
// (beta); second derivatives of the model are left out. Row j belongs to parameter lista(j), not
// to parameter j. When errindex exceeds 1 it returns at once, with partial sums and only the lower
// triangle of alpha filled.
void MRQCOFX_Y(const VbArray<double> &X, const VbArray<double> &Y, const VbArray<double> &sig,
               std::int32_t ndata, const VbArray<double> &ca, std::int16_t ma,
               const VbArray<std::int16_t> &lista, std::int16_t mfit, VbArray2<double> &alpha,
               VbArray<double> &beta, double &chisq, std::int16_t &errindex)
{
    VbArray<double> dyda(0, ma);
    for (int j = 1; j <= mfit; ++j) {
        for (int k = 1; k <= j; ++k)
            alpha(j, k) = 0.0;
        beta(j) = 0.0;
    }
    chisq = 0.0;
    double ymod = 0.0;
    for (int i = 1; i <= ndata; ++i) {
        FIT1MX_Y(X(i), ca, ymod, dyda, errindex);
        if (errindex > 1)
            return;
        const double sig2i = 1.0 / (sig(i) * sig(i));
        const double dy = Y(i) - ymod;
        for (int j = 1; j <= mfit; ++j) {
            const double wt = dyda(lista(j)) * sig2i;
            for (int k = 1; k <= j; ++k)
                alpha(j, k) += wt * dyda(lista(k));
            beta(j) += dy * wt;
        }
        chisq += dy * dy * sig2i;
        requireFinite(chisq);
    }
    // Only k <= j was summed; the upper half is mirrored because Gaussj searches and reduces the
    // full matrix.
    for (int j = 2; j <= mfit; ++j)
        for (int k = 1; k <= j - 1; ++k)
            alpha(k, j) = alpha(j, k);
}

// Solves the damped system for a parameter change, tries it, and keeps it only if chi-square
// falls. ca, alpha, beta and ochisq always describe the last accepted point, while covar is
// scratch space until the call with lambda 0. ma may be at most 20, the size of the working
// vectors.
void NR_FITIMX_Y(const VbArray<double> &X, const VbArray<double> &Y, const VbArray<double> &sig,
                 std::int32_t ndata, VbArray<double> &ca, std::int16_t ma, VbArray<std::int16_t> &lista,
                 std::int16_t mfit, VbArray2<double> &covar, VbArray2<double> &alpha, VbArray<double> &beta,
                 std::int16_t nca, double &ochisq, double &chisq, double &alamda, std::int16_t &errindex)
{
    // Parameters outside the fitted list keep their current values in a trial.
    VbArray<double> atry(0, maxParameters);
    VbArray<double> da(0, maxParameters);
    VbArray2<double> oneda(0, maxParameters, 0, 1);
    for (int j = 1; j <= ma; ++j)
        atry(j) = ca(j);

    if (alamda < 0.0) {
        // Appends the parameters not being fitted behind the first mfit entries, so lista must
        // have room for ma entries: (3, 1) with ma = 3 becomes (3, 1, 2).
        int kk = mfit + 1;
        for (int j = 1; j <= ma; ++j) {
            bool hit = false;
            for (int k = 1; k <= mfit; ++k)
                if (lista(k) == j)
                    hit = true;
            if (!hit) {
                lista(kk) = static_cast<std::int16_t>(j);
                ++kk;
            }
        }
        alamda = startLambda;
        MRQCOFX_Y(X, Y, sig, ndata, ca, ma, lista, mfit, alpha, beta, chisq, errindex);
        if (errindex > 1)
            return;
        ochisq = chisq;
    }

    for (int j = 1; j <= mfit; ++j) {
        for (int k = 1; k <= mfit; ++k)
            covar(j, k) = alpha(j, k);
        // Damping enlarges the diagonal only: 4 becomes 4.004 at lambda 0.001. A small lambda
        // gives nearly the full Gauss-Newton step, a large one a short step downhill.
        covar(j, j) = alpha(j, j) * (1.0 + alamda);
        oneda(j, 1) = beta(j);
    }
    Gaussj(covar, mfit, nca, oneda, 1, 1, errindex);
    if (errindex > 0)
        return;
    // With lambda 0 the diagonal was not enlarged, so covar now holds the plain inverse of alpha;
    // no trial step follows.
    if (alamda == 0.0) {
        COVSRT(covar, nca, ma, lista, mfit);
        return;
    }

    for (int j = 1; j <= mfit; ++j) {
        da(j) = oneda(j, 1);
        atry(lista(j)) = ca(lista(j)) + da(j);
    }
    // covar and da have served their purpose and are overwritten with the normal equations at the
    // trial point, ready to be adopted if it is accepted.
    MRQCOFX_Y(X, Y, sig, ndata, atry, ma, lista, mfit, covar, da, chisq, errindex);
    if (errindex > 1)
        return;

    // Only a strictly smaller chi-square is a success.
    if (chisq < ochisq) {
        alamda *= 0.1;
        ochisq = chisq;
        // Adopting the trial's equations together with its parameters spares the next call an
        // evaluation at ca.
        for (int j = 1; j <= mfit; ++j) {
            for (int k = 1; k <= mfit; ++k)
                alpha(j, k) = covar(j, k);
            beta(j) = da(j);
            ca(lista(j)) = atry(lista(j));
        }
    } else {
        // ca, alpha and beta are untouched, so the next call retries from the same point with a
        // shorter step. Resetting chisq keeps it the value that belongs to ca.
        alamda *= 10.0;
        chisq = ochisq;
    }
}

// Slope from x centred on its mean, then the intercept from the sums. Example: x = 1, 2, 3 and y =
// 2, 4, 5 give slope 3 / 2 = 1.5, intercept (11 - 9) / 3 = 0.667 and R2 = 0.964. With all x equal
// the slope and R2 are 0 and the intercept is the mean y.
void NR_FITl(const VbArray<double> &xdat, const VbArray<double> &ydat, Regression &xFunktion)
{
    const int n = xFunktion.ndat;
    double sx = 0.0;
    double sy = 0.0;
    for (int i = 1; i <= n; ++i) {
        sx += xdat(i);
        sy += ydat(i);
    }
    if (n == 0)
        return;

    // Equal x have no spread, but sx / n can miss their value in the last bit, and a slope over that
    // rounding alone would have any size.
    bool equalX = true;
    for (int i = 2; i <= n && equalX; ++i)
        equalX = xdat(i) == xdat(1);
    const double xm = equalX ? xdat(1) : sx / n;
    double st = 0.0;
    double sb = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double t = xdat(i) - xm;
        st += t * t;
        // y needs no centring here: the deviations t sum to zero, so a constant in y drops out.
        sb += t * ydat(i);
    }
    const double slope = st > 0.0 ? sb / st : 0.0;
    xFunktion.coef(2) = slope;
    xFunktion.coef(1) = (sy - sx * slope) / n;

    const double ym = sy / n;
    double sxx = 0.0;
    double syy = 0.0;
    double sxy = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double dx = xdat(i) - xm;
        const double dy = ydat(i) - ym;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    xFunktion.R2 = sxx > 0.0 && syy > 0.0 ? sxy * sxy / (sxx * syy) : 0.0;
}

XpCPoints xpcPoints(const VbArray<double> &dfx, const VbArray<double> &dfy, std::int32_t ndat)
{
    XpCPoints points;
    double sum = 0.0;
    for (int i = 1; i <= ndat; ++i)
        sum += dfx(i);
    // Without any point there is no mean; the fit then has too few points anyway.
    points.xMean = ndat > 0 ? sum / ndat : 0.0;
    // Dimensioned for the case that every point is usable; only elements 1..n are filled, so
    // readers must stop at n.
    points.x.ReDim(0, ndat);
    points.y.ReDim(0, ndat);
    for (int i = 1; i <= ndat; ++i) {
        if (dfx(i) <= 0.0 || dfy(i) <= 0.0)
            continue;
        ++points.n;
        points.x(points.n) = dfx(i);
        points.y(points.n) = dfy(i);
    }
    return points;
}

// Runs in trapped steps, and a step that fails ends the fit with whatever the record holds by
// then. The coefficients are written only after the iteration, so a fit that ends earlier leaves
// the caller's coef as it was.
void FIT_XpC(const VbArray<double> &dfx, const VbArray<double> &dfy, Regression &xFunktion)
{
    Trap trap(QStringLiteral("modFuncLib"), QStringLiteral("FIT_XpC"),
              QStringLiteral("[modFuncLib] Public Sub FIT_XpC(dfx() As Double, dfy() As Double, "
                             "xFunktion As Regression)"));
    constexpr std::int16_t ma = 3;
    XpCPoints points;
    VbArray<double> ca(0, ma);
    VbArray<double> sig;
    VbArray<std::int16_t> lista(0, ma);
    VbArray2<double> alpha(0, ma, 0, ma);
    VbArray2<double> covar(0, ma, 0, ma);
    VbArray<double> beta(0, ma);
    double chisq = 0.0;
    double ochisq = 0.0;
    double alamda = -1.0;
    std::int16_t errindex = 0;
    bool tooFew = false;

    if (!trap.step([&] {
            points = xpcPoints(dfx, dfy, xFunktion.ndat);
            tooFew = points.n < minPoints;
            if (tooFew)
                xFunktion.Status = 1;
        })
        || tooFew)
        return;
    const std::int32_t n = points.n;

    if (!trap.step([&] {
            // Must follow the filtering, which still reads the input count from ndat; from here on
            // the record counts usable points only.
            xFunktion.ndat = n;
            xFunktion.np = ma;
        }))
        return;

    // Start values from the straight line ln y = ln a + b * u, u = 1 / (mean x + x).
    if (!trap.step([&] {
            VbArray<double> u(0, n);
            VbArray<double> v(0, n);
            for (int k = 1; k <= n; ++k) {
                u(k) = Divide(1.0, points.xMean + points.x(k));
                v(k) = cleanMath::log(points.y(k));
            }
            // A local record keeps the line's coefficients and R2 out of the caller's.
            Regression line;
            line.ndat = n;
            line.np = 2;
            NR_FITl(u, v, line);
            ca(1) = checkedExp(line.coef(1));
            ca(2) = line.coef(2);
            ca(3) = points.xMean;
        }))
        return;

    if (!trap.step([&] {
            // Unit weights make chi-square the plain sum of squared residuals.
            sig.ReDim(0, n);
            for (int k = 1; k <= n; ++k)
                sig(k) = 1.0;
            for (int j = 1; j <= ma; ++j)
                lista(j) = static_cast<std::int16_t>(j);
            NR_FITIMX_Y(points.x, points.y, sig, n, ca, ma, lista, ma, covar, alpha, beta, ma, ochisq, chisq,
                        alamda, errindex);
        }))
        return;
    // A fit whose first step already fails (evaluation out of range, or a singular damped system that
    // would freeze it at the start values) could not start.
    if (errindex >= 1) {
        trap.step([&] { xFunktion.Status = 1; });
        return;
    }

    if (!trap.step([&] { xFunktion.Status = 0; }))
        return;
    VbArray<double> chisqHistory(0, maxIterations);
    VbArray2<double> parameterHistory(0, maxIterations, 0, ma);
    bool left = false;
    bool evaluationFailed = false;
    for (int it = 1; it <= maxIterations && !left && !evaluationFailed; ++it) {
        if (!trap.step([&] {
                NR_FITIMX_Y(points.x, points.y, sig, n, ca, ma, lista, ma, covar, alpha, beta, ma, ochisq,
                            chisq, alamda, errindex);
                // A failed evaluation leaves a partial chi-square and no usable parameters.
                if (errindex >= 2) {
                    evaluationFailed = true;
                    return;
                }
                chisqHistory(it) = chisq;
                for (int k = 1; k <= ma; ++k)
                    parameterHistory(it, k) = ca(k);
                if (it > 6 && alamda > lambdaStop) {
                    left = true;
                    return;
                }
                if (it >= 6) {
                    // Chi-square counts as moving if it fell by at least 0.01 percent over four
                    // iterations: from 100 to 99.98 it does, to 99.995 it does not.
                    bool moving = 0.9999 * chisqHistory(it - 4) >= chisqHistory(it);
                    for (int k = 1; k <= ma; ++k) {
                        const double p = parameterHistory(it, k);
                        if (0.0001 * p <= std::fabs(p - parameterHistory(it - 4, k)))
                            moving = true;
                    }
                    if (!moving)
                        left = true;
                }
            }))
            return;
    }
    if (evaluationFailed) {
        trap.step([&] { xFunktion.Status = 1; });
        return;
    }
    // Running out of iterations is not fatal: the last accepted parameters are still written and
    // refined below.
    if (!left && !trap.step([&] { xFunktion.Status = 2; }))
        return;

    if (!trap.step([&] {
            // A separate error variable, so a singular matrix in the covariance call does not
            // change the Status of the fit.
            std::int16_t covarianceError = 0;
            alamda = 0.0;
            NR_FITIMX_Y(points.x, points.y, sig, n, ca, ma, lista, ma, covar, alpha, beta, ma, ochisq, chisq,
                        alamda, covarianceError);
        }))
        return;
    if (!trap.step([&] {
            for (int k = 1; k <= ma; ++k)
                xFunktion.coef(k) = ca(k);
        }))
        return;
    // A pole of a height curve at or above the lower diameter limit.
    if (!trap.step([&] {
            // The pole lies at x = -c: with DMin = 7, c = -9 puts it at 9 and sets Status 3,
            // replacing a 0 or 2.
            if (xFunktion.imod == 1 && CSng(xFunktion.coef(3)) <= -gProgSet.DMin)
                xFunktion.Status = 3;
        }))
        return;
    if (!trap.step([&] { SimplexXY(points.x, points.y, xFunktion, 2); }))
        return;
    trap.step([&] { xFunktion.Residuum = chisq; });
}
