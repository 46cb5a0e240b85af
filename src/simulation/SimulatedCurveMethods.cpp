#include "simulation/SimulatedCurveMethods.h"

#include "equilibrium/Combination.h"
#include "equilibrium/CurveTargets.h"
#include "equilibrium/Prodan.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "numerics/RobustMean.h"
#include "platform/Conversions.h"

namespace {

// The simulated stand grows in steps of five years.
constexpr std::int16_t simulatedPeriod = 5;

// A value of class k + 1 of a record; the records hold 40 classes, and a class beyond them is empty.
template<class T> double nextClass(const FixedArray<T, maxClasses> &values, int k)
{
    return k + 1 <= maxClasses ? double(values(k + 1)) : 0.0;
}

} // namespace

double simulatedObservedStock(std::int16_t iBArt, const PLWkurve &curve, int n)
{
    double S = 0.0;
    for (int k = 1; k <= n; ++k)
        S += stemStock(iBArt, curve.mBHD(k), k) * curve.nBeob(k);
    return S;
}

void wm_MitscherlichSet(std::int16_t iBArt, const Bestand &MXBe, VbArray<PLWkurve> &Plw_GK)
{
    PLWkurve &curve = Plw_GK(iBArt);
    const int n = MXBe.nStufBArt(iBArt);
    const float Z = gCurveDerived.ZielBHD(iBArt);
    const float V = gCurveDerived.PlwZielVorrat(1, iBArt);
    const FixedArray<double, maxClasses> &I = curve.iR;

    // Backward pass in single precision: what the classes above pass down, over the increment of the
    // class. The top class keeps no remainder.
    VbArray<float> R(0, n + 1);
    VbArray<float> F(0, n + 1);
    for (int i = n; i >= 1; --i) {
        F(i) = i == n ? 0.0f : CSng(FnXNoMinus(curve.nBeob(i) - double(R(i + 1))));
        if (I(i) <= 0.0)
            continue;
        for (int k = i; k <= n - 1; ++k) {
            const float term = CSng(double(F(k)) * I(k + 1) / I(i));
            R(i) = CSng(double(R(i)) + double(term));
        }
    }
    for (int i = 1; i <= n; ++i)
        if (curve.mBHD(i) > Z)
            R(i) = 0.0f;

    // The divisor is the observed stock, so the curve keeps the size of its series.
    const double S = simulatedObservedStock(iBArt, curve, n);
    const float limit = CSng(double(Z) + 1.0);
    for (int i = 1; i <= n - 1; ++i)
        curve.nMitscherlich(i)
            = curve.mBHD(i) <= limit && S > 0.0 ? double(CSng(double(V) * double(R(i + 1)))) / S : 0.0;
}

void wm_ProdanSet(std::int16_t iBArt, const Bestand &MXBe, VbArray<PLWkurve> &Plw_GK)
{
    PLWkurve &curve = Plw_GK(iBArt);
    const int n = MXBe.nStufBArt(iBArt);
    const float Z = gCurveDerived.ZielBHD(iBArt);
    const double V = gCurveDerived.PlwZielVorrat(1, iBArt);
    const FixedArray<double, maxClasses> &I = curve.iR;

    // 10 % of the observed stock as the harvest, spread by the relative harvest of the class diameters;
    // class n + 1 (the record's extra class) has a harvest of its own.
    const double h = 0.1 * simulatedObservedStock(iBArt, curve, n);
    double sNTZ = 0.0;
    for (int k = 1; k <= n; ++k)
        sNTZ += relativeHarvest(curve.mBHD(k));
    VbArray<double> H(0, n + 1);
    for (int k = 1; k <= n + 1 && k <= maxClasses; ++k)
        H(k) = h * (sNTZ > 0.0 ? relativeHarvest(curve.mBHD(k)) / sNTZ : 0.0);

    // The stems each class must hold for the harvest of the next one, over a five-year period; the
    // global mean period length stays at 5 afterwards.
    gBestand.PeriodMittel = simulatedPeriod;
    const double W = gBestand.StufBreite;
    VbArray<double> B(0, n);
    VbArray<double> P(0, n);
    for (int k = 1; k <= n; ++k)
        if (I(k) > 0.0)
            B(k) = W * H(k + 1) / (simulatedPeriod * I(k));
    // What the larger classes pass down.
    for (int k = 1; k <= n; ++k) {
        double C = 0.0;
        if (I(k) > 0.0)
            for (int j = n; j >= k + 1; --j)
                if (B(j) > 0.0)
                    C += B(j) * I(j) / I(k);
        P(k) = curve.mBHD(k) > Z ? 0.0 : B(k) + C;
    }

    double T2 = 0.0;
    for (int k = 1; k <= n; ++k)
        T2 += stemStock(iBArt, curve.mBHD(k), k) * P(k);
    for (int k = 1; k <= n; ++k)
        curve.nProdan(k) = curve.mBHD(k) <= Z && T2 > 0.0 ? V * P(k) / T2 : 0.0;
}

void wm_RegressionSet(std::int16_t iBArt, const Bestand &MXBe, VbArray<PLWkurve> &Plw_GK)
{
    PLWkurve &curve = Plw_GK(iBArt);
    const int n = MXBe.nStufBArt(iBArt);
    const float Z = gCurveDerived.ZielBHD(iBArt);
    const double V = gCurveDerived.PlwZielVorrat(1, iBArt);
    const FixedArray<double, maxClasses> &I = curve.iR;

    const double S = simulatedObservedStock(iBArt, curve, n);
    for (int k = 1; k <= n; ++k) {
        const double NV = nextClass(curve.NVtlg, k);
        double G = I(k) > 0.0 ? NV * nextClass(I, k) / I(k) : NV;
        if (curve.mBHD(k) > Z)
            G = 0.0;
        curve.nRegression(k) = S > 0.0 ? V * G / S : 0.0;
    }
}

void wm_mt(std::int16_t iBArt, const Bestand &MXBe, VbArray<PLWkurve> &Plw_GK)
{
    Trap trap(QStringLiteral("SimulatedCurveMethods"), QStringLiteral("wm_mt"),
              QStringLiteral("[SimulatedCurveMethods] Public Sub wm_mt(iBArt As Integer, MXBe As Bestand, "
                             "Plw_GK() As PLWkurve)"));
    const float Z = gCurveDerived.ZielBHD(iBArt);
    PLWkurve &curve = Plw_GK(iBArt);
    const std::int16_t n = MXBe.nStufBArt(iBArt);
    combineMethodCurves(
        trap, curve, n, Z, gCurveDerived.PlwZielVorrat(1, iBArt),
        [&](int k) { return double(curve.mBHD(k)); },
        [&](const VbArray<double> &C) {
            double T = 0.0;
            for (int k = 1; k <= n; ++k)
                T += stemStock(iBArt, curve.mBHD(k), k) * C(k);
            return T;
        });
}
