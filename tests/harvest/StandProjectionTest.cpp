// The projection of one species over one forecast period.
#include "harvest/StandProjection.h"

#include "HarvestTestSupport.h"
#include "common/TestSupport.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>

namespace {

class StandProjection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setPlanField({"Fi"});
        plan = emptyPlanRecords(1);
        coefficients.ReDim(0, 1);
    }

    // A distinct share for every move: class j sends s + 1 stems per stem to class j + s (moves 0 to 9),
    // and 1000 for the moves of 10 to 19 classes, which must never show.
    void distinctShares()
    {
        for (int j = 1; j <= 40; ++j)
            for (int s = 0; s <= 19; ++s)
                coefficients(1).coef(j, s + 1) = s <= 9 ? s + 1.0 : 1000.0;
    }

    // One stem left in class j of an n-class record; the projection.
    std::vector<float> projectOneStem(int n, int j)
    {
        plan(1, 1) = Nutzung {};
        plan(1, 1).nStuf = static_cast<std::int16_t>(n);
        plan(1, 1).nNBHD(j) = 1.0f;
        FnBestandPrognoseSet(1, 1, plan, coefficients);
        std::vector<float> projected;
        for (int k = 1; k <= 40; ++k)
            projected.push_back(plan(1, 1).nPBHD(k));
        return projected;
    }

    VbArray2<Nutzung> plan;
    VbArray<mxParameter> coefficients;
};

TEST_F(StandProjection, EachClassReachesAtMostNineClassesUpWithinTheRecord)
{
    distinctShares();
    struct Case
    {
        int n;
        int j;
        int highest; // last class reached
    };
    for (const Case &c : {Case {15, 5, 14}, Case {15, 6, 15}, Case {10, 1, 10}, Case {8, 2, 8},
                          Case {1, 1, 1}, Case {40, 31, 40}, Case {40, 30, 39}}) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " class " << c.j);
        const std::vector<float> projected = projectOneStem(c.n, c.j);
        for (int k = 1; k <= 40; ++k) {
            const float expected = k >= c.j && k <= c.highest ? float(k - c.j + 1) : 0.0f;
            EXPECT_EQ(projected[size_t(k - 1)], expected) << "class " << k;
        }
    }
}

TEST_F(StandProjection, IngrowthEntersClassOneBeforeTheMortalityFloor)
{
    // Stems stay where they are.
    for (int j = 1; j <= 40; ++j)
        coefficients(1).coef(j, 1) = 1.0;
    Nutzung &R = plan(1, 1);
    R.nStuf = 4;
    const std::vector<float> left {2.0f, 5.0f, 1.0f, 3.0f};
    const std::vector<float> ingrowth {3.0f, 50.0f, 50.0f, 50.0f};
    const std::vector<float> mortality {4.0f, 1.5f, 2.0f, 0.0f};
    for (int k = 1; k <= 4; ++k) {
        R.nNBHD(k) = left[size_t(k - 1)];
        R.nEinw(k) = ingrowth[size_t(k - 1)];
        R.nMort(k) = mortality[size_t(k - 1)];
    }
    R.nPBHD(5) = 77.0f;
    FnBestandPrognoseSet(1, 1, plan, coefficients);
    EXPECT_EQ(R.nPBHD(1), 1.0f) << "2 + 3 - 4: the ingrowth counts before the floor";
    EXPECT_EQ(R.nPBHD(2), 3.5f) << "ingrowth only in class 1";
    EXPECT_EQ(R.nPBHD(3), 0.0f) << "mortality above the stems";
    EXPECT_EQ(R.nPBHD(4), 3.0f);
    EXPECT_EQ(R.nPBHD(5), 77.0f) << "classes above the record are left alone";
}

TEST_F(StandProjection, AHarvestAboveTheStemsIsCarriedWithItsSignAndOnlyTheResultFloored)
{
    // Class 1 moves up whole, class 2 stays.
    coefficients(1).coef(1, 2) = 1.0;
    coefficients(1).coef(2, 1) = 1.0;
    coefficients(1).coef(3, 1) = 1.0;
    Nutzung &R = plan(1, 1);
    R.nStuf = 3;
    R.nNBHD(1) = -2.0f;
    R.nNBHD(2) = 5.0f;
    R.nNBHD(3) = -1.0f;
    FnBestandPrognoseSet(1, 1, plan, coefficients);
    EXPECT_EQ(R.nPBHD(1), 0.0f);
    EXPECT_EQ(R.nPBHD(2), 3.0f);
    EXPECT_EQ(R.nPBHD(3), 0.0f);
}

TEST_F(StandProjection, TheBandOfMovesGivesTheWholeProductToTheLastBit)
{
    // Shares of every move (those of 10 classes and more too, which the whole product must leave out by
    // their zero rows of M) and stems left, some negative, drawn at random; the projection against the
    // whole lower-triangular product of FnMalMatrix, floored as the projection floors it. Projecting the
    // band alone adds each class's terms in the same order, so the stems are the same bit for bit.
    std::mt19937 draw(79);
    std::uniform_real_distribution<double> share(0.0, 0.4);
    std::uniform_real_distribution<float> stems(-3.0f, 40.0f);
    for (int j = 1; j <= 40; ++j)
        for (int s = 0; s <= 19; ++s)
            coefficients(1).coef(j, s + 1) = share(draw);
    for (const int n : {1, 9, 10, 11, 23, 40}) {
        SCOPED_TRACE(testing::Message() << "n " << n);
        Nutzung &R = plan(1, 1);
        R = Nutzung {};
        R.nStuf = static_cast<std::int16_t>(n);
        R.nEinw(1) = 2.5f;
        VbArray<double> A(0, n);
        VbArray2<double> M(0, n, 0, n);
        for (int j = 1; j <= n; ++j) {
            R.nNBHD(j) = stems(draw);
            R.nMort(j) = 0.25f * float(j % 3);
            A(j) = R.nNBHD(j);
            for (int k = j; k <= std::min(j + maxClassMove, n); ++k)
                M(k, j) = coefficients(1).coef(j, k - j + 1);
        }
        VbArray<double> C;
        FnMalMatrix(static_cast<std::int16_t>(n), A, M, C);
        FnBestandPrognoseSet(1, 1, plan, coefficients);
        for (int i = 1; i <= n; ++i) {
            const double c = C(i) + (i == 1 ? double(R.nEinw(1)) : 0.0) - double(R.nMort(i));
            const float expected = c < 0.0 ? 0.0f : float(c);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(R.nPBHD(i)), std::bit_cast<std::uint32_t>(expected))
                << "class " << i << ": " << R.nPBHD(i) << " against " << expected;
        }
    }
}

TEST_F(StandProjection, EachClassAddsItsTermsFromTheLowestSourceClassUp)
{
    // Class 3 receives 1 stem from class 1 (two classes up), 1e17 from class 2 and -1e17 from class 3
    // (a harvest far above its stems). Summed from class 1 up, as the whole product sums: 1 + 1e17 is
    // 1e17 in double precision, less 1e17 is 0. From class 3 down it would be 1.
    coefficients(1).coef(1, 3) = 1.0;
    coefficients(1).coef(2, 2) = 1.0;
    coefficients(1).coef(3, 1) = 1.0;
    Nutzung &R = plan(1, 1);
    R.nStuf = 3;
    R.nNBHD(1) = 1.0f;
    R.nNBHD(2) = 1e17f;
    R.nNBHD(3) = -1e17f;
    FnBestandPrognoseSet(1, 1, plan, coefficients);
    EXPECT_EQ(R.nPBHD(3), 0.0f);
}

TEST(StandProjectionProduct, FnMalMatrixDimensionsTheResultAndReadsTheLowerTriangle)
{
    VbArray<double> A = vec({1.0, 2.0, 3.0});
    VbArray2<double> M(0, 3, 0, 3);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            M(i, j) = 10.0 * i + j;
    VbArray<double> C(0, 1);
    FnMalMatrix(3, A, M, C);
    ASSERT_EQ(C.UBound(), 3);
    EXPECT_EQ(C(1), 11.0);
    EXPECT_EQ(C(2), 21.0 + 2.0 * 22.0);
    EXPECT_EQ(C(3), 31.0 + 2.0 * 32.0 + 3.0 * 33.0);
}

} // namespace
