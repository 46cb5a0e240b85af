#pragma once

// The Prodan method of the equilibrium curve: 10 % of the observed stock as a harvest, spread over the
// classes by a fixed relative-harvest function of the diameter; the harvest of the next class gives the
// stems each class must hold (class width, mean period length, increment), the larger classes pass
// theirs down, and the curve is cut at the target diameter and scaled to the target stock.
#include "foundation/PlanRecords.h"
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// The relative harvest of a class diameter in cm: 0.003267212 * e^(182.9436 / (33.52926 + D)).
double relativeHarvest(double D);

// sNTZ = the sum of the relative harvests of classes 1..n of the survey; when it is above 0, iNTZ(i) =
// each class's share of it (iNTZ dimensioned by the caller to at least n); else iNTZ is left alone.
void FnRelativNTZ(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &yAufnahme, double &sNTZ,
                  VbArray<double> &iNTZ);

// Writes nProdan(1..n) of xPlwKurve(iAufn, iBArt): the curve scaled to the target stock where its stock
// is above 0, else 0; the last class and every class above the target diameter are 0.
void FnProdanSet(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme,
                 const smPeriod &xPlwBasDat, VbArray2<PLWkurve> &xPlwKurve);
