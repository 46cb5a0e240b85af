#include "inventory/InventoryStandTables.h"

void BIBestandsDatGet(std::int16_t &i, VbArray2<Aufnahme> &yAufnahme)
{
    Q_UNUSED(i);
    Q_UNUSED(yAufnahme);
    // stub: company inventory part 2 (the stand tables of the inventory)
}
