/*
 * Works out where the program reads and writes, and how it presents itself and other processes to
 * the user. Each folder question is answered afresh from the override, the environment and the
 * place of the executable, so a changed override takes effect at the next call; just the build
 * folder test is remembered. Files and databases are then found by appending to those folders. The
 * locale and translation functions are separate from this and prepare Qt for German texts.
 */
#include "platform/ProgramInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTime>
#include <QTranslator>

#include <pwd.h>
#include <unistd.h>

namespace {
// Empty means no override: programFolder() and namedByUser() both test it that way.
QString folderOverride;

// The executable lies in the build folder it was built in: CMake's cache is there, made when the folder was
// configured, and neither `cmake --install` nor a package puts it beside an installed executable.
bool executableInBuildFolder()
{
    // The first answer is kept for the whole run. programFolder() and
    // programFolderIsUserDataFolder() ask only once the application object exists, because
    // applicationDirPath() needs it.
    static const bool inBuildFolder = QFileInfo::exists(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("CMakeCache.txt")));
    return inBuildFolder;
}

// Must test the same two sources that programFolder() tries first, or
// programFolderIsUserDataFolder() would disagree with it.
bool namedByUser()
{
    return !folderOverride.isEmpty() || !qgetenv("ZEF_HOME").isEmpty();
}

QString homeFolder()
{
    const QString home = QFile::decodeName(qgetenv("HOME"));
    // An unset, empty or relative HOME is passed over in favour of the account's entry, so the
    // result is an absolute path or empty.
    if (QDir::isAbsolutePath(home))
        return home;
    const struct passwd *user = ::getpwuid(::getuid());
    const QString fromAccount = user && user->pw_dir ? QFile::decodeName(user->pw_dir) : QString();
    return QDir::isAbsolutePath(fromAccount) ? fromAccount : QString();
}

} // namespace

QString programFolder()
{
    if (!folderOverride.isEmpty())
        return folderOverride;
    const QByteArray home = qgetenv("ZEF_HOME");
    // A relative ZEF_HOME is resolved against the current folder: "data" with the program started
    // in /srv gives /srv/data.
    if (!home.isEmpty())
        return QDir(QString::fromLocal8Bit(home)).absolutePath();
    // Without an application object the executable's folder is not known, so the current folder
    // stands in.
    if (!QCoreApplication::instance())
        return QDir::currentPath();
    if (executableInBuildFolder())
        return QCoreApplication::applicationDirPath();
    return userDataFolder();
}

bool programFolderIsUserDataFolder()
{
    return !namedByUser() && QCoreApplication::instance() && !executableInBuildFolder();
}

QString userDataFolder()
{
    const QString dataHome = QFile::decodeName(qgetenv("XDG_DATA_HOME"));
    if (QDir::isAbsolutePath(dataHome))
        return QDir::cleanPath(dataHome + QStringLiteral("/zef"));
    const QString home = homeFolder();
    return home.isEmpty() ? QString() : QDir::cleanPath(home + QStringLiteral("/.local/share/zef"));
}

QString installedDataFolder()
{
    // An executable in /opt/zef/bin gives /opt/zef/bin/../share/zef, which cleanPath() shortens to
    // /opt/zef/share/zef.
    return QDir::cleanPath(
        QCoreApplication::applicationDirPath()
        + (executableInBuildFolder() ? QStringLiteral("/share/zef") : QStringLiteral("/../share/zef")));
}

QString preparedDatabasesFolder()
{
    return QDir(installedDataFolder()).filePath(QStringLiteral("databases"));
}

QString programFile(const QString &fileName)
{
    return QDir(programFolder()).filePath(fileName);
}

QString programName()
{
    return QStringLiteral("zef");
}

QString programVersion()
{
    return QStringLiteral("%1.%2.%3").arg(ZEF_VERSION_MAJOR).arg(ZEF_VERSION_MINOR).arg(ZEF_VERSION_PATCH);
}

void setProgramFolderOverride(const QString &folder)
{
    folderOverride = folder;
}

QString processDescription(qint64 process)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(process));
    // The kernel ends the name with a line break, which trimmed() removes. A process that has
    // already ended has no such file, which leaves the name empty.
    const QString name
        = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("Prozess %1").arg(process)
                          : QStringLiteral("„%1“ (Prozess %2)").arg(name).arg(process);
}

QString userName(unsigned int userId)
{
    const struct passwd *user = ::getpwuid(userId);
    return user ? QString::fromLocal8Bit(user->pw_name) : QString::number(userId);
}

double secondsSinceMidnight()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

QLocale programLocaleFor(const QLocale &system)
{
    if (system.language() == QLocale::C)
        return QLocale(QLocale::German, QLocale::Germany);
    return system;
}

void useProgramLocale()
{
    QLocale::setDefault(programLocaleFor(QLocale::system()));
}

QTranslator *installQtTranslations(QCoreApplication &application)
{
    auto *translator = new QTranslator(&application);
    // The translator is installed only after it has loaded; if either step fails it is deleted at
    // once instead of staying with the application as its child.
    if (!translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}
