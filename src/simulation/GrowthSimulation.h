#pragma once

// The growth-simulation driver and the transfer of the simulated curves (growth simulation).
#include "foundation/ModGlobaldefinition.h"

// stub: growth simulation part 2
void wm_PlwkDatSet(const VbArray<PLWkurve> &wmPlwKurve, const Bestand &yBestand,
                   VbArray2<PLWkurve> &xPlwKurve);
