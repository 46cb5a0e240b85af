#pragma once

// Structure results filled by hand, as the structure analysis leaves them, for the series and table
// tests: a field of three surveys (1985, 1990, 2000) on classes of 4 cm, survey 2 selected.
#include "charts/ChartSeries.h"
#include "charts/StructureSeries.h"
#include "evaluation/StructureAnalysis.h"
#include "evaluation/StructureParameters.h"
#include "foundation/FittedFunctions.h"
#include "foundation/OpenField.h"
#include "foundation/SharedChoices.h"
#include "foundation/StructureChoices.h"
#include "foundation/modOCcolor.h"

#include <vector>

inline void structureField()
{
    gBestand.KeyFeld = QStringLiteral("Drei");
    gBestand.nAufn = 3;
    gBestand.AufnDatum(1) = Date::fromYmd(1985, 6, 1);
    gBestand.AufnDatum(2) = Date::fromYmd(1990, 7, 1);
    gBestand.AufnDatum(3) = Date::fromYmd(2000, 6, 1);
    gBestand.StufBreite = 4;
    gBestand.nSTK = 3;
    gProgSet.DMin = 6.0f;
    gAnalyseWahl.dStufArt = classGrouping::StrengthClasses;
    gAnalyseWahl.XYScale = axisScale::Variable;
    gAnalyseWahl.dStufScale = classScale::Absolute;
    gAnalyseWahl.HWert = heightSurveys::Selected;
    giAufnAktuell = 2;
    ModOCcolorSet(gOCFarbe);
    BSABPTextSet();
}

// A result array (0 to rows, 0 to cols) with the given points from (1, 1) on, row after row.
inline VbArray2<xyDat> structureResult(int rows, int cols, const std::vector<std::vector<xyDat>> &points)
{
    VbArray2<xyDat> result(0, rows, 0, cols);
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = 0; j < points[i].size(); ++j)
            result(int(i) + 1, int(j) + 1) = points[i][j];
    return result;
}

inline void dataRanges(double xMin, double xMax, double yMin, double yMax)
{
    gBSAXMin = xMin;
    gBSAXMax = xMax;
    gBSAYMin = yMin;
    gBSAYMax = yMax;
}

// Defines and fills the view (OlBSADefination with gnGraphPunkte, then OlBSADatSet).
inline void showStructure(structureView::View view, structureParameter::Parameter bpid, std::int16_t points,
                          const VbArray2<xyDat> &result)
{
    gAnalyseWahl.BSAIndex = view;
    gAnalyseWahl.BPID = bpid;
    gnGraphPunkte = points;
    OlBSADefination(gnGraphPunkte);
    OlBSADatSet(result);
}

// Survey 2 over five classes 6 .. 22 cm with an empty class at 10 cm (the leaving stand in gBSAWerte).
inline VbArray2<xyDat> treeNumbers()
{
    gBSAWerte.ReDim(0, 3, 0, 5);
    gBSAWerte(2, 1) = 2;
    gBSAWerte(2, 2) = 1;
    dataRanges(6, 30, 1, 12);
    return structureResult(3, 5,
                           {{{6, 12}, {10, 8}, {14, 4}, {18, 2}, {22, 0}},
                            {{6, 10}, {10, 0}, {14, 6}, {18, 3}, {22, 1}},
                            {{6, 9}, {10, 7}, {14, 5}, {18, 3}, {30, 1}}});
}

// Basal area of survey 2: the trees of the 10 cm class all left, the 18 cm class is empty.
inline VbArray2<xyDat> basalAreas()
{
    gBSAWerte.ReDim(0, 3, 0, 5);
    gBSAWerte(2, 2) = 0.3;
    gBSAWerte(2, 5) = 0.05;
    dataRanges(6, 22, 0.1, 0.5);
    return structureResult(3, 5, {{}, {{6, 0.5}, {10, 0}, {14, 0.2}, {18, 0}, {22, 0.1}}});
}
