// The program's start, from the process's start to the first frame of its main window on the screen (the
// splash inside it), against an empty Qt window of the same size (bench/support/EmptyQtWindow.cpp): each a
// process of its own, timed in turns by this program. The first frame is the first "Flushing" that Qt's
// log of the widgets' painting (qt.widgets.painting) writes; both processes write that log, the program
// about a hundred lines of it before its first frame (about a millisecond), the empty window a few. The
// program starts on a program folder with the databases as the build writes them (the demo fields).
// The ratio is reported, not enforced: the README says where the time goes.
//
//     QT_QPA_PLATFORM=xcb ./build/bench/bench_startUp      (offscreen when QT_QPA_PLATFORM is not set)
#include "support/BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// The start at most this much above the empty window's (reported, not enforced).
constexpr double startFigure = 1.2;

// Milliseconds from starting the program to its first frame.
double msToFirstFrame(const QString &program, const QString &folder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ZEF_HOME"), folder);
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting.info=true"));
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{message}"));
    process.setProcessEnvironment(environment);
    process.setReadChannel(QProcess::StandardError);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    double ms = -1.0;
    while (ms < 0.0 && process.waitForReadyRead(10000))
        while (process.canReadLine())
            if (process.readLine().startsWith("Flushing")) {
                ms = timer.nsecsElapsed() / 1e6;
                break;
            }
    process.kill();
    process.waitForFinished();
    if (ms < 0.0)
        throw std::runtime_error(("Kein erstes Bild von " + program).toStdString());
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    bench::makeProgramFolder(folder.path());
    bench::Report report(QStringLiteral("Programmstart bis zum ersten Bild des Hauptfensters (%1)")
                             .arg(qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
                                      ? QStringLiteral("offscreen")
                                      : qEnvironmentVariable("QT_QPA_PLATFORM")));
    // In turns, as the other benches time a step and its floor: one warm-up of each, then five rounds.
    std::vector<double> program;
    std::vector<double> empty;
    for (int round = 0; round <= bench::timedRuns; ++round) {
        const double p = msToFirstFrame(QStringLiteral(ZEF_PROGRAM), folder.path());
        const double e = msToFirstFrame(QStringLiteral(ZEF_EMPTY_WINDOW), folder.path());
        if (round > 0) {
            program.push_back(p);
            empty.push_back(e);
        }
    }
    const auto median = [](std::vector<double> runs) {
        std::sort(runs.begin(), runs.end());
        return runs[runs.size() / 2];
    };
    const double floor = median(empty);
    report.addFigure(QStringLiteral("Start von zef bis zum ersten Bild"), median(program),
                     startFigure * floor, floor);
    report.note(
        QStringLiteral("Referenz: ein leeres Qt-Fenster derselben Größe; Vorgabe: %1-fach").arg(startFigure));
    return report.exitCode();
}
