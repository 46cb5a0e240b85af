// The main of the test programs without windows: a QGuiApplication on the offscreen platform, which
// gives the computations Qt's event loop and fonts and hands the locale to the C library as the
// program's QApplication does.
#include "TestRunner.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return runTests(argc, argv, [] { return std::make_unique<ScriptedDialogs>(); });
}
