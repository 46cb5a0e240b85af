#pragma once

// The growth-simulation run: the target curve of a company-inventory field from a simulated stand of
// its last survey, stored with the species targets.
#include <cstdint>

// Unless the stand tables are there (gStatusFlags.bBasDatOK), the inventory is turned into them first; a
// counter above 0 (on entry or from that step) ends the driver without any effect, and a field without
// surveys raises it. Then: the last survey's stand tables, its simulated tree list, the curve chain, the
// transfer, the save of the curve table and the species targets. The curves are kept as the curve result of
// the committed entry (keepCurveResult) only when they were stored. No trap of its own: an error reaches the
// caller's.
void wm_PlwkSimulation(std::int16_t &ErrIn);
