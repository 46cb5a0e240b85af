#include "harvest/HarvestTargets.h"

// stub: harvest planning part 1
void FnZielAnteilSet()
{ }
