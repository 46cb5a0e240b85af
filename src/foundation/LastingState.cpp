/*
 * Defines the globals that outlive the open field, and one reset that returns them and the open
 * field to their initial values.
 */
#include "foundation/LastingState.h"

#include "foundation/OpenField.h"

QString gHolzernteProg;
HarvestHandOff gHarvestHandOff;

QString gLastReportFolder;

QString gDBUrdaPfad;
QString gSystemDBPfad;

std::int16_t giBAGAktuell = 0;
std::int16_t gChosenGroupRow = 0;
std::int16_t gChosenGroupCol = 0;
QString gsForstbetrieb;
std::int32_t gFKInventurbetrieb = 0;
std::int16_t gnWETListe = 0;
VbArray<std::int16_t> gWETAuswahl;
std::int16_t gnImportFelder = 0;

void resetGlobalRecords()
{
    gOpenField = {};

    gHolzernteProg.clear();
    gHarvestHandOff = {};

    gLastReportFolder.clear();

    // Read once at start, so they stay empty until set again.
    gDBUrdaPfad.clear();
    gSystemDBPfad.clear();

    giBAGAktuell = 0;
    gChosenGroupRow = 0;
    gChosenGroupCol = 0;
    gsForstbetrieb.clear();
    gFKInventurbetrieb = 0;
    gnWETListe = 0;
    // Goes with gnWETListe, its upper bound.
    gWETAuswahl.Erase();
    gnImportFelder = 0;
}
