#include "platform/AtomicFile.h"

#include "platform/FileErrors.h"
#include "platform/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Marks the errors of AtomicFile.
const QString fileFailureSource = QStringLiteral("Datei");

QByteArray encodedPath(const QString &path)
{
    return QFile::encodeName(path);
}

// The number a failure raises: a full disk 61, a folder or file that may not be written 70, a missing
// folder 76, a folder in the file's place 75, any other failure 57.
int errorNumberOf(std::optional<FileCause> cause)
{
    if (!cause)
        return 57;
    switch (*cause) {
    case FileCause::DiskFull:
    case FileCause::FileTooLarge:
        return 61;
    case FileCause::NoPermissionInFolder:
    case FileCause::ReadOnlyDisk:
    case FileCause::ReadOnlyFile:
        return 70;
    case FileCause::FolderMissing:
    case FileCause::FolderNotEnterable:
    case FileCause::OwnFolderNotEnterable:
        return 76;
    case FileCause::FolderInTheWay:
        return 75;
    case FileCause::DiskFault:
    case FileCause::NoRecordLocks:
    case FileCause::FileMissing:
    case FileCause::NoPermissionToRead:
    case FileCause::NoPermissionToReadOwnFile:
    case FileCause::NotADatabase:
    case FileCause::HeldByAnotherProgram:
        return 57;
    }
    return 57;
}

[[noreturn]] void raiseFileFailure(const QString &path, int number, const QString &cause)
{
    raiseError(number,
               QStringLiteral("Die Datei „%1“ kann nicht gespeichert werden: %2.")
                   .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), cause),
               fileFailureSource);
}

// Writes all bytes, going on after a partial write; the error number of a failure, 0 when all went.
int writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= written;
    }
    return 0;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when the open file still has its name: no other save took it for a leftover between its creation
// and its lock.
bool stillNamed(int fd, const QByteArray &name)
{
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(fd, &opened) == 0 && ::lstat(name.constData(), &named) == 0 && sameFile(opened, named);
}

// The hidden file a save of the file named `fileName` writes before it takes the file's place:
// ".bericht.txt.zef-1f0c9a2e.tmp". The mark and the ending set it apart from the user's own hidden files
// (".notizen.20240115"), which a cleanup must never take for a leftover.
QString temporaryName(const QString &fileName, quint32 random)
{
    // (Joined, not formatted: a "%2" in the file's name stays as it is.)
    return u'.' + fileName + QStringLiteral(".zef-%1.tmp").arg(random, 8, 16, QLatin1Char('0'));
}

// What saves of the file named `fileName` left in its folder when the program died while it wrote (a
// kill, a power cut): regular files of this user under the name a save gives its file, that no save
// holds. Each save holds a lock on its temporary file while it writes, so that one still being written by
// this or another program is left alone.
void removeLeftovers(const QDir &folder, const QString &fileName)
{
    const QRegularExpression leftover(QStringLiteral("^\\.") + QRegularExpression::escape(fileName)
                                      + QStringLiteral("\\.zef-[0-9a-f]{8}\\.tmp$"));
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks
                                               | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!leftover.match(name).hasMatch())
            continue;
        const QByteArray path = encodedPath(folder.filePath(name));
        struct stat status = {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode)
            || status.st_uid != ::geteuid())
            continue;
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, path))
            ::unlink(path.constData());
        ::close(fd);
    }
}

} // namespace

AtomicFile::AtomicFile(QString path)
    : m_path(std::move(path))
{ }

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::open(bool keepContent)
{
    if (isOpen())
        return;
    const QFileInfo named(m_path);
    // A symbolic link stays one: the file it points to is replaced.
    m_target = named.isSymLink() ? named.symLinkTarget() : named.absoluteFilePath();
    const QFileInfo target(m_target);
    if (target.isDir())
        fail(FileCause::FolderInTheWay);
    if (const std::optional<NamedFileCause> hidden = unenterableFolderOnTheWay(m_target))
        fail(hidden->cause, hidden->whose);
    if (!target.absoluteDir().exists())
        fail(FileCause::FolderMissing);
    const QByteArray targetName = encodedPath(m_target);
    // An existing file that may not be written is protected, as it would be when written in place.
    if (target.exists() && ::access(targetName.constData(), W_OK) != 0 && errno != EROFS)
        fail(FileCause::ReadOnlyFile);
    QByteArray old;
    if (keepContent && target.exists()) {
        QFile existing(m_target);
        if (!existing.open(QIODevice::ReadOnly))
            raiseFileFailure(m_path, 75, QStringLiteral("Die vorhandene Datei lässt sich nicht lesen"));
        old = existing.readAll();
    }
    removeLeftovers(target.absoluteDir(), target.fileName());
    // Beside the file, hidden, under a name no other file has; the mode follows the user's umask. Locked
    // while it is written, so that another save does not take it for a leftover.
    for (int attempt = 0; m_fd < 0; ++attempt) {
        m_temporary = target.absoluteDir().filePath(
            temporaryName(target.fileName(), QRandomGenerator::global()->generate()));
        const QByteArray temporary = encodedPath(m_temporary);
        m_fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && (errno != EEXIST || attempt > 100)) {
            const int error = errno;
            m_temporary.clear();
            fail(error);
        }
        // (A file system without these locks leaves every file alone.)
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0 && !stillNamed(m_fd, temporary)) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    // A replaced file keeps its permissions.
    struct stat existing
    {
    };
    if (target.exists() && ::stat(targetName.constData(), &existing) == 0)
        ::fchmod(m_fd, existing.st_mode & 07777);
    write(old);
}

void AtomicFile::write(const QByteArray &bytes)
{
    if (!isOpen())
        open();
    if (const int error = writeAll(m_fd, bytes.constData(), bytes.size()))
        fail(error);
}

void AtomicFile::commit()
{
    if (!isOpen())
        open();
    // On the disk before it takes the old file's place, so that a crash leaves the one or the other.
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        fail(errno);
    // Renamed while it is still open and locked, so that no other save takes it for a leftover.
    if (::rename(encodedPath(m_temporary).constData(), encodedPath(m_target).constData()) != 0)
        fail(errno);
    m_temporary.clear();
    // (Its bytes are on the disk already.)
    ::close(m_fd);
    m_fd = -1;
}

void AtomicFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(encodedPath(m_temporary).constData());
        m_temporary.clear();
    }
}

void AtomicFile::fail(int error)
{
    discard();
    raiseFileFailure(m_path, errorNumberOf(fileCauseOf(error)), writeErrorSentence(error));
}

void AtomicFile::fail(FileCause cause, const QString &whose)
{
    discard();
    raiseFileFailure(m_path, errorNumberOf(cause), fileCauseSentence(cause, whose));
}

bool isFileFailure(const RuntimeError &error)
{
    return error.source() == fileFailureSource;
}
