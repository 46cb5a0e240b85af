/*
 * Fits a per-class function to survey-by-class tables. The tables are first flattened into one
 * gapless list of usable pairs, whose count travels in the record's ndat, and the record's model
 * number then picks the fit that reads that list. The flattening must come first, because it sets
 * both the arrays and ndat. A fit can change the model number in the record and ask for another
 * pass over the same list.
 */
#include "numerics/modPlwFit.h"

#include "foundation/ErrorTrap.h"
#include "foundation/RunMessages.h"
#include "numerics/CurveFits.h"
#include "numerics/LevenbergMarquardt.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"

namespace {
const QString moduleName = QStringLiteral("modPlwFit");
} // namespace

void xArrayZerlegen(std::int16_t ndim, std::int16_t ndat, const VbArray2<double> &xWertIn,
                    const VbArray2<double> &yWertIn, VbArray<double> &xWertAus, VbArray<double> &yWertAus,
                    Regression &yFunction)
{
    Trap trap(
        moduleName, QStringLiteral("xArrayZerlegen"),
        QStringLiteral("[modPlwFit] Public Sub xArrayZerlegen(ndim As Integer, ndat As Integer, xWertIn() "
                       "As Double, yWertIn() As Double, xWertAus() As Double, yWertAus() As Double, "
                       "yFunction As Regression)"));
    // Declared outside the steps because the count runs on across surveys: if survey 1 yields 3
    // pairs, survey 2 starts at position 4.
    std::int16_t n = 0;
    if (!trap.step([&] {
            // The list length is a 16-bit product.
            const std::int16_t size = CInt(double(ndim) * double(ndat));
            xWertAus.ReDim(0, size);
            yWertAus.ReDim(0, size);
        }))
        return;
    for (int i = 1; i <= ndim; ++i) {
        if (!trap.step([&] {
                for (int j = 1; j <= ndat; ++j) {
                    // Both values must pass, so x and y stay paired. A survey with y = 5, 0, 7
                    // (all x positive) fills positions 1 and 2 with 5 and 7. Positions beyond n
                    // stay 0, so readers must stop at ndat and not at the upper bound.
                    if (xWertIn(i, j) > 0.0 && yWertIn(i, j) > 0.0) {
                        ++n;
                        xWertAus(n) = xWertIn(i, j);
                        yWertAus(n) = yWertIn(i, j);
                    }
                }
            }))
            return;
    }
    // Set last: when an earlier step fails, the record keeps its previous ndat.
    trap.step([&] { yFunction.ndat = n; });
}

void xyZerlegen(std::int32_t ndat, const VbArray<xyDat> &xWertIn, VbArray<double> &xWertAus,
                VbArray<double> &yWertAus)
{
    Trap trap(
        moduleName, QStringLiteral("xyZerlegen"),
        QStringLiteral("[modPlwFit] Public Sub xyZerlegen(ndat As Integer, xWertIn() As xyDat, xWertAus() "
                       "As Double, yWertAus() As Double)"));
    trap.step([&] {
        // Nothing is filtered here, so point i keeps its index and zero or negative values pass
        // through. Element 0 stays 0.
        xWertAus.ReDim(0, ndat);
        yWertAus.ReDim(0, ndat);
        for (int i = 1; i <= ndat; ++i) {
            xWertAus(i) = xWertIn(i).x;
            yWertAus(i) = xWertIn(i).y;
        }
    });
}

void FnPlwXyFit(std::int16_t ndim, std::int16_t ndat, const VbArray2<double> &xDatIn,
                const VbArray2<double> &yDatIn, Regression &yFunktion)
{
    Trap trap(
        moduleName, QStringLiteral("FnPlwXyFit"),
        QStringLiteral("[modPlwFit] Public Sub FnPlwXyFit(ndim As Integer, ndat As Integer, xDatIn() As "
                       "Double, yDatIn() As Double, yFunktion As Regression)"));
    VbArray<double> x, y;
    if (!trap.step([&] { xArrayZerlegen(ndim, ndat, xDatIn, yDatIn, x, y, yFunktion); }))
        return;
    if (yFunktion.ndat < 1) {
        trap.step([&] { showOncePerRun(QStringLiteral(" zuwenige Daten vorhanden !"), vbOKOnly); });
        return;
    }

    // At most two passes: a repeat is requested only after imod has become 4, and model 4 never
    // requests one.
    bool again = true;
    while (again) {
        again = false;
        if (!trap.step([&] { again = fitByModelNumber(x, y, yFunktion, ModelFallback::ToExpXpCThenModel4); }))
            return;
    }
}

bool fitByModelNumber(const VbArray<double> &x, const VbArray<double> &y, Regression &f,
                      ModelFallback fallback)
{
    switch (f.imod) {
    case 1:
        f.np = 3;
        FnHugershoffFit(x, y, f);
        break;
    case 2:
        f.np = 3;
        FIT_XpC(x, y, f);
        // Without the fallback the failed Status stays in the record for the caller to see.
        if (fallback == ModelFallback::ToExpXpCThenModel4 && f.Status > 0) {
            std::int16_t rejected = 0;
            FitExpXpC(x, y, f, rejected);
            if (rejected > 0) {
                // The change stays in the record, so callers find model 4 afterwards; np is still
                // 3 here and becomes 2 only when the caller fits again.
                f.imod = 4;
                return true;
            }
        }
        break;
    case 3:
        f.np = 3;
        PolyRegression(x, y, f);
        break;
    case 4:
        f.np = 2;
        FitExpXY(x, y, f);
        break;
    case 5:
        f.np = 2;
        FitPotenzXY(x, y, f);
        break;
    // An unknown model number leaves np and the rest of the record untouched, and the false below
    // ends the caller's loop.
    default:
        break;
    }
    return false;
}
