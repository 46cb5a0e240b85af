#include "foundation/modGrafOlect.h"

#include "foundation/ModDatManag.h"
#include "platform/Conversions.h"

std::int16_t gbBalken = 0;

std::int16_t gnKurven = 0;
VbArray<std::int16_t> giPunkte;
VbArray2<xyDat> gGraphDat;
VbArray<QString> gsLegende;
VbArray<std::int16_t> gbReiheLinie;
VbArray<std::int16_t> gbReiheSymbol;
VbArray<std::int32_t> glReiheFarbe;
std::int16_t gbNurLinien = 0;

std::int16_t gnKurven2 = 0;
VbArray<std::int16_t> giPunkte2;
VbArray<QString> gsLegende2;

std::int16_t gnBalkenReihen1 = 0;
VbArray<std::int16_t> giBalkenPunkte1;
VbArray2<xyDat> gGraphDat2;
VbArray<QString> gsBalkenLegende1;

std::int16_t gnBalkenReihen2 = 0;
VbArray<std::int16_t> giBalkenPunkte2;
VbArray2<xyDat> gGraphDat3;
VbArray<QString> gsBalkenLegende2;

double gXMin = 0.0;
double gXMax = 0.0;
double gYMin = 0.0;
double gYMax = 0.0;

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
    gbBalken = 0;

    gnKurven = 0;
    giPunkte.Erase();
    gGraphDat.Erase();
    gsLegende.Erase();
    gbReiheLinie.Erase();
    gbReiheSymbol.Erase();
    glReiheFarbe.Erase();
    gbNurLinien = 0;

    gnKurven2 = 0;
    giPunkte2.Erase();
    gsLegende2.Erase();

    gnBalkenReihen1 = 0;
    giBalkenPunkte1.Erase();
    gGraphDat2.Erase();
    gsBalkenLegende1.Erase();

    gnBalkenReihen2 = 0;
    giBalkenPunkte2.Erase();
    gGraphDat3.Erase();
    gsBalkenLegende2.Erase();

    gXMin = gXMax = gYMin = gYMax = 0.0;
}
