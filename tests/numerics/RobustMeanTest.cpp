#include "numerics/RobustMean.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(bMeanValue, BiweightMeanPerRow)
{
    // Reference values from a direct transcription of the biweight iteration in python (stop at a
    // change of 0.0001 or less): (0, 0, 1) settles after 6 passes, (10, 10, 40) after 8.
    struct Case
    {
        std::vector<double> row;
        double expected;
        double tolerance;
    };
    const std::vector<Case> cases = {
        {{0, 0, 1}, 0.2748308812760964, 1e-12},
        {{10, 10, 40}, 18.24448547286179, 1e-10},
        {{3, 7}, 5, 0},
        {{1, 2, 3}, 2, 0},
        // Without spread the common value is the mean.
        {{5, 5, 5}, 5, 0},
        {{0, 0, 0}, 0, 0},
        {{-2.5, -2.5, -2.5}, -2.5, 0},
    };
    for (const Case &c : cases) {
        const int n = static_cast<int>(c.row.size());
        VbArray2<double> nmr(0, 1, 0, n);
        for (int j = 1; j <= n; ++j)
            nmr(1, j) = c.row[j - 1];
        VbArray<double> result;
        bMeanValue(1, static_cast<std::int16_t>(n), nmr, result);
        EXPECT_NEAR(result(1), c.expected, c.tolerance) << "row starting " << c.row[0];
    }
}

TEST(bMeanValue, RedimensionsTheResultAndTakesEveryRow)
{
    VbArray2<double> nmr(0, 3, 0, 1);
    nmr(1, 1) = 4;
    nmr(2, 1) = 0;
    nmr(3, 1) = 7.5;
    VbArray<double> result(0, 10);
    result(0) = 3;
    // One series: every row is its single value.
    bMeanValue(3, 1, nmr, result);
    EXPECT_EQ(result.LBound(), 0);
    EXPECT_EQ(result.UBound(), 3);
    EXPECT_EQ(result(0), 0.0);
    EXPECT_EQ(result(1), 4.0);
    EXPECT_EQ(result(2), 0.0);
    EXPECT_EQ(result(3), 7.5);
}

} // namespace
