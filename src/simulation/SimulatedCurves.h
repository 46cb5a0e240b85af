#pragma once

// The curve chain on the simulated stand (growth simulation).
#include "foundation/ModGlobaldefinition.h"

// stub: growth simulation part 2
void wm_BestandSimulation(VbArray<baum> &Baum, VbArray2<Aufnahme> &zAufnahme, Bestand &yBestand,
                          VbArray<PLWkurve> &wmPlwKurve);
