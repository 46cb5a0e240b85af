// The text import of large tree files, read into the dialog's tables and imported into a fresh project
// database, as a user runs it ("&Import starten" after choosing the two files):
//
//   text import, 100 000 lines             ten fields of 1 000 trees, ten surveys each, against the
//                                          sqlite3 program's ".import" of the same tree file into a fresh
//                                          table of ten columns in a fresh database, run and timed by this
//                                          program. Goal: at most twice the reference.
//   text import, 1 000 000 lines, ...      a hundred such fields, each import in a process of its own:
//                                          its peak resident memory (goal: at most 300 MB) and its time
//                                          against ten times that of 100 000 lines (goal: linear, at most
//                                          1.5 times that).
//
// The reading and the run report their progress to the program's progress windows, which appear after a
// moment, as they do for the user.
//
//     ./build/bench/bench_textImport
#include "support/BenchSupport.h"

#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/modAdoFM.h"
#include "import/windows/frmZefImport.h"
#include "platform/ProgramInfo.h"
#include "platform/TextCodec.h"
#include "platform/windows/QtDialogService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr double goal = 2.0;
constexpr double peakGoalMb = 300.0;
constexpr double linearGoal = 1.5;
constexpr int treesPerField = 1000;
constexpr int surveys = 10;
constexpr int smallFields = 10; // 100 000 lines
constexpr int largeFields = 100; // 1 000 000 lines
constexpr int largeRuns = 3;
const char *const largeMode = "--grosse-datei";

QString fieldKey(int f)
{
    return QStringLiteral("Textfeld %1").arg(f + 1);
}

// Tab-separated lines as users prepare them: diameters in cm with a decimal comma, a height on every
// fifth tree, future trees marked "Z", and a tenth of the trees felled at the last survey. Written line
// by line, so that a file of a million lines costs this program no memory.
bool writeFiles(const QString &treeFile, const QString &fieldFile, int fields)
{
    const char *species[] = {"Fi", "Ta", "Bu"};
    QFile trees(treeFile);
    if (!trees.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (int f = 0; f < fields; ++f) {
        for (int s = 0; s < surveys; ++s) {
            const QString date = QStringLiteral("15.09.%1").arg(1975 + 5 * s);
            for (int t = 1; t <= treesPerField; ++t) {
                const double d = 8.0 + (t * 37 % 600) / 10.0 + 0.4 * s;
                const QString dText = QString::number(d, 'f', 1).replace(u'.', u',');
                const QString d2Text = QString::number(d + 0.5, 'f', 1).replace(u'.', u',');
                const bool felled = t % 10 == 0 && s == surveys - 1;
                const QString line
                    = QStringList {fieldKey(f),
                                   date,
                                   QString::number(t),
                                   t % 7 == 0 ? QStringLiteral("Z") : QString(),
                                   QLatin1String(species[t % 3]),
                                   dText,
                                   d2Text,
                                   t % 5 == 0 ? QString::number(12.0 + d / 3.0, 'f', 1).replace(u'.', u',')
                                              : QString(),
                                   felled ? QStringLiteral("1") : QString(),
                                   felled ? date : QString()}
                          .join(u'\t');
                if (trees.write(encodeCp1252(line) + "\r\n") < 0)
                    return false;
            }
        }
    }
    QStringList fieldLines;
    for (int f = 0; f < fields; ++f)
        fieldLines << fieldKey(f) + QStringLiteral("\t2500");
    return trees.flush() && writeTextLines(fieldFile, fieldLines);
}

// A fresh, empty project database in the program folder, the data environment opened on it.
void freshProjectDatabase(const QString &folder)
{
    resetDataEnvironment();
    QFile::remove(QDir(folder).filePath(dbZEFFileName));
    createMissingDatabases(folder);
    if (!FnInitDB())
        throw std::runtime_error("Die Datenbanken lassen sich nicht öffnen.");
}

int kluppRows()
{
    FnConnOpenDM(DataEnv1.ConndbZEF);
    return int(DataEnv1.ConndbZEF.fetchAll(QStringLiteral("SELECT count(*) FROM Klupp")).cells[0].integer());
}

// The dialog with the two files chosen, as the user leaves it before "&Import starten".
void readFiles(frmZefImport &dialog, const QString &treeFile, const QString &fieldFile)
{
    dialog.sBaumDatei = treeFile;
    dialog.sFeldDatei = fieldFile;
    dialog.ZeigeBaumTxtDaten();
    dialog.ZeigeFeldTxtdaten();
}

// The peak resident memory of this process in MB.
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0.0;
}

// The sqlite3 program's import of the tree file into a fresh database; false when it failed.
bool sqliteImport(const QString &database, const QString &treeFile)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {database});
    if (!sqlite.waitForStarted())
        bench::cannotMeasure(
            QStringLiteral("Das Programm sqlite3 lässt sich nicht starten (Paket sqlite3)."));
    sqlite.write("CREATE TABLE Baumdatei (c1, c2, c3, c4, c5, c6, c7, c8, c9, c10);\n.mode tabs\n.import ");
    sqlite.write(QFile::encodeName(treeFile));
    sqlite.write(" Baumdatei\n");
    sqlite.closeWriteChannel();
    return sqlite.waitForFinished(-1) && sqlite.exitStatus() == QProcess::NormalExit
        && sqlite.exitCode() == 0;
}

// One import of the large files in this process, in a program folder of its own: prints
// "<ms> <peak MB> <Klupp rows> <errors>".
int importLargeFiles(const QString &treeFile, const QString &fieldFile, bench::ConsoleDialogs &dialogs)
{
    QTemporaryDir dir;
    setProgramFolderOverride(dir.path());
    freshProjectDatabase(dir.path());
    double ms = 0.0;
    {
        frmZefImport dialog;
        QElapsedTimer timer;
        timer.start();
        readFiles(dialog, treeFile, fieldFile);
        dialog.pbtImportStart_Click();
        ms = timer.nsecsElapsed() / 1e6;
    }
    std::printf("%.1f %.1f %d %d\n", ms, peakMb(), kluppRows(), dialogs.errors);
    resetDataEnvironment();
    return 0;
}

// The bench itself; its status is that of main.
int measure(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The files are written as under German settings (decimal comma); the program reads by its locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    bench::ConsoleDialogs dialogs;
    dialogs.quiet = qEnvironmentVariableIsEmpty("ZEF_BENCH_MESSAGES");
    // The reading and the run show their progress windows as in the program, which the times include.
    dialogs.progress = qtProgressWindow;
    setDialogService(&dialogs);
    if (argc == 4 && qstrcmp(argv[1], largeMode) == 0)
        return importLargeFiles(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), dialogs);

    QTemporaryDir dir;
    const QString folder = dir.path();
    setProgramFolderOverride(folder);
    const QString treeFile = QDir(folder).filePath(QStringLiteral("baeume.txt"));
    const QString fieldFile = QDir(folder).filePath(QStringLiteral("felder.txt"));
    const QString largeTreeFile = QDir(folder).filePath(QStringLiteral("baeume-gross.txt"));
    const QString largeFieldFile = QDir(folder).filePath(QStringLiteral("felder-gross.txt"));
    // The reference needs it: without it nothing is measured, before the imports take their time.
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        bench::cannotMeasure(
            QStringLiteral("Das Programm sqlite3 fehlt (Paket sqlite3); es misst die Referenz."));
    if (!writeFiles(treeFile, fieldFile, smallFields)
        || !writeFiles(largeTreeFile, largeFieldFile, largeFields))
        bench::cannotMeasure(QStringLiteral("Die Textdateien lassen sich nicht schreiben."));
    const int smallLines = smallFields * treesPerField * surveys;
    const int largeLines = largeFields * treesPerField * surveys;

    bench::Report report(QStringLiteral("Textimport großer Baumdateien in eine neue Projektdatenbank"));

    // 100 000 lines, and their reference.
    freshProjectDatabase(folder);
    int errors = 0;
    int klupp = 0;
    double readMs = 0.0;
    double ms = 0.0;
    {
        frmZefImport dialog;
        readMs = bench::medianMs([&] { readFiles(dialog, treeFile, fieldFile); });
        ms = bench::medianMs(
            [&] {
                readFiles(dialog, treeFile, fieldFile);
                dialog.pbtImportStart_Click();
            },
            [&] {
                errors += dialogs.errors;
                dialogs.errors = 0;
                freshProjectDatabase(folder);
            });
        errors += dialogs.errors;
        klupp = kluppRows();
    }
    // What the engine alone takes for the rows the import wrote: one prepared INSERT per table.
    bench::ReferenceInsert rows(folder);
    for (const char *table : {"Versuchsflaeche", "Feld", "DatQuelle", "Kollektiv", "Aufnahme", "Baum",
                              "Klupp", "HoehenNum", "Baumarten", "FlaechenAuswertung"})
        rows.addRows(DataEnv1.ConndbZEF, QString::fromLatin1(table));
    const double rowsMs = rows.medianMs();
    const QString reference = QDir(folder).filePath(QStringLiteral("referenz.sqlite"));
    bool referenceOk = true;
    const double referenceMs
        = bench::medianMs([&] { referenceOk = sqliteImport(reference, treeFile) && referenceOk; },
                          [&] { QFile::remove(reference); });
    if (!referenceOk)
        bench::cannotMeasure(QStringLiteral("Der Import des Programms sqlite3 schlug fehl."));
    report.add(QStringLiteral("text import, 100 000 lines"), ms, referenceMs, goal);
    report.note(QStringLiteral("davon die zwei Dateien in die Tabellen lesen: %1 ms").arg(readMs, 0, 'f', 1));
    report.note(
        QStringLiteral("die geschriebenen %1 Zeilen allein, je Tabelle ein vorbereitetes INSERT: %2 ms")
            .arg(rows.rowCount())
            .arg(rowsMs, 0, 'f', 1));
    report.note(
        QStringLiteral("Referenz: sqlite3 .import (.mode tabs) in eine neue Tabelle mit zehn Spalten einer "
                       "neuen Datenbank, mit dem Programmstart"));
    if (errors > 0 || klupp != smallLines)
        bench::cannotMeasure(QStringLiteral("Der Import ist fehlgeschlagen (%1 Fehler, %2 Klupp-Zeilen).")
                                 .arg(errors)
                                 .arg(klupp));

    // 1 000 000 lines, each import in a process of its own, so that its peak memory is its own.
    std::vector<double> largeMs;
    std::vector<double> largePeak;
    for (int run = 0; run < largeRuns; ++run) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(largeMode), largeTreeFile, largeFieldFile});
        const bool finished = child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit
            && child.exitCode() == 0;
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (!finished || figures.size() != 4 || figures[2].toInt() != largeLines || figures[3].toInt() != 0)
            bench::cannotMeasure(QStringLiteral("Der Import von %1 Zeilen ist fehlgeschlagen: %2")
                                     .arg(largeLines)
                                     .arg(QString::fromLocal8Bit(child.readAllStandardError()).trimmed()));
        largeMs.push_back(figures[0].toDouble());
        largePeak.push_back(figures[1].toDouble());
    }
    std::sort(largeMs.begin(), largeMs.end());
    std::sort(largePeak.begin(), largePeak.end());
    const double largeMedianMs = largeMs[largeMs.size() / 2];
    report.addPeak(QStringLiteral("text import, 1 000 000 lines, peak memory"), largePeak.back(), peakGoalMb);
    report.add(QStringLiteral("text import, 1 000 000 lines, time"), largeMedianMs,
               ms * double(largeLines) / smallLines, linearGoal);
    report.note(
        QStringLiteral("Spitzenspeicher: der größte aus %1 Läufen, je in einem eigenen Prozess; Zeit: ihr "
                       "Median gegen das Zehnfache von 100 000 Zeilen (linear)")
            .arg(largeRuns));
    return report.exitCode();
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runMeasurement([&] { return measure(argc, argv); });
}
