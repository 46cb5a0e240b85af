/*
 * Builds a stem curve from the top class down, where each class collects what the classes above
 * hand on in proportion to their increments. It reads the increments from xPlwBasDat and the
 * targets from gCurveDerived, so both must already be set for the same survey.
 */
#include "equilibrium/Mitscherlich.h"

#include "equilibrium/CurveTargets.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "platform/Conversions.h"

void FnMitscherlichSet(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme,
                       const smPeriod &xPlwBasDat, VbArray2<PLWkurve> &xPlwKurve)
{
    Trap trap(
        QStringLiteral("Mitscherlich"), QStringLiteral("FnMitscherlichSet"),
        QStringLiteral("[Mitscherlich] Public Sub FnMitscherlichSet(iAufn As Integer, iBArt As Integer, "
                       "xAufnahme() As Aufnahme, xPlwBasDat As smPeriod, xPlwKurve() As PLWkurve)"));
    int n = 0;
    VbArray<double> R, F;
    float Z = 0.0f;
    double S = 0.0;
    trap.run({
        [&] {
            n = xAufnahme(iAufn, iBArt).nStuf;
            // The extra entry stays 0, so the largest class can read R(i + 1) like the others.
            R.ReDim(0, n + 1);
            F.ReDim(0, n);
            Z = gCurveDerived.ZielBHD(iBArt);
        },
        // Backward pass: what the classes above pass down, over the increment of the class.
        [&] {
            const Aufnahme &a = xAufnahme(iAufn, iBArt);
            const FixedArray<double, maxClasses> &I = xPlwBasDat.iR;
            for (int i = n; i >= 1; --i) {
                F(i) = FnXNoMinus(a.nBHDvDf(i) - R(i + 1));
                // Without an increment there is nothing to divide by and R(i) stays 0, but F(i) is
                // already set for the classes below.
                if (I(i) <= 0.0)
                    continue;
                // For n = 3, F(1) = 4, F(2) = 6 and increments 2, 3, 1, R(1) is 4 * 3 / 2 + 6 * 1
                // / 2 = 9.
                for (int k = i; k <= n - 1; ++k)
                    R(i) += F(k) * I(k + 1) / I(i);
            }
        },
        [&] {
            for (int i = 1; i <= n; ++i)
                if (float(xAufnahme(iAufn, iBArt).mBHD(i)) > Z)
                    R(i) = 0.0;
        },
        [&] { S = FnPlwSumVolumen(iAufn, iBArt, R, xAufnahme); },
        // Shift and scale: the factor comes from the unshifted series.
        [&] {
            const float V = gCurveDerived.PlwZielVorrat(iAufn, iBArt);
            const float limit = CSng(double(Z) + 1.0);
            PLWkurve &curve = xPlwKurve(iAufn, iBArt);
            for (int i = 1; i <= n - 1; ++i)
                curve.nMitscherlich(i) = float(xAufnahme(iAufn, iBArt).mBHD(i)) <= limit && S > 0.0
                    ? double(V) * R(i + 1) / S
                    : 0.0;
        },
    });
}
