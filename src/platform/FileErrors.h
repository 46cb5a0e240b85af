#pragma once

// German reasons why a file cannot be read or written, for messages that name the file. The operating
// system's own texts follow its language setting, which need not be German, so they are not used.
#include <QString>

// "die Datei ist nicht vorhanden", "keine Leseberechtigung", ...
QString fileReadFailureReason(const QString &path);
// "der Ordner ist nicht vorhanden", "die Datei ist schreibgeschützt", "der Datenträger ist voll", ...
QString fileWriteFailureReason(const QString &path);
