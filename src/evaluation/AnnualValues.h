#pragma once

// The period counts of a species turned into values per year and rates per tree, with the tally-sheet
// moves merged in, and the first period's values copied to the first survey.
#include "foundation/SurveyRecords.h"

#include <cstdint>

// For every survey of species iBArt: adds the tally moves, harvest and staying trees of
// xProdandifferenz to the period record, computes the annual values and rates of every class, and adds
// the survey's tally counts to its stand table (unless they were derived from its calipered trees, which
// the stand table already holds). Surveys are taken in ascending order: the start count of
// a period reads the earlier survey's completed stand table.
void SumAnnualKluppStrichliste(std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme,
                               const VbArray2<ProdanDifferenz> &xProdandifferenz, VbArray2<Period> &xPeriod);

// The annual values and rates of class iSt of xPeriod(iAufn, iBArt), from xSum (the diameter gain of
// the class moves, cm) and ySum (the trees in the class at the start of the period):
//   rEW = xSum / ySum / L, rNTZ = nNutz / ySum / L (0 when L or ySum is not above 0), bounded so that
//   moving up and being harvested together never exceed one tree per tree and year;
//   iR = the mean annual radial increment (mm) / 5, the annual diameter increment in cm;
//   iNTZ = nNutz / L (both 0 when L is not above 0).
void FnPeriodAnnualCalculate(std::int16_t iAufn, std::int16_t iBArt, std::int16_t iSt, double xSum,
                             double ySum, VbArray2<Period> &xPeriod);

// Copies the per-class increments, moves, ingrowth and rates of the period ending at survey iAufn into
// the record of survey iAufn - 1, for the classes of the stand table of survey iAufn. Length, keys,
// class diameters and the counts of harvest, mortality and leaving stay the earlier record's own.
void iPeriodAdd(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &zAufnahme,
                VbArray2<Period> &zPeriod);
