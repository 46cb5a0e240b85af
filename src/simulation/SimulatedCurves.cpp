#include "simulation/SimulatedCurves.h"

// stub: growth simulation part 2
void wm_BestandSimulation(VbArray<baum> &, VbArray2<Aufnahme> &, Bestand &, VbArray<PLWkurve> &)
{ }
