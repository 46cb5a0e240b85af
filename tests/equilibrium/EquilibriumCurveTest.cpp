// The equilibrium-curve driver on field 'Drei' (three surveys, species Fi, Ta, Bu, 0.25 ha each).
#include "equilibrium/EquilibriumCurve.h"

#include "common/DatabaseTestSupport.h"
#include "common/FieldFixtures.h"
#include "common/TestSupport.h"
#include "database/DatabaseFiles.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModGlobaldefinition.h"
#include "platform/Connection.h"
#include "platform/DatabaseErrors.h"
#include "platform/VbTypes.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QStringList noVolumeMessages {QStringLiteral(" keine Daten ! (Baumart Fi)"),
                                    QStringLiteral(" keine Daten ! (Baumart Ta)"),
                                    QStringLiteral(" keine Daten ! (Baumart Bu)")};

class EquilibriumCurveDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openFixtureField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"});
        // Volume tables for every species; the field has no heights, so no species gets volumes.
        QFile volumes(testFixture(QStringLiteral("volumes/project.sql")));
        ASSERT_TRUE(volumes.open(QIODevice::ReadOnly));
        createDatabaseFile(folder.file(dbZEFFileName),
                           databaseSchema(DatabaseKind::Project) + u'\n'
                               + QString::fromUtf8(volumes.readAll()));
        DataEnv1.ConndbZEF.setDatabasePath(folder.file(dbZEFFileName));
        // The class grid a field selection derives: 4 cm classes from 6 cm, species limits 4 to 120 cm.
        for (int s = 1; s <= gBestand.nBArt; ++s) {
            gBestand.BArtDMin(s) = 4.0f;
            gBestand.BArtDMax(s) = 120.0f;
            gBestand.MSTArt(s) = QStringLiteral("Fichte A");
        }
        gBestand.nStuf = 31;
        gFniR.ReDim(0, gBestand.nBArt);
        gProgSet.KeyiModell = 1;
        gProgSet.bnBHDvDf = vbTrue;
        gProgSet.bxInHektar = vbTrue;
        gPlanParameter.gwBezug = 1;
        working.setDatabasePath(DataEnv1.ConndbtZEF.databasePath());
        working.open();
        scriptedDialogs().setLenientMsgBoxes(true);
    }

    int curveRows() { return countRows(working, QStringLiteral("SELECT * FROM Gleichgewichtskurve")); }

    TempProgramFolder folder;
    Connection working;
};

TEST_F(EquilibriumCurveDriver, FirstRunStoresThePerHectareStandAndSetsTheFlags)
{
    zPlwModellEstimation();
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(scriptedDialogs().prompts(), noVolumeMessages);
    EXPECT_TRUE(gStatusFlags.bBasDatOK);
    EXPECT_TRUE(gStatusFlags.bPlwOK) << "basal-area curves do not need volumes";
    EXPECT_TRUE(gStatusFlags.bBerechnet);
    EXPECT_EQ(giAufnAktuell, 3);
    EXPECT_GT(curveRows(), 0);
    // Fi tree 1 at 30 cm in 1985: one tree on 0.25 ha.
    EXPECT_EQ(scalar(working,
                     QStringLiteral("SELECT nRBHD FROM Gleichgewichtskurve WHERE KeyBArt = 'Fi' "
                                    "AND mBHD = 30 AND AufnahmeJahr = '1985-06-01'")),
              4.0);
    // The grid reaches the largest occupied class (Ta at 55 cm, class 13, 54 cm).
    EXPECT_GE(gBestand.nStuf, 13);
    EXPECT_EQ(gBestand.mBHD(13), 54.0);
}

TEST_F(EquilibriumCurveDriver, ComputedCurvesAreKeptButTheStandIsLoadedAgain)
{
    zPlwModellEstimation();
    working.execute(QStringLiteral("UPDATE Gleichgewichtskurve SET nPlwk = 123"));
    const int rows = curveRows();
    const float target = gPlanParameter.ZielBHD(1);
    const float stock = gPlanParameter.PlwZielVorrat(3, 1);

    // Loaded again: the grid is widened from the stand tables; converted again: the plot area is read.
    gBestand.nStuf = 5;
    gBestand.Feldgroesse(2) = 0.0f;
    giAufnAktuell = 2;
    zPlwModellEstimation();
    EXPECT_EQ(curveRows(), rows);
    EXPECT_EQ(countRows(working, QStringLiteral("SELECT * FROM Gleichgewichtskurve WHERE nPlwk <> 123")), 0)
        << "the table is not rewritten";
    EXPECT_EQ(gPlanParameter.ZielBHD(1), target);
    EXPECT_EQ(gPlanParameter.PlwZielVorrat(3, 1), stock);
    EXPECT_GE(gBestand.nStuf, 13);
    EXPECT_TRUE(scriptedDialogs().prompts().contains(QStringLiteral(" Fehler bei der Feldgrösse  ! ")));
    EXPECT_EQ(giAufnAktuell, 2) << "a selected survey stays selected";
}

TEST_F(EquilibriumCurveDriver, FieldWithoutSurveysStoresNothingYetCountsAsDone)
{
    for (const char *table : {"Aufnahme", "Klupp", "Strichliste"})
        working.execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(table));
    gBestand.nAufn = 0;
    zPlwModellEstimation();
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(curveRows(), 0);
    EXPECT_TRUE(gStatusFlags.bPlwOK);
    EXPECT_TRUE(gStatusFlags.bBerechnet);
    EXPECT_EQ(giAufnAktuell, 0);
}

TEST_F(EquilibriumCurveDriver, CurvesWithoutVolumesOrWithoutASaveAreComputedAgainNextTime)
{
    // Volume reference, but no species has volumes: computed and stored, yet not kept as done.
    gPlanParameter.gwBezug = 2;
    zPlwModellEstimation();
    EXPECT_GT(curveRows(), 0);
    EXPECT_FALSE(gStatusFlags.bPlwOK);
    EXPECT_TRUE(gStatusFlags.bBerechnet);
    working.execute(QStringLiteral("UPDATE Gleichgewichtskurve SET nPlwk = 123"));
    zPlwModellEstimation();
    EXPECT_EQ(countRows(working, QStringLiteral("SELECT * FROM Gleichgewichtskurve WHERE nPlwk = 123")), 0)
        << "the next run computes again";
    EXPECT_FALSE(gStatusFlags.bPlwOK);

    // Basal-area reference, but the save fails and the user leaves it.
    gPlanParameter.gwBezug = 1;
    working.execute(QStringLiteral("DROP TABLE Gleichgewichtskurve"));
    scriptedDialogs().answerError(Trap::Leave);
    zPlwModellEstimation();
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, dbErr::NoTable);
    EXPECT_FALSE(gStatusFlags.bPlwOK);
    EXPECT_TRUE(gStatusFlags.bBerechnet);
}

TEST_F(EquilibriumCurveDriver, SpeciesWithoutFixedTargetTakesEachSurveysLargestClass)
{
    gPlanParameter.bZielBHDFest = vbTrue;
    gPlanParameter.ZielBHD(1) = 40.0f;
    gPlanParameter.ZielBHD(2) = 0.0f;
    zPlwModellEstimation();
    EXPECT_EQ(gPlanParameter.ZielBHD(1), 40.0f);
    // Ta's largest tree is in class 12 (50 cm) in 1985 and in class 13 (54 cm) in 2000.
    EXPECT_EQ(gPlanParameter.ZielBHD(2), 54.0f);
}

TEST(EquilibriumCurveOneSurvey, TheSimulatedStandTakesTheSurveysPlotArea)
{
    TempProgramFolder folder;
    openFixtureField(QStringLiteral("one_survey"), QStringLiteral("Einzel"), {"Fi", "Ta"});
    gStatusFlags.bMassenOK = vbTrue; // basal-area reference: no volumes needed
    gBArtVolDat.ReDim(0, 2);
    gFniR.ReDim(0, 2);
    gBestand.nStuf = 31;
    gProgSet.bxInHektar = vbTrue;
    gPlanParameter.gwBezug = 1;
    scriptedDialogs().setLenientMsgBoxes(true);
    zPlwModellEstimation();
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(gBestand.aktFeldgroesse, 0.5f);
    EXPECT_TRUE(gStatusFlags.bPlwOK);
    EXPECT_EQ(giAufnAktuell, 1);
}

} // namespace
