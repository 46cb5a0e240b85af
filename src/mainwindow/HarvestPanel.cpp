// The harvest-planning panel: the planning period and the per-species targets.
#include "mainwindow/MDIFormZEF.h"

void MDIFormZEF::NTZVorgabeUpdate()
{
    // stub: the harvest-planning panel
}
