#pragma once

// Class data of the second bar series of the equilibrium-curve view: the stem numbers of the species of
// the second species list, or the trees that left in the period before each survey. The records belong
// to the view's data procedure (fresh for each call, indexed survey, species); nothing is saved.
#include "foundation/SurveyRecords.h"

#include <QString>
#include <cstdint>

// The calipered trees of survey iAufn of the species sBArt into xBaum and yAufnahme(iAufn, iBArt), classed
// with the limits of position iBArt of the main species list. Unlike the stand tables it keeps no harvest
// count, leaves the field's class count alone and, without rows, leaves nStuf as it was.
void xBaumNBGet(std::int16_t iAufn, std::int16_t iBArt, const QString &sBArt, VbArray<baum> &xBaum,
                VbArray2<Aufnahme> &yAufnahme);

// The tally rows of every collective of survey iAufn for gBestand.KeyBArt2(iBArt) into
// xAufnahme(iAufn, iBArt): nStrichlBB sums the staying trees, nStrichlAB the leaving ones.
void znStrichlistGet(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme);

// The trees of gBestand.KeyBArt(iBArt) calipered at survey iAufn (2 or more) that left after survey
// iAufn - 1 and by survey iAufn, counted by class into nBHDvDf: reason "1" (planned harvest) into the
// record of survey iAufn when gPlanParameter.AusscheidArt counts the planned harvest, reasons greater
// than "1" (other leaving) into the record of survey iAufn - 1 when it counts the other leaving.
void FnAusScheidenDatGet(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme);
