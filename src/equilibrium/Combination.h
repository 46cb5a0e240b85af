#pragma once

// The combination curve: per class the robust mean of the Mitscherlich, Prodan and regression values,
// cut at the target diameter and scaled to the target stock.
#include "foundation/PlanRecords.h"
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <cstdint>
#include <functional>

class Trap;

// Writes nKombination(1..n) of xPlwKurve(iAufn, iBArt).
void FnCombinationSet(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme,
                      VbArray2<PLWkurve> &xPlwKurve);

// The combination's steps on the caller's trap, for the surveyed and the simulated stand alike: per
// class 1..n the robust mean of the three method curves of `curve`, 0 where diameter(i) lies above the
// target diameter Z, then scaled by V over stock(the cut means) into nKombination. Only the class
// diameters and the weighted sum differ between the two stands.
void combineMethodCurves(Trap &trap, PLWkurve &curve, std::int16_t n, float Z, double V,
                         const std::function<double(int)> &diameter,
                         const std::function<double(const VbArray<double> &)> &stock);
