#include "equilibrium/Combination.h"

// stub: equilibrium curve part 2
void FnCombinationSet(std::int16_t, std::int16_t, const VbArray2<Aufnahme> &, VbArray2<PLWkurve> &)
{ }
