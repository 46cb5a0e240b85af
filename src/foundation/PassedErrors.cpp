#include "foundation/PassedErrors.h"

#include "foundation/ModGlobaldefinition.h"
#include "foundation/RunMessages.h"

namespace {

// The status flag of a result and how the message names it.
struct ResultWords
{
    std::int16_t StatusFlags::*flag;
    const char16_t *subject;
    const char16_t *notStored;
    const char16_t *stored;
};

const ResultWords &wordsOf(ComputedResult result)
{
    static const ResultWords words[] = {
        // in the order of ComputedResult
        {&StatusFlags::bBasDatOK, u"Die Grunddaten sind", u"Sie wurden nicht gespeichert.",
         u"Sie werden beim nächsten Berechnen neu ermittelt."},
        {&StatusFlags::bPlwOK, u"Die Gleichgewichtskurve ist", u"Sie wurde nicht gespeichert.",
         u"Sie wird beim nächsten Berechnen neu ermittelt."},
        {&StatusFlags::bNTZOK, u"Der Nutzungsplan ist", u"Er wurde nicht gespeichert.",
         u"Er wird beim nächsten Berechnen neu ermittelt."},
    };
    return words[static_cast<int>(result)];
}

} // namespace

void reportIncompleteResult(ComputedResult result, bool stored)
{
    const ResultWords &w = wordsOf(result);
    gStatusFlags.*w.flag = vbFalse;
    // A result built on another incomplete one (the curve on the base data, the plan on the curve) is
    // incomplete for the same reason: the user hears it once.
    showOncePerRun(
        QString::fromUtf16(w.subject)
            + QStringLiteral(" unvollständig, weil ein Rechenschritt abgebrochen oder übersprungen "
                             "wurde. ")
            + QString::fromUtf16(stored ? w.stored : w.notStored),
        vbOKOnly | vbExclamation, QStringLiteral("incompleteResult"));
}
