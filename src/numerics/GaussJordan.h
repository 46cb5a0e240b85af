#pragma once

// Dense-matrix routines: Gauss-Jordan elimination with full pivoting, the covariance sort of a
// Levenberg-Marquardt fit, and the product of a lower-triangular matrix with a vector.
// Matrices and vectors are indexed from 1 (row first); element 0 of each dimension is never touched.
// None of these routines traps errors: a bad index (error 9) reaches the caller's trap.
#include "platform/Arrays.h"

#include <cstdint>

// Solves va * x = vb for mg right-hand sides (the columns of vb) of a system of order ng (at most 50).
// On success va holds the inverse and vb the solutions. On a singular matrix ifault becomes 1 and both
// arrays stay in the partly reduced state reached; ifault is never set to 0. np and mp are not read.
void Gaussj(VbArray2<double> &va, std::int16_t ng, std::int16_t np, VbArray2<double> &vb, std::int16_t mg,
            std::int16_t mp, std::int16_t &ifault);

// Spreads the covariance of the mfit fitted parameters (leading block of covar) over all ma
// parameters: entry (lista(i), lista(j)) receives the covariance of fitted parameters i and j; rows and
// columns of parameters not fitted become 0. ncvm is not read.
void COVSRT(VbArray2<double> &covar, std::int16_t ncvm, std::int16_t ma, const VbArray<std::int16_t> &lista,
            std::int16_t mfit);

// e(i) = sum over j = 1..i of a(i, j) * b(j), i = 1..n: only the lower triangle and diagonal are read.
void AEProdukt(const VbArray2<double> &a, const VbArray<double> &b, VbArray<double> &e, std::int16_t n);
