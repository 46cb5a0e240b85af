#include "harvest/HarvestSimplex.h"

#include "foundation/ErrorTrap.h"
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
        simplex::search(
            p, y, ndat, stopNTZ,
            [&](VbArray<double> &trial) { FnNTZLimit(iBArt, ndat, kxyDat, smxyDat, trial); },
            [&](VbArray<double> &trial) {
                return FnNTZEvaluate(iProg, iBArt, ndat, yMatParam, yNTZDat, trial);
            },
            reflectionNTZ);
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
    for (int k = 1; k <= ndat; ++k) {
        if (!trap.step([&] {
                const double x = cxydat(k).x;
                const double D = gBestand.mBHD(k);
                double trial = xdat(k);
                if (D <= t) {
                    if (trial > x)
                        trial = 0.3 * x;
                } else {
                    // Drawn whether it is needed or not: the plan depends on the number of draws.
                    const float r = Rnd();
                    if (trial >= x)
                        trial = x + 1.5 * r;
                }
                if (takenWhole(iBArt, k))
                    trial = x;
                if (trial < 0.0)
                    trial = 0.0;
                xdat(k) = trial;
            }))
            return;
    }
}

bool takenWhole(std::int16_t iBArt, int k)
{
    return gPlanParameter.bZielBHDFest && float(gBestand.mBHD(k)) > gPlanParameter.ZielBHD(iBArt);
}
