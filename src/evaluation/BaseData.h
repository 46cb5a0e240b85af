#pragma once

// The base data of the open field: per species and survey the stand table, per species and period the
// period record, the mean period length and the transition coefficients of every species, derived from
// the plot tables of the working database and stored in its tables Bestand, Period and Matrix. Every
// analysis starts from them (or from the stored tables while gStatusFlags.bBasDatOK holds).
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// Dimensions both arrays afresh (survey 0..nAufn, species 0..nBArt) and fills them species by species:
// calipered trees and period increments, tally sheets, annual values and, with several surveys, the
// copy of the first period and the increment function. Then the cumulative basal area of every survey,
// and the saves: the stand tables always; the periods when some species has two consecutive calipered
// surveys; the transition coefficients with two to four surveys from the increment function, with five
// or more the smoothed measured ones. A period without a growing season between its surveys is reported
// once and left out of the increments and of the mean period length. Counts stay per plot.
void FnBasDatBerechnen(VbArray2<Aufnahme> &xAufnahme, VbArray2<Period> &xPeriod);

// The field key and the class diameters of the field's grid into the records of species iBArt.
void FnAufnPeriodStufSet(std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme, VbArray2<Period> &xPeriod);

// The survey dates and the species key into the records of species iBArt, the plot areas into
// gBestand.Feldgroesse, from table Aufnahme in date order.
void xAufnBArtGet(std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme, VbArray2<Period> &xPeriod);

// The calipering path of species iBArt: the trees of every survey, the period length and increments of
// every pair of consecutive surveys that both hold trees of the species (gProgSet.bPeriodOK tells whether
// one did), gBestand.PeriodMittel, and the species' smoothed measured coefficients in
// smMatCoef(coefficient, class, iBArt).
void sXKluppBerchnen(std::int16_t iBArt, VbArray2<Aufnahme> &yAufnahme, VbArray2<Period> &yPeriod,
                     VbArray3<double> &smMatCoef);
