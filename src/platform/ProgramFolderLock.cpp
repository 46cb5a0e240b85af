#include "platform/ProgramFolderLock.h"

#include "platform/ProgramInfo.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The whole file, for writing.
struct flock wholeFile()
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

QByteArray thisComputer()
{
    return QSysInfo::machineHostName().toUtf8();
}

// The holder as the file names it (its first line the process, its second the computer), and as the
// system does: on this computer the system's process number counts, which it gives even for a holder that
// has not written the file yet.
QString holderOf(int fd)
{
    QByteArray written(256, '\0');
    const ssize_t read = ::pread(fd, written.data(), size_t(written.size()), 0);
    const QList<QByteArray> lines = written.left(read > 0 ? read : 0).split('\n');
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

bool ProgramFolderLock::take(const QString &folder)
{
    const QString absolute = QDir(folder).absolutePath();
    m_holder.clear();
    if (m_fd >= 0 && m_folder == absolute)
        return true;
    release();
    const QByteArray path = QFile::encodeName(QDir(absolute).filePath(fileName));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A file this user may not write: whether another program holds it can still be seen.
        const int readOnly = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (readOnly < 0)
            return true;
        struct flock lock = wholeFile();
        const bool held = ::fcntl(readOnly, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
        if (held)
            m_holder = holderOf(readOnly);
        ::close(readOnly);
        return !held;
    }
    struct flock lock = wholeFile();
    if (::fcntl(fd, F_SETLK, &lock) != 0) {
        const int error = errno;
        if (error == EACCES || error == EAGAIN) {
            m_holder = holderOf(fd);
            ::close(fd);
            return false;
        }
        // A file system without record locks: nothing to hold.
        ::close(fd);
        return true;
    }
    m_fd = fd;
    m_folder = absolute;
    const QByteArray holder = QByteArray::number(qint64(::getpid())) + '\n' + thisComputer() + '\n';
    const bool noted = ::ftruncate(fd, 0) == 0
        && ::pwrite(fd, holder.constData(), size_t(holder.size()), 0) == ssize_t(holder.size());
    Q_UNUSED(noted); // the lock holds without the note
    return true;
}
