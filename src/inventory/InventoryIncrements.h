#pragma once

// The increments of a pseudo-field: from the tree pairs of BI_Zuwachs, per species group, the mean
// annual diameter increment per class of the earlier diameter, the increment function and the five-year
// transition coefficients, saved as tables Period and Matrix of the working database. No trap of its
// own: errors reach the calling command.
#include <cstdint>

// err is 0 when at least one group had usable pairs and both tables were stored, 1 otherwise. A group
// without usable pairs is named in a warning and keeps its trees in the coefficients; pairs without a
// growing season between their surveys are left out, with one warning giving their number.
void BIZuwachsBerechnen(std::int16_t &err);
