#include "platform/ProgramFolderLock.h"

#include "platform/FileErrors.h"
#include "platform/ProgramInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The note is short; a longer file is none.
constexpr qsizetype noteSize = 256;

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

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

const QString orAnotherFolder = QStringLiteral(
    "oder ZEF mit einem anderen Programmordner starten: die Umgebungsvariable ZEF_HOME nennt ihn.");
const QString ownFolder = QStringLiteral("Bitte ZEF mit einem eigenen Programmordner starten, in dem Sie "
                                         "schreiben dürfen: die Umgebungsvariable ZEF_HOME nennt ihn.");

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
    // Something other than a file is not opened at all (a device could act on it); a link is not
    // followed, neither here nor by the opening below.
    struct stat status = {};
    if (::lstat(path.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return whyNotOpened(ELOOP, lockFile);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return whyNotOpened(errno, lockFile);
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return whyNotOpened(ELOOP, lockFile);
    }
    struct flock lock = wholeFile();
    if (::fcntl(fd, F_SETLK, &lock) != 0) {
        const int error = errno;
        if (error == EACCES || error == EAGAIN) {
            m_holder = holderOf(fd);
            ::close(fd);
            return Outcome::Held;
        }
        ::close(fd);
        return unusable(
            QStringLiteral("die Sperrdatei „%1“ lässt sich nicht sperren (%2)")
                .arg(shown(lockFile), writeErrorReason(error)),
            QStringLiteral("Bitte ZEF mit einem Programmordner auf einer Festplatte dieses Rechners "
                           "starten: die Umgebungsvariable ZEF_HOME nennt ihn."));
    }
    m_fd = fd;
    m_folder = absolute;
    // The holder is noted only in a file of the program's own: one this user made, under no other name,
    // that holds a note or nothing. Any other file serves as the lock as it is.
    if (status.st_uid == ::geteuid() && status.st_nlink == 1 && isNote(contentOf(fd))) {
        const QByteArray holder = QByteArray::number(qint64(::getpid())) + '\n' + thisComputer() + '\n';
        const bool noted = ::ftruncate(fd, 0) == 0
            && ::pwrite(fd, holder.constData(), size_t(holder.size()), 0) == ssize_t(holder.size());
        Q_UNUSED(noted); // the lock holds without the note
    }
    return Outcome::Taken;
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
    // A file this user may not write: whether another program holds it can still be seen.
    const int readOnly = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (readOnly >= 0) {
        struct flock lock = wholeFile();
        const bool held = ::fcntl(readOnly, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
        if (held)
            m_holder = holderOf(readOnly);
        ::close(readOnly);
        if (held)
            return Outcome::Held;
    }
    if (error == EACCES || error == EPERM) {
        if (status.st_uid != ::geteuid())
            return unusable(QStringLiteral("die Sperrdatei „%1“ gehört dem Benutzer „%2“ und darf von diesem "
                                           "Programm nicht geschrieben werden")
                                .arg(file, userName(status.st_uid)),
                            QStringLiteral("Bitte die Datei „%1“ von ihrem Besitzer oder dem Verwalter des "
                                           "Rechners löschen lassen und ZEF erneut starten, ")
                                    .arg(file)
                                + orAnotherFolder);
        return unusable(QStringLiteral("die Sperrdatei „%1“ ist schreibgeschützt").arg(file),
                        QStringLiteral("Bitte die Datei „%1“ löschen (ZEF legt sie neu an) und ZEF erneut "
                                       "starten, ")
                                .arg(file)
                            + orAnotherFolder);
    }
    return unusable(QStringLiteral("die Sperrdatei „%1“ lässt sich nicht zum Schreiben öffnen (%2)")
                        .arg(file, writeErrorReason(error)),
                    ownFolder);
}
