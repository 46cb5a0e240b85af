#pragma once

// Diameter-class transition matrices: the growth of a tree over a period is cut into five-year steps
// of equal growth, each step counted as a move from its starting class to its ending class on the
// run's class grid (gProgSet.DMin, DMax, BHDk). The counts of a period become move probabilities, stored
// per class by offset: coefficient c of class i is the share of its trees that stand c - 1 classes
// higher five years later.
//   dvAE(k, 1): steps starting in class k; dvAE(k, 2): steps ending in class k  (0..nStuf, 0..2)
//   ZMatAE(j, i): steps from class i to class j                                 (0..nStuf, 0..nStuf)
//   per-period coefficients MatArray(c, i, survey), smoothed smMatCoef(c, i, species)  (c 0..20)
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// Counts one step from d0 to d1 (cm); a diameter above DMax is lowered to DMax in the caller's variable.
void TMatrixDat(float DMin, float DMax, float DK, float &d0, float &d1, VbArray2<double> &DV,
                VbArray2<double> &ZMat);
// Counts every five-year step of one tree measured yDat0 and yDat1 cm apart by lPd years.
void FnTMatrixDatSet(double lPd, double yDat0, double yDat1, VbArray2<double> &dvAE,
                     VbArray2<double> &ZMatAE);
// Move probabilities ZMDatAus(j, i), j >= i, dimensioned 0..ndim; a class without a starting step stays
// with probability 1.
void TMatrixCEFSet(std::int16_t ndim, const VbArray2<double> &DV, const VbArray2<double> &ZMDatEin,
                   VbArray2<double> &ZMDatAus);
// Stores the positive probabilities of one period under survey index iAufn of mxDat(c, i, survey).
void FnTMatrixParameterSet(std::int16_t iAufn, const VbArray2<double> &dvAE, const VbArray2<double> &ZMatAE,
                           VbArray3<double> &mxDat);
// Averages the positive coefficients of the periods stored under surveys 2..nAufn and renormalises each
// class to a sum of 1, into smMatCoef(c, i, iBArt). The stand tables are not read.
void MatCoeSmoothing(std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme,
                     const VbArray3<double> &MatArray, VbArray3<double> &smMatCoef);
