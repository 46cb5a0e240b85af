#include "simulation/GrowthSimulation.h"

// stub: growth simulation part 2
void wm_PlwkDatSet(const VbArray<PLWkurve> &, const Bestand &, VbArray2<PLWkurve> &)
{ }
