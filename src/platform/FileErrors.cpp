#include "platform/FileErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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
        return QStringLiteral("der Ordner ist nicht vorhanden");
    if (info.isDir())
        return QStringLiteral("es ist ein Ordner");
    if (info.exists() && !info.isWritable())
        return QStringLiteral("die Datei ist schreibgeschützt");
    if (!folder.isWritable())
        return QStringLiteral("keine Schreibberechtigung im Ordner");
    const QStorageInfo storage(folder.absoluteFilePath());
    if (storage.isValid() && storage.isReadOnly())
        return QStringLiteral("der Datenträger ist schreibgeschützt");
    if (storage.isValid() && storage.bytesAvailable() == 0)
        return QStringLiteral("der Datenträger ist voll");
    return QStringLiteral("Schreibfehler");
}

QString knownWriteErrorReason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("der Datenträger ist voll");
    case EFBIG:
        return QStringLiteral("die Datei ist zu groß für den Datenträger");
    case EACCES:
    case EPERM:
        return QStringLiteral("keine Schreibberechtigung im Ordner");
    case EROFS:
        return QStringLiteral("der Datenträger ist schreibgeschützt");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("der Ordner ist nicht vorhanden");
    case EIO:
        return QStringLiteral("der Datenträger meldet einen Lesefehler oder Schreibfehler");
    case ENOLCK:
        return QStringLiteral("das Dateisystem des Ordners kennt keine Dateisperren");
    default:
        return {};
    }
}

QString writeErrorReason(int error)
{
    const QString known = knownWriteErrorReason(error);
    return known.isEmpty() ? QStringLiteral("das System meldet den Fehler %1").arg(error) : known;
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
