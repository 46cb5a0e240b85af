#pragma once

// The stand tables of a company inventory.
#include <cstdint>

// stub: company inventory part 2
void BIDatBerechnen(std::int16_t &ErrIn);
