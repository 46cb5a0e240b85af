#pragma once

// Where the program keeps its files, and its name as the settings and protocol files use it.
#include <QLocale>
#include <QString>

// The program folder: ZEF_HOME when set, otherwise the folder of the executable.
QString programFolder();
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
