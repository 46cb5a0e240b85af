#pragma once

// What every benchmark shares: the timing (one warm-up, then the median of five runs), the reference a
// step is compared with (the same rows written by one prepared INSERT in one transaction), the table
// of results with the machine's core count, and a program folder holding the large invented field.
#include "foundation/ErrorTrap.h"
#include "platform/Connection.h"
#include "platform/DialogService.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3_value;

namespace bench {

constexpr int timedRuns = 5;

// The exit status of a bench that could not measure (a set-up that failed, a step that gave no time); 1 is a
// goal missed, 0 every goal met.
constexpr int notMeasured = 2;

// Runs a bench's measurement and returns its status: what ends it by an exception is said in one plain line
// on the error output and gives `notMeasured`, instead of an abort.
int runMeasurement(const std::function<int()> &measurement);
// Ends the measurement with why it cannot measure: runMeasurement says "Nicht gemessen: <why>" and gives
// `notMeasured`.
[[noreturn]] void cannotMeasure(const QString &why);

// The processor's name as the system gives it ("AMD EPYC", "Intel(R) Xeon(R) …"), for the reports.
QString processorName();

// Milliseconds of the body: one warm-up run, then the median of five timed runs. `prepare` runs before
// each run, untimed (it puts back what the body consumed).
double medianMs(const std::function<void()> &body, const std::function<void()> &prepare = {});
// The middle of the runs (the upper one of the two middle ones of an even count).
double median(std::vector<double> runs);

// A step and its floor timed in turns (one warm-up of each, then five rounds of step and floor), so
// that a change of the shared machine's load falls on both alike: the two medians in milliseconds.
struct Timed
{
    std::function<void()> body;
    std::function<void()> prepare = {}; // untimed, before each run
};
struct StepAndFloorMs
{
    double step = 0.0;
    double floor = 0.0;
};
StepAndFloorMs inTurnsMs(const Timed &step, const Timed &floor);

// Runs the sqlite3 program on the database file with the script on its standard input, the program's
// collation and SQL functions loaded; raises when the program fails.
void runSqliteProgram(const QString &database, const QString &script);

// The resident memory of this process in kB, now and at its peak so far.
long residentKiB();
long peakResidentKiB();
// Starts the peak afresh from the memory resident now (false where the system cannot).
bool resetPeakResident();

// Messages go to the console and are answered with their first button; the error window leaves the
// procedure and counts the error, so that a bench can tell a run that failed.
class ConsoleDialogs final : public DialogService
{
public:
    int msgBox(const QString &prompt, int buttons, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    int showModal(QWidget &window) override;
    int errorWindow(const ErrorReport &report) override;
    void beep() override { }
    std::unique_ptr<ProgressWindow> progressWindow(const QString &label, qint64 total) override
    {
        return progress ? progress(label, total) : DialogService::progressWindow(label, total);
    }

    int errors = 0;
    bool quiet = false; // messages are answered without being printed
    // The progress windows a bench shows as the program does (none unless set).
    std::function<std::unique_ptr<ProgressWindow>(const QString &, qint64)> progress;
};

// The rows a step wrote, kept in memory, and their reference write: into empty tables of the same
// definition in a fresh database, by one prepared INSERT per table, all in one transaction.
class ReferenceInsert
{
public:
    explicit ReferenceInsert(QString folder);
    ~ReferenceInsert();
    ReferenceInsert(const ReferenceInsert &) = delete;
    ReferenceInsert &operator=(const ReferenceInsert &) = delete;

    // Keeps the rows of the table (those whose `keyColumn` equals `key`, or all when no column is
    // named) and the table's definition with its indexes.
    void addRows(Connection &source, const QString &table, const QString &keyColumn = {},
                 const QString &key = {});
    qint64 rowCount() const;
    // Median milliseconds of the reference write (one warm-up, five runs; the tables are emptied
    // before each run, untimed).
    double medianMs();
    // The same as a floor timed in turns with a step: emptying the tables, then the write.
    Timed asFloor();

private:
    struct Table
    {
        QString name;
        int columns = 0;
        std::vector<sqlite3_value *> values; // row after row
    };
    void insertAll(Connection &target);
    Connection &target();
    void emptyTarget();

    QString m_folder;
    std::unique_ptr<Connection> m_target;
    QStringList m_definitions;
    std::vector<Table> m_tables;
};

// The table of results. A step with a goal (the ratio to its reference may be at most `goal`) makes
// the program exit non-zero when it misses it; a figure in milliseconds is only reported.
class Report
{
public:
    // `runs`: of how many runs each step's median is.
    explicit Report(const QString &title, int runs = timedRuns);
    // A step against its reference.
    void add(const QString &step, double ms, double referenceMs, double goal);
    // A step with a figure only (met or missed, no gate).
    void addFigure(const QString &step, double ms, double figureMs, double referenceMs = 0.0);
    // A step's peak resident memory in MB against the most it may take.
    void addPeak(const QString &step, double mb, double goalMb);
    void note(const QString &text);
    // 0 when every goal is met.
    int exitCode() const;

private:
    bool m_missed = false;
};

// The three databases in the folder as the build writes them into the program folder: the project
// database with the demo fields.
void makeProgramFolder(const QString &folder);

// A program folder (ZEF_HOME) with the three empty databases, the large invented field in the project
// database (with the demo fields when asked for), and the data environment pointed at it.
class LargeFieldFolder
{
public:
    explicit LargeFieldFolder(bool withDemoFields = false);
    ~LargeFieldFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const;
    const QString &key() const { return m_key; }

private:
    QTemporaryDir m_dir;
    QString m_key;
};

// The default class grid of a field with the species of the working database, as the field selection
// leaves it (classes of 4 cm, mid diameters from 6 cm), with its surveys read from the working database.
void setUpOpenField(const QString &key);

} // namespace bench
