/*
 * Simulates growth on a local copy of the stand record and a local tree list, then copies the
 * resulting curves into the last survey's row.
 */
#include "simulation/GrowthSimulation.h"

#include "foundation/OpenField.h"
#include "simulation/BaumartenBestandswerte.h"
#include "simulation/SimulatedCurves.h"
#include "simulation/SimulatedStand.h"

void wm_SimulatedPlwkSet(VbArray2<Aufnahme> &zAufnahme, VbArray2<PLWkurve> &xPlwKurve)
{
    Bestand yBestand = gBestand;
    // These counts are also the loop limits of the final transfer.
    for (int s = 1; s <= gBestand.nBArt; ++s)
        yBestand.nStufBArt(s) = zAufnahme(gBestand.nAufn, s).nStuf;
    VbArray<baum> trees;
    VbArray<PLWkurve> simulated;
    wm_BaumlisteSet(zAufnahme, trees, yBestand);
    wm_BaumGflSet(trees, yBestand);
    // Reads species, state and diameter from the tree list, which must therefore be filled first.
    wm_BArtWerteSet(trees, yBestand);
    wm_BaumFunktionSet(trees, yBestand);
    wm_BestandSimulation(trees, zAufnahme, yBestand, simulated);
    wm_PlwkDatSet(simulated, yBestand, xPlwKurve);
}

void wm_PlwkDatSet(const VbArray<PLWkurve> &wmPlwKurve, const Bestand &yBestand,
                   VbArray2<PLWkurve> &xPlwKurve)
{
    for (int i = 1; i <= gBestand.nBArt; ++i) {
        const PLWkurve &simulated = wmPlwKurve(i);
        PLWkurve &curve = xPlwKurve(gBestand.nAufn, i);
        // With a count of 3, class 4 keeps its old values; a count of 0 copies nothing.
        for (int k = 1; k <= yBestand.nStufBArt(i); ++k) {
            curve.mBHD(k) = simulated.mBHD(k);
            curve.nKombination(k) = simulated.nKombination(k);
            curve.nPlwk(k) = simulated.nPlwk(k);
        }
    }
}
