// The text import of a large tree file: 100 000 lines (ten fields of 1 000 trees, ten surveys each; tree
// numbers within 16 bits) and its field file, read into the dialog's grids and imported into a fresh
// project database, against the sqlite3 program's ".import" of the same tree file into a fresh table of
// ten columns in a fresh database, run and timed by this program. Goal: at most twice the reference.
//
//     ./build/bench/bench_textImport
#include "BenchSupport.h"

#include "database/DatabaseFiles.h"
#include "foundation/DataEnv1.h"
#include "foundation/modAdoFM.h"
#include "import/frmZefImport.h"
#include "platform/Controls.h"
#include "platform/ProgramInfo.h"
#include "platform/TextCodec.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr double goal = 2.0;
constexpr int fields = 10;
constexpr int treesPerField = 1000;
constexpr int surveys = 10;

QString fieldKey(int f)
{
    return QStringLiteral("Textfeld %1").arg(f + 1);
}

// Tab-separated lines as users prepare them: diameters in cm with a decimal comma, a height on every
// fifth tree, future trees marked "Z", and a tenth of the trees felled at the last survey.
QStringList treeLines()
{
    const char *species[] = {"Fi", "Ta", "Bu"};
    QStringList lines;
    lines.reserve(fields * treesPerField * surveys);
    for (int f = 0; f < fields; ++f) {
        for (int s = 0; s < surveys; ++s) {
            const QString date = QStringLiteral("15.09.%1").arg(1975 + 5 * s);
            for (int t = 1; t <= treesPerField; ++t) {
                const double d = 8.0 + (t * 37 % 600) / 10.0 + 0.4 * s;
                const QString dText = QString::number(d, 'f', 1).replace(u'.', u',');
                const QString d2Text = QString::number(d + 0.5, 'f', 1).replace(u'.', u',');
                const bool felled = t % 10 == 0 && s == surveys - 1;
                lines << QStringList {fieldKey(f),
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
            }
        }
    }
    return lines;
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

// The sqlite3 program's import of the tree file into a fresh database; false when it failed.
bool sqliteImport(const QString &database, const QString &treeFile)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {database});
    if (!sqlite.waitForStarted())
        return false;
    sqlite.write("CREATE TABLE Baumdatei (c1, c2, c3, c4, c5, c6, c7, c8, c9, c10);\n.mode tabs\n.import ");
    sqlite.write(QFile::encodeName(treeFile));
    sqlite.write(" Baumdatei\n");
    sqlite.closeWriteChannel();
    return sqlite.waitForFinished(-1) && sqlite.exitStatus() == QProcess::NormalExit
        && sqlite.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The files are written as under German settings (decimal comma); the program reads by its locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    bench::ConsoleDialogs dialogs;
    dialogs.quiet = qEnvironmentVariableIsEmpty("ZEF_BENCH_MESSAGES");
    setDialogService(&dialogs);

    QTemporaryDir dir;
    const QString folder = dir.path();
    setProgramFolderOverride(folder);
    const QString treeFile = QDir(folder).filePath(QStringLiteral("baeume.txt"));
    const QString fieldFile = QDir(folder).filePath(QStringLiteral("felder.txt"));
    const QStringList lines = treeLines();
    QStringList fieldLines;
    for (int f = 0; f < fields; ++f)
        fieldLines << fieldKey(f) + QStringLiteral("\t2500");
    if (!writeTextLines(treeFile, lines) || !writeTextLines(fieldFile, fieldLines)) {
        std::fprintf(stderr, "Die Textdateien lassen sich nicht schreiben.\n");
        return 2;
    }

    bench::Report report(
        QStringLiteral("Textimport einer Baumdatei von %1 Zeilen in eine neue Projektdatenbank")
            .arg(lines.size()));
    freshProjectDatabase(folder);
    frmZefImport dialog;
    dialog.sBaumDatei = treeFile;
    dialog.sFeldDatei = fieldFile;

    int errors = 0;
    const double readMs = bench::medianMs([&] {
        dialog.ZeigeBaumTxtDaten();
        dialog.ZeigeFeldTxtdaten();
    });
    const double ms = bench::medianMs(
        [&] {
            dialog.ZeigeBaumTxtDaten();
            dialog.ZeigeFeldTxtdaten();
            dialog.pbtImportStart_Click();
        },
        [&] {
            errors += dialogs.errors;
            dialogs.errors = 0;
            freshProjectDatabase(folder);
        });
    errors += dialogs.errors;
    FnConnOpenDM(DataEnv1.ConndbZEF);
    const int kluppRows
        = int(DataEnv1.ConndbZEF.fetchAll(QStringLiteral("SELECT count(*) FROM Klupp")).cells[0].integer());

    const QString reference = QDir(folder).filePath(QStringLiteral("referenz.sqlite"));
    bool referenceOk = true;
    const double referenceMs
        = bench::medianMs([&] { referenceOk = sqliteImport(reference, treeFile) && referenceOk; },
                          [&] { QFile::remove(reference); });
    if (!referenceOk) {
        std::fprintf(stderr, "Das Programm sqlite3 fehlt oder sein Import schlug fehl.\n");
        return 2;
    }

    report.add(QStringLiteral("Dateien lesen und importieren (%1 Zeilen)").arg(lines.size()), ms, referenceMs,
               goal);
    report.note(QStringLiteral("davon die zwei Dateien in die Tabellen lesen: %1 ms").arg(readMs, 0, 'f', 1));
    report.note(
        QStringLiteral("Referenz: sqlite3 .import (.mode tabs) in eine neue Tabelle mit zehn Spalten einer "
                       "neuen Datenbank, mit dem Programmstart"));
    report.note(QStringLiteral("Klupp-Zeilen nach dem Import: %1").arg(kluppRows));
    if (errors > 0 || kluppRows != lines.size()) {
        std::fprintf(stderr, "Der Import ist fehlgeschlagen (%d Fehler).\n", errors);
        return 2;
    }
    return report.exitCode();
}
