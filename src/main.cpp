#include "foundation/ProgramFolder.h"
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
    // A second program on the same folder ends here, before it touches a database.
    if (!claimProgramFolder())
        return 1;
    MDIFormZEF window;
    window.MDIForm_Load();
    return app.exec();
}
