#include "numerics/Simplex.h"

#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "numerics/RegressionModels.h"
#include "platform/VectorState.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The work vectors of the search hold coefficients 1..40.
constexpr int workSize = 40;
// Relative step of the start vertices.
constexpr double startStep = 0.05;

constexpr simplex::StopRule stopXY {1e-10, 1e-10};
constexpr simplex::StopRule stopVT {1e-7, 0.0};

void copyVertex(const VbArray2<double> &p, int i, int n, VbArray<double> &to)
{
    for (int j = 1; j <= n; ++j)
        to(j) = p(i, j);
}

// Start simplex around coef(1..n): vertex 1 the start values, vertex 2 with coefficient 1 lowered by
// 5 %, vertex k (3..n+1) with coefficient k-1 raised by 5 %.
void buildStartSimplex(const Regression &record, int n, VbArray2<double> &p)
{
    p.ReDim(0, n + 1, 0, n);
    for (int i = 1; i <= n + 1; ++i)
        for (int j = 1; j <= n; ++j)
            p(i, j) = record.coef(j);
    p(2, 1) = record.coef(1) * (1.0 - startStep);
    for (int k = 3; k <= n + 1; ++k)
        p(k, k - 1) = record.coef(k - 1) * (1.0 + startStep);
}

// Writes the best vertex (the first with the smallest value below 1e16) into coef(1..n), or zeros when
// no vertex is usable.
void writeBestVertex(const VbArray2<double> &p, const VbArray<double> &y, int n, Regression &record)
{
    double best = simplexNoValue;
    int ibest = 0;
    for (int i = 1; i <= n + 1; ++i) {
        if (y(i) < best) {
            best = y(i);
            ibest = i;
        }
    }
    for (int j = 1; j <= n; ++j)
        record.coef(j) = ibest == 0 ? 0.0 : p(ibest, j);
}

} // namespace

namespace simplex {

Ranking rank(const VbArray<double> &y, int mpts)
{
    // Every pass of a search ranks its vertices: the bounds are checked once, value i at v[i - 1].
    (void)y(1);
    (void)y(std::max(2, mpts));
    const double *v = &y(1);
    Ranking r;
    r.lowest = 1;
    if (v[0] > v[1]) {
        r.highest = 1;
        r.nextHighest = 2;
    } else {
        r.highest = 2;
        r.nextHighest = 1;
    }
    for (int i = 1; i <= mpts; ++i) {
        const double value = v[i - 1];
        if (value < v[r.lowest - 1])
            r.lowest = i;
        if (value > v[r.highest - 1]) {
            r.nextHighest = r.highest;
            r.highest = i;
        } else if (value > v[r.nextHighest - 1] && i != r.highest) {
            r.nextHighest = i;
        }
    }
    return r;
}

int search(VbArray2<double> &p, VbArray<double> &y, int n, StopRule stop, const Limit &limit,
           const Objective &objective, double reflection)
{
    const int mpts = n + 1;
    VbArray<double> centroid(0, workSize);
    VbArray<double> reflected(0, workSize);
    VbArray<double> trial(0, workSize);
    // (The centroid's sums hold as many coefficients as the work vectors.)
    (void)centroid(std::max(n, 0));
    int passes = 0;
    // The centroid sums the vertices other than the worst in their order, coefficient by coefficient.
    // Most passes replace one vertex only, so the sums of the vertices 1 to k (k = 0 to known) are kept
    // while those vertices stay: a centroid starts from the sum of the vertices before the worst and adds
    // the ones after it, the same additions in the same order as a sum afresh.
    std::array<std::array<double, workSize + 1>, workSize + 2> leading;
    int known = 0;
    for (int j = 1; j <= n; ++j)
        leading[0][j] = 0.0;
    const auto changedFrom = [&](int vertex) { known = std::min(known, vertex - 1); };
    // Every pass works on whole vertices: their bounds are checked once, coefficient j of vertex i at
    // vertexRow(i)[j - 1] and of the work vectors at c, q and q2[j - 1].
    const auto vertexRow = [&](int i) -> double * {
        if (n < 1)
            return nullptr;
        (void)p(i, n);
        return &p(i, 1);
    };
    double *const c = &centroid(1);
    double *const q = &reflected(1);
    double *const q2 = &trial(1);
    const auto replaceWorst = [&](int worst, const double *point, double value) {
        double *vertex = vertexRow(worst);
        for (int j = 1; j <= n; ++j)
            vertex[j - 1] = point[j - 1];
        y(worst) = value;
        changedFrom(worst);
    };

    for (;;) {
        const Ranking r = rank(y, mpts);
        const int ilo = r.lowest;
        const int ihi = r.highest;

        const double scale = std::fabs(y(ihi)) + std::fabs(y(ilo));
        if (scale == 0.0)
            return passes;
        if (2.0 * std::fabs(y(ihi) - y(ilo)) / (scale + stop.tiny) < stop.tolerance)
            return passes;
        if (passes == stop.maxPasses)
            return passes;
        ++passes;

        // The centroid of the other vertices.
        for (; known < ihi - 1; ++known) {
            const double *vertex = vertexRow(known + 1);
            for (int j = 1; j <= n; ++j)
                leading[known + 1][j] = leading[known][j] + vertex[j - 1];
        }
        std::array<double, workSize + 1> sums = leading[ihi - 1];
        for (int i = ihi + 1; i <= mpts; ++i) {
            const double *vertex = vertexRow(i);
            for (int j = 1; j <= n; ++j)
                sums[j] += vertex[j - 1];
        }
        for (int j = 1; j <= n; ++j)
            c[j - 1] = sums[j] / n;

        const double *worst = vertexRow(ihi);
        for (int j = 1; j <= n; ++j)
            q[j - 1] = (1.0 + reflection) * c[j - 1] - reflection * worst[j - 1];
        limit(reflected);
        const double yr = objective(reflected);

        if (yr <= y(ilo)) {
            // Expansion.
            for (int j = 1; j <= n; ++j)
                q2[j - 1] = 2.0 * q[j - 1] - c[j - 1];
            limit(trial);
            const double ye = objective(trial);
            if (ye < y(ilo))
                replaceWorst(ihi, q2, ye);
            else
                replaceWorst(ihi, q, yr);
        } else if (yr >= y(r.nextHighest)) {
            if (yr < y(ihi))
                replaceWorst(ihi, q, yr);
            // Contraction from the highest vertex as it now stands.
            for (int j = 1; j <= n; ++j)
                q2[j - 1] = 0.5 * worst[j - 1] + 0.5 * c[j - 1];
            limit(trial);
            const double ye = objective(trial);
            if (ye < y(ihi)) {
                replaceWorst(ihi, q2, ye);
            } else {
                // Shrink towards the lowest vertex; the vertices are stored unlimited, their values
                // taken at limited copies.
                changedFrom(ilo == 1 ? 2 : 1);
                for (int i = 1; i <= mpts; ++i) {
                    if (i == ilo)
                        continue;
                    for (int j = 1; j <= n; ++j)
                        p(i, j) = 0.5 * (p(i, j) + p(ilo, j));
                    copyVertex(p, i, n, trial);
                    limit(trial);
                    y(i) = objective(trial);
                }
            }
        } else {
            replaceWorst(ihi, q, yr);
        }
    }
}

} // namespace simplex

double EVALPXY(std::int32_t nfdata, const VbArray<double> &dfx, const VbArray<double> &dfy,
               const VbArray<double> &fr, std::int16_t imod)
{
    const bool usesC = imod >= 1 && imod <= 3;
    const double a = fr(1);
    const double b = fr(2);
    const double c = usesC ? fr(3) : 0.0;
    double sum = 0.0;
    for (int i = 1; i <= nfdata; ++i) {
        const ModelValue v = regressionModelValue(imod, a, b, c, dfx(i));
        // An undefined point must not reach the ranking as NaN or infinity.
        if (!v.ok())
            return simplexNoValue;
        const double d = dfy(i) - v.value;
        sum += d * d;
    }
    return std::isfinite(sum) ? sum : simplexNoValue;
}

void LIMITXY(std::int32_t ndat, VbArray<double> &pva, const VbArray<double> &dfx, std::int16_t imod)
{
    if (imod != 2)
        return;
    for (int i = 1; i <= ndat; ++i) {
        if (pva(3) + dfx(i) < 0.1) {
            pva(3) += 0.1;
            return;
        }
    }
}

void AMOEBAXY(const VbArray<double> &dfx, const VbArray<double> &dfy, VbArray2<double> &p, VbArray<double> &y,
              const Regression &yFunktion, std::int16_t imod)
{
    const std::int32_t ndat = yFunktion.ndat;
    simplex::search(
        p, y, yFunktion.np, stopXY, [&](VbArray<double> &pt) { LIMITXY(ndat, pt, dfx, imod); },
        [&](VbArray<double> &pt) { return EVALPXY(ndat, dfx, dfy, pt, imod); });
}

void SimplexXY(const VbArray<double> &dfx, const VbArray<double> &dfy, Regression &yFunktion,
               std::int16_t imod)
{
    Trap trap(QStringLiteral("modFuncLib"), QStringLiteral("SimplexXY"),
              QStringLiteral("[modFuncLib] Public Sub SimplexXY(dfx() As Double, dfy() As Double, "
                             "yFunktion As Regression, imod As Integer)"));
    const int n = yFunktion.np;
    VbArray2<double> p;
    VbArray<double> y;
    if (!trap.step([&] {
            buildStartSimplex(yFunktion, n, p);
            y.ReDim(0, n + 1);
            VbArray<double> vertex(0, workSize);
            for (int i = 1; i <= n + 1; ++i) {
                copyVertex(p, i, n, vertex);
                y(i) = EVALPXY(yFunktion.ndat, dfx, dfy, vertex, imod);
            }
        }))
        return;
    if (!trap.step([&] { AMOEBAXY(dfx, dfy, p, y, yFunktion, imod); }))
        return;
    trap.step([&] { writeBestVertex(p, y, n, yFunktion); });
}

double EVALPVT(std::int16_t ndat, const VbArray<xyDat> &xdat, double sumBHD, VbArray<double> &fr)
{
    LIMITVT(xdat, fr);
    const double a = fr(1);
    const double b = fr(2);
    const double c = fr(3);
    const double h = gBestand.StufBreite / 2.0;
    double sum = 0.0;
    for (int i = 1; i <= ndat; ++i) {
        const double x = xdat(i).x;
        const double y = xdat(i).y;
        if (x <= 0.0 || y <= 0.0)
            continue;
        // A location above the lower class edge makes a fractional power of a negative number, which
        // is not defined; a power beyond the double range only means a survival of 0.
        const double lowerBase = (x - a - h) / b;
        const double upperBase = (x - a + h) / b;
        if ((lowerBase < 0.0 || upperBase < 0.0) && c != std::trunc(c))
            return simplexNoValue;
        const double e
            = (cleanMath::exp(-cleanMath::pow(lowerBase, c)) - cleanMath::exp(-cleanMath::pow(upperBase, c)))
            * sumBHD;
        sum += (y - e) * (y - e);
    }
    return std::isfinite(sum) ? sum : simplexNoValue;
}

void LIMITVT(const VbArray<xyDat> &xdat, VbArray<double> &pva)
{
    const double halfWidth = (xdat(2).x - xdat(1).x) / 2.0;
    const double lowerEdge = xdat(1).x - halfWidth;
    if (pva(1) >= lowerEdge)
        pva(1) = pva(1) - 1.01 * (pva(1) - lowerEdge);
    if (pva(1) <= 0.0)
        pva(1) = 0.5;
    if (pva(2) <= 0.0)
        pva(2) = 0.5;
    if (pva(3) <= 0.0)
        pva(3) = 0.5;
}

void AMOEBAVT(std::int16_t ndat, const VbArray<xyDat> &xdat, double sumBHD, VbArray2<double> &p,
              VbArray<double> &Y, std::int16_t ndim)
{
    simplex::search(
        p, Y, ndim, stopVT, [&](VbArray<double> &pt) { LIMITVT(xdat, pt); },
        [&](VbArray<double> &pt) { return EVALPVT(ndat, xdat, sumBHD, pt); });
}

void FSimplexVT(std::int16_t ndat, const VbArray<xyDat> &xDat, double xBHDsum, Regression &xParameter,
                std::int16_t np)
{
    Trap trap(QStringLiteral("modFuncLib"), QStringLiteral("FSimplexVT"),
              QStringLiteral("[modFuncLib] Public Sub FSimplexVT(ndat As Integer, xDat() As xyDat, "
                             "xBHDsum As Double, xParameter As Regression, np As Integer)"));
    const int n = np;
    VbArray2<double> p;
    VbArray<double> y;
    if (!trap.step([&] {
            buildStartSimplex(xParameter, n, p);
            y.ReDim(0, n + 1);
            // The objective limits a copy: a start vertex outside the limits stays in the table as it is.
            VbArray<double> vertex(0, workSize);
            for (int i = 1; i <= n + 1; ++i) {
                copyVertex(p, i, n, vertex);
                y(i) = EVALPVT(ndat, xDat, xBHDsum, vertex);
            }
        }))
        return;
    if (!trap.step([&] { AMOEBAVT(ndat, xDat, xBHDsum, p, y, np); }))
        return;
    trap.step([&] { writeBestVertex(p, y, n, xParameter); });
}
