#pragma once

// The period between two consecutive surveys of a species, tree by tree: class moves, ingrowth,
// harvest, mortality, the mean radial increment per class and the five-year steps of the transition
// matrices; and the cumulative basal area per class of a survey.
#include "foundation/SurveyRecords.h"
#include "platform/VbDate.h"

#include <cstdint>

// The length in years of the period between two survey dates: the whole years between them plus the
// growing-season fraction of the months (April to September in fifths of a year, earlier months
// counting as April, later ones as September). 0 or less when the later survey falls into the same
// or an earlier growing season; such a period has no increments.
double periodLength(const Date &earlier, const Date &later);

// Compares the trees of survey iAufn - 1 (xBaumVor) and iAufn (xBaumNach) of species iBArt and counts
// into xPeriod(iAufn) the class moves (nVerbl, nEinw1, nEinwh by the earlier class), the growing trees
// and their mean annual radial increment (nZuw, iR, mm), the ingrowth (nEinw0 by the later class) and
// the harvest at the last survey (nNutz); into xPeriod(iAufn - 1) the harvest at survey iAufn - 1
// (nNutz), the trees that died in the period (nMort) and those harvested at survey iAufn (nAus). The
// five-year steps of the period are stored under iAufn in xmxArray(coefficient, class, survey).
// A period of length 0 or less gives no increments and no steps. An earlier tree without a plausible
// diameter is reported (" Messungsfehler") and counted all the same.
void iPeriodZuwachs(std::int16_t iAufn, std::int16_t iBArt, VbArray<baum> &xBaumVor, VbArray<baum> &xBaumNach,
                    VbArray2<Aufnahme> &xAufnahme, VbArray2<Period> &xPeriod, VbArray3<double> &xmxArray);

// The cumulative basal area (m²) of each class of xAufnahme(iAufn, iBArt): the basal area of the mean of
// the stand before and after the intervention, in the class and every class above it, of all species
// (gProgSet.bBArtGruppen) or of the chosen species gProgSet.sBArt. It reads the other species' stand
// tables of the survey, so it runs once all of them are complete.
void FNcmGFl(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme);
