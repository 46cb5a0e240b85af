/*
 * Defines the global chart series, labels and data range; resetChartData empties the arrays and
 * zeroes the range.
 */
#include "charts/modGrafOlect.h"

VbArray2<xyDat> gGraphDat;
VbArray2<xyDat> gGraphDat2;
VbArray2<xyDat> gGraphDat3;
VbArray<QString> gsLegende;
double gXMin = 0.0;
double gXMax = 0.0;
double gYMin = 0.0;
double gYMax = 0.0;

void resetChartData()
{
    gGraphDat.Erase();
    gGraphDat2.Erase();
    gGraphDat3.Erase();
    gsLegende.Erase();
    gXMin = gXMax = gYMin = gYMax = 0.0;
}
