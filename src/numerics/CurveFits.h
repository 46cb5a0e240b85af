#pragma once

// Curve fits by linearisation and refinement: start values from a linear least-squares problem, then
// (except for the polynomial) the downhill simplex on the untransformed points. The caller's arrays
// (points 1..ndat) are never changed; each fit works on copies of its usable points.
//   FnHugershoffFit  model 1  ln y = ln a + b ln x + c x       normal equations, simplex model 1
//   PolyRegression   model 3  y = a + b x + c x^2             normal equations
//   FitExpXY         model 4  ln y = ln a + b x               straight line, simplex with imod
//   FitPotenzXY      model 5  ln y = ln a + b ln x            straight line, simplex with imod
//   FitExpXpC        model 2  ln y = ln a + b / (x + mean x)  straight line, simplex model 2
#include "foundation/FittedFunctions.h"
#include "foundation/OpenField.h"
#include "platform/Arrays.h"

#include <cstdint>

// The largest usable y of the last FitExpXY or FitPotenzXY; caps their start value of a at 1.5 times it.
inline double &gYMaxFit = gOpenField.YMaxFit;

// Fits model 1 to the points with x > 0.0001 and y > 0.0001 (np set by the caller, 3). With no such
// point: the message " zu wenige Daten vorhanden !" and the record unchanged. With fewer than three
// distinct x: Status 1 and coef(1..np) = 0.
void FnHugershoffFit(const VbArray<double> &dfXin, const VbArray<double> &dfYin, Regression &yFunction);
// Which run-time error a point where the Hugershoff function is not defined raises: the model's own
// (see RegressionModels.h: 5 for a power without a real value, 6 beyond the double range), or 6 for
// every such point, as the structure analysis's charts, tables and files report it.
enum class HugershoffError { Model, Overflow };
// The fitted Hugershoff function c1 * D^c2 * e^(c3 * D) of the record at D; a point where it is not
// defined raises the error `raised` chooses.
double hugershoffValue(const Regression &f, double D, HugershoffError raised = HugershoffError::Model);
// Normal equations of ln y on (1, ln x, x) over points 1..yFunction.ndat: xdatOut = X'X (np x np),
// ydatOut = X' ln y; both dimensioned anew.
void LinHughoff(const VbArray<double> &xdatIn, const VbArray<double> &ydatIn, VbArray2<double> &xdatOut,
                VbArray<double> &ydatOut, const Regression &yFunction);

// Fits model 3 (np = 3) to the points with x > 0 and y > 0; with fewer than three distinct x: Status 1
// and coefficients 0.
void PolyRegression(const VbArray<double> &dfx, const VbArray<double> &dfy, Regression &yFunction);
// Normal equations of a polynomial with ndim terms over points 1..ndat; X and Y dimensioned anew.
void Polylinear(std::int32_t ndat, std::int16_t ndim, const VbArray<double> &dfx, const VbArray<double> &dfy,
                VbArray2<double> &X, VbArray<double> &Y);

// Model 4 start values (np = 2) refined with the record's own model number; Status 1 below 3 points.
void FitExpXY(const VbArray<double> &dfx, const VbArray<double> &dfy, Regression &xFunktion);
// Model 5 start values (np as the caller set it) refined with the record's own model number.
void FitPotenzXY(const VbArray<double> &dfx, const VbArray<double> &dfy, Regression &xFunktion);
// Model 2 with c at the mean x of all input points; Status 1 below 10 points. A start value b beyond
// +-20 sets uBHD to 1 and leaves the start values unrefined.
void FitExpXpC(const VbArray<double> &dfx, const VbArray<double> &dfy, Regression &xFunktion,
               std::int16_t &uBHD);

// Coefficient of determination of the fitted record over points 1..ndat into R2. Untrapped: an error
// (all y equal, a model undefined at a point) goes to the caller's trap.
void FnRegressionR2Set(const VbArray<double> &dfx, const VbArray<double> &dfy, Regression &xFunktion);
