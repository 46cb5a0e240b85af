/*
 * Copies the user's settings into an entry, and rates a stored result by comparing its entry with
 * the committed one.
 */
#include "foundation/StructureEntries.h"

StructureEntry structureEntryOf(const GenProgamControlSet &settings, const BestandStruktur &choices,
                                const Bestand &stand)
{
    StructureEntry entry;
    entry.settings = withoutMembers(settings, structureSettingsLeftOut);
    entry.choices = choices;
    entry.nSTK = stand.nSTK;
    entry.STKGrenze = stand.STKGrenze;
    return entry;
}

ShownResultState structureResultState(const StructureResult &result, const StructureEntry &committed)
{
    // An equal entry is not enough: with computed false the state is Missing, even when both
    // entries match.
    return shownResultStateOf(result.computed && result.entry == committed, result.computed);
}
