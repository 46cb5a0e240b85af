/*
 * Registers the dialogs, then the error window, then the result windows, each through its own
 * installer.
 */
#include "mainwindow/ProgramWindows.h"

#include "charts/windows/ResultWindowHost.h"
#include "foundation/windows/ErrPtnr.h"
#include "platform/windows/QtDialogService.h"

void installProgramWindows()
{
    installQtDialogService();
    installErrorWindow();
    installResultWindows();
}
