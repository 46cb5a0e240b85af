#include "foundation/ClassNames.h"

#include "foundation/ModGlobaldefinition.h"
#include "platform/Conversions.h"

std::int16_t classNameOf(double midDiameter)
{
    return CInt(midDiameter);
}

std::int16_t className(int k)
{
    return classNameOf(gBestand.mBHD(k));
}
