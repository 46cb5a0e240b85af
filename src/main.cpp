#include "mainwindow/MDIFormZEF.h"
#include "mainwindow/ProgramWindows.h"
#include "platform/ProgramInfo.h"

#include <QApplication>
#include <QEvent>
#include <cstdio>
#include <ctime>

static double nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}
#define MARK(what) std::fprintf(stderr, "MARK %.2f %s\n", nowMs(), what)

struct PaintWatch : QObject
{
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) { MARK("paint"); std::fflush(stderr); std::_Exit(0); }
        return false;
    }
};

int main(int argc, char *argv[])
{
    MARK("main");
    QApplication app(argc, argv);
    MARK("qapp");
    useProgramLocale();
    installQtTranslations(app);
    MARK("translations");
    installProgramWindows();
    MARK("programwindows");
    MDIFormZEF window;
    MARK("ctor");
    PaintWatch watch;
    window.installEventFilter(&watch);
    window.MDIForm_Load();
    return app.exec();
}
