#include "foundation/StructureEntries.h"

StructureEntry structureEntryOf(const GenProgamControlSet &settings, const BestandStruktur &choices,
                                const Bestand &stand)
{
    StructureEntry entry;
    entry.KeyiModell = settings.KeyiModell;
    entry.bPlwKurve = settings.bPlwKurve;
    entry.choices = choices;
    // Selectors of what to show: the result holds every survey, the heights of all, the absolute values.
    entry.choices.AufnJahr = 0;
    entry.choices.bAufnEinzeln = 0;
    entry.choices.HWert = heightSurveys::None;
    entry.choices.dStufScale = classScale::None;
    entry.choices.HkWahl = 0;
    entry.nSTK = stand.nSTK;
    entry.STKGrenze = stand.STKGrenze;
    entry.general = generalEntryOf(settings);
    entry.bBArtGruppen = settings.bBArtGruppen;
    entry.sBArt = settings.sBArt;
    entry.bAufnAktuell = settings.bAufnAktuell;
    return entry;
}

StructureResultState structureResultState(const StructureResult &result, const StructureEntry &committed)
{
    if (result.entry != committed)
        return result.computed ? StructureResultState::Stale : StructureResultState::Missing;
    return result.computed ? StructureResultState::Current : StructureResultState::Missing;
}
