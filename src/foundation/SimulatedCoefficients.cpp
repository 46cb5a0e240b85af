/*
 * Keeps one field's coefficients by forecast period: storing for another field first empties every
 * period, and a lookup answers only for the field stored.
 */
#include "foundation/SimulatedCoefficients.h"

#include "platform/RuntimeError.h"
#include "platform/SqlFunctions.h"

void clearSimulatedCoefficients()
{
    simulatedCoefficients.KeyFeld.clear();
    for (int p = 0; p <= maxForecastPeriods; ++p)
        simulatedCoefficients.xMXCoef(p).Erase();
}

void storeSimulatedCoefficients(std::int16_t iProg, const VbArray<mxParameter> &xMXCoef)
{
    // Checked before anything is cleared, so a period outside the range leaves the store as it
    // was.
    if (iProg < 1 || iProg > maxForecastPeriods)
        raiseError(vbErr::SubscriptOutOfRange);
    // Field keys compare as the databases compare them.
    if (compareTextKeys(simulatedCoefficients.KeyFeld, gBestand.KeyFeld) != 0)
        clearSimulatedCoefficients();
    // Needed after a clearing too, which empties the key; a lookup finds nothing under an empty
    // one.
    simulatedCoefficients.KeyFeld = gBestand.KeyFeld;
    simulatedCoefficients.xMXCoef(iProg) = xMXCoef;
}

const VbArray<mxParameter> *findSimulatedCoefficients(const QString &keyFeld, std::int16_t iProg)
{
    if (iProg < 1 || iProg > maxForecastPeriods || simulatedCoefficients.KeyFeld.isEmpty()
        || compareTextKeys(simulatedCoefficients.KeyFeld, keyFeld) != 0)
        return nullptr;
    const VbArray<mxParameter> &coefficients = simulatedCoefficients.xMXCoef(iProg);
    // The pointer leads into the store itself, so a later store or clear changes what the caller
    // reads.
    return coefficients.isAllocated() ? &coefficients : nullptr;
}
