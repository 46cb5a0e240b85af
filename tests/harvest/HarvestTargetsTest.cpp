// The species targets derived from the curves and the objective of the harvest optimiser.
#include "harvest/HarvestTargets.h"
#include "foundation/OpenField.h"

#include "HarvestTestSupport.h"
#include "common/TestSupport.h"
#include "platform/VbTypes.h"

#include <array>
#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>

namespace {

// Plan settings as typed before the targets are derived. The two flags hold vbTrue or vbFalse, and
// a species target of 0 counts as not given.
struct Targets
{
    std::int16_t fixed;
    std::int16_t split;
    float standTarget;
    std::array<float, 3> speciesTargets;
};

// Writes to gPlanParameter only, so what a test then finds in gRunTargets does not come from here.
// ZielGV counts species from 1, hence the shift from the array index.
void setTargets(const Targets &t)
{
    gPlanParameter.bZielGVFest = t.fixed;
    gPlanParameter.bZielAnteil = t.split;
    gPlanParameter.ZielGVSumme = t.standTarget;
    for (size_t i = 0; i < t.speciesTargets.size(); ++i)
        gPlanParameter.ZielGV(int(i) + 1) = t.speciesTargets[i];
}

// Each case runs deriveCurveTargets on typed settings and checks the result in gRunTargets.
// Without fixed targets the curve stocks 20, 30 and 15 are taken over and sum to 65. With them the
// sum is rebuilt from the species: 5 + 7 + 8 = 20. A species left at 0 falls back to its curve
// stock, so 5 + 7 + 15 = 27 replaces the typed 12.
TEST(SpeciesTargets, DeriveCurveTargetsFromTheCurveTargetStocksOfTheLastSurvey)
{
    struct Case
    {
        const char *name;
        Targets before;
        float standTarget;
        std::vector<float> speciesTargets;
    };
    const std::vector<Case> cases {
        {"no value target", {vbFalse, vbFalse, 0.0f, {0.0f, 0.0f, 0.0f}}, 65.0f, {20.0f, 30.0f, 15.0f}},
        {"no value target, stale targets",
         {vbFalse, vbFalse, 9.0f, {4.0f, 5.0f, 6.0f}},
         65.0f,
         {20.0f, 30.0f, 15.0f}},
        {"species targets, sum left at 0",
         {vbTrue, vbFalse, 0.0f, {5.0f, 7.0f, 8.0f}},
         20.0f,
         {5.0f, 7.0f, 8.0f}},
        {"one species without a target",
         {vbTrue, vbFalse, 12.0f, {5.0f, 7.0f, 0.0f}},
         27.0f,
         {5.0f, 7.0f, 15.0f}},
        // The stand's target split by the shares of the curves' stocks, whatever the species held before
        // (by hand: 130 * 20 / 65, 130 * 30 / 65, 130 * 15 / 65).
        {"stand target", {vbTrue, vbTrue, 130.0f, {1.0f, 2.0f, 3.0f}}, 130.0f, {40.0f, 60.0f, 30.0f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the survey count is set, because it resets nAufn to 1.
        setPlanField({"Fi", "Ta", "Bu"});
        // Two surveys; the curves' target stocks of the last one are 20, 30 and 15, those of the first
        // differ.
        gBestand.nAufn = 2;
        const float first[] = {11.0f, 12.0f, 13.0f};
        const float last[] = {20.0f, 30.0f, 15.0f};
        for (int i = 1; i <= 3; ++i) {
            gCurveDerived.PlwZielVorrat(1, i) = first[i - 1];
            gCurveDerived.PlwZielVorrat(2, i) = last[i - 1];
        }
        // The stale values in some cases show that earlier targets do not leak into the result.
        setTargets(c.before);
        deriveCurveTargets();
        EXPECT_EQ(gRunTargets.ZielGVSumme, c.standTarget);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_FLOAT_EQ(gRunTargets.ZielGV(i), c.speciesTargets[size_t(i - 1)]) << i;
            // The derivation must leave the typed values alone, since they are its input the next
            // time it runs.
            EXPECT_EQ(gPlanParameter.ZielGV(i), c.before.speciesTargets[size_t(i - 1)])
                << i << " stays as typed";
        }
        EXPECT_EQ(gPlanParameter.ZielGVSumme, c.before.standTarget);
    }
}

// Builds one period with two species and examines species 2 only. Its record has eight classes
// while most trials cover seven, so class 8 shows how stems beyond ndat are treated.
class Objective : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setPlanField({"Fi", "Ta"});
        plan = emptyPlanRecords(1);
        coefficients.ReDim(0, 2);
        // Stems stay in their class.
        for (int i = 1; i <= 2; ++i)
            for (int k = 1; k <= 40; ++k)
                coefficients(i).coef(k, 1) = 1.0;
        Nutzung &R = plan(1, 2);
        R.nStuf = 8;
        for (int k = 1; k <= R.nStuf; ++k)
            R.mBHD(k) = float(gBestand.mBHD(k));
        R.nRBHD(7) = 12.0f; // 30 cm
        R.nRBHD(8) = 5.0f; // 34 cm, beyond ndat
    }

    // The harvest list starts at class 1, so its seventh value is taken from the 30 cm class.
    double evaluate(std::int16_t ndat, const std::vector<double> &harvest)
    {
        return FnNTZEvaluate(1, 2, ndat, coefficients, plan, vec(harvest));
    }

    VbArray2<Nutzung> plan;
    VbArray<mxParameter> coefficients;
};

// Taking 2 of the 12 stems in class 7 leaves 10, and 10 * 30 * 30 * 7.853975e-5 gives 0.70685775.
// The evaluation also writes the stems left and the projection into the record, which the checks
// below read.
TEST_F(Objective, WithoutAStandTargetTheProjectedBasalAreaOfClassesUpToNdat)
{
    const double value = evaluate(7, {0, 0, 0, 0, 0, 0, 2.0});
    EXPECT_NEAR(value, 0.70685775, 0.70685775 * 1e-7) << "10 stems kept at 30 cm";
    const Nutzung &R = plan(1, 2);
    EXPECT_EQ(R.nNBHD(7), 10.0f);
    EXPECT_EQ(R.nPBHD(7), 10.0f);
    EXPECT_EQ(R.nPBHD(8), 0.0f) << "projected from the stems left: none are left beyond ndat";
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

// The 5 stems left in class 8 are set by hand because the evaluation computes stems left only up
// to ndat. They still pass through the projection, but the sum stops at class 7, where 12 - 12
// leaves nothing.
TEST_F(Objective, ClassesAboveNdatAreProjectedButNotSummed)
{
    Nutzung &R = plan(1, 2);
    R.nNBHD(8) = 5.0f;
    const double value = evaluate(7, {0, 0, 0, 0, 0, 0, 12.0});
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(R.nPBHD(8), 5.0f);
}

// A stand target other than 0 switches the form of the value; its size, 3, does not enter the
// result. Only the target of the evaluated species does: (0.70685775 - 0.5) squared is about
// 0.0428.
TEST_F(Objective, WithAStandTargetTheSquaredDeviationFromTheSpeciesTarget)
{
    gRunTargets.ZielGVSumme = 3.0f;
    gRunTargets.ZielGV(2) = 0.5f;
    const double value = evaluate(7, {0, 0, 0, 0, 0, 0, 2.0});
    EXPECT_NEAR(value, (0.70685775 - 0.5) * (0.70685775 - 0.5), 1e-7);
}

// Class 1 holds no stems and class 7 holds 12, so the trial leaves -1.5 and 12 - 14 = -2. The
// negative stems stay visible in the record, while the projection is cut at 0 and keeps the value
// from going negative.
TEST_F(Objective, AHarvestAboveTheStemsLeavesNegativeStemsAndAFlooredProjection)
{
    const double value = evaluate(7, {1.5, 0, 0, 0, 0, 0, 14.0});
    const Nutzung &R = plan(1, 2);
    EXPECT_EQ(R.nNBHD(1), -1.5f);
    EXPECT_EQ(R.nNBHD(7), -2.0f);
    EXPECT_EQ(R.nPBHD(7), 0.0f);
    EXPECT_EQ(value, 0.0);
}

// With the volume reference the 10 stems left count 0.75 each, giving 7.5. A reference that is
// neither basal area nor volume yields 0.
TEST_F(Objective, VolumeReferenceTakesTheSingleTreeVolumes)
{
    gPlanParameter.gwBezug = stockReference::Volume;
    gBArtVolDat.ReDim(0, 2);
    gBArtVolDat(2).vStuf(7) = 0.75;
    EXPECT_DOUBLE_EQ(evaluate(7, {0, 0, 0, 0, 0, 0, 2.0}), 7.5);
    gPlanParameter.gwBezug = stockReference::Reference(3);
    EXPECT_EQ(evaluate(7, {0, 0, 0, 0, 0, 0, 2.0}), 0.0);
}

struct SearchObjectiveCase
{
    stockReference::Reference reference;
    float standTarget; // 0: none
    std::int16_t ndat;
};

// The search's objective against FnNTZEvaluate on the same records: random shares of every move, random
// trials (some above the stems), with and without a stand target, on both references: the same value bit
// for bit, and the record left as it was.
TEST(SearchObjective, GivesTheValueOfFnNTZEvaluateWithoutWritingTheRecord)
{
    // The fixed seed repeats the same draws on each run, so a failing round can be reproduced.
    std::mt19937 draw(1979);
    std::uniform_real_distribution<double> share(0.0, 0.3);
    std::uniform_real_distribution<float> stems(0.0f, 60.0f);
    // Harvest as a share of the stems: a negative share adds stems, and one above 1 takes more
    // than there are. With 50 stems, 1.2 takes 60 and leaves -10.
    std::uniform_real_distribution<double> taken(-0.5, 1.2);
    for (const SearchObjectiveCase &c : {SearchObjectiveCase {stockReference::BasalArea, 0.0f, 23},
                                         SearchObjectiveCase {stockReference::BasalArea, 40.0f, 30},
                                         SearchObjectiveCase {stockReference::Volume, 0.0f, 30},
                                         SearchObjectiveCase {stockReference::Volume, 250.0f, 1},
                                         SearchObjectiveCase {stockReference::BasalArea, 12.0f, 40}}) {
        SCOPED_TRACE(testing::Message()
                     << "reference " << c.reference << ", target " << c.standTarget << ", ndat " << c.ndat);
        setPlanField({"Fi", "Ta"});
        gPlanParameter.gwBezug = c.reference;
        gRunTargets.ZielGVSumme = c.standTarget;
        gRunTargets.ZielGV(2) = 0.4f * c.standTarget;
        gBArtVolDat.ReDim(0, 2);
        VbArray2<Nutzung> plan = emptyPlanRecords(2);
        VbArray<mxParameter> coefficients(0, 2);
        Nutzung &R = plan(2, 2);
        // The record reaches nine classes above ndat but not past 40: 23 gives 32, 1 gives 10 and
        // 40 stays 40.
        R.nStuf = std::max<std::int16_t>(c.ndat, std::min<std::int16_t>(c.ndat + 9, 40));
        R.nEinw(1) = 4.0f;
        for (int k = 1; k <= 40; ++k) {
            // Column s + 1 is the share moving s classes up. With up to 19 classes drawn, some
            // moves end above the record.
            for (int s = 0; s <= 19; ++s)
                coefficients(2).coef(k, s + 1) = share(draw);
            R.mBHD(k) = float(gBestand.mBHD(k));
            R.nRBHD(k) = stems(draw);
            R.nNBHD(k) = 1.0f; // what the last evaluation left
            R.nMort(k) = 0.1f * float(k % 4);
            gBArtVolDat(2).vStuf(k) = 0.002 * k * k;
        }
        const Nutzung before = R;
        // One objective serves all twenty trials of a case, so a value must not depend on the
        // calls before it.
        const HarvestObjective objective(2, 2, c.ndat, coefficients, plan);
        VbArray<double> trial(0, 40);
        for (int round = 0; round < 20; ++round) {
            for (int k = 1; k <= c.ndat; ++k)
                trial(k) = taken(draw) * R.nRBHD(k);
            const double value = objective(trial);
            EXPECT_EQ(plan(2, 2), before);
            const double evaluated = FnNTZEvaluate(2, 2, c.ndat, coefficients, plan, trial);
            // Comparing bits also tells 0.0 from -0.0, which a plain comparison treats as equal.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(evaluated))
                << value << " against " << evaluated;
            // FnNTZEvaluate has written its stems into the record, so the copy is put back before
            // the next round compares against it.
            plan(2, 2) = before;
        }
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST(SearchObjective, AddsEachClassesTermsFromTheLowestSourceClassUp)
{
    // As in the projection's test: class 3 receives 1 stem from class 1, 1e17 from class 2 and -1e17
    // from itself (a harvest far above its stems); summed from class 1 up that is 0 stems, from class 3
    // down it would be 1. Classes 1 and 2 send all their stems to class 3, so the value is its basal
    // area: 0.
    setPlanField({"Fi"});
    VbArray2<Nutzung> plan = emptyPlanRecords(1);
    VbArray<mxParameter> coefficients(0, 1);
    coefficients(1).coef(1, 3) = 1.0;
    coefficients(1).coef(2, 2) = 1.0;
    coefficients(1).coef(3, 1) = 1.0;
    Nutzung &R = plan(1, 1);
    R.nStuf = 3;
    for (int k = 1; k <= 3; ++k)
        R.mBHD(k) = float(gBestand.mBHD(k));
    R.nRBHD(1) = 1.0f;
    // Doubles near 1e17 lie 16 apart, so 1 + 1e17 loses the 1. In the other order the 1 would
    // survive and give 14 * 14 * 7.853975e-5, about 0.0154, instead of 0.
    R.nRBHD(2) = 1e17f;
    const VbArray<double> trial = vec({0.0, 0.0, 1e17});
    EXPECT_EQ(HarvestObjective(1, 1, 3, coefficients, plan)(trial), 0.0);
    EXPECT_EQ(FnNTZEvaluate(1, 1, 3, coefficients, plan, trial), 0.0);
}

// With 12 classes in the record, ndat must lie from 1 to 12. The two trials sit just outside
// either end, and construction itself raises error 5.
TEST(SearchObjective, RefusesAClassCountTheRecordDoesNotHave)
{
    setPlanField({"Fi"});
    VbArray2<Nutzung> plan = emptyPlanRecords(1);
    VbArray<mxParameter> coefficients(0, 1);
    plan(1, 1).nStuf = 12;
    for (const std::int16_t ndat : {0, 13})
        EXPECT_EQ(errorNumberOf([&] { HarvestObjective(1, 1, ndat, coefficients, plan); }), 5) << ndat;
}

} // namespace
