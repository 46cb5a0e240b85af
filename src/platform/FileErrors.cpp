#include "platform/FileErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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
    case FileCause::FileMissing:
        return QStringLiteral("die Datei ist nicht vorhanden");
    case FileCause::NoPermissionToRead:
        return whose.isEmpty()
            ? QStringLiteral("keine Leseberechtigung")
            : QStringLiteral("keine Leseberechtigung (die Datei gehört dem Benutzer „%1“)").arg(whose);
    case FileCause::NotADatabase:
        return QStringLiteral("die Datei ist keine Datenbank");
    case FileCause::HeldByAnotherProgram:
        return whose.isEmpty() ? QStringLiteral("ein anderes Programm hält sie gesperrt")
                               : QStringLiteral("gesperrt von %1").arg(whose);
    }
    return {};
}

QString fileCauseRemedy(FileCause cause)
{
    switch (cause) {
    case FileCause::FileMissing:
        return QStringLiteral("Bitte die Datei an diesen Ort legen, etwa aus einer Sicherung.");
    case FileCause::NoPermissionToRead:
        return QStringLiteral("Bitte sich von ihrem Besitzer oder dem Verwalter des Rechners das Lesen und "
                              "Schreiben der Datei erlauben lassen.");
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

QString fileCauseSentence(FileCause cause)
{
    return asSentence(fileCauseText(cause));
}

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

QString fileReadFailureReason(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return fileCauseText(FileCause::FileMissing);
    if (info.isDir())
        return fileCauseText(FileCause::FolderInTheWay);
    if (!info.isReadable())
        return fileCauseText(FileCause::NoPermissionToRead);
    return QStringLiteral("Lesefehler");
}

QString fileWriteFailureReason(const QString &path)
{
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return fileCauseText(FileCause::FolderMissing);
    if (info.isDir())
        return fileCauseText(FileCause::FolderInTheWay);
    // (On a read-only disk no file and no folder may be written: the disk is the cause.)
    const QStorageInfo storage(folder.absoluteFilePath());
    if (storage.isValid() && storage.isReadOnly())
        return fileCauseText(FileCause::ReadOnlyDisk);
    if (info.exists() && !info.isWritable())
        return fileCauseText(FileCause::ReadOnlyFile);
    if (!folder.isWritable())
        return fileCauseText(FileCause::NoPermissionInFolder);
    if (storage.isValid() && storage.bytesAvailable() == 0)
        return fileCauseText(FileCause::DiskFull);
    return QStringLiteral("Schreibfehler");
}

QString knownWriteErrorReason(int error)
{
    const std::optional<FileCause> cause = fileCauseOf(error);
    return cause ? fileCauseText(*cause) : QString();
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
