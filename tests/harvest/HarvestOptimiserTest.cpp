// The harvest optimiser of one species and forecast period, on plan records built here.
#include "harvest/HarvestOptimiser.h"
#include "foundation/OpenField.h"

#include "HarvestTestSupport.h"
#include "common/TestSupport.h"
#include "harvest/StandProjection.h"
#include "platform/Random.h"
#include "platform/VbTypes.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class HarvestOptimiser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setPlanField({"Fi"});
        plan = emptyPlanRecords(1);
        coefficients.ReDim(0, 1);
        sums.ReDim(0, 40);
    }

    // Stems before harvest and target curve per class; midpoints on the field's grid.
    void setRecord(const std::vector<float> &x, const std::vector<float> &curve)
    {
        Nutzung &R = plan(1, 1);
        R = Nutzung {};
        R.nStuf = static_cast<std::int16_t>(x.size());
        for (int k = 1; k <= R.nStuf; ++k) {
            R.mBHD(k) = float(gBestand.mBHD(k));
            R.nRBHD(k) = x[size_t(k - 1)];
            R.nPlwk(k) = curve[size_t(k - 1)];
        }
    }

    // Every harvest has the value 1 (a stand target, and no stem stays): of the harvests the optimiser
    // tries it stores the one with the fewest stems.
    void constantObjective()
    {
        gRunTargets.ZielGVSumme = 1.0f;
        gRunTargets.ZielGV(1) = 1.0f;
    }

    // The start harvest of the record's classes 1 to its nStuf.
    std::vector<double> start()
    {
        const Nutzung &R = plan(1, 1);
        VbArray<xyDat> xy(0, R.nStuf);
        VbArray<double> s(0, R.nStuf);
        for (int k = 1; k <= R.nStuf; ++k)
            xy(k) = {R.nRBHD(k), R.nPlwk(k)};
        startHarvest(1, R.nStuf, xy, sums, R, s);
        std::vector<double> v;
        for (int k = 1; k <= R.nStuf; ++k)
            v.push_back(s(k));
        return v;
    }

    // All-species surplus e in every class.
    void setAllSpeciesSurplus(double e)
    {
        for (int k = 1; k <= 40; ++k) {
            sums(k).x = 7.0 + e;
            sums(k).y = 7.0;
        }
    }

    void stayShares(double stay)
    {
        for (int k = 1; k <= 40; ++k) {
            coefficients(1).coef(k, 1) = stay;
            coefficients(1).coef(k, 2) = 1.0 - stay;
        }
    }

    VbArray2<Nutzung> plan;
    VbArray<mxParameter> coefficients;
    VbArray<xyDat> sums;
};

TEST_F(HarvestOptimiser, StartHarvestBySmallMiddleAndLargeClasses)
{
    struct Case
    {
        int m;
        int a; // last small class
        int b; // last middle class
        double e;
    };
    // Species surplus d = 6 in every class: 0.3 d = 1.8 in small and middle classes, 0.5 d = 3 in large ones.
    const std::vector<Case> cases {{1, 0, 0, 0.0},  {3, 0, 1, 0.0},   {5, 1, 3, 0.0}, {7, 2, 4, 0.0},
                                   {10, 3, 6, 0.0}, {20, 6, 12, 0.0}, {5, 1, 3, 1.0}, {5, 1, 3, -1.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "m " << c.m << ", e " << c.e);
        setRecord(std::vector<float>(size_t(c.m), 10.0f), std::vector<float>(size_t(c.m), 4.0f));
        setAllSpeciesSurplus(c.e);
        const std::vector<double> s = start();
        for (int k = 1; k <= c.m; ++k) {
            double expected = k <= c.a ? (c.e > 0.0 ? 1.8 : 0.0) : k <= c.b ? 1.8 : 3.0;
            if (c.e < 0.0)
                expected = 0.0;
            EXPECT_DOUBLE_EQ(s[size_t(k - 1)], expected) << "class " << k;
        }
    }
}

TEST_F(HarvestOptimiser, AClassAtTheFixedTargetDiameterStartsWithItsWholeStock)
{
    setAllSpeciesSurplus(0.0);
    gPlanParameter.bZielBHDFest = vbTrue;
    gCurveDerived.ZielBHD(1) = 18.0f; // class 4
    setRecord({10, 10, 10, 10, 10, 8}, {4, 4, 4, 4, 4, 4});
    const std::vector<double> expected {0.0, 1.8, 1.8, 10.0, 10.0, 8.0};
    const std::vector<double> s = start();
    for (int k = 1; k <= 6; ++k)
        EXPECT_DOUBLE_EQ(s[size_t(k - 1)], expected[size_t(k - 1)]) << k;

    // When no harvest is better than another, the stored one takes the fewest stems the limits allow:
    // every class above the target diameter whole, and nothing of the class at it.
    constantObjective();
    FnNTZzOrientSet(1, 1, sums, plan, coefficients);
    const std::vector<float> least {0.0f, 0.0f, 0.0f, 0.0f, 10.0f, 8.0f};
    for (int k = 1; k <= 6; ++k)
        EXPECT_FLOAT_EQ(plan(1, 1).nSNTZ(k), least[size_t(k - 1)]) << k;
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST_F(HarvestOptimiser, AStandThatCannotReachItsTargetKeepsAZeroHarvest)
{
    // Stems stay in their class and nothing grows in. The first stand lies on or below its curve: without a
    // harvest its stock stays 1.3 m², below the target of 2 m². In the second, class 3, the last with stems
    // or curve, sends all its stems up into class 4, which the objective does not count, and half of them
    // two classes up, beyond the record: its start harvest leaves the value as it is, and the stand stays
    // below the target of 5 m² all the same. The best plan takes nothing.
    struct Case
    {
        const char *name;
        std::vector<float> stems;
        std::vector<float> curve;
        float target;
        bool classThreeLeaves;
        std::vector<float> projected;
    };
    for (const Case &c :
         {Case {"on or below the curve", {10, 6, 3, 0}, {10, 8, 3, 1}, 2.0f, false, {10, 6, 3, 0}},
          Case {"class 3 leaves the counted classes",
                {10, 6, 4, 0},
                {10, 8, 1, 0},
                5.0f,
                true,
                {10, 6, 0, 2, 2}}}) {
        SCOPED_TRACE(c.name);
        stayShares(1.0);
        if (c.classThreeLeaves) {
            coefficients(1).coef(3, 1) = 0.0;
            coefficients(1).coef(3, 2) = 0.5;
            coefficients(1).coef(3, 3) = 0.5;
        }
        setAllSpeciesSurplus(5.0);
        setRecord(c.stems, c.curve);
        gRunTargets.ZielGVSumme = c.target;
        gRunTargets.ZielGV(1) = c.target;
        FnNTZzOrientSet(1, 1, sums, plan, coefficients);
        const Nutzung &R = plan(1, 1);
        ASSERT_EQ(R.nStuf, int(c.projected.size())) << "room for the stems moved";
        for (int k = 1; k <= R.nStuf; ++k) {
            EXPECT_EQ(R.nSNTZ(k), 0.0f) << k;
            EXPECT_EQ(R.nNBHD(k), R.nRBHD(k)) << k;
            EXPECT_EQ(R.nPBHD(k), c.projected[size_t(k - 1)]) << k;
        }
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

// Small stands whose best plan is known without a search. Stems stay in their class (share `stay`) or move
// one class up; g stems grow into class 1; every class loses 0.2 stems. The objective depends on the
// projected basal area S of classes 1 to m alone, which falls as the harvest grows: with S0 after the least
// harvest the limits allow (nothing, or with a fixed target diameter the classes above it whole) and S1
// after the largest (every stem, which leaves only the ingrowth less the mortality of class 1), the best
// value is (S0 - T)² for a target T above S0, (S1 - T)² below S1 and 0 in between.
TEST_F(HarvestOptimiser, TheChosenHarvestReachesTheBestValueOfItsTarget)
{
    constexpr double stay = 0.8;
    constexpr double g = 30.0;
    constexpr double mortality = 0.2;
    // Gaps, and for 8 and 12 classes an empty top class with a curve, where every trial of the limits
    // takes a part of a stem.
    const std::vector<float> stemsByClass {14, 11, 9, 0, 6, 5, 4, 0, 3, 2, 1, 0};
    const auto basalAreaOf = [](int k) { return gBestand.mBHD(k) * gBestand.mBHD(k) * 7.853975e-5; };
    // The projected basal area of classes 1 to m of the stems left A(1..m), worked out class by class.
    const auto projected = [&](const std::vector<double> &A, int m) {
        double S = 0.0;
        for (int k = 1; k <= m; ++k) {
            double c = stay * A[size_t(k - 1)] + (k > 1 ? (1.0 - stay) * A[size_t(k - 2)] : g);
            S += std::max(0.0, c - mortality) * basalAreaOf(k);
        }
        return S;
    };
    enum class Target { AboveS0, Between, BelowS1 };
    for (const int m : {3, 5, 8, 12})
        for (const bool fixed : {false, true})
            for (const Target where : {Target::AboveS0, Target::Between, Target::BelowS1}) {
                // A fixed target diameter 1 cm below the midpoint of class m - 1: the two classes above it
                // are taken whole.
                const float fixedDiameter = fixed ? float(gBestand.mBHD(m - 1)) - 1.0f : 0.0f;
                SCOPED_TRACE(testing::Message() << m << " classes, fixed target diameter " << fixedDiameter
                                                << ", target " << int(where));
                std::vector<float> x(stemsByClass.begin(), stemsByClass.begin() + m);
                std::vector<float> curve;
                for (int k = 1; k <= m; ++k)
                    curve.push_back(float(10.0 * std::pow(0.8, k - 1)));
                x.push_back(0.0f); // one empty class above the stand
                curve.push_back(0.0f);
                setRecord(x, curve);
                Nutzung &R = plan(1, 1);
                R.nEinw(1) = float(g);
                for (int k = 1; k <= m + 1; ++k)
                    R.nMort(k) = float(mortality);
                stayShares(stay);
                for (int k = 1; k <= 40; ++k) {
                    sums(k).x = k <= m ? x[size_t(k - 1)] : 0.0;
                    sums(k).y = k <= m ? curve[size_t(k - 1)] : 0.0;
                }
                gPlanParameter.bZielBHDFest = fixedDiameter > 0.0f ? vbTrue : vbFalse;
                gCurveDerived.ZielBHD(1) = fixedDiameter;
                const auto whole
                    = [&](int k) { return fixedDiameter > 0.0f && gBestand.mBHD(k) > fixedDiameter; };

                std::vector<double> least(static_cast<size_t>(m));
                const std::vector<double> none(static_cast<size_t>(m), 0.0);
                for (int k = 1; k <= m; ++k)
                    least[size_t(k - 1)] = whole(k) ? 0.0 : x[size_t(k - 1)];
                const double S0 = projected(least, m);
                const double S1 = projected(none, m);
                ASSERT_GT(S1, 0.0);
                ASSERT_GT(S0, S1);
                const double T = where == Target::AboveS0 ? 1.2 * S0
                    : where == Target::Between            ? S1 + 0.4 * (S0 - S1)
                                                          : 0.5 * S1;
                const double best = T > S0 ? T - S0 : T < S1 ? S1 - T : 0.0;
                gRunTargets.ZielGVSumme = float(T);
                gRunTargets.ZielGV(1) = float(T);

                resetRnd();
                FnNTZzOrientSet(1, 1, sums, plan, coefficients);
                std::vector<double> left;
                double stored = 0.0;
                for (int k = 1; k <= m; ++k) {
                    const double taken = R.nSNTZ(k);
                    EXPECT_GE(taken, 0.0) << k;
                    EXPECT_LE(taken, x[size_t(k - 1)]) << k;
                    if (whole(k)) {
                        EXPECT_EQ(taken, x[size_t(k - 1)]) << k;
                    }
                    left.push_back(x[size_t(k - 1)] - taken);
                    stored += R.nPBHD(k) * basalAreaOf(k);
                }
                const double reached = projected(left, m);
                EXPECT_NEAR(stored, reached, 1e-5 * T)
                    << "the stored projection is that of the stored harvest";
                EXPECT_LE(std::fabs(reached - T), best + 0.01 * T)
                    << "S0 " << S0 << ", S1 " << S1 << ", T " << T;
            }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST_F(HarvestOptimiser, TheStoredHarvestIsCappedAtTheStemsAndProjectedAsStored)
{
    // Without a stand target every stem harvested lowers the objective; large classes may try up to 1.5
    // stems more than they hold, and a trial in a large class without stems always takes a part of one. A small
    // stand with such a class, and one of twenty classes; one empty class above each; class sums for all
    // forty classes.
    stayShares(0.7);
    setAllSpeciesSurplus(2.0);
    std::vector<float> x, curve;
    for (int k = 1; k <= 19; ++k) {
        x.push_back(float(40 - 2 * k));
        curve.push_back(float(20 - k));
    }
    x.push_back(0.0f);
    curve.push_back(0.0f);
    const std::vector<std::pair<std::vector<float>, std::vector<float>>> stands {{{5, 0, 5, 0}, {1, 1, 1, 0}},
                                                                                 {x, curve}};

    for (const auto &[stems, target] : stands) {
        const int n = int(stems.size());
        SCOPED_TRACE(n);
        auto run = [&, &stems = stems, &target = target] {
            setRecord(stems, target);
            resetRnd();
            FnNTZzOrientSet(1, 1, sums, plan, coefficients);
            return plan(1, 1);
        };
        const Nutzung first = run();
        EXPECT_TRUE(scriptedDialogs().errors().empty());
        double harvested = 0.0;
        for (int k = 1; k <= n; ++k) {
            SCOPED_TRACE(k);
            EXPECT_GE(first.nSNTZ(k), 0.0f);
            EXPECT_LE(first.nSNTZ(k), first.nRBHD(k));
            EXPECT_GE(first.nNBHD(k), 0.0f);
            EXPECT_NEAR(first.nNBHD(k), first.nRBHD(k) - first.nSNTZ(k), 1e-5);
            harvested += first.nSNTZ(k);
        }
        EXPECT_GT(harvested, 0.0);
        EXPECT_EQ(first.nSNTZ(n), 0.0f);

        // nPBHD is the projection of the stand the stored harvest leaves.
        VbArray2<Nutzung> check = plan;
        FnBestandPrognoseSet(1, 1, check, coefficients);
        for (int k = 1; k <= n; ++k)
            EXPECT_EQ(check(1, 1).nPBHD(k), first.nPBHD(k)) << k;

        // From a reset generator the same harvest.
        EXPECT_EQ(run(), first);
    }
}

TEST_F(HarvestOptimiser, FnNTZFaktorSetCapsInPlaceAndGivesClassesBeyondTheTrialNoHarvest)
{
    setRecord({5, 5, 5, 5, 5}, {0, 0, 0, 0, 0});
    VbArray<xyDat> xy(0, 5);
    for (int k = 1; k <= 5; ++k)
        xy(k).x = 5.0;
    plan(1, 1).nSNTZ(5) = 9.0f;
    VbArray<double> trial = vec({1.0, 6.5, 5.0});
    FnNTZFaktorSet(1, 1, 0.0f, xy, plan, trial);
    const std::vector<float> expected {1.0f, 5.0f, 5.0f, 0.0f, 0.0f};
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(plan(1, 1).nSNTZ(k), expected[size_t(k - 1)]) << k;
    EXPECT_EQ(trial(2), 5.0) << "capped in place";
}

} // namespace
