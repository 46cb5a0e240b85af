#include "foundation/RecordIndexes.h"
#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "platform/Conversions.h"

#include <cmath>

namespace {
const QString moduleName = QStringLiteral("moddbManag");
} // namespace

std::int16_t FnBHDStufGet(double diameter, std::int16_t &flag)
{
    flag = 0;
    if (diameter == 0.0) {
        flag = 1;
        return 0;
    }
    if (diameter < 0.0)
        return 0;
    const std::int16_t w = gBestand.StufBreite;
    // Without a positive width no class bound ever reaches the diameter.
    if (w <= 0)
        raiseError(vbErr::InvalidCall,
                   QStringLiteral("Die Stufenbreite %1 ist ungültig: Die Durchmesserstufe kann nicht "
                                  "bestimmt werden.")
                       .arg(w));
    const std::int16_t h = CInt(w * 0.5);
    // The first k whose upper bound h + w k reaches the diameter, found directly instead of by
    // counting up; the bounds are 16-bit values as in the search it replaces.
    double k = std::max(1.0, std::ceil((diameter - h) / w));
    while (k > 1.0 && h + w * (k - 1.0) >= diameter)
        k -= 1.0;
    while (h + w * k < diameter)
        k += 1.0;
    const std::int16_t result = CInt(k);
    CInt(double(h) + CInt(double(w) * result)); // overflow (6) where the 16-bit bound would
    return result;
}

std::int16_t FnPrognoseJahrIndexGet(std::int16_t xPrognoseJahr)
{
    Trap trap(
        moduleName, QStringLiteral("FnPrognoseJahrIndexGet"),
        QStringLiteral("[moddbManag] Function FnPrognoseJahrIndexGet(xPrognoseJahr As Integer) As Integer"));
    std::int16_t result = 0;
    for (int i = 1; i <= gPlanParameter.nPrognose; ++i) {
        bool found = false;
        if (!trap.step([&] { found = Year(gBestand.AufnDatum(gBestand.nAufn)) + 5 * i == xPrognoseJahr; }))
            return result;
        if (found)
            return static_cast<std::int16_t>(i);
    }
    return result;
}

std::int16_t FnBArtIndexGet(const QString &xBArt)
{
    Trap trap(moduleName, QStringLiteral("FnBArtIndexGet"),
              QStringLiteral("[moddbManag] Function FnBArtIndexGet(xBArt As String) As Integer"));
    std::int16_t result = 0;
    for (int i = 1; i <= gBestand.nBArt; ++i) {
        bool found = false;
        if (!trap.step([&] { found = gBestand.KeyBArt(i) == xBArt; }))
            return result;
        if (found)
            return static_cast<std::int16_t>(i);
    }
    return result;
}
