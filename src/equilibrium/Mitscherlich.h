#pragma once

// The Mitscherlich method of the equilibrium curve: a backward pass from the largest class carries the
// observed stems down with the ratios of the class increments; the series is cut at the target diameter,
// shifted down by one class and scaled to the target stock.
#include "foundation/PlanRecords.h"
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// Writes nMitscherlich(1..n - 1) of xPlwKurve(iAufn, iBArt), n the survey's class count: class i carries
// V * R(i + 1) / S where its diameter is at most the target diameter + 1 and S > 0, else 0 (V the target
// stock, S the stock of the cut series R). Class n and the classes above keep their values.
void FnMitscherlichSet(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme,
                       const smPeriod &xPlwBasDat, VbArray2<PLWkurve> &xPlwKurve);
