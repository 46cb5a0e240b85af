// The program's look at its databases, each against the engine's own opening of the same file, timed in
// turns: one opening of each of the three databases of the program folder by the program's connection (what
// the next reader after a close pays; among it the check that the file holds the program's tables and their
// columns), and the start's look at all three (FnInitDB: the clearing of what killed starts left in the
// temporary folder, the check of each file's names, of a journal beside it, of the working database's frame,
// the openings and the probe whether each can be written). The floor of an opening is the engine opening the
// file and reading its schema (sqlite3_open_v2, one read of the schema, close); that of the start, the same
// for the three files. The databases are those the build writes (the demo fields in the project database).
// Each figure is the median of five runs of `repeats` openings or starts.
//
// The two checks of the start and of every opening alone, in turns with what they are measured against: the
// check of a file's names (one statx, for its links and whether it is mounted alone) against the stat that
// counted only its links before; the check of an open file's tables and columns against the engine's opening
// of it, of which it may take at most a fifth.
//
//     ./build/bench/bench_databaseOpening
#include "support/BenchSupport.h"

#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/modAdoFM.h"
#include "platform/ProgramInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

constexpr int repeats = 200;
// The goals against the floors: an opening of the program's connection does more than the engine's (its
// lock of the working database, its SQL functions, the journal's mode, the check of the tables); the start
// more again (a status of each file, the probe whether it can be written).
constexpr double openingGoal = 4.0;
constexpr double startGoal = 12.0;
// The check of names against the stat before it, and the check of the tables and columns against the engine's
// opening.
constexpr double namesGoal = 1.5;
constexpr double tablesGoal = 0.2;

// The engine alone opening the file and reading its schema.
void engineOpening(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        bench::cannotMeasure(QStringLiteral("Die Datenbank '%1' lässt sich nicht öffnen.").arg(path));
    sqlite3_close(db);
}

int measure(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::ConsoleDialogs dialogs;
    dialogs.quiet = qEnvironmentVariableIsEmpty("ZEF_BENCH_MESSAGES");
    setDialogService(&dialogs);
    QTemporaryDir dir;
    const QString folder = dir.path();
    bench::makeProgramFolder(folder);
    setProgramFolderOverride(folder);
    if (!FnInitDB() || dialogs.errors > 0)
        bench::cannotMeasure(QStringLiteral("Der Start auf den Datenbanken des Builds meldet einen Fehler."));

    bench::Report report(QStringLiteral("Öffnen der Datenbanken des Datenordners, je %1 Mal").arg(repeats));
    const struct
    {
        const char *name;
        Connection *connection;
        QString file;
        DatabaseKind kind;
    } databases[] = {
        {"project database", &DataEnv1.ConndbZEF, dbZEFFileName, DatabaseKind::Project},
        {"working database", &DataEnv1.ConndbtZEF, dbtZEFFileName, DatabaseKind::Working},
        {"company-inventory database", &DataEnv1.ConndbBI, dbBIFileName, DatabaseKind::Inventory},
    };
    for (const auto &database : databases) {
        const QString path = QDir(folder).filePath(database.file);
        const bench::StepAndFloorMs ms = bench::inTurnsMs({[&] {
                                                              for (int i = 0; i < repeats; ++i) {
                                                                  FnConnOpenDM(*database.connection);
                                                                  CloseConnDb(*database.connection);
                                                              }
                                                          }},
                                                          {[&] {
                                                              for (int i = 0; i < repeats; ++i)
                                                                  engineOpening(path);
                                                          }});
        report.add(QStringLiteral("opening of the %1").arg(QString::fromLatin1(database.name)), ms.step,
                   ms.floor, openingGoal);
        FnConnOpenDM(*database.connection);
        QString refusal;
        const bench::StepAndFloorMs tables
            = bench::inTurnsMs({[&] {
                                   for (int i = 0; i < repeats; ++i)
                                       refusal += notAProgramDatabase(database.kind, *database.connection);
                               }},
                               {[&] {
                                   for (int i = 0; i < repeats; ++i)
                                       engineOpening(path);
                               }});
        CloseConnDb(*database.connection);
        if (!refusal.isEmpty())
            bench::cannotMeasure(refusal);
        report.add(QStringLiteral("  its check of the tables and columns"), tables.step, tables.floor,
                   tablesGoal);
        const QByteArray name = QFile::encodeName(path);
        const bench::StepAndFloorMs names
            = bench::inTurnsMs({[&] {
                                   for (int i = 0; i < repeats; ++i)
                                       refusal += severalNamesRefusal(database.kind, path);
                               }},
                               {[&] {
                                   for (int i = 0; i < repeats; ++i) {
                                       struct stat status = {};
                                       if (::stat(name.constData(), &status) != 0 || status.st_nlink > 1)
                                           refusal += path;
                                   }
                               }});
        if (!refusal.isEmpty())
            bench::cannotMeasure(refusal);
        report.add(QStringLiteral("  the start's check of its names"), names.step, names.floor, namesGoal);
    }
    const bench::StepAndFloorMs start
        = bench::inTurnsMs({[&] {
                               for (int i = 0; i < repeats; ++i)
                                   FnInitDB();
                           }},
                           {[&] {
                               for (int i = 0; i < repeats; ++i)
                                   for (const auto &database : databases)
                                       engineOpening(QDir(folder).filePath(database.file));
                           }});
    report.add(QStringLiteral("the start's look at the three databases (FnInitDB)"), start.step, start.floor,
               startGoal);
    if (dialogs.errors > 0)
        bench::cannotMeasure(QStringLiteral("Ein Öffnen meldete einen Fehler."));
    resetDataEnvironment();
    return report.exitCode();
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runMeasurement([&] { return measure(argc, argv); });
}
