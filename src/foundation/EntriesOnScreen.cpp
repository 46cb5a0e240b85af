/*
 * Decides whether a computed result may be shown, by two tests: the result must belong to the
 * entry committed last, and the panels must still ask for that same entry. The committed entries
 * are put together from gProgSet and gOpenField; those on screen come from the one installed
 * reader, or are the committed ones while none is installed. resultState makes the screen test
 * first and then the committed one, whereas committedResultState makes the second alone.
 * notShownText turns the outcome into the user's text.
 */
#include "foundation/EntriesOnScreen.h"

#include "foundation/OpenField.h"
#include "foundation/RunMessages.h"

namespace {

struct InstalledReader
{
    // Compared by address only, to tell whose reader is in place.
    const void *owner = nullptr;
    EntriesOnScreenReader read;
};

InstalledReader &reader()
{
    static InstalledReader installed;
    return installed;
}

// The committed result of a kind, against the entry committed last.
ShownResultState committedState(planningMode::Shown kind)
{
    switch (kind) {
    case planningMode::Shown::StructureView:
        return structureResultState(gOpenField.structure, gOpenField.structureEntry);
    case planningMode::Shown::Curve:
        return shownResultStateOf(curveIsCurrent(), gOpenField.curveResult.has_value());
    case planningMode::Shown::Plan:
        return shownResultStateOf(planIsCurrent(), gOpenField.planResult.has_value());
    case planningMode::Shown::Nothing:
        break;
    }
    return ShownResultState::Missing;
}

// Whether the panels ask for the kind with the entry committed last.
bool onScreen(planningMode::Shown kind, const RunEntries &committed)
{
    // Only the entry of the asked kind is compared: a changed plan setting does not hide a curve,
    // while another kind chosen on the panels does, as does a reader that yields nothing.
    const std::optional<RunEntries> screen = entriesOnScreen();
    if (!screen || screen->shown != kind)
        return false;
    switch (kind) {
    case planningMode::Shown::StructureView:
        return screen->structure == committed.structure;
    case planningMode::Shown::Curve:
        return screen->curve == committed.curve;
    case planningMode::Shown::Plan:
        return screen->plan == committed.plan;
    case planningMode::Shown::Nothing:
        break;
    }
    return false;
}

} // namespace

RunEntries committedEntries()
{
    RunEntries e;
    e.shown = shownResult(gProgSet);
    e.structure = gOpenField.structureEntry;
    e.curve = gOpenField.curveEntry;
    e.plan = gOpenField.planEntry;
    return e;
}

void setEntriesOnScreenReader(const void *owner, EntriesOnScreenReader read)
{
    reader() = InstalledReader {owner, std::move(read)};
}

// A late call by an earlier owner does nothing: if A installs, then B, A's removal leaves B's
// reader in place.
void removeEntriesOnScreenReader(const void *owner)
{
    if (reader().owner == owner)
        reader() = InstalledReader {};
}

std::optional<RunEntries> entriesOnScreen()
{
    // An empty answer of the reader is passed on and not replaced by the committed entries, so
    // that resultState then gives Stale.
    if (reader().read)
        return reader().read();
    return committedEntries();
}

// For Nothing the answer is Stale, since onScreen is false for it in every case;
// committedResultState gives Missing there.
ShownResultState resultState(planningMode::Shown kind)
{
    // Settings changed since the last run: whatever that run left, it is not of them.
    if (!onScreen(kind, committedEntries()))
        return ShownResultState::Stale;
    return committedState(kind);
}

ShownResultState shownResultState()
{
    return resultState(shownResult(gProgSet));
}

ShownResultState committedResultState()
{
    return committedState(shownResult(gProgSet));
}

StructureEntry steppedToSurvey(StructureEntry entry, std::int16_t year)
{
    BestandStruktur &c = entry.choices;
    switch (c.BSAIndex) {
    case structureView::Diameter:
    case structureView::Homogeneity:
        c.AufnJahr = year;
        break;
    case structureView::Interrelation:
        // One survey's pairs: the year read from the box is the range's first and last year as well.
        if (c.bAufnEinzeln) {
            c.AufnJahr = year;
            c.AufnJahrAnf = year;
            c.AufnJahrEnd = year;
        }
        break;
    case structureView::None:
    case structureView::CalendarYear:
    case structureView::Curve:
        break;
    }
    return entry;
}

QString notShownText(ShownResultState state)
{
    switch (state) {
    case ShownResultState::Current:
        break;
    case ShownResultState::Stale:
        return noCurrentResultText(true);
    case ShownResultState::Missing:
        return noCurrentResultText(false);
    }
    return {};
}
