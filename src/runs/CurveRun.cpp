#include "runs/CurveRun.h"

#include "database/ModdbManag.h"
#include "database/ModdbManagResults.h"
#include "equilibrium/CurveTargets.h"
#include "equilibrium/EquilibriumCurve.h"
#include "evaluation/BaseData.h"
#include "evaluation/ClassVolumes.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/PassedErrors.h"
#include "foundation/PlanEntries.h"
#include "foundation/RunMessages.h"
#include "platform/VbTypes.h"
#include "simulation/GrowthSimulation.h"

namespace {

const QString moduleName = QStringLiteral("EquilibriumCurve");

// The volumes of a run count as missing only for the length of that run.
struct CurveVolumesScope
{
    CurveVolumesScope() { setCurveVolumesMissing(false); }
    ~CurveVolumesScope() { setCurveVolumesMissing(false); }
    CurveVolumesScope(const CurveVolumesScope &) = delete;
    CurveVolumesScope &operator=(const CurveVolumesScope &) = delete;
};

} // namespace

void zPlwModellEstimation()
{
    Trap trap(moduleName, QStringLiteral("zPlwModellEstimation"),
              QStringLiteral("[EquilibriumCurve] Public Sub zPlwModellEstimation()"));
    VbArray2<Aufnahme> zAufnahme;
    VbArray2<Period> zPeriod;
    std::int16_t ErrIn = 0;
    bool curvesWereMissing = false;
    // Without surveys there is nothing to compute, and nothing missing.
    bool curvesStored = true;
    // Whether the curves this run computed count as the curve of the committed entry.
    bool curvesComputed = false;
    CurveVolumesScope scope;
    // A step left or skipped on the way leaves the curves without some of what they are built on.
    PassedErrorWatch watch;

    const bool read = trap.step([&] {
        if (gStatusFlags.bBasDatOK)
            dbZEFdatOpen(zAufnahme, zPeriod);
        else
            FnBasDatBerechnen(zAufnahme, zPeriod);
    });
    // No curves are built on base data that were read or derived only in part.
    if (!read || !gStatusFlags.bBasDatOK || !watch.complete())
        return reportIncompleteResult(ComputedResult::Curve);
    const bool prepared = trap.run({
        [&] {
            if (gProgSet.bxInHektar)
                TrHektarWert(zAufnahme, zPeriod);
        },
        [&] {
            ErrIn = 0;
            if (!gStatusFlags.bMassenOK)
                FnMassenBerechnen(ErrIn);
            // The curves are computed with whatever volumes exist, but on the volume reference a
            // species without volumes gets a zero curve, which must not be kept as the result.
            setCurveVolumesMissing(ErrIn > 0 && stockReference::usesVolumes(gPlanParameter.gwBezug));
        },
    });
    if (!prepared || !watch.complete())
        return reportIncompleteResult(ComputedResult::Curve);
    trap.run({
        [&] {
            curvesWereMissing = !curveIsCurrent();
            if (!curvesWereMissing)
                return;
            if (gBestand.nAufn == 1) {
                curvesStored = false;
                curvesStored = FnPlwSimuSet(zAufnahme);
            } else if (gBestand.nAufn > 1) {
                curvesStored = false;
                curvesStored = FnPlwKurvenSet(zAufnahme, zPeriod);
            }
        },
        [&] {
            if (curvesWereMissing)
                FnZielAnteilSet();
        },
        [&] { AufnStufenZielBHDSet(zAufnahme, gCurveDerived.ZielBHD); },
        [&] {
            if (giAufnAktuell == 0)
                giAufnAktuell = gBestand.nAufn;
        },
        [&] { curvesComputed = curvesWereMissing && curvesCountAsComputed(curvesStored); },
    });
    // Whether this run wrote the curve table.
    const bool tableWritten = curvesWereMissing && gBestand.nAufn > 0 && curvesStored;
    // The curve table is written only by a complete chain; a step left or skipped after it (the species
    // targets, the class grid) leaves the targets in part.
    if (!watch.complete())
        return reportIncompleteResult(ComputedResult::Curve, tableWritten);
    if (curvesComputed)
        keepCurveResult();
    else if (tableWritten)
        // The table now holds curves of this entry that do not count: the result before no longer
        // describes what is stored.
        forgetCurveResult();
}

bool FnPlwSimuSet(VbArray2<Aufnahme> &zAufnahme)
{
    PassedErrorWatch watch;
    const std::int16_t nAufn = gBestand.nAufn;
    VbArray2<PLWkurve> transferred(0, nAufn, 0, gBestand.nBArt);
    gBestand.aktFeldgroesse = gBestand.Feldgroesse(nAufn);
    wm_SimulatedPlwkSet(zAufnahme, transferred);
    if (!watch.complete())
        return false;
    return dbPlwkSave(zAufnahme, transferred);
}
