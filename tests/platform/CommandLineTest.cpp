// The program in a terminal: the built program run as a user runs it, with and without a display.
#include "platform/CommandLine.h"
#include "platform/ProgramInfo.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace {

// How a run ended and what it wrote.
struct Ended
{
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QString out;
    QString err;
};

enum class Display {
    // None at all, as in a terminal logged in over the network: Qt tries its default, the X window system.
    None,
    // DISPLAY names one that is not there.
    Unreachable,
    // Qt's offscreen platform, which needs none.
    Offscreen,
};

// Runs the program on a program folder of its own (ZEF_HOME) with a home folder and a runtime folder of its
// own (without one, Qt warns on standard error). A run that does not end within the deadline, long enough for
// a busy machine, fails.
Ended runProgram(const QStringList &arguments, Display display, const QString &folder, const QString &home,
                 const QString &runtime)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(variable));
    if (display == Display::Unreachable)
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9999"));
    if (display == Display::Offscreen)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ZEF_HOME"), folder);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZEF_PROGRAM), arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "zef " << arguments.join(u' ').toStdString() << " did not end";
        return {};
    }
    return {process.exitStatus(), process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

// --help and --version answer on standard output and end, whether there is a display or not; a start without a
// display says so in one German line and ends with status 1 (no abort, no core dump); an argument the program
// does not take is named, after Qt took its own, and nothing is made in the program folder.
TEST(CommandLine, AnswersInTheTerminalWithOrWithoutADisplay)
{
    const std::string version
        = "ZEF – Planung im Plenterwald, Version " + programVersion().toStdString() + "\n";
    const std::string help = "Aufruf: zef [--help | --version]\n…";
    const auto noDisplay = [](const std::string &cause) {
        return "zef: Keine Anzeige: " + cause
            + ". ZEF braucht eine grafische Oberfläche; ohne Anzeige starten Sie es etwa mit  xvfb-run zef\n";
    };
    const auto unknown = [](const std::string &named) {
        return "zef: " + named
            + ": zef nimmt außer --help, --version und den Argumenten von Qt keine Argumente an; Felder und "
              "Dateien öffnet man im Programm (mehr mit zef --help).\n";
    };
    struct Case
    {
        const char *arguments;
        Display display;
        int exitCode;
        std::string out; // the whole output, or its start where it ends in "…"
        std::string err;
    };
    const int none = noDisplayStatus;
    const int refused = unknownArgumentStatus;
    const Case cases[] = {
        {"--version", Display::None, 0, version, {}},
        {"--version", Display::Offscreen, 0, version, {}},
        {"--help", Display::None, 0, help, {}},
        {"--help", Display::Unreachable, 0, help, {}},
        // The first of the two answers, whatever else is given.
        {"feld.txt --version --help", Display::None, 0, version, {}},
        {"", Display::None, none, {}, noDisplay("DISPLAY ist nicht gesetzt")},
        {"", Display::Unreachable, none, {}, noDisplay("die Anzeige „:9999“ ist nicht erreichbar")},
        {"-platform keine",
         Display::None,
         none,
         {},
         noDisplay("Qts Plattform „keine“ lässt sich nicht starten")},
        {"feld.txt", Display::Offscreen, refused, {}, unknown("Unbekanntes Argument „feld.txt“")},
        // Qt takes its own arguments (here its platform, so that no display is needed) and leaves the others.
        {"-platform offscreen -x feld.txt",
         Display::None,
         refused,
         {},
         unknown("Unbekannte Argumente „-x“, „feld.txt“")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "zef " << c.arguments << ", display " << int(c.display));
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const QString folder = scratch.filePath(QStringLiteral("ordner"));
        ASSERT_TRUE(QDir().mkpath(folder));
        // The scratch folder, the user's alone, serves as the runtime folder.
        const Ended run
            = runProgram(QString::fromUtf8(c.arguments).split(u' ', Qt::SkipEmptyParts), c.display, folder,
                         scratch.filePath(QStringLiteral("home")), scratch.path());
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, c.exitCode);
        const std::string out = run.out.toStdString();
        if (c.out.ends_with("…"))
            EXPECT_TRUE(out.starts_with(c.out.substr(0, c.out.size() - std::string("…").size()))) << out;
        else
            EXPECT_EQ(out, c.out);
        EXPECT_EQ(run.err.toStdString(), c.err);
        EXPECT_TRUE(QDir(folder).isEmpty()) << "the run made something in its program folder";
    }
}
