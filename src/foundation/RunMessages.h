#pragma once

// Messages that one run may meet again and again: for every survey, class or forecast period, or once
// more in each computation that needs the same data (the volumes serve both the curve and the plan). A
// run shows each of them once per species. The run command calls resetRunMessages() first in every run;
// resetGlobalState() resets them too.
//
//     showOncePerRun(QStringLiteral(" keine Daten ! (Baumart %1)").arg(key));
//
// A message whose text names no species (" zu wenige Daten vorhanden !") is told once for each species
// whose computation meets it: the loops over the species mark the species at work.
//
//     for (std::int16_t s = 1; s <= gBestand.nBArt; ++s) {
//         const RunMessageSpecies species(gBestand.KeyBArt(s));
//         ...
//     }
#include "platform/DialogService.h"

#include <QString>

// Shows the message unless it was shown for the species at work since the last reset. A key of its own
// makes it a message of the whole run instead, shown once whatever the species.
void showOncePerRun(const QString &prompt, int buttons = vbOKOnly, const QString &key = {});

// Lets every message be shown once again.
void resetRunMessages();

// Marks the species at work for the messages shown while it lives (nested marks: the innermost).
class RunMessageSpecies
{
public:
    explicit RunMessageSpecies(const QString &species);
    ~RunMessageSpecies();
    RunMessageSpecies(const RunMessageSpecies &) = delete;
    RunMessageSpecies &operator=(const RunMessageSpecies &) = delete;

private:
    QString m_previous;
};
