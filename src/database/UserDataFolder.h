#pragma once

// The program folder of an installed ZEF is the user's data folder (platform/ProgramInfo.h), which its first
// start makes: with the project database holding the demo fields, an empty working and an empty
// company-inventory database, whole or not at all. From then on it is a program folder like any other.
#include <QString>

// Makes `folder` with its three databases, the demo fields read from the demo data in `demoData`, when
// nothing is there under its name yet; whatever is there is left as it is. The folder is filled under the
// hidden name ".<name>.neu" beside it and takes its name only when whole, so that a start killed half-way
// leaves nothing the next start would take as the folder (the next start clears and reuses what it left).
// Two starts at once take turns: the second finds the folder the first made. Folders the path lacks are made
// for the user alone, as the desktop makes its own. True when it made the folder; raises, with a German
// sentence naming the cause, when it cannot, and nothing is left under the folder's name then.
bool makeDataFolderIfMissing(const QString &folder, const QString &demoData);

// The start on the program folder: where that is the user's data folder, makes it at the first start (from
// the demo data in `demoData`); takes the folder for this program (claimProgramFolder); and says once, when it
// made the folder, where the user's data lie. False, after telling the user why, when the program must end.
bool startOnProgramFolder(const QString &demoData);
