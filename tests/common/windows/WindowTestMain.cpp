// The main of the test programs with windows: a QApplication on the offscreen platform and the
// program's windows where the computations ask for one.
#include "ScriptedWindowDialogs.h"

#include "charts/windows/ResultWindowHost.h"
#include "common/TestRunner.h"
#include "mainwindow/ProgramWindows.h"

#include <QApplication>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installProgramWindows();
    return runTests(
        argc, argv, [] { return std::make_unique<ScriptedWindowDialogs>(); },
        [] { setResultWindowHost(nullptr); });
}
