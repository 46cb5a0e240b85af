#pragma once

// The comparison series of the equilibrium-curve view: per survey and class the stand of the second
// species list, or the trees that left the stand (gPlanParameter.iPlwVergleich), as stem numbers or
// volumes (gPlanParameter.PlwGroesse), per hectare when the run's values are.
#include "foundation/PlanRecords.h"
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// Adds the comparison series to the display records sPlwk(survey, species) as dbPlwOpen loaded them:
// the second species list summed into the records of species 1, the leaving trees per species (from
// the plot surveys only; a company inventory yields no leaving trees). nNb is accumulated. Sets
// gProgSet.BIDatArt to the second list when the field has surveys.
void FnNbBArtDatGet(VbArray2<ldbPlw> &sPlwk);

// Adds the tally-sheet counts of record (iAufn, iBArt) to its calipered counts nBHDvDf: the staying
// trees (nStrichlBB) for the second species list, the leaving ones (nStrichlAB) for the leaving trees,
// up to the highest tally class; nStuf is raised to cover it. A class count above 32767 is error 6.
void FnsKluppStrichlistSet(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme);
