#pragma once

// The final equilibrium curve: the combination curve kept from rising towards larger diameters,
// refitted with the Hugershoff function a * D^b * e^(c * D), cut at the target diameter and scaled to
// the target stock; and the species function (coefficients and scale factor in gPlanParameter) that the
// harvest planning evaluates.
#include "foundation/FittedFunctions.h"
#include "foundation/PlanRecords.h"
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// Writes nPlwk(1..n) of xPlwKurve(iAufn, iBArt) (nothing when n is 0). Stores the species function for
// the last survey in planning mode 1, for every survey in planning mode 2 (the last one remains).
void FnSmoothPlwkSet(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme,
                     const smPeriod &xPlwBasDat, VbArray2<PLWkurve> &xPlwKurve);

// Fits the Hugershoff function (np 3) to yPlwk(1..ndat) over the survey's class diameters, ndat the
// highest class with a value above 0, and replaces yPlwk (dimensioned 0..n) by the fitted values (0 where
// the diameter is 0). Without a usable point the fit says " zu wenige Daten vorhanden !" and the record
// keeps its coefficients.
void FnPlwkFitSet(std::int16_t iAufn, std::int16_t iBArt, VbArray<double> &yPlwk,
                  const VbArray2<Aufnahme> &yAufnahme, Regression &record);

// The species function: PlwKoeff(iBArt) takes np and coef(1..np) of the record (nothing else), and
// PlwFaktor(iBArt) becomes PlwZielVorrat(nAufn, iBArt) / stock as a single, or 0 when the stock is 0 or
// below, so that no earlier factor meets the new function. No trap of its own.
void FnPlwKoeffSet(std::int16_t iBArt, double stock, const Regression &record);
