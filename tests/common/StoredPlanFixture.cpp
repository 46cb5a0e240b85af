/*
 * Builds one small harvest plan in the globals and in the databases of a temporary program folder.
 * storeEvaluationPlan() creates the databases and points the connection there, then fills the
 * field and plan globals, and finally saves the plan and the transition coefficients. The figures
 * follow simple formulas, so a test can work out its expected results by hand or through the same
 * helper functions.
 */
#include "common/StoredPlanFixture.h"

#include "database/ModdbManag.h"
#include "database/ModdbManagResults.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/OpenField.h"
#include "platform/VbTypes.h"

#include <gtest/gtest.h>

// Species 1 has 13 stems in class 3; species 2 has 22 in class 2 but 12.5 instead of 27 in class
// 7. These values are exact in float as well, so storing them in the plan loses nothing.
double fixtureStems(int s, int k)
{
    return s == 2 && k == 7 ? 12.5 : 10.0 * s + k;
}

VbArray<mxParameter> fixtureCoefficients(bool speciesOneStays, bool speciesTwoStays)
{
    VbArray<mxParameter> coefficients(0, 2);
    for (int s = 1; s <= 2; ++s) {
        const bool stays = s == 1 ? speciesOneStays : speciesTwoStays;
        // Column 1 is the share that stays in its class, column 2 the share that moves up one.
        // With 1.0 in column 2, all stems of class 3 go to class 4.
        for (int k = 1; k <= maxClasses; ++k)
            coefficients(s).coef(k, stays ? 1 : 2) = 1.0;
    }
    return coefficients;
}

VbArray2<Nutzung> storeEvaluationPlan(const TempProgramFolder &folder)
{
    createMissingDatabases(folder.path());
    // Without this the saves below would not go to the database just created in the temporary
    // folder.
    DataEnv1.ConndbtZEF.setDatabasePath(folder.file(dbtZEFFileName));

    gBestand.KeyFeld = QStringLiteral("Feld A");
    gBestand.nBArt = 2;
    gBestand.KeyBArt(1) = QStringLiteral("Fi");
    gBestand.KeyBArt(2) = QStringLiteral("Ta");
    gBestand.nAufn = 1;
    gBestand.AufnDatum(1) = Date::fromYmd(2003, 10, 12);
    gBestand.Feldgroesse(1) = 1.0;
    gProgSet.DMin = 6.0f;
    gProgSet.lPrognose = 5;
    gProgSet.bBArtGruppen = vbTrue;
    gProgSet.AufnahmeStatus = surveyKind::PlotSurveys;
    gProgSet.KeyiModell = planningMode::HarvestPlanning;
    gBestand.StufBreite = 4;
    gBestand.nStuf = 16;
    // Class 1 gets 6, class 7 gets 30 and class 16, the last one in use, gets 66.
    for (int k = 1; k <= maxClasses; ++k)
        gBestand.mBHD(k) = 6.0 + 4.0 * (k - 1);
    gPlanParameter.nPrognose = 4;
    gPlanParameter.gwBezug = stockReference::BasalArea;
    // Five years apart: period 1 is 2008 and period 4 is 2023.
    for (int p = 1; p <= 4; ++p)
        gPlanParameter.PrognoseJahr(p) = static_cast<std::int16_t>(2003 + 5 * p);
    giPrognAktuell = 1;
    giAufnAktuell = 1;
    gBArtVolDat.ReDim(0, 2);
    for (int s = 1; s <= 2; ++s)
        for (int k = 1; k <= maxClasses; ++k)
            gBArtVolDat(s).vStuf(k) = 0.1 * k;

    VbArray2<Nutzung> plan(0, 4, 0, 2);
    for (int p = 1; p <= 4; ++p)
        for (int s = 1; s <= 2; ++s) {
            Nutzung &r = plan(p, s);
            // Period 1 has 7 classes and period 4 has 10, fewer than the 16 of the field.
            r.nStuf = static_cast<std::int16_t>(fixtureClasses(p));
            r.nEinw(1) = 3.0f;
            for (int k = 1; k <= r.nStuf; ++k) {
                r.mBHD(k) = static_cast<float>(gBestand.mBHD(k));
                r.nRBHD(k) = static_cast<float>(fixtureStems(s, k));
                // The next line adds 0.5 to this value, so a test notices if the two fields are
                // mixed up: 12.5 here goes with 13.0 there.
                r.nPBHD(k) = r.nRBHD(k) + 0.5f;
                r.nPlwk(k) = static_cast<float>(20 - k);
                r.nSNTZ(k) = k == 1 ? 0.0f : 1.0f;
            }
        }
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns the plan.
    EXPECT_TRUE(dbNTZSave(plan));

    // The indices change places: coef(k, c) of species s is stored at (c, k, s). So "Fi" has its
    // 1.0 at (1, k, 1) and "Ta" at (2, k, 2).
    VbArray3<double> stored(0, 20, 0, gBestand.nStuf, 0, 2);
    const VbArray<mxParameter> coefficients = fixtureCoefficients(true, false);
    for (int s = 1; s <= 2; ++s)
        for (int k = 1; k <= gBestand.nStuf; ++k)
            for (int c = 1; c <= 10; ++c)
                stored(c, k, s) = coefficients(s).coef(k, c);
    EXPECT_TRUE(dbMXCoefSave(stored));
    return plan;
}
