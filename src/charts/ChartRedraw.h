#pragma once

// The redraw after a run: the open chart and table windows close, the series model is built afresh for
// the view the settings select, and the chart window opens on it.
#include "evaluation/StructureAnalysis.h"
#include "foundation/FittedFunctions.h"
#include "foundation/PlanRecords.h"
#include "platform/Arrays.h"

#include <QString>

// Closes the chart window, then the table window, when they are open.
void ShowFensterUnload();

// When the structure or curve view about to be shown has nothing to show of its surveys, says why and
// returns true: a survey without trees of the species that count, a parameter without a value that the
// chart would draw there, no height curve, no Lorenz curve. The surveys are the selected one
// (giAufnAktuell), every survey for the heights of all surveys, and for the interrelation those of
// pairYears (the run's, or the selected survey's of a chart built anew). xGraphDat is the structure
// result, sPlwk the curve records (survey, species) as loaded. Other views always have something to show.
bool tellShownViewEmpty(const VbArray2<xyDat> &xGraphDat, const VbArray2<ldbPlw> &sPlwk,
                        const SurveyYears &pairYears);

// Closes both result windows, builds the series and axis titles of the current view and opens the chart
// window; a view with nothing to show says why instead (tellShownViewEmpty) and opens none. xGraphDat
// holds the structure-analysis points; sPlwk (survey, species) and sNTZDat (forecast period, species) are
// filled from the working database when the curve or the plan is shown. Sets no trap: an error reaches
// the caller's.
void GraphikAktualisieren(VbArray2<xyDat> &xGraphDat, VbArray2<ldbPlw> &sPlwk, VbArray2<ldbNTZ> &sNTZDat);
