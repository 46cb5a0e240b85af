#include "database/UserDataFolder.h"
#include "mainwindow/MDIFormZEF.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/ZefPictures.h"
#include "platform/CommandLine.h"
#include "platform/HeapWarming.h"
#include "platform/ProgramInfo.h"
#include "platform/windows/FontLoading.h"
#include "platform/windows/ProgramStyle.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // --help and --version are answered in the terminal, with or without a display.
    if (const std::optional<int> answered = answerInTerminal(argc, argv))
        return *answered;
    // fontconfig's configuration is read while the application object is made, and the memory the first
    // frame is drawn in written ahead.
    const FontConfigurationReading fontConfiguration;
    const HeapWarming heapWarming(HeapWarming::firstFrameBytes);
    DisplayStartGuard displayStart(argc, argv);
    QApplication app(argc, argv);
    displayStart.started();
    if (const int refused = refuseArgumentsLeft(argc, argv))
        return refused;
    // The fonts are read while the window is built and the databases are opened, not when its first text
    // is measured.
    const FontLoading fonts(fontConfiguration);
    installProgramStyle();
    // The desktop finds the program's entry, and so its icon, by this name; every window shows the icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZEF_APP_ID));
    QApplication::setWindowIcon(zefProgramIcon());
    useProgramLocale();
    installQtTranslations(app);
    installProgramWindows();
    // The first start of an installed program makes the user's data folder, and a folder without databases
    // gets them; a second program on the same folder ends here, before it touches a database.
    if (!startOnProgramFolder(preparedDatabasesFolder()))
        return 1;
    MDIFormZEF window;
    window.MDIForm_Load();
    return app.exec();
}
