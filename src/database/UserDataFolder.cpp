#include "database/UserDataFolder.h"

#include "database/DemoData.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ProgramFolder.h"
#include "platform/Connection.h"
#include "platform/DatabaseErrors.h"
#include "platform/Descriptor.h"
#include "platform/DialogService.h"
#include "platform/FileErrors.h"
#include "platform/FolderRights.h"
#include "platform/ProgramInfo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder inside the program folder where the databases are copied and checked.
const QString scratchName = QStringLiteral(".zef.neu");
// The project database's name there while it is copied and checked: under its own name it says that the
// other two are complete as well.
QString projectCopyName()
{
    return dbZEFFileName + QStringLiteral(".kopie");
}

struct FolderDatabase
{
    DatabaseKind kind;
    const QString &name;
};
// In the order they take their names in the program folder: the project database last, so that a scratch
// folder holding it holds all that have not taken theirs yet.
const std::array<FolderDatabase, 3> folderDatabases = {FolderDatabase {DatabaseKind::Working, dbtZEFFileName},
                                                       FolderDatabase {DatabaseKind::Inventory, dbBIFileName},
                                                       FolderDatabase {DatabaseKind::Project, dbZEFFileName}};

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

[[noreturn]] void cannotSetUp(const QString &sentence)
{
    raiseError(vbErr::InvalidCall, sentence);
}

// A write in the folder failed with the system's error `error`: its cause, without the names of the files
// being made (they are the program's own, in a hidden folder).
[[noreturn]] void writeFailed(int error)
{
    QString sentence = writeErrorSentence(error) + u'.';
    if (error == ENOSPC || error == EDQUOT)
        sentence += QStringLiteral(" Bitte auf ihm Platz schaffen und ZEF erneut starten.");
    cannotSetUp(sentence);
}

// Something that is no folder stands where the folder `path` belongs.
[[noreturn]] void inTheWay(const QString &path)
{
    const QString kind = otherFileKind(path);
    cannotSetUp(QStringLiteral("Wo der Ordner „%1“ hingehört, liegt %2. Bitte „%1“ umbenennen oder an einen "
                               "anderen Ort verschieben und ZEF erneut starten.")
                    .arg(shown(path), kind.isEmpty() ? QStringLiteral("eine Datei") : kind));
}

[[noreturn]] void damaged(const QString &prepared, const QString &what)
{
    throw DamagedInstallation(vbErr::InvalidCall,
                              QStringLiteral("Die Datei „%1“ des Programms, aus der es Ihre Datenbanken "
                                             "anlegt, %2.")
                                  .arg(shown(prepared), what));
}

bool entryAt(const QString &path)
{
    struct stat status = {};
    return ::lstat(encoded(path).constData(), &status) == 0;
}

// Follows the path of `folder` from the root: true when it leads to a folder. A missing folder on the way is
// made when `makeMissing` (for the user alone), `made` telling whether the last was made so; otherwise the
// result is false. Raises where something else stands in a folder's place or a folder cannot be made.
bool reachFolder(const QString &folder, bool makeMissing, bool &made)
{
    const QStringList parts = QDir::cleanPath(folder).split(u'/', Qt::SkipEmptyParts);
    QString at;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        at += u'/' + parts.at(i);
        const QByteArray name = encoded(at);
        struct stat status = {};
        if (::stat(name.constData(), &status) == 0) {
            if (!S_ISDIR(status.st_mode))
                inTheWay(at);
            continue;
        }
        const int error = errno;
        if (error == ELOOP)
            inTheWay(at);
        if (error != ENOENT) {
            if (const std::optional<NamedFileCause> hidden = unenterableFolder(at))
                cannotSetUp(fileCauseSentence(hidden->cause, hidden->whose) + QStringLiteral(". ")
                            + fileCauseRemedy(hidden->cause));
            writeFailed(error);
        }
        // (A symbolic link that leads nowhere is not followed to make a folder where it points.)
        if (entryAt(at))
            inTheWay(at);
        if (!makeMissing)
            return false;
        if (::mkdir(name.constData(), 0700) != 0) {
            if (errno == EEXIST) {
                // Another start made it just now: it is looked at again.
                at.chop(parts.at(i).size() + 1);
                --i;
                continue;
            }
            cannotSetUp(QStringLiteral("Der Ordner „%1“ lässt sich nicht anlegen: %2.")
                            .arg(shown(at), writeErrorReason(errno)));
        }
        made = i == parts.size() - 1;
    }
    return true;
}

// True when the folder holds one of the databases or a journal of one: its databases are there, or were.
bool holdsDatabases(const QString &folder)
{
    const QDir dir(folder);
    for (const FolderDatabase &database : folderDatabases)
        for (const QString &suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal")})
            if (entryAt(dir.filePath(database.name + suffix)))
                return true;
    return false;
}

void syncFolder(const QString &folder)
{
    const Descriptor fd(::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get());
}

// Takes the scratch folder for this start, made when missing: the lock of the system on it keeps a second
// start waiting until this one is done. Returns its descriptor.
int holdScratch(const QString &scratch)
{
    const QByteArray name = encoded(scratch);
    for (;;) {
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            writeFailed(errno);
        Descriptor held(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (held.get() < 0) {
            if (errno == ENOENT)
                continue; // another start removed it just now
            if (errno == ENOTDIR || errno == ELOOP)
                inTheWay(scratch);
            writeFailed(errno);
        }
        while (::flock(held.get(), LOCK_EX) != 0)
            if (errno != EINTR)
                cannotSetUp(
                    QStringLiteral("Der Ordner „%1“ lässt sich nicht sperren (%2): zwei Starts zugleich "
                                   "würden ihn gemeinsam füllen.")
                        .arg(shown(scratch), writeErrorReason(errno)));
        // The name must still lead to the folder held: the start before may have removed it.
        struct stat heldStatus = {};
        struct stat namedStatus = {};
        if (::fstat(held.get(), &heldStatus) == 0 && ::lstat(name.constData(), &namedStatus) == 0
            && heldStatus.st_dev == namedStatus.st_dev && heldStatus.st_ino == namedStatus.st_ino)
            return held.release();
    }
}

// Empties the scratch folder (what a start killed half-way left in it), following no link.
void empty(const QString &scratch)
{
    QDirIterator entries(scratch, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                 : QFile::remove(entry.filePath());
        if (!removed)
            cannotSetUp(QStringLiteral("Was ein abgebrochener Start in „%1“ hinterließ, lässt sich nicht "
                                       "entfernen: „%2“.")
                            .arg(shown(scratch), shown(entry.filePath())));
    }
}

// Copies the prepared database to the new file `to`, with the rights of the program folder (`folder` its
// status), written through to the disk when `sync`.
void copyPrepared(const QString &from, const QString &to, const struct stat &folder, bool sync)
{
    const Descriptor in(::open(encoded(from).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        damaged(from, QStringLiteral("lässt sich nicht lesen: %1").arg(fileReadFailureReason(from)));
    Descriptor out(::open(encoded(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (out.get() < 0)
        writeFailed(errno);
    char buffer[65536];
    for (;;) {
        const ssize_t read = ::read(in.get(), buffer, sizeof buffer);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            damaged(from, QStringLiteral("lässt sich nicht lesen: %1").arg(fileReadFailureReason(from)));
        if (read == 0)
            break;
        for (ssize_t done = 0; done < read;) {
            const ssize_t written = ::write(out.get(), buffer + done, size_t(read - done));
            if (written < 0 && errno != EINTR)
                writeFailed(errno);
            if (written > 0)
                done += written;
        }
    }
    struct stat file = {};
    if (::fstat(out.get(), &file) == 0)
        shareLikeTheFolder(out.get(), file, folder);
    if (sync && ::fsync(out.get()) != 0)
        writeFailed(errno);
    if (::close(out.release()) != 0)
        writeFailed(errno);
}

// Checks the copy at `path` of the prepared database `prepared`: every page whole (the engine's quick check;
// comparing every index with its table as well takes five times as long, longer than a later start), and made
// by the program's schema. Raises DamagedInstallation when it is not.
void checkCopy(const QString &path, DatabaseKind kind, const QString &prepared)
{
    const QString finding = damageOfDatabaseFile(path, DamageCheck::EveryPage);
    if (!finding.isEmpty())
        damaged(prepared, QStringLiteral("ist beschädigt (%1)").arg(finding));
    Connection copy;
    copy.setDatabasePath(path);
    copy.open();
    if (schemaEntries(copy) != schemaEntries(kind))
        damaged(prepared, QStringLiteral("passt nicht zu ihm: ihre Tabellen sind nicht die des Programms"));
}

// The project database's copy at `path` holds the demo fields of the prepared one, dated today.
void dateDemoFields(const QString &path, const QString &prepared)
{
    Connection copy(QStringLiteral("ConndbZEF"));
    copy.setDatabasePath(path);
    copy.open();
    QStringList fields;
    copy.forEachRow(QStringLiteral("SELECT KeyFeld FROM Feld ORDER BY KeyFeld"), {},
                    [&](const Connection::RowView &row) { fields.append(QString::fromUtf8(row.utf8(0))); });
    if (fields != QStringList {mixedForestKey, selectionForestKey})
        damaged(
            prepared,
            QStringLiteral("enthält nicht die Demofelder %1 und %2").arg(mixedForestKey, selectionForestKey));
    try {
        // A copy cut short here is cleared by the next start: it needs no journal, and is written through to
        // the disk once, when it is complete.
        copy.execute(QStringLiteral("PRAGMA journal_mode = OFF"));
        copy.execute(QStringLiteral("PRAGMA synchronous = OFF"));
        setDemoImportDay(copy, Today());
        copy.close();
    } catch (const RuntimeError &) {
        const std::optional<NamedFileCause> cause = fileWriteFailureCause(path);
        cannotSetUp(
            fileCauseSentence(cause ? cause->cause : FileCause::DiskFault, cause ? cause->whose : QString())
            + u'.');
    }
    const Descriptor fd(::open(encoded(path).constData(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0)
        writeFailed(errno);
}

// Copies and checks the three databases into the scratch folder, the project database last under its own
// name.
void fill(const QString &scratch, const QString &folder, const QString &prepared)
{
    const QDir from(prepared);
    const QDir into(scratch);
    struct stat folderStatus = {};
    if (::stat(encoded(folder).constData(), &folderStatus) != 0)
        writeFailed(errno);
    // The project database first: the largest, and the one most likely to tell of a damaged installation.
    const QString projectCopy = into.filePath(projectCopyName());
    copyPrepared(from.filePath(dbZEFFileName), projectCopy, folderStatus, false);
    checkCopy(projectCopy, DatabaseKind::Project, from.filePath(dbZEFFileName));
    dateDemoFields(projectCopy, from.filePath(dbZEFFileName));
    for (const FolderDatabase &database : folderDatabases) {
        if (database.kind == DatabaseKind::Project)
            continue;
        const QString copy = into.filePath(database.name);
        copyPrepared(from.filePath(database.name), copy, folderStatus, true);
        checkCopy(copy, database.kind, from.filePath(database.name));
    }
    if (::rename(encoded(projectCopy).constData(), encoded(into.filePath(dbZEFFileName)).constData()) != 0)
        writeFailed(errno);
    syncFolder(scratch);
}

// Renames `from` to `to` unless something has that name: false then.
bool renameToFreeName(const QString &from, const QString &to)
{
    const QByteArray source = encoded(from);
    const QByteArray target = encoded(to);
    int result = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    // A file system that cannot refuse to replace.
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        if (entryAt(to))
            return false;
        result = ::rename(source.constData(), target.constData());
    }
    if (result == 0)
        return true;
    if (errno == EEXIST)
        return false;
    writeFailed(errno);
}

// The databases in the scratch folder take their names in the program folder; one whose name another file
// took meanwhile stays unused. When that fails half-way, those renamed go back.
void giveNames(const QString &scratch, const QString &folder)
{
    const QDir from(scratch);
    const QDir into(folder);
    QStringList named;
    try {
        for (const FolderDatabase &database : folderDatabases)
            if (entryAt(from.filePath(database.name))
                && renameToFreeName(from.filePath(database.name), into.filePath(database.name)))
                named.append(database.name);
    } catch (...) {
        for (const QString &name : std::as_const(named))
            ::rename(encoded(into.filePath(name)).constData(), encoded(from.filePath(name)).constData());
        throw;
    }
    syncFolder(folder);
}

// Fills the program folder that holds none of the databases, or completes one that a killed start left
// with the databases made but not all named. False when it needs neither.
bool fillUnderLock(const QString &folder, const QString &prepared)
{
    const QString scratch = QDir(folder).filePath(scratchName);
    const Descriptor held(holdScratch(scratch));
    try {
        if (!entryAt(QDir(scratch).filePath(dbZEFFileName))) {
            if (holdsDatabases(folder)) {
                QDir(scratch).removeRecursively();
                return false;
            }
            empty(scratch);
            fill(scratch, folder, prepared);
        }
        giveNames(scratch, folder);
    } catch (...) {
        QDir(scratch).removeRecursively();
        throw;
    }
    QDir(scratch).removeRecursively();
    return true;
}

} // namespace

FolderSetUp setUpProgramFolder(const QString &folder, const QString &prepared, bool makeMissing)
{
    if (folder.isEmpty())
        cannotSetUp(QStringLiteral("Er lässt sich nicht bestimmen: weder die Umgebungsvariable XDG_DATA_HOME "
                                   "noch HOME nennt einen Ordner, und Ihr Benutzerkonto hat keinen "
                                   "persönlichen Ordner."));
    bool made = false;
    if (!reachFolder(folder, makeMissing, made))
        return FolderSetUp::Found;
    // A later start looks no further.
    if (holdsDatabases(folder) && !entryAt(QDir(folder).filePath(scratchName)))
        return FolderSetUp::Found;
    try {
        if (!fillUnderLock(folder, prepared))
            return FolderSetUp::Found;
    } catch (...) {
        if (made)
            ::rmdir(encoded(folder).constData());
        throw;
    }
    return made ? FolderSetUp::Made : FolderSetUp::Filled;
}

bool startOnProgramFolder(const QString &prepared)
{
    const QString folder = programFolder();
    const auto refuse = [&](const QString &cause, const QString &remedy) {
        MsgBox(
            QStringLiteral("ZEF kann Ihren Datenordner%1 nicht einrichten. %2\n\nDarum startet ZEF nicht. %3")
                .arg(folder.isEmpty() ? QString() : QStringLiteral(" „%1“").arg(shown(folder)), cause,
                     remedy),
            vbOKOnly | vbCritical);
        return false;
    };
    FolderSetUp setUp = FolderSetUp::Found;
    try {
        setUp = setUpProgramFolder(folder, prepared, programFolderIsUserDataFolder());
    } catch (const DamagedInstallation &e) {
        // Another folder would not help: the program's own files are damaged.
        return refuse(e.description(),
                      QStringLiteral("Bitte ZEF neu installieren (das Paket mit „sudo apt "
                                     "install --reinstall zef“)."));
    } catch (const RuntimeError &e) {
        return refuse(
            e.description(),
            QStringLiteral("Einen anderen Ordner für Ihre Daten nennt die Umgebungsvariable ZEF_HOME."));
    }
    if (!claimProgramFolder())
        return false;
    if (setUp != FolderSetUp::Found)
        MsgBox(
            QStringLiteral("ZEF hat Ihren Datenordner „%1“ %2. Dort liegen Ihre Daten: die Projektdatenbank "
                           "mit den Demofeldern %3 und %4, die Arbeitsdatenbank und die Datenbank der "
                           "Betriebsinventuren.\n\nSollen Ihre Daten an einem anderen Ort liegen, "
                           "verschieben Sie den Ordner dorthin und nennen Sie ZEF den neuen Ort in der "
                           "Umgebungsvariablen ZEF_HOME.")
                .arg(shown(folder),
                     setUp == FolderSetUp::Made ? QStringLiteral("angelegt")
                                                : QStringLiteral("eingerichtet (er enthielt noch keine "
                                                                 "Datenbank)"),
                     mixedForestKey, selectionForestKey),
            vbOKOnly | vbInformation);
    return true;
}
