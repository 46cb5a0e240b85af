// The growth-simulation driver on field 'Drei' as an inventory field and the one-survey curve of the
// demo selection forest.
#include "runs/SimulationRun.h"

#include "common/DatabaseTestSupport.h"
#include "common/FieldFixtures.h"
#include "common/TestSupport.h"
#include "database/DemoData.h"
#include "database/ModdbManag.h"
#include "equilibrium/CurveTargets.h"
#include "evaluation/BaseData.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/modAdoFM.h"
#include "platform/Connection.h"
#include "platform/DatabaseErrors.h"
#include "platform/ProgramInfo.h"
#include "platform/Random.h"
#include "platform/Recordset.h"
#include "platform/VbTypes.h"
#include "runs/CurveRun.h"
#include "runs/RunComputations.h"

#include <gtest/gtest.h>
#include <map>

namespace {

const QString curveTable = QStringLiteral("SELECT * FROM Gleichgewichtskurve");

// The stored curve's basal area per species.
std::map<QString, double> storedStocks(Connection &working)
{
    std::map<QString, double> stocks;
    Recordset rs;
    rs.open(QStringLiteral("SELECT KeyBArt, mBHD, nPlwk FROM Gleichgewichtskurve"), working);
    for (; !rs.eof(); rs.moveNext()) {
        const double D = rs[u"mBHD"].toDouble();
        stocks[rs[u"KeyBArt"].toText()] += basalAreaFactor * D * D * rs[u"nPlwk"].toDouble();
    }
    return stocks;
}

// Field 'Drei' (three surveys, Fi, Ta, Bu on 0.25 ha) taken as an inventory field whose stand tables
// are derived and stored; basal-area reference.
struct InventoryField
{
    TempProgramFolder folder;
    Connection working;

    InventoryField()
    {
        openFixtureField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"});
        for (int s = 1; s <= gBestand.nBArt; ++s) {
            gBestand.BArtDMin(s) = 4.0f;
            gBestand.BArtDMax(s) = 120.0f;
        }
        gBestand.nStuf = 31;
        gFniR.ReDim(0, gBestand.nBArt);
        gBArtVolDat.ReDim(0, gBestand.nBArt); // the inventory's volume step would fill them
        gProgSet.KeyiModell = planningMode::StructureAnalysis;
        gProgSet.bnBHDvDf = vbTrue;
        gPlanParameter.gwBezug = stockReference::BasalArea;
        scriptedDialogs().setLenientMsgBoxes(true);
        VbArray2<Aufnahme> tables;
        VbArray2<Period> periods;
        FnBasDatBerechnen(tables, periods);
        EXPECT_TRUE(gStatusFlags.bBasDatOK);
        gProgSet.AufnahmeStatus = surveyKind::CompanyInventory;
        working.setDatabasePath(DataEnv1.ConndbtZEF.databasePath());
        working.open();
    }
};

// Demo_Plenterwald (one survey, 0.49 ha) open with the default grid, basal-area reference per hectare.
struct SelectionForest
{
    TempProgramFolder folder;
    Connection working;

    SelectionForest()
    {
        openDemoField(selectionForestKey, {"Fi", "Ta", "Bu", "sLb"});
        EXPECT_EQ(gBestand.nAufn, 1);
        gProgSet.KeyiModell = planningMode::StructureAnalysis;
        useDemoRunSettings();
        working.setDatabasePath(DataEnv1.ConndbtZEF.databasePath());
        working.open();
    }
};

} // namespace

TEST(GrowthSimulationDriver, ACounterAboveZeroOrNoSurveyChangesNothing)
{
    struct Case
    {
        const char *name;
        std::int16_t counter, surveys, after;
    };
    for (const Case c : {Case {"counter 1 on entry", 1, 1, 1}, Case {"no survey", 0, 0, 1}}) {
        SCOPED_TRACE(c.name);
        gStatusFlags = StatusFlags {};
        gStatusFlags.bBasDatOK = vbTrue;
        gBestand.nAufn = c.surveys;
        gBestand.Feldgroesse(1) = 0.5f;
        gPlanParameter.ZielGV(1) = 3.0f;
        const Bestand field = gBestand;
        const PlwNTZParameter parameters = gPlanParameter;
        const StatusFlags flags = gStatusFlags;
        std::int16_t ErrIn = c.counter;
        // The run command reaches the driver through its computation interface.
        runComputations().wm_PlwkSimulation(ErrIn);
        EXPECT_EQ(ErrIn, c.after);
        EXPECT_EQ(gBestand, field);
        EXPECT_EQ(gPlanParameter, parameters);
        EXPECT_EQ(gStatusFlags, flags);
    }
}

TEST(GrowthSimulationDriver, OnlyTheLastSurveyCarriesTheSimulatedCurve)
{
    InventoryField field;
    std::int16_t ErrIn = 0;
    wm_PlwkSimulation(ErrIn);
    EXPECT_EQ(ErrIn, 0);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_TRUE(curveIsCurrent());
    ASSERT_TRUE(gOpenField.curveResult);
    EXPECT_GT(gOpenField.curveResult->PlwKoeff(1).np, 0) << "the species function kept with the curve";
    EXPECT_EQ(gBestand.aktFeldgroesse, 0.25f);
    EXPECT_EQ(gBestand.PeriodMittel, 5);
    EXPECT_GT(countRows(field.working, curveTable + " WHERE AufnahmeJahr < '2000-01-01'"), 0);
    EXPECT_EQ(countRows(field.working, curveTable + " WHERE AufnahmeJahr < '2000-01-01' AND nPlwk <> 0"), 0);
    EXPECT_GT(countRows(field.working, curveTable + " WHERE AufnahmeJahr = '2000-06-01' AND nPlwk > 0"), 0);
    // The curve holds the target stock of the last survey.
    EXPECT_NEAR(storedStocks(field.working)[QStringLiteral("Fi")], gCurveDerived.PlwZielVorrat(3, 1), 1e-6);
}

TEST(GrowthSimulationDriver, EveryRunDrawsAnewUnlessTheGeneratorStartsOver)
{
    InventoryField field;
    const auto run = [&] {
        std::int16_t ErrIn = 0;
        wm_PlwkSimulation(ErrIn);
        return sortedRows(field.working, curveTable);
    };
    resetRnd();
    const QStringList first = run();
    resetRnd();
    EXPECT_EQ(run(), first);
    EXPECT_NE(run(), first) << "the second run continues the sequence";
}

TEST(GrowthSimulationDriver, AFailedSaveLeavesTheCurvesToBeComputed)
{
    InventoryField field;
    field.working.execute(QStringLiteral("DROP TABLE Gleichgewichtskurve"));
    scriptedDialogs().answerError(Trap::Leave);
    std::int16_t ErrIn = 0;
    wm_PlwkSimulation(ErrIn);
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_FALSE(curveIsCurrent());
}

TEST(GrowthSimulationDriver, AReadTheUserLeftStoresNothingAndKeepsTheCurveBefore)
{
    // An earlier run stored a curve; another program holds the working database locked when the stand
    // tables are read again, and the user breaks off at its message.
    InventoryField field;
    std::int16_t ErrIn = 0;
    wm_PlwkSimulation(ErrIn);
    ASSERT_TRUE(curveIsCurrent());
    field.working.execute(QStringLiteral("UPDATE Gleichgewichtskurve SET nPlwk = 123"));
    const QStringList before = sortedRows(field.working, curveTable);
    const qsizetype prompts = scriptedDialogs().prompts().size();
    lockWorkingDatabaseForOneOpening();
    answerTheLock();
    wm_PlwkSimulation(ErrIn);

    EXPECT_EQ(ErrIn, 1) << "the caller does not plan on it";
    EXPECT_EQ(sortedRows(field.working, curveTable), before);
    EXPECT_TRUE(curveIsCurrent()) << "the table still holds the curve of these settings";
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    // The lock's message has said why the result is missing: nothing more is told.
    const QStringList told = scriptedDialogs().prompts().mid(prompts);
    ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("'%1'").arg(programFile(dbtZEFFileName))))
        << told[0].toStdString();
}

TEST(GrowthSimulationDemo, OneSurveyFieldStoresTheSimulatedCurve)
{
    SelectionForest field;
    zPlwModellEstimation();
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_TRUE(curveIsCurrent());
    ASSERT_TRUE(gOpenField.curveResult);
    EXPECT_GT(gOpenField.curveResult->PlwKoeff(1).np, 0) << "the species function kept with the curve";
    const std::map<QString, double> stocks = storedStocks(field.working);
    ASSERT_EQ(stocks.size(), 4u);
    // Without fixed targets every species' target is its observed stock, which its curve holds; the
    // stand target is their sum.
    float sum = 0.0f;
    for (int s = 1; s <= 4; ++s) {
        sum += gCurveDerived.PlwZielVorrat(1, s);
        const float observed = gCurveDerived.PlwZielVorrat(1, s);
        EXPECT_GT(observed, 0.0f) << s;
        EXPECT_EQ(gRunTargets.ZielGV(s), observed) << s;
        EXPECT_EQ(gPlanParameter.ZielGV(s), 0.0f) << s << ": nothing typed, nothing derived into it";
        EXPECT_NEAR(stocks.at(gBestand.KeyBArt(s)), observed, 1e-5 * observed) << s;
    }
    EXPECT_FLOAT_EQ(gRunTargets.ZielGVSumme, sum);
    EXPECT_EQ(gPlanParameter.ZielGVSumme, 0.0f);
}

TEST(GrowthSimulationDemo, FixedTargetsOfTheMainSpeciesAreTheStoredStocks)
{
    SelectionForest field;
    gPlanParameter.bZielGVFest = vbTrue;
    gPlanParameter.ZielGV(1) = 24.0f;
    gPlanParameter.ZielGV(2) = 6.0f;
    takeRunTargets();
    zPlwModellEstimation();
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_TRUE(curveIsCurrent());
    const std::map<QString, double> stocks = storedStocks(field.working);
    EXPECT_NEAR(stocks.at(QStringLiteral("Fi")), 24.0, 1e-4);
    EXPECT_NEAR(stocks.at(QStringLiteral("Ta")), 6.0, 1e-4);
    // Bu has no target of its own: its curve keeps the observed stock, and its ZielGV stays 0.
    EXPECT_EQ(gRunTargets.ZielGV(3), 0.0f);
    EXPECT_EQ(gRunTargets.ZielGVSumme, 30.0f);
    EXPECT_EQ(gPlanParameter.ZielGVSumme, 0.0f) << "the typed stand target stays none";
    EXPECT_NEAR(stocks.at(QStringLiteral("Bu")), gCurveDerived.PlwZielVorrat(1, 3),
                1e-5 * gCurveDerived.PlwZielVorrat(1, 3));
}
