#pragma once

// German reasons why a file cannot be read or written, for messages that name the file. The operating
// system's own texts follow its language setting, which need not be German, so they are not used.
#include <QString>
#include <optional>

// Why a file cannot be written or opened, as the user can mend it. Each cause has one wording, whichever
// message names it: a save, the lock of the program folder, a database.
enum class FileCause {
    DiskFull,
    FileTooLarge,
    NoPermissionInFolder,
    ReadOnlyDisk,
    FolderMissing,
    FolderInTheWay,
    ReadOnlyFile,
    DiskFault,
    NoRecordLocks,
    // A folder on the way to the file that the user may not enter (no permission to search it): of another
    // account, or the user's own.
    FolderNotEnterable,
    OwnFolderNotEnterable,
    // Those of an opening, each with what the user can do (fileCauseRemedy).
    FileMissing,
    // A file the user may not read: another account's, or the user's own (which the user may mend).
    NoPermissionToRead,
    NoPermissionToReadOwnFile,
    NotADatabase,
    HeldByAnotherProgram,
};

// "der Datenträger ist voll", "keine Schreibberechtigung im Ordner", ...: lower case, to follow a colon or
// stand in brackets (a sentence takes it with a capital, fileCauseSentence). `whose` names the owner of a
// file the user may not read ("keine Leseberechtigung (die Datei gehört dem Benutzer „root“)"), the folder
// that may not be entered ("der Ordner „/home/anna“ darf nicht betreten werden") and the programs holding
// a file locked ("gesperrt von „sqlite3“ (Prozess 4711)"); other causes ignore it.
QString fileCauseText(FileCause cause, const QString &whose = {});
// The same as a sentence: "Der Datenträger ist voll".
QString fileCauseSentence(FileCause cause, const QString &whose = {});
// What the user can do about a cause of an opening (a folder on the way that may not be entered among them),
// as a sentence ("Bitte die Datei an diesen Ort legen, etwa aus einer Sicherung."); empty for the causes of a
// write, whose messages say it where they need to.
QString fileCauseRemedy(FileCause cause);
// The cause a system error number of a failed write stands for; nothing for a number that says nothing
// the user could act on.
std::optional<FileCause> fileCauseOf(int error);

// A cause with what its text names (fileCauseText's `whose`).
struct NamedFileCause
{
    FileCause cause;
    QString whose;
};
// The folder on the way to `path` (the folders that lead to it, not the last name) that the user may not
// enter, the first from the root, as a cause with the folder's name; nothing when each may be entered or one
// is missing.
std::optional<NamedFileCause> unenterableFolderOnTheWay(const QString &path);
// The same for the folder itself and those that lead to it.
std::optional<NamedFileCause> unenterableFolder(const QString &folder);
// Why the file at `path` cannot be read, as the file system shows it: a folder on the way that may not be
// entered, the file missing, or one the user may not read (and whose it is); nothing for any other cause.
std::optional<NamedFileCause> unreadableFileCause(const QString &path);

// "die Datei ist nicht vorhanden", "keine Leseberechtigung", ...
QString fileReadFailureReason(const QString &path);
// Why the file cannot be written, as the file system shows it: the cause, nothing when it shows none.
std::optional<NamedFileCause> fileWriteFailureCause(const QString &path);
// The same as text: the text of its cause, or "Schreibfehler".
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
