#include "simulation/ModWachstumsimu.h"

#include "equilibrium/CurveTargets.h"
#include "equilibrium/SmoothedCurve.h"
#include "foundation/RunMessages.h"
#include "numerics/CurveFits.h"
#include "numerics/modPlwFit.h"
#include "platform/DialogService.h"
#include "platform/VbTypes.h"
#include "simulation/SimulatedCurveMethods.h"

void ModWachstumsimu::FnSmoothPlwkSet(std::int16_t iBArt, const Bestand &yBestand,
                                      VbArray<PLWkurve> &wmPlwKurve)
{
    const int n = yBestand.nStufBArt(iBArt);
    VbArray<double> x(0, n + 1);
    VbArray<double> y(0, n + 1);
    if (n == 0)
        return;

    PLWkurve &curve = wmPlwKurve(iBArt);
    const FixedArray<double, maxClasses> &I = curve.iR;
    const FixedArray<double, maxClasses> &C = curve.nKombination;
    const float Z = gCurveDerived.ZielBHD(iBArt);

    // From the top class down no class stays below the one above it: where the combination curve would
    // rise, the class is lifted by the larger of the two increments over the smaller.
    y(n) = C(n);
    x(n) = curve.mBHD(n);
    for (int k = n - 1; k >= 1; --k) {
        x(k) = curve.mBHD(k);
        if (y(k + 1) <= C(k))
            y(k) = C(k);
        else if (I(k) > 0.0 && I(k) < I(k + 1))
            y(k) = y(k + 1) * I(k + 1) / I(k);
        else if (I(k + 1) > 0.0)
            y(k) = y(k + 1) * I(k) / I(k + 1);
    }

    Regression refit;
    FnPlwk_ReFit(iBArt, yBestand, x, y, refit);

    // Cut where the class has no width or lies above the target diameter, then scale to the target
    // stock of the last survey.
    double T = 0.0;
    for (int k = 1; k <= n; ++k) {
        if (curve.bStuf(k) <= 0.0f || curve.mBHD(k) > Z)
            y(k) = 0.0;
        T += stemStock(iBArt, curve.mBHD(k), k) * y(k);
    }
    const double V = gCurveDerived.PlwZielVorrat(gBestand.nAufn, iBArt);
    for (int k = 1; k <= n; ++k)
        curve.nPlwk(k) = T <= 0.0 || curve.mBHD(k) > Z ? 0.0 : V * y(k) / T;

    FnPlwKoeffSet(iBArt, T, refit);
}

void FnPlwk_ReFit(std::int16_t iBArt, const Bestand &yMxBe, const VbArray<double> &xBHD,
                  VbArray<double> &yPlwk, Regression &xFunction)
{
    const int n = yMxBe.nStufBArt(iBArt);
    xFunction.ndat = std::int16_t(n);
    xFunction.np = 3;
    FnHugershoffFit(xBHD, yPlwk, xFunction);
    yPlwk.ReDim(0, n);
    for (int k = 1; k <= n; ++k)
        yPlwk(k) = xBHD(k) == 0.0 ? 0.0 : hugershoffValue(xFunction, xBHD(k));
}

void wm_XyFit(const VbArray<double> &x, const VbArray<double> &y, Regression &xFunction)
{
    if (xFunction.ndat < 1) {
        showOncePerRun(QStringLiteral(" zuwenige Daten vorhanden !"), vbOKOnly);
        return;
    }
    fitByModelNumber(x, y, xFunction, ModelFallback::None);
}
