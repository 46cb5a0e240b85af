#include "foundation/PassedErrors.h"

#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "foundation/PlanEntries.h"
#include "foundation/RunMessages.h"
#include "foundation/StandRecords.h"
#include "platform/VbTypes.h"

#include <optional>

namespace {

// How the message names a result.
struct ResultWords
{
    const char16_t *subject;
    const char16_t *notStored;
    const char16_t *stored;
};

const ResultWords &wordsOf(ComputedResult result)
{
    static const ResultWords words[] = {
        // in the order of ComputedResult
        {u"Die Grunddaten sind", u"Sie wurden nicht gespeichert.",
         u"Sie werden beim nächsten Berechnen neu ermittelt."},
        {u"Die Gleichgewichtskurve ist", u"Sie wurde nicht gespeichert.",
         u"Sie wird beim nächsten Berechnen neu ermittelt."},
        {u"Der Nutzungsplan ist", u"Er wurde nicht gespeichert.",
         u"Er wird beim nächsten Berechnen neu ermittelt."},
    };
    return words[static_cast<int>(result)];
}

std::optional<ComputedResult> &markedRunResult()
{
    static std::optional<ComputedResult> result;
    return result;
}

} // namespace

bool runUntilLeft(Trap &trap, const PassedErrorWatch &watch,
                  std::initializer_list<std::function<void()>> steps)
{
    for (const auto &step : steps)
        if (!trap.step(step) || watch.left())
            return false;
    return true;
}

namespace {

const QString incompleteResultKey = QStringLiteral("incompleteResult");

} // namespace

void noteBrokenOff()
{
    markShownOncePerRun(incompleteResultKey);
}

void reportIncompleteResult(ComputedResult result, bool stored)
{
    // The next run computes it again: the base data are marked as not there; a curve or plan that was
    // not stored leaves the result before as it was (with its entry), one that was stored replaces what
    // that result computed, so it is forgotten.
    switch (result) {
    case ComputedResult::BaseData:
        gStatusFlags.bBasDatOK = vbFalse;
        break;
    case ComputedResult::Curve:
        if (stored)
            forgetCurveResult();
        break;
    case ComputedResult::Plan:
        if (stored)
            forgetPlanResult();
        break;
    }
    const ComputedResult told = markedRunResult().value_or(result);
    const ResultWords &w = wordsOf(told);
    // A result built on another incomplete one (the curve on the base data, the plan on the curve) is
    // incomplete for the same reason: the user hears it once, of the result the run computes, which was
    // not stored when one it builds on is incomplete.
    showOncePerRun(
        QString::fromUtf16(w.subject)
            + QStringLiteral(" unvollständig, weil ein Rechenschritt abgebrochen oder übersprungen "
                             "wurde. ")
            + QString::fromUtf16(stored && told == result ? w.stored : w.notStored),
        vbOKOnly | vbExclamation, incompleteResultKey);
}

RunResult::RunResult(ComputedResult result)
    : m_outermost(!markedRunResult())
{
    if (m_outermost)
        markedRunResult() = result;
}

RunResult::~RunResult()
{
    if (m_outermost)
        markedRunResult().reset();
}
