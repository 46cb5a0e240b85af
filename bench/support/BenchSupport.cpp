/*
 * Gives the benches what they share: timing by median, memory figures, a bare SQLite insert as
 * reference, a result table and a prepared large field. Measuring code runs inside runMeasurement,
 * which turns a thrown std::exception into the status for "not measured". A ReferenceInsert first
 * collects rows with addRows, then writes them into its own database, and its floor form can be
 * timed in turns with a step. Report keeps one flag over its rows, which decides the exit code.
 * The field helpers work on the process-wide data environment and globals, so a LargeFieldFolder
 * has to exist before setUpOpenField reads the working database.
 */
#include "BenchSupport.h"

#include "database/DemoData.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/Limits.h"
#include "foundation/ModDatManag.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "foundation/modAdoFM.h"
#include "platform/HeapWarming.h"
#include "platform/ProgramInfo.h"
#include "platform/Recordset.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>
#include <thread>

namespace bench {

// Exceptions derived from std::exception end here, which is how cannotMeasure stops a bench from
// any depth.
int runMeasurement(const std::function<int()> &measurement)
{
    // The heap as the program's start leaves it.
    {
        // The inner block destroys the object before the measurement begins, so only its effect on
        // the heap remains.
        const HeapWarming heap(HeapWarming::firstFrameBytes);
    }
    try {
        return measurement();
    } catch (const std::exception &e) {
        // Rows already printed come out before the reason on stderr.
        std::fflush(stdout);
        std::fprintf(stderr, "Nicht gemessen: %s\n", e.what());
        return notMeasured;
    }
}

void cannotMeasure(const QString &why)
{
    throw std::runtime_error(why.toStdString());
}

QString processorName()
{
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    // Files in /proc report a size of zero, so the loop ends on an empty read and not on the file
    // size. A blank line still holds its newline and does not end it.
    if (cpuinfo.open(QIODevice::ReadOnly | QIODevice::Text))
        for (QByteArray line = cpuinfo.readLine(); !line.isEmpty(); line = cpuinfo.readLine())
            if (line.startsWith("model name"))
                return QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
    return QStringLiteral("unbekannt");
}

// Sorts its own copy, so the caller keeps the order of the runs. Five runs give index 2, the
// middle one; an even count gives the upper of the two middle values. At least one run is
// required.
double median(std::vector<double> runs)
{
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

namespace {

// The preparation runs before the timer starts, so its cost never enters the result, which is in
// milliseconds.
double timedRun(const Timed &t)
{
    if (t.prepare)
        t.prepare();
    QElapsedTimer timer;
    timer.start();
    t.body();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

double medianMs(const std::function<void()> &body, const std::function<void()> &prepare)
{
    const Timed run {body, prepare};
    timedRun(run); // warm-up
    std::vector<double> runs;
    for (int i = 0; i < timedRuns; ++i)
        runs.push_back(timedRun(run));
    return median(runs);
}

// Step and floor alternate within each round, so that a slow phase of the machine weighs on both
// medians alike instead of on one side of the ratio.
StepAndFloorMs inTurnsMs(const Timed &step, const Timed &floor)
{
    timedRun(step); // warm-up
    timedRun(floor);
    std::vector<double> steps;
    std::vector<double> floors;
    for (int i = 0; i < timedRuns; ++i) {
        steps.push_back(timedRun(step));
        floors.push_back(timedRun(floor));
    }
    return {median(steps), median(floors)};
}

void runSqliteProgram(const QString &database, const QString &script)
{
    QProcess sqlite;
    // With -bail the shell stops at the first failing statement and ends with a nonzero status,
    // which the check below turns into an exception.
    sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-bail"), QStringLiteral("-cmd"),
                  QStringLiteral(".load %1").arg(QStringLiteral(ZEF_SQL_EXTENSION)), database});
    if (!sqlite.waitForStarted())
        throw std::runtime_error("Das Programm sqlite3 lässt sich nicht starten (Paket sqlite3).");
    sqlite.write(script.toUtf8());
    // Closing the input is what tells sqlite3 that the script is complete; without it the
    // unlimited wait below would not return.
    sqlite.closeWriteChannel();
    sqlite.waitForFinished(-1);
    if (sqlite.exitStatus() != QProcess::NormalExit || sqlite.exitCode() != 0)
        throw std::runtime_error("sqlite3: " + sqlite.readAllStandardError().toStdString());
}

namespace {

// A line "Name:   1234 kB" of /proc/self/status, in kB.
long statusKiB(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The name includes its colon: for "VmRSS:   1234 kB" the rest trims to "1234 kB" and the
    // first word gives 1234. A missing line gives 0, which Report::addPeak counts as a missed
    // goal.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace

long residentKiB()
{
    return statusKiB("VmRSS:");
}

long peakResidentKiB()
{
    return statusKiB("VmHWM:");
}

// Returns false where the file cannot be written; peakResidentKiB then still covers the time
// before the call.
bool resetPeakResident()
{
    // Linux resets the peak when 5 is written to the process's clear_refs.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// ---------------------------------------------------------------------------------------------

int ConsoleDialogs::msgBox(const QString &prompt, int buttons, const QString &)
{
    if (!quiet)
        std::fprintf(stderr, "Meldung: %s\n", qPrintable(prompt.simplified()));
    // The low three bits hold the button set, the higher ones icon and default button. Yes/No with
    // a question icon is 4 + 32 = 36, and 36 & 7 is 4 again, so the answer is Yes.
    return (buttons & 7) == vbYesNo || (buttons & 7) == vbYesNoCancel ? vbYes : vbOK;
}

QString ConsoleDialogs::inputBox(const QString &, const QString &, const QString &defaultText)
{
    return defaultText;
}

int ConsoleDialogs::showModal(QWidget &)
{
    return 0;
}

int ConsoleDialogs::errorWindow(const ErrorReport &report)
{
    // Counted and printed even when quiet, which silences only the message boxes.
    ++errors;
    std::fprintf(stderr, "Fehler %d (%s) in %s.%s\n", report.number, qPrintable(report.description),
                 qPrintable(report.module), qPrintable(report.procedure));
    return Trap::Leave;
}

// ---------------------------------------------------------------------------------------------

ReferenceInsert::ReferenceInsert(QString folder)
    : m_folder(std::move(folder))
{ }

ReferenceInsert::~ReferenceInsert()
{
    if (m_target) {
        // The path is read while the connection still exists, and the file is removed only after
        // the connection is gone.
        const QString path = m_target->databasePath();
        m_target.reset();
        QFile::remove(path);
    }
    // The values are copies owned by this object since addRows and have to be released through
    // SQLite.
    for (Table &t : m_tables)
        for (sqlite3_value *v : t.values)
            sqlite3_value_free(v);
}

// Reads the rows into memory, so that insertAll later spends no time on the source. An empty
// keyColumn takes the whole table, otherwise only rows whose column equals the key. Call it before
// the first use of target(), which creates its tables from the definitions collected up to then.
void ReferenceInsert::addRows(Connection &source, const QString &table, const QString &keyColumn,
                              const QString &key)
{
    const bool wasOpen = source.isOpen();
    source.open();
    sqlite3 *db = source.handle();
    // Descending type puts a table before its indexes, which need it to exist. Indexes that SQLite
    // makes by itself have no sql text and are left out.
    const Connection::Rows definitions = source.fetchAll(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? AND sql IS NOT NULL "
                       "ORDER BY type DESC"),
        {table});
    for (const SqlValue &sql : definitions.cells)
        m_definitions << sql.text() + u';';

    Table t;
    t.name = table;
    const QByteArray sql
        = (QStringLiteral("SELECT * FROM \"%1\"").arg(table)
           + (keyColumn.isEmpty() ? QString() : QStringLiteral(" WHERE %1 = ?1").arg(keyColumn)))
              .toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so this array must live until
    // the statement is finalized.
    const QByteArray keyText = key.toUtf8();
    if (!keyColumn.isEmpty())
        sqlite3_bind_text(stmt, 1, keyText.constData(), int(keyText.size()), SQLITE_STATIC);
    t.columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int c = 0; c < t.columns; ++c)
            t.values.push_back(sqlite3_value_dup(sqlite3_column_value(stmt, c)));
    sqlite3_finalize(stmt);
    m_tables.push_back(std::move(t));
    if (!wasOpen)
        source.close();
}

qint64 ReferenceInsert::rowCount() const
{
    qint64 n = 0;
    // Twelve values in a table of four columns are three rows.
    for (const Table &t : m_tables)
        n += t.columns > 0 ? qint64(t.values.size()) / t.columns : 0;
    return n;
}

void ReferenceInsert::insertAll(Connection &target)
{
    sqlite3 *db = target.handle();
    // One transaction around all tables, so the commit is paid once and not per row.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const Table &t : m_tables) {
        // No column names are given: the values fit because the target's tables come from the
        // source's own definitions.
        QString sql = QStringLiteral("INSERT INTO \"%1\" VALUES (").arg(t.name);
        for (int c = 0; c < t.columns; ++c)
            sql += c == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
        sql += u')';
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        for (std::size_t i = 0; i < t.values.size(); i += t.columns) {
            // Parameters count from 1, columns from 0.
            for (int c = 0; c < t.columns; ++c)
                sqlite3_bind_value(stmt, c + 1, t.values[i + c]);
            if (sqlite3_step(stmt) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db));
            // A statement that has run must be reset before new values can be bound to it.
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Creates the reference database on first use, after removing a file left under the same name, and
// returns the same open connection afterwards.
Connection &ReferenceInsert::target()
{
    if (!m_target) {
        const QString path = QDir(m_folder).filePath(QStringLiteral("reference.sqlite"));
        QFile::remove(path);
        QStringList definitions = m_definitions;
        // Adding rows from one table twice collects its CREATE statement twice, and the second
        // would fail.
        definitions.removeDuplicates();
        createDatabaseFile(path, definitions.join(u'\n'));
        m_target = std::make_unique<Connection>(QStringLiteral("reference"));
        m_target->setDatabasePath(path);
        m_target->open();
    }
    return *m_target;
}

void ReferenceInsert::emptyTarget()
{
    for (const Table &t : m_tables)
        target().execute(QStringLiteral("DELETE FROM \"%1\"").arg(t.name));
}

double ReferenceInsert::medianMs()
{
    // The namespace has to be named, since this method hides the function of the same name.
    // Emptying is the untimed preparation, so every run inserts into empty tables.
    return bench::medianMs([&] { insertAll(target()); }, [&] { emptyTarget(); });
}

// The returned functions hold this object's address, so it must outlive them and stay where it is.
Timed ReferenceInsert::asFloor()
{
    return {[this] { insertAll(target()); }, [this] { emptyTarget(); }};
}

// ---------------------------------------------------------------------------------------------

Report::Report(const QString &title, int runs)
{
    std::printf(
        "%s\nProzessor: %s   Kerne: %u   Median aus %d Läufen nach einem Aufwärmlauf, Zeiten in ms\n\n",
        qPrintable(title), qPrintable(processorName()), std::thread::hardware_concurrency(), runs);
    std::printf("%-48s %10s %10s %8s %6s  %s\n", "Schritt", "ms", "Referenz", "Faktor", "Ziel", "Ergebnis");
}

void Report::add(const QString &step, double ms, double referenceMs, double goal)
{
    // 30 ms against 20 ms is a factor of 1.50 and still meets a goal of 1.5. A reference of zero
    // or less gives factor 0 but counts as missed, so a failed reference cannot pass.
    const double ratio = referenceMs > 0.0 ? ms / referenceMs : 0.0;
    const bool met = referenceMs > 0.0 && ratio <= goal;
    m_missed = m_missed || !met;
    std::printf("%-48s %10.1f %10.1f %7.2fx %5.3gx  %s\n", qPrintable(step), ms, referenceMs, ratio, goal,
                met ? "erreicht" : "VERFEHLT");
    std::fflush(stdout);
}

// Compares with an absolute time and shows the factor for information only; unlike add, it leaves
// the exit code unchanged.
void Report::addFigure(const QString &step, double ms, double figureMs, double referenceMs)
{
    const double ratio = referenceMs > 0.0 ? ms / referenceMs : 0.0;
    std::printf("%-48s %10.1f %10.1f %7.2fx %4.0fms  %s\n", qPrintable(step), ms, referenceMs, ratio,
                figureMs, ms <= figureMs ? "unter der Vorgabe" : "über der Vorgabe");
    std::fflush(stdout);
}

void Report::addPeak(const QString &step, double mb, double goalMb)
{
    // Zero means that the peak could not be read, and counts as missed.
    const bool met = mb > 0.0 && mb <= goalMb;
    m_missed = m_missed || !met;
    std::printf("%-48s %8.1fMB %8.0fMB %8s %4.0fMB  %s\n", qPrintable(step), mb, goalMb, "", goalMb,
                met ? "erreicht" : "VERFEHLT");
    std::fflush(stdout);
}

void Report::note(const QString &text)
{
    std::printf("  %s\n", qPrintable(text));
    std::fflush(stdout);
}

int Report::exitCode() const
{
    return m_missed ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------

void makeProgramFolder(const QString &folder)
{
    addDemoProjectIfMissing(folder, QStringLiteral(ZEF_DEMO_DATA));
    createMissingDatabases(folder);
}

LargeFieldFolder::LargeFieldFolder(bool withDemoFields)
{
    // The override comes first, so that code asking for the program folder finds the temporary
    // one.
    setProgramFolderOverride(m_dir.path());
    if (withDemoFields)
        makeProgramFolder(m_dir.path());
    else
        createMissingDatabases(m_dir.path());
    const InventedFieldOptions options = InventedFieldOptions::large();
    m_key = inventedFieldKey(options);
    addInventedField(file(dbZEFFileName), options);
    // Drops the environment's state from before, so that FnInitDB starts on the databases just
    // written.
    resetDataEnvironment();
    if (!FnInitDB())
        throw std::runtime_error("Die Datenbanken lassen sich nicht öffnen.");
}

LargeFieldFolder::~LargeFieldFolder()
{
    // Runs before the members are destroyed, while m_dir still exists.
    resetDataEnvironment();
}

QString LargeFieldFolder::file(const QString &name) const
{
    return QDir(m_dir.path()).filePath(name);
}

// Fills the globals from the working database, which must already hold the field named by the key;
// the key itself is only stored, not used to filter the queries.
void setUpOpenField(const QString &key)
{
    gProgSet.DMin = 6.0f;
    gProgSet.DMax = 120.0f;
    gProgSet.BHDk = 4;
    gProgSet.AufnahmeStatus = surveyKind::PlotSurveys;
    Recordset species
        = FnRsOpen(DataEnv1.ConndbtZEF, QStringLiteral("SELECT DISTINCT Baumart FROM Baum ORDER BY Baumart"));
    gBestand.nBArt = std::int16_t(species.recordCount());
    BestandInit(gBestand);
    gBestand.KeyFeld = key;
    gBestand.StufBreite = 4;
    // The species arrays count from 1, in the sorted order of the query.
    for (int i = 1; !species.eof(); species.moveNext(), ++i) {
        gBestand.KeyBArt(i) = species[u"Baumart"].toText();
        gBestand.BArtDMin(i) = 4.0f;
        gBestand.BArtDMax(i) = 120.0f;
    }
    gBestand.nStuf = 31;
    // Class k has its mid diameter at 6 + (k - 1) * 4: 6 for the first, 10 for the second, 126 for
    // the 31st. The loop fills up to maxClasses, not just the nStuf classes.
    for (int k = 1; k <= maxClasses; ++k)
        gBestand.mBHD(k) = 6.0 + (k - 1) * 4.0;
    Recordset surveys
        = FnRsOpen(DataEnv1.ConndbtZEF,
                   QStringLiteral("SELECT KeyAufnahme, Feldgroesse FROM Aufnahme ORDER BY KeyAufnahme"));
    for (; !surveys.eof(); surveys.moveNext()) {
        // Raised before use, so the surveys are stored from the next free index on, in order of
        // their key.
        ++gBestand.nAufn;
        gBestand.AufnDatum(gBestand.nAufn) = surveys[u"KeyAufnahme"].toDate();
        gBestand.Feldgroesse(gBestand.nAufn) = surveys[u"Feldgroesse"].toFloat();
    }
    gFniR.ReDim(0, gBestand.nBArt);
}

} // namespace bench
