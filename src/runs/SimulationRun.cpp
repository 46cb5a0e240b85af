#include "runs/SimulationRun.h"

#include "database/ModdbManag.h"
#include "database/ModdbManagResults.h"
#include "equilibrium/CurveTargets.h"
#include "foundation/OpenField.h"
#include "foundation/PassedErrors.h"
#include "foundation/PlanEntries.h"
#include "inventory/InventoryStandTables.h"
#include "platform/VbTypes.h"
#include "simulation/GrowthSimulation.h"

void wm_PlwkSimulation(std::int16_t &ErrIn)
{
    // A step left or skipped on the way leaves the simulated stand without some of its trees. Such a run
    // stores nothing and raises the counter, so that the caller does not go on to plan on it.
    PassedErrorWatch watch;
    const auto incomplete = [&](bool stored) {
        ++ErrIn;
        reportIncompleteResult(ComputedResult::Curve, stored);
    };
    if (!gStatusFlags.bBasDatOK)
        BIDatBerechnen(ErrIn);
    if (ErrIn > 0)
        return;
    // The simulation starts from the last survey; without one there is nothing to simulate.
    if (gBestand.nAufn < 1) {
        ++ErrIn;
        return;
    }

    const std::int16_t nAufn = gBestand.nAufn;
    VbArray2<Aufnahme> zAufnahme(0, nAufn, 0, gBestand.nBArt);
    VbArray2<PLWkurve> xPlwKurve(0, nAufn, 0, gBestand.nBArt);
    gBestand.aktFeldgroesse = gBestand.Feldgroesse(nAufn);
    for (std::int16_t i = 1; i <= gBestand.nBArt; ++i)
        dbAufnahmeDatOpen(i, zAufnahme);
    if (!watch.complete())
        return incomplete(false);

    wm_SimulatedPlwkSet(zAufnahme, xPlwKurve);
    if (!watch.complete())
        return incomplete(false);
    const bool stored = dbPlwkSave(zAufnahme, xPlwKurve);
    FnZielAnteilSet();
    if (!watch.complete())
        return incomplete(stored);
    // A curve table that was not written must be computed again next time.
    if (stored)
        keepCurveResult();
}
