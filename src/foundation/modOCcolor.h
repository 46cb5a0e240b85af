#pragma once

// The fixed table of series colours every chart draws its colours from.
#include "platform/Arrays.h"

#include <cstdint>

// Series colours 1 to 31 as &HBBGGRR values; filled once while the main window loads.
extern VbArray<std::int32_t> gOCFarbe;

// Redimensions the table to 1..31, discarding what it held, and fills it with the series colours.
void ModOCcolorSet(VbArray<std::int32_t> &OCFarbe);
