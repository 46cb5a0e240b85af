#pragma once

// The series of the four structure views from the structure result (gAnalyseWahl.BSAIndex): 1 a stand
// parameter over the calendar years per class group, 2 over the diameter classes (bars with the leaving
// stand, lines for the others), 3 the interrelation of two stand values with its fitted line, 4 the
// Lorenz curve with the line of maximal homogeneity. OlBSADefination (ChartSeries.h) has chosen the mode
// and dimensioned the series model before; the ranges are widened in single precision.
#include "evaluation/StructureAnalysis.h"
#include "foundation/FittedFunctions.h"
#include "platform/Arrays.h"

// Writes the points, labels, colours, line and symbol flags and ranges of the current structure view
// from the structure result xGraphDat (read only); in view 3 also gWBFunktion, the function
// y = c1 * x^c2 * e^(c3 * x) fitted to the pooled pairs.
void OlBSADatSet(const VbArray2<xyDat> &xGraphDat);

// Whether the view over diameter draws anything of the survey from the structure result xGraphDat, by
// the rules OlBSADatSet draws with: a class's bars when it keeps or loses stock (stems, basal area,
// volume), a point of every class for the annual harvest and the harvest rates, for the other
// parameters a point whose class diameter and value are both above 0.
bool diameterViewDrawsSurvey(const VbArray2<xyDat> &xGraphDat, int survey);

// The years of an interrelation of the selected survey (giAufnAktuell) alone: its year, first and last.
SurveyYears selectedSurveyYears();

// The interrelation pairs of the selected survey (giAufnAktuell) into yGraphDat (dimensioned by the
// caller): the stored stand tables read per hectare when the run's values are, as the structure analysis
// reads them. The committed settings keep their years.
void BSAXYDatGet(VbArray2<xyDat> &yGraphDat);
