#include "mainwindow/ProgramWindows.h"

#include "charts/ResultWindowHost.h"
#include "charts/windows/frmOlectra.h"
#include "foundation/windows/ErrPtnr.h"
#include "platform/windows/QtDialogService.h"

void installProgramWindows()
{
    installQtDialogService();
    installErrorWindow();
    setChartWindowLoader([] { frmOlectra::load(); });
}
