#pragma once

// Fitting a per-class function by its model number: the survey-by-class tables of x and y become one
// list of the pairs with both values above 0, which the fit of the record's model takes; and that fit
// by model number itself.
#include "foundation/FittedFunctions.h"
#include "platform/Arrays.h"

#include <cstdint>

// Collects the pairs (xWertIn(i, j), yWertIn(i, j)) with both values above 0, survey by survey (i) and
// class by class (j), into xWertAus/yWertAus (dimensioned 0..ndim*ndat); yFunction.ndat = their number.
void xArrayZerlegen(std::int16_t ndim, std::int16_t ndat, const VbArray2<double> &xWertIn,
                    const VbArray2<double> &yWertIn, VbArray<double> &xWertAus, VbArray<double> &yWertAus,
                    Regression &yFunction);

// Splits points 1..ndat into an x list and a y list (dimensioned 0..ndat).
void xyZerlegen(std::int32_t ndat, const VbArray<xyDat> &xWertIn, VbArray<double> &xWertAus,
                VbArray<double> &yWertAus);

// Fits the model yFunktion.imod (1 to 5) to the usable pairs of the tables. Without any: the message
// " zuwenige Daten vorhanden !" and the record left as it was but for ndat = 0. Model 2 falls back to
// FitExpXpC when its fit fails, and to model 4 when that rejects its start values.
void FnPlwXyFit(std::int16_t ndim, std::int16_t ndat, const VbArray2<double> &xDatIn,
                const VbArray2<double> &yDatIn, Regression &yFunktion);

// What the fit of model 2 does when FIT_XpC fails (Status above 0).
enum class ModelFallback {
    // Its result stands whatever its status.
    None,
    // FitExpXpC fits it again; when that rejects its start values the record turns to model 4.
    ToExpXpCThenModel4,
};

// Fits the record's model f.imod to the points 1..f.ndat and sets f.np: 1 Hugershoff, 2 FIT_XpC,
// 3 polynomial, 4 exponential, 5 power; any other number fits nothing. True when the record turned to
// model 4 and must be fitted again (see ModelFallback). No trap of its own.
bool fitByModelNumber(const VbArray<double> &x, const VbArray<double> &y, Regression &f,
                      ModelFallback fallback);
