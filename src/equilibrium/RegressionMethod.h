#pragma once

// The regression method of the equilibrium curve.
#include "foundation/ModGlobaldefinition.h"

#include <cstdint>

// stub: equilibrium curve part 2
void FnRegressionSet(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme,
                     const smPeriod &xPlwBasDat, VbArray2<PLWkurve> &xPlwKurve);
