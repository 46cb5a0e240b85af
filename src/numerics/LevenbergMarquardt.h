#pragma once

// Levenberg-Marquardt least squares for the exponential-hyperbolic model y = a * e^(b / (x + c)),
// with its general machinery (one damped step, normal equations, model and derivatives), and the
// straight-line least-squares fit that gives start values here and in the linearised curve fits.
// Arrays are indexed from 1; element 0 is never touched. ca(1..3) = a, b, c.
#include "foundation/FittedFunctions.h"
#include "platform/Arrays.h"

#include <cstdint>

// Fits model 2 to the points (dfx(i), dfy(i)), i = 1..xFunktion.ndat, with x > 0 and y > 0 (at least
// 10). Writes ndat (points used), np = 3, Status, coef(1..3) and Residuum (the iteration's chi-square).
// Status: 0 converged, 1 too few points or the iteration could not start or run, 2 no convergence in
// 100 iterations, 3 (records of model 1 only) c at or below -gProgSet.DMin.
void FIT_XpC(const VbArray<double> &dfx, const VbArray<double> &dfy, Regression &xFunktion);

// Model value cy and derivatives der(1..3) by a, b, c at xp; sets errindex to 2 and leaves cy and der
// as they were when |b / (xp + c)| exceeds 350.
void FIT1MX_Y(double xp, const VbArray<double> &coe, double &cy, VbArray<double> &der,
              std::int16_t &errindex);

// Normal equations alpha (mfit x mfit), beta (mfit) and chi-square at the parameters ca.
void MRQCOFX_Y(const VbArray<double> &X, const VbArray<double> &Y, const VbArray<double> &sig,
               std::int32_t ndata, const VbArray<double> &ca, std::int16_t ma,
               const VbArray<std::int16_t> &lista, std::int16_t mfit, VbArray2<double> &alpha,
               VbArray<double> &beta, double &chisq, std::int16_t &errindex);

// One call of the method, its mode chosen by alamda: < 0 initialise (lambda 0.001) and step, > 0 one
// damped step, 0 the covariance of the fitted parameters into covar. errindex is sticky: 1 singular
// system, 2 model evaluation out of range; no call clears it.
void NR_FITIMX_Y(const VbArray<double> &X, const VbArray<double> &Y, const VbArray<double> &sig,
                 std::int32_t ndata, VbArray<double> &ca, std::int16_t ma, VbArray<std::int16_t> &lista,
                 std::int16_t mfit, VbArray2<double> &covar, VbArray2<double> &alpha, VbArray<double> &beta,
                 std::int16_t nca, double &ochisq, double &chisq, double &alamda, std::int16_t &errindex);

// Unweighted straight line y = coef(1) + coef(2) * x over points 1..xFunktion.ndat, with R2; a record
// with ndat = 0 stays as it is.
void NR_FITl(const VbArray<double> &xdat, const VbArray<double> &ydat, Regression &xFunktion);

// The usable points of the exponential-hyperbolic fit (x > 0 and y > 0, in input order) and the mean x
// over all ndat input points, which becomes the start value of c.
struct XpCPoints
{
    VbArray<double> x, y;
    std::int32_t n = 0;
    double xMean = 0.0;
};
XpCPoints xpcPoints(const VbArray<double> &dfx, const VbArray<double> &dfy, std::int32_t ndat);
