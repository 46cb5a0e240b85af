/*
 * Runs the curve calculation of a field and stores the result. The species loop prepares the grid
 * and functions, the survey loop inside it fills one matrix of curve records, and the matrix is
 * saved once after both loops. The steps depend on their order: the targets need the observed
 * curve, the function values need the class count the targets may have raised, and the combination
 * needs the three method curves. A failed step ends the run without saving.
 */
#include "equilibrium/EquilibriumCurve.h"

#include "database/ModdbManagResults.h"
#include "equilibrium/Combination.h"
#include "equilibrium/CurveInputs.h"
#include "equilibrium/CurveTargets.h"
#include "equilibrium/Mitscherlich.h"
#include "equilibrium/Prodan.h"
#include "equilibrium/RegressionMethod.h"
#include "equilibrium/SmoothedCurve.h"
#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "foundation/PassedErrors.h"
#include "platform/VbTypes.h"

namespace {

const QString moduleName = QStringLiteral("EquilibriumCurve");

// Set by the curve run for its length: the curves are measured in volumes while some species has none,
// so they must not count as computed. A part of the open field.
bool &volumesMissing = gOpenField.curveVolumesMissing;

} // namespace

void setCurveVolumesMissing(bool missing)
{
    volumesMissing = missing;
}

bool curvesCountAsComputed(bool stored)
{
    return stored && !volumesMissing;
}

bool FnPlwKurvenSet(VbArray2<Aufnahme> &zAufnahme, VbArray2<Period> &zPeriod)
{
    Trap trap(
        moduleName, QStringLiteral("FnPlwKurvenSet"),
        QStringLiteral("[EquilibriumCurve] Public Sub FnPlwKurvenSet(zAufnahme() As Aufnahme, zPeriod() "
                       "As Period)"));
    VbArray2<PLWkurve> zPlwKurve;
    Regression xFniR, xFnEW, xFnNTZ, xFnNVtlg;
    // Shared by all surveys. FnPlwParameterSet rewrites it only up to the survey's class count +
    // 1, so higher classes can still hold values of an earlier survey and must not be read.
    smPeriod basis;
    bool stored = false;
    PassedErrorWatch watch;

    if (!trap.step([&] { zPlwKurve.ReDim(0, gBestand.nAufn, 0, gBestand.nBArt); }))
        return false;

    for (std::int16_t iBArt = 1; iBArt <= gBestand.nBArt; ++iBArt) {
        // Stays ahead of the survey loop, so the fit pools all surveys with the class counts they
        // had before FnzDefinationSet raises them.
        if (!trap.run({
                [&] { FnPlwStufenSet(iBArt, zAufnahme); },
                [&] { FnPlwFunctionSet(iBArt, zAufnahme, zPeriod, xFniR, xFnEW, xFnNTZ, xFnNVtlg); },
            }))
            return false;
        for (std::int16_t iAufn = 1; iAufn <= gBestand.nAufn; ++iAufn) {
            if (!trap.run({
                    [&] { FnPlwDatGet(iAufn, iBArt, zAufnahme, zPlwKurve); },
                    [&] { FnzDefinationSet(iAufn, iBArt, zAufnahme, zPlwKurve); },
                    [&] {
                        FnPlwParameterSet(iAufn, iBArt, zAufnahme, xFniR, xFnEW, xFnNTZ, xFnNVtlg, basis);
                    },
                    [&] { FnMitscherlichSet(iAufn, iBArt, zAufnahme, basis, zPlwKurve); },
                    [&] { FnProdanSet(iAufn, iBArt, zAufnahme, basis, zPlwKurve); },
                    [&] { FnRegressionSet(iAufn, iBArt, zAufnahme, basis, zPlwKurve); },
                    [&] { FnCombinationSet(iAufn, iBArt, zAufnahme, zPlwKurve); },
                    [&] { FnSmoothPlwkSet(iAufn, iBArt, zAufnahme, basis, zPlwKurve); },
                }))
                return false;
        }
    }
    // A method skipped for some species or survey: its curves are not stored.
    if (!watch.complete())
        return false;

    // stored keeps its initial false unless the save itself reports success.
    trap.step([&] { stored = dbPlwkSave(zAufnahme, zPlwKurve); });
    return stored;
}
