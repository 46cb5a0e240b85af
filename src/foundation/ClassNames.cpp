#include "foundation/ClassNames.h"

#include "foundation/OpenField.h"
#include "platform/Conversions.h"

double firstClassMid()
{
    return gBestand.nStuf >= 1 ? gBestand.mBHD(1) : double(gProgSet.DMin);
}

std::int16_t classNameOf(double midDiameter)
{
    // The first class's name, and the distance from it in whole centimetres (a class width a class).
    const double first = firstClassMid();
    return CInt(double(CInt(first)) + double(CInt(midDiameter - first)));
}

std::int16_t className(int k)
{
    return classNameOf(gBestand.mBHD(k));
}
