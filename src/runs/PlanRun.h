#pragma once

// The harvest-plan run: the plan of the open field in one call. The stand tables, volumes and target
// curves brought up to date, the plan records of every species for every forecast period, the transition
// coefficients (measured ones from table Matrix, or simulated before every period), the harvest of every
// species in every period, and the plan stored in table Nutzung.
#include "foundation/PlanRecords.h"
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// The planning driver. Measured coefficients serve a plan of at most four forecast periods on a field with
// several surveys (analysis mode 1 or 3); otherwise they are simulated before every period and kept in the
// store of simulated coefficients, which the run empties first. A species without a value target of its own
// plans towards its curve's target stock of the last survey (deriveCurveTargets). The planning stops before
// the plan records, with table Nutzung, the store and the flags as they were, and ErrIn = 1, when the
// preparation leaves no usable stand tables, volumes or curves; and after the optimisation when the plan
// could not be stored. Otherwise the plan is stored, the first forecast period is the current one and the
// plan is kept as the result of the committed entry (keepPlanResult). The species' upper diameter limits
// (gBestand.BArtDMax), which the plan raises for its records, are those of the run again when it ends. No
// trap of its own: an error reaches the caller's, and leaves the store as it was.
void SubNTZBerechnen(std::int16_t &ErrIn);

// Preparation for plot surveys: the plan starts from the last survey; then FnNTZPreProcess and the
// field's class count from the current survey's records. True when the plan can go on. No trap.
bool FnNTZPlwPreProcess(VbArray2<Aufnahme> &yAufnahme, VbArray2<Period> &yPeriod, VbArray2<ldbPlw> &yPlwk);

// Makes sure that the stand tables (loaded or derived), their per-hectare values, the volumes and the
// equilibrium curves exist, and loads the stored curves. False (stopping the plan) when volumes are
// missing on the volume reference, when the curves are still not computed, or when the user left a step.
bool FnNTZPreProcess(VbArray2<Aufnahme> &yAufnahme, VbArray2<Period> &yPeriod, VbArray2<ldbPlw> &yPlwk);

// Preparation for a company inventory: the plan starts from the last survey (as on plot surveys, the
// survey the harvest panel names); the inventory's stand tables, the volumes and the simulated curve
// unless they are there, the stored curves, the class grid of that survey and the field's class count.
// False when the stand tables fail, volumes are missing on the volume reference, or no curves are there.
// No trap.
bool FnNTZWmPreProcess(VbArray2<Aufnahme> &yAufnahme, VbArray2<ldbPlw> &yPlwk);
