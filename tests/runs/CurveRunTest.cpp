// The equilibrium-curve driver on field 'Drei' (three surveys, species Fi, Ta, Bu, 0.25 ha each).
#include "runs/CurveRun.h"

#include "common/DatabaseTestSupport.h"
#include "common/FieldFixtures.h"
#include "common/FreshProcess.h"
#include "common/TestSupport.h"
#include "database/DemoData.h"
#include "database/ModdbManag.h"
#include "equilibrium/CurveTargets.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "foundation/RunMessages.h"
#include "foundation/SharedChoices.h"
#include "foundation/modAdoFM.h"
#include "platform/Connection.h"
#include "platform/DatabaseErrors.h"
#include "platform/ProgramInfo.h"
#include "platform/Recordset.h"
#include "platform/VbTypes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const QStringList noVolumeMessages {QStringLiteral(" keine Daten ! (Baumart Fi)"),
                                    QStringLiteral(" keine Daten ! (Baumart Ta)"),
                                    QStringLiteral(" keine Daten ! (Baumart Bu)")};

// The stored curve of one species and survey, classes in ascending order.
struct StoredCurve
{
    struct Row
    {
        double mBHD, nRBHD, nPlwk;
    };
    QString species;
    QString survey;
    std::vector<Row> rows;

    // The diameter of the largest class with observed stems (the curve's target without fixed targets).
    double largestOccupied() const
    {
        double D = 0.0;
        for (const Row &r : rows)
            if (r.nRBHD > 0.0)
                D = r.mBHD;
        return D;
    }
    double basalArea() const
    {
        double sum = 0.0;
        for (const Row &r : rows)
            sum += basalAreaFactor * r.mBHD * r.mBHD * r.nPlwk;
        return sum;
    }
};

std::vector<StoredCurve> storedCurves()
{
    std::vector<StoredCurve> curves;
    Recordset rs
        = FnRsOpen(DataEnv1.ConndbtZEF,
                   QStringLiteral("SELECT KeyBArt, AufnahmeJahr, mBHD, nRBHD, nPlwk FROM Gleichgewichtskurve "
                                  "ORDER BY KeyBArt, AufnahmeJahr, mBHD"));
    for (; !rs.eof(); rs.moveNext()) {
        const QString key = rs[u"KeyBArt"].toText();
        const QString date = toIsoText(rs[u"AufnahmeJahr"].toDate());
        if (curves.empty() || curves.back().species != key || curves.back().survey != date)
            curves.push_back({key, date, {}});
        curves.back().rows.push_back(
            {rs[u"mBHD"].toDouble(), rs[u"nRBHD"].toDouble(), rs[u"nPlwk"].toDouble()});
    }
    rs.close();
    DataEnv1.ConndbtZEF.close();
    return curves;
}

// Every stored curve is finite, not negative and 0 above its survey's largest occupied class.
void expectSoundCurves(const std::vector<StoredCurve> &curves)
{
    for (const StoredCurve &c : curves)
        for (const StoredCurve::Row &r : c.rows) {
            const std::string where
                = c.species.toStdString() + " " + c.survey.toStdString() + " " + std::to_string(r.mBHD);
            EXPECT_TRUE(std::isfinite(r.nPlwk)) << where;
            EXPECT_GE(r.nPlwk, 0.0) << where;
            if (r.mBHD > c.largestOccupied()) {
                EXPECT_EQ(r.nPlwk, 0.0) << where;
            }
        }
}

// Field 'Drei' open as a field selection leaves it, with volume tables in the project database (the
// field has no heights, so no species gets volumes); basal-area reference, per hectare, structure analysis.
struct DreiField
{
    TempProgramFolder folder;
    Connection working;

    DreiField()
    {
        openFixtureField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"});
        useFixtureVolumeTables();
        gBestand.nStuf = 31; // the class grid a field selection derives
        gFniR.ReDim(0, gBestand.nBArt);
        gProgSet.KeyiModell = planningMode::StructureAnalysis;
        gProgSet.bnBHDvDf = vbTrue;
        gProgSet.bxInHektar = vbTrue;
        gPlanParameter.gwBezug = stockReference::BasalArea;
        working.setDatabasePath(DataEnv1.ConndbtZEF.databasePath());
        working.open();
        scriptedDialogs().setLenientMsgBoxes(true);
    }
};

class EquilibriumCurveDriver : public ::testing::Test
{
protected:
    int curveRows() { return countRows(working, QStringLiteral("SELECT * FROM Gleichgewichtskurve")); }

    DreiField field;
    Connection &working = field.working;
};

TEST_F(EquilibriumCurveDriver, FirstRunStoresThePerHectareStandAndSetsTheFlags)
{
    zPlwModellEstimation();
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(scriptedDialogs().prompts(), noVolumeMessages);
    EXPECT_TRUE(gStatusFlags.bBasDatOK);
    EXPECT_TRUE(curveIsCurrent()) << "basal-area curves do not need volumes";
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
    const float target = gCurveDerived.ZielBHD(1);
    const float stock = gCurveDerived.PlwZielVorrat(3, 1);

    // Loaded again: the grid is widened from the stand tables; converted again: the plot area is read.
    gBestand.nStuf = 5;
    gBestand.Feldgroesse(2) = 0.0f;
    giAufnAktuell = 2;
    zPlwModellEstimation();
    EXPECT_EQ(curveRows(), rows);
    EXPECT_EQ(countRows(working, QStringLiteral("SELECT * FROM Gleichgewichtskurve WHERE nPlwk <> 123")), 0)
        << "the table is not rewritten";
    EXPECT_EQ(gCurveDerived.ZielBHD(1), target);
    EXPECT_EQ(gCurveDerived.PlwZielVorrat(3, 1), stock);
    EXPECT_GE(gBestand.nStuf, 13);
    EXPECT_TRUE(scriptedDialogs().prompts().contains(QStringLiteral(" Fehler bei der Feldgrösse  ! ")));
    EXPECT_EQ(giAufnAktuell, 2) << "a selected survey stays selected";
}

TEST_F(EquilibriumCurveDriver, AReadTheUserLeftStoresNothingAndKeepsNoCurve)
{
    // An earlier run stored the base data and a curve; a changed parameter asks for the curve anew while
    // another program holds the working database locked, and the user breaks off at its message.
    zPlwModellEstimation();
    ASSERT_TRUE(curveIsCurrent());
    working.execute(QStringLiteral("UPDATE Gleichgewichtskurve SET nPlwk = 123"));
    const QStringList before = sortedRows(working, QStringLiteral("SELECT * FROM Gleichgewichtskurve"));
    forgetCurveResult();
    resetRunMessages();
    const qsizetype prompts = scriptedDialogs().prompts().size();
    lockWorkingDatabaseForOneOpening();
    answerTheLock();
    zPlwModellEstimation();

    EXPECT_EQ(sortedRows(working, QStringLiteral("SELECT * FROM Gleichgewichtskurve")), before);
    EXPECT_FALSE(curveIsCurrent());
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    // The lock's message has said why the result is missing: nothing more is told.
    const QStringList told = scriptedDialogs().prompts().mid(prompts);
    ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("'%1'").arg(programFile(dbtZEFFileName))))
        << told[0].toStdString();
}

TEST_F(EquilibriumCurveDriver, FieldWithoutSurveysStoresNothingYetCountsAsDone)
{
    for (const char *table : {"Aufnahme", "Klupp", "Strichliste"})
        working.execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(table));
    gBestand.nAufn = 0;
    zPlwModellEstimation();
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(curveRows(), 0);
    EXPECT_TRUE(curveIsCurrent());
    EXPECT_EQ(giAufnAktuell, 0);
}

TEST_F(EquilibriumCurveDriver, CurvesWithoutVolumesOrWithoutASaveAreComputedAgainNextTime)
{
    // Volume reference, but no species has volumes: computed and stored, yet not kept as done.
    gPlanParameter.gwBezug = stockReference::Volume;
    zPlwModellEstimation();
    EXPECT_GT(curveRows(), 0);
    EXPECT_FALSE(curveIsCurrent());
    working.execute(QStringLiteral("UPDATE Gleichgewichtskurve SET nPlwk = 123"));
    zPlwModellEstimation();
    EXPECT_EQ(countRows(working, QStringLiteral("SELECT * FROM Gleichgewichtskurve WHERE nPlwk = 123")), 0)
        << "the next run computes again";
    EXPECT_FALSE(curveIsCurrent());

    // Basal-area reference, but the save fails and the user leaves it.
    gPlanParameter.gwBezug = stockReference::BasalArea;
    // (A trigger, not a table or column taken away: a file without them is not opened at all.)
    working.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Gleichgewichtskurve BEGIN SELECT "
                                   "RAISE(ABORT, 'abgelehnt'); END"));
    scriptedDialogs().answerError(Trap::Leave);
    zPlwModellEstimation();
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, dbErr::DataAction); // the save's rows refused
    EXPECT_FALSE(curveIsCurrent());
}

// Curves stored over the curve of earlier settings without counting (the volume reference while no species
// has volumes) leave that curve standing for nothing: back on the earlier settings, the run computes again
// instead of taking the table of the volume reference for their curve.
TEST_F(EquilibriumCurveDriver, CurvesStoredOverAnEarlierCurveLeaveItStandingForNothing)
{
    const PlwNTZParameter typed = gPlanParameter;
    const auto commit = [&](stockReference::Reference reference) {
        gPlanParameter = typed;
        gPlanParameter.gwBezug = reference;
        commitRunEntries(&gPlanParameter);
    };
    const auto curves
        = [&] { return sortedRows(working, QStringLiteral("SELECT * FROM Gleichgewichtskurve")); };
    commit(stockReference::BasalArea);
    zPlwModellEstimation();
    ASSERT_TRUE(curveIsCurrent());
    const QStringList basalArea = curves();

    commit(stockReference::Volume);
    zPlwModellEstimation();
    EXPECT_FALSE(curveIsCurrent());
    ASSERT_NE(curves(), basalArea) << "the table holds the curves of the volume reference";

    commit(stockReference::BasalArea);
    EXPECT_FALSE(curveIsCurrent()) << "the table no longer holds the curve of these settings";
    zPlwModellEstimation();
    EXPECT_TRUE(curveIsCurrent());
    EXPECT_EQ(curves(), basalArea);
}

TEST_F(EquilibriumCurveDriver, NoCurvesAreBuiltOnIncompleteBaseData)
{
    // A tree number above 32767 stops reading a tree of "Fi" (error 6), and the user goes on: the base
    // data lack it, so neither they nor curves are stored.
    for (const char *table : {"Baum", "Klupp"})
        working.execute(
            QStringLiteral("UPDATE %1 SET KeyBNr = 40000 WHERE KeyBNr = 8").arg(QString::fromUtf8(table)));
    scriptedDialogs().answerError(Trap::Next);
    zPlwModellEstimation();
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, 6);
    EXPECT_EQ(curveRows(), 0);
    EXPECT_EQ(countRows(working, QStringLiteral("SELECT * FROM Bestand")), 0);
    EXPECT_FALSE(gStatusFlags.bBasDatOK);
    EXPECT_FALSE(curveIsCurrent());
}

TEST_F(EquilibriumCurveDriver, SpeciesWithoutFixedTargetTakesEachSurveysLargestClass)
{
    gPlanParameter.bZielBHDFest = vbTrue;
    gPlanParameter.ZielBHD(1) = 40.0f;
    gPlanParameter.ZielBHD(2) = 0.0f;
    const PlwNTZParameter typed = gPlanParameter;
    zPlwModellEstimation();
    EXPECT_EQ(gCurveDerived.ZielBHD(1), 40.0f);
    // Ta's largest tree is in class 12 (50 cm) in 1985 and in class 13 (54 cm) in 2000.
    EXPECT_EQ(gCurveDerived.ZielBHD(2), 54.0f);
    EXPECT_EQ(gPlanParameter, typed) << "the typed targets stay, without the curve's own";
}

TEST_F(EquilibriumCurveDriver, WholeChainStoresCurvesOfTheTargetStock)
{
    zPlwModellEstimation();
    const std::vector<StoredCurve> curves = storedCurves();
    ASSERT_EQ(curves.size(), 9u);
    expectSoundCurves(curves);
    int scaled = 0;
    for (const StoredCurve &c : curves) {
        const double stock = c.basalArea();
        if (stock == 0.0)
            continue;
        ++scaled;
        const int a = c.survey == "1985-06-01" ? 1 : c.survey == "1990-07-01" ? 2 : 3;
        const int s = c.species == "Fi" ? 1 : c.species == "Ta" ? 2 : 3;
        EXPECT_NEAR(stock, gCurveDerived.PlwZielVorrat(a, s), 1e-6 * stock) << c.species.toStdString() << a;
    }
    EXPECT_GE(scaled, 3) << "Fi has a curve in every survey";
    ASSERT_TRUE(gOpenField.curveResult);
    EXPECT_GT(gOpenField.curveResult->PlwKoeff(1).np, 0) << "the species function kept with the curve";
}

// Run by the next test in a process of its own.
TEST(EquilibriumCurveFreshProcess, writesTheCurveTable)
{
    if (!inFreshProcess())
        GTEST_SKIP() << "runs as a child process of EquilibriumCurveFresh.freshProgramsStoreIdenticalCurves";
    DreiField field;
    zPlwModellEstimation();
    writeFreshProcessResult(
        sortedRows(field.working, QStringLiteral("SELECT * FROM Gleichgewichtskurve")).join(u'\n'));
}

TEST(EquilibriumCurveFresh, freshProgramsStoreIdenticalCurves)
{
    // The simulated trees of the increment function draw the same numbers in every new process.
    const QString result
        = sameResultOfTwoFreshProcesses(QStringLiteral("EquilibriumCurveFreshProcess.writesTheCurveTable"));
    EXPECT_GT(result.count(u'\n'), 20);
}

TEST(EquilibriumCurveDemo, TheMixedForestGetsSoundCurves)
{
    TempProgramFolder folder;
    ASSERT_TRUE(openDemoField(mixedForestKey, {"Fi", "Ta", "Bu", "BAh", "Es"}));
    ASSERT_EQ(gBestand.nAufn, 5);
    gProgSet.KeyiModell = planningMode::StructureAnalysis;
    useDemoRunSettings();

    zPlwModellEstimation();
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_TRUE(curveIsCurrent());
    const std::vector<StoredCurve> curves = storedCurves();
    // 25 species and surveys, less those without trees of the species.
    EXPECT_GE(curves.size(), 20u);
    expectSoundCurves(curves);
    int scaled = 0;
    for (const StoredCurve &c : curves)
        scaled += c.basalArea() > 0.0;
    EXPECT_GE(scaled, 10);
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
    gPlanParameter.gwBezug = stockReference::BasalArea;
    scriptedDialogs().setLenientMsgBoxes(true);
    zPlwModellEstimation();
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(gBestand.aktFeldgroesse, 0.5f);
    EXPECT_TRUE(curveIsCurrent());
    EXPECT_EQ(giAufnAktuell, 1);
}

} // namespace
