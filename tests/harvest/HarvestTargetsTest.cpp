// The species targets derived from the curves and the objective of the harvest optimiser.
#include "harvest/HarvestTargets.h"

#include "HarvestTestSupport.h"
#include "common/TestSupport.h"
#include "platform/VbTypes.h"

#include <array>
#include <gtest/gtest.h>

namespace {

struct Targets
{
    std::int16_t fixed;
    std::int16_t split;
    float standTarget;
    std::array<float, 3> speciesTargets;
};

void setTargets(const Targets &t)
{
    gPlanParameter.bZielGVFest = t.fixed;
    gPlanParameter.bZielAnteil = t.split;
    gPlanParameter.ZielGVSumme = t.standTarget;
    for (size_t i = 0; i < t.speciesTargets.size(); ++i)
        gPlanParameter.ZielGV(int(i) + 1) = t.speciesTargets[i];
}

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
        setPlanField({"Fi", "Ta", "Bu"});
        // Two surveys; the curves' target stocks of the last one are 20, 30 and 15, those of the first
        // differ.
        gBestand.nAufn = 2;
        const float first[] = {11.0f, 12.0f, 13.0f};
        const float last[] = {20.0f, 30.0f, 15.0f};
        for (int i = 1; i <= 3; ++i) {
            gPlanParameter.PlwZielVorrat(1, i) = first[i - 1];
            gPlanParameter.PlwZielVorrat(2, i) = last[i - 1];
        }
        setTargets(c.before);
        deriveCurveTargets();
        EXPECT_EQ(gPlanParameter.ZielGVSumme, c.standTarget);
        for (int i = 1; i <= 3; ++i)
            EXPECT_FLOAT_EQ(gPlanParameter.ZielGV(i), c.speciesTargets[size_t(i - 1)]) << i;
    }
}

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

    double evaluate(std::int16_t ndat, const std::vector<double> &harvest)
    {
        return FnNTZEvaluate(1, 2, ndat, coefficients, plan, vec(harvest));
    }

    VbArray2<Nutzung> plan;
    VbArray<mxParameter> coefficients;
};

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

TEST_F(Objective, ClassesAboveNdatAreProjectedButNotSummed)
{
    Nutzung &R = plan(1, 2);
    R.nNBHD(8) = 5.0f;
    const double value = evaluate(7, {0, 0, 0, 0, 0, 0, 12.0});
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(R.nPBHD(8), 5.0f);
}

TEST_F(Objective, WithAStandTargetTheSquaredDeviationFromTheSpeciesTarget)
{
    gPlanParameter.ZielGVSumme = 3.0f;
    gPlanParameter.ZielGV(2) = 0.5f;
    const double value = evaluate(7, {0, 0, 0, 0, 0, 0, 2.0});
    EXPECT_NEAR(value, (0.70685775 - 0.5) * (0.70685775 - 0.5), 1e-7);
}

TEST_F(Objective, AHarvestAboveTheStemsLeavesNegativeStemsAndAFlooredProjection)
{
    const double value = evaluate(7, {1.5, 0, 0, 0, 0, 0, 14.0});
    const Nutzung &R = plan(1, 2);
    EXPECT_EQ(R.nNBHD(1), -1.5f);
    EXPECT_EQ(R.nNBHD(7), -2.0f);
    EXPECT_EQ(R.nPBHD(7), 0.0f);
    EXPECT_EQ(value, 0.0);
}

TEST_F(Objective, VolumeReferenceTakesTheSingleTreeVolumes)
{
    gPlanParameter.gwBezug = stockReference::Volume;
    gBArtVolDat.ReDim(0, 2);
    gBArtVolDat(2).vStuf(7) = 0.75;
    EXPECT_DOUBLE_EQ(evaluate(7, {0, 0, 0, 0, 0, 0, 2.0}), 7.5);
    gPlanParameter.gwBezug = stockReference::Reference(3);
    EXPECT_EQ(evaluate(7, {0, 0, 0, 0, 0, 0, 2.0}), 0.0);
}

} // namespace
