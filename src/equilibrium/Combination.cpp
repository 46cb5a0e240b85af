#include "equilibrium/Combination.h"

#include "equilibrium/CurveTargets.h"
#include "foundation/ErrorTrap.h"
#include "numerics/RobustMean.h"

void FnCombinationSet(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme,
                      VbArray2<PLWkurve> &xPlwKurve)
{
    Trap trap(QStringLiteral("Combination"), QStringLiteral("FnCombinationSet"),
              QStringLiteral("[Combination] Public Sub FnCombinationSet(iAufn As Integer, iBArt As Integer, "
                             "xAufnahme() As Aufnahme, xPlwKurve() As PLWkurve)"));
    std::int16_t n = 0;
    VbArray2<double> X;
    VbArray<double> C;
    double T = 0.0;
    const float Z = gPlanParameter.ZielBHD(iBArt);
    trap.run({
        [&] {
            n = xAufnahme(iAufn, iBArt).nStuf;
            X.ReDim(0, n, 0, 3);
            const PLWkurve &curve = xPlwKurve(iAufn, iBArt);
            for (int i = 1; i <= n; ++i) {
                X(i, 1) = curve.nMitscherlich(i);
                X(i, 2) = curve.nProdan(i);
                X(i, 3) = curve.nRegression(i);
            }
        },
        [&] { bMeanValue(n, 3, X, C); },
        [&] {
            for (int i = 1; i <= n; ++i)
                if (float(xAufnahme(iAufn, iBArt).mBHD(i)) > Z)
                    C(i) = 0.0;
        },
        [&] { T = FnPlwSumVolumen(iAufn, iBArt, C, xAufnahme); },
        [&] {
            const double V = gPlanParameter.PlwZielVorrat(iAufn, iBArt);
            PLWkurve &curve = xPlwKurve(iAufn, iBArt);
            for (int i = 1; i <= n; ++i)
                curve.nKombination(i)
                    = T > 0.0 && float(xAufnahme(iAufn, iBArt).mBHD(i)) <= Z ? V * C(i) / T : 0.0;
        },
    });
}
