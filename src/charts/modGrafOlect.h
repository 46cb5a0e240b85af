#pragma once

// The series data of the chart that is shown or about to be shown. The chart set-up routines fill
// them; the chart window, the structure table and the text report read them. Every array is
// dimensioned from 0 by its writer (series, point); index 0 is never used.
#include "foundation/ModGlobaldefinition.h"
#include "platform/Arrays.h"

#include <QString>

// Line mode: the line series (series, point).
extern VbArray2<xyDat> gGraphDat;
// Bar mode: the bar series (series, point).
extern VbArray2<xyDat> gGraphDat2;
// Bar mode: the line series drawn over the bars (series, point).
extern VbArray2<xyDat> gGraphDat3;
// Line mode: the label of each series.
extern VbArray<QString> gsLegende;
// The data range of the shown series, from which the axes are derived.
extern double gXMin;
extern double gXMax;
extern double gYMin;
extern double gYMax;

// Empties the series data (the state at program start).
void resetChartData();
