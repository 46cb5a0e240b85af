/*
 * Widens the chart's shared ranges one value at a time in single precision, and empties the whole
 * chart model.
 */
#include "foundation/modGrafOlect.h"

#include "foundation/ModDatManag.h"
#include "platform/Conversions.h"

void widenX(double v)
{
    const float value = CSng(v);
    gXMin = FnMinSng(CSng(gXMin), value);
    gXMax = FnMaxSng(CSng(gXMax), value);
}

void widenY(double v)
{
    const float value = CSng(v);
    gYMin = FnMinSng(CSng(gYMin), value);
    gYMax = FnMaxSng(CSng(gYMax), value);
}

void resetChartData()
{
    gOpenField.chart = {};
}
