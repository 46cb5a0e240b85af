#pragma once

// The results one run stores in the working database (stand tables, periods, transition coefficients,
// curves, the harvest plan) form one unit: a kill or a failure leaves the results of the previous run
// or all of this run's, never tables of two runs side by side. Each saver's own unit joins it.
//
//     RunResultsUnit results;
//     if (!results.begin(trap))
//         return;
//     ... the computations, which store their results ...
//     if (!results.store(trap))
//         return;                      // nothing of this run is stored
//
// A run that stops before store() keeps nothing it stored. Whenever the unit is not committed, the
// status flags, the curve and plan results (each with its entry) and the transition coefficients the plan
// simulated return to what they were when it began, so that the next run computes again what the working
// database does not hold, and the plan before is evaluated with the coefficients it was made with.
#include "foundation/PlanEntries.h"
#include "foundation/RunFindings.h"
#include "foundation/StandRecords.h"
#include "platform/Connection.h"

#include <optional>

class Trap;

class RunResultsUnit
{
public:
    RunResultsUnit() = default;
    ~RunResultsUnit();
    RunResultsUnit(const RunResultsUnit &) = delete;
    RunResultsUnit &operator=(const RunResultsUnit &) = delete;

    // Begins the unit on the working connection, as a step of the run's trap; false when the run must
    // stop.
    bool begin(Trap &trap);
    // Commits the unit as a step of the run's trap; true when the results are stored. A failed commit
    // shows the error window: repeat commits again while the engine keeps the unit open; any other
    // choice keeps nothing of the run.
    bool store(Trap &trap);

private:
    void discard();

    std::optional<Transaction> m_unit;
    StatusFlags m_flags;
    std::optional<CurveResult> m_curve;
    std::optional<PlanResult> m_plan;
    SimulatedCoefficients m_simulated;
};
