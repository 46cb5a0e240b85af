#include "evaluation/PeriodIncrements.h"

#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/RunMessages.h"
#include "numerics/TransitionMatrix.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/VbTypes.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

const QString moduleName = QStringLiteral("PeriodIncrements");

// Basal area in m² of a tree of 1 cm diameter.
constexpr double basalAreaFactor = 7.853975e-5;

void addOne(std::int16_t &count)
{
    count = CInt(count + 1.0);
}

// The classes of the run's grid, on which the five-year steps are counted; the step counts must hold
// them even where the field's class count is lower.
int runGridClasses()
{
    if (gProgSet.BHDk <= 0 || gProgSet.DMax < gProgSet.DMin)
        return 0;
    return int(Int((double(gProgSet.DMax) - double(gProgSet.DMin)) / gProgSet.BHDk + 1.0));
}

} // namespace

double periodLength(const Date &earlier, const Date &later)
{
    std::int16_t m1 = std::int16_t(Month(later));
    std::int16_t m2 = std::int16_t(Month(earlier));
    return double(Year(later) - Year(earlier)) + Periodl(m1, m2);
}

void iPeriodZuwachs(std::int16_t iAufn, std::int16_t iBArt, VbArray<baum> &xBaumVor, VbArray<baum> &xBaumNach,
                    VbArray2<Aufnahme> &xAufnahme, VbArray2<Period> &xPeriod, VbArray3<double> &xmxArray)
{
    Trap trap(
        moduleName, QStringLiteral("iPeriodZuwachs"),
        QStringLiteral("[PeriodIncrements] Public Sub iPeriodZuwachs(iAufn As Integer, iBArt As Integer, "
                       "xBaumVor() As baum, xBaumNach() As baum, xAufnahme() As Aufnahme, xPeriod() As "
                       "Period, xmxArray() As Double)"));
    VbArray2<double> dvAE;
    VbArray2<double> ZMatAE;
    int nVor = 0;
    int nNach = 0;
    double lPeriod = 0.0;
    // Tree number -> first entry of the later list; tree numbers standing at the earlier survey.
    QHash<std::int16_t, int> firstNach;
    QSet<std::int16_t> standingVor;
    if (!trap.step([&] {
            const int n = std::max<int>(gBestand.nStuf, runGridClasses());
            dvAE.ReDim(0, n, 0, 2);
            ZMatAE.ReDim(0, n, 0, n);
            xPeriod(iAufn, iBArt).nStuf = 0;
            nVor = xAufnahme(iAufn - 1, iBArt).nBaumGelesen;
            nNach = xAufnahme(iAufn, iBArt).nBaumGelesen;
            lPeriod = xPeriod(iAufn, iBArt).lPeriod;
            firstNach.clear();
            standingVor.clear();
            // A tree number listed twice is matched by its first entry only.
            for (int t = nNach; t >= 1; --t)
                firstNach.insert(xBaumNach(t).KeyBNr, t);
            for (int t = 1; t <= nVor; ++t)
                if (xBaumVor(t).AusscheideGrund == 0)
                    standingVor.insert(xBaumVor(t).KeyBNr);
        }))
        return;
    // A period without length (e.g. an autumn survey followed by one in the next spring) has no growth
    // to divide by its length: its trees are matched, but it gives no increments and no steps.
    const bool hasLength = lPeriod > 0.0;

    const float lower = gBestand.BArtDMin(iBArt);
    const float upper = gBestand.BArtDMax(iBArt);
    const float width = gBestand.StufBreite;
    for (int t = 1; t <= nVor; ++t) {
        if (!trap.step([&] {
                baum &v = xBaumVor(t);
                // Told once a run, not for every faulty tree.
                if (v.BHD <= 0.0f || v.BHD >= 999.0f)
                    showOncePerRun(QStringLiteral(" Messungsfehler"), vbOKOnly);
                const std::int16_t kV = XKlasse(lower, upper, width, v.BHD);
                Period &p = xPeriod(iAufn, iBArt);
                if (v.AusscheideGrund == 0) {
                    const auto found = firstNach.constFind(v.KeyBNr);
                    if (found != firstNach.cend()) {
                        baum &n = xBaumNach(found.value());
                        if (n.AusscheideGrund < 2) {
                            const std::int16_t kN = XKlasse(lower, upper, width, n.BHD);
                            // A tree whose class fell counts in none of the moves.
                            if (kN == kV)
                                addOne(p.nVerbl(kV));
                            else if (kN == kV + 1)
                                addOne(p.nEinw1(kV));
                            else if (kN > kV + 1)
                                addOne(p.nEinwh(kV));
                            const float growth = n.BHD - v.BHD;
                            if (hasLength && growth > 0.0f) {
                                addOne(p.nIR(kV));
                                double mean = p.iR(kV);
                                MW(p.nIR(kV), double(5.0f * growth) / lPeriod, mean);
                                p.iR(kV) = CSng(mean);
                                FnTMatrixDatSet(lPeriod, v.BHD, n.BHD, dvAE, ZMatAE);
                            }
                            if (p.nStuf < kN)
                                p.nStuf = kN;
                            if (iAufn == gBestand.nAufn && n.AusscheideGrund == 1)
                                addOne(p.nNutz(kV));
                        } else {
                            addOne(xPeriod(iAufn - 1, iBArt).nMort(kV));
                        }
                    }
                }
                if (v.AusscheideGrund == 1)
                    addOne(xPeriod(iAufn - 1, iBArt).nNutz(kV));
            }))
            return;
    }

    if (!trap.step([&] {
            if (iAufn > 1 && hasLength && nVor > 0 && nNach > 0)
                FnTMatrixParameterSet(iAufn, dvAE, ZMatAE, xmxArray);
        }))
        return;

    for (int t = 1; t <= nNach; ++t) {
        if (!trap.step([&] {
                baum &n = xBaumNach(t);
                if (n.AusscheideGrund >= 2)
                    return;
                const std::int16_t kN = XKlasse(lower, upper, width, n.BHD);
                if (n.AusscheideGrund == 1)
                    addOne(xPeriod(iAufn - 1, iBArt).nAus(kN));
                // Only trees standing after the earlier intervention are partners; anything else is new.
                if (!standingVor.contains(n.KeyBNr))
                    addOne(xPeriod(iAufn, iBArt).nEinw0(kN));
            }))
            return;
    }
}

void FNcmGFl(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme)
{
    Trap trap(moduleName, QStringLiteral("FNcmGFl"),
              QStringLiteral(
                  "[PeriodIncrements] Public Sub FNcmGFl(iAufn As Integer, iBArt As Integer, xAufnahme() "
                  "As Aufnahme)"));
    int n = 0;
    int top = 0;
    FixedArray<double, maxClasses> G;
    if (!trap.step([&] {
            n = xAufnahme(iAufn, iBArt).nStuf;
            // The classes above this species' highest class still hold the larger trees of the other
            // species that count.
            top = n;
            for (int b = 1; b <= gBestand.nBArt; ++b)
                if (gProgSet.bBArtGruppen != vbFalse || gBestand.KeyBArt(b) == gProgSet.sBArt)
                    top = std::max<int>(top, xAufnahme(iAufn, b).nStuf);
        }))
        return;
    for (int k = 1; k <= top; ++k) {
        if (!trap.step([&] {
                double g = 0.0;
                for (int b = 1; b <= gBestand.nBArt; ++b) {
                    const bool pooled = gProgSet.bBArtGruppen != vbFalse;
                    if (!pooled && gBestand.KeyBArt(b) != gProgSet.sBArt)
                        continue;
                    const Aufnahme &a = xAufnahme(iAufn, b);
                    const std::int16_t trees = CInt(double(a.nBHDvDf(k)) + a.nBHDnDf(k));
                    const double d = a.mBHD(k);
                    const double area = trees * basalAreaFactor * 0.5 * d * d;
                    g = pooled ? g + area : area;
                }
                G(k) = g;
            }))
            return;
    }
    trap.step([&] {
        double sum = 0.0;
        for (int k = top; k > n; --k)
            sum += G(k);
        for (int k = n; k >= 1; --k) {
            sum += G(k);
            xAufnahme(iAufn, iBArt).cmGfl(k) = sum;
        }
    });
}
