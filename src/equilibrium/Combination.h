#pragma once

// The combination of the three method curves.
#include "foundation/ModGlobaldefinition.h"

#include <cstdint>

// stub: equilibrium curve part 2
void FnCombinationSet(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme,
                      VbArray2<PLWkurve> &xPlwKurve);
