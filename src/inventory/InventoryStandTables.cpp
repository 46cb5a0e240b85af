#include "inventory/InventoryStandTables.h"

// stub: company inventory part 2
void BIDatBerechnen(std::int16_t &ErrIn)
{
    Q_UNUSED(ErrIn);
}

void BIBestandsDatGet(std::int16_t &i, VbArray2<Aufnahme> &yAufnahme)
{
    Q_UNUSED(i);
    Q_UNUSED(yAufnahme);
    // stub: company inventory part 2 (the stand tables of the inventory)
}
