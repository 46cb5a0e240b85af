#include "equilibrium/RegressionMethod.h"

// stub: equilibrium curve part 2
void FnRegressionSet(std::int16_t, std::int16_t, const VbArray2<Aufnahme> &, const smPeriod &,
                     VbArray2<PLWkurve> &)
{ }
