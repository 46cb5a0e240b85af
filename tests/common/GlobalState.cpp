/*
 * Brings the program's global state back to its start by calling the reset of each module in turn,
 * so that no test sees what an earlier one left.
 */
#include "common/GlobalState.h"
#include "charts/ChartFiles.h"
#include "evaluation/StructureAnalysis.h"
#include "evaluation/VolumeTables.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/LastingState.h"
#include "foundation/MainWindowControls.h"
#include "foundation/MenuControl.h"
#include "foundation/RunMessages.h"
#include "foundation/SimulatedCoefficients.h"
#include "foundation/modGrafOlect.h"
#include "foundation/modOCcolor.h"
#include "numerics/CurveFits.h"

void resetGlobalState()
{
    clearCallTrace();
    resetRunMessages();
    resetGlobalRecords();
    resetChartData();
    // Null detaches the chart here, and the controls below, that an earlier test may have set.
    setChartWindowChart(nullptr);
    resetVolumeTables();
    resetStructureAnalysis();
    gOCFarbe.Erase();
    setMainWindowControls(nullptr);
    setMenuControls(nullptr);
    resetDataEnvironment();
    clearSimulatedCoefficients();
    gYMaxFit = 0.0;
}
