#pragma once

// The project and working databases of the open field (module ModdbManag): moving a field into the
// working database and deleting fields, the stand tables, periods and transition coefficients of a
// run, the per-hectare conversion and the small lookups. The index helpers FnBHDStufGet,
// FnPrognoseJahrIndexGet and FnBArtIndexGet of the same module are in foundation/ModdbManag.h.
#include "foundation/ModGlobaldefinition.h"

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Placing stored rows into the records (shared by every loader of the working database)

// The index of the date among gBestand.AufnDatum(1 .. gBestand.nAufn), compared by calendar day;
// 0 when the date is not a survey of the field (the loaders skip such a row).
std::int16_t surveyIndexOfDate(const Date &date);

// The class of a stored class diameter on the field's class grid: class k has the mid diameter
// gBestand.mBHD(1) + (k - 1) * gBestand.StufBreite (gProgSet.DMin for class 1 while the grid has no
// classes yet), and a diameter belongs to the class whose mid diameter is nearest, within half a
// class width (a diameter exactly between two classes goes to the lower one). 0 for a diameter of 0
// or below and for one whose class would lie outside 1 to 40. A class width of 0 or below raises
// error 5 with a German message.
std::int16_t classIndexOnGrid(double classDiameter);
