#include "equilibrium/EquilibriumCurve.h"

#include "database/ModdbManag.h"
#include "database/ModdbManagResults.h"
#include "equilibrium/Combination.h"
#include "equilibrium/CurveInputs.h"
#include "equilibrium/CurveTargets.h"
#include "equilibrium/Mitscherlich.h"
#include "equilibrium/Prodan.h"
#include "equilibrium/RegressionMethod.h"
#include "equilibrium/SmoothedCurve.h"
#include "evaluation/BaseData.h"
#include "evaluation/ClassVolumes.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/PassedErrors.h"
#include "foundation/RunMessages.h"
#include "harvest/HarvestTargets.h"
#include "simulation/BaumartenBestandswerte.h"
#include "simulation/GrowthSimulation.h"
#include "simulation/SimulatedCurves.h"
#include "simulation/SimulatedStand.h"

namespace {

const QString moduleName = QStringLiteral("EquilibriumCurve");

// Set by the driver for the length of one run: the curves are measured in volumes while some species
// has none, so they must not count as computed.
bool volumesMissing = false;

struct VolumesMissingScope
{
    explicit VolumesMissingScope(bool missing) { volumesMissing = missing; }
    ~VolumesMissingScope() { volumesMissing = false; }
    VolumesMissingScope(const VolumesMissingScope &) = delete;
    VolumesMissingScope &operator=(const VolumesMissingScope &) = delete;
};

// The flag that tells later runs the curves are there.
void markCurvesComputed(bool stored)
{
    if (stored && !volumesMissing)
        gStatusFlags.bPlwOK = vbTrue;
}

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
    VolumesMissingScope scope(false);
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
            volumesMissing = ErrIn > 0 && gPlanParameter.gwBezug == 2;
        },
    });
    if (!prepared || !watch.complete())
        return reportIncompleteResult(ComputedResult::Curve);
    trap.run({
        [&] {
            curvesWereMissing = !gStatusFlags.bPlwOK;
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
        [&] { AufnStufenZielBHDSet(zAufnahme); },
        [&] {
            if (giAufnAktuell == 0)
                giAufnAktuell = gBestand.nAufn;
        },
        [&] {
            if (!gStatusFlags.bPlwOK && curvesStored && !volumesMissing)
                gStatusFlags.bPlwOK = vbTrue;
            gStatusFlags.bBerechnet = vbTrue;
        },
    });
    // The curve table is written only by a complete chain; a step left or skipped after it (the species
    // targets, the class grid) leaves the targets in part.
    if (!watch.complete())
        reportIncompleteResult(ComputedResult::Curve,
                               curvesWereMissing && gBestand.nAufn > 0 && curvesStored);
}

bool FnPlwKurvenSet(VbArray2<Aufnahme> &zAufnahme, VbArray2<Period> &zPeriod)
{
    Trap trap(
        moduleName, QStringLiteral("FnPlwKurvenSet"),
        QStringLiteral("[EquilibriumCurve] Public Sub FnPlwKurvenSet(zAufnahme() As Aufnahme, zPeriod() "
                       "As Period)"));
    VbArray2<PLWkurve> zPlwKurve;
    Regression xFniR, xFnEW, xFnNTZ, xFnNVtlg;
    smPeriod basis;
    // The target diameters as the run committed them: a species without one of its own (0) takes each
    // survey's own, not the one the previous survey left in gPlanParameter.ZielBHD.
    FixedArray<float, maxSpecies> committedTarget = gPlanParameter.ZielBHD;
    bool stored = false;
    PassedErrorWatch watch;

    if (!trap.step([&] {
            zPlwKurve.ReDim(0, gBestand.nAufn, 0, gBestand.nBArt);
            gStatusFlags.bPlwKoeffOK = vbFalse;
        }))
        return false;

    for (std::int16_t iBArt = 1; iBArt <= gBestand.nBArt; ++iBArt) {
        const RunMessageSpecies species(gBestand.KeyBArt(iBArt));
        if (!trap.run({
                [&] { FnPlwStufenSet(iBArt, zAufnahme); },
                [&] { FnPlwFunctionSet(iBArt, zAufnahme, zPeriod, xFniR, xFnEW, xFnNTZ, xFnNVtlg); },
            }))
            return false;
        for (std::int16_t iAufn = 1; iAufn <= gBestand.nAufn; ++iAufn) {
            if (!trap.run({
                    [&] { FnPlwDatGet(iAufn, iBArt, zAufnahme, zPlwKurve); },
                    [&] {
                        if (gPlanParameter.bZielBHDFest && !(committedTarget(iBArt) > 0.0f))
                            gPlanParameter.ZielBHD(iBArt) = committedTarget(iBArt);
                        FnzDefinationSet(iAufn, iBArt, zAufnahme, zPlwKurve);
                    },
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

    trap.run({
        [&] { stored = dbPlwkSave(zAufnahme, zPlwKurve); },
        [&] { markCurvesComputed(stored); },
    });
    return stored;
}

bool FnPlwSimuSet(VbArray2<Aufnahme> &zAufnahme)
{
    PassedErrorWatch watch;
    const std::int16_t nAufn = gBestand.nAufn;
    VbArray2<PLWkurve> transferred(0, nAufn, 0, gBestand.nBArt);
    gBestand.aktFeldgroesse = gBestand.Feldgroesse(nAufn);

    Bestand copy = gBestand;
    for (int s = 1; s <= gBestand.nBArt; ++s)
        copy.nStufBArt(s) = zAufnahme(nAufn, s).nStuf;

    VbArray<baum> trees;
    VbArray<PLWkurve> simulated;
    wm_BaumlisteSet(zAufnahme, trees, copy);
    wm_BaumGflSet(trees, copy);
    wm_BArtWerteSet(trees, copy);
    wm_BaumFunktionSet(trees, copy);
    wm_BestandSimulation(trees, zAufnahme, copy, simulated);
    wm_PlwkDatSet(simulated, copy, transferred);
    if (!watch.complete())
        return false;
    const bool stored = dbPlwkSave(zAufnahme, transferred);

    markCurvesComputed(stored);
    return stored;
}
