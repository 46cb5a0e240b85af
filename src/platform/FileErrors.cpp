/*
 * Turns a failed file operation into a cause and the cause into German text for the user. Causes
 * come by two ways: from an errno value, for a write that has just failed, or from looking at the
 * path again with stat, access checks and the disk's state. The second way sees the file system as
 * it is after the failure, so it can find nothing, and the callers then fall back on a general
 * word. The copy routine at the end uses both, the path for reading and errno for writing.
 */
#include "platform/FileErrors.h"

#include "platform/ProgramInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The texts start in lower case because they are put behind a colon or inside a sentence;
// fileCauseSentence makes the form that stands alone. `whose` is a folder, a user or a program
// depending on the cause, and the causes about folders that may not be entered put it in without
// checking for an empty text.
QString fileCauseText(FileCause cause, const QString &whose)
{
    switch (cause) {
    case FileCause::DiskFull:
        return QStringLiteral("der Datenträger ist voll");
    case FileCause::FileTooLarge:
        return QStringLiteral("die Datei ist zu groß für den Datenträger");
    case FileCause::NoPermissionInFolder:
        return QStringLiteral("keine Schreibberechtigung im Ordner");
    case FileCause::ReadOnlyDisk:
        return QStringLiteral("der Datenträger ist schreibgeschützt");
    case FileCause::FolderMissing:
        return QStringLiteral("der Ordner ist nicht vorhanden");
    case FileCause::FolderInTheWay:
        return QStringLiteral("unter diesem Namen liegt ein Ordner");
    case FileCause::ReadOnlyFile:
        return QStringLiteral("die Datei ist schreibgeschützt");
    case FileCause::DiskFault:
        return QStringLiteral("der Datenträger meldet einen Lesefehler oder Schreibfehler");
    case FileCause::NoRecordLocks:
        return QStringLiteral("das Dateisystem des Ordners kennt keine Dateisperren");
    case FileCause::FolderNotEnterable:
        return QStringLiteral("der Ordner „%1“ darf nicht betreten werden").arg(whose);
    case FileCause::OwnFolderNotEnterable:
        return QStringLiteral("der Ordner „%1“ darf nicht betreten werden (er gehört diesem Benutzer selbst)")
            .arg(whose);
    case FileCause::FileMissing:
        return QStringLiteral("die Datei ist nicht vorhanden");
    case FileCause::NoPermissionToRead:
        return whose.isEmpty()
            ? QStringLiteral("keine Leseberechtigung")
            : QStringLiteral("keine Leseberechtigung (die Datei gehört dem Benutzer „%1“)").arg(whose);
    case FileCause::NoPermissionToReadOwnFile:
        return whose.isEmpty()
            ? QStringLiteral("keine Leseberechtigung (die Datei gehört diesem Benutzer selbst)")
            : QStringLiteral("keine Leseberechtigung (die Datei gehört diesem Benutzer, „%1“, selbst)")
                  .arg(whose);
    case FileCause::NotADatabase:
        return QStringLiteral("die Datei ist keine Datenbank");
    case FileCause::HeldByAnotherProgram:
        return whose.isEmpty() ? QStringLiteral("ein anderes Programm hält sie gesperrt")
                               : QStringLiteral("gesperrt von %1").arg(whose);
    }
    return {};
}

// Empty for the causes that have no advice, so a caller must be ready to leave the remedy out. The
// switch lists them by name instead of using a default, which lets a compiler warn when a new
// cause is added without a decision here.
QString fileCauseRemedy(FileCause cause)
{
    switch (cause) {
    case FileCause::FileMissing:
        return QStringLiteral("Bitte die Datei an diesen Ort legen, etwa aus einer Sicherung.");
    case FileCause::NoPermissionToRead:
        return QStringLiteral("Bitte sich von ihrem Besitzer oder dem Verwalter des Rechners das Lesen und "
                              "Schreiben der Datei erlauben lassen.");
    case FileCause::NoPermissionToReadOwnFile:
        return QStringLiteral("Als ihr Besitzer darf sich der Benutzer das Lesen und Schreiben der Datei "
                              "selbst erlauben, in den Eigenschaften der Datei oder mit „chmod u+rw“.");
    case FileCause::FolderNotEnterable:
        return QStringLiteral("Bitte sich von dem Besitzer des Ordners oder dem Verwalter des Rechners "
                              "erlauben lassen, den Ordner zu betreten.");
    case FileCause::OwnFolderNotEnterable:
        return QStringLiteral("Als sein Besitzer darf sich der Benutzer das Betreten des Ordners selbst "
                              "erlauben, in den Eigenschaften des Ordners oder mit „chmod u+rx“.");
    case FileCause::NotADatabase:
        return QStringLiteral("Bitte an ihre Stelle die Datenbank legen, die hierher gehört, etwa aus einer "
                              "Sicherung.");
    case FileCause::HeldByAnotherProgram:
        return QStringLiteral("Bitte das andere Programm beenden.");
    case FileCause::DiskFull:
    case FileCause::FileTooLarge:
    case FileCause::NoPermissionInFolder:
    case FileCause::ReadOnlyDisk:
    case FileCause::FolderMissing:
    case FileCause::FolderInTheWay:
    case FileCause::ReadOnlyFile:
    case FileCause::DiskFault:
    case FileCause::NoRecordLocks:
        break;
    }
    return {};
}

namespace {

QString asSentence(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

QString fileCauseSentence(FileCause cause, const QString &whose)
{
    return asSentence(fileCauseText(cause, whose));
}

// The mapping is meant for creating or writing a file: there ENOENT means that the folder is
// missing, and a refusal is put down to the folder. For a failed read the same numbers mean
// something else, which unreadableFileCause sorts out.
std::optional<FileCause> fileCauseOf(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return FileCause::DiskFull;
    case EFBIG:
        return FileCause::FileTooLarge;
    case EACCES:
    case EPERM:
        return FileCause::NoPermissionInFolder;
    case EROFS:
        return FileCause::ReadOnlyDisk;
    case ENOENT:
    case ENOTDIR:
        return FileCause::FolderMissing;
    case EISDIR:
        return FileCause::FolderInTheWay;
    case EIO:
        return FileCause::DiskFault;
    case ENOLCK:
        return FileCause::NoRecordLocks;
    default:
        return std::nullopt;
    }
}

std::optional<NamedFileCause> unenterableFolder(const QString &folder)
{
    // From the root down: the first folder that may not be searched hides all below it.
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + u'/';
    // The slash added at the end makes the last folder count too: "/home/anna/db" is tried as
    // "/home", "/home/anna" and "/home/anna/db".
    for (qsizetype end = absolute.indexOf(u'/', 1); end > 0; end = absolute.indexOf(u'/', end + 1)) {
        const QString on = absolute.left(end);
        const QByteArray name = QFile::encodeName(on);
        // (What is missing or no folder hides nothing: that is told as it is.)
        struct stat status = {};
        if (::stat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            return std::nullopt;
        // AT_EACCESS tests with the effective user, as open does; a plain access call would test
        // the real one. For a folder, X_OK is the right to pass through it, which is independent
        // of the right to list it.
        if (::faccessat(AT_FDCWD, name.constData(), X_OK, AT_EACCESS) == 0)
            continue;
        if (errno != EACCES)
            return std::nullopt;
        // The owner is told apart because he can change the rights himself, which leads to a
        // different remedy.
        return NamedFileCause {status.st_uid == ::geteuid() ? FileCause::OwnFolderNotEnterable
                                                            : FileCause::FolderNotEnterable,
                               QDir::toNativeSeparators(on)};
    }
    return std::nullopt;
}

std::optional<NamedFileCause> unenterableFolderOnTheWay(const QString &path)
{
    // absolutePath drops the last name, so the file itself is not tested as a folder.
    return unenterableFolder(QFileInfo(path).absolutePath());
}

std::optional<NamedFileCause> unreadableFileCause(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (::stat(name.constData(), &status) != 0) {
        // stat needs no rights on the file itself, so EACCES here means that a folder above it may
        // not be entered. Other failures give no cause.
        if (errno == ENOENT)
            return NamedFileCause {FileCause::FileMissing, {}};
        return errno == EACCES ? unenterableFolderOnTheWay(path) : std::nullopt;
    }
    // Tested before the read permission, since a folder may well be readable and would then pass
    // as a file without fault.
    if (S_ISDIR(status.st_mode))
        return NamedFileCause {FileCause::FolderInTheWay, {}};
    if (::faccessat(AT_FDCWD, name.constData(), R_OK, AT_EACCESS) != 0 && errno == EACCES)
        return NamedFileCause {status.st_uid == ::geteuid() ? FileCause::NoPermissionToReadOwnFile
                                                            : FileCause::NoPermissionToRead,
                               userName(status.st_uid)};
    return std::nullopt;
}

QString fileReadFailureReason(const QString &path)
{
    if (const std::optional<NamedFileCause> cause = unreadableFileCause(path))
        return fileCauseText(cause->cause, cause->whose);
    return QStringLiteral("Lesefehler");
}

// The order of the tests decides which cause is told when several hold. A folder that may not be
// entered comes first, because what lies below it would look missing.
std::optional<NamedFileCause> fileWriteFailureCause(const QString &path)
{
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (std::optional<NamedFileCause> hidden = unenterableFolderOnTheWay(path))
        return hidden;
    if (!folder.isDir())
        return NamedFileCause {FileCause::FolderMissing, {}};
    if (info.isDir())
        return NamedFileCause {FileCause::FolderInTheWay, {}};
    // (On a read-only disk no file and no folder may be written: the disk is the cause.)
    const QStorageInfo storage(folder.absoluteFilePath());
    if (storage.isValid() && storage.isReadOnly())
        return NamedFileCause {FileCause::ReadOnlyDisk, {}};
    // An existing file's own protection is told before that of its folder; for a new file only the
    // folder counts.
    if (info.exists() && !info.isWritable())
        return NamedFileCause {FileCause::ReadOnlyFile, {}};
    if (!folder.isWritable())
        return NamedFileCause {FileCause::NoPermissionInFolder, {}};
    // Free space is looked at last, so a full disk is named only when no missing right or folder
    // explains the failure.
    if (storage.isValid() && storage.bytesAvailable() == 0)
        return NamedFileCause {FileCause::DiskFull, {}};
    return std::nullopt;
}

QString fileWriteFailureReason(const QString &path)
{
    if (const std::optional<NamedFileCause> cause = fileWriteFailureCause(path))
        return fileCauseText(cause->cause, cause->whose);
    return QStringLiteral("Schreibfehler");
}

// Empty when the number has no cause in fileCauseOf, which lets a caller choose its own wording.
QString knownWriteErrorReason(int error)
{
    const std::optional<FileCause> cause = fileCauseOf(error);
    return cause ? fileCauseText(*cause) : QString();
}

// Never empty, unlike knownWriteErrorReason: an unmapped number is shown as such.
QString writeErrorReason(int error)
{
    const QString known = knownWriteErrorReason(error);
    return known.isEmpty() ? QStringLiteral("das System meldet den Fehler %1").arg(error) : known;
}

QString writeErrorSentence(int error)
{
    return asSentence(writeErrorReason(error));
}

// Returns the empty text on success, otherwise the reason. An existing target is left untouched
// and counts as a failure.
QString copyFileTo(const QString &from, const QString &to)
{
    const QByteArray target = QFile::encodeName(to);
    // The reason comes from examining the path, not from errno, because fileCauseOf reads the
    // numbers as write errors.
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fileReadFailureReason(from);
    // O_EXCL makes the call fail if the name is taken, even by a symbolic link, so from here on
    // the target is a file made by this call. Its rights come from 0666 and the umask, not from
    // the source.
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        // Saved before the close, which may change errno. Returning here also skips the unlink, so
        // a file that was already there survives.
        const int error = errno;
        ::close(in);
        return writeErrorReason(error);
    }
    QString failure;
    char buffer[65536];
    for (;;) {
        const ssize_t read = ::read(in, buffer, sizeof buffer);
        // A signal can interrupt the read before any data came; that is no failure, and the read
        // is repeated.
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            failure = fileReadFailureReason(from);
            break;
        }
        if (read == 0)
            break;
        // write may take less than it is given: if 40000 of 65536 bytes go out, the next round
        // starts at 40000 with the other 25536. An interrupted write changes nothing and is tried
        // again.
        for (ssize_t done = 0; done < read && failure.isEmpty();) {
            const ssize_t written = ::write(out, buffer + done, size_t(read - done));
            if (written < 0 && errno != EINTR)
                failure = writeErrorReason(errno);
            else if (written > 0)
                done += written;
        }
        if (!failure.isEmpty())
            break;
    }
    ::close(in);
    // Some file systems report a failed write only at close, so the copy counts as done only after
    // it. The close runs in either case, but an earlier reason is kept.
    if (::close(out) != 0 && failure.isEmpty())
        failure = writeErrorReason(errno);
    // An incomplete copy must not remain under the target name, where it could be taken for a
    // whole one and would block the next attempt through O_EXCL.
    if (!failure.isEmpty())
        ::unlink(target.constData());
    return failure;
}
