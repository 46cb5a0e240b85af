#include "simulation/TransitionSimulation.h"

#include "common/DatabaseTestSupport.h"
#include "common/FieldFixtures.h"
#include "common/GlobalState.h"
#include "common/TestSupport.h"
#include "database/ModdbManag.h"
#include "foundation/DataEnv1.h"
#include "foundation/SimulatedCoefficients.h"
#include "platform/Random.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

const QString tooFewData = QStringLiteral(" zu wenige Daten vorhanden !");

// The field's species with their lower limits on a 4 cm grid; upper limits at the top of nStuf classes.
void setField(const QStringList &keys, const std::vector<float> &lower, std::int16_t nStuf)
{
    gBestand.KeyFeld = QStringLiteral("Feld");
    gBestand.StufBreite = 4;
    gBestand.nStuf = nStuf;
    gBestand.nBArt = static_cast<std::int16_t>(keys.size());
    for (int i = 1; i <= keys.size(); ++i) {
        gBestand.KeyBArt(i) = keys[i - 1];
        gBestand.BArtDMin(i) = lower[size_t(i - 1)];
        gBestand.BArtDMax(i) = lower[size_t(i - 1)] + 4.0f * nStuf;
    }
    for (int k = 1; k <= maxClasses; ++k)
        gBestand.mBHD(k) = 8.0 + 4.0 * (k - 1);
    gPlanParameter.WmModell = 1;
}

// Plan records (forecast periods 0 to periods, species of gBestand), no stems yet.
VbArray2<Nutzung> emptyPlan(int periods)
{
    return VbArray2<Nutzung>(0, periods, 0, gBestand.nBArt);
}

// Stems before harvest of species i in period p, class k on the species' own grid.
void setStems(VbArray2<Nutzung> &plan, int p, int i, const std::vector<float> &stems)
{
    Nutzung &N = plan(p, i);
    N.nStuf = static_cast<std::int16_t>(stems.size());
    for (int k = 1; k <= N.nStuf; ++k) {
        N.mBHD(k) = gBestand.BArtDMin(i) + 4.0f * k - 2.0f;
        N.nRBHD(k) = stems[size_t(k - 1)];
    }
}

// A stand record as wm_MXCoefSimulation hands it on: the field's grid of species 1.
Bestand simulationRecord(std::int16_t nStuf)
{
    Bestand B = gBestand;
    B.nStuf = nStuf;
    B.mBHD(1) = gBestand.BArtDMin(1) + 2.0;
    for (int k = 2; k <= nStuf; ++k)
        B.mBHD(k) = B.mBHD(k - 1) + 4.0;
    return B;
}

Regression growth(double a)
{
    Regression r; // a * D^0 * e^0: a cm a year for every tree
    r.np = 3;
    r.coef(1) = a;
    return r;
}

// The sum of the shares of start class k of species i over moves of 0 to 9 classes.
double shareSum(const mxParameter &m, int k)
{
    double sum = 0.0;
    for (int s = 1; s <= 10; ++s)
        sum += m.coef(k, s);
    return sum;
}

} // namespace

TEST(TreeMoveSimulation, ZeroFunctionKeepsEveryTreeInItsClassWithFourDrawsPerTree)
{
    setField({QStringLiteral("Fi")}, {6.0f}, 5);
    int draws = 0;
    setRndSource([&] { return (++draws % 7) / 7.0f; });
    VbArray3<double> ysMXCoe;
    wm_MXBaumSimulation(1, simulationRecord(5), growth(0.0), ysMXCoe);
    setRndSource({});

    EXPECT_EQ(draws, 4 * 100 * 5);
    // The grid counts its classes from diameter 0: the largest tree (below 26 cm) and half a class
    // give 7 classes.
    ASSERT_EQ(gBestand.nStuf, 7);
    EXPECT_GE(ysMXCoe.UBound(1), 10);
    for (int k = 1; k <= gBestand.nStuf; ++k)
        for (int s = 1; s <= ysMXCoe.UBound(1); ++s)
            EXPECT_EQ(ysMXCoe(s, k, 1), s == 1 ? 1.0 : 0.0) << "class " << k << " move " << s - 1;
}

TEST(TreeMoveSimulation, GrownTreesWidenTheGridAndFarMovesAreLost)
{
    // Every draw is 0.75: start trees 1.5 cm above their class middle, growth 3.75 % above the function.
    struct Case
    {
        double perYear; // growth of every tree, cm a year
        float upper; // the species' upper limit
        int nStuf; // the field's classes afterwards
        int movedFromClass1; // -1: the trees of classes 1 to 5 reach no coefficient
        bool message;
    };
    const Case cases[] = {
        {0.4, 26.0f, 7, 1, false}, // one class up, the last into the class of the upper limit
        {10.0, 200.0f, 20, -1, false}, // 13 classes up: beyond the nine that count
        {100.0, 200.0f, 40, -1, true}, // beyond class 40: held at 40, the limit's class 49 beyond the grid
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.perYear);
        resetGlobalState();
        setField({QStringLiteral("Fi")}, {6.0f}, 5);
        gBestand.BArtDMax(1) = c.upper;
        setRndSource([] { return 0.75f; });
        if (c.message)
            scriptedDialogs().answerMsgBox();
        VbArray3<double> ysMXCoe;
        wm_MXBaumSimulation(1, simulationRecord(5), growth(c.perYear), ysMXCoe);
        setRndSource({});

        EXPECT_EQ(scriptedDialogs().msgBoxes().size(), c.message ? 1u : 0u);
        ASSERT_EQ(gBestand.nStuf, c.nStuf);
        for (int k = 2; k <= gBestand.nStuf; ++k)
            EXPECT_DOUBLE_EQ(gBestand.mBHD(k), 8.0 + 4.0 * (k - 1)) << k;
        for (int k = 1; k <= gBestand.nStuf; ++k) {
            double sum = 0.0;
            for (int s = 1; s <= 10; ++s) // the moves that reach the coefficients
                sum += ysMXCoe(s, k, 1);
            if (k > 5) { // no start trees: the class keeps its trees
                EXPECT_EQ(ysMXCoe(1, k, 1), 1.0) << k;
                EXPECT_EQ(sum, 1.0) << k;
            } else if (c.movedFromClass1 < 0) {
                EXPECT_EQ(sum, 0.0) << k;
            } else {
                EXPECT_EQ(ysMXCoe(c.movedFromClass1 + 1, k, 1), 1.0) << k;
                EXPECT_EQ(sum, 1.0) << k;
            }
        }
        if (c.message) { // once in a run
            wm_MXBaumSimulation(1, simulationRecord(5), growth(c.perYear), ysMXCoe);
            EXPECT_EQ(
                scriptedDialogs().prompts(),
                QStringList {QStringLiteral("Mehr als 40 BHD-Stufen - es wird bis Stufe 40 gerechnet !")});
        }
    }
}

TEST(TreeMoveSimulation, CoefficientTableGrowsAndKeepsEarlierSpecies)
{
    setField({QStringLiteral("Fi"), QStringLiteral("Ta")}, {6.0f, 6.0f}, 3);
    gBestand.BArtDMax(2) = 200.0f;
    VbArray3<double> ysMXCoe;
    wm_MXBaumSimulation(1, simulationRecord(3), growth(0.0), ysMXCoe);
    const int before = ysMXCoe.UBound(2);
    wm_MXBaumSimulation(2, simulationRecord(3), growth(3.0), ysMXCoe);
    EXPECT_GT(ysMXCoe.UBound(2), before);
    for (int k = 1; k <= before - 2; ++k)
        EXPECT_EQ(ysMXCoe(1, k, 1), 1.0) << k;
}

namespace {

// Stems of a small selection-forest stand on 4 cm classes.
const std::vector<float> fiStems {30, 24, 18, 14, 10};
const std::vector<float> taStems {20, 0, 12, 8}; // class 2 without stems

} // namespace

TEST(TransitionSimulation, EveryStartClassOfAFiveClassStandCountsHundredTrees)
{
    // Lower limits 6 and 8 cm: each species draws its start trees on its own grid.
    setField({QStringLiteral("Fi"), QStringLiteral("Ta")}, {6.0f, 8.0f}, 5);
    VbArray2<Nutzung> plan = emptyPlan(1);
    setStems(plan, 1, 1, fiStems);
    setStems(plan, 1, 2, taStems);
    int draws = 0;
    setRndSource([&] {
        ++draws;
        return static_cast<float>(std::fmod(draws * 0.618034, 1.0));
    });
    VbArray<mxParameter> coefficients;
    wm_MXCoefSimulation(1, plan, coefficients);
    setRndSource({});

    const int trees = 96 + 40;
    EXPECT_EQ(draws, 3 * trees + 2 * 400 * 5); // the empty class gets its 100 trees as well
    ASSERT_EQ(coefficients.UBound(), 2);
    for (int i = 1; i <= 2; ++i) {
        bool growing = false;
        for (int k = 1; k <= gBestand.nStuf; ++k) {
            for (int s = 1; s <= 10; ++s) {
                const double share = coefficients(i).coef(k, s);
                EXPECT_GE(share, 0.0);
                EXPECT_LE(share, 1.0);
                if (k <= 5) { // a share of 100 start trees
                    EXPECT_NEAR(share * 100, std::round(share * 100), 1e-9) << i << " " << k << " " << s;
                }
                growing = growing || (s > 1 && share > 0.0);
            }
            EXPECT_LE(shareSum(coefficients(i), k), 1.0 + 1e-12);
        }
        EXPECT_TRUE(growing) << "species " << i;
        for (int k = gBestand.nStuf + 1; k <= maxClasses; ++k)
            EXPECT_EQ(shareSum(coefficients(i), k), 0.0);
    }
}

TEST(TransitionSimulation, SpeciesWithoutTreesKeepsItsTreesInsteadOfTakingTheFunctionBefore)
{
    setField({QStringLiteral("Fi"), QStringLiteral("Ta")}, {6.0f, 6.0f}, 5);
    VbArray2<Nutzung> plan = emptyPlan(1);
    setStems(plan, 1, 1, fiStems);
    setStems(plan, 1, 2, {0, 0, 0});
    scriptedDialogs().answerMsgBox();
    VbArray<mxParameter> coefficients;
    wm_MXCoefSimulation(1, plan, coefficients);

    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {tooFewData});
    bool firstGrows = false;
    for (int k = 1; k <= gBestand.nStuf; ++k) {
        EXPECT_EQ(coefficients(2).coef(k, 1), 1.0) << k;
        EXPECT_EQ(shareSum(coefficients(2), k), 1.0) << k;
        firstGrows = firstGrows || coefficients(1).coef(k, 1) < 1.0;
    }
    EXPECT_TRUE(firstGrows);
}

TEST(TransitionSimulation, CoefficientsOfEveryPeriodGoToTheStoreAndNeverToMatrix)
{
    TempProgramFolder folder;
    openFixtureField(QStringLiteral("two_surveys"), QStringLiteral("Zwei"), {"Fi", "Ta"});
    // Measured coefficients stored before; the field's limits (4 to 120 cm) put the class of the upper
    // limit far above the plan's classes.
    gBestand.nStuf = 5;
    VbArray3<double> measured(0, maxCoefficients, 0, gBestand.nStuf, 0, 2);
    measured(1, 1, 1) = 0.9;
    measured(2, 1, 1) = 0.1;
    dbMXCoefSave(measured);
    const QStringList columns {QStringLiteral("KeyBArt"), QStringLiteral("mBHD"), QStringLiteral("eW0"),
                               QStringLiteral("eW1")};
    const QStringList matrix = tableRows(DataEnv1.ConndbtZEF, QStringLiteral("Matrix"), columns);
    ASSERT_FALSE(matrix.isEmpty());

    gPlanParameter.WmModell = 1;
    VbArray2<Nutzung> plan = emptyPlan(2);
    for (int p = 1; p <= 2; ++p) {
        setStems(plan, p, 1, fiStems);
        setStems(plan, p, 2, taStems);
    }
    VbArray<mxParameter> first;
    VbArray<mxParameter> second;
    wm_MXCoefSimulation(1, plan, first);
    const float basalArea = gPlanParameter.WmFaktor;
    wm_MXCoefSimulation(2, plan, second);

    EXPECT_GT(basalArea, 0.0f);
    EXPECT_EQ(gPlanParameter.WmFaktor, basalArea); // kept from period 1
    for (int i = 1; i <= 2; ++i)
        EXPECT_GT(plan(1, i).nEinw(1), 0.0f);
    EXPECT_EQ(tableRows(DataEnv1.ConndbtZEF, QStringLiteral("Matrix"), columns), matrix);

    const VbArray<mxParameter> *stored1 = findSimulatedCoefficients(QStringLiteral("Zwei"), 1);
    const VbArray<mxParameter> *stored2 = findSimulatedCoefficients(QStringLiteral("zwei"), 2);
    ASSERT_TRUE(stored1 && stored2);
    EXPECT_EQ(stored1->UBound(), 2);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ((*stored1)(i), first(i));
        EXPECT_EQ((*stored2)(i), second(i));
    }
    EXPECT_NE(first(1), second(1)); // simulated anew for each period
    EXPECT_EQ(findSimulatedCoefficients(QStringLiteral("Zwei"), 3), nullptr);
}

TEST(IngrowthModel1, IngrowthOfClass1FromBasalAreaAndShare)
{
    struct Case
    {
        std::int16_t period;
        float wmFaktor; // kept from period 1 (period 1 sets it itself)
        float previous; // ingrowth of species 1 before
        float stand;
        std::vector<float> species;
        std::vector<float> ingrowth;
    };
    const Case cases[] = {
        {1, 0.0f, 0.0f, 40.0f, {10, 20, 10}, {11.514f, 13.912f, 6.956f}},
        {2, 50.0f, 6.0f, 40.0f, {10, 20, 10}, {12.120f, 17.074f, 8.537f}},
        {2, 50.0f, 6.0f, 0.0f, {0, 0, 0}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stand);
        resetGlobalState();
        setField({QStringLiteral("Fi"), QStringLiteral("Ta"), QStringLiteral("Bu")}, {6, 6, 6}, 5);
        gPlanParameter.WmFaktor = c.wmFaktor;
        Bestand B = gBestand;
        B.GflGesamt = c.stand;
        for (int i = 1; i <= 3; ++i)
            B.GflBArt(i) = c.species[size_t(i - 1)];
        VbArray2<Nutzung> plan = emptyPlan(2);
        plan(c.period, 1).nEinw(1) = c.previous;
        plan(c.period, 1).nEinw(2) = 5.0f;
        FnWmModellAufruf(c.period, plan, B);
        for (int i = 1; i <= 3; ++i)
            EXPECT_NEAR(plan(c.period, i).nEinw(1), c.ingrowth[size_t(i - 1)], 0.0005) << "species " << i;
        EXPECT_EQ(plan(c.period, 1).nEinw(2), 5.0f); // only class 1 receives ingrowth
        EXPECT_EQ(gPlanParameter.WmFaktor, c.period == 1 ? c.stand : c.wmFaktor);
    }
}

TEST(IngrowthModel1, NoIngrowthModelChangesNothing)
{
    setField({QStringLiteral("Fi")}, {6}, 5);
    gPlanParameter.WmModell = 0;
    Bestand B = gBestand;
    B.GflGesamt = 40.0f;
    B.GflBArt(1) = 40.0f;
    VbArray2<Nutzung> plan = emptyPlan(1);
    const VbArray2<Nutzung> before = plan;
    FnWmModellAufruf(1, plan, B);
    EXPECT_EQ(plan(1, 1), before(1, 1));
    EXPECT_EQ(gPlanParameter.WmFaktor, 40.0f);
}
