#pragma once

// The regression method of the equilibrium curve: the fitted stem-number function at the class
// diameters, moved down one class with the ratio of the two classes' increments, cut at the target
// diameter and scaled to the target stock.
#include "foundation/PlanRecords.h"
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// Writes nRegression(1..n) of xPlwKurve(iAufn, iBArt). Class i reads the function values of class i + 1;
// a survey of 40 classes has no class 41, whose values count as 0.
void FnRegressionSet(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme,
                     const smPeriod &xPlwBasDat, VbArray2<PLWkurve> &xPlwKurve);
