/*
 * Fits a three-parameter Weibull distribution to class counts and computes the expected count per
 * class from it. FnBHDVtlgFit drives the steps in a fixed order: weibullClassList picks the
 * classes to fit, MLW finds start values, FSimplexVT refines them and MQA measures the remaining
 * deviation. MLW sets the location at the lower edge of the first class, has ZBrent search the
 * shape at which FunctionX is 0, and derives the scale from that shape. The parameters pass
 * between the steps in coef(1..3) of the Regression record, as location, scale and shape.
 */
#include "numerics/WeibullFit.h"

#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "numerics/RegressionModels.h"
#include "numerics/Simplex.h"
#include "platform/Conversions.h"
#include "platform/VectorState.h"

#include <algorithm>
#include <cmath>

namespace {

const QString moduleName = QStringLiteral("modFuncLib");

// The bracket in which ZBrent looks for the shape. It must stay above 0, because FunctionX divides
// by the shape.
constexpr double shapeLow = 0.0001;
constexpr double shapeHigh = 100.0;

// e^(-t^c): a negative t with a fractional shape is not defined; a power beyond the double range
// only means a survival of 0.
double survival(double t, double c)
{
    if (t < 0.0 && c != std::trunc(c))
        raiseError(vbErr::InvalidCall);
    return cleanMath::exp(-cleanMath::pow(t, c));
}

} // namespace

double FunctionX(std::int16_t ndat, const VbArray<xyDat> &xdat, double fc)
{
    Trap trap(moduleName, QStringLiteral("FunctionX"),
              QStringLiteral("[modFuncLib] Public Function FunctionX(ndat As Integer, xdat() As xyDat, fc As "
                             "Double) As Double"));
    // The maximum likelihood condition for the shape with the location held fixed: the sum of w
    // t^fc ln t over the sum of w t^fc, less 1/fc, less the weighted mean of ln t. Its root in fc
    // is the shape sought; the scale has dropped out of the equation.
    double result = 0.0;
    trap.step([&] {
        const double location = xdat(1).x - (xdat(2).x - xdat(1).x) / 2.0;
        double s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0;
        for (int i = 1; i <= ndat; ++i) {
            const double t = xdat(i).x - location;
            // At or below the location the logarithm is not defined, so the entry adds to none of
            // the sums.
            if (t <= 0.0)
                continue;
            const double w = xdat(i).y;
            const double tc = checkedPower(t, fc);
            s1 += tc * w * cleanMath::log(t);
            s2 += tc * w;
            s3 += w * cleanMath::log(t);
            s4 += w;
        }
        if (s2 == 0.0 || s4 == 0.0)
            result = 0.0;
        else
            result = s1 / s2 - Divide(1.0, fc) - s3 / s4;
    });
    return result;
}

double ZBrent(std::int16_t ndat, const VbArray<xyDat> &xdat, double x1, double x2)
{
    Trap trap(moduleName, QStringLiteral("ZBrent"),
              QStringLiteral("[modFuncLib] Public Function ZBrent(ndat As Integer, xdat() As xyDat, x1 As "
                             "Double, x2 As Double) As Double"));
    constexpr int maxIterations = 200;
    constexpr double eps = 3e-8;
    constexpr double tol = 1e-9;
    double result = 0.0;
    trap.step([&] {
        double a = x1, b = x2;
        double fa = FunctionX(ndat, xdat, a);
        double fb = FunctionX(ndat, xdat, b);
        // The same sign at both ends means no bracketed root. The 0 returned is the mark MLW tests
        // for; it cannot be a real shape, as the bracket starts above 0.
        if (fa * fb > 0.0) {
            result = 0.0;
            return;
        }
        // Equal to fb on purpose: unless fb is 0, the first pass then enters the branch below,
        // which gives c, d and e their first real values.
        double fc = fb;
        double c = 0.0, d = 0.0, e = 0.0;
        for (int iter = 1; iter <= maxIterations; ++iter) {
            // b and c must enclose the root. When their values share a sign, the previous point a
            // takes the place of c.
            if (fb * fc > 0.0) {
                c = a;
                fc = fa;
                d = b - a;
                e = d;
            }
            // Keeps the better estimate in b. Afterwards a equals c, which selects the secant
            // formula below.
            if (std::fabs(fc) < std::fabs(fb)) {
                a = b;
                b = c;
                c = a;
                fa = fb;
                fb = fc;
                fc = fa;
            }
            // The tolerance grows with the estimate: at b = 3 it is 2 * 3e-8 * 3 + 0.5e-9, about
            // 1.8e-7.
            const double tol1 = 2.0 * eps * std::fabs(b) + 0.5 * tol;
            const double xm = 0.5 * (c - b);
            if (std::fabs(xm) <= tol1 || fb == 0.0) {
                result = b;
                return;
            }
            // Interpolation is tried only while the step before last was large enough and the last
            // one reduced the function value; otherwise the interval is halved.
            if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
                // Inverse quadratic interpolation, or the secant when only two points are distinct.
                const double s = fb / fa;
                double p, q;
                if (a == c) {
                    p = 2.0 * xm * s;
                    q = 1.0 - s;
                } else {
                    q = fa / fc;
                    const double r = fb / fc;
                    p = s * (2.0 * xm * q * (q - r) - (b - a) * (r - 1.0));
                    q = (q - 1.0) * (r - 1.0) * (s - 1.0);
                }
                if (p > 0.0)
                    q = -q;
                p = std::fabs(p);
                // The step p / q is accepted only if it stays within about three quarters of the
                // way from b to c and is shorter than half the step before last. A step pointing
                // away from c makes min1 negative and is refused, so halving takes over.
                const double min1 = 3.0 * xm * q - std::fabs(tol1 * q);
                const double min2 = std::fabs(e * q);
                if (2.0 * p < std::min(min1, min2)) {
                    e = d;
                    d = p / q;
                } else {
                    d = xm;
                    e = d;
                }
            } else {
                d = xm;
                e = d;
            }
            a = b;
            fa = fb;
            // Moves by at least tol1 towards c, so that the next evaluation does not fall on
            // practically the same point.
            if (std::fabs(d) > tol1)
                b += d;
            else
                b += xm > 0.0 ? tol1 : -tol1;
            fb = FunctionX(ndat, xdat, b);
        }
        // Reached when the passes run out: the latest estimate is returned although the tolerance
        // was not met.
        result = b;
    });
    return result;
}

bool MLW(std::int16_t ndat, const VbArray<xyDat> &xdat, double xSum, Regression &xParam, std::int16_t &np)
{
    Trap trap(moduleName, QStringLiteral("MLW"),
              QStringLiteral("[modFuncLib] Public Sub MLW(ndat As Integer, xdat() As xyDat, xSum As Double, "
                             "xParam As Regression, np As Integer)"));
    double a = 0.0, b = 0.0, c = 0.0;
    bool found = false;
    if (!trap.step([&] {
            np = 3;
            // The lower edge of the first class. FunctionX derives its own location from the
            // spacing of the first two entries, which matches this one when they lie one class
            // width apart.
            a = xdat(1).x - gBestand.StufBreite / 2.0;
            c = ZBrent(ndat, xdat, shapeLow, shapeHigh);
            // No sign change on the bracket: no shape, so no scale either.
            found = c != 0.0;
        })
        || !found)
        return false;
    if (!trap.step([&] {
            double s = 0.0;
            for (int i = 1; i <= ndat; ++i)
                if (xdat(i).x > 0.0 && xdat(i).y > 0.0)
                    s += checkedPower(xdat(i).x - a, c) * xdat(i).y;
            // The scale follows from the shape as the mean of (x - a)^c, raised to 1/c. For c = 2
            // and one stem each at distances 1 and 7, the mean is 25 and b is 5.
            b = checkedPower(Divide(s, xSum), Divide(1.0, c));
        }))
        return false;
    // Stored only when all three are known, so a start that fails earlier leaves the coefficients
    // as they were.
    trap.step([&] {
        xParam.coef(1) = a;
        xParam.coef(2) = b;
        xParam.coef(3) = c;
    });
    return true;
}

double MQA(std::int16_t ndat, const VbArray<xyDat> &sDat)
{
    Trap trap(moduleName, QStringLiteral("MQA"),
              QStringLiteral("[modFuncLib] Public Function MQA(ndat As Integer, sDat() As xyDat) As Double"));
    double result = 0.0;
    trap.step([&] {
        double sum = 0.0;
        double squares = 0.0;
        for (int i = 1; i <= ndat; ++i) {
            const double d = sDat(i).x - sDat(i).y;
            sum += d;
            squares += d * d;
        }
        // Spread plus bias: differences of 1, 1 and 4 give sqrt(18 / 2) + 6 / 3 = 5. It needs at
        // least two pairs.
        result = std::sqrt(Divide(squares, ndat - 1.0)) + std::fabs(Divide(sum, ndat));
    });
    return result;
}

WeibullClassList weibullClassList(std::int16_t ndat, const VbArray<double> &xdat, const VbArray<double> &yDat)
{
    WeibullClassList list;
    // Room for ndat entries; a rule that reads the second entry of a one-entry list reads (0, 0).
    list.entries.ReDim(0, std::max<int>(ndat, 2));
    // Each class appends at most one entry, so the list cannot outgrow ndat.
    auto append = [&](double x, double y) { list.entries(++list.n) = {x, y}; };
    for (int i = 1; i <= ndat; ++i) {
        const double y = yDat(i);
        if (y > 0.0) {
            append(xdat(i), y);
            // Both are indices into xdat, not into entries, and only occupied classes set them;
            // filled gaps do not.
            if (list.firstClass == 0)
                list.firstClass = static_cast<std::int16_t>(i);
            else
                list.lastClass = static_cast<std::int16_t>(i);
        } else if (i > 1 && i < ndat) {
            // Bridges gaps of one or two empty classes with the mean of the occupied neighbours.
            // 8, 0, 4 gets 6 in the middle; 8, 0, 0, 4 gets 6 in the first empty class and no
            // entry for the second, because the neighbours are read from yDat and not from the
            // filled values.
            if (yDat(i - 1) > 0.0 && yDat(i + 1) > 0.0)
                append(xdat(i), (yDat(i - 1) + yDat(i + 1)) / 2.0);
            else if (yDat(i - 1) > 0.0 && yDat(i + 1) == 0.0 && i <= ndat - 2 && yDat(i + 2) > 0.0)
                append(xdat(i), (yDat(i - 1) + yDat(i + 2)) / 2.0);
        }
    }
    return list;
}

void FnBHDVtlgFit(std::int16_t ndat, const VbArray<double> &xdat, const VbArray<double> &yDat,
                  VbArray<double> &hydat, Regression &xParam)
{
    Trap trap(
        moduleName, QStringLiteral("FnBHDVtlgFit"),
        QStringLiteral("[modFuncLib] Public Sub FnBHDVtlgFit(ndat As Integer, xdat() As Double, yDat() As "
                       "Double, hydat() As Double, xParam As Regression)"));
    WeibullClassList list;
    double total = 0.0;
    if (!trap.step([&] {
            // Dimensioned before the early returns, so the caller gets an array of the right size
            // even without a fit.
            hydat.ReDim(0, ndat);
            list = weibullClassList(ndat, xdat, yDat);
            for (int i = 1; i <= ndat; ++i)
                total += yDat(i);
        }))
        return;
    if (total == 0.0)
        return;
    // A single class has no deviation measure (it divides by ndat - 1): no fit.
    if (ndat < 2) {
        trap.step([&] { xParam.Status = 1; });
        return;
    }

    std::int16_t np = 0;
    bool started = false;
    if (!trap.step([&] { started = MLW(list.n, list.entries, total, xParam, np); }))
        return;
    if (!started) {
        trap.step([&] { xParam.Status = 1; });
        return;
    }
    if (!trap.step([&] { FSimplexVT(list.n, list.entries, total, xParam, np); }))
        return;

    int from = list.firstClass;
    int to = list.lastClass;
    // The fitted curve may reach one class beyond the occupied ones: with classes 3 to 7 of 10
    // occupied, 2 to 8 are filled.
    if (!trap.step([&] {
            if (from > 1)
                --from;
            if (to < ndat - 1)
                ++to;
        }))
        return;
    const double halfWidth = (list.entries(2).x - list.entries(1).x) / 2.0;
    const double a = xParam.coef(1);
    const double b = xParam.coef(2);
    const double c = xParam.coef(3);
    for (int i = 1; i <= ndat; ++i) {
        if (!trap.step([&] {
                hydat(i) = 0.0;
                const double x = xdat(i);
                // The expected count is the total times the drop in survival across the class: 200
                // stems with 0.9 at the lower edge and 0.7 at the upper give 40. Requiring x >= a
                // + halfWidth keeps the lower edge at or above the location; with a positive b,
                // survival then gets no negative argument and does not raise.
                if (i >= from && i <= to && x >= a + halfWidth)
                    hydat(i) = total
                        * (survival((x - halfWidth - a) / b, c) - survival((x + halfWidth - a) / b, c));
            }))
            return;
    }

    // Observed and fitted counts are compared over all ndat classes, including those whose fitted
    // count was set to 0.
    trap.step([&] {
        VbArray<xyDat> pairs(0, ndat);
        for (int i = 1; i <= ndat; ++i)
            pairs(i) = {yDat(i), hydat(i)};
        xParam.Residuum = MQA(ndat, pairs);
    });
}
