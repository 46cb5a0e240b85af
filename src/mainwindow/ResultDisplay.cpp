// The display of results: chart and table windows, survey stepping.
#include "mainwindow/MDIFormZEF.h"

void MDIFormZEF::GraphikTablAusblenden()
{
    // stub: result display issue
    unloadWindow(loadedWindow(QStringLiteral("frmOlectra")));
    unloadWindow(loadedWindow(QStringLiteral("frmTabelle")));
}
