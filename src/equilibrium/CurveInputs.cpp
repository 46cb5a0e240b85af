/*
 * Prepares what the curve methods read: a class grid, the observed stems and function values per
 * class. FnPlwStufenSet has to widen the grid in gBestand first, because FnPlwFunctionSet sizes
 * its matrices by it when it collects diameters and stem numbers through FnPlwXDatGet.
 * FnwGflBaumzahl smooths the stem numbers and multiplies them by diameter before the fit, and
 * FnPlwParameterSet divides that diameter out again when it evaluates the fitted function.
 * FnPlwDatGet does not depend on the fit.
 */
#include "equilibrium/CurveInputs.h"

#include "evaluation/StructureParameters.h"
#include "foundation/ErrorTrap.h"
#include "numerics/RegressionModels.h"
#include "numerics/modPlwFit.h"
#include "platform/Conversions.h"

#include <algorithm>

namespace {

const QString moduleName = QStringLiteral("CurveInputs");

// The stem-number function's model: a * e^(b * D).
constexpr std::int16_t stemNumberModel = 4;

// f(D) of a function record by its model number; 0 for a number without a model. A point where the
// model is not defined (or overflows) raises its run-time error.
double functionValue(const Regression &f, double D)
{
    const ModelValue v = regressionModelValue(f.imod, f.coef(1), f.coef(2), f.coef(3), D);
    // Turns the returned error code into a raised error, which surfaces inside the trap step of
    // FnPlwParameterSet that asked for the value.
    if (!v.ok())
        raiseError(v.error);
    return v.value;
}

} // namespace

void FnPlwStufenSet(std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme)
{
    Trap trap(moduleName, QStringLiteral("FnPlwStufenSet"),
              QStringLiteral("[CurveInputs] Public Sub FnPlwStufenSet(iBArt As Integer, xAufnahme() As "
                             "Aufnahme)"));
    trap.step([&] {
        std::int16_t m = 0;
        for (int i = 1; i <= gBestand.nAufn; ++i)
            m = std::max(m, xAufnahme(i, iBArt).nStuf);
        // The grid is shared by the whole field, so a species with fewer classes must not cut off
        // what an earlier species needed.
        if (m <= gBestand.nStuf)
            return;
        // Ascending order matters, as each new diameter builds on the one below. With 10 classes,
        // a width of 4 and mBHD(10) = 42, a species with 12 classes adds 46 and 50.
        for (int k = gBestand.nStuf + 1; k <= m; ++k)
            gBestand.mBHD(k) = gBestand.mBHD(k - 1) + gBestand.StufBreite;
        gBestand.nStuf = m;
    });
}

void FnPlwDatGet(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme,
                 VbArray2<PLWkurve> &xPlwKurve)
{
    Trap trap(moduleName, QStringLiteral("FnPlwDatGet"),
              QStringLiteral("[CurveInputs] Public Sub FnPlwDatGet(iAufn As Integer, iBArt As Integer, "
                             "xAufnahme() As Aufnahme, xPlwKurve() As PLWkurve)"));
    trap.step([&] {
        const Aufnahme &a = xAufnahme(iAufn, iBArt);
        PLWkurve &curve = xPlwKurve(iAufn, iBArt);
        for (int k = 1; k <= a.nStuf; ++k) {
            // The mean takes precedence over bnBHDvDf. It divides by the number of surveys even
            // where a survey has no stems in the class: 12, 0 and 6 give 6.
            if (gProgSet.bPlwMittelAufn) {
                double sum = 0.0;
                for (int j = 1; j <= gBestand.nAufn; ++j)
                    sum += xAufnahme(j, iBArt).nBHDvDf(k);
                curve.nBeob(k) = sum / gBestand.nAufn;
            } else if (gProgSet.bnBHDvDf) {
                curve.nBeob(k) = a.nBHDvDf(k);
            } else {
                curve.nBeob(k) = a.nBHDnDf(k);
            }
        }
    });
}

void FnPlwFunctionSet(std::int16_t iBArt, const VbArray2<Aufnahme> &yAufnahme,
                      const VbArray2<Period> &yPeriod, Regression &xFniR, Regression & /*xFnEW*/,
                      Regression & /*xFnNTZ*/, Regression &xFnNVtlg)
{
    Trap trap(
        moduleName, QStringLiteral("FnPlwFunctionSet"),
        QStringLiteral("[CurveInputs] Public Sub FnPlwFunctionSet(iBArt As Integer, yAufnahme() As "
                       "Aufnahme, yPeriod() As Period, xFniR As Regression, xFnEW As Regression, xFnNTZ "
                       "As Regression, xFnNVtlg As Regression)"));
    VbArray2<double> D, N, W;
    trap.run({
        [&] { xFniR = gFniR(iBArt); },
        // A fresh record per species: a failed fit must not leave the previous species' function.
        [&] {
            xFnNVtlg = Regression {};
            // FnPlwParameterSet evaluates this function directly from coefficients 1 and 2 as an
            // exponential, without looking at imod, so another model number here would need a
            // change there too.
            xFnNVtlg.imod = stemNumberModel;
        },
        [&] {
            // D and N get the same survey and class indices, and W takes its shape from N, so a
            // diameter and its weighted stem number stand at the same position for the fit.
            FnPlwXDatGet(iBArt, classMidDiameters, D, yAufnahme, yPeriod);
            FnPlwXDatGet(iBArt, structureParameter::TreeCount, N, yAufnahme, yPeriod);
        },
        [&] { FnwGflBaumzahl(iBArt, N, W, yAufnahme); },
        [&] { FnPlwXyFit(gBestand.nAufn, gBestand.nStuf, D, W, xFnNVtlg); },
    });
}

void FnPlwXDatGet(std::int16_t iBArt, structureParameter::Parameter xIndex, VbArray2<double> &xdat,
                  const VbArray2<Aufnahme> &xAufnahme, const VbArray2<Period> &xPeriod)
{
    Trap trap(moduleName, QStringLiteral("FnPlwXDatGet"),
              QStringLiteral("[CurveInputs] Public Sub FnPlwXDatGet(iBArt As Integer, xIndex As Integer, "
                             "xdat() As Double, xAufnahme() As Aufnahme, xPeriod() As Period)"));
    if (!trap.step([&] { xdat.ReDim(0, gBestand.nAufn, 0, gBestand.nStuf); }))
        return;
    for (std::int16_t i = 1; i <= gBestand.nAufn; ++i)
        if (!trap.step([&] {
                // Runs to the survey's own class count while the columns end at gBestand.nStuf,
                // which is why the grid must already cover the largest survey of the species.
                for (std::int16_t k = 1; k <= xAufnahme(i, iBArt).nStuf; ++k)
                    xdat(i, k) = xIndex == classMidDiameters
                        ? double(xAufnahme(i, iBArt).mBHD(k))
                        : FnBPDatGet(i, iBArt, k, xIndex, xAufnahme, xPeriod);
            }))
            return;
}

void FnwGflBaumzahl(std::int16_t iBArt, const VbArray2<double> &xdat, VbArray2<double> &ydat,
                    const VbArray2<Aufnahme> &xAufnahme)
{
    Trap trap(moduleName, QStringLiteral("FnwGflBaumzahl"),
              QStringLiteral("[CurveInputs] Public Sub FnwGflBaumzahl(iBArt As Integer, xdat() As Double, "
                             "ydat() As Double, xAufnahme() As Aufnahme)"));
    if (!trap.step([&] { ydat.ReDim(0, xdat.UBound(1), 0, xdat.UBound(2)); }))
        return;
    for (int i = 1; i <= gBestand.nAufn; ++i)
        if (!trap.step([&] {
                const int n = xAufnahme(i, iBArt).nStuf;
                // Stem numbers 10, 20, 8 become 20, 12, 8: class 3 has no larger neighbour and
                // stays, class 2 is capped at 1.5 * 8, and class 1 is raised to the original 20,
                // not to the adjusted 12. With class diameters 10, 14, 18 the row ends as 200,
                // 168, 144.
                for (int k = n; k >= 1; --k) {
                    double y = xdat(i, k);
                    if (k < n) {
                        // Read from xdat, so an adjustment does not travel down the classes. If
                        // the next class is empty, the cap is 0 and the value becomes 0 as well.
                        const double next = xdat(i, k + 1);
                        if (xdat(i, k) < next)
                            y = next;
                        else if (1.5 * next < xdat(i, k))
                            y = 1.5 * next;
                    }
                    ydat(i, k) = y * gBestand.mBHD(k);
                }
            }))
            return;
}

void FnPlwParameterSet(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme,
                       const Regression &xFniR, const Regression &xFnEW, const Regression &xFnNTZ,
                       const Regression &xFnNVtlg, smPeriod &xPlwBasDat)
{
    Trap trap(moduleName, QStringLiteral("FnPlwParameterSet"),
              QStringLiteral("[CurveInputs] Public Sub FnPlwParameterSet(iAufn As Integer, iBArt As Integer, "
                             "xAufnahme() As Aufnahme, xFniR As Regression, xFnEW As Regression, xFnNTZ As "
                             "Regression, xFnNVtlg As Regression, xPlwBasDat As smPeriod)"));
    // One class beyond the survey's count is evaluated too, so 12 classes give 13 values. At
    // maxClasses the extra one is dropped, because the arrays of the record end there.
    int last = 0;
    if (!trap.step([&] { last = std::min<int>(xAufnahme(iAufn, iBArt).nStuf + 1, maxClasses); }))
        return;
    for (int k = 1; k <= last; ++k)
        if (!trap.step([&] {
                // The caller reuses one record for all surveys. Clearing the class first means
                // that an error in one of the functions leaves 0 here, not a value of the survey
                // before.
                xPlwBasDat.iR(k) = 0.0;
                xPlwBasDat.EW(k) = 0.0;
                xPlwBasDat.NTZ(k) = 0.0;
                xPlwBasDat.NVtlg(k) = 0.0;
                Aufnahme &a = xAufnahme(iAufn, iBArt);
                // Supplies diameters for classes that FnzDefinationSet added by raising nStuf. The
                // loop ascends, so the class below is already filled: 42 with a width of 4 gives
                // 46. Class 1 has nothing below it and is left alone.
                if (k >= 2 && a.mBHD(k) == 0)
                    a.mBHD(k) = CInt(double(a.mBHD(k - 1)) + gBestand.StufBreite);
                const double D = a.mBHD(k);
                xPlwBasDat.iR(k) = functionValue(xFniR, D);
                xPlwBasDat.EW(k) = functionValue(xFnEW, D);
                xPlwBasDat.NTZ(k) = functionValue(xFnNTZ, D);
                const double nv = xFnNVtlg.coef(1) * checkedExp(xFnNVtlg.coef(2) * D);
                // The function was fitted to stems times diameter, so the division returns stems:
                // 168 at a grid diameter of 14 is 12. The guard matters because the classes
                // evaluated can reach past the field's grid.
                xPlwBasDat.NVtlg(k) = gBestand.mBHD(k) > 0.0 ? nv / gBestand.mBHD(k) : 0.0;
            }))
            return;
}
