#pragma once

// The computations and the redraw that the run command calls. The run reaches them only through this
// interface, so that tests can replace what they do not exercise. The default implementation calls the
// program's procedures, every one of them.
#include "foundation/FittedFunctions.h"
#include "foundation/PlanRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

class RunComputations
{
public:
    virtual ~RunComputations() = default;

    // The structure analysis of the view in gAnalyseWahl.BSAIndex into the structure result.
    virtual void FnBSAnalyse(VbArray2<xyDat> &yGraphDat, std::int16_t &ErrIn);
    // The equilibrium curves of a field of plot surveys.
    virtual void zPlwModellEstimation();
    // The survey records of a company inventory (stand tables, increments, volumes).
    virtual void BIDatBerechnen(std::int16_t &ErrIn);
    // The target curve of a company-inventory field by growth simulation.
    virtual void wm_PlwkSimulation(std::int16_t &ErrIn);
    // The harvest plan; sets the counter above 0 when it stops the planning.
    virtual void SubNTZBerechnen(std::int16_t &ErrIn);
    // The chart titles of the current view.
    virtual void GraphikTitel();
    // Closes the chart and table windows, builds the series of the current view and shows the chart.
    virtual void GraphikAktualisieren(VbArray2<xyDat> &xGraphDat, VbArray2<ldbPlw> &sPlwk,
                                      VbArray2<ldbNTZ> &sNTZDat);
};

// The installed implementation, or the default one.
RunComputations &runComputations();
// Installs an implementation (tests); nullptr restores the default. The caller keeps ownership and
// uninstalls it before the object goes away.
void setRunComputations(RunComputations *computations);
