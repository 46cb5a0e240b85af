#include "simulation/SimulatedCurves.h"

#include "equilibrium/CurveTargets.h"
#include "foundation/ClassLimit.h"
#include "foundation/ErrorTrap.h"
#include "numerics/CurveFits.h"
#include "numerics/RegressionModels.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "simulation/ModWachstumsimu.h"
#include "simulation/SimulatedCurveMethods.h"
#include "simulation/SimulatedStand.h"

#include <algorithm>
#include <vector>

namespace {

const QString moduleName = QStringLiteral("SimulatedCurves");

constexpr std::int16_t growthModel = 1; // a * D^b * e^(c * D)
constexpr std::int16_t stemNumberModel = 4; // a * e^(b * D)

// The coefficient of determination of a fit. Nothing reads it afterwards, so where it is not defined
// (no point, or all values equal) it stays 0 instead of stopping the chain with a division by zero.
void rateFit(const VbArray<double> &x, const VbArray<double> &y, Regression &fit)
{
    const int n = fit.ndat;
    bool spread = false;
    for (int i = 2; i <= n && !spread; ++i)
        spread = y(i) != y(1);
    if (spread)
        FnRegressionR2Set(x, y, fit);
}

// The target class of species s on the simulated stand, counted from its smallest simulated diameter
// and held at 40 classes.
std::int16_t targetClass(std::int16_t s, const Bestand &yBestand)
{
    const float quotient = (gCurveDerived.ZielBHD(s) - yBestand.BArtDMin(s)) / float(gBestand.StufBreite);
    return limitClassCount(Int(quotient) + 1.0);
}

bool classWidthMissing()
{
    if (gBestand.StufBreite >= 1)
        return false;
    MsgBox(QStringLiteral(" BHD-Stufenbreite ist null"), vbOKOnly);
    return true;
}

} // namespace

void wm_BestandSimulation(VbArray<baum> &Baum, VbArray2<Aufnahme> &zAufnahme, Bestand &yBestand,
                          VbArray<PLWkurve> &wmPlwKurve)
{
    wm_PlwFunctionSet(Baum, zAufnahme, yBestand, wmPlwKurve);
    wm_PlwNFunctionSet(zAufnahme, yBestand, wmPlwKurve);
    wm_Plwk_ZDefinationSet(zAufnahme, yBestand, wmPlwKurve);
    wm_PlwDatGet(zAufnahme, yBestand, wmPlwKurve);
    for (std::int16_t s = 1; s <= yBestand.nBArt; ++s) {
        wm_MitscherlichSet(s, yBestand, wmPlwKurve);
        wm_ProdanSet(s, yBestand, wmPlwKurve);
        wm_RegressionSet(s, yBestand, wmPlwKurve);
        wm_mt(s, yBestand, wmPlwKurve);
        ModWachstumsimu::FnSmoothPlwkSet(s, yBestand, wmPlwKurve);
    }
}

void wm_PlwFunctionSet(const VbArray<baum> &Baum, const VbArray2<Aufnahme> &zAufnahme, Bestand &yBestand,
                       VbArray<PLWkurve> &wmPlwKurve)
{
    const int nBArt = yBestand.nBArt;
    wmPlwKurve.ReDim(0, nBArt);

    // The pairs of diameter and growth value of each species; a key not in the record enters no fit.
    std::vector<std::vector<std::pair<double, double>>> pairs(static_cast<size_t>(std::max(nBArt, 0)) + 1);
    for (int t = 1; t <= yBestand.nSimBaum; ++t) {
        const baum &tree = Baum(t);
        if (!(tree.BHD > 0.0f && tree.WmZuwachs > 0.0f))
            continue;
        const std::int16_t s = wm_BArtIndexGet(tree.Baumart, yBestand);
        if (s >= 1)
            pairs[static_cast<size_t>(s)].emplace_back(tree.BHD, tree.WmZuwachs);
    }

    for (std::int16_t s = 1; s <= nBArt; ++s) {
        const std::vector<std::pair<double, double>> &p = pairs[static_cast<size_t>(s)];
        const auto count = static_cast<std::int16_t>(p.size());
        VbArray<double> x(0, count);
        VbArray<double> y(0, count);
        for (int i = 1; i <= count; ++i) {
            x(i) = p[static_cast<size_t>(i - 1)].first;
            y(i) = p[static_cast<size_t>(i - 1)].second;
        }
        // A fresh record per species: a species without pairs gets the zero function, not the last one.
        Regression growth;
        growth.imod = growthModel;
        growth.ndat = count;
        wm_XyFit(x, y, growth);
        rateFit(x, y, growth);

        // The class diameters of the last survey and one class above them, at most 40.
        const Aufnahme &last = zAufnahme(yBestand.nAufn, s);
        PLWkurve &curve = wmPlwKurve(s);
        const int n = yBestand.nStufBArt(s);
        for (int k = 1; k <= std::min(n + 1, int(maxClasses)); ++k) {
            if (k <= n)
                curve.mBHD(k) = last.mBHD(k);
            else // a species without classes has nothing below its extra class
                curve.mBHD(k) = CSng((k > 1 ? double(curve.mBHD(k - 1)) : 0.0) + yBestand.StufBreite);
            const ModelValue v = regressionModelValue(growthModel, growth.coef(1), growth.coef(2),
                                                      growth.coef(3), curve.mBHD(k));
            if (!v.ok())
                raiseError(v.error);
            curve.iR(k) = v.value;
        }
    }
}

void wm_wGflBaumzahl(std::int16_t iBArt, const Bestand &yBestand, const VbArray2<Aufnahme> &zAufnahme,
                     VbArray<double> &x, VbArray<double> &y)
{
    const int n = yBestand.nStufBArt(iBArt);
    const Aufnahme &last = zAufnahme(yBestand.nAufn, iBArt);
    x.ReDim(0, n);
    y.ReDim(0, n);
    VbArray<double> N(0, n);
    for (int k = 1; k <= n; ++k) {
        x(k) = last.mBHD(k);
        N(k) = last.nBHDnDf(k);
    }
    // From the largest class down; a raised class is what the next smaller one is compared with.
    for (int k = n; k >= 1; --k) {
        if (k == n) {
            y(k) = N(k);
        } else if (N(k) < N(k + 1)) {
            y(k) = N(k + 1);
            N(k) = N(k + 1);
        } else if (1.5 * N(k + 1) < N(k)) {
            y(k) = 1.5 * N(k + 1);
        } else {
            y(k) = N(k);
        }
    }
}

void wm_PlwNFunctionSet(const VbArray2<Aufnahme> &zAufnahme, Bestand &yBestand, VbArray<PLWkurve> &wmPlwKurve)
{
    for (std::int16_t s = 1; s <= yBestand.nBArt; ++s) {
        VbArray<double> x, y;
        wm_wGflBaumzahl(s, yBestand, zAufnahme, x, y);
        Regression stems;
        stems.imod = stemNumberModel;
        stems.ndat = yBestand.nStufBArt(s);
        wm_XyFit(x, y, stems);
        rateFit(x, y, stems);

        const Aufnahme &last = zAufnahme(yBestand.nAufn, s);
        PLWkurve &curve = wmPlwKurve(s);
        for (int k = 1; k <= yBestand.nStufBArt(s); ++k) {
            curve.bStuf(k) = yBestand.StufBreite;
            curve.mBHD(k) = last.mBHD(k);
            curve.nBeob(k) = last.nBHDnDf(k);
            curve.NVtlg(k) = CSng(stems.coef(1) * checkedExp(stems.coef(2) * double(curve.mBHD(k))));
        }
    }
}

void wm_Plwk_ZDefinationSet(VbArray2<Aufnahme> &zAufnahme, Bestand &yBestand, VbArray<PLWkurve> &wmPlwKurve)
{
    Trap trap(moduleName, QStringLiteral("wm_Plwk_ZDefinationSet"),
              QStringLiteral("[SimulatedCurves] Public Sub wm_Plwk_ZDefinationSet(zAufnahme() As Aufnahme, "
                             "yBestand As Bestand, wmPlwKurve() As PLWkurve)"));
    if (!trap.step([&] {
            if (gBestand.StufBreite == 0)
                gBestand.StufBreite = yBestand.StufBreite;
        }))
        return;
    const int nAufn = yBestand.nAufn;
    for (std::int16_t s = 1; s <= yBestand.nBArt; ++s) {
        double stock = 0.0;
        double Dmax = 0.0;
        bool widthMissing = false;
        if (!trap.run({
                // The observed stock and the largest class with stems.
                [&] {
                    const Aufnahme &last = zAufnahme(nAufn, s);
                    for (int k = 1; k <= yBestand.nStufBArt(s); ++k) {
                        const double N = last.nBHDnDf(k);
                        if (N > 0.0)
                            Dmax = last.mBHD(k);
                        stock += stemStock(s, last.mBHD(k), k) * N;
                    }
                    wmPlwKurve(s).PlwVorrat = stock;
                },
                [&] { gCurveDerived.ZielBHD(s) = runTargetDiameter(s, Dmax); },
                // A species without a fixed stock of its own gets the observed one; its ZielGV stays 0
                // so that the save leaves its curve unscaled.
                [&] {
                    const PlwNTZParameter &typed = gPlanParameter;
                    if (!typed.bZielGVFest)
                        gRunTargets.ZielGV(s) = CSng(stock);
                    gCurveDerived.PlwZielVorrat(nAufn, s)
                        = typed.bZielGVFest && typed.ZielGV(s) > 0.0f ? typed.ZielGV(s) : CSng(stock);
                },
                [&] { widthMissing = classWidthMissing(); },
            }))
            return;
        if (widthMissing)
            return;
        if (!trap.run({
                [&] { wmPlwKurve(s).nStufZiel = targetClass(s, yBestand); },
                [&] {
                    Aufnahme &last = zAufnahme(nAufn, s);
                    if (last.nStuf <= wmPlwKurve(s).nStufZiel)
                        last.nStuf = wmPlwKurve(s).nStufZiel;
                },
                [&] { wm_StufenMitteErweitern(yBestand); },
            }))
            return;
    }
}

void wm_PlwDatGet(const VbArray2<Aufnahme> &zAufnahme, Bestand &yBestand, VbArray<PLWkurve> &wmPlwKurve)
{
    for (std::int16_t s = 1; s <= yBestand.nBArt; ++s) {
        PLWkurve &curve = wmPlwKurve(s);
        const Aufnahme &last = zAufnahme(yBestand.nAufn, s);
        // Each species' own largest class: one without stems has the target diameter 0.
        double Dmax = 0.0;
        curve.PlwVorrat = 0.0;
        for (int k = 1; k <= yBestand.nStufBArt(s); ++k) {
            curve.mBHD(k) = last.mBHD(k);
            curve.nBeob(k) = last.nBHDnDf(k);
            if (curve.nBeob(k) > 0.0)
                Dmax = curve.mBHD(k);
            curve.PlwVorrat += stemStock(s, curve.mBHD(k), k) * curve.nBeob(k);
        }
        gCurveDerived.ZielBHD(s) = runTargetDiameter(s, Dmax);
        // The methods scale with the target stock of survey 1: the observed stock.
        gCurveDerived.PlwZielVorrat(1, s) = CSng(curve.PlwVorrat);
        if (classWidthMissing())
            return;
        curve.nStufZiel = targetClass(s, yBestand);
        if (yBestand.nStufBArt(s) <= curve.nStufZiel)
            yBestand.nStufBArt(s) = curve.nStufZiel;
        else
            curve.nStufZiel = yBestand.nStufBArt(s);
        if (yBestand.nStufBArt(s) > yBestand.nStuf)
            yBestand.nStuf = yBestand.nStufBArt(s);
    }
    wm_StufenMitteErweitern(yBestand);
}

void wm_StufenMitteErweitern(const Bestand &yBestand)
{
    if (yBestand.nStuf <= gBestand.nStuf)
        return;
    for (int k = gBestand.nStuf + 1; k <= yBestand.nStuf; ++k)
        gBestand.mBHD(k) = gBestand.mBHD(k - 1) + gBestand.StufBreite;
    gBestand.nStuf = yBestand.nStuf;
}
