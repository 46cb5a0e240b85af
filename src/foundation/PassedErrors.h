#pragma once

// Errors the error window let pass: counted where it is shown (ErrorTrap.cpp). A computation stores its
// result only when it is complete: when the user skipped a step or left a procedure on the way, the
// result lacks what that step would have read or computed.
//
//     PassedErrorWatch watch;
//     ... read and compute ...
//     if (!watch.complete())
//         return reportIncompleteResult(ComputedResult::Curve);   // nothing stored
//     save(...);
#include <cstdint>

// How many errors the error window has let pass without their step completing (the user went on with
// the next step or left the procedure).
std::uint64_t passedErrorCount();

// Watches a computation from its construction on.
class PassedErrorWatch
{
public:
    PassedErrorWatch()
        : m_before(passedErrorCount())
    { }
    // True while the error window let no step pass.
    bool complete() const { return passedErrorCount() == m_before; }

private:
    std::uint64_t m_before;
};

// The results that the runs store and mark with a status flag.
enum class ComputedResult {
    BaseData, // stand tables, periods, transition coefficients; gStatusFlags.bBasDatOK
    Curve, // equilibrium curve, also from the growth simulation; gStatusFlags.bPlwOK
    Plan, // harvest plan; gStatusFlags.bNTZOK
};

// An incomplete result: clears its status flag, so that the next run computes it again, and tells the
// user, once per run whichever result it concerns, that it is incomplete and was not stored (or, when
// `stored`, that it was stored all the same and is computed again next time).
void reportIncompleteResult(ComputedResult result, bool stored = false);
