#pragma once

// The chart series model: the one chart that is shown or about to be shown, a part of the open field
// (gOpenField.chart), made anew with it. The view routines
// write it (counts, dimensions, values, labels, styles, ranges); the chart set-ups, the chart
// window, the structure table and the text report read it. Every array is dimensioned from 0 by
// its writer (series, or series and point); index 0 is never used. Flags are 16-bit integers with
// -1 for true; colours are &HBBGGRR values. The three titles (gGraphikTitel, gsXTitel, gsYTitel)
// and the structure counts gnGraphPunkte and gnGraphReihen live in foundation/OpenField.h.
#include "foundation/FittedFunctions.h"
#include "foundation/OpenField.h"
#include "platform/Arrays.h"

#include <QString>
#include <cstdint>

// Mode: true shows bars (group 1) with a line group over them (group 2); false shows line series.
inline std::int16_t &gbBalken = gOpenField.chart.bBalken;

// Line mode, chart group 1.
inline std::int16_t &gnKurven = gOpenField.chart.nKurven; // number of series
inline VbArray<std::int16_t> &giPunkte = gOpenField.chart.iPunkte; // (0 to gnKurven): points of series s
inline VbArray2<xyDat> &gGraphDat
    = gOpenField.chart.GraphDat; // (series, point): point p of series s, p = 1 .. giPunkte(s)
inline VbArray<QString> &gsLegende = gOpenField.chart.sLegende; // (0 to gnKurven): label of series s
inline VbArray<std::int16_t> &gbReiheLinie
    = gOpenField.chart.bReiheLinie; // series s drawn as a line of width 1 in gOCFarbe(s)
inline VbArray<std::int16_t> &gbReiheSymbol
    = gOpenField.chart.bReiheSymbol; // series s drawn with symbols by its number
inline VbArray<std::int32_t> &glReiheFarbe = gOpenField.chart.lReiheFarbe; // symbol colour of series s
inline std::int16_t &gbNurLinien
    = gOpenField.chart.bNurLinien; // the second line-pattern rule of the line set-up (interrelation)

// Line mode, chart group 2. No view writes it: gnKurven2 stays 0 and the group stays empty.
inline std::int16_t &gnKurven2 = gOpenField.chart.nKurven2;
inline VbArray<std::int16_t> &giPunkte2
    = gOpenField.chart.iPunkte2; // the set-up and the fill use entry 1 for every series
inline VbArray<QString> &gsLegende2 = gOpenField.chart.sLegende2;
// gGraphDat2 holds its values (shared with the bar series below).

// Bar mode: the bar series (chart group 1). Every series of both bar-mode groups has the same
// number of points, at most 40, point p at the class midpoint p; the set-up takes the count of
// every bar series from giBalkenPunkte1(1) and that of every line series from giBalkenPunkte1(2).
inline std::int16_t &gnBalkenReihen1 = gOpenField.chart.nBalkenReihen1; // 2 or 3
inline VbArray<std::int16_t> &giBalkenPunkte1 = gOpenField.chart.iBalkenPunkte1; // (0 to gnBalkenReihen1)
inline VbArray2<xyDat> &gGraphDat2
    = gOpenField.chart.GraphDat2; // (series, point): x = class midpoint, y = bar height
inline VbArray<QString> &gsBalkenLegende1 = gOpenField.chart.sBalkenLegende1;

// Bar mode: the line series drawn over the bars (chart group 2).
inline std::int16_t &gnBalkenReihen2 = gOpenField.chart.nBalkenReihen2; // 0 or 1
inline VbArray<std::int16_t> &giBalkenPunkte2 = gOpenField.chart.iBalkenPunkte2; // (0 to gnBalkenReihen2)
inline VbArray2<xyDat> &gGraphDat3 = gOpenField.chart.GraphDat3; // (series, point)
inline VbArray<QString> &gsBalkenLegende2 = gOpenField.chart.sBalkenLegende2;

// The data range of the shown series as its writer computed it (XYMinMaxReset starts it at
// 99999 / 0); the set-ups add the class width below X and the headroom above Y themselves.
inline double &gXMin = gOpenField.chart.XMin;
inline double &gXMax = gOpenField.chart.XMax;
inline double &gYMin = gOpenField.chart.YMin;
inline double &gYMax = gOpenField.chart.YMax;

// Widen the x or y range by v: the smaller and the larger of the range's end and v, both compared and
// stored in single precision (FnMinSng, FnMaxSng); error 6 for a value beyond single precision.
void widenX(double v);
void widenY(double v);

// Empties the series model (the state at program start).
void resetChartData();
