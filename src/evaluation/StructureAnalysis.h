#pragma once

// The stand structure analysis of the open field (gAnalyseWahl.BSAIndex): 1 a structure parameter over
// the calendar years of the surveys, per strength class; 2 over the diameter classes, per survey; 3 the
// interrelation of two parameters, per strength class; 4 the Lorenz curve with the homogeneity index,
// per survey. It leaves the chart data in the caller's array, the leaving stock in gBSAWerte, the data
// ranges in gBSAXMin .. gBSAYMax and the point and series counts in gnGraphPunkte / gnGraphReihen.
//
// A point updates the x range only when its x is above 0 and the y range only when its y is above 0;
// minimum and maximum are taken in single precision.
//
// Strength classes (gBestand.nSTK, gBestand.STKGrenze) cover the whole stand: class k runs from limit k
// up to below limit k + 1, the last one from its lower limit up, whatever the trees' diameters; their
// values add up to the stand's. A single class group runs from its first to its last class, both
// included.
#include "foundation/FittedFunctions.h"
#include "foundation/OpenField.h"
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <QString>
#include <cstdint>

// The leaving stock of the last over-diameter run (survey, class): the harvested and dead trees, with
// one survey its harvested trees, of the species that count, in the unit of the parameter (stem number,
// basal area or volume; 0 for the other parameters).
inline VbArray2<double> &gBSAWerte = gOpenField.structure.BSAWerte;
// The data ranges of the last run (start values 99999, 99999, 0, 0).
inline double &gBSAXMin = gOpenField.structure.BSAXMin;
inline double &gBSAYMin = gOpenField.structure.BSAYMin;
inline double &gBSAXMax = gOpenField.structure.BSAXMax;
inline double &gBSAYMax = gOpenField.structure.BSAYMax;

// The structure analysis of the kind in gAnalyseWahl.BSAIndex into yGraphDat (dimensioned here). Loads
// or computes the stand tables and periods, converts them per hectare when asked (the annual harvest
// and the harvested trees of the stand tables included), fits or reads the height curves for heights
// and h/d, computes the volumes when they are missing. ErrIn = 0 on success; 1 when the analysis cannot
// run (one survey for kinds 1 and 3, with a message) or a called computation failed. The classes of one
// class group on the run's grid go with the result (classGroupOnGrid).
void FnBSAnalyse(VbArray2<xyDat> &yGraphDat, std::int16_t &ErrIn);

// The calendar years of the surveys an interrelation takes, first to last.
struct SurveyYears
{
    std::int16_t first = 0;
    std::int16_t last = 0;

    bool operator==(const SurveyYears &) const = default;
};

// The years the committed settings give the interrelation (gAnalyseWahl.AufnJahrAnf .. AufnJahrEnd).
SurveyYears interrelationYears();

// Dimensions zGraphDat for the interrelation pairs of every survey (strength class, point), cleared.
void dimensionInterrelationPairs(VbArray2<xyDat> &zGraphDat);

// The interrelation points of the surveys whose calendar year lies in `years` into zGraphDat(strength
// class, point) (dimensioned by the caller), widening the data ranges; gnGraphPunkte = the largest number
// of points of a strength class. What it does not write stays as it was.
void FnXYDatGet(const VbArray2<Aufnahme> &zAufnahme, const VbArray2<Period> &zPeriod,
                VbArray2<xyDat> &zGraphDat, const SurveyYears &years);
// Widens the data ranges by the interrelation pairs of all surveys; stores no point.
void FnXYMaxDatGet(const VbArray2<Aufnahme> &zAufnahme, const VbArray2<Period> &zPeriod);

// The stand tables and periods per hectare as the structure analysis shows them, when
// gProgSet.bxInHektar is set: TrHektarWert, then the annual harvest of the periods and the harvested
// trees of the stand tables, which it leaves per plot. Nothing changes when the conversion refuses.
void structureTablesPerHectare(VbArray2<Aufnahme> &xAufnahme, VbArray2<Period> &xPeriod);

// Whether the interrelation takes the survey (1 .. gBestand.nAufn): its year lies in `years`.
bool interrelationTakesSurvey(int survey, const SurveyYears &years);

// The classes of the field's grid (gBestand.mBHD, by their names) that one class group (gBestand.nSTK = 1)
// takes, first and last: what the analysis groups, whatever the limits name beyond the grid. The limits
// themselves when the group takes no class of the grid; nothing (0, 0) for strength classes.
ClassRange classGroupOnGrid();

// What the last structure analysis found in a survey (1 .. gBestand.nAufn), for a view with nothing to
// show of it to say why: whether it holds trees of the species that count, and, in the interrelation,
// whether it gives a pair whose values are both above 0 (the chart draws no other). False for a survey
// the last analysis did not reach.
bool surveyHoldsTrees(int survey);
bool surveyGivesPairs(int survey);

// Resets the chart ranges gXMin, gYMin, gXMax, gYMax to 99999, 99999, 0, 0.
void XYMinMaxReset();

// Forgets the structure result and the committed entry (the state at program start).
void resetStructureAnalysis();
