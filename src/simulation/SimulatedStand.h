#pragma once

// The simulated single-tree stand of the last survey (growth simulation).
#include "foundation/ModGlobaldefinition.h"

// stub: growth simulation part 1
void wm_BaumlisteSet(const VbArray2<Aufnahme> &zAufnahme, VbArray<baum> &Baum, Bestand &yBestand);
// stub: growth simulation part 1
void wm_BaumGflSet(VbArray<baum> &Baum, Bestand &yBestand);
// stub: growth simulation part 1
void wm_BaumFunktionSet(VbArray<baum> &Baum, Bestand &yBestand);
