#pragma once

// A program folder that holds none of the program's databases (the user's data folder of an installed
// program at its first start, a new folder named by ZEF_HOME) gets them at the start: the project database
// holding the demo fields, an empty working and an empty company-inventory database, copied from the
// prepared ones the program brings along (platform/ProgramInfo.h) and checked, whole or not at all. From then
// on it is a program folder like any other.
#include "platform/RuntimeError.h"

#include <QString>

// The prepared databases are missing or damaged: the program's own files are, and installing it again mends
// them, not another folder.
class DamagedInstallation : public RuntimeError
{
public:
    using RuntimeError::RuntimeError;
};

// What the start did with the folder.
enum class FolderSetUp {
    Found, // it holds databases (or it is missing and not to be made): taken as it is
    Made, // made, with the three databases
    Filled, // it was there without databases and has the three now
};

// Sets the folder up from the prepared databases in `prepared`. The folders of its path that are missing are
// made when `makeMissing` (the user's data folder), each for the user alone, as the desktop makes its own; a
// file (or anything else but a folder) where one of them belongs is named. A folder that holds none of the
// three databases nor a journal of one gets them; one that holds any is taken as it is. The databases are
// copied into the hidden folder ".zef.neu" inside it, checked there, and take their names only when all three
// are complete: a start killed half-way leaves none of them, and the next start clears what it left and fills
// the folder (or, when it was killed while they took their names, gives the rest theirs). Two starts at once
// take turns: the second finds the databases the first made. Raises, with a German sentence naming the cause
// and what to do, when it cannot (DamagedInstallation for the prepared databases); a folder it made is removed
// again then, and no database is left in the folder.
FolderSetUp setUpProgramFolder(const QString &folder, const QString &prepared, bool makeMissing);

// The start on the program folder: sets it up (the prepared databases in `prepared`; the folder is made only
// where it is the user's data folder); takes it for this program (claimProgramFolder); and, when it got its
// databases now, says where the user's data lie. False, after telling the user why, when the program must end.
bool startOnProgramFolder(const QString &prepared);
