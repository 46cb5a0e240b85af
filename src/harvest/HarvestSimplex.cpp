#include "harvest/HarvestSimplex.h"

#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "harvest/HarvestTargets.h"
#include "numerics/Simplex.h"
#include "platform/Conversions.h"
#include "platform/Random.h"

namespace {

const QString moduleName = QStringLiteral("HarvestSimplex");

// No tiny term: two values of 0 end the search with the simplex as it is.
constexpr simplex::StopRule stopNTZ {0.0001, 0.0, 2000};
// The trial point lies beyond the centroid at half the distance from the worst vertex.
constexpr double reflectionNTZ = 0.5;

} // namespace

void AMOEBANTZ(std::int16_t iProg, std::int16_t iBArt, std::int16_t ndat, const VbArray<xyDat> &smxyDat,
               const VbArray<xyDat> &kxyDat, const VbArray<mxParameter> &yMatParam,
               VbArray2<Nutzung> &yNTZDat, VbArray2<double> &p, VbArray<double> &y)
{
    Trap trap(
        moduleName, QStringLiteral("AMOEBANTZ"),
        QStringLiteral("[HarvestSimplex] Public Sub AMOEBANTZ(iProg As Integer, iBArt As Integer, ndat As "
                       "Integer, smxyDat() As xyDat, kxyDat() As xyDat, yMatParam() As mxParameter, "
                       "yNTZDat() As Nutzung, p() As Double, y() As Double)"));
    trap.step([&] {
        // FnNTZEvaluate's value of each trial, without writing the plan record: the optimiser evaluates
        // the harvest it stores in the record afterwards.
        const HarvestObjective objective(iProg, iBArt, ndat, yMatParam, yNTZDat);
        simplex::search(
            p, y, ndat, stopNTZ,
            [&](VbArray<double> &trial) { FnNTZLimit(iBArt, ndat, kxyDat, smxyDat, trial); },
            [&](VbArray<double> &trial) { return objective(trial); }, reflectionNTZ);
    });
}

void FnNTZLimit(std::int16_t iBArt, std::int16_t ndat, const VbArray<xyDat> &cxydat,
                const VbArray<xyDat> &mxydat, VbArray<double> &xdat)
{
    Q_UNUSED(mxydat);
    Trap trap(
        moduleName, QStringLiteral("FnNTZLimit"),
        QStringLiteral("[HarvestSimplex] Public Sub FnNTZLimit(iBArt As Integer, ndat As Integer, cxydat() "
                       "As xyDat, mxydat() As xyDat, xdat() As Double)"));
    std::int16_t t = 0;
    if (!trap.step([&] {
            // 30 % of the diameter span of ndat classes, the span a 16-bit product.
            const std::int16_t span = CInt(double(ndat) * gBestand.StufBreite);
            t = CInt(0.3 * span);
        }))
        return;
    // The simplex limits every trial point, thousands a plan: what takenWhole asks of each class is read
    // once, and so are the bounds of the classes (the checked accessors raise where they do not hold).
    const bool fixedTarget = gPlanParameter.bZielBHDFest;
    const float target = fixedTarget ? gCurveDerived.ZielBHD(iBArt) : 0.0f;
    const auto limitClass = [&](double x, double D, double &trial) {
        double limited = trial;
        if (D <= t) {
            if (limited > x)
                limited = 0.3 * x;
        } else {
            // Drawn whether it is needed or not: the plan depends on the number of draws.
            const float r = Rnd();
            if (limited >= x)
                limited = x + 1.5 * r;
        }
        if (fixedTarget && float(D) > target)
            limited = x;
        trial = limited < 0.0 ? 0.0 : limited;
    };
    const bool inBounds = ndat >= 1 && ndat <= maxClasses && cxydat.isAllocated() && cxydat.LBound() <= 1
        && cxydat.UBound() >= ndat && xdat.isAllocated() && xdat.LBound() <= 1 && xdat.UBound() >= ndat;
    const xyDat *stems = inBounds ? &cxydat(1) : nullptr;
    const double *midpoints = inBounds ? &gBestand.mBHD(1) : nullptr;
    double *trials = inBounds ? &xdat(1) : nullptr;
    for (int k = 1; k <= ndat; ++k) {
        if (!trap.step([&] {
                if (inBounds)
                    limitClass(stems[k - 1].x, midpoints[k - 1], trials[k - 1]);
                else
                    limitClass(cxydat(k).x, gBestand.mBHD(k), xdat(k));
            }))
            return;
    }
}

bool takenWhole(std::int16_t iBArt, int k)
{
    return gPlanParameter.bZielBHDFest && float(gBestand.mBHD(k)) > gCurveDerived.ZielBHD(iBArt);
}
