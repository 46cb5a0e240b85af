#include "database/ModdbManag.h"

#include "platform/RuntimeError.h"

#include <cmath>

std::int16_t surveyIndexOfDate(const Date &date)
{
    const int n = std::min<int>(gBestand.nAufn, maxSurveys);
    for (int j = 1; j <= n; ++j)
        if (gBestand.AufnDatum(j).sameDay(date))
            return static_cast<std::int16_t>(j);
    return 0;
}

std::int16_t classIndexOnGrid(double classDiameter)
{
    if (!(classDiameter > 0.0))
        return 0;
    const int width = gBestand.StufBreite;
    if (width <= 0)
        raiseError(vbErr::InvalidCall,
                   QStringLiteral("Die Stufenbreite %1 ist ungültig: Die Durchmesserstufe kann nicht "
                                  "bestimmt werden.")
                       .arg(width));
    const double first = gBestand.nStuf >= 1 ? gBestand.mBHD(1) : double(gProgSet.DMin);
    // Nearest mid diameter; a diameter exactly halfway goes to the lower class.
    const double k = std::ceil((classDiameter - first) / width - 0.5) + 1.0;
    if (k < 1.0 || k > maxClasses)
        return 0;
    return static_cast<std::int16_t>(k);
}
