#pragma once

// Messages that one run may meet again and again: for every tree, survey, class, species or forecast
// period, or once more in each computation that needs the same data (the volumes serve both the curve
// and the plan). A run shows each of them once. The run command calls resetRunMessages() first in every
// run; resetGlobalState() resets them too.
//
//     showOncePerRun(QStringLiteral(" keine Daten ! (Baumart %1)").arg(key));
//
// A message that names its species is another message for every species; one that names none
// (" zu wenige Daten vorhanden !") is told once, whichever species meets it first.
#include "platform/DialogService.h"

#include <QString>

// Shows the message unless it was shown since the last reset. A key of its own makes messages of
// different texts one message (the first of them is shown).
void showOncePerRun(const QString &prompt, int buttons = vbOKOnly, const QString &key = {});

// Lets every message be shown once again.
void resetRunMessages();
