#pragma once

// The equilibrium-curve method chain of a field with several surveys: per species and survey the
// observed curve, the targets, the function values and the five method curves, stored in table
// Gleichgewichtskurve; and whether the curves stored count as computed.
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

// The method chain of a field with more than one survey: per species the class grid, the functions, and
// per survey the observed curve, the targets, the function values and the five method curves; then the
// save. True when they were stored (whether they count as computed: curvesCountAsComputed).
bool FnPlwKurvenSet(VbArray2<Aufnahme> &zAufnahme, VbArray2<Period> &zPeriod);

// Whether the curves of the current run are measured in volumes while some species has none: such curves
// must not count as computed. The curve run sets it for its length.
void setCurveVolumesMissing(bool missing);

// True when the curves were stored and no volumes are missing: only then are they kept as the curve of
// the run's entry.
bool curvesCountAsComputed(bool stored);
