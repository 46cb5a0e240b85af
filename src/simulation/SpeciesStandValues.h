#pragma once

// The species stand values of the simulated stand (growth simulation).
#include "foundation/ModGlobaldefinition.h"

// stub: growth simulation part 1
void wm_BArtWerteSet(const VbArray<baum> &Baum, Bestand &yBestand);
