#include "numerics/TransitionMatrix.h"
#include "foundation/OpenField.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class TransitionMatrix : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The run's grid: classes of 4 cm from 6 cm up to 120 cm (29 classes).
        gProgSet.DMin = 6;
        gProgSet.DMax = 120;
        gProgSet.BHDk = 4;
        gBestand.nStuf = 30;
        dv.ReDim(0, 30, 0, 2);
        moves.ReDim(0, 30, 0, 30);
    }

    double starts() const
    {
        double sum = 0;
        for (int k = 1; k <= 30; ++k)
            sum += dv(k, 1);
        return sum;
    }

    VbArray2<double> dv;
    VbArray2<double> moves;
};

TEST_F(TransitionMatrix, FiveYearStepsOfOneTree)
{
    // 30 -> 40 cm in 10 years: 30 -> 35 (class 7 -> 8) and 35 -> 40 (class 8 -> 9).
    FnTMatrixDatSet(10, 30, 40, dv, moves);
    EXPECT_EQ(dv(7, 1), 1.0);
    EXPECT_EQ(dv(8, 1), 1.0);
    EXPECT_EQ(dv(8, 2), 1.0);
    EXPECT_EQ(dv(9, 2), 1.0);
    EXPECT_EQ(moves(8, 7), 1.0);
    EXPECT_EQ(moves(9, 8), 1.0);
    EXPECT_EQ(starts(), 2.0);
}

TEST_F(TransitionMatrix, NumberOfStepsRoundsHalvesToEven)
{
    struct Case
    {
        double years;
        double steps;
    };
    for (const Case &c : std::vector<Case> {{2.4, 0}, {2.5, 0}, {7.5, 2}, {12.5, 2}, {17.5, 4}}) {
        SetUp();
        FnTMatrixDatSet(c.years, 20, 21, dv, moves);
        EXPECT_EQ(starts(), c.steps) << c.years;
    }
}

TEST_F(TransitionMatrix, TreesAboveTheUpperLimitStayInTheTopClass)
{
    // 115 -> 130 cm: 115 -> 122.5, held at 120 (class 28 -> 29), then 120 -> 127.5, held again (29 -> 29).
    FnTMatrixDatSet(10, 115, 130, dv, moves);
    EXPECT_EQ(moves(29, 28), 1.0);
    EXPECT_EQ(moves(29, 29), 1.0);
    float d0 = 119, d1 = 131;
    TMatrixDat(6, 120, 4, d0, d1, dv, moves);
    EXPECT_EQ(d1, 120.0f); // the caller's diameter is lowered
    EXPECT_EQ(d0, 119.0f);
}

TEST_F(TransitionMatrix, ProbabilitiesPerClassAndOffset)
{
    gBestand.nStuf = 3;
    VbArray2<double> counts(0, 3, 0, 2);
    VbArray2<double> steps(0, 3, 0, 3);
    // Class 1: four steps, three stay and one moves up two classes; class 2: none; class 3: one stays.
    counts(1, 1) = 4;
    steps(1, 1) = 3;
    steps(3, 1) = 1;
    counts(3, 1) = 1;
    steps(3, 3) = 1;
    VbArray2<double> p;
    TMatrixCEFSet(3, counts, steps, p);
    EXPECT_EQ(p.UBound(1), 3);
    EXPECT_EQ(p(1, 1), 0.75);
    EXPECT_EQ(p(2, 1), 0.0);
    EXPECT_EQ(p(3, 1), 0.25);
    EXPECT_EQ(p(2, 2), 1.0); // a class without steps keeps its trees
    EXPECT_EQ(p(3, 2), 0.0);
    EXPECT_EQ(p(3, 3), 1.0);

    VbArray3<double> stored(0, 20, 0, 4, 0, 3);
    stored(2, 1, 2) = 9; // zero probabilities are not written
    FnTMatrixParameterSet(2, counts, steps, stored);
    EXPECT_EQ(stored(1, 1, 2), 0.75);
    EXPECT_EQ(stored(2, 1, 2), 9.0);
    EXPECT_EQ(stored(3, 1, 2), 0.25);
    EXPECT_EQ(stored(1, 2, 2), 1.0);
    EXPECT_EQ(stored(1, 3, 2), 1.0);
    EXPECT_EQ(stored(1, 1, 3), 0.0);
}

TEST_F(TransitionMatrix, SmoothingAveragesPositiveValuesAndRenormalises)
{
    gBestand.nStuf = 1;
    gBestand.nAufn = 4; // periods stored under surveys 2, 3 and 4
    VbArray3<double> periods(0, 20, 0, 2, 0, 4);
    const double stay[] = {0.8, 1.0, 0.6};
    const double up[] = {0.2, 0.0, 0.4};
    for (int t = 2; t <= 4; ++t) {
        periods(1, 1, t) = stay[t - 2];
        periods(2, 1, t) = up[t - 2];
    }
    VbArray3<double> smoothed(0, 20, 0, 1, 0, 2);
    smoothed(3, 1, 2) = 7; // above the highest coefficient in use: untouched
    VbArray2<Aufnahme> stands;
    MatCoeSmoothing(2, stands, periods, smoothed);
    // Means 0.8 and 0.3 (the zero is not averaged in), sum 1.1, renormalised to 1.
    EXPECT_NEAR(smoothed(1, 1, 2), 0.72727, 5e-6);
    EXPECT_NEAR(smoothed(2, 1, 2), 0.27273, 5e-6);
    EXPECT_NEAR(smoothed(1, 1, 2) + smoothed(2, 1, 2), 1.0, 1e-15);
    EXPECT_EQ(smoothed(3, 1, 2), 7.0);
}

} // namespace
