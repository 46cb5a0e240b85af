#include "platform/ProgramInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTime>
#include <QTranslator>

#include <pwd.h>

namespace {
QString folderOverride;
}

QString programFolder()
{
    if (!folderOverride.isEmpty())
        return folderOverride;
    const QByteArray home = qgetenv("ZEF_HOME");
    if (!home.isEmpty())
        return QDir(QString::fromLocal8Bit(home)).absolutePath();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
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
    if (!translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}
