/*
 * Defines the program-wide records, selections and lists as plain globals that start empty or at
 * zero. Code elsewhere fills and reads them directly, so they carry state between calls. One
 * routine puts them all back by hand, so a global added here also needs its line there.
 */
#include "foundation/ModGlobaldefinition.h"

Bestand gBestand;
GenProgamControlSet gProgSet;
BestandStruktur gAnalyseWahl;
StatusFlags gStatusFlags;
PlwNTZParameter gPlanParameter;

std::int16_t giAufnAktuell = 0;
std::int16_t giPrognAktuell = 0;
std::int16_t giBArtAktuell = 0;

VbArray<Regression> gFniR;
VbArray2<Regression> gHkFunktion;
Regression gHkGes;
Regression gWBFunktion;
VbArray<BArtVolDat> gBArtVolDat;
VbArray<MTSatz> gMTListe;
VbArray2<ldbPlw> gPlwTabDat;
VbArray2<ldbNTZ> gNTZTabDat;
std::int16_t gnGraphPunkte = 0;
std::int16_t gnGraphReihen = 0;
QString gGraphikTitel;
QString gsXTitel;
QString gsYTitel;
VbArray<QString> gBPText1;
VbArray<baum> gWmBaum;
QString gHolzernteProg;
HarvestHandOff gHarvestHandOff;

QString gLastReportFolder;

QString gDBUrdaPfad;
QString gSystemDBPfad;

BIDat gBIDat;
QString gBAGZuordnungKeyFeld;
VbArray<BAGSatz> gBAGDat;
BAGSatz gBAGNZB;
std::int16_t giBAGAktuell = 0;
std::int16_t gChosenGroupRow = 0;
std::int16_t gChosenGroupCol = 0;
QString gsForstbetrieb;
std::int32_t gFKInventurbetrieb = 0;
std::int16_t gnWETListe = 0;
VbArray<std::int16_t> gWETAuswahl;
std::int16_t gnImportFelder = 0;

float FnSngMin(float a, float b)
{
    // A comparison with NaN is false, so b is returned if either value is NaN: (NaN, 3) gives 3,
    // but (3, NaN) gives NaN.
    return a <= b ? a : b;
}

void resetGlobalRecords()
{
    // Assigning {} restores the member initialisers, so the mode and view choices return to None.
    gBestand = {};
    gProgSet = {};
    gAnalyseWahl = {};
    gStatusFlags = {};
    gPlanParameter = {};

    giAufnAktuell = 0;
    giPrognAktuell = 0;
    giBArtAktuell = 0;

    gFniR.Erase();
    gHkFunktion.Erase();
    gHkGes = {};
    gWBFunktion = {};
    gBArtVolDat.Erase();
    gMTListe.Erase();
    gPlwTabDat.Erase();
    gNTZTabDat.Erase();
    gnGraphPunkte = 0;
    gnGraphReihen = 0;
    gGraphikTitel.clear();
    gsXTitel.clear();
    gsYTitel.clear();
    gBPText1.Erase();
    gWmBaum.Erase();
    gHolzernteProg.clear();
    gHarvestHandOff = {};

    gLastReportFolder.clear();

    // The start-up read of the settings file fills both paths, so they stay empty until
    // IniDatenbankenGet runs again.
    gDBUrdaPfad.clear();
    gSystemDBPfad.clear();

    gBIDat = {};
    gBAGZuordnungKeyFeld.clear();
    gBAGDat.Erase();
    gBAGNZB = {};
    giBAGAktuell = 0;
    gChosenGroupRow = 0;
    gChosenGroupCol = 0;
    gsForstbetrieb.clear();
    gFKInventurbetrieb = 0;
    // Count and flags go together, since the count gives the array's upper bound.
    gnWETListe = 0;
    gWETAuswahl.Erase();
    gnImportFelder = 0;
}
