#pragma once

// The set-up of a chart from the chart series model (modGrafOlect.h): the line-chart and the
// bar-chart set-up, the legend, the header, the alignment of the second Y axis and the grid, and
// the clean-up of the bar series when the chart window closes. They write a ChartRecord (the chart
// window's, or the plan evaluation window's own) and never draw; each traps its errors and shows
// the error window.
#include "charts/ChartRecord.h"

// Line chart (gbBalken false): sizes both groups from gnKurven / gnKurven2, styles the series by
// their flags, sets ranges, titles, axis lines, grid and font. Raises a positive gYMin to 0 in the
// global itself.
void SetupChart(ChartRecord &chart);
// Bar chart with a line over the bars (gbBalken true): chart types, bar colours gOCFarbe(s + 1),
// the line in gOCFarbe(s), ranges of X, Y and Y2, logarithmic Y in the curve view on request, and
// value labels at the class midpoints. Writes nothing of the model.
void SetupBarChart(ChartRecord &chart);

// Appends the series labels of the model to the groups' legend lists (bar mode clears group 1
// first) and formats the legend. Leaves the chart's batch flag off.
void LegendeFormatieren(ChartRecord &chart);
// The header: gGraphikTitel when Standard, else gsYTitel; shown when zeigen.
void TitelBeschriften(ChartRecord &chart, bool Standard, bool zeigen);
// Gives Y and Y2 the same minimum (0 when Y's is not negative) and the same maximum.
void FinalizeChart(ChartRecord &chart);
// The spacing of the horizontal grid lines for the largest value Max (0 for 0).
double FnGridLineSpace(double Max);
// The grid of the chart window's chart (the one SetupChart sets up, its only caller).
void GitterNetz(ChartRecord &chart, double MaxYWert);

// Ends bar mode when the chart window closes: flags and bar counts 0, the six bar arrays erased.
// After a line chart it changes nothing.
void GraphikAufraeumen();
