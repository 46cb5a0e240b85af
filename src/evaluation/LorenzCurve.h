#pragma once

// The Lorenz curve of the diameter classes and the homogeneity index of every survey: the cumulative
// percentage of the trees against the cumulative percentage of their basal area or volume, from the
// thinnest occupied class upward (gAnalyseWahl.LorenzBasis, a stock reference), and the index
// gHomogenIndex (by gAnalyseWahl.LorenzModus the H value, or the G index: the area under the curve over
// the area under the diagonal).
#include "foundation/FittedFunctions.h"
#include "foundation/OpenField.h"
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// The homogeneity index of the last structure run, by survey: a part of its result.
inline FixedArray<double, maxSurveys> &gHomogenIndex = gOpenField.structure.HomogenIndex;

// The number of points of the Lorenz curve of a survey with n occupied classes: (0, 0), one point per
// occupied class, the last one at (100, 100).
constexpr int lorenzPointCount(int occupiedClasses)
{
    return occupiedClasses + 1;
}

// For every survey, the curve into yGraphDat(survey, 1 ..) from the trees before the intervention of the
// species that count, and its index. Every survey's points after the end of its curve repeat (100, 100),
// so that each survey's series ends at the full stand; the second dimension of yGraphDat grows when the
// curve needs more points. Every index is cleared first, so an index that cannot be formed is 0. A
// survey without trees, or whose trees have no basal area or volume, gets no curve and no index (its
// points stay (0, 0)); when it is the chosen survey (giAufnAktuell, none chosen: the last one) it is
// reported (a survey without trees in the words of every view, noTreesText), ErrIn becomes 1 and the later
// surveys get no curve. Returns the largest number of points of a curve.
std::int16_t FnHomogenIndex(const VbArray2<Aufnahme> &xAufnahme, VbArray2<xyDat> &yGraphDat,
                            std::int16_t &ErrIn);

// When the last computation gave the survey no curve, tells why as the computation tells it for the
// chosen survey, and returns true; false when the survey has its curve.
bool tellLorenzCurveMissing(int survey);
