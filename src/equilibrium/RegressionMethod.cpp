/*
 * Builds the stem-number curve of one survey and species in a scratch array before writing the
 * result record. Each class takes the fitted stems of the next larger class, and classes past the
 * target diameter are zeroed. The cut comes before the volume sum, since stems dropped later would
 * otherwise make the scaling factor too small.
 */
#include "equilibrium/RegressionMethod.h"

#include "equilibrium/CurveTargets.h"
#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"

void FnRegressionSet(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme,
                     const smPeriod &xPlwBasDat, VbArray2<PLWkurve> &xPlwKurve)
{
    Trap trap(
        QStringLiteral("RegressionMethod"), QStringLiteral("FnRegressionSet"),
        QStringLiteral("[RegressionMethod] Public Sub FnRegressionSet(iAufn As Integer, iBArt As Integer, "
                       "xAufnahme() As Aufnahme, xPlwBasDat As smPeriod, xPlwKurve() As PLWkurve)"));
    int n = 0;
    VbArray<double> G;
    double T = 0.0;
    const float Z = gCurveDerived.ZielBHD(iBArt);
    const Aufnahme *a = nullptr;
    trap.run({
        [&] {
            a = &xAufnahme(iAufn, iBArt);
            n = a->nStuf;
            G.ReDim(0, n);
        },
        [&] {
            // The function values of a class beyond the records' 40 count as 0.
            const auto above = [&](const FixedArray<double, maxClasses> &values, int i) {
                return i + 1 <= maxClasses ? values(i + 1) : 0.0;
            };
            const FixedArray<double, maxClasses> &I = xPlwBasDat.iR;
            for (int i = 1; i <= n; ++i) {
                // With NVtlg 30 in class i + 1 and increments of 0.4 in class i and 0.5 in class i
                // + 1, G(i) is 30 * 0.5 / 0.4 = 37.5; when I(i) is not above 0 there is nothing to
                // divide by and the 30 stays.
                const double NV = above(xPlwBasDat.NVtlg, i);
                G(i) = I(i) > 0.0 ? NV * above(I, i) / I(i) : NV;
            }
        },
        [&] {
            for (int i = 1; i <= n; ++i)
                if (float(a->mBHD(i)) > Z)
                    G(i) = 0.0;
        },
        [&] { T = FnPlwSumVolumen(iAufn, iBArt, G, xAufnahme); },
        [&] {
            const double V = gCurveDerived.PlwZielVorrat(iAufn, iBArt);
            PLWkurve &curve = xPlwKurve(iAufn, iBArt);
            // A volume of 0 gives zeros instead of a division by it.
            for (int i = 1; i <= n; ++i)
                curve.nRegression(i) = T > 0.0 && float(a->mBHD(i)) <= Z ? V * G(i) / T : 0.0;
        },
    });
}
