/*
 * Puts shared state back to its start values through the parts that hold it.
 */
#include "foundation/GlobalState.h"
#include "charts/modGrafOlect.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/MainWindowControls.h"
#include "foundation/ModGlobaldefinition.h"
#include "numerics/CurveFits.h"

void resetGlobalState()
{
    clearCallTrace();
    resetGlobalRecords();
    resetChartData();
    // Null brings back the do-nothing controls.
    setMainWindowControls(nullptr);
    resetDataEnvironment();
    gYMaxFit = 0.0;
}
