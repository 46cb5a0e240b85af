#include "database/UserDataFolder.h"

#include "database/DemoData.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ProgramFolder.h"
#include "platform/Descriptor.h"
#include "platform/DialogService.h"
#include "platform/FileErrors.h"
#include "platform/ProgramInfo.h"
#include "platform/RuntimeError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void cannotMake(const QString &sentence)
{
    raiseError(vbErr::InvalidCall, sentence);
}

bool somethingAt(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// Makes the folders of `path` that are missing, each for the user alone.
void makeFolders(const QString &path)
{
    const QStringList parts = QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts);
    QString made;
    for (const QString &part : parts) {
        made += u'/' + part;
        if (::mkdir(QFile::encodeName(made).constData(), 0700) != 0 && errno != EEXIST)
            cannotMake(QStringLiteral("Der Ordner „%1“ lässt sich nicht anlegen: %2.")
                           .arg(shown(made), writeErrorReason(errno)));
    }
}

// Empties the folder whose descriptor is held (what a start killed half-way left in it), following no link.
void empty(const QString &folder)
{
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                 : QFile::remove(entry.filePath());
        if (!removed)
            cannotMake(QStringLiteral("Was ein abgebrochener Start in „%1“ hinterließ, lässt sich nicht "
                                      "entfernen: „%2“.")
                           .arg(shown(folder), shown(entry.filePath())));
    }
}

// Gives the filled folder its name, unless something took the name meanwhile: false then.
bool giveName(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int result = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    // A file system that cannot refuse to replace: a folder replaces only an empty folder there.
    if (result != 0 && (errno == EINVAL || errno == ENOSYS) && !somethingAt(to))
        result = ::rename(source.constData(), target.constData());
    if (result == 0)
        return true;
    if (errno == EEXIST || errno == ENOTEMPTY)
        return false;
    cannotMake(QStringLiteral("Der gefüllte Ordner „%1“ lässt sich nicht in „%2“ umbenennen: %3.")
                   .arg(shown(from), shown(to), writeErrorReason(errno)));
}

void syncFolder(const QString &folder)
{
    const Descriptor fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get());
}

} // namespace

bool makeDataFolderIfMissing(const QString &folder, const QString &demoData)
{
    if (folder.isEmpty())
        cannotMake(QStringLiteral("Er lässt sich nicht bestimmen: weder die Umgebungsvariable XDG_DATA_HOME "
                                  "noch HOME nennt einen Ordner, und Ihr Benutzerkonto hat keinen "
                                  "persönlichen Ordner."));
    if (somethingAt(folder))
        return false;
    const QFileInfo target(folder);
    const QString parent = target.absolutePath();
    makeFolders(parent);
    // One name for every start, so that what a killed start left is found and reused, and so that two
    // starts at once take turns on the one lock of its folder.
    const QString filling = QDir(parent).filePath(u'.' + target.fileName() + QStringLiteral(".neu"));
    const QByteArray fillingName = QFile::encodeName(filling);
    for (;;) {
        if (::mkdir(fillingName.constData(), 0700) != 0 && errno != EEXIST)
            cannotMake(QStringLiteral("Der Ordner „%1“ lässt sich nicht anlegen: %2.")
                           .arg(shown(filling), writeErrorReason(errno)));
        const Descriptor held(
            ::open(fillingName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (held.get() < 0) {
            if (errno == ENOENT)
                continue; // another start gave it its name or removed it just now
            cannotMake(QStringLiteral("Der Ordner „%1“ lässt sich nicht öffnen: %2.")
                           .arg(shown(filling), writeErrorReason(errno)));
        }
        while (::flock(held.get(), LOCK_EX) != 0)
            if (errno != EINTR)
                cannotMake(
                    QStringLiteral("Der Ordner „%1“ lässt sich nicht sperren (%2): zwei Starts zugleich "
                                   "würden ihn gemeinsam füllen.")
                        .arg(shown(filling), writeErrorReason(errno)));
        // A start before this one made the folder while this one waited.
        if (somethingAt(folder))
            return false;
        // The name must still lead to the folder held: another start may have named it or removed it.
        struct stat heldStatus = {};
        struct stat namedStatus = {};
        if (::fstat(held.get(), &heldStatus) != 0 || ::lstat(fillingName.constData(), &namedStatus) != 0
            || heldStatus.st_dev != namedStatus.st_dev || heldStatus.st_ino != namedStatus.st_ino)
            continue;
        try {
            empty(filling);
            createEmptyDatabase(DatabaseKind::Working, QDir(filling).filePath(dbtZEFFileName));
            createEmptyDatabase(DatabaseKind::Inventory, QDir(filling).filePath(dbBIFileName));
            createDemoProject(QDir(filling).filePath(dbZEFFileName), demoData);
            ::fsync(held.get());
            const bool named = giveName(filling, folder);
            if (!named)
                QDir(filling).removeRecursively();
            syncFolder(parent);
            return named;
        } catch (...) {
            QDir(filling).removeRecursively();
            throw;
        }
    }
}

bool startOnProgramFolder(const QString &demoData)
{
    bool made = false;
    if (programFolderIsUserDataFolder()) {
        const QString folder = programFolder();
        try {
            made = makeDataFolderIfMissing(folder, demoData);
        } catch (const RuntimeError &e) {
            MsgBox(
                QStringLiteral("ZEF kann Ihren Datenordner%1 nicht anlegen. %2\n\nDarum startet ZEF nicht. "
                               "Einen anderen Ordner für Ihre Daten nennt die Umgebungsvariable ZEF_HOME.")
                    .arg(folder.isEmpty() ? QString() : QStringLiteral(" „%1“").arg(shown(folder)),
                         e.description()),
                vbOKOnly | vbCritical);
            return false;
        }
    }
    if (!claimProgramFolder())
        return false;
    if (made)
        MsgBox(
            QStringLiteral("ZEF hat Ihren Datenordner „%1“ angelegt. Dort liegen Ihre Daten: die "
                           "Projektdatenbank mit den Demofeldern %2 und %3, die Arbeitsdatenbank und die "
                           "Datenbank der Betriebsinventuren.\n\nSollen Ihre Daten an einem anderen Ort "
                           "liegen, verschieben Sie den Ordner dorthin und nennen Sie ZEF den neuen Ort in "
                           "der Umgebungsvariablen ZEF_HOME.")
                .arg(shown(programFolder()), mixedForestKey, selectionForestKey),
            vbOKOnly | vbInformation);
    return true;
}
