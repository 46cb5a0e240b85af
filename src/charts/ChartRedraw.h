#pragma once

// The redraw after a run: the open chart and table windows close, the series model is built afresh for
// the view the settings select, and the chart window opens on it.
#include "foundation/ModGlobaldefinition.h"
#include "platform/Arrays.h"

// Closes the chart window, then the table window, when they are open.
void ShowFensterUnload();

// Closes both result windows, builds the series and axis titles of the current view and opens the chart
// window. xGraphDat holds the structure-analysis points; sPlwk (survey, species) and sNTZDat (forecast
// period, species) are filled from the working database when the curve or the plan is shown. Sets no
// trap: an error reaches the caller's.
void GraphikAktualisieren(VbArray2<xyDat> &xGraphDat, VbArray2<ldbPlw> &sPlwk, VbArray2<ldbNTZ> &sNTZDat);
