#include "charts/modGrafOlect.h"

VbArray2<xyDat> gGraphDat;
VbArray2<xyDat> gGraphDat2;
VbArray2<xyDat> gGraphDat3;
VbArray<QString> gsLegende;

void resetChartData()
{
    gGraphDat.Erase();
    gGraphDat2.Erase();
    gGraphDat3.Erase();
    gsLegende.Erase();
}
