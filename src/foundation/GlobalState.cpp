#include "foundation/GlobalState.h"
#include "foundation/ErrorTrap.h"

void resetGlobalState()
{
    clearCallTrace();
}
