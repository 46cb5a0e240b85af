#pragma once

// The run-time errors of the database layer. A failed action on data (a constraint, a value of the
// wrong type, a read-only database) carries the engine's number vbErr::DatabaseAction, which some
// callers handle in place; every other failure (missing table or column, a faulty statement, a missing
// or unreadable file, a disk error) carries a number of its own and reaches the error window, but for
// another program's lock (dbErr::Locked) and a disk without room (dbErr::DiskFull), which the trap tells
// plainly (ErrorTrap.h).
#include "platform/FileErrors.h"
#include "platform/RuntimeError.h"

#include <QString>
#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

namespace dbErr {
constexpr std::int32_t DataAction = vbErr::DatabaseAction;
constexpr std::int32_t NoTable = -2147217865;
constexpr std::int32_t NoColumn = -2147217904;
constexpr std::int32_t Command = -2147217900;
constexpr std::int32_t ObjectNotSet = 91;
constexpr std::int32_t NoCurrentRecord = 3021;
constexpr std::int32_t FileNotFound = 3024;
constexpr std::int32_t DiskError = 3043;
// No room on the disk for what is written: a full disk (or the user's quota spent), a file grown as large as
// its disk or the system lets it grow. The error's source is the folder short of room.
constexpr std::int32_t DiskFull = 3026;
constexpr std::int32_t FileInUse = 3045;
constexpr std::int32_t Locked = 3218;
constexpr std::int32_t ItemNotFound = 3265;
constexpr std::int32_t NotADatabase = 3343;
constexpr std::int32_t ObjectClosed = 3704;
constexpr std::int32_t ObjectOpen = 3705;
} // namespace dbErr

// The error that the engine's last failure on `db` (result code `code`) stands for; `statement`
// becomes its source (for dbErr::DiskFull: the folder of the database file, where the engine names one).
RuntimeError sqliteError(sqlite3 *db, int code, const QString &statement = {});

// The error that opening the database file at `path` met, its text naming the file (the caller may
// hold several); an error that names it already comes back unchanged. Where the file system shows the
// cause (the file missing, one the user may not read, no database, locked by another program), the text
// names it from the table of FileErrors.h, whose file it is or who holds it, and what to do.
RuntimeError openingError(const RuntimeError &error, const QString &path);
// The error of a database file that cannot be opened for `cause`: "Die Datenbank '…' kann nicht geöffnet
// werden: keine Leseberechtigung (die Datei gehört dem Benutzer „root“). Bitte …". `whose` as for
// fileCauseText.
RuntimeError unopenableDatabase(std::int32_t number, const QString &path, FileCause cause,
                                const QString &whose = {});

// True for a statement that saves: one that changes data, takes the write lock (BEGIN IMMEDIATE or
// EXCLUSIVE) or ends a unit (COMMIT, RELEASE).
bool statementSaves(sqlite3_stmt *stmt);
// The error of a failed statement. Where the failure lies with a file rather than with the data or the
// statement (locked, read only, full disk, unreadable), the description names the database files of the
// connection that it concerns, and for one file what keeps it from being written where the file system
// tells: for a lock the files another program holds locked; else those the statement may have read, or
// for a save those it may have written (not the files attached read only); `mainPath` when the engine
// knows no file name, as for a copy in memory. A statement that attaches a file (`attaching`, which the
// engine lists among the connection's files only once attached) concerns that file alone. For a disk
// without room (dbErr::DiskFull) the source is the folder short of room: the engine's temporary folder when
// that is the place (named in the description), else the folder of the first file named.
RuntimeError statementError(sqlite3 *db, int code, const QString &statement, const QString &mainPath,
                            bool saves, const QString &attaching = {});

// Raises the error for a database file that cannot be opened: the path names nothing, or something that
// is no file (see otherFileKind).
[[noreturn]] void raiseMissingDatabase(const QString &path);

// The engine's rollback journal of the database file: its name with "-journal", beside the file a
// symbolic link leads to.
QString journalPath(const QString &databasePath);
// What in the place of the database's journal keeps the database from being read or written, as the user
// is told: "der Ordner '…-journal' ist im Weg", "die benannte Pipe (FIFO) '…' ist im Weg", "die
// Verknüpfung '…' auf '…' ist im Weg", "die Journaldatei '…' ist schreibgeschützt", "die Journaldatei
// '…' gehört dem Benutzer „anna“ und darf von diesem Programm nicht geschrieben werden"; empty when
// nothing does (no journal, or one the program may read and write).
QString journalProblem(const QString &databasePath);
// True when the journal's place holds something the engine would wait on for ever or must not read (a
// named pipe, a device, a socket): the database is not opened then.
bool journalBlocksOpening(const QString &databasePath);

// What a path names that is no regular file, as the user is told: "ein Ordner", "eine benannte Pipe
// (FIFO)", "eine Verknüpfung auf '…', die es nicht gibt", "eine Verknüpfung, die im Kreis verweist", ...;
// empty for a regular file (or a link to one) and for a path that names nothing. Only the status is
// read: a pipe opened for reading would wait for a writer.
QString otherFileKind(const QString &path);

// True when a program other than this one holds one of the engine's locks on the database file.
bool lockedByAnotherProgram(const QString &path);
// The programs other than this one that hold the engine's locks on the database file, as the user is
// told: "„sqlite3“ (Prozess 4711)", several joined by ", "; empty when none is found.
QString lockHolders(const QString &path);

// The folder where the engine keeps its temporary files (sorts, large intermediate results): the first of
// SQLITE_TMPDIR, TMPDIR, /var/tmp, /usr/tmp and /tmp that is a folder this program may write, as the
// engine chooses it; empty when there is none.
QString engineTemporaryFolder();
