#include "platform/DatabaseErrors.h"

#include "platform/FileErrors.h"
#include "platform/ProgramInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

// The description of a disk or network fault whose cause the engine does not tell: "Datenträger- oder
// Netzwerkfehler beim Zugriff auf die Datenbank (disk I/O error)."
const QString diskFaultText
    = QStringLiteral("Datenträger- oder Netzwerkfehler beim Zugriff auf die Datenbank (%1).");
// The description of an opening the engine refused without a cause it tells.
const QString cannotOpenText = QStringLiteral("Die Datenbank kann nicht geöffnet werden (%1).");

// The cause of a failed read or write as the system gives it, as the user can mend it, as a sentence;
// empty when it says nothing the user could act on.
QString systemCause(int error)
{
    QString cause = knownWriteErrorReason(error);
    if (!cause.isEmpty())
        cause[0] = cause[0].toUpper();
    return cause;
}

// Where the cause of a failure was found in the file system (a journal that may not be written), the
// description of a fault of no known cause is reduced to the engine's own words: "Datenträger- oder
// Netzwerkfehler" would take the cause back.
QString withKnownCause(const QString &description)
{
    const QString head = diskFaultText.left(diskFaultText.indexOf(u'%'));
    if (!description.startsWith(head) || !description.endsWith(QStringLiteral(").")))
        return description;
    return QStringLiteral("Meldung der Datenbank: %1.")
        .arg(description.mid(head.size(), description.size() - head.size() - 2));
}

// True for a system error of a write that found no room: the disk full, the quota spent, the file as large as
// it may grow.
bool noRoom(int error)
{
    const std::optional<FileCause> cause = fileCauseOf(error);
    return cause == FileCause::DiskFull || cause == FileCause::FileTooLarge;
}

// The folder of a database file as the user is told it.
QString folderOf(const QString &file)
{
    return QDir::toNativeSeparators(QFileInfo(file).absolutePath());
}

QString nameAfter(const QString &message, const QRegularExpression &pattern)
{
    const QRegularExpressionMatch m = pattern.match(message);
    if (!m.hasMatch())
        return {};
    QString name = m.captured(1);
    // "main.Feld" names the table Feld.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 ? name.mid(dot + 1) : name;
}

} // namespace

RuntimeError sqliteError(sqlite3 *db, int code, const QString &statement)
{
    const int extended = db ? sqlite3_extended_errcode(db) : code;
    const int primary = (extended & 0xff) == (code & 0xff) ? extended : code;
    const QString engine
        = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));

    std::int32_t number = dbErr::DiskError;
    QString text;
    switch (primary & 0xff) {
    case SQLITE_CONSTRAINT:
        number = dbErr::DataAction;
        switch (primary) {
        case SQLITE_CONSTRAINT_DATATYPE:
            text = QStringLiteral("Der Wert passt nicht zum Datentyp des Feldes (%1).").arg(engine);
            break;
        case SQLITE_CONSTRAINT_CHECK:
            text = QStringLiteral("Der Wert verletzt eine Gültigkeitsregel des Feldes (%1).").arg(engine);
            break;
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            text = QStringLiteral("Der Schlüssel ist in der Tabelle schon vorhanden (%1).").arg(engine);
            break;
        default:
            text = QStringLiteral("Der Datensatz verletzt eine Bedingung der Tabelle (%1).").arg(engine);
            break;
        }
        break;
    case SQLITE_MISMATCH:
        number = dbErr::DataAction;
        text = QStringLiteral("Datentypen unverträglich (%1).").arg(engine);
        break;
    case SQLITE_READONLY:
        number = dbErr::DataAction;
        text = QStringLiteral("Die Datenbank ist schreibgeschützt; die Daten können nicht geändert werden.");
        break;
    case SQLITE_TOOBIG:
        number = dbErr::DataAction;
        text = QStringLiteral("Der Wert ist zu groß für die Datenbank (%1).").arg(engine);
        break;
    case SQLITE_ERROR:
    case SQLITE_RANGE: {
        static const QRegularExpression noTable(QStringLiteral("^no such table: (.+)$"));
        static const QRegularExpression noColumn(QStringLiteral("^no such column: (.+)$"));
        static const QRegularExpression noNamedColumn(QStringLiteral("^table .+ has no column named (.+)$"));
        if (const QString table = nameAfter(engine, noTable); !table.isEmpty()) {
            number = dbErr::NoTable;
            text = QStringLiteral("Die Tabelle '%1' wurde nicht gefunden.").arg(table);
        } else if (QString column = nameAfter(engine, noColumn);
                   !column.isEmpty() || !(column = nameAfter(engine, noNamedColumn)).isEmpty()) {
            number = dbErr::NoColumn;
            text = QStringLiteral("Das Feld '%1' wurde nicht gefunden.").arg(column);
        } else {
            number = dbErr::Command;
            text = QStringLiteral("Fehler in der SQL-Anweisung (%1).").arg(engine);
        }
        break;
    }
    case SQLITE_NOTADB:
        number = dbErr::NotADatabase;
        text = QStringLiteral("Die Datei ist keine gültige Datenbank (%1).").arg(engine);
        break;
    case SQLITE_CORRUPT:
        // Damage that the start's check of the file does not read (it reads a few pages of each table).
        number = dbErr::DiskError;
        text = QStringLiteral("Die Datenbank ist beschädigt (%1).").arg(engine);
        break;
    case SQLITE_CANTOPEN:
        number = dbErr::FileNotFound;
        text = cannotOpenText.arg(engine);
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        number = dbErr::Locked;
        // The engine's "database is locked" says nothing more than the sentence.
        text = engine == QLatin1String("database is locked")
            ? QStringLiteral("Die Datenbank ist durch einen anderen Zugriff gesperrt.")
            : QStringLiteral("Die Datenbank ist durch einen anderen Zugriff gesperrt (%1).").arg(engine);
        break;
    case SQLITE_NOMEM:
        return RuntimeError(7, QStringLiteral("Nicht genügend Speicher"), statement);
    case SQLITE_FULL:
        number = dbErr::DiskFull;
        text = QStringLiteral("Der Datenträger ist voll (%1).").arg(engine);
        break;
    default: {
        // (The system's error number belongs to this failure only when the engine met a fault of reading
        // or writing.)
        const int systemError = (primary & 0xff) == SQLITE_IOERR && db ? sqlite3_system_errno(db) : 0;
        number = noRoom(systemError) ? dbErr::DiskFull : dbErr::DiskError;
        if (const QString cause = systemError != 0 ? systemCause(systemError) : QString(); !cause.isEmpty())
            text = QStringLiteral("%1 (%2).").arg(cause, engine);
        else
            text = diskFaultText.arg(engine);
        break;
    }
    }
    if (number == dbErr::DiskFull && db) {
        if (const char *file = sqlite3_db_filename(db, "main"); file && *file)
            return RuntimeError(number, text, folderOf(QString::fromUtf8(file)));
    }
    return RuntimeError(number, text, statement);
}

namespace {

// What a path's status says it names; read by stat or lstat, never by opening it (a pipe opened for
// reading would wait for a writer).
enum class PathKind { File, Folder, Pipe, Device, Socket, Link, Other };
PathKind kindOf(const struct stat &status)
{
    if (S_ISREG(status.st_mode))
        return PathKind::File;
    if (S_ISDIR(status.st_mode))
        return PathKind::Folder;
    if (S_ISFIFO(status.st_mode))
        return PathKind::Pipe;
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return PathKind::Device;
    if (S_ISSOCK(status.st_mode))
        return PathKind::Socket;
    if (S_ISLNK(status.st_mode))
        return PathKind::Link;
    return PathKind::Other;
}

} // namespace

QString journalPath(const QString &databasePath)
{
    // The engine follows a symbolic link to the database and keeps its journal beside the file linked.
    const QString file = QFileInfo(databasePath).canonicalFilePath();
    return (file.isEmpty() ? databasePath : file) + QStringLiteral("-journal");
}

QString journalProblem(const QString &databasePath)
{
    const QString journal = journalPath(databasePath);
    const QString shown = QDir::toNativeSeparators(journal);
    const QByteArray name = QFile::encodeName(journal);
    struct stat status = {};
    if (::lstat(name.constData(), &status) != 0)
        return {};
    switch (kindOf(status)) {
    case PathKind::File:
        break;
    case PathKind::Link:
        return QStringLiteral("die Verknüpfung '%1' auf '%2' ist im Weg")
            .arg(shown, QDir::toNativeSeparators(QFileInfo(journal).symLinkTarget()));
    case PathKind::Folder:
        return QStringLiteral("der Ordner '%1' ist im Weg").arg(shown);
    case PathKind::Pipe:
        return QStringLiteral("die benannte Pipe (FIFO) '%1' ist im Weg").arg(shown);
    case PathKind::Device:
        return QStringLiteral("die Gerätedatei '%1' ist im Weg").arg(shown);
    case PathKind::Socket:
    case PathKind::Other:
        return QStringLiteral("'%1' ist keine gewöhnliche Datei und im Weg").arg(shown);
    }
    // A journal on a read-only disk is no problem of its own: the database cannot be written either.
    const bool writable = ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0 || errno == EROFS;
    const bool readable = ::faccessat(AT_FDCWD, name.constData(), R_OK, AT_EACCESS) == 0;
    if (writable && readable)
        return {};
    const QString denied = writable ? QStringLiteral("gelesen") : QStringLiteral("geschrieben");
    if (status.st_uid != ::geteuid()) {
        return QStringLiteral("die Journaldatei '%1' gehört dem Benutzer „%2“ und darf von diesem Programm "
                              "nicht %3 werden")
            .arg(shown, userName(status.st_uid), denied);
    }
    return writable ? QStringLiteral("die Journaldatei '%1' darf nicht gelesen werden").arg(shown)
                    : QStringLiteral("die Journaldatei '%1' ist schreibgeschützt").arg(shown);
}

bool journalBlocksOpening(const QString &databasePath)
{
    // Reading a named pipe waits for a writer that never comes; a device or a socket is no journal
    // either. (A symbolic link or a folder the engine refuses itself.)
    struct stat status = {};
    if (::lstat(QFile::encodeName(journalPath(databasePath)).constData(), &status) != 0)
        return false;
    const PathKind kind = kindOf(status);
    return kind == PathKind::Pipe || kind == PathKind::Device || kind == PathKind::Socket;
}

RuntimeError unopenableDatabase(std::int32_t number, const QString &path, FileCause cause,
                                const QString &whose)
{
    return RuntimeError(
        number,
        QStringLiteral("Die Datenbank '%1' kann nicht geöffnet werden: %2. %3")
            .arg(QDir::toNativeSeparators(path), fileCauseText(cause, whose), fileCauseRemedy(cause)),
        path);
}

namespace {

// The cause of the table that a failed opening of the database file at `path` (error `number`) had, as
// the file system shows it, and whose the file is or who holds it; nothing when it shows none.
std::optional<FileCause> openingCause(std::int32_t number, const QString &path, QString &whose)
{
    switch (number) {
    case dbErr::Locked:
        whose = lockHolders(path);
        return FileCause::HeldByAnotherProgram;
    case dbErr::NotADatabase:
        return FileCause::NotADatabase;
    case dbErr::FileNotFound: {
        const std::optional<NamedFileCause> cause = unreadableFileCause(path);
        // (A folder in the file's place is named by its kind where the opening met it.)
        if (!cause || cause->cause == FileCause::FolderInTheWay)
            return std::nullopt;
        whose = cause->whose;
        return cause->cause;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

RuntimeError openingError(const RuntimeError &error, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (error.description().contains(path) || error.description().contains(shown))
        return error;
    QString reason = journalProblem(path);
    if (reason.isEmpty()) {
        QString whose;
        if (const std::optional<FileCause> cause = openingCause(error.number(), path, whose))
            return unopenableDatabase(error.number(), path, *cause, whose);
    }
    // The engine's "cannot open" without a cause is not said a second time: its words go in brackets.
    const QString cannotOpen = cannotOpenText.left(cannotOpenText.indexOf(u'%'));
    if (reason.isEmpty() && error.description().startsWith(cannotOpen))
        return RuntimeError(error.number(),
                            QStringLiteral("Die Datenbank '%1' kann nicht geöffnet werden (%2")
                                .arg(shown, error.description().mid(cannotOpen.size())),
                            error.source());
    const QString description = reason.isEmpty() ? error.description() : withKnownCause(error.description());
    if (!reason.isEmpty())
        reason = QStringLiteral(" (%1)").arg(reason);
    return RuntimeError(
        error.number(),
        QStringLiteral("Die Datenbank '%1' kann nicht geöffnet werden%2: %3").arg(shown, reason, description),
        error.source());
}

void raiseMissingDatabase(const QString &path)
{
    if (const QString kind = otherFileKind(path); !kind.isEmpty())
        raiseError(dbErr::NotADatabase,
                   QStringLiteral("'%1' ist %2, keine Datenbankdatei, und kann nicht geöffnet werden.")
                       .arg(QDir::toNativeSeparators(path), kind),
                   path);
    // A folder on the way that may not be entered hides the file: it is named, not the file said missing.
    if (const std::optional<NamedFileCause> hidden = unenterableFolderOnTheWay(path))
        throw unopenableDatabase(dbErr::FileNotFound, path, hidden->cause, hidden->whose);
    throw unopenableDatabase(dbErr::FileNotFound, path, FileCause::FileMissing);
}

QString otherFileKind(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (::stat(name.constData(), &status) != 0) {
        const int error = errno;
        if (error == ELOOP)
            return QStringLiteral("eine Verknüpfung, die im Kreis verweist");
        struct stat link = {};
        if (error == ENOENT && ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            return QStringLiteral("eine Verknüpfung auf '%1', die es nicht gibt")
                .arg(QDir::toNativeSeparators(QFileInfo(path).symLinkTarget()));
        return {};
    }
    switch (kindOf(status)) {
    case PathKind::File:
        return {};
    case PathKind::Folder:
        return QStringLiteral("ein Ordner");
    case PathKind::Pipe:
        return QStringLiteral("eine benannte Pipe (FIFO)");
    case PathKind::Device:
        return QStringLiteral("eine Gerätedatei");
    case PathKind::Socket:
        return QStringLiteral("ein Socket");
    case PathKind::Link: // (stat has followed it)
    case PathKind::Other:
        break;
    }
    return QStringLiteral("keine gewöhnliche Datei");
}

bool statementSaves(sqlite3_stmt *stmt)
{
    if (!stmt)
        return false;
    if (!sqlite3_stmt_readonly(stmt))
        return true;
    // The engine counts the control of a transaction as read only; the end of one is where a unit's
    // changes are written, and a unit begun for writing takes the write lock.
    const QByteArray sql = QByteArray(sqlite3_sql(stmt)).simplified().toUpper();
    return sql.startsWith("COMMIT") || sql.startsWith("END") || sql.startsWith("RELEASE")
        || sql.startsWith("BEGIN IMMEDIATE") || sql.startsWith("BEGIN EXCLUSIVE");
}

namespace {

// The processes other than this one that hold one of the engine's locks on the database file.
std::vector<qint64> lockingProcesses(const QString &path)
{
    // The engine's locks lie on these bytes of the file (its lock page at 1 GiB): the pending and the
    // reserved byte and the shared range. The system's lock table is read rather than asked through a
    // descriptor of the file: closing one would drop the locks this program holds on it.
    constexpr qint64 firstByte = 0x40000000;
    constexpr qint64 lastByte = firstByte + 2 + 510 - 1;
    std::vector<qint64> processes;
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return processes;
    const QByteArray file = QByteArray::number(major(info.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(info.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(quint64(info.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return processes;
    const QByteArray own = QByteArray::number(qint64(::getpid()));
    for (const QByteArray &line : locks.readAll().split('\n')) {
        QList<QByteArray> fields = line.simplified().split(' ');
        fields.removeAll("->"); // a lock that waits
        // "1: POSIX ADVISORY WRITE pid maj:min:inode start end"
        if (fields.size() < 8 || fields[5] != file || fields[4] == own)
            continue;
        const qint64 start = fields[6].toLongLong();
        const qint64 end = fields[7] == "EOF" ? std::numeric_limits<qint64>::max() : fields[7].toLongLong();
        const qint64 process = fields[4].toLongLong();
        if (start <= lastByte && end >= firstByte
            && std::find(processes.begin(), processes.end(), process) == processes.end())
            processes.push_back(process);
    }
    return processes;
}

struct DatabaseFile
{
    QString path;
    bool readOnly = false;
    // Attached read only by the program: never written.
    bool onlyRead = false;
};

std::vector<DatabaseFile> connectionFiles(sqlite3 *db)
{
    std::vector<DatabaseFile> files;
    for (int i = 0; db && sqlite3_db_name(db, i); ++i) {
        const char *name = sqlite3_db_name(db, i);
        const char *file = sqlite3_db_filename(db, name);
        if (!file || !*file)
            continue;
        const char *mode = sqlite3_uri_parameter(file, "mode");
        files.push_back({QString::fromUtf8(file), sqlite3_db_readonly(db, name) == 1,
                         i > 0 && mode && std::strcmp(mode, "ro") == 0});
    }
    return files;
}

QString quotedPaths(const QStringList &paths)
{
    QStringList shown;
    for (const QString &path : paths)
        shown << QDir::toNativeSeparators(path);
    return shown.join(QStringLiteral("', '"));
}

} // namespace

bool lockedByAnotherProgram(const QString &path)
{
    return !lockingProcesses(path).empty();
}

QString lockHolders(const QString &path)
{
    QStringList holders;
    for (const qint64 process : lockingProcesses(path)) {
        // (A process of another namespace shows as 0 or -1: its number means nothing here.)
        if (process <= 0)
            continue;
        holders << processDescription(process);
    }
    return holders.join(QStringLiteral(", "));
}

QString engineTemporaryFolder()
{
    // (The engine reads the variables once, at its start; the program does not change them.)
    const QByteArray candidates[]
        = {qgetenv("SQLITE_TMPDIR"), qgetenv("TMPDIR"), "/var/tmp", "/usr/tmp", "/tmp"};
    for (const QByteArray &folder : candidates) {
        struct stat status = {};
        if (!folder.isEmpty() && ::stat(folder.constData(), &status) == 0 && S_ISDIR(status.st_mode)
            && ::access(folder.constData(), W_OK | X_OK) == 0)
            return QFile::decodeName(folder);
    }
    return {};
}

namespace {

// For an engine that found no room: its temporary folder, when that is the place short of room rather than
// the databases' disk (another file system, with less room left than theirs); empty otherwise.
QString temporaryFolderShortOfRoom(const QStringList &databases)
{
    const QString folder = engineTemporaryFolder();
    struct stat temporary = {};
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &temporary) != 0)
        return {};
    const qint64 room = QStorageInfo(folder).bytesAvailable();
    for (const QString &database : databases) {
        const QString databaseFolder = QFileInfo(database).absolutePath();
        struct stat status = {};
        if (::stat(QFile::encodeName(databaseFolder).constData(), &status) != 0
            || status.st_dev == temporary.st_dev || QStorageInfo(databaseFolder).bytesAvailable() <= room)
            return {};
    }
    return QDir::toNativeSeparators(folder);
}

} // namespace

RuntimeError statementError(sqlite3 *db, int code, const QString &statement, const QString &mainPath,
                            bool saves, const QString &attaching)
{
    RuntimeError error = sqliteError(db, code, statement);
    const int primary = (db ? sqlite3_extended_errcode(db) : code) & 0xff;
    switch (primary) {
    case SQLITE_READONLY:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        break;
    default:
        return error; // the data or the statement, not the file
    }
    const std::vector<DatabaseFile> files
        = attaching.isEmpty() ? connectionFiles(db) : std::vector<DatabaseFile> {{attaching}};
    QStringList named;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        for (const DatabaseFile &f : files)
            if (lockedByAnotherProgram(f.path))
                named << f.path;
    }
    // Without a lock of another program found (it may be this program's own, or gone already): the files
    // the statement may concern. A read-only file refuses a save alone.
    if (named.isEmpty()) {
        for (const DatabaseFile &f : files) {
            if (saves && (f.onlyRead || (primary == SQLITE_READONLY && !f.readOnly)))
                continue;
            named << f.path;
        }
    }
    if (named.isEmpty() && !mainPath.isEmpty())
        named << mainPath;
    if (named.isEmpty())
        return error;
    // One file, and not for a lock: what in the file system keeps it from being read or written. For a
    // lock: who holds it.
    const bool lock = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    const bool oneFile = named.size() == 1 && !lock;
    QString reason = oneFile ? journalProblem(named[0]) : QString();
    // Where a disk has no room: the folder the user makes room in.
    QString shortOfRoom = error.number() == dbErr::DiskFull ? folderOf(named[0]) : QString();
    if (primary == SQLITE_FULL && reason.isEmpty()) {
        if (const QString temporary = temporaryFolderShortOfRoom(named); !temporary.isEmpty()) {
            shortOfRoom = temporary;
            reason
                = QStringLiteral(
                      "im temporären Ordner '%1' ist nicht genug Platz für die Zwischendateien der Datenbank")
                      .arg(temporary);
        }
    }
    const QString source = shortOfRoom.isEmpty() ? error.source() : shortOfRoom;
    if (lock) {
        QStringList holders;
        for (const QString &path : std::as_const(named))
            if (const QString those = lockHolders(path); !those.isEmpty() && !holders.contains(those))
                holders << those;
        if (!holders.isEmpty())
            reason = fileCauseText(FileCause::HeldByAnotherProgram, holders.join(QStringLiteral(", ")));
    }
    QString text;
    if (!saves) {
        text = named.size() == 1 ? QStringLiteral("Auf die Datenbank '%1' kann nicht zugegriffen werden")
                                 : QStringLiteral("Auf die Datenbanken '%1' kann nicht zugegriffen werden");
    } else {
        text = named.size() == 1
            ? QStringLiteral("Die Daten konnten nicht in der Datenbank '%1' gespeichert werden")
            : QStringLiteral("Die Daten konnten nicht in den Datenbanken '%1' gespeichert werden");
        // (A folder without the right to write into it cannot take the engine's journal.)
        if (oneFile && reason.isEmpty()) {
            reason = fileWriteFailureReason(named[0]);
            if (reason == QLatin1String("Schreibfehler"))
                reason.clear();
        }
    }
    text = text.arg(quotedPaths(named));
    if (reason.isEmpty())
        return RuntimeError(error.number(), text + QStringLiteral(". ") + error.description(), source);
    text += QStringLiteral(" (%1)").arg(reason);
    // The cause found in the file system says what the engine's description of a fault of reading or
    // writing would only guess at: the engine's own words are kept.
    const QString detail = (primary == SQLITE_IOERR || primary == SQLITE_FULL) && db
        ? QStringLiteral("Meldung der Datenbank: %1.").arg(QString::fromUtf8(sqlite3_errmsg(db)))
        : error.description();
    return RuntimeError(error.number(), text + QStringLiteral(". ") + detail, source);
}
