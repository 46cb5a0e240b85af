#pragma once

// The growth simulation's curves of a survey: a simulated stand of the last survey, the curve chain on
// it, and the transfer of the simulated curves into the field's curve records.
#include "foundation/PlanRecords.h"
#include "foundation/StandRecords.h"
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// The simulated curves of the last survey (gBestand.nAufn) in its curve records: the survey's tree list,
// the trees' basal areas, the species values and functions, the simulation and the transfer into
// xPlwKurve. The simulation works on a copy of gBestand with the last survey's class counts (nStufBArt
// from zAufnahme); gBestand itself is left as it is. No trap of its own: an error reaches the caller's.
void wm_SimulatedPlwkSet(VbArray2<Aufnahme> &zAufnahme, VbArray2<PLWkurve> &xPlwKurve);

// Copies per species, classes 1..nStufBArt of the simulation stand record, mBHD, nCombination and nPlwk
// of the simulated curve into the curve record (gBestand.nAufn, species); nothing else.
void wm_PlwkDatSet(const VbArray<PLWkurve> &wmPlwKurve, const Bestand &yBestand,
                   VbArray2<PLWkurve> &xPlwKurve);
