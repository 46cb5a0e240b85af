#pragma once

// The equilibrium-curve run: from the stand tables of the open field to the stored target diameter
// distribution per survey and species (table Gleichgewichtskurve), the target fields of gPlanParameter,
// the widened class grid of gBestand and the status flags.
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

// One run: the stand tables (loaded while gStatusFlags.bBasDatOK holds, else derived and stored), their
// per-hectare values (gProgSet.bxInHektar), the class volumes unless gStatusFlags.bMassenOK; then, only
// while no curve stands for the committed entry (curveIsCurrent), the curves (simulated with one survey,
// the method chain with more, none without surveys) and the species targets; always the class grid
// widened to the targets and the shown survey (the last one when none is selected). The curves computed
// are kept as the curve result of the entry (keepCurveResult) only when the run completed, they were
// stored and they were not computed on the volume reference while some species had no volumes; otherwise
// the next run computes them again.
void zPlwModellEstimation();

// The path of a field with one survey: a simulated tree list of the survey, the curve chain on it, the
// transfer into the survey's curve records and the save. No trap of its own. True when stored.
bool FnPlwSimuSet(VbArray2<Aufnahme> &zAufnahme);
