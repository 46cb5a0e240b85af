#pragma once

// The last step of the curve chain on the simulated stand: the combination curve of a species kept
// from rising towards larger diameters, refitted with the Hugershoff function, cut at the target
// diameter and scaled to the target stock of the last survey; and the fit dispatch of the chain.
// Nothing here traps: an error reaches the caller's trap.
#include "foundation/FittedFunctions.h"
#include "foundation/PlanRecords.h"
#include "foundation/StandRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

namespace ModWachstumsimu {

// Writes nPlwk(1..n) of the simulated curve of species iBArt (n = nStufBArt(iBArt); nothing when 0),
// and stores the species function (FnPlwKoeffSet).
void FnSmoothPlwkSet(std::int16_t iBArt, const Bestand &yBestand, VbArray<PLWkurve> &wmPlwKurve);

} // namespace ModWachstumsimu

// Fits the Hugershoff function to the pairs 1..n of xBHD and yPlwk (n = nStufBArt(iBArt) of the record;
// the fit takes the pairs with both values above 0.0001) and replaces yPlwk (dimensioned 0..n) by the
// fitted values, 0 where the diameter is 0. Without a usable pair the record keeps its coefficients.
void FnPlwk_ReFit(std::int16_t iBArt, const Bestand &yMxBe, const VbArray<double> &xBHD,
                  VbArray<double> &yPlwk, Regression &xFunction);

// Fits the record's model (imod and ndat set by the caller) to the points: 1 Hugershoff, 2 FIT_XpC
// (its result stands whatever its status), 3 polynomial, 4 exponential, 5 power; any other number fits
// nothing. With no point: " zuwenige Daten vorhanden !" and the record unchanged.
void wm_XyFit(const VbArray<double> &x, const VbArray<double> &y, Regression &xFunction);
