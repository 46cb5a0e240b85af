// The planning driver on field 'Drei' (three surveys, species Fi, Ta, Bu, 0.25 ha each), on the five-survey
// field and on the demo fields.
#include "runs/PlanRun.h"

#include "common/DatabaseTestSupport.h"
#include "common/FieldFixtures.h"
#include "common/FreshProcess.h"
#include "common/GlobalState.h"
#include "common/TestSupport.h"
#include "database/DemoData.h"
#include "database/ModdbManag.h"
#include "equilibrium/CurveTargets.h"
#include "evaluation/BaseData.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/RunMessages.h"
#include "foundation/SimulatedCoefficients.h"
#include "foundation/modAdoFM.h"
#include "harvest/PlanRecords.h"
#include "harvest/StandProjection.h"
#include "platform/Connection.h"
#include "platform/DatabaseErrors.h"
#include "platform/ProgramInfo.h"
#include "platform/Random.h"
#include "platform/Recordset.h"
#include "platform/VbTypes.h"
#include "runs/CurveRun.h"
#include "runs/RunComputations.h"

#include <QCryptographicHash>
#include <QFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

const QString planTable = QStringLiteral("SELECT * FROM Nutzung");

// One stored row of the plan.
struct PlanRow
{
    QString species;
    int year = 0;
    int nStuf = 0;
    double mBHD = 0.0;
    double nRBHD = 0.0;
    double nPBHD = 0.0;
    double nPlwk = 0.0;
    double nSNTZ = 0.0;
    double nEinw = 0.0;
    double nMort = 0.0;
    double vRBHD = 0.0;
    double vpBHD = 0.0;
};

std::vector<PlanRow> planRows(Connection &working)
{
    std::vector<PlanRow> rows;
    Recordset rs;
    rs.open(
        QStringLiteral("SELECT KeyBArt, PrognoseJahr, nStuf, mBHD, nRBHD, npBHD, nPlwk, nSNTZ, nEinw, nMort, "
                       "vRBHD, vpBHD FROM Nutzung ORDER BY KeyBArt, PrognoseJahr, mBHD"),
        working);
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs[u"KeyBArt"].toText(), rs[u"PrognoseJahr"].toInt16(), rs[u"nStuf"].toInt16(),
                        rs[u"mBHD"].toDouble(), rs[u"nRBHD"].toDouble(), rs[u"npBHD"].toDouble(),
                        rs[u"nPlwk"].toDouble(), rs[u"nSNTZ"].toDouble(), rs[u"nEinw"].toDouble(),
                        rs[u"nMort"].toDouble(), rs[u"vRBHD"].toDouble(), rs[u"vpBHD"].toDouble()});
    return rs.close(), rows;
}

// Basal area per species of one forecast year, of the curve or of the projected stand.
std::map<QString, double> basalAreas(const std::vector<PlanRow> &rows, int year, double PlanRow::*stems)
{
    std::map<QString, double> areas;
    for (const PlanRow &r : rows)
        if (r.year == year)
            areas[r.species] += r.*stems * r.mBHD * r.mBHD * basalAreaFactor;
    return areas;
}

// Every stored harvest is finite, not negative and not above the stems before it.
void expectSoundHarvests(const std::vector<PlanRow> &rows)
{
    ASSERT_FALSE(rows.empty());
    for (const PlanRow &r : rows) {
        SCOPED_TRACE(testing::Message() << r.species.toStdString() << " " << r.year << " " << r.mBHD);
        EXPECT_TRUE(std::isfinite(r.nSNTZ) && std::isfinite(r.nPBHD) && std::isfinite(r.nRBHD));
        EXPECT_GE(r.nSNTZ, 0.0);
        EXPECT_LE(r.nSNTZ, r.nRBHD);
        EXPECT_GE(r.nPBHD, 0.0);
    }
}

// The rows of each species and forecast year, class by class.
std::map<std::pair<QString, int>, std::vector<PlanRow>> speciesPeriods(const std::vector<PlanRow> &rows)
{
    std::map<std::pair<QString, int>, std::vector<PlanRow>> groups;
    for (const PlanRow &r : rows)
        groups[{r.species, r.year}].push_back(r);
    return groups;
}

std::int16_t speciesPosition(const QString &key)
{
    for (std::int16_t s = 1; s <= gBestand.nBArt; ++s)
        if (gBestand.KeyBArt(s).compare(key, Qt::CaseInsensitive) == 0)
            return s;
    return 0;
}

// The stored plan of every species and forecast period against its target T. The objective measures the
// projected basal area or volume (the plan's reference) of the classes 1 to m (the last with stems or curve),
// which falls as the harvest grows: from S0 with nothing harvested (no target diameter is fixed here) to S1
// with every stem harvested, which leaves only the ingrowth less the mortality of class 1. Its best value is
// T itself between them, else the nearer end; the plan comes within 1 % of T of that best. `coefficients(p)`
// are the transition coefficients the plan of forecast period p was made with; S0 projects the stems before
// the harvest with them.
void expectTargetsReached(const std::vector<PlanRow> &rows, int firstYear,
                          const std::function<const VbArray<mxParameter> &(int)> &coefficients)
{
    const auto groups = speciesPeriods(rows);
    ASSERT_FALSE(groups.empty());
    for (const auto &[key, classes] : groups) {
        const int p = (key.second - firstYear) / 5;
        const std::int16_t i = speciesPosition(key.first);
        ASSERT_GT(i, 0);
        VbArray2<Nutzung> plan(0, 1, 0, gBestand.nBArt);
        Nutzung &R = plan(1, i);
        R.nStuf = std::int16_t(classes.size());
        int m = 0;
        for (int k = 1; k <= R.nStuf; ++k) {
            const PlanRow &r = classes[size_t(k - 1)];
            R.mBHD(k) = float(r.mBHD);
            R.nRBHD(k) = float(r.nRBHD);
            R.nNBHD(k) = float(r.nRBHD);
            R.nMort(k) = float(r.nMort);
            if (r.nRBHD > 0.0 || r.nPlwk > 0.0)
                m = k;
        }
        R.nEinw(1) = float(classes.front().nEinw);
        FnBestandPrognoseSet(1, i, plan, coefficients(p));
        const auto perStem = [&](int k) { return stockPerStem(i, std::int16_t(k), R.mBHD(k)); };
        double S0 = 0.0;
        double reached = 0.0;
        double harvested = 0.0;
        for (int k = 1; k <= m; ++k) {
            S0 += R.nPBHD(k) * perStem(k);
            reached += classes[size_t(k - 1)].nPBHD * perStem(k);
        }
        for (const PlanRow &r : classes)
            harvested += r.nSNTZ;
        const double S1 = std::max(0.0, classes.front().nEinw - classes.front().nMort) * perStem(1);
        const double T = gRunTargets.ZielGV(i);
        const double best = T > S0 ? T - S0 : T < S1 ? S1 - T : 0.0;
        const std::string species = key.first.toStdString();
        const auto where = [&] {
            return species + " period " + std::to_string(p) + ": S0 " + std::to_string(S0) + ", S1 "
                + std::to_string(S1) + ", T " + std::to_string(T);
        };
        EXPECT_LE(std::fabs(reached - T), best + 0.01 * T) << where();
        // Below the target even without a harvest, any stem taken could only lower the stock: nothing
        // is cut, and the value is that of no harvest.
        if (S0 < T) {
            EXPECT_EQ(harvested, 0.0) << where();
            EXPECT_NEAR(reached, S0, 1e-6 * T) << where();
        }
    }
}

// Every stem of a plan made with simulated coefficients is counted somewhere: the stems before the
// period's harvest and its ingrowth are the stems projected to its end, those harvested and those
// died (the coefficients of a class add up to 1, and the plans know no mortality), and every period
// starts from the stems the one before projected. With the volume reference, every class that holds
// stems above the first with a volume (the smallest trees may lie below the tables' limits) has a
// larger volume per stem than the classes below it, and a species' stock grows in a period without a
// cut.
void expectEveryStemCounted(const std::vector<PlanRow> &rows, bool volumes)
{
    const auto groups = speciesPeriods(rows);
    ASSERT_FALSE(groups.empty());
    std::map<QString, double> projectedBefore;
    for (const auto &[key, classes] : groups) {
        SCOPED_TRACE(testing::Message() << key.first.toStdString() << " " << key.second);
        double before = classes.front().nEinw;
        double after = 0.0;
        double removed = 0.0;
        double stock = 0.0;
        double projectedStock = 0.0;
        double lastVolume = 0.0;
        for (const PlanRow &r : classes) {
            before += r.nRBHD;
            after += r.nPBHD;
            removed += r.nSNTZ + r.nMort;
            stock += r.vRBHD;
            projectedStock += r.vpBHD;
            const double perStem = r.nRBHD > 0.0 ? r.vRBHD / r.nRBHD
                : r.nPBHD > 0.0                  ? r.vpBHD / r.nPBHD
                                                 : -1.0;
            if (!volumes || perStem < 0.0)
                continue;
            if (lastVolume > 0.0) {
                EXPECT_GT(perStem, lastVolume) << r.mBHD << " cm";
            }
            lastVolume = std::max(lastVolume, perStem);
        }
        EXPECT_NEAR(before, after + removed, 1e-4 * before);
        const auto previous = projectedBefore.find(key.first);
        if (previous != projectedBefore.end()) {
            EXPECT_NEAR(before - classes.front().nEinw, previous->second, 1e-4 * before);
        }
        projectedBefore[key.first] = after;
        if (volumes && removed == 0.0) {
            EXPECT_GE(projectedStock, stock);
        }
    }
}

// The stored coefficients of every species, as a plan of at most four periods uses them in every period.
std::function<const VbArray<mxParameter> &(int)> measuredCoefficients()
{
    auto measured = std::make_shared<VbArray<mxParameter>>(0, gBestand.nBArt);
    for (std::int16_t i = 1; i <= gBestand.nBArt; ++i)
        dbMXCoefOpen(i, *measured);
    return [measured](int) -> const VbArray<mxParameter> & { return *measured; };
}

// The rows of each species and year are one per class of its record.
void expectOneRowPerClass(const std::vector<PlanRow> &rows, const QStringList &species, int firstYear,
                          int periods)
{
    std::map<std::pair<QString, int>, std::pair<int, int>> groups; // rows, record count
    for (const PlanRow &r : rows) {
        auto &g = groups[{r.species, r.year}];
        ++g.first;
        g.second = r.nStuf;
        EXPECT_LE(r.nStuf, gBestand.nStuf) << "the field's grid covers the plan";
    }
    EXPECT_EQ(groups.size(), size_t(species.size() * periods));
    for (const QString &s : species)
        for (int p = 1; p <= periods; ++p) {
            const auto it = groups.find({s, firstYear + 5 * p});
            ASSERT_NE(it, groups.end()) << s.toStdString() << p;
            EXPECT_EQ(it->second.first, it->second.second) << s.toStdString() << p;
        }
}

// Field 'Drei' open as a field selection leaves it, with volume tables (the field has no heights, so no
// species gets volumes) and the settings of a harvest-planning run: 4 periods, basal area per hectare.
struct DreiPlan
{
    TempProgramFolder folder;
    Connection working;

    explicit DreiPlan(const QStringList &species = {"Fi", "Ta", "Bu"})
    {
        resetGlobalState(); // each case of a table starts afresh
        openFixtureField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), species);
        useFixtureVolumeTables();
        gBestand.nStuf = 31;
        gFniR.ReDim(0, gBestand.nBArt);
        gProgSet.KeyiModell = planningMode::HarvestPlanning;
        gProgSet.AuswertModus = analysisMode::MainSpeciesSurveys;
        gProgSet.bnBHDvDf = vbTrue;
        gProgSet.bxInHektar = vbTrue;
        gPlanParameter.gwBezug = stockReference::BasalArea;
        gPlanParameter.nPrognose = 4;
        gPlanParameter.WmModell = 1;
        gPlanParameter.iAnsicht = resultView::HarvestPlan;
        working.setDatabasePath(DataEnv1.ConndbtZEF.databasePath());
        working.open();
        scriptedDialogs().setLenientMsgBoxes(true);
    }

    // The stand tables, periods and measured coefficients stored, as an earlier run leaves them.
    void deriveBaseData()
    {
        VbArray2<Aufnahme> tables;
        VbArray2<Period> periods;
        FnBasDatBerechnen(tables, periods);
        EXPECT_TRUE(gStatusFlags.bBasDatOK);
    }

    // An earlier run's plan and simulated coefficients, which a stopped run must leave.
    void earlierPlanAndStore()
    {
        working.execute(QStringLiteral("INSERT INTO Nutzung (KeyBArt, PrognoseJahr, nStuf, mBHD, nRBHD) "
                                       "VALUES ('Fi', 2005, 1, 6, 99)"));
        VbArray<mxParameter> coefficients(0, gBestand.nBArt);
        coefficients(1).coef(1, 1) = 0.5;
        storeSimulatedCoefficients(7, coefficients);
    }

    void expectEarlierPlanAndStore()
    {
        EXPECT_EQ(sortedRows(working, planTable).size(), 1);
        EXPECT_EQ(scalar(working, QStringLiteral("SELECT nRBHD FROM Nutzung")), 99.0);
        const VbArray<mxParameter> *kept = findSimulatedCoefficients(QStringLiteral("Drei"), 7);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ((*kept)(1).coef(1, 1), 0.5);
    }
};

void expectPlanResult(bool set)
{
    EXPECT_EQ(planIsCurrent(), set);
    EXPECT_EQ(gOpenField.planResult.has_value(), set);
}

TEST(HarvestPlanningDriver, MeasuredOrSimulatedCoefficientsByPeriodsAndAnalysisMode)
{
    struct Case
    {
        std::int16_t periods;
        analysisMode::Mode mode;
        bool measured;
    };
    for (const Case &c :
         {Case {4, analysisMode::MainSpeciesSurveys, true}, Case {4, analysisMode::OtherSpeciesSurveys, true},
          Case {5, analysisMode::MainSpeciesSurveys, false}, Case {4, analysisMode::OneSurvey, false}}) {
        SCOPED_TRACE(testing::Message() << c.periods << " periods, mode " << c.mode);
        DreiPlan field;
        field.deriveBaseData();
        // Measured coefficients that keep every stem in its class.
        field.working.execute(QStringLiteral("UPDATE Matrix SET eW0 = 1, eW1 = 0, eW2 = 0, eW3 = 0, eW4 = 0, "
                                             "eW5 = 0, eW6 = 0, eW7 = 0, eW8 = 0, eW9 = 0"));
        field.earlierPlanAndStore();
        gPlanParameter.nPrognose = c.periods;
        gProgSet.AuswertModus = c.mode;
        std::int16_t ErrIn = 0;
        SubNTZBerechnen(ErrIn);
        EXPECT_EQ(ErrIn, 0);
        EXPECT_TRUE(scriptedDialogs().errors().empty());

        // The store was emptied before period 1; simulated coefficients fill it period by period.
        EXPECT_EQ(findSimulatedCoefficients(QStringLiteral("Drei"), 7), nullptr);
        for (std::int16_t p = 1; p <= c.periods; ++p)
            EXPECT_EQ(findSimulatedCoefficients(QStringLiteral("Drei"), p) != nullptr, !c.measured) << p;

        // With the measured coefficients of every period the stand left is the stand projected.
        const std::vector<PlanRow> rows = planRows(field.working);
        expectSoundHarvests(rows);
        int moved = 0;
        for (const PlanRow &r : rows)
            moved += std::fabs(r.nPBHD - (r.nRBHD - r.nSNTZ)) > 1e-3;
        if (c.measured) {
            EXPECT_EQ(moved, 0);
        } else {
            EXPECT_GT(moved, 0);
        }
    }
}

// From plot surveys, and from the same stand tables taken as a company inventory's (whose curve the run
// command simulates first), the plan starts from the last survey, whichever survey was shown before.
TEST(HarvestPlanningDriver, TheStoredPlanStartsFromTheLastSurveyAndSetsTheFlags)
{
    const struct
    {
        QStringList species;
        surveyKind::Kind source;
    } cases[] = {
        {{"Fi", "Ta", "Bu"}, surveyKind::PlotSurveys},
        {{"Ta", "Fi", "Bu"}, surveyKind::PlotSurveys},
        {{"Fi", "Ta", "Bu"}, surveyKind::CompanyInventory},
    };
    for (const auto &[species, source] : cases) {
        SCOPED_TRACE(species.join(u' ').toStdString()
                     + (source == surveyKind::PlotSurveys ? "" : ", inventory"));
        DreiPlan field(species);
        if (source == surveyKind::CompanyInventory) {
            field.deriveBaseData();
            gBArtVolDat.ReDim(0, gBestand.nBArt); // the inventory's volume step would fill them
            gProgSet.AufnahmeStatus = source;
            std::int16_t simulated = 0;
            runComputations().wm_PlwkSimulation(simulated);
            ASSERT_EQ(simulated, 0);
            ASSERT_TRUE(curveIsCurrent());
        }
        giAufnAktuell = 1; // another survey shown
        giPrognAktuell = 3;
        std::int16_t ErrIn = 0;
        // The run command reaches the driver through its computation interface.
        runComputations().SubNTZBerechnen(ErrIn);
        EXPECT_EQ(ErrIn, 0);
        EXPECT_TRUE(scriptedDialogs().errors().empty()) << "a first species larger than the last one";
        EXPECT_EQ(giAufnAktuell, 3);
        EXPECT_EQ(giPrognAktuell, 1);
        expectPlanResult(true);
        EXPECT_TRUE(curveIsCurrent());

        const std::vector<PlanRow> rows = planRows(field.working);
        expectSoundHarvests(rows);
        expectOneRowPerClass(rows, species, 2000, 4);
        // Fi tree 1 stands at 36 cm in 2000 (class 38 cm), at 30 cm in 1985: four stems per hectare; an
        // inventory's stand tables are taken as stored, here one stem of the plot.
        const double treeOne = source == surveyKind::PlotSurveys ? 4.0 : 1.0;
        int checked = 0;
        for (const PlanRow &r : rows) {
            if (r.species == "Fi" && r.year == 2005 && (r.mBHD == 38.0 || r.mBHD == 30.0)) {
                EXPECT_EQ(r.nRBHD, r.mBHD == 38.0 ? treeOne : 0.0);
                ++checked;
            }
            // Ta reaches class 13 (54 cm): its first record has one class of room above.
            if (r.species == "Ta" && r.year == 2005) {
                EXPECT_EQ(r.nStuf, 14);
                ++checked;
            }
        }
        EXPECT_EQ(checked, 2 + 14);
        EXPECT_GE(gBestand.nStuf, 17);
    }
}

TEST(HarvestPlanningDriver, AFailedSaveLeavesPlanStoreAndFlags)
{
    DreiPlan field;
    field.earlierPlanAndStore();
    gProgSet.AuswertModus
        = analysisMode::OneSurvey; // simulated coefficients: the run fills the store before the save
    gPlanParameter.nPrognose = 2;
    field.working.execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON Nutzung BEGIN SELECT RAISE(ABORT, 'voll'); END"));
    scriptedDialogs().answerError(Trap::Leave);
    std::int16_t ErrIn = 0;
    SubNTZBerechnen(ErrIn);
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("dbNTZSave"));
    EXPECT_EQ(ErrIn, 1);
    expectPlanResult(false);
    field.working.execute(QStringLiteral("DROP TRIGGER refuse"));
    field.expectEarlierPlanAndStore();
    EXPECT_EQ(findSimulatedCoefficients(QStringLiteral("Drei"), 1), nullptr);
}

TEST(HarvestPlanningDriver, AReadTheUserLeftStoresNothingAndClearsTheFlag)
{
    // Base data and curves of an earlier run, and its plan; another program holds the working database
    // locked when the plan reads the stand tables, and the user breaks off at its message.
    DreiPlan field;
    field.deriveBaseData();
    zPlwModellEstimation();
    ASSERT_TRUE(curveIsCurrent());
    field.earlierPlanAndStore();
    resetRunMessages();
    const qsizetype prompts = scriptedDialogs().prompts().size();
    lockWorkingDatabaseForOneOpening();
    answerTheLock();
    std::int16_t ErrIn = 0;
    SubNTZBerechnen(ErrIn);

    EXPECT_EQ(ErrIn, 1);
    expectPlanResult(false);
    field.expectEarlierPlanAndStore();
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    // The lock's message has said why the result is missing: nothing more is told.
    const QStringList told = scriptedDialogs().prompts().mid(prompts);
    ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("'%1'").arg(programFile(dbtZEFFileName))))
        << told[0].toStdString();
}

// The target stock of each species' curve: the observed basal area of the last survey, from the stored
// curve table.
std::map<QString, double> curveTargetStocks(Connection &working)
{
    std::map<QString, double> stocks;
    Recordset rs;
    rs.open(
        QStringLiteral("SELECT KeyBArt, SUM(nRBHD * mBHD * mBHD) AS s FROM Gleichgewichtskurve WHERE "
                       "AufnahmeJahr = (SELECT MAX(AufnahmeJahr) FROM Gleichgewichtskurve) GROUP BY KeyBArt"),
        working);
    for (; !rs.eof(); rs.moveNext())
        stocks[rs[u"KeyBArt"].toText()] = rs[u"s"].toDouble() * basalAreaFactor;
    return rs.close(), stocks;
}

TEST(HarvestPlanningDriver, ARunWithoutAValueTargetPlansTowardsTheCurveStocks)
{
    struct Case
    {
        const char *name;
        bool curveRunFirst;
    };
    for (const Case &c : {Case {"after a curve run", true}, Case {"computing the curve", false}}) {
        SCOPED_TRACE(c.name);
        DreiPlan field;
        if (c.curveRunFirst) {
            gProgSet.KeyiModell = planningMode::StructureAnalysis;
            zPlwModellEstimation();
            ASSERT_TRUE(curveIsCurrent());
            gProgSet.KeyiModell = planningMode::HarvestPlanning;
        }
        // No target ticked: the commit leaves the targets at 0.
        for (int i = 1; i <= 3; ++i)
            gPlanParameter.ZielGV(i) = 0.0f;
        gPlanParameter.ZielGVSumme = 0.0f;
        std::int16_t ErrIn = 0;
        SubNTZBerechnen(ErrIn);
        ASSERT_EQ(ErrIn, 0);

        // The species targets are the curves' own target stocks of the last survey.
        const std::map<QString, double> stocks = curveTargetStocks(field.working);
        float sum = 0.0f;
        int targets = 0;
        for (int i = 1; i <= 3; ++i) {
            const QString key = gBestand.KeyBArt(i);
            const double target = gRunTargets.ZielGV(i);
            const double stock = stocks.count(key) ? stocks.at(key) : 0.0;
            EXPECT_NEAR(target, stock, 1e-5 * (1.0 + stock)) << key.toStdString();
            sum += gRunTargets.ZielGV(i);
            targets += target > 0.0;
        }
        EXPECT_GE(targets, 2) << "Fi and Ta have curves";
        EXPECT_FLOAT_EQ(gRunTargets.ZielGVSumme, sum);

        expectTargetsReached(planRows(field.working), 2000, measuredCoefficients());
    }
}

TEST(HarvestPlanningDriver, SpeciesTargetsGivenForAllOrSomeSpecies)
{
    struct Case
    {
        const char *name;
        std::array<float, 3> targets;
    };
    for (const Case &c : {Case {"all species, their sum left at 0", {0.5f, 0.25f, 0.125f}},
                          Case {"spruce only", {0.5f, 0.0f, 0.0f}}}) {
        SCOPED_TRACE(c.name);
        DreiPlan field;
        gProgSet.KeyiModell = planningMode::StructureAnalysis;
        zPlwModellEstimation();
        gProgSet.KeyiModell = planningMode::HarvestPlanning;
        gPlanParameter.bZielGVFest = vbTrue;
        for (int i = 1; i <= 3; ++i)
            gPlanParameter.ZielGV(i) = c.targets[size_t(i - 1)];
        gPlanParameter.ZielGVSumme = 0.0f;
        std::int16_t ErrIn = 0;
        SubNTZBerechnen(ErrIn);
        ASSERT_EQ(ErrIn, 0);

        // A species without a target of its own takes its curve's target stock, and its curve in the plan
        // is scaled to it, not to 0.
        const std::map<QString, double> stocks = curveTargetStocks(field.working);
        const std::vector<PlanRow> rows = planRows(field.working);
        const std::map<QString, double> curves = basalAreas(rows, 2005, &PlanRow::nPlwk);
        float sum = 0.0f;
        for (int i = 1; i <= 3; ++i) {
            const QString key = gBestand.KeyBArt(i);
            SCOPED_TRACE(key.toStdString());
            const float given = c.targets[size_t(i - 1)];
            const double expected = given > 0.0f ? given : stocks.count(key) ? stocks.at(key) : 0.0;
            EXPECT_NEAR(gRunTargets.ZielGV(i), expected, 1e-5 * expected);
            if (key != QStringLiteral("Bu")) { // the field's beech has no curve function
                EXPECT_NEAR(curves.at(key), expected, 1e-4 * expected);
            }
            sum += gRunTargets.ZielGV(i);
        }
        EXPECT_EQ(gRunTargets.ZielGVSumme, sum);
        expectTargetsReached(rows, 2000, measuredCoefficients());
    }
}

TEST(HarvestPlanningDriver, MissingVolumesStandTablesOrCurvesStopThePlanning)
{
    struct Case
    {
        const char *name;
        surveyKind::Kind source;
        stockReference::Reference reference;
        bool baseData; // stand tables there before
    };
    const std::vector<Case> cases {
        {"plot surveys, volume reference without heights", surveyKind::PlotSurveys, stockReference::Volume,
         false},
        {"inventory, no species groups", surveyKind::CompanyInventory, stockReference::BasalArea, false},
        {"inventory, volume reference without heights", surveyKind::CompanyInventory, stockReference::Volume,
         true},
        {"inventory, no curves", surveyKind::CompanyInventory, stockReference::BasalArea, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DreiPlan field;
        if (c.baseData)
            field.deriveBaseData();
        field.earlierPlanAndStore();
        gProgSet.AufnahmeStatus = c.source;
        gPlanParameter.gwBezug = c.reference;
        std::int16_t ErrIn = 0;
        SubNTZBerechnen(ErrIn);
        EXPECT_EQ(ErrIn, 1);
        EXPECT_TRUE(scriptedDialogs().errors().empty());
        expectPlanResult(false);
        EXPECT_FALSE(curveIsCurrent());
        if (c.source == 2) {
            EXPECT_EQ(gStatusFlags.bBasDatOK != 0, c.baseData) << "failed stand tables do not count as there";
        }
        EXPECT_EQ(countRows(field.working, QStringLiteral("SELECT * FROM Gleichgewichtskurve")), 0)
            << "no curve computed by the planning";
        field.expectEarlierPlanAndStore();
    }
}

// Every tree calipered at the last survey harvested there: a plan from there would plan an empty stand and be
// shown as a plan. The run says why instead, and the plan before stays as it was.
TEST(HarvestPlanningDriver, AStartSurveyWithoutTreesIsSaidAndStoresNoPlan)
{
    DreiPlan field;
    field.earlierPlanAndStore();
    field.working.execute(
        QStringLiteral("UPDATE Baum SET AusscheideGrund = '1', AusscheideDatum = '2000-06-01' "
                       "WHERE KeyBNr IN (SELECT KeyBNr FROM Klupp WHERE KeyAufnahme = "
                       "'2000-06-01')"));
    std::int16_t ErrIn = 0;
    SubNTZBerechnen(ErrIn);
    EXPECT_EQ(ErrIn, 1);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(scriptedDialogs().prompts().filter(QStringLiteral("Keine Nutzungsplanung")),
              QStringList {QStringLiteral(" Keine Nutzungsplanung: Die Aufnahme vom %1, von der die Planung "
                                          "ausgeht, enthält keine Bäume.")
                               .arg(shortDateText(Date::fromYmd(2000, 6, 1)))});
    expectPlanResult(false);
    field.expectEarlierPlanAndStore();
}

// Run by the next test in a process of its own.
TEST(HarvestPlanningFreshProcess, writesThePlan)
{
    if (!inFreshProcess())
        GTEST_SKIP() << "runs as a child process of HarvestPlanningFresh.freshProgramsStoreIdenticalPlans";
    DreiPlan field;
    gPlanParameter.nPrognose = 5;
    std::int16_t ErrIn = 0;
    SubNTZBerechnen(ErrIn);
    writeFreshProcessResult(sortedRows(field.working, planTable).join(u'\n'));
}

TEST(HarvestPlanningFresh, freshProgramsStoreIdenticalPlans)
{
    // The trial limits and the coefficient simulation draw the same numbers in every new process.
    const QString result
        = sameResultOfTwoFreshProcesses(QStringLiteral("HarvestPlanningFreshProcess.writesThePlan"));
    EXPECT_GT(result.count(u'\n'), 40);
}

TEST(HarvestPlanningFields, FiveSurveysPlanFivePeriodsWithSimulatedCoefficients)
{
    TempProgramFolder folder;
    openFixtureField(QStringLiteral("five_surveys"), QStringLiteral("Fuenf"), {"Fi", "Ta", "Bu"});
    for (int s = 1; s <= gBestand.nBArt; ++s) {
        gBestand.BArtDMin(s) = 4.0f;
        gBestand.BArtDMax(s) = 120.0f;
    }
    gBestand.nStuf = 31;
    gFniR.ReDim(0, gBestand.nBArt);
    gBArtVolDat.ReDim(0, gBestand.nBArt);
    gStatusFlags.bMassenOK = vbTrue; // basal-area reference: no volumes needed
    gProgSet.KeyiModell = planningMode::HarvestPlanning;
    gProgSet.AuswertModus = analysisMode::MainSpeciesSurveys;
    gProgSet.bnBHDvDf = vbTrue;
    gProgSet.bxInHektar = vbTrue;
    gPlanParameter.gwBezug = stockReference::BasalArea;
    gPlanParameter.nPrognose = 5;
    gPlanParameter.WmModell = 1;
    scriptedDialogs().setLenientMsgBoxes(true);
    std::int16_t ErrIn = 0;
    SubNTZBerechnen(ErrIn);
    EXPECT_EQ(ErrIn, 0);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    Connection working;
    working.setDatabasePath(DataEnv1.ConndbtZEF.databasePath());
    working.open();
    const std::vector<PlanRow> rows = planRows(working);
    expectSoundHarvests(rows);
    expectOneRowPerClass(rows, {"Fi", "Ta", "Bu"}, 2000, 5);
    for (std::int16_t p = 1; p <= 5; ++p)
        EXPECT_NE(findSimulatedCoefficients(QStringLiteral("Fuenf"), p), nullptr) << p;
}

// A demo field open with the default grid, basal-area reference per hectare.
struct DemoField
{
    TempProgramFolder folder;
    Connection working;

    DemoField(const QString &key, const QStringList &species)
    {
        resetGlobalState();
        openDemoField(key, species);
        gProgSet.KeyiModell = planningMode::HarvestPlanning;
        gProgSet.AuswertModus
            = gBestand.nAufn > 1 ? analysisMode::MainSpeciesSurveys : analysisMode::OneSurvey;
        useDemoRunSettings();
        gPlanParameter.WmModell = 1;
        working.setDatabasePath(DataEnv1.ConndbtZEF.databasePath());
        working.open();
    }

    int lastSurveyYear() const { return int(Year(gBestand.AufnDatum(gBestand.nAufn))); }
};

const QStringList mixedForestSpecies {"Fi", "Ta", "Bu", "BAh", "Es"};
const QStringList selectionForestSpecies {"Fi", "Ta", "Bu", "sLb"};

// The plan of the open demo field over the periods, on curves computed first: stored without an error
// window, every harvest sound.
std::vector<PlanRow> planDemoField(DemoField &field, std::int16_t periods)
{
    gPlanParameter.nPrognose = periods;
    zPlwModellEstimation();
    if (!curveIsCurrent()) {
        ADD_FAILURE() << "no curves";
        return {};
    }
    std::int16_t ErrIn = 0;
    SubNTZBerechnen(ErrIn);
    EXPECT_EQ(ErrIn, 0);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    std::vector<PlanRow> rows = planRows(field.working);
    expectSoundHarvests(rows);
    return rows;
}

// The coefficients the plan of field `key` simulated for each forecast period.
std::function<const VbArray<mxParameter> &(int)> simulatedCoefficients(const QString &key)
{
    auto none = std::make_shared<VbArray<mxParameter>>(0, gBestand.nBArt);
    return [key, none](int p) -> const VbArray<mxParameter> & {
        const VbArray<mxParameter> *simulated = findSimulatedCoefficients(key, std::int16_t(p));
        EXPECT_NE(simulated, nullptr) << p;
        return simulated ? *simulated : *none;
    };
}

struct DemoCase
{
    QString key;
    QStringList species;
    std::int16_t periods;
};

TEST(HarvestPlanningFields, DemoFieldsGetPlansThatReachTheirTargets)
{
    // The five-survey field plans four periods with its measured coefficients and six with simulated
    // ones; the one-survey field always simulates them.
    for (const DemoCase &c :
         {DemoCase {mixedForestKey, mixedForestSpecies, 4}, DemoCase {mixedForestKey, mixedForestSpecies, 6},
          DemoCase {selectionForestKey, selectionForestSpecies, 4},
          DemoCase {selectionForestKey, selectionForestSpecies, 6}}) {
        SCOPED_TRACE(testing::Message() << c.key.toStdString() << ", " << c.periods << " periods");
        DemoField field(c.key, c.species);
        const std::vector<PlanRow> rows = planDemoField(field, c.periods);
        expectOneRowPerClass(rows, c.species, field.lastSurveyYear(), c.periods);
        double harvested = 0.0;
        for (const PlanRow &r : rows)
            harvested += r.nSNTZ;
        EXPECT_GT(harvested, 0.0);

        if (c.periods <= 4 && gBestand.nAufn > 1) {
            expectTargetsReached(rows, field.lastSurveyYear(), measuredCoefficients());
            continue;
        }
        expectTargetsReached(rows, field.lastSurveyYear(), simulatedCoefficients(c.key));
        expectEveryStemCounted(rows, false);
    }
}

// A fixed target diameter of 50 cm: in every period every stem of the classes above it is cut, those
// below grow into them (two classes at a time with simulated coefficients) and are counted there.
TEST(HarvestPlanningFields, AFixedTargetDiameterCutsEveryStemAboveItAndLosesNone)
{
    DemoField field(mixedForestKey, mixedForestSpecies);
    gPlanParameter.bZielBHDFest = vbTrue;
    for (int s = 1; s <= gBestand.nBArt; ++s)
        gPlanParameter.ZielBHD(s) = 50.0f;
    const std::vector<PlanRow> rows = planDemoField(field, 6);
    expectEveryStemCounted(rows, false);
    double above = 0.0;
    for (const PlanRow &r : rows)
        if (r.mBHD > 50.0) {
            EXPECT_EQ(r.nSNTZ, r.nRBHD) << r.species.toStdString() << " " << r.year << " " << r.mBHD;
            above += r.nRBHD;
        }
    EXPECT_GT(above, 0.0);
}

// The stored plan of each species and forecast year as one line: its rows in the order stored with every
// column, REAL values to 17 digits (which give the double back exactly), as a SHA-1.
QStringList planDigests(Connection &working)
{
    const Connection::Rows rows = working.fetchAll(QStringLiteral("SELECT * FROM Nutzung ORDER BY rowid"));
    QStringList lines;
    QString group;
    QStringList groupRows;
    const auto flush = [&] {
        if (groupRows.isEmpty())
            return;
        const QByteArray digest
            = QCryptographicHash::hash(groupRows.join(u'\n').toUtf8(), QCryptographicHash::Sha1).toHex();
        lines << QStringLiteral("%1 %2 %3").arg(group).arg(groupRows.size()).arg(QString::fromLatin1(digest));
        groupRows.clear();
    };
    const std::size_t columns = std::size_t(rows.names.size());
    for (std::size_t r = 0; r < rows.cells.size(); r += columns) {
        QStringList cells;
        for (std::size_t c = 0; c < columns; ++c) {
            const SqlValue &v = rows.cells[r + c];
            switch (v.type()) {
            case SqlValue::Type::Real:
                cells << QString::number(v.real(), 'g', 17);
                break;
            case SqlValue::Type::Integer:
                cells << QString::number(v.integer());
                break;
            case SqlValue::Type::Text:
                cells << v.text();
                break;
            default:
                cells << v.displayText();
            }
        }
        const QString key = cells.value(0) + u' ' + cells.value(1);
        if (key != group)
            flush();
        group = key;
        groupRows << cells.join(u'|');
    }
    flush();
    return lines;
}

struct GoldenPlanCase
{
    QString name;
    QString key;
    QStringList species;
    std::int16_t reference;
};

// Ten-period plans (simulated coefficients, stems growing into all 40 classes) stored row for row, value
// for value as the program stored them before the projection ran over the band of moves alone: the
// digests in tests/fixtures/plans/ten_periods.txt were written by that program, on the same random
// sequence (the generator reset before the curve), and every faster way of projecting or searching must
// store the same plan. The plans on the volume reference were taken anew when the demo volume tables came
// to start at 2 cm and at 3 m (spruce, pine) or 5 m (birch): the one input that changed is the volume of
// the 6 cm class of fir on the Bergmischwald and of spruce on the Plenterwald, 0 before (their curve
// heights, 4.758 and 5.532 m, lay below the old tables' 6 m), now 8.704 and 9.668 dm3 (worked by hand, see
// DemoFieldScenario.EveryClassHasAVolume); every other class volume stayed as it was, and so did the plans
// on the basal-area reference. In the first forecast year that species' plan changed (its target curve
// counts the class now), and so did beech's: the search of that species took another number of random
// draws, so the searches after it draw other numbers where they limit their trials, and beech's ends
// elsewhere (those of the other species end where they did). Every later year changed with the stand it
// starts from.
TEST(HarvestPlanningFields, TenPeriodPlansAreStoredAsBefore)
{
    QFile goldenFile(testFixture(QStringLiteral("plans/ten_periods.txt")));
    ASSERT_TRUE(goldenFile.open(QIODevice::ReadOnly));
    const QStringList golden = QString::fromUtf8(goldenFile.readAll()).split(u'\n', Qt::SkipEmptyParts);
    InventedFieldOptions invented;
    invented.trees = 1500;
    invented.surveys = 3;
    const QString inventedKey = inventedFieldKey(invented);
    const GoldenPlanCase cases[] = {
        {"Bergmischwald G", mixedForestKey, mixedForestSpecies, stockReference::BasalArea},
        {"Bergmischwald V", mixedForestKey, mixedForestSpecies, stockReference::Volume},
        {"Plenterwald G", selectionForestKey, selectionForestSpecies, stockReference::BasalArea},
        {"Plenterwald V", selectionForestKey, selectionForestSpecies, stockReference::Volume},
        {"Erfunden G", inventedKey, {"Fi", "Ta", "Bu"}, stockReference::BasalArea},
    };
    QStringList stored;
    for (const GoldenPlanCase &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        resetGlobalState();
        TempProgramFolder folder;
        ASSERT_TRUE(openDemoProject());
        if (c.key == inventedKey) {
            CloseConnDb(DataEnv1.ConndbZEF);
            addInventedField(programFile(dbZEFFileName), invented);
        }
        ASSERT_TRUE(openProjectField(c.key, c.species));
        gProgSet.KeyiModell = planningMode::HarvestPlanning;
        gProgSet.AuswertModus
            = gBestand.nAufn > 1 ? analysisMode::MainSpeciesSurveys : analysisMode::OneSurvey;
        useDemoRunSettings();
        gPlanParameter.WmModell = 1;
        if (c.reference == stockReference::Volume) {
            gPlanParameter.gwBezug = stockReference::Volume;
            gStatusFlags.bMassenOK = vbFalse;
            for (int s = 1; s <= gBestand.nBArt; ++s)
                gBestand.MSTArt(s) = volumeTableName;
        }
        resetRnd();
        Connection working;
        working.setDatabasePath(DataEnv1.ConndbtZEF.databasePath());
        working.open();
        gPlanParameter.nPrognose = 10;
        zPlwModellEstimation();
        ASSERT_TRUE(curveIsCurrent());
        std::int16_t ErrIn = 0;
        SubNTZBerechnen(ErrIn);
        EXPECT_EQ(ErrIn, 0);
        EXPECT_TRUE(scriptedDialogs().errors().empty());
        for (const QString &line : planDigests(working))
            stored << c.name + u' ' + line;
    }
    EXPECT_EQ(stored.join(u'\n').toStdString(), golden.join(u'\n').toStdString());
}

// Long plans on the volume reference: the stems grow far beyond the classes of the field's grid (on the
// five-survey field beyond 78 cm), and with simulated coefficients some move two classes in a period.
TEST(HarvestPlanningFields, LongPlansOnTheVolumeReferenceKeepEveryStemWithItsVolume)
{
    for (const DemoCase &c :
         {DemoCase {mixedForestKey, mixedForestSpecies, 6}, DemoCase {mixedForestKey, mixedForestSpecies, 10},
          DemoCase {selectionForestKey, selectionForestSpecies, 6},
          DemoCase {selectionForestKey, selectionForestSpecies, 10}}) {
        SCOPED_TRACE(testing::Message() << c.key.toStdString() << ", " << c.periods << " periods");
        DemoField field(c.key, c.species);
        gPlanParameter.gwBezug = stockReference::Volume;
        gStatusFlags.bMassenOK = vbFalse;
        for (int s = 1; s <= gBestand.nBArt; ++s)
            gBestand.MSTArt(s) = volumeTableName;
        // The grid a run of the main window commits: up to the class of the field's largest tree.
        VbArray<double> smallest;
        VbArray<double> largest;
        dbDMaxMinGet(smallest, largest);
        double maxD = 0.0;
        for (int s = 1; s <= gBestand.nBArt; ++s)
            maxD = std::max(maxD, largest(s));
        gBestand.nStuf = std::int16_t(std::floor((maxD - (gProgSet.DMin - 2.0)) / 4.0 + 2.5));
        ASSERT_LT(gBestand.nStuf, 25);
        const std::vector<PlanRow> rows = planDemoField(field, c.periods);
        expectEveryStemCounted(rows, true);
        expectTargetsReached(rows, field.lastSurveyYear(), simulatedCoefficients(c.key));
    }
}

} // namespace
