/*
 * Forwards each computation of the interface to the free procedure of the same name, and holds the
 * pointer that selects which implementation callers reach.
 */
#include "runs/RunComputations.h"

#include "charts/ChartRedraw.h"
#include "charts/ChartTitles.h"
#include "evaluation/StructureAnalysis.h"
#include "inventory/InventoryStandTables.h"
#include "runs/CurveRun.h"
#include "runs/PlanRun.h"
#include "runs/SimulationRun.h"

namespace {

// Returns the pointer by reference, so that the setter writes the very slot the getter reads; it
// starts as null.
RunComputations *&installed()
{
    static RunComputations *computations = nullptr;
    return computations;
}

} // namespace

// The leading :: selects the free procedure. Without it the name would find this member, which
// would call itself without end; the other forwarders depend on it too.
void RunComputations::FnBSAnalyse(VbArray2<xyDat> &yGraphDat, std::int16_t &ErrIn)
{
    ::FnBSAnalyse(yGraphDat, ErrIn);
}

void RunComputations::zPlwModellEstimation()
{
    ::zPlwModellEstimation();
}

void RunComputations::BIDatBerechnen(std::int16_t &ErrIn)
{
    ::BIDatBerechnen(ErrIn);
}

void RunComputations::wm_PlwkSimulation(std::int16_t &ErrIn)
{
    ::wm_PlwkSimulation(ErrIn);
}

void RunComputations::SubNTZBerechnen(std::int16_t &ErrIn)
{
    ::SubNTZBerechnen(ErrIn);
}

void RunComputations::GraphikTitel()
{
    ::GraphikTitel();
}

void RunComputations::GraphikAktualisieren(VbArray2<xyDat> &xGraphDat, VbArray2<ldbPlw> &sPlwk,
                                           VbArray2<ldbNTZ> &sNTZDat)
{
    ::GraphikAktualisieren(xGraphDat, sPlwk, sNTZDat);
}

RunComputations &runComputations()
{
    static RunComputations defaults;
    return installed() ? *installed() : defaults;
}

void setRunComputations(RunComputations *computations)
{
    installed() = computations;
}
