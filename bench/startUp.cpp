// The program's start, from the process's start to the first frame of its main window on the screen (the
// splash inside it), against two floors of the same size (bench/support/EmptyQtWindow.cpp): an empty Qt
// window, and the same window with a menu bar, a tool bar and a line of text, which pays Qt and the system
// what any such window pays before its first frame (the fonts read, the menu bar offered to the desktop, the
// tool bar painted). Each a process of its own, timed in turns by this program. The first frame is the first
// "Flushing" that Qt's log of the widgets' painting (qt.widgets.painting) writes; every process writes that
// log, the program about a hundred lines of it before its first frame (about a millisecond).
//
// The program starts on two program folders: the databases as the build writes them (the demo fields, an
// empty working database), and the same with the large invented field opened into the working database,
// whose start checks the working database as quickly (a few pages per table).
//
// And an installed program (this build's program and prepared databases laid out as installed: bin/ and
// share/zef/databases/) starts without ZEF_HOME on a HOME of its own: its first start, which makes the data
// folder and shows its message as the first frame, each round on a new HOME, against a later start on a HOME
// whose folder a first start made. ZEF_BENCH_INSTALLED names another installed tree to start instead (another
// build's, laid out so: its bin/zef and what it reads from share/zef).
//
//     QT_QPA_PLATFORM=xcb ./build/bench/bench_startUp      (offscreen when QT_QPA_PLATFORM is not set)
#include "support/BenchSupport.h"

#include "database/ModdbManag.h"
#include "foundation/DataEnv1.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace {

// The goals: the start against each floor (on a display of the X window system, and without one), and the
// start with the large field against the start with an empty working database.
struct Goals
{
    double againstEmpty;
    double againstFurnished;
};
constexpr Goals xcbGoals {2.0, 1.5};
constexpr Goals offscreenGoals {1.5, 2.4};
constexpr double largeFieldGoal = 1.2;
// An installed program's first start against a later one.
constexpr double firstStartGoal = 2.0;
// A start takes tens of milliseconds, on which the noise of a shared machine weighs more than on the other
// benches' steps: eleven rounds after the warm-up, not five.
constexpr int rounds = 11;

// How long a start may take to its first frame before the bench gives up measuring: a busy machine of two
// cores takes seconds where a quiet one takes tens of milliseconds.
constexpr int firstFrameTimeoutMs = 60000;

// How often one start is tried before the bench gives up: a display may refuse a connection now and then (a
// server still freeing the connection of the process ended just before, its limit of clients reached), where
// the next start is shown. A start that ends so is named in the report, with the process's own words.
constexpr int attemptsPerStart = 3;

// What one start gave: the milliseconds to its first frame, or why it showed none.
struct FirstFrame
{
    double ms = -1.0;
    bool timedOut = false;
    QString failure;
};

// The first line a process wrote that is not Qt's log of the widgets' painting: what Qt or the program says
// when it ends before its first frame ("could not connect to display :0").
QString firstOwnLine(const QList<QByteArray> &lines)
{
    static const char *const paintingLog[] = {"Flushing", "Marking", "Painting", "Syncing", "Repaint"};
    for (const QByteArray &line : lines) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (std::none_of(std::begin(paintingLog), std::end(paintingLog),
                         [&](const char *word) { return trimmed.startsWith(word); }))
            return QString::fromLocal8Bit(trimmed);
    }
    return {};
}

// Where a start works: the program folder named by ZEF_HOME, or (`home` set) without ZEF_HOME, in the user's
// data folder of that HOME.
struct Place
{
    QString folder;
    QString home;
};

FirstFrame startOnce(const QString &program, const QStringList &arguments, const Place &place)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (place.home.isEmpty()) {
        environment.insert(QStringLiteral("ZEF_HOME"), place.folder);
    } else {
        environment.remove(QStringLiteral("ZEF_HOME"));
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        environment.insert(QStringLiteral("HOME"), place.home);
    }
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting.info=true"));
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{message}"));
    process.setProcessEnvironment(environment);
    process.setReadChannel(QProcess::StandardError);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    FirstFrame result;
    QList<QByteArray> lines;
    QDeadlineTimer deadline(firstFrameTimeoutMs);
    while (result.ms < 0.0 && process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
        while (process.canReadLine()) {
            const QByteArray line = process.readLine();
            if (line.startsWith("Flushing")) {
                result.ms = timer.nsecsElapsed() / 1e6;
                break;
            }
            if (lines.size() < 50)
                lines.append(line);
        }
    const bool ended = process.state() == QProcess::NotRunning;
    if (ended)
        lines.append(process.readAllStandardError().split('\n'));
    process.kill();
    process.waitForFinished();
    if (result.ms >= 0.0)
        return result;
    if (process.error() == QProcess::FailedToStart) {
        result.failure = QStringLiteral("%1 ließ sich nicht starten: %2").arg(program, process.errorString());
    } else if (ended) {
        // A process ended by a signal (Qt aborts when it reaches no display) has no status of its own:
        // QProcess gives the signal's number.
        const QString end = process.exitStatus() == QProcess::CrashExit
            ? QStringLiteral("abgebrochen durch Signal %1, %2")
                  .arg(process.exitCode())
                  .arg(QString::fromLocal8Bit(strsignal(process.exitCode())))
            : QStringLiteral("Status %1").arg(process.exitCode());
        const QString said = firstOwnLine(lines);
        result.failure
            = QStringLiteral("%1 endete ohne ein erstes Bild (%2)%3")
                  .arg(program, end, said.isEmpty() ? QString() : QStringLiteral(": „%1“").arg(said));
    } else {
        result.timedOut = true;
        result.failure = QStringLiteral("%1 zeigte in %2 s kein erstes Bild: die Maschine ist zu "
                                        "beschäftigt, um den Start zu messen")
                             .arg(program)
                             .arg(firstFrameTimeoutMs / 1000);
    }
    return result;
}

// Milliseconds from starting the program to its first frame. A start that ends without one is tried again,
// up to attemptsPerStart in all; each such start is counted in `repeated` and the last one's words kept.
double msToFirstFrame(const QString &program, const QStringList &arguments, const Place &place, int &repeated,
                      QString &lastFailure)
{
    for (int attempt = 1;; ++attempt) {
        const FirstFrame frame = startOnce(program, arguments, place);
        if (frame.ms >= 0.0)
            return frame.ms;
        if (frame.timedOut || attempt == attemptsPerStart)
            throw std::runtime_error(
                (attempt > 1
                     ? QStringLiteral("%1; so endeten alle %2 Versuche.").arg(frame.failure).arg(attempt)
                     : frame.failure + QLatin1Char('.'))
                    .toStdString());
        ++repeated;
        lastFailure = frame.failure;
    }
}

// The bench itself; its status is that of main.
int measure(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::ConsoleDialogs dialogs;
    setDialogService(&dialogs);
    QTemporaryDir folder;
    bench::makeProgramFolder(folder.path());
    bench::LargeFieldFolder large(true);
    if (!TransferdbZEFToTZEF(large.key()))
        throw std::runtime_error("Das große Feld lässt sich nicht öffnen.");
    // The started programs hold the databases, this one none.
    resetDataEnvironment();

    // The installed program, and the HOME of its later starts, whose data folder a first start makes.
    QTemporaryDir installed;
    QString installedProgram = qEnvironmentVariable("ZEF_BENCH_INSTALLED");
    if (installedProgram.isEmpty()) {
        const QDir tree(installed.path());
        const QDir prepared(QStringLiteral(ZEF_PREPARED_DATABASES));
        if (!tree.mkpath(QStringLiteral("bin")) || !tree.mkpath(QStringLiteral("share/zef/databases"))
            || !QFile::copy(QStringLiteral(ZEF_PROGRAM), tree.filePath(QStringLiteral("bin/zef"))))
            bench::cannotMeasure(
                QStringLiteral("Das Programm lässt sich nicht nach %1 kopieren.").arg(tree.path()));
        for (const QString &name : prepared.entryList({QStringLiteral("*.sqlite")}, QDir::Files))
            if (!QFile::copy(prepared.filePath(name),
                             tree.filePath(QStringLiteral("share/zef/databases/") + name)))
                bench::cannotMeasure(
                    QStringLiteral("%1 lässt sich nicht kopieren.").arg(prepared.filePath(name)));
        installedProgram = tree.path();
    }
    installedProgram = QDir(installedProgram).filePath(QStringLiteral("bin/zef"));
    QTemporaryDir homes;
    const QString laterHome = QDir(homes.path()).filePath(QStringLiteral("spaeter"));
    int firstStarts = 0;
    const auto newHome = [&] {
        const QString home = QDir(homes.path()).filePath(QStringLiteral("erster-%1").arg(++firstStarts));
        if (!QDir().mkpath(home))
            throw std::runtime_error("Ein HOME für den ersten Start lässt sich nicht anlegen.");
        return home;
    };

    const QString platform = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        ? QStringLiteral("offscreen")
        : qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform == QLatin1String("xcb") && qEnvironmentVariableIsEmpty("DISPLAY"))
        bench::cannotMeasure(QStringLiteral("QT_QPA_PLATFORM=xcb braucht eine Anzeige, und DISPLAY ist nicht "
                                            "gesetzt (etwa: xvfb-run -a %1)")
                                 .arg(QCoreApplication::applicationFilePath()));
    const Goals goals = platform == QLatin1String("xcb") ? xcbGoals : offscreenGoals;
    bench::Report report(
        QStringLiteral("Programmstart bis zum ersten Bild des Hauptfensters (%1)").arg(platform), rounds);
    // In turns, as the other benches time a step and its floor: one warm-up of each, then the rounds. Each
    // round starts with the next of the four, so that none always follows the end of the same one (a window
    // system still clears away a process's windows when the next one starts).
    const QString zef = QStringLiteral(ZEF_PROGRAM);
    const QString window = QStringLiteral(ZEF_EMPTY_WINDOW);
    struct Start
    {
        QString program;
        QStringList arguments;
        Place place;
        std::vector<double> ms;
        // A first start: on a new HOME each time.
        bool first = false;
    };
    std::vector<Start> starts = {
        {zef, {}, {folder.path(), {}}, {}},
        {zef, {}, {large.path(), {}}, {}},
        {window, {}, {folder.path(), {}}, {}},
        {window, {QStringLiteral("--ausgestattet")}, {folder.path(), {}}, {}},
        {installedProgram, {}, {{}, {}}, {}, true},
        {installedProgram, {}, {{}, laterHome}, {}},
    };
    int repeated = 0;
    QString lastFailure;
    // The later starts' data folder, made by a first start.
    if (!QDir().mkpath(laterHome))
        throw std::runtime_error("Das HOME der späteren Starts lässt sich nicht anlegen.");
    msToFirstFrame(installedProgram, {}, {{}, laterHome}, repeated, lastFailure);
    for (int round = 0; round <= rounds; ++round)
        for (std::size_t i = 0; i < starts.size(); ++i) {
            Start &start = starts[(std::size_t(round) + i) % starts.size()];
            if (start.first)
                start.place.home = newHome();
            const double ms
                = msToFirstFrame(start.program, start.arguments, start.place, repeated, lastFailure);
            if (start.first)
                QDir(start.place.home).removeRecursively();
            if (round > 0)
                start.ms.push_back(ms);
        }
    const double program = bench::median(starts[0].ms);
    const double programLarge = bench::median(starts[1].ms);
    const double empty = bench::median(starts[2].ms);
    const double furnished = bench::median(starts[3].ms);
    report.add(QStringLiteral("Start gegen ein leeres Qt-Fenster"), program, empty, goals.againstEmpty);
    report.add(QStringLiteral("Start gegen ein Fenster mit Menüs und Text"), program, furnished,
               goals.againstFurnished);
    report.add(QStringLiteral("Start mit dem großen Feld in der Arbeitsdatenbank"), programLarge, program,
               largeFieldGoal);
    report.add(QStringLiteral("Erster Start eines installierten Programms gegen einen späteren"),
               bench::median(starts[4].ms), bench::median(starts[5].ms), firstStartGoal);
    report.note(
        QStringLiteral("Referenzen: ein leeres Qt-Fenster derselben Größe, dasselbe mit Menüleiste, "
                       "Werkzeugleiste und einer Zeile Text; der Start mit leerer Arbeitsdatenbank; der "
                       "spätere Start des installierten Programms (%1)")
            .arg(installedProgram));
    if (repeated > 0)
        report.note(
            QStringLiteral("%1 Starts endeten ohne ein erstes Bild und wurden wiederholt; zuletzt: %2")
                .arg(repeated)
                .arg(lastFailure));
    return report.exitCode();
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runMeasurement([&] { return measure(argc, argv); });
}
