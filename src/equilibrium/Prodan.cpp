/*
 * Derives a stem curve from an assumed harvest: FnRelativNTZ spreads the harvest over the classes,
 * FnProdanSet converts it into the stems each class must hold, adds what larger classes require,
 * then cuts and scales the sum to the target stock. It relies on the increments in xPlwBasDat and
 * on the targets in gCurveDerived for the same survey.
 */
#include "equilibrium/Prodan.h"

#include "equilibrium/CurveTargets.h"
#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "numerics/RegressionModels.h"

namespace {
const QString moduleName = QStringLiteral("Prodan");
} // namespace

double relativeHarvest(double D)
{
    // Falls with diameter: about 0.100 at 20 and about 0.039 at 40.
    return 0.003267212 * checkedExp(182.9436 / (33.52926 + D));
}

void FnRelativNTZ(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &yAufnahme, double &sNTZ,
                  VbArray<double> &iNTZ)
{
    Trap trap(
        moduleName, QStringLiteral("FnRelativNTZ"),
        QStringLiteral("[Prodan] Public Sub FnRelativNTZ(iAufn As Integer, iBArt As Integer, yAufnahme() "
                       "As Aufnahme, sNTZ As Double, iNTZ() As Double)"));
    trap.run({
        [&] {
            const Aufnahme &a = yAufnahme(iAufn, iBArt);
            sNTZ = 0.0;
            for (int i = 1; i <= a.nStuf; ++i)
                sNTZ += relativeHarvest(a.mBHD(i));
        },
        [&] {
            // With no classes the sum is 0 and iNTZ is left untouched. Otherwise the shares add up
            // to 1; the caller must have sized iNTZ to the class count.
            if (!(sNTZ > 0.0))
                return;
            const Aufnahme &a = yAufnahme(iAufn, iBArt);
            for (int i = 1; i <= a.nStuf; ++i)
                iNTZ(i) = relativeHarvest(a.mBHD(i)) / sNTZ;
        },
    });
}

void FnProdanSet(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme,
                 const smPeriod &xPlwBasDat, VbArray2<PLWkurve> &xPlwKurve)
{
    Trap trap(
        moduleName, QStringLiteral("FnProdanSet"),
        QStringLiteral("[Prodan] Public Sub FnProdanSet(iAufn As Integer, iBArt As Integer, xAufnahme() As "
                       "Aufnahme, xPlwBasDat As smPeriod, xPlwKurve() As PLWkurve)"));
    int n = 0;
    VbArray<double> q, H, B, C, P;
    double S = 0.0;
    double sNTZ = 0.0;
    double T2 = 0.0;
    const FixedArray<double, maxClasses> &I = xPlwBasDat.iR;
    trap.run({
        [&] {
            n = xAufnahme(iAufn, iBArt).nStuf;
            q.ReDim(0, n);
            // Entry n + 1 is never filled and stays 0, so the largest class gets B(n) = 0 when it
            // looks one class up.
            H.ReDim(0, n + 1);
            B.ReDim(0, n);
            C.ReDim(0, n);
            P.ReDim(0, n);
        },
        // The observed stock.
        [&] {
            const Aufnahme &a = xAufnahme(iAufn, iBArt);
            for (int i = 1; i <= n; ++i)
                S += stemStock(iBArt, a.mBHD(i), i) * a.nBHDvDf(i);
        },
        [&] { FnRelativNTZ(iAufn, iBArt, xAufnahme, sNTZ, q); },
        // Harvest per class (10 % of the stock), then the stems each class must hold.
        [&] {
            const double h = 0.1 * S;
            // sNTZ * q(i) gives back the relative harvest of the class. With S = 200, h is 20, and
            // a class of diameter 20 has a harvest of about 2.
            for (int i = 1; i <= n; ++i)
                H(i) = sNTZ * q(i) * h;
            const double W = gBestand.StufBreite;
            const double T = gBestand.PeriodMittel;
            // With W = 4, T = 10, an increment of 0.5 and a harvest of 2 in the next class, B is 8
            // / 5 = 1.6.
            for (int i = 1; i <= n; ++i)
                B(i) = I(i) > 0.0 && T >= 1.0 ? W * H(i + 1) / (T * I(i)) : 0.0;
        },
        // What the larger classes pass down.
        [&] {
            for (int i = 1; i <= n; ++i) {
                // If B(2) = 1.6 is the only larger class, with increments 0.4 and 0.5 in classes 1
                // and 2, C(1) is 1.6 * 0.5 / 0.4 = 2. A class without increment ends with P = 0,
                // since B is 0 there too.
                if (I(i) > 0.0)
                    for (int k = n; k >= i + 1; --k)
                        if (B(k) > 0.0)
                            C(i) += B(k) * I(k) / I(i);
                P(i) = B(i) + C(i);
            }
        },
        [&] {
            const float Z = gCurveDerived.ZielBHD(iBArt);
            for (int i = 1; i <= n; ++i)
                if (float(xAufnahme(iAufn, iBArt).mBHD(i)) > Z)
                    P(i) = 0.0;
        },
        [&] { T2 = FnPlwSumVolumen(iAufn, iBArt, P, xAufnahme); },
        [&] {
            const double V = gCurveDerived.PlwZielVorrat(iAufn, iBArt);
            PLWkurve &curve = xPlwKurve(iAufn, iBArt);
            // S, W and T enter every P(i) as common factors and cancel in P(i) / T2. They do not
            // change the shape of the curve, but a stock of 0 or a T below 1 makes it all zeros.
            for (int i = 1; i <= n; ++i)
                curve.nProdan(i) = T2 > 0.0 ? V * P(i) / T2 : 0.0;
        },
    });
}
