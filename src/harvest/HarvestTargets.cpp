#include "harvest/HarvestTargets.h"

#include "equilibrium/CurveTargets.h"
#include "foundation/ErrorTrap.h"
#include "harvest/PlanRecords.h"
#include "harvest/StandProjection.h"
#include "numerics/Simplex.h"

double FnNTZEvaluate(std::int16_t iProg, std::int16_t iBArt, std::int16_t ndat,
                     const VbArray<mxParameter> &mMatParam, VbArray2<Nutzung> &yNTZDat,
                     const VbArray<double> &xNTZ)
{
    Trap trap(QStringLiteral("HarvestTargets"), QStringLiteral("FnNTZEvaluate"),
              QStringLiteral("[HarvestTargets] Public Function FnNTZEvaluate(iProg As Integer, iBArt As "
                             "Integer, ndat As Integer, mMatParam() As mxParameter, yNTZDat() As Nutzung, "
                             "xNTZ() As Double) As Double"));
    // A trial whose evaluation the user left must not look like the best one.
    double result = simplexNoValue;
    double sum = 0.0;
    // Steps one by one: the optimiser evaluates thousands of trial harvests.
    if (!trap.step([&] {
            Nutzung &R = yNTZDat(iProg, iBArt);
            for (int i = 1; i <= ndat; ++i)
                R.nNBHD(i) = float(double(R.nRBHD(i)) - xNTZ(i));
        }))
        return result;
    if (!trap.step([&] { FnBestandPrognoseSet(iProg, iBArt, yNTZDat, mMatParam); }))
        return result;
    if (!trap.step([&] {
            const Nutzung &R = yNTZDat(iProg, iBArt);
            sum = 0.0;
            for (int i = 1; i <= ndat; ++i)
                sum += double(R.nPBHD(i)) * stockPerStem(iBArt, static_cast<std::int16_t>(i), R.mBHD(i));
        }))
        return result;
    trap.step([&] {
        if (gPlanParameter.ZielGVSumme > 0.0f) {
            const double deviation = sum - double(gPlanParameter.ZielGV(iBArt));
            result = deviation * deviation;
        } else {
            result = sum;
        }
    });
    return result;
}

void deriveCurveTargets()
{
    // A split stand target gives every species its share of the curves' target stocks, settled here as
    // the curve run settles it: the curve need not have been computed in the same run.
    if (gPlanParameter.bZielGVFest && gPlanParameter.bZielAnteil) {
        FnZielAnteilSet();
        return;
    }
    const std::int16_t last = gBestand.nAufn;
    float total = 0.0f;
    for (int i = 1; i <= gBestand.nBArt; ++i) {
        // A species without a target of its own plans towards its curve's: with a target of 0 the plan
        // would take its whole stock.
        if (!gPlanParameter.bZielGVFest || !(gPlanParameter.ZielGV(i) > 0.0f))
            gPlanParameter.ZielGV(i) = gPlanParameter.PlwZielVorrat(last, i);
        total += gPlanParameter.ZielGV(i);
    }
    gPlanParameter.ZielGVSumme = total;
}
