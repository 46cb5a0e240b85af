#pragma once

// Three-parameter Weibull fit to a diameter distribution given as stems per class: start values by
// maximum likelihood (location from the first occupied class, shape as the root of the likelihood
// equation by Brent's method, scale in closed form), refinement by the distribution-form simplex, and
// the fitted value of every class over the occupied range widened by one class on each side.
// coef(1..3) = location a (cm), scale b (cm), shape c.
#include "foundation/FittedFunctions.h"
#include "platform/Arrays.h"

#include <cstdint>

// xdat(1..ndat) class mid-diameters (ascending), yDat(1..ndat) stems. hydat is dimensioned 0..ndat and
// receives the fitted values. Writes xParam.coef(1..3) and Residuum; when the fit cannot be made (a
// single class, or a likelihood equation without a root) Status 1 and the fitted values stay 0.
void FnBHDVtlgFit(std::int16_t ndat, const VbArray<double> &xdat, const VbArray<double> &yDat,
                  VbArray<double> &hydat, Regression &xParam);

// The class list of the fit: the occupied classes, a single empty class between two occupied ones
// (the mean of its neighbours) and the first class of a gap of two (the mean of the classes around the
// gap), in ascending order at 1..n, with room for at least two entries; (0, 0) beyond n. firstClass is
// the first occupied class, lastClass the last one when there are two or more (otherwise 0).
struct WeibullClassList
{
    VbArray<xyDat> entries;
    std::int16_t n = 0;
    std::int16_t firstClass = 0;
    std::int16_t lastClass = 0;
};
WeibullClassList weibullClassList(std::int16_t ndat, const VbArray<double> &xdat,
                                  const VbArray<double> &yDat);

// Start values from the class list xdat(1..ndat) with total xSum; np becomes 3. False (coefficients
// untouched) when the likelihood equation has no root in [0.0001, 100].
bool MLW(std::int16_t ndat, const VbArray<xyDat> &xdat, double xSum, Regression &xParam, std::int16_t &np);
// A root of FunctionX in [x1, x2] by Brent's method; 0 when the ends have the same sign.
double ZBrent(std::int16_t ndat, const VbArray<xyDat> &xdat, double x1, double x2);
// The likelihood equation of the shape fc with the location taken from the first two list entries.
double FunctionX(std::int16_t ndat, const VbArray<xyDat> &xdat, double fc);
// Root mean square deviation on ndat - 1 degrees of freedom plus the absolute mean deviation of the
// pairs (observed x, fitted y).
double MQA(std::int16_t ndat, const VbArray<xyDat> &sDat);
