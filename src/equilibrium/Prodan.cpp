#include "equilibrium/Prodan.h"

// stub: equilibrium curve part 2
void FnProdanSet(std::int16_t, std::int16_t, const VbArray2<Aufnahme> &, const smPeriod &,
                 VbArray2<PLWkurve> &)
{ }
