/*
 * Merges the three method curves already held in a curve record into one that meets the target
 * stock. combineMethodCurves does the work on a diameter function and a stock function passed in,
 * and FnCombinationSet binds these to one survey and species. The method curves and the targets in
 * gCurveDerived must therefore be in place first.
 */
#include "equilibrium/Combination.h"

#include "equilibrium/CurveTargets.h"
#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "numerics/RobustMean.h"

void combineMethodCurves(Trap &trap, PLWkurve &curve, std::int16_t n, float Z, double V,
                         const std::function<double(int)> &diameter,
                         const std::function<double(const VbArray<double> &)> &stock)
{
    VbArray2<double> X;
    VbArray<double> C;
    double T = 0.0;
    trap.run({
        [&] {
            X.ReDim(0, n, 0, 3);
            for (int i = 1; i <= n; ++i) {
                X(i, 1) = curve.nMitscherlich(i);
                X(i, 2) = curve.nProdan(i);
                X(i, 3) = curve.nRegression(i);
            }
        },
        [&] { bMeanValue(n, 3, X, C); },
        [&] {
            // The cut comes before the stock is measured, so the target stock is spread over the
            // remaining classes only.
            for (int i = 1; i <= n; ++i)
                if (diameter(i) > Z)
                    C(i) = 0.0;
        },
        [&] { T = stock(C); },
        [&] {
            // V / T is one factor for the whole curve: with V = 300 and T = 200 a mean of 10
            // becomes 15. A stock of 0 gives a curve of zeros instead of a division by zero.
            for (int i = 1; i <= n; ++i)
                curve.nKombination(i) = T > 0.0 && diameter(i) <= Z ? V * C(i) / T : 0.0;
        },
    });
}

void FnCombinationSet(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme,
                      VbArray2<PLWkurve> &xPlwKurve)
{
    Trap trap(QStringLiteral("Combination"), QStringLiteral("FnCombinationSet"),
              QStringLiteral("[Combination] Public Sub FnCombinationSet(iAufn As Integer, iBArt As Integer, "
                             "xAufnahme() As Aufnahme, xPlwKurve() As PLWkurve)"));
    const float Z = gCurveDerived.ZielBHD(iBArt);
    const Aufnahme &survey = xAufnahme(iAufn, iBArt);
    combineMethodCurves(
        trap, xPlwKurve(iAufn, iBArt), survey.nStuf, Z, gCurveDerived.PlwZielVorrat(iAufn, iBArt),
        [&](int i) { return double(survey.mBHD(i)); },
        [&](const VbArray<double> &C) { return FnPlwSumVolumen(iAufn, iBArt, C, xAufnahme); });
}
