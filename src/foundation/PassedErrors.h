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
#include <functional>
#include <initializer_list>

class Trap;

// The counts of the errors the trap let pass, kept by ErrorTrap.cpp alone. Every trapped step reads them
// before and after it runs (numeric loops run a step per class and trial): read here, inline.
struct PassedErrorCounts
{
    std::uint64_t passed = 0;
    std::uint64_t left = 0;
    std::uint64_t brokenOff = 0;
};
extern const PassedErrorCounts &passedErrorCounts;

// How many errors the error window has let pass without their step completing (the user went on with
// the next step or left the procedure).
inline std::uint64_t passedErrorCount()
{
    return passedErrorCounts.passed;
}
// How many of them the user answered by leaving the procedure (or ending the program).
inline std::uint64_t leftErrorCount()
{
    return passedErrorCounts.left;
}
// How many of them broke the user's command off after a plain message said why (ErrorTrap.h): another
// program's lock the user did not wait for, a disk without room. They count as left too. A window shown
// through showModalWindow keeps its own count.
inline std::uint64_t brokenOffCount()
{
    return passedErrorCounts.brokenOff;
}

// Watches a computation from its construction on.
class PassedErrorWatch
{
public:
    PassedErrorWatch()
        : m_before(passedErrorCount())
        , m_leftBefore(leftErrorCount())
        , m_brokenOffBefore(brokenOffCount())
    { }
    // True while the error window let no step pass.
    bool complete() const { return passedErrorCount() == m_before; }
    // True once the user left a procedure: the computation stops instead of going on without what that
    // procedure would have read or computed.
    bool left() const { return leftErrorCount() != m_leftBefore; }
    // True once the command was broken off (another program's lock, a disk without room), whose message has
    // said why.
    bool brokenOff() const { return brokenOffCount() != m_brokenOffBefore; }

private:
    std::uint64_t m_before;
    std::uint64_t m_leftBefore;
    std::uint64_t m_brokenOffBefore;
};

// Runs the steps through the trap in order, as Trap::run does, and stops after a step that the user left,
// in it or in a procedure it called: the steps after it would meet the same cause again, or work on what
// the left step did not read. False when the computation must stop.
bool runUntilLeft(Trap &trap, const PassedErrorWatch &watch,
                  std::initializer_list<std::function<void()>> steps);

// The results that the runs store.
enum class ComputedResult {
    BaseData, // stand tables, periods, transition coefficients; gStatusFlags.bBasDatOK
    Curve, // equilibrium curve, also from the growth simulation; gOpenField.curveResult
    Plan, // harvest plan; gOpenField.planResult
};

// An incomplete result, so that the next run computes it again: clears the flag of the base data, and
// forgets the curve or plan result before when the incomplete one was stored over it. Tells the
// user, once per run whichever result it concerns, that it is incomplete and was not stored (or, when
// `stored`, that it was stored all the same and is computed again next time). Within a run marked with
// RunResult the message names the run's result: a plan run that could not complete the curve it builds
// on has no plan to store.
void reportIncompleteResult(ComputedResult result, bool stored = false);
// A command was broken off after a plain message said why (another program's lock, a disk without room):
// the run's result is incomplete for that cause, which reportIncompleteResult does not tell again.
void noteBrokenOff();

// Marks the result that the user's run computes while the mark lives (nested marks: the outermost).
class RunResult
{
public:
    explicit RunResult(ComputedResult result);
    ~RunResult();
    RunResult(const RunResult &) = delete;
    RunResult &operator=(const RunResult &) = delete;

private:
    bool m_outermost;
};
