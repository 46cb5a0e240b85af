#include "platform/ProgramFolderLock.h"

#include "platform/Descriptor.h"
#include "platform/FileErrors.h"
#include "platform/FolderRights.h"
#include "platform/ProgramInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The note is short; a longer file is none.
constexpr qsizetype noteSize = 256;
// How often the start looks again when other programs changed the lock file under it (made, replaced or
// removed it): each time follows a change of theirs, so that only a folder where files come and go without
// end runs out of them.
constexpr int attempts = 1000;

// The whole file, for writing (a read lock serves one that may only read it, to keep the others out while
// it looks).
struct flock wholeFile(short type = F_WRLCK)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

QByteArray thisComputer()
{
    return QSysInfo::machineHostName().toUtf8();
}

// The file's first bytes, one more than a note can have.
QByteArray contentOf(int fd)
{
    QByteArray content(noteSize + 1, '\0');
    const ssize_t read = ::pread(fd, content.data(), size_t(content.size()), 0);
    content.truncate(read > 0 ? read : 0);
    return content;
}

// True for what a lock of this program writes (its process on the first line, its computer on the second),
// in part when it died while it wrote, or nothing: only such a file is the program's own to write.
bool isNote(const QByteArray &content)
{
    static const QRegularExpression note(QStringLiteral("\\A[0-9]*(\\n[^\\n]*\\n?)?\\z"));
    return content.size() <= noteSize && note.match(QString::fromLatin1(content)).hasMatch();
}

// The holder as the file names it (its first line the process, its second the computer), and as the
// system does: on this computer the system's process number counts, which it gives even for a holder that
// has not written the file yet.
QString holderOf(int fd)
{
    const QByteArray content = contentOf(fd);
    const QList<QByteArray> lines = isNote(content) ? content.split('\n') : QList<QByteArray>();
    qint64 process = lines.value(0).trimmed().toLongLong();
    const QByteArray computer = lines.value(1).trimmed();
    struct flock lock = wholeFile();
    const bool here = computer.isEmpty() || computer == thisComputer();
    if (here && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK && lock.l_pid > 0)
        process = lock.l_pid;
    if (process <= 0)
        return QStringLiteral("ein anderes Programm");
    if (!here)
        return QStringLiteral("Prozess %1 auf dem Rechner „%2“")
            .arg(process)
            .arg(QString::fromUtf8(computer));
    return processDescription(process);
}

bool sameFile(const struct stat &one, const struct stat &other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// True while the name leads to the file (its status as read through the descriptor).
bool stillNamed(const QByteArray &path, const struct stat &file)
{
    struct stat now = {};
    return ::lstat(path.constData(), &now) == 0 && sameFile(now, file);
}

// A file this program made: one name, holding a note or nothing.
bool madeByTheProgram(int fd, const struct stat &status)
{
    return status.st_nlink == 1 && isNote(contentOf(fd));
}

// True when this user may remove the file from the folder: it may write the folder, and the folder does not
// keep others' files to their owners (the sticky bit, as in /tmp).
bool mayRemove(const QString &folder, const struct stat &folderStatus, const struct stat &file)
{
    const uid_t user = ::geteuid();
    return ::euidaccess(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0
        && (!(folderStatus.st_mode & S_ISVTX) || user == 0 || folderStatus.st_uid == user
            || file.st_uid == user);
}

enum class Removal {
    Removed,
    Changed, // the name no longer leads to the file: another program replaced it
    NotAllowed, // the folder keeps it (error: EACCES, a folder this user may not write; EPERM, the sticky bit)
    NotSafely, // the file system cannot keep two programs that replace it apart (error: its reason)
};

// Removes another account's lock file that no program holds (the descriptor's lock, taken and checked
// against the name, keeps every program out of it), so that this user can make one of its own. Programs
// that replace it at the same moment (each holding a read lock, which does not keep the others out) take
// turns through flock(), which the system keeps apart from the record locks: each removes the name only
// while it still leads to the file it holds.
Removal removeAnothersLock(int fd, const QByteArray &path, const struct stat &file, int &error)
{
    // The other program removes the file in a moment: it holds the turn no longer than that.
    for (int waited = 0; ::flock(fd, LOCK_EX | LOCK_NB) != 0; ++waited) {
        if (errno != EWOULDBLOCK || waited == 1000) {
            error = errno;
            return Removal::NotSafely;
        }
        ::usleep(5000);
    }
    Removal removal = Removal::Removed;
    if (!stillNamed(path, file)) {
        removal = Removal::Changed;
    } else if (::unlink(path.constData()) != 0) {
        error = errno;
        removal = error == ENOENT ? Removal::Changed : Removal::NotAllowed;
    }
    // (A file that stays may serve as the lock for the rest of the run: the turn ends here.)
    ::flock(fd, LOCK_UN);
    return removal;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

const QString orAnotherFolder = QStringLiteral(
    "oder ZEF mit einem anderen Datenordner starten: die Umgebungsvariable ZEF_HOME nennt ihn.");
const QString ownFolder = QStringLiteral("Bitte ZEF mit einem eigenen Datenordner starten, in dem Sie "
                                         "schreiben dürfen: die Umgebungsvariable ZEF_HOME nennt ihn.");
const QString byItsOwner = QStringLiteral("Bitte die Datei „%1“ von ihrem Besitzer oder dem Verwalter des "
                                          "Rechners löschen lassen und ZEF erneut starten, ");

struct Refusal
{
    QString cause;
    QString remedy;
};

// Another account's lock file that this user may not write, which stays: `removal` says why it could not
// be replaced (`error` the system's error number).
Refusal anothersLockStays(const QString &lockFile, const QString &folder, const struct stat &folderStatus,
                          const struct stat &status, Removal removal, int error)
{
    const QString file = shown(lockFile);
    const QString notWritten = QStringLiteral("die Sperrdatei „%1“ gehört dem Benutzer „%2“ und darf von "
                                              "diesem Programm nicht geschrieben werden")
                                   .arg(file, userName(status.st_uid));
    const QString nothingRuns = QStringLiteral("Auf dem Ordner läuft kein ZEF. ");
    if (removal == Removal::NotSafely)
        return {notWritten
                    + QStringLiteral(", und ersetzen lässt sie sich hier nicht sicher (%1)")
                          .arg(writeErrorReason(error)),
                nothingRuns
                    + (mayRemove(folder, folderStatus, status)
                           ? QStringLiteral(
                                 "Bitte die Datei „%1“ löschen (das dürfen Sie in diesem Ordner) und ZEF "
                                 "erneut starten, ")
                                 .arg(file)
                           : byItsOwner.arg(file))
                    + orAnotherFolder};
    if (error == EPERM)
        return {notWritten
                    + QStringLiteral(", und der Ordner lässt eine Datei nur von ihrem Besitzer entfernen"),
                nothingRuns + byItsOwner.arg(file) + orAnotherFolder};
    return {
        notWritten + QStringLiteral(", und im Ordner darf es keine eigene anlegen"),
        ownFolder
            + QStringLiteral(" Oder sich das Schreibrecht im Ordner „%1“ geben lassen.").arg(shown(folder))};
}

// Another account's file under the lock's name that is no lock of the program and that this user may not
// write: someone's own file, kept.
Refusal anothersFileStays(const QString &lockFile, const QString &folder, const struct stat &folderStatus,
                          const struct stat &status)
{
    const QString file = shown(lockFile);
    const QString cause
        = QStringLiteral("die Datei „%1“ gehört dem Benutzer „%2“, ist keine Sperrdatei von ZEF "
                         "und darf von diesem Programm nicht geschrieben werden")
              .arg(file, userName(status.st_uid));
    if (mayRemove(folder, folderStatus, status))
        return {cause,
                QStringLiteral("Bitte die Datei „%1“ umbenennen (oder löschen, wenn sie nicht gebraucht "
                               "wird; beides dürfen Sie in diesem Ordner) und ZEF erneut starten, ")
                        .arg(file)
                    + orAnotherFolder};
    return {cause,
            QStringLiteral("Bitte die Datei „%1“ von ihrem Besitzer oder dem Verwalter des Rechners "
                           "entfernen lassen und ZEF erneut starten, ")
                    .arg(file)
                + orAnotherFolder};
}

// A lock file of the user's own that the user may not write: made read-only on purpose or by mistake, and
// the user hears of it rather than having it serve unwritten.
Refusal readOnlyOwn(const QString &lockFile)
{
    const QString file = shown(lockFile);
    return {QStringLiteral("die Sperrdatei „%1“ ist schreibgeschützt").arg(file),
            QStringLiteral("Bitte die Datei „%1“ löschen (ZEF legt sie neu an) und ZEF erneut starten, ")
                    .arg(file)
                + orAnotherFolder};
}

// A lock file this user may neither write nor read: whether a program holds it cannot be seen.
Refusal unreadable(const QString &lockFile, const QString &folder, const struct stat &folderStatus,
                   const struct stat &status)
{
    const QString file = shown(lockFile);
    if (status.st_uid == ::geteuid())
        return readOnlyOwn(lockFile);
    return {
        QStringLiteral(
            "die Sperrdatei „%1“ gehört dem Benutzer „%2“, und dieses Programm darf sie weder lesen "
            "noch schreiben: ob ein ZEF auf dem Ordner läuft, lässt sich nicht prüfen")
            .arg(file, userName(status.st_uid)),
        (mayRemove(folder, folderStatus, status)
             ? QStringLiteral("Bitte, wenn auf dem Ordner kein ZEF läuft, die Datei „%1“ löschen (das dürfen "
                              "Sie in diesem Ordner) und ZEF erneut starten, ")
                   .arg(file)
             : byItsOwner.arg(file))
            + orAnotherFolder};
}

} // namespace

ProgramFolderLock::~ProgramFolderLock()
{
    release();
}

void ProgramFolderLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_folder.clear();
}

ProgramFolderLock::Outcome ProgramFolderLock::unusable(const QString &cause, const QString &remedy)
{
    m_cause = cause;
    m_remedy = remedy;
    return Outcome::Unusable;
}

ProgramFolderLock::Outcome ProgramFolderLock::take(const QString &folder)
{
    const QString absolute = QDir(folder).absolutePath();
    m_holder.clear();
    m_cause.clear();
    m_remedy.clear();
    if (m_fd >= 0 && m_folder == absolute)
        return Outcome::Taken;
    release();
    const QString lockFile = QDir(absolute).filePath(fileName);
    const QByteArray path = QFile::encodeName(lockFile);
    struct stat folderStatus = {};
    if (::stat(QFile::encodeName(absolute).constData(), &folderStatus) != 0)
        return whyNotOpened(errno, lockFile);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        struct stat status = {};
        bool writable = true;
        int refused = 0; // why it may not be written
        int fd = -1;
        if (::lstat(path.constData(), &status) != 0) {
            if (errno != ENOENT)
                return whyNotOpened(errno, lockFile);
            // Made anew only where there is none: a file of that name is never cut or taken over.
            fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                        0666);
            if (fd < 0 && errno == EEXIST)
                continue; // another program made it just now
        } else {
            // Something other than a file is not opened at all (a device could act on it); a link is not
            // followed, neither here nor by the opening below. An existing file is opened without
            // O_CREAT, which the system may refuse for another's file in a folder with the sticky bit.
            if (!S_ISREG(status.st_mode))
                return whyNotOpened(ELOOP, lockFile);
            fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0 && (errno == EACCES || errno == EPERM)) {
                refused = errno;
                writable = false;
                fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0 && (errno == EACCES || errno == EPERM)) {
                    const Refusal refusal = unreadable(lockFile, absolute, folderStatus, status);
                    return unusable(refusal.cause, refusal.remedy);
                }
            }
            if (fd < 0 && errno == ENOENT)
                continue; // removed just now
        }
        if (fd < 0)
            return whyNotOpened(refused ? refused : errno, lockFile);
        Descriptor file(fd);
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
            return whyNotOpened(ELOOP, lockFile);
        struct flock lock = wholeFile(writable ? F_WRLCK : F_RDLCK);
        if (::fcntl(fd, F_SETLK, &lock) != 0) {
            const int error = errno;
            if (error != EACCES && error != EAGAIN)
                return unusable(
                    QStringLiteral("die Sperrdatei „%1“ lässt sich nicht sperren (%2)")
                        .arg(shown(lockFile), writeErrorReason(error)),
                    QStringLiteral("Bitte ZEF mit einem Datenordner auf einer Festplatte dieses Rechners "
                                   "starten: die Umgebungsvariable ZEF_HOME nennt ihn."));
            if (!stillNamed(path, status))
                continue;
            m_holder = holderOf(fd);
            return Outcome::Held;
        }
        // The lock counts only while the name leads to the locked file: another program may have replaced
        // the file after it was opened here.
        if (!stillNamed(path, status))
            continue;
        // No program holds the file now. The holder is noted only in a file of the program's own: one this
        // user made, under no other name, that holds a note or nothing. Any other file this user may write
        // serves as the lock as it is.
        const bool own = status.st_uid == ::geteuid();
        if (own && writable) {
            if (madeByTheProgram(fd, status)) {
                // Whoever may write the folder may write the lock too, whatever the umask kept back: the next
                // program on the folder may be another account's.
                shareLikeTheFolder(fd, status, folderStatus);
                const QByteArray holder
                    = QByteArray::number(qint64(::getpid())) + '\n' + thisComputer() + '\n';
                const bool noted = ::ftruncate(fd, 0) == 0
                    && ::pwrite(fd, holder.constData(), size_t(holder.size()), 0) == ssize_t(holder.size());
                Q_UNUSED(noted); // the lock holds without the note
            }
            m_fd = file.release();
            m_folder = absolute;
            return Outcome::Taken;
        }
        if (own) {
            const Refusal refusal = readOnlyOwn(lockFile);
            return unusable(refusal.cause, refusal.remedy);
        }
        // Another account's lock file, which no program holds: replaced by one of this user's own where the
        // folder lets it, so that the note names this program. A file the program did not make stays.
        const bool lockOfTheProgram = madeByTheProgram(fd, status);
        int error = 0;
        const Removal removal
            = lockOfTheProgram ? removeAnothersLock(fd, path, status, error) : Removal::NotAllowed;
        if (removal == Removal::Removed || removal == Removal::Changed)
            continue;
        if (writable) {
            m_fd = file.release();
            m_folder = absolute;
            return Outcome::Taken;
        }
        const Refusal refusal = lockOfTheProgram
            ? anothersLockStays(lockFile, absolute, folderStatus, status, removal, error)
            : anothersFileStays(lockFile, absolute, folderStatus, status);
        return unusable(refusal.cause, refusal.remedy);
    }
    return unusable(
        QStringLiteral("die Sperrdatei „%1“ wird fortwährend von anderen Programmen ersetzt")
            .arg(shown(lockFile)),
        QStringLiteral("Bitte prüfen, welche Programme im Ordner „%1“ Dateien anlegen und löschen, "
                       "und ZEF erneut starten, ")
                .arg(shown(absolute))
            + orAnotherFolder);
}

ProgramFolderLock::Outcome ProgramFolderLock::whyNotOpened(int error, const QString &lockFile)
{
    const QString file = shown(lockFile);
    const QByteArray path = QFile::encodeName(lockFile);
    struct stat status = {};
    if (::lstat(path.constData(), &status) != 0) {
        QString remedy = ownFolder;
        if (error == EACCES || error == EPERM)
            remedy += QStringLiteral(" Oder sich das Schreibrecht im Ordner „%1“ geben lassen.")
                          .arg(shown(QFileInfo(lockFile).absolutePath()));
        return unusable(QStringLiteral("im Ordner lässt sich die Sperrdatei „%1“ nicht anlegen (%2)")
                            .arg(file, writeErrorReason(error)),
                        remedy);
    }
    if (S_ISLNK(status.st_mode))
        return unusable(
            QStringLiteral("„%1“ ist eine Verknüpfung auf „%2“")
                .arg(file, shown(QFileInfo(lockFile).symLinkTarget())),
            QStringLiteral("Bitte die Verknüpfung „%1“ entfernen (die Datei, auf die sie verweist, "
                           "bleibt dabei unberührt) und ZEF erneut starten, ")
                    .arg(file)
                + orAnotherFolder);
    if (S_ISDIR(status.st_mode))
        return unusable(
            QStringLiteral("„%1“ ist ein Ordner").arg(file),
            QStringLiteral("Bitte den Ordner „%1“ entfernen oder umbenennen und ZEF erneut starten, ")
                    .arg(file)
                + orAnotherFolder);
    if (!S_ISREG(status.st_mode))
        return unusable(QStringLiteral("„%1“ ist keine gewöhnliche Datei").arg(file),
                        QStringLiteral("Bitte „%1“ entfernen und ZEF erneut starten, ").arg(file)
                            + orAnotherFolder);
    return unusable(QStringLiteral("die Sperrdatei „%1“ lässt sich nicht zum Schreiben öffnen (%2)")
                        .arg(file, writeErrorReason(error)),
                    ownFolder);
}
