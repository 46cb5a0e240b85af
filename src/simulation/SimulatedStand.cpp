#include "simulation/SimulatedStand.h"

// stub: growth simulation part 1
void wm_BaumlisteSet(const VbArray2<Aufnahme> &, VbArray<baum> &, Bestand &)
{ }
// stub: growth simulation part 1
void wm_BaumGflSet(VbArray<baum> &, Bestand &)
{ }
// stub: growth simulation part 1
void wm_BaumFunktionSet(VbArray<baum> &, Bestand &)
{ }
