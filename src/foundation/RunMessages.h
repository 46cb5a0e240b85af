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
#include <QStringList>

// Shows " Diese Darstellung hat nichts zu zeigen: " and why: the one frame of every view that has nothing
// to show, whether the redraw finds it or the computation that the view needs.
void tellNothingToShow(const QString &why);

// Why a view shows nothing of a result computed from other settings than those committed now.
QString settingsChangedSinceRunText();
// Why a view shows nothing of its kind of result: one computed from other settings (the text above), or
// none at all.
QString noCurrentResultText(bool computedForOtherSettings);

// Shows the message unless it was shown since the last reset. A key of its own makes messages of
// different texts one message (the first of them is shown).
void showOncePerRun(const QString &prompt, int buttons = vbOKOnly, const QString &key = {});

// Counts the message of the key as shown: its cause was told otherwise.
void markShownOncePerRun(const QString &key);

// Lets every message be shown once again, and forgets the species noted below.
void resetRunMessages();

// The species whose volumes the run could not compute (they have no height curve), in the order noted,
// each once: a run that shows nothing for want of them says so at its end, since their own messages name
// the species and not what the view lacks.
void noteSpeciesWithoutVolumes(const QString &key);
QStringList speciesWithoutVolumes();
