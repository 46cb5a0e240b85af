#include "foundation/GlobalState.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModGlobaldefinition.h"

void resetGlobalState()
{
    clearCallTrace();
    resetGlobalRecords();
}
