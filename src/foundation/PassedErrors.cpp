#include "foundation/PassedErrors.h"

#include "foundation/ModGlobaldefinition.h"
#include "foundation/RunMessages.h"

void reportIncompleteResult(ComputedResult result, bool stored)
{
    QString subject;
    QString what;
    switch (result) {
    case ComputedResult::BaseData:
        gStatusFlags.bBasDatOK = vbFalse;
        subject = QStringLiteral("Die Grunddaten sind");
        what = stored ? QStringLiteral("Sie werden beim nächsten Berechnen neu ermittelt.")
                      : QStringLiteral("Sie wurden nicht gespeichert.");
        break;
    case ComputedResult::Curve:
        gStatusFlags.bPlwOK = vbFalse;
        subject = QStringLiteral("Die Gleichgewichtskurve ist");
        what = stored ? QStringLiteral("Sie wird beim nächsten Berechnen neu ermittelt.")
                      : QStringLiteral("Sie wurde nicht gespeichert.");
        break;
    case ComputedResult::Plan:
        gStatusFlags.bNTZOK = vbFalse;
        subject = QStringLiteral("Der Nutzungsplan ist");
        what = stored ? QStringLiteral("Er wird beim nächsten Berechnen neu ermittelt.")
                      : QStringLiteral("Er wurde nicht gespeichert.");
        break;
    }
    // A result built on another incomplete one (the curve on the base data, the plan on the curve) is
    // incomplete for the same reason: the user hears it once.
    showOncePerRun(subject
                       + QStringLiteral(" unvollständig, weil ein Rechenschritt abgebrochen oder "
                                        "übersprungen wurde. ")
                       + what,
                   vbOKOnly | vbExclamation, QStringLiteral("incompleteResult"));
}
