#pragma once

// A stored harvest plan for the plan evaluation tests: field "Feld A" with the species "Fi" and "Ta",
// its last survey on 12.10.2003, four forecast periods (2008 to 2023) on classes of 4 cm from 6 cm, the
// plan in table Nutzung and the transition coefficients in table Matrix of the working database in the
// temporary program folder.
//
// Period p holds 6 + p classes per species; class k of species s stands with 10 s + k stems before the
// harvest (species "Ta" with 12.5 in class 7, 30 cm), a harvest of 1 stem (none in class 1), ingrowth
// 3 (class 1) and no mortality. "Fi" stays in its class, "Ta" moves up one class every period.
#include "common/TestSupport.h"
#include "foundation/PlanRecords.h"
#include "platform/Arrays.h"

constexpr int fixtureClasses(int p)
{
    return 6 + p;
}
double fixtureStems(int s, int k);

// Sets the field and the plan globals, and stores the plan and the coefficients; returns the stored plan.
VbArray2<Nutzung> storeEvaluationPlan(const TempProgramFolder &folder);

// Coefficients by species (0 to 2): "stay" keeps every stem in its class, otherwise all move up one.
VbArray<mxParameter> fixtureCoefficients(bool speciesOneStays, bool speciesTwoStays);
