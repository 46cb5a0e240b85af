#include "mainwindow/MDIFormZEF.h"
#include "mainwindow/ProgramWindows.h"
#include "platform/ProgramInfo.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    useProgramLocale();
    installQtTranslations(app);
    installProgramWindows();
    MDIFormZEF window;
    window.MDIForm_Load();
    return app.exec();
}
