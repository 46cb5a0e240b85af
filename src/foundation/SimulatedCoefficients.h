#pragma once

// The transition coefficients that the harvest run simulated for its forecast periods. They never
// go to table Matrix, which holds the coefficients measured between surveys: a later plan with
// measured coefficients, and the plan evaluation window, must not take simulated ones for measured.
// The store remembers the field of its run, so that a window can tell whether the store belongs to
// the plan it shows.
#include "foundation/OpenField.h"
#include "foundation/PlanRecords.h"
#include "foundation/RunFindings.h"

#include <QString>
#include <cstdint>

// The store (SimulatedCoefficients) is a part of the open field, made anew with it.
inline SimulatedCoefficients &simulatedCoefficients = gOpenField.simulated;

// Empties the store (the harvest run does so before its first period).
void clearSimulatedCoefficients();

// Keeps the coefficients of forecast period iProg of the open field (gBestand.KeyFeld). A store that
// holds another field's run is emptied first. A period outside 1 to 20 is error 9.
void storeSimulatedCoefficients(std::int16_t iProg, const VbArray<mxParameter> &xMXCoef);

// The coefficients simulated for forecast period iProg of the field, or nullptr when the store holds
// none for that field and period.
const VbArray<mxParameter> *findSimulatedCoefficients(const QString &keyFeld, std::int16_t iProg);
