#include "inventory/InventoryStandTables.h"

// stub: company inventory part 2
void BIDatBerechnen(std::int16_t &)
{ }
