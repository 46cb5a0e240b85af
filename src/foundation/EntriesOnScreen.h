#pragma once

// The entries on screen: what "Berechnen" would commit now, read from the panels as they stand. A view,
// a printout or a save shows a result only while the entry it was computed from is both the one committed
// last and the one on screen; a setting changed on a panel and not yet run hides it, and the setting
// chosen back shows it again without a run.
#include "foundation/PlanEntries.h"
#include "foundation/RunChoices.h"
#include "foundation/StructureEntries.h"

#include <QString>
#include <functional>
#include <optional>

// The entries of the three kinds of run and the kind of result asked for.
struct RunEntries
{
    planningMode::Shown shown = planningMode::Shown::Nothing;
    StructureEntry structure;
    CurveEntry curve;
    PlanEntry plan;

    bool operator==(const RunEntries &) const = default;
};

// The entries the last run committed.
RunEntries committedEntries();

// Reads the entries on screen; nothing when the panels hold a setting a run would refuse. The main
// window installs its reader and takes it away before it goes; without one the committed entries are on
// screen.
using EntriesOnScreenReader = std::function<std::optional<RunEntries>()>;
void setEntriesOnScreenReader(const void *owner, EntriesOnScreenReader reader);
// Takes the reader away when the owner installed the one in place.
void removeEntriesOnScreenReader(const void *owner);
std::optional<RunEntries> entriesOnScreen();

// What a view may show of the result of a kind (the committed and the on-screen entries both).
ShownResultState resultState(planningMode::Shown kind);
// Of the result the committed settings ask for.
ShownResultState shownResultState();
// Of the result the committed settings ask for, against the entry committed last alone: whether there is a
// result of the last run to step through (a step made while the panels show other settings says so).
ShownResultState committedResultState();

// A structure entry of a view of one survey with another survey asked for: a step through the surveys
// writes the survey it shows into the panel's survey box, and the view's result, which holds every survey,
// stands for that survey too. Other views' entries stay as they are.
StructureEntry steppedToSurvey(StructureEntry entry, std::int16_t year);

// Why a view of the result in that state shows nothing (empty when it is current).
QString notShownText(ShownResultState state);
