// The harvest simplex and its trial limits.
#include "harvest/HarvestSimplex.h"
#include "foundation/OpenField.h"

#include "HarvestTestSupport.h"
#include "common/TestSupport.h"
#include "harvest/HarvestTargets.h"
#include "platform/Random.h"
#include "platform/VbTypes.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// A generator that always draws r and counts its draws.
struct CountingSource
{
    // Registers a generator that captures this object's address, so the object has to stay in
    // place and alive while the source is installed. The deleted copy operations ensure that: a
    // copy's destructor would remove the source while the original still counts.
    explicit CountingSource(float r)
    {
        setRndSource([this, r] {
            ++draws;
            return r;
        });
    }
    // Hands over an empty source, so that a later draw does not call into the destroyed object.
    ~CountingSource() { setRndSource({}); }
    CountingSource(const CountingSource &) = delete;
    CountingSource &operator=(const CountingSource &) = delete;
    int draws = 0;
};

// Covers entries 1 to n, the vertices' values; n must be at least 1, and entry 0 is not looked at.
double lowest(const VbArray<double> &y, int n)
{
    double value = y(1);
    for (int r = 2; r <= n; ++r)
        value = std::min(value, y(r));
    return value;
}

// Shifts the zero-based list to class numbers: x[0] becomes class 1. Only the x members are
// filled, and entry 0 is no class.
VbArray<xyDat> stems(const std::vector<double> &x)
{
    VbArray<xyDat> result(0, int(x.size()));
    for (size_t k = 0; k < x.size(); ++k)
        result(int(k) + 1).x = x[k];
    return result;
}

TEST(TrialLimits, ThresholdIsThirtyPercentOfTheSpanRoundedHalvesToEven)
{
    struct Case
    {
        std::int16_t width;
        std::int16_t ndat;
        int threshold;
    };
    // 0.3 * width * classes gives 18, 15.6, 7.5 and 10.5. The two halves tell the rounding apart:
    // 7.5 goes up to 8, but 10.5 goes down to 10, where rounding halves up would give 11.
    for (const Case &c : {Case {4, 15, 18}, Case {4, 13, 16}, Case {5, 5, 8}, Case {5, 7, 10}}) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << ", " << c.ndat << " classes");
        setPlanField({"Fi"});
        gBestand.StufBreite = c.width;
        // Midpoints one cm apart around the threshold: the classes up to it are the small ones.
        const int offset = c.threshold - c.ndat / 2;
        for (int k = 1; k <= c.ndat; ++k)
            gBestand.mBHD(k) = k + offset;
        const VbArray<xyDat> x = stems(std::vector<double>(size_t(c.ndat), 10.0));
        // One stem more than each class holds, so every class runs into its upper limit: a small
        // one falls back to 0.3 * 10 = 3, a large one gets 10 + 1.5 * 0.5 = 10.75.
        VbArray<double> trial = vec(std::vector<double>(size_t(c.ndat), 11.0));
        CountingSource source(0.5f);
        FnNTZLimit(1, c.ndat, x, x, trial);
        // Comes to ndat / 2. With 15 classes the offset is 11, so class 7 lies exactly on the
        // threshold of 18 and still counts as small, while class 8 at 19 is large.
        const int small = c.threshold - offset;
        for (int k = 1; k <= c.ndat; ++k)
            EXPECT_EQ(trial(k), k <= small ? 3.0 : 10.75) << k;
        EXPECT_EQ(source.draws, c.ndat - small) << "one draw per large class";
    }
}

TEST(TrialLimits, SmallLargeAndFixedTargetClasses)
{
    // Midpoints 4, 8, ..., 44 cm; 11 classes of 4 cm give the threshold 13 cm: classes 1 to 3 are small.
    setPlanField({"Fi"});
    for (int k = 1; k <= 11; ++k)
        gBestand.mBHD(k) = 4.0 * k;
    const VbArray<xyDat> x = stems({10, 10, 10, 10, 0, 10, 10, 10, 10, 10, 10});
    const std::vector<double> trial {12, 10, -1, 10, 0, 5, -2, 3, 3, 3, 3};
    // A trial equal to the stock is treated differently by size: small class 2 keeps its 10, large
    // class 4 goes to 10.75. Empty class 5 therefore gets 0.75 even from a trial of 0. Negative
    // trials become 0 in both sizes.
    const std::vector<double> limited {3, 10, 0, 10.75, 0.75, 5, 0, 3, 3, 3, 3};

    for (const bool fixedTarget : {false, true}) {
        SCOPED_TRACE(fixedTarget);
        gPlanParameter.bZielBHDFest = vbBool(fixedTarget);
        gCurveDerived.ZielBHD(1) = 40.0f;
        VbArray<double> xdat = vec(trial);
        CountingSource source(0.5f);
        FnNTZLimit(1, 11, x, x, xdat);
        for (int k = 1; k <= 10; ++k)
            EXPECT_EQ(xdat(k), limited[size_t(k - 1)]) << k;
        // Class 10 has its midpoint exactly at the 40 cm target and keeps its 3; class 11 at 44 cm
        // is taken whole.
        EXPECT_EQ(xdat(11), fixedTarget ? 10.0 : 3.0) << "only the class above the target diameter is forced";
        // One draw for each of the large classes 4 to 11, also where the trial is below the stock
        // or the class is forced. Skipping a draw would shift the random sequence for everything
        // after it.
        EXPECT_EQ(source.draws, 8) << "drawn whether the draw is used or not";
    }
}

// One species and period with four classes. The stems are held twice, in the plan record and in
// kxy, because the simplex takes both.
class HarvestSimplex : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setPlanField({"Fi"});
        plan = emptyPlanRecords(1);
        coefficients.ReDim(0, 1);
        Nutzung &R = plan(1, 1);
        R.nStuf = 4;
        const std::vector<float> before {30, 20, 12, 6};
        for (int k = 1; k <= 4; ++k) {
            R.mBHD(k) = float(gBestand.mBHD(k));
            R.nRBHD(k) = before[size_t(k - 1)];
            kxy = stems({30, 20, 12, 6});
        }
        sums.ReDim(0, 40);
    }

    // The vertex table (vertices 1 to ndat + 1) of the given rows.
    static VbArray2<double> vertices(const std::vector<std::vector<double>> &rows)
    {
        // A simplex in n dimensions has n + 1 vertices, so the row count fixes n, and each row
        // must hold n values.
        const int n = int(rows.size()) - 1;
        VbArray2<double> p(0, n + 1, 0, n);
        for (int r = 1; r <= n + 1; ++r)
            for (int k = 1; k <= n; ++k)
                p(r, k) = rows[size_t(r - 1)][size_t(k - 1)];
        return p;
    }

    VbArray2<Nutzung> plan;
    VbArray<mxParameter> coefficients;
    VbArray<xyDat> kxy;
    VbArray<xyDat> sums;
};

TEST_F(HarvestSimplex, EqualValuesOrTwoZerosReturnBeforeAnyEvaluation)
{
    for (const double value : {5.0, 0.0}) {
        SCOPED_TRACE(value);
        VbArray2<double> p = vertices({{1, 2}, {3, 4}, {5, 6}});
        const VbArray2<double> before = p;
        VbArray<double> y = vec({value, value, value});
        // A marker that no harvest could leave as the remaining stems; it survives only if no
        // trial is written to the record.
        plan(1, 1).nNBHD(1) = -99.0f;
        CountingSource source(0.5f);
        AMOEBANTZ(1, 1, 2, sums, kxy, coefficients, plan, p, y);
        EXPECT_EQ(source.draws, 0);
        EXPECT_EQ(plan(1, 1).nNBHD(1), -99.0f) << "nothing evaluated";
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(y(r), value);
            for (int k = 1; k <= 2; ++k)
                EXPECT_EQ(p(r, k), before(r, k));
        }
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST_F(HarvestSimplex, TheReflectionLandsHalfTheDistanceBeyondTheCentroid)
{
    // With a stand target and no transitions every harvest has the value 1: the first trial replaces the
    // worst vertex and the two values are then equal.
    gRunTargets.ZielGVSumme = 1.0f;
    gRunTargets.ZielGV(1) = 1.0f;
    plan(1, 1).nStuf = 1;
    // With 100 stems the trial of 13 stays below the stock, so the limits do not alter the
    // reflected point.
    kxy = stems({100});
    VbArray2<double> p = vertices({{10}, {4}});
    VbArray<double> y = vec({1.0, 2.0});
    AMOEBANTZ(1, 1, 1, sums, kxy, coefficients, plan, p, y);
    EXPECT_EQ(p(1, 1), 10.0);
    // Vertex 2 has the higher value and is the one moved. In one dimension the centroid of the
    // others is simply vertex 1, at 10.
    EXPECT_EQ(p(2, 1), 13.0) << "10 + 0.5 * (10 - 4)";
    EXPECT_EQ(y(2), 1.0);
}

TEST_F(HarvestSimplex, ARunNeverEndsAboveItsLowestStartValueAndIsRepeatable)
{
    // Stems stay in their class; a stand target the harvest can reach.
    for (int k = 1; k <= 40; ++k)
        coefficients(1).coef(k, 1) = 1.0;
    gRunTargets.ZielGVSumme = 1.0f;
    gRunTargets.ZielGV(1) = 0.6f;
    auto run = [&](VbArray<double> &y) {
        // A base harvest and four vertices that each differ from it by 5 percent in one class, so
        // the simplex spans all four dimensions.
        VbArray2<double> p = vertices(
            {{5, 2, 1, 0.5}, {4.75, 2, 1, 0.5}, {5, 2.1, 1, 0.5}, {5, 2, 1.05, 0.5}, {5, 2, 1, 0.525}});
        y.ReDim(0, 5);
        VbArray<double> trial(0, 5);
        for (int r = 1; r <= 5; ++r) {
            for (int k = 1; k <= 4; ++k)
                trial(k) = p(r, k);
            // The simplex takes the start values as given, so they must come from the same
            // objective. The row is copied to trial first, which keeps p out of the evaluation's
            // reach.
            y(r) = FnNTZEvaluate(1, 1, 4, coefficients, plan, trial);
        }
        const double lowestBefore = lowest(y, 5);
        AMOEBANTZ(1, 1, 4, sums, kxy, coefficients, plan, p, y);
        EXPECT_LE(lowest(y, 5), lowestBefore);
        return p;
    };
    VbArray<double> y1, y2;
    resetRnd();
    const VbArray2<double> first = run(y1);
    // Restarts the random sequence for the second run. The plan record is not rebuilt, so equal
    // results also show that the first run's harvest left there has no influence.
    resetRnd();
    const VbArray2<double> second = run(y2);
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(y1(r), y2(r));
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(first(r, k), second(r, k));
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

} // namespace
