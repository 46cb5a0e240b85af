#pragma once

// German reasons why a file cannot be read or written, for messages that name the file. The operating
// system's own texts follow its language setting, which need not be German, so they are not used.
#include <QString>

// "die Datei ist nicht vorhanden", "keine Leseberechtigung", ...
QString fileReadFailureReason(const QString &path);
// "der Ordner ist nicht vorhanden", "die Datei ist schreibgeschützt", "der Datenträger ist voll", ...
QString fileWriteFailureReason(const QString &path);

// Why a file could not be written, from the system's error number: "der Datenträger ist voll", "die Datei
// ist zu groß für den Datenträger", "keine Schreibberechtigung im Ordner", ...; empty for a number that
// says nothing the user could act on.
QString knownWriteErrorReason(int error);
// The same, or "das System meldet den Fehler 71" for such a number.
QString writeErrorReason(int error);
// Copies the file `from` to the new file `to` (its permissions the user's default); empty when it is whole
// there, otherwise why not (the reason of a failed read or write), and nothing is left at `to`.
QString copyFileTo(const QString &from, const QString &to);
