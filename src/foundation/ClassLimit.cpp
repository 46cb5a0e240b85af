/*
 * Holds class counts at the records' limit and places the lower edge of the diameter grid.
 */
#include "foundation/ClassLimit.h"

#include "foundation/Limits.h"
#include "foundation/RunMessages.h"
#include "platform/Conversions.h"

std::int16_t limitClassCount(double count)
{
    if (count <= maxClasses)
        return CInt(count);
    showOncePerRun(QStringLiteral("Mehr als 40 BHD-Stufen - es wird bis Stufe 40 gerechnet !"), vbOKOnly,
                   QStringLiteral("classLimit"));
    return maxClasses;
}

float lowestClassLimit(float lowestDiameter, std::int16_t width, surveyKind::Kind kind)
{
    switch (kind) {
    case surveyKind::CompanyInventory:
        return lowestDiameter - float(CInt(width / 2.0));
    case surveyKind::PlotSurveys:
    case surveyKind::None:
        break;
    }
    // The half is kept here: 7.5 cm and width 5 give 5.0, where a company inventory gets 7.5 - 2 =
    // 5.5.
    return CSng(double(lowestDiameter) - width / 2.0);
}
