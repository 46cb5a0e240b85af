#pragma once

// The number types of the original platform. Records keep the widths the program relies on:
// 16-bit integers, 32-bit integers, single (float) and double precision.
#include <cstdint>

// Flags are 16-bit integers holding -1 for true and 0 for false; readers test for non-zero.
constexpr std::int16_t vbTrue = -1;
constexpr std::int16_t vbFalse = 0;

inline constexpr std::int16_t vbBool(bool b)
{
    return b ? vbTrue : vbFalse;
}
