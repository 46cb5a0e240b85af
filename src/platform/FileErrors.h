#pragma once

// German reasons why a file cannot be read or written, for messages that name the file. The operating
// system's own texts follow its language setting, which need not be German, so they are not used.
#include <QString>
#include <optional>

// Why a file cannot be written, as the user can mend it. Each cause has one wording, whichever message
// names it: a save, the lock of the program folder, a database.
enum class WriteCause {
    DiskFull,
    FileTooLarge,
    NoPermissionInFolder,
    ReadOnlyDisk,
    FolderMissing,
    FolderInTheWay,
    ReadOnlyFile,
    DiskFault,
    NoRecordLocks,
};

// "der Datenträger ist voll", "keine Schreibberechtigung im Ordner", ...: lower case, to follow a colon or
// stand in brackets (a sentence takes it with a capital, writeCauseSentence).
QString writeCauseText(WriteCause cause);
// The same as a sentence: "Der Datenträger ist voll".
QString writeCauseSentence(WriteCause cause);
// The cause a system error number of a failed write stands for; nothing for a number that says nothing
// the user could act on.
std::optional<WriteCause> writeCauseOf(int error);

// "die Datei ist nicht vorhanden", "keine Leseberechtigung", ...
QString fileReadFailureReason(const QString &path);
// Why the file cannot be written, as the file system shows it: the text of its cause, or "Schreibfehler".
QString fileWriteFailureReason(const QString &path);

// Why a file could not be written, from the system's error number: the text of its cause; empty for a
// number that says nothing the user could act on.
QString knownWriteErrorReason(int error);
// The same, or "das System meldet den Fehler 71" for such a number.
QString writeErrorReason(int error);
// The same as a sentence: "Der Datenträger ist voll", "Das System meldet den Fehler 71".
QString writeErrorSentence(int error);
// Copies the file `from` to the new file `to` (its permissions the user's default); empty when it is whole
// there, otherwise why not (the reason of a failed read or write), and nothing is left at `to`.
QString copyFileTo(const QString &from, const QString &to);
