#pragma once

// The stand tables of a company-inventory field: one per species group, for the last survey.
#include "foundation/ModGlobaldefinition.h"
#include "platform/Arrays.h"

#include <cstdint>

// The stand table of species group i from the company inventory into yAufnahme(last survey, i). With
// gProgSet.BIDatArt 2, i is a position after the main species (gBestand.nBArt + position in the second
// species list): the routine lowers the caller's i by gBestand.nBArt. Never pass a loop index.
void BIBestandsDatGet(std::int16_t &i, VbArray2<Aufnahme> &yAufnahme);
