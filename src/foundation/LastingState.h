#pragma once

// What rightly outlives the open field, each with its reason.
#include "platform/Arrays.h"

#include <QString>
#include <cstdint>

// The timber-harvest program and the harvest hand-off window's values: the window's choices outlive it
// and every field, as a caller sets them.
extern QString gHolzernteProg; // file of the timber-harvest program

// The timber-harvest program the hand-off window accepts (HarvestHandOff::OptHolzErnte).
namespace harvestProgram {
enum Program : std::int16_t {
    None = 0, // none chosen: no program is accepted
    Kavro = 1, // "KAVRO.EXE"
    Tesk = 2, // "TESK.EXE"
};
} // namespace harvestProgram

// The values the harvest hand-off window shares with its caller; they outlive the window. No window
// of the program sets the stand number, the ages or the program choice: a caller must.
struct HarvestHandOff
{
    std::int32_t BestNr = 0; // stand number, key of the age tables (at most 5 digits)
    std::int16_t HZEIndex = 0; // chosen collective option, 1 to 6 (0: none)
    std::int16_t HZAlter = 0; // chosen age in years (0 for all harvests)
    double Alter = 0.0; // age of the stand: the age taken for the start distribution
    double AlterMax = 0.0; // largest age: the age taken for the last stand
    harvestProgram::Program OptHolzErnte = harvestProgram::None;
    QString programFolder; // folder of the accepted program
    bool confirmed = false; // the window accepted a program (false after a cancel)
};
extern HarvestHandOff gHarvestHandOff;

// Save dialog: the folder the last report was written to (empty before the first); the next one starts
// there, whichever field it reports.
extern QString gLastReportFolder;

// Settings file, read once at start.
extern QString gDBUrdaPfad; // department plot database
extern QString gSystemDBPfad; // its workgroup file

// The inventory import windows' own state, which they keep from one showing to the next whichever field
// is open: the group shown, the group cell clicked last, the enterprise last chosen, the strata list and
// the count of the running department import.
extern std::int16_t giBAGAktuell; // group shown in the inventory import dialog, from 1
extern std::int16_t gChosenGroupRow;
extern std::int16_t gChosenGroupCol;
extern QString gsForstbetrieb; // enterprise last chosen in the inventory import dialog
extern std::int32_t gFKInventurbetrieb; // its id
extern std::int16_t gnWETListe; // rows of the strata list
extern VbArray<std::int16_t> gWETAuswahl; // (0 to gnWETListe): entry r + 1 flags row r (from 0)
extern std::int16_t gnImportFelder; // plots of the running department import

// Resets the open field and every global of the lasting state to their state at program start.
void resetGlobalRecords();
