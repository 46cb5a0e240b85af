#include "platform/FileErrors.h"

#include <QFileInfo>
#include <QStorageInfo>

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
