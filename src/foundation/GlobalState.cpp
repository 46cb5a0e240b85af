#include "foundation/GlobalState.h"
#include "charts/modGrafOlect.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/MainWindowControls.h"
#include "foundation/ModGlobaldefinition.h"

void resetGlobalState()
{
    clearCallTrace();
    resetGlobalRecords();
    resetChartData();
    setMainWindowControls(nullptr);
    resetDataEnvironment();
}
