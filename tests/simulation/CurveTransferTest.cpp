// The transfer of the simulated curves into the field's curve records.
#include "foundation/OpenField.h"
#include "foundation/PlanRecords.h"
#include "foundation/StandRecords.h"
#include "simulation/GrowthSimulation.h"

#include <gtest/gtest.h>

TEST(GrowthSimulationTransfer, CopiesTheSimulatedClassesOfTheLastSurveyOnly)
{
    gBestand.nAufn = 2;
    gBestand.nBArt = 1;
    Bestand copy = gBestand;
    // Caps the transfer at four classes, while the loop below fills six, so a copy that ran past
    // the cap would show in classes 5 and 6.
    copy.nStufBArt(1) = 4;
    VbArray<PLWkurve> simulated(0, 1);
    PLWkurve &s = simulated(1);
    for (int k = 1; k <= 6; ++k) {
        s.mBHD(k) = float(4 * k);
        s.nKombination(k) = k;
        s.nPlwk(k) = 10 * k;
        // Nonzero on purpose: the expected record leaves these fields and the stock at their
        // defaults, so copying the whole record would fail the comparison.
        s.nMitscherlich(k) = 5;
        s.nBeob(k) = 7;
    }
    s.PlwVorrat = 3.0;
    VbArray2<PLWkurve> curves(0, 2, 0, 1);
    wm_PlwkDatSet(simulated, copy, curves);

    PLWkurve expected;
    for (int k = 1; k <= 4; ++k) {
        expected.mBHD(k) = float(4 * k);
        expected.nKombination(k) = k;
        expected.nPlwk(k) = 10 * k;
    }
    EXPECT_EQ(curves(2, 1), expected) << "classes 5 and 6 and the other fields are not copied";
    // With two surveys, row 1 must stay untouched.
    EXPECT_EQ(curves(1, 1), PLWkurve {});
}
