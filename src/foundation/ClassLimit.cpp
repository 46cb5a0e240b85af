#include "foundation/ClassLimit.h"

#include "foundation/ModGlobaldefinition.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"

namespace {
bool messageShown = false;
} // namespace

std::int16_t limitClassCount(double count)
{
    if (count <= maxClasses)
        return CInt(count);
    if (!messageShown) {
        messageShown = true;
        MsgBox(QStringLiteral("Mehr als 40 BHD-Stufen - es wird bis Stufe 40 gerechnet !"), vbOKOnly);
    }
    return maxClasses;
}

void resetClassLimitMessage()
{
    messageShown = false;
}
