/*
 * Measures stem-number curves as stock and derives the targets from that measure. stemStock values
 * a single tree, FnPlwSumVolumen sums it over a survey's classes, and FnzDefinationSet uses the
 * sum to fill the target stock and diameter in gCurveDerived, which the curve methods read
 * afterwards. FnZielAnteilSet works on the finished target stocks, so it has to follow
 * FnzDefinationSet for the surveys and species it adds up.
 */
#include "equilibrium/CurveTargets.h"

#include "foundation/ClassLimit.h"
#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"

namespace {
const QString moduleName = QStringLiteral("CurveTargets");
} // namespace

double stemStock(std::int16_t iBArt, double D, int k)
{
    switch (gPlanParameter.gwBezug) {
    case stockReference::BasalArea:
        // A tree of 20 cm counts 7.853975e-5 * 400, about 0.0314 m², so 100 such stems give about
        // 3.14 m².
        return basalAreaFactor * D * D;
    case stockReference::Volume:
        return gBArtVolDat(iBArt).vStuf(k);
    case stockReference::None:
        break;
    }
    return 0.0;
}

double FnPlwSumVolumen(std::int16_t iAufn, std::int16_t iBArt, const VbArray<double> &xPlwk,
                       const VbArray2<Aufnahme> &xAufnahme)
{
    Trap trap(
        moduleName, QStringLiteral("FnPlwSumVolumen"),
        QStringLiteral("[CurveTargets] Public Function FnPlwSumVolumen(iAufn As Integer, iBArt As Integer, "
                       "xPlwk() As Double, xAufnahme() As Aufnahme) As Double"));
    double sum = 0.0;
    trap.step([&] {
        const Aufnahme &a = xAufnahme(iAufn, iBArt);
        // xPlwk must reach the survey's current class count, which FnzDefinationSet can raise.
        for (int k = 1; k <= a.nStuf; ++k)
            sum += stemStock(iBArt, a.mBHD(k), k) * xPlwk(k);
    });
    return sum;
}

float runTargetDiameter(std::int16_t s, double Dmax)
{
    const bool own = gPlanParameter.bZielBHDFest && gPlanParameter.ZielBHD(s) > 0.0f;
    return own ? gPlanParameter.ZielBHD(s) : CSng(Dmax);
}

// ZielBHD is kept per species, not per survey, so each call overwrites the value of the survey
// before. The method curves of a survey must be computed before the next survey's call.
void FnzDefinationSet(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme,
                      VbArray2<PLWkurve> &xPlwKurve)
{
    Trap trap(moduleName, QStringLiteral("FnzDefinationSet"),
              QStringLiteral("[CurveTargets] Public Sub FnzDefinationSet(iAufn As Integer, iBArt As Integer, "
                             "xAufnahme() As Aufnahme, xPlwKurve() As PLWkurve)"));
    std::int16_t n = 0;
    VbArray<double> N;
    double Dmax = 0.0;
    double stock = 0.0;
    bool widthOk = true;
    trap.run({
        [&] {
            n = xAufnahme(iAufn, iBArt).nStuf;
            N.ReDim(0, n);
            for (int k = 1; k <= n; ++k)
                N(k) = xPlwKurve(iAufn, iBArt).nBeob(k);
        },
        [&] {
            // Searches from the top, so empty classes above the last stems do not count. Without
            // any stems Dmax stays 0.
            for (int k = n; k >= 1; --k)
                if (N(k) > 0.0) {
                    Dmax = xAufnahme(iAufn, iBArt).mBHD(k);
                    break;
                }
        },
        [&] {
            stock = FnPlwSumVolumen(iAufn, iBArt, N, xAufnahme);
            xPlwKurve(iAufn, iBArt).PlwVorrat = stock;
        },
        [&] { gCurveDerived.PlwZielVorrat(iAufn, iBArt) = CSng(stock); },
        [&] { gCurveDerived.ZielBHD(iBArt) = runTargetDiameter(iBArt, Dmax); },
        [&] {
            if (gBestand.StufBreite < 1) {
                MsgBox(QStringLiteral(" BHD-Stufenbreite ist null"), vbOKOnly);
                widthOk = false;
            }
        },
        [&] {
            if (!widthOk)
                return;
            // With a target of 50, DMin 8 and a width of 4 the quotient is 10.5, which gives class
            // 11. A target of 48 gives exactly 10 and also class 11.
            const float quotient
                = (gCurveDerived.ZielBHD(iBArt) - xAufnahme(iAufn, iBArt).DMin) / float(gBestand.StufBreite);
            xPlwKurve(iAufn, iBArt).nStufZiel = limitClassCount(Int(quotient) + 1.0);
        },
        [&] {
            if (!widthOk)
                return;
            Aufnahme &a = xAufnahme(iAufn, iBArt);
            // The count only grows: a target class of 11 lifts 9 classes to 11 but leaves 14 as
            // they are. Classes above the target diameter are cut later, by diameter, in the
            // methods.
            if (xPlwKurve(iAufn, iBArt).nStufZiel >= a.nStuf)
                a.nStuf = xPlwKurve(iAufn, iBArt).nStufZiel;
        },
    });
}

void FnZielAnteilSet()
{
    const std::int16_t nBArt = gBestand.nBArt;
    const std::int16_t last = gBestand.nAufn;
    const PlwNTZParameter &typed = gPlanParameter;
    if (!typed.bZielGVFest) {
        for (int a = 1; a <= last; ++a) {
            float sum = 0.0f;
            for (int s = 1; s <= nBArt; ++s)
                sum += gCurveDerived.PlwZielVorrat(a, s);
            gCurveDerived.PlwZielSumme(a) = sum;
            if (a == last)
                gRunTargets.ZielGVSumme = sum;
        }
        return;
    }
    if (!typed.bZielAnteil) {
        float sum = 0.0f;
        for (int s = 1; s <= nBArt; ++s)
            sum += typed.ZielGV(s);
        gRunTargets.ZielGVSumme = sum;
        return;
    }
    float stock = 0.0f;
    for (int s = 1; s <= nBArt; ++s)
        stock += gCurveDerived.PlwZielVorrat(last, s);
    if (!(stock > 0.0f))
        return;
    // A stand target of 300 with curve stocks of 60 and 40 gives species targets of 180 and 120.
    for (int s = 1; s <= nBArt; ++s)
        gRunTargets.ZielGV(s) = typed.ZielGVSumme * (gCurveDerived.PlwZielVorrat(last, s) / stock);
}
