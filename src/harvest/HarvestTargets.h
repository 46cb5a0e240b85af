#pragma once

// The targets of the harvest planning and the value its optimiser minimises.
#include "foundation/ModGlobaldefinition.h"
#include "platform/Arrays.h"

#include <cstdint>

// The objective of a trial harvest xNTZ(1..ndat) of species iBArt in forecast period iProg: stores the
// stems left (nNBHD, may be negative), projects them (nPBHD) and sums the projected basal area or volume
// over classes 1 to ndat. With a stand target (ZielGVSumme above 0) the result is the squared deviation
// of that sum from the species target ZielGV(iBArt), otherwise the sum itself. 1e16 when the evaluation
// was left in the error window.
double FnNTZEvaluate(std::int16_t iProg, std::int16_t iBArt, std::int16_t ndat,
                     const VbArray<mxParameter> &mMatParam, VbArray2<Nutzung> &yNTZDat,
                     const VbArray<double> &xNTZ);

// The species targets of a planning run, from the user's targets and the curves' target stocks of the
// last survey (PlwZielVorrat), whatever an earlier run left: a split stand target gives each species its
// share (FnZielAnteilSet); otherwise a species without a target of its own (none fixed, or its ZielGV 0)
// takes its curve's target stock, and ZielGVSumme becomes the sum of the species targets.
void deriveCurveTargets();
