#pragma once

// Robust mean of several series over the same rows: per row Tukey's biweight location with a fixed
// scale of four standard deviations.
#include "platform/Arrays.h"

#include <cstdint>

// nmr(i, j) is the value of series j (1..pReihe) in row i (1..NSatz). bMW is dimensioned anew to
// 0..NSatz; bMW(i) is the robust mean of row i, bMW(0) is 0.
void bMeanValue(std::int16_t NSatz, std::int16_t pReihe, const VbArray2<double> &nmr, VbArray<double> &bMW);
