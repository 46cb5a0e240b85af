#pragma once

// The projection of one species' stand over one five-year forecast period: the stems left after the
// period's harvest move through the species' transition coefficients (stay, or move up 1 to 9 classes),
// the period's ingrowth enters class 1, the mortality leaves every class, and no class ends below 0.
#include "foundation/PlanRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// No stem moves more than this many classes in one period.
constexpr int maxClassMove = 9;

// Projects nNBHD of the record zDat(iAufn, iBArt) (period first) over its nStuf classes into nPBHD, with
// the coefficients MatKoeffizeint(iBArt): coef(j, s + 1) is the share of class j that ends in class j + s.
// Stems moved above the record's last class are lost to it (makeRoomForMoves keeps a plan record from
// that); moves of 10 classes or more are not read. The product runs over the band of moves alone, each
// class's terms in the order of the whole lower-triangular product (FnMalMatrix), to the same bits.
void FnBestandPrognoseSet(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Nutzung> &zDat,
                          const VbArray<mxParameter> &MatKoeffizeint);

// C = M * A over the lower triangle of M (classes 1 to n); C is dimensioned afresh (0 to n).
void FnMalMatrix(std::int16_t n, const VbArray<double> &A, const VbArray2<double> &M, VbArray<double> &C);
