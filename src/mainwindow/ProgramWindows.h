#pragma once

// Connects the computations to the program's windows where they ask for one: the Qt dialogs, the error
// window and the chart window that a redraw opens. The computations know none of them.
void installProgramWindows();
