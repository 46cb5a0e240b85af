#include "harvest/HarvestOptimiser.h"

#include "foundation/ErrorTrap.h"
#include "harvest/HarvestSimplex.h"
#include "harvest/HarvestTargets.h"
#include "numerics/Simplex.h"
#include "platform/Conversions.h"

#include <algorithm>

namespace {

const QString moduleName = QStringLiteral("HarvestOptimiser");

// The start vertices change one class's start harvest by 5 %.
constexpr double startStep = 0.05;

} // namespace

void FnNTZzOrientSet(std::int16_t iProg, std::int16_t iBArt, const VbArray<xyDat> &smxyDat,
                     VbArray2<Nutzung> &yNTZDat, const VbArray<mxParameter> &yMatParam)
{
    Trap trap(
        moduleName, QStringLiteral("FnNTZzOrientSet"),
        QStringLiteral("[HarvestOptimiser] Public Sub FnNTZzOrientSet(iProg As Integer, iBArt As Integer, "
                       "smxyDat() As xyDat, yNTZDat() As Nutzung, yMatParam() As mxParameter)"));
    const std::int16_t n = yNTZDat(iProg, iBArt).nStuf;
    // The simplex needs two vertices, so a record without classes gets no harvest.
    if (n < 1)
        return;
    VbArray<xyDat> xy;
    VbArray<double> s;
    VbArray2<double> p;
    VbArray<double> y;
    VbArray<double> trial;
    std::int16_t m = n;
    int best = 0;

    trap.run({
        [&] {
            xy.ReDim(0, n);
            s.ReDim(0, n);
            p.ReDim(0, n + 1, 0, n);
            y.ReDim(0, n + 1);
        },
        [&] {
            const Nutzung &R = yNTZDat(iProg, iBArt);
            for (int k = 1; k <= n; ++k) {
                xy(k).x = R.nRBHD(k);
                xy(k).y = R.nPlwk(k);
            }
            m = n;
            for (int k = n; k >= 1; --k)
                if (xy(k).x > 0.0 || xy(k).y > 0.0) {
                    m = static_cast<std::int16_t>(k);
                    break;
                }
        },
        [&] {
            const Nutzung &R = yNTZDat(iProg, iBArt);
            const double a = Int(0.3 * m);
            const double b = Int(0.6 * m);
            for (int k = 1; k <= m; ++k) {
                const double d = xy(k).x - xy(k).y; // the species' surplus over its curve
                const double e = smxyDat(k).x - smxyDat(k).y; // that of all species together
                if (k <= a)
                    s(k) = d <= 0.0 || e <= 0.0 ? 0.0 : 0.3 * d;
                else if (k <= b)
                    s(k) = d < 0.0 || e < 0.0 ? 0.0 : 0.3 * d;
                else
                    s(k) = d < 0.0 || e < 0.0 ? 0.0 : 0.5 * d;
            }
            if (gPlanParameter.bZielBHDFest)
                for (int k = 1; k <= m; ++k)
                    if (R.mBHD(k) >= gPlanParameter.ZielBHD(iBArt))
                        s(k) = xy(k).x;
        },
        [&] {
            trial.ReDim(0, m + 1);
            for (int r = 1; r <= m + 1; ++r) {
                for (int k = 1; k <= m; ++k)
                    p(r, k) = s(k);
                if (r == 2)
                    p(2, 1) = (1.0 - startStep) * s(1);
                else if (r >= 3)
                    p(r, r - 1) = (1.0 + startStep) * s(r - 1);
                for (int k = 1; k <= m; ++k)
                    trial(k) = p(r, k);
                // The start vertices are evaluated as they are, without the trial limits.
                y(r) = FnNTZEvaluate(iProg, iBArt, m, yMatParam, yNTZDat, trial);
            }
        },
        [&] { AMOEBANTZ(iProg, iBArt, m, smxyDat, xy, yMatParam, yNTZDat, p, y); },
        [&] {
            double lowest = simplexNoValue;
            best = 0;
            for (int r = 1; r <= m + 1; ++r)
                if (y(r) < lowest) {
                    lowest = y(r);
                    best = r;
                }
        },
        [&] {
            // Row 0 holds zeros: without a usable vertex nothing is harvested. The harvest is capped at
            // the stems before it is evaluated, so that the stand left and its projection belong to the
            // harvest stored.
            trial.ReDim(0, m + 1);
            for (int k = 1; k <= m; ++k)
                trial(k) = std::min(p(best, k), xy(k).x);
            FnNTZEvaluate(iProg, iBArt, m, yMatParam, yNTZDat, trial);
        },
        [&] { FnNTZFaktorSet(iProg, iBArt, gPlanParameter.ZielBHD(iBArt), xy, yNTZDat, trial); },
    });
}

void FnNTZFaktorSet(std::int16_t iProg, std::int16_t iBArt, float zBHD, const VbArray<xyDat> &mxyDat,
                    VbArray2<Nutzung> &xNTZDat, VbArray<double> &xNTZ)
{
    Q_UNUSED(zBHD);
    Trap trap(
        moduleName, QStringLiteral("FnNTZFaktorSet"),
        QStringLiteral("[HarvestOptimiser] Public Sub FnNTZFaktorSet(iProg As Integer, iBArt As Integer, "
                       "zBHD As Single, mxyDat() As xyDat, xNTZDat() As Nutzung, xNTZ() As Double)"));
    trap.step([&] {
        Nutzung &R = xNTZDat(iProg, iBArt);
        for (int k = 1; k <= R.nStuf; ++k) {
            if (k > xNTZ.UBound()) {
                R.nSNTZ(k) = 0.0f;
                continue;
            }
            if (xNTZ(k) > mxyDat(k).x)
                xNTZ(k) = mxyDat(k).x;
            R.nSNTZ(k) = float(xNTZ(k));
        }
    });
}
