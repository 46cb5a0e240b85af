#include "evaluation/AnnualValues.h"

#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "platform/Conversions.h"
#include "platform/VbTypes.h"

namespace {

const QString moduleName = QStringLiteral("AnnualValues");

// The mean radial increment in mm per year over five is the diameter increment in cm per year:
// 5 * ΔBHD / L (mm of radius) / 5 = ΔBHD / L (cm of diameter), whatever the period length.
constexpr double radialMmPerDiameterCm = 5.0;

} // namespace

void SumAnnualKluppStrichliste(std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme,
                               const VbArray2<ProdanDifferenz> &xProdandifferenz, VbArray2<Period> &xPeriod)
{
    Trap trap(
        moduleName, QStringLiteral("SumAnnualKluppStrichliste"),
        QStringLiteral("[AnnualValues] Public Sub SumAnnualKluppStrichliste(iBArt As Integer, xAufnahme() As "
                       "Aufnahme, xProdandifferenz() As ProdanDifferenz, xPeriod() As Period)"));
    for (int i = 1; i <= gBestand.nAufn; ++i) {
        if (!trap.step([&] {
                Aufnahme &a = xAufnahme(i, iBArt);
                if (a.nStuf == 0 && a.iStrichMax > 0)
                    a.nStuf = a.iStrichMax;
            }))
            return;
        if (!trap.step([&] {
                const ProdanDifferenz &d = xProdandifferenz(i, iBArt);
                Period &p = xPeriod(i, iBArt);
                if (d.nStuf > p.nStuf)
                    p.nStuf = d.nStuf;
            }))
            return;
        const int nStuf = xAufnahme(i, iBArt).nStuf;
        for (int k = 1; k <= nStuf; ++k) {
            if (!trap.step([&] {
                    const Aufnahme &a = xAufnahme(i, iBArt);
                    const ProdanDifferenz &d = xProdandifferenz(i, iBArt);
                    Period &p = xPeriod(i, iBArt);
                    // Worked out first, so that repeating a failed class adds its moves once.
                    std::int16_t einw1 = p.nEinw1(k);
                    std::int16_t einwh = p.nEinwh(k);
                    std::int16_t nutz = p.nNutz(k);
                    std::int16_t verbl = p.nVerbl(k);
                    if (d.nStuf > 0) {
                        std::int16_t S = 0;
                        for (int j = 1; j <= d.nSprung; ++j) {
                            if (j == 1)
                                einw1 = CInt(double(einw1) + d.nShift(k, 1));
                            else
                                einwh = CInt(double(einwh) + d.nShift(k, j));
                            S = CInt(double(S) + d.nShift(k, j));
                        }
                        // Tally counts derived from calipered trees leave harvest and staying trees as
                        // the calipering path counted them.
                        if (a.bStrichPeriode == vbFalse) {
                            nutz = CInt(double(nutz) + a.nStrichlAB(k));
                            verbl = CInt(CInt(double(verbl) + d.nDiff(k))
                                         - double(CInt(double(S) + a.nStrichlAB(k))));
                        }
                    }
                    // The diameter gain of the moves: one class width per one-class move, two per
                    // longer move, in 16-bit arithmetic.
                    const std::int16_t w = gBestand.StufBreite;
                    const std::int16_t G = CInt(double(CInt(double(w) * einw1)) + CInt(2.0 * w * einwh));
                    // The trees in the class at the start: standing after the earlier intervention,
                    // plus the earlier tally trees not assigned to a move.
                    double N0 = xAufnahme(i - 1, iBArt).nBHDnDf(k);
                    if (d.nDiff(k) > 0)
                        N0 += d.nDiff(k);
                    p.nEinw1(k) = einw1;
                    p.nEinwh(k) = einwh;
                    p.nNutz(k) = nutz;
                    p.nVerbl(k) = verbl;
                    FnPeriodAnnualCalculate(std::int16_t(i), iBArt, std::int16_t(k), G, N0, xPeriod);
                }))
                return;
        }
        if (!trap.step([&] {
                Aufnahme &a = xAufnahme(i, iBArt);
                // Tally counts derived from the survey's calipered trees are those same trees, which the
                // stand table already holds.
                if (a.bStrichPeriode != vbFalse)
                    return;
                // Checked in full before anything changes.
                FixedArray<std::int16_t, maxClasses> nDf;
                FixedArray<std::int16_t, maxClasses> vDf;
                for (int k = 1; k <= a.nStuf; ++k) {
                    nDf(k) = CInt(double(a.nBHDnDf(k)) + a.nStrichlBB(k) - a.nStrichlAB(k));
                    vDf(k) = CInt(double(a.nBHDvDf(k)) + a.nStrichlBB(k));
                }
                for (int k = 1; k <= a.nStuf; ++k) {
                    a.nBHDnDf(k) = nDf(k);
                    a.nBHDvDf(k) = vDf(k);
                }
            }))
            return;
    }
}

void FnPeriodAnnualCalculate(std::int16_t iAufn, std::int16_t iBArt, std::int16_t iSt, double xSum,
                             double ySum, VbArray2<Period> &xPeriod)
{
    Trap trap(
        moduleName, QStringLiteral("FnPeriodAnnualCalculate"),
        QStringLiteral("[AnnualValues] Public Function FnPeriodAnnualCalculate(iAufn As Integer, iBArt As "
                       "Integer, iSt As Integer, xSum As Double, ySum As Double, xPeriod() As Period)"));
    double u1 = 0.0;
    double uh = 0.0;
    double L = 0.0;
    trap.run({
        [&] {
            Period &p = xPeriod(iAufn, iBArt);
            L = p.lPeriod;
            if (L <= 0.0 || ySum <= 0.0) {
                p.rEW(iSt) = 0.0;
                p.rNTZ(iSt) = 0.0;
            } else {
                p.rEW(iSt) = xSum / ySum / L;
                u1 = p.nEinw1(iSt) / ySum / L;
                uh = p.nEinwh(iSt) / ySum / L;
                p.rNTZ(iSt) = p.nNutz(iSt) / ySum / L;
            }
        },
        [&] {
            Period &p = xPeriod(iAufn, iBArt);
            if (L <= 0.0) {
                p.iR(iSt) = 0.0f;
                p.iNTZ(iSt) = 0.0f;
            } else {
                if (p.iR(iSt) < 0.0f)
                    p.iR(iSt) = 0.0f;
                else
                    p.iR(iSt) = CSng(double(p.iR(iSt)) / radialMmPerDiameterCm);
                p.iNTZ(iSt) = CSng(p.nNutz(iSt) / L);
            }
        },
        [&] {
            // Moving up and being harvested never exceed one tree per tree and year together.
            Period &p = xPeriod(iAufn, iBArt);
            const double s = u1 + uh + p.rNTZ(iSt);
            if (s > 1.0) {
                u1 /= s;
                uh /= s;
                p.rNTZ(iSt) /= s;
            }
        },
    });
}

void iPeriodAdd(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &zAufnahme,
                VbArray2<Period> &zPeriod)
{
    Trap trap(moduleName, QStringLiteral("iPeriodAdd"),
              QStringLiteral(
                  "[AnnualValues] Public Sub iPeriodAdd(iAufn As Integer, iBArt As Integer, zAufnahme() As "
                  "Aufnahme, zPeriod() As Period)"));
    int nStuf = 0;
    if (!trap.step([&] { nStuf = zAufnahme(iAufn, iBArt).nStuf; }))
        return;
    for (int k = 1; k <= nStuf; ++k) {
        if (!trap.step([&] {
                const Period &from = zPeriod(iAufn, iBArt);
                Period &to = zPeriod(iAufn - 1, iBArt);
                to.nStuf = from.nStuf;
                to.nIR(k) = from.nIR(k);
                to.iR(k) = from.iR(k);
                to.iNTZ(k) = from.iNTZ(k);
                to.nVerbl(k) = from.nVerbl(k);
                to.nEinw0(k) = from.nEinw0(k);
                to.nEinw1(k) = from.nEinw1(k);
                to.nEinwh(k) = from.nEinwh(k);
                to.rEW(k) = from.rEW(k);
                to.rNTZ(k) = from.rNTZ(k);
            }))
            return;
    }
}
