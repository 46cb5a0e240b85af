#pragma once

// The diameter-increment function of a species and the five-year transition coefficients derived from
// it. The function is the Hugershoff curve y = a * x^b * e^(c*x) fitted to the annual diameter increment
// iR (cm per year) over the class diameter of every survey's period record; the coefficients come from
// one hundred simulated trees per class that grow five years along the curve with a random spread.
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// Fits the increment function of species iBArt to the classes of xPeriod(1 .. nAufn, iBArt) with a class
// diameter and a positive iR, stores it in gFniR(iBArt), and writes into rzMat(d, i, iBArt) the share of
// the simulated trees of class i that stand d - 1 classes higher after five years (shares above 0 only;
// rzMat is the caller's, zero on entry, coefficient 0..20). Sets the class count of the species' period
// records to the field's class count and rebuilds gBestand.mBHD from gProgSet.DMin. Draws 400 random
// numbers per class from the shared generator. Without a usable class the fit reports too few data and
// every class keeps its trees.
void FnidFunktion(std::int16_t iBArt, VbArray2<Period> &xPeriod, VbArray3<double> &rzMat);
