#pragma once

// The combination curve: per class the robust mean of the Mitscherlich, Prodan and regression values,
// cut at the target diameter and scaled to the target stock.
#include "foundation/ModGlobaldefinition.h"
#include "platform/Arrays.h"

#include <cstdint>

// Writes nKombination(1..n) of xPlwKurve(iAufn, iBArt).
void FnCombinationSet(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme,
                      VbArray2<PLWkurve> &xPlwKurve);
