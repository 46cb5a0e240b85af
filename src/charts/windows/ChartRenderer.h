#pragma once

// Draws a ChartRecord with Qt Charts: on screen (a QChart for a QChartView) and into a rectangle of a
// painter (pictures, printing). The look behind the chart component's codes:
// - line pattern 1 no line, any other (unset too) a solid line; symbol shape 1 or size 0 no
//   symbols, shapes 6, 2, 5, 13 circle, square, triangle, diamond (unset: by the series number);
// - a point without x or y is a hole: it is not drawn and breaks the line;
// - bars (chart type 2) stand at their x (series 1's x unless the data carry their own), the
//   series side by side within one class width, the group of bars of point p centred on its x;
//   line groups are drawn over them on the same axes;
// - every axis shows the axis minimum and maximum the set-up wrote (unset: the drawn data's range),
//   widened to every drawn value; a range whose minimum is not below its maximum shows 0 to 1; a
//   logarithmic axis with a minimum <= 0 starts at the largest power of ten not above the smallest
//   positive value (1 when there is none); a linear axis has its ticks at the multiples of the set-up's
//   grid spacing, or else of a round step (roundStep), a whole one where every drawn value of the axis is
//   a whole number (a year axis labels no half years);
//   value labels (labelling mode 2) stand at their x, every second (third ...) one where the plot is too
//   narrow for all of them; Y2 is kept in the record but not drawn;
// - numbers are written in the locale's form, without group separators (years read "1975");
// - a header wider than the chart wraps at blanks;
// - the legend stands at the right with the labels of each group: series s gets the group's s-th
//   label; the legend colour is its text colour, and white text gets the dark fill &H333333;
// - the header's colour is its text colour; the window-frame system colour is the palette's
//   WindowText;
// - the texts of the label collection stand at their data point.
//
// The Qt series carry object names, so that windows and tests find them: "reference" (an empty
// series attached to X and Y, always the chart's first series: QChart::mapToValue and
// mapToPosition use it), "bars G.S", "line G.S" (one per unbroken piece of series S of group G) and
// "symbols G.S".
#include "charts/ChartRecord.h"

#include <QRectF>
#include <QSizeF>

class QChart;
class QPainter;

// The tick step of a linear axis over lo .. hi: 1, 2, 2.5 or 5 times a power of ten, the smallest for which
// the whole steps around lo .. hi are at most maxSteps (1 for an empty range). With wholeNumbers only a
// whole number (1, 2, 5, 10, 20, 25 ...), for an axis of whole units such as calendar years.
double roundStep(double lo, double hi, int maxSteps = 8, bool wholeNumbers = false);

// A new chart showing the record; the caller owns it (a QChartView takes it over).
QChart *renderChart(const ChartRecord &chartRecord);
// Draws the record into the target rectangle of the painter, the chart laid out at that size.
void paintChart(const ChartRecord &chartRecord, QPainter &painter, const QRectF &target);
// Draws the record as large as the painter's viewport (a printer's printable area) allows, keeping the
// proportions of the chart as shown (shownSize, the chart's size on screen; the viewport's when empty),
// centred; the chart is laid out at its shown size and scaled, so its texts keep their size to the plot.
void printChart(const ChartRecord &chartRecord, QPainter &painter, const QSizeF &shownSize);
