#pragma once

// Where the program keeps its files, and its name as the settings and protocol files use it.
#include <QLocale>
#include <QString>

// The program folder: the one a test names (setProgramFolderOverride), else ZEF_HOME when set, else the
// folder of the executable when that is its build folder (build/zef after ./run.sh), else the user's data
// folder: an installed program may not write beside its executable.
QString programFolder();
// True when programFolder() is the user's data folder, which the start makes when it is missing.
bool programFolderIsUserDataFolder();
// The user's data folder of the desktop: $XDG_DATA_HOME/zef, or ~/.local/share/zef where XDG_DATA_HOME is
// unset or no absolute path (as the desktop's base directories have it). Empty when the user has no home
// folder either.
QString userDataFolder();
// What an installed program brings along beside its executable (share/zef next to its bin/ folder): the
// databases a folder without any gets at its first start, in its databases/ folder. Found from the
// executable, so that a package unpacked under any root works. The program in its build folder finds them
// where the build lays them out as installed: share/zef inside that folder.
QString installedDataFolder();
QString preparedDatabasesFolder();
// A path inside the program folder.
QString programFile(const QString &fileName);
// The program's file name without extension ("zef"), which names the settings and protocol files.
QString programName();
// The program version "major.minor.revision" without leading zeros.
QString programVersion();

// Tests point the program at a temporary folder (an empty text restores the default).
void setProgramFolderOverride(const QString &folder);

// A running program as the user is told of it: its name and process number, "„zef“ (Prozess 4711)", or
// "Prozess 4711" when its name cannot be read.
QString processDescription(qint64 process);

// A user of the system as the user is told of one: the login name, or the number when the system names
// none.
QString userName(unsigned int userId);

// The clock as seconds since midnight, as the original's timer reports it.
double secondsSinceMidnight();

// The locale of the program's texts, numbers and dates: the system's, but German where the system has
// none set (C or POSIX), so that no English date or number stands in a German sentence.
QLocale programLocaleFor(const QLocale &system);
// Makes programLocaleFor(QLocale::system()) the default locale, QLocale(); called once at start.
void useProgramLocale();

class QCoreApplication;
class QTranslator;
// Qt's German translations (qtbase_de from Qt's translations folder), so that Qt's own dialogs (print,
// page set-up, files, colours, the buttons of message boxes) speak German as the program does. The
// translator belongs to the application; nullptr when the translations are not installed.
QTranslator *installQtTranslations(QCoreApplication &application);
