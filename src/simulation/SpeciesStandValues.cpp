#include "simulation/SpeciesStandValues.h"

// stub: growth simulation part 1
void wm_BArtWerteSet(const VbArray<baum> &, Bestand &)
{ }
