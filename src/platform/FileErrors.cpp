#include "platform/FileErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

QString writeCauseText(WriteCause cause)
{
    switch (cause) {
    case WriteCause::DiskFull:
        return QStringLiteral("der Datenträger ist voll");
    case WriteCause::FileTooLarge:
        return QStringLiteral("die Datei ist zu groß für den Datenträger");
    case WriteCause::NoPermissionInFolder:
        return QStringLiteral("keine Schreibberechtigung im Ordner");
    case WriteCause::ReadOnlyDisk:
        return QStringLiteral("der Datenträger ist schreibgeschützt");
    case WriteCause::FolderMissing:
        return QStringLiteral("der Ordner ist nicht vorhanden");
    case WriteCause::FolderInTheWay:
        return QStringLiteral("unter diesem Namen liegt ein Ordner");
    case WriteCause::ReadOnlyFile:
        return QStringLiteral("die Datei ist schreibgeschützt");
    case WriteCause::DiskFault:
        return QStringLiteral("der Datenträger meldet einen Lesefehler oder Schreibfehler");
    case WriteCause::NoRecordLocks:
        return QStringLiteral("das Dateisystem des Ordners kennt keine Dateisperren");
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

QString writeCauseSentence(WriteCause cause)
{
    return asSentence(writeCauseText(cause));
}

std::optional<WriteCause> writeCauseOf(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return WriteCause::DiskFull;
    case EFBIG:
        return WriteCause::FileTooLarge;
    case EACCES:
    case EPERM:
        return WriteCause::NoPermissionInFolder;
    case EROFS:
        return WriteCause::ReadOnlyDisk;
    case ENOENT:
    case ENOTDIR:
        return WriteCause::FolderMissing;
    case EISDIR:
        return WriteCause::FolderInTheWay;
    case EIO:
        return WriteCause::DiskFault;
    case ENOLCK:
        return WriteCause::NoRecordLocks;
    default:
        return std::nullopt;
    }
}

QString fileReadFailureReason(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("die Datei ist nicht vorhanden");
    if (info.isDir())
        return QStringLiteral("es ist ein Ordner");
    if (!info.isReadable())
        return QStringLiteral("keine Leseberechtigung");
    return QStringLiteral("Lesefehler");
}

QString fileWriteFailureReason(const QString &path)
{
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return writeCauseText(WriteCause::FolderMissing);
    if (info.isDir())
        return writeCauseText(WriteCause::FolderInTheWay);
    // (On a read-only disk no file and no folder may be written: the disk is the cause.)
    const QStorageInfo storage(folder.absoluteFilePath());
    if (storage.isValid() && storage.isReadOnly())
        return writeCauseText(WriteCause::ReadOnlyDisk);
    if (info.exists() && !info.isWritable())
        return writeCauseText(WriteCause::ReadOnlyFile);
    if (!folder.isWritable())
        return writeCauseText(WriteCause::NoPermissionInFolder);
    if (storage.isValid() && storage.bytesAvailable() == 0)
        return writeCauseText(WriteCause::DiskFull);
    return QStringLiteral("Schreibfehler");
}

QString knownWriteErrorReason(int error)
{
    const std::optional<WriteCause> cause = writeCauseOf(error);
    return cause ? writeCauseText(*cause) : QString();
}

QString writeErrorReason(int error)
{
    const QString known = knownWriteErrorReason(error);
    return known.isEmpty() ? QStringLiteral("das System meldet den Fehler %1").arg(error) : known;
}

QString writeErrorSentence(int error)
{
    return asSentence(writeErrorReason(error));
}

QString copyFileTo(const QString &from, const QString &to)
{
    const QByteArray target = QFile::encodeName(to);
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fileReadFailureReason(from);
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return writeErrorReason(error);
    }
    QString failure;
    char buffer[65536];
    for (;;) {
        const ssize_t read = ::read(in, buffer, sizeof buffer);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            failure = fileReadFailureReason(from);
            break;
        }
        if (read == 0)
            break;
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
    if (::close(out) != 0 && failure.isEmpty())
        failure = writeErrorReason(errno);
    if (!failure.isEmpty())
        ::unlink(target.constData());
    return failure;
}
