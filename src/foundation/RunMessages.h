#pragma once

// Messages that one run may meet again and again: for every species, survey, class or forecast period,
// or once more in each computation that needs the same data (the volumes serve both the curve and the
// plan). A run shows each of them once. The run command calls resetRunMessages() first in every run;
// resetGlobalState() resets them too.
//
//     showOncePerRun(QStringLiteral(" keine Daten ! (Baumart %1)").arg(key));   // once per species
#include "platform/DialogService.h"

#include <QString>

// Shows the message unless one with the same key (by default its text) was shown since the last reset.
void showOncePerRun(const QString &prompt, int buttons = vbOKOnly, const QString &key = {});

// Lets every message be shown once again.
void resetRunMessages();
