#include "evaluation/IncrementFunction.h"
#include "common/TestSupport.h"
#include "foundation/FittedFunctions.h"
#include "foundation/Limits.h"
#include "foundation/OpenField.h"
#include "foundation/SurveyRecords.h"
#include "numerics/RegressionModels.h"
#include "platform/Random.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One species on a grid of 4 cm classes with mid diameters from 6 cm and species limits 4 to 44 cm: the
// field has 12 classes (as the grid rule gives for these limits), the species' top class is 11.
struct IncrementField
{
    VbArray2<Period> period;
    VbArray3<double> rzMat;

    explicit IncrementField(std::int16_t classes = 12, std::int16_t width = 4, float upper = 44.0f,
                            std::int16_t surveys = 2)
    {
        gBestand.nBArt = 1;
        gBestand.KeyBArt(1) = QStringLiteral("Fi");
        gBestand.nAufn = surveys;
        gBestand.StufBreite = width;
        gBestand.nStuf = classes;
        gProgSet.DMin = 6.0f;
        gProgSet.BHDk = width;
        gBestand.BArtDMin(1) = gProgSet.DMin - width / 2.0f;
        gBestand.BArtDMax(1) = upper;
        gFniR.ReDim(0, 1);
        period.ReDim(0, surveys, 0, 1);
        rzMat.ReDim(0, 20, 0, maxClasses, 0, 1);
        for (int i = 1; i <= surveys; ++i)
            for (int k = 1; k <= classes; ++k)
                period(i, 1).mBHD(k) = gProgSet.DMin + (k - 1) * width;
    }

    // The same increment (cm per year) in every class of every survey.
    void setIncrement(float iR)
    {
        for (int i = 1; i <= gBestand.nAufn; ++i)
            for (int k = 1; k <= gBestand.nStuf; ++k)
                period(i, 1).iR(k) = iR;
    }

    // The coefficients of class i that are not 0, by coefficient.
    std::map<int, double> column(int i) const
    {
        std::map<int, double> result;
        for (int d = 0; d <= 20; ++d)
            if (rzMat(d, i, 1) != 0.0)
                result[d] = rzMat(d, i, 1);
        return result;
    }
};

// Repeats the given numbers as the random generator's draws, and counts them.
struct ScriptedDraws
{
    std::vector<float> cycle;
    int drawn = 0;

    explicit ScriptedDraws(std::vector<float> numbers)
        : cycle(std::move(numbers))
    {
        setRndSource([this] { return cycle[drawn++ % cycle.size()]; });
    }
    ~ScriptedDraws() { setRndSource({}); }
};

double fitted(const Regression &f, double D)
{
    return regressionModelValue(1, f.coef(1), f.coef(2), f.coef(3), D).value;
}

} // namespace

TEST(IncrementFunction, simulatedTreesMoveByTheirDrawnStartAndGrowth)
{
    // Each tree draws a sign and a fraction for its start, then a sign and a fraction for its growth.
    // With an increment of 0.8 cm a year:
    //  - 0.7, 0.5: starts 1 cm above its class diameter (31 cm in the class at 30 cm) and grows
    //    5 * 0.8 * 1.5 = 6 cm: two classes up;
    //  - 0.5, 0.7: ten times 0.5 is not above 5, so both signs are negative: starts 1.4 cm below and
    //    grows 5 * 0.8 * 0.3 = 1.2 cm, staying in its class.
    struct Case
    {
        std::vector<float> draws;
        std::map<int, std::map<int, double>> columns; // class -> coefficient -> share
    };
    const Case cases[] = {
        {{0.7f, 0.5f},
         {{1, {{3, 1.0}}},
          {7, {{3, 1.0}}},
          {9, {{3, 1.0}}},
          // Trees beyond the upper limit of 44 cm count in its class 11.
          {10, {{2, 1.0}}},
          {11, {{1, 1.0}}},
          // All trees of class 12 start above the limit and count in class 11: the class keeps its trees.
          {12, {{1, 1.0}}}}},
        {{0.5f, 0.7f}, {{1, {{1, 1.0}}}, {7, {{1, 1.0}}}, {11, {{1, 1.0}}}, {12, {{1, 1.0}}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.draws.front());
        IncrementField field;
        field.setIncrement(0.8f);
        gBestand.mBHD(3) = 99.0; // rebuilt from the run's lower limit
        ScriptedDraws draws(c.draws);
        FnidFunktion(1, field.period, field.rzMat);

        EXPECT_EQ(draws.drawn, 12 * 100 * 4);
        const Regression &f = gFniR(1);
        EXPECT_EQ(f.imod, 1);
        EXPECT_EQ(f.ndat, 24); // every class of both surveys
        EXPECT_NEAR(fitted(f, 31.0), 0.8, 1e-3);
        for (const auto &[i, expected] : c.columns) {
            SCOPED_TRACE(i);
            EXPECT_EQ(field.column(i), expected);
        }
        for (int k = 1; k <= 12; ++k)
            EXPECT_EQ(gBestand.mBHD(k), 6.0 + 4 * (k - 1));
        EXPECT_EQ(field.period(1, 1).nStuf, 12);
        EXPECT_EQ(field.period(2, 1).nStuf, 12);
    }
    EXPECT_TRUE(scriptedDialogs().prompts().isEmpty());
}

TEST(IncrementFunction, sharesOfTheGeneratorsTreesAddUpPerClass)
{
    // With the real generator: growth between none and 8 cm moves a tree at most two classes up, and the
    // upper limit keeps the largest trees in its class 11, so every class's shares are hundredths of its
    // 100 (class 11: 200) trees that sum to 1.
    IncrementField field;
    field.setIncrement(0.8f);
    FnidFunktion(1, field.period, field.rzMat);

    bool moved = false;
    for (int i = 1; i <= 11; ++i) {
        SCOPED_TRACE(i);
        double sum = 0.0;
        for (const auto &[d, share] : field.column(i)) {
            EXPECT_LE(d, 3);
            EXPECT_NEAR(share * 100.0, std::round(share * 100.0), 1e-9);
            sum += share;
            moved = moved || d > 1;
        }
        EXPECT_NEAR(sum, 1.0, 1e-12);
    }
    EXPECT_TRUE(moved);
}

TEST(IncrementFunction, withoutAPositiveIncrementEveryClassKeepsItsTrees)
{
    IncrementField field;
    field.setIncrement(0.0f);
    field.period(1, 1).iR(4) = -0.3f;
    gFniR(1).coef(1) = 9.0;
    scriptedDialogs().answerMsgBox(vbOK);
    FnidFunktion(1, field.period, field.rzMat);

    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {QStringLiteral(" zuwenige Daten vorhanden !")});
    Regression expected;
    expected.imod = 1;
    EXPECT_EQ(gFniR(1), expected);
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(field.column(i), (std::map<int, double> {{1, 1.0}})) << i;
    EXPECT_EQ(field.column(13), (std::map<int, double> {}));
}

TEST(IncrementFunction, theRecordsHoldEveryClassOfTheFieldBeyondThirty)
{
    // 34 classes of 2 cm: the increments of classes 31 to 34 are fitted, and the records keep 34 classes.
    IncrementField field(34, 2, 68.0f);
    for (int i = 1; i <= 2; ++i)
        for (int k = 31; k <= 34; ++k)
            field.period(i, 1).iR(k) = 0.4f;
    FnidFunktion(1, field.period, field.rzMat);

    EXPECT_EQ(gFniR(1).ndat, 8);
    EXPECT_NEAR(fitted(gFniR(1), 70.0), 0.4, 1e-3);
    EXPECT_EQ(field.period(1, 1).nStuf, 34);
    EXPECT_EQ(field.period(2, 1).nStuf, 34);
    EXPECT_EQ(gBestand.mBHD(34), 72.0);
}

TEST(IncrementFunction, movesBeyondTheLastCoefficientCountInIt)
{
    // 40 classes of 2 cm and 6 cm a year: every tree starts 0.5 cm above its class diameter and grows
    // 5 * 6 * 1.5 = 45 cm, 22 or 23 classes, beyond the 20 coefficients of a class. Such moves count in
    // coefficient 20; trees beyond the upper limit of 84 cm count in class 40 as before.
    IncrementField field(40, 2, 84.0f);
    field.setIncrement(6.0f);
    ScriptedDraws draws({0.7f, 0.5f});
    FnidFunktion(1, field.period, field.rzMat);

    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(field.column(1), (std::map<int, double> {{20, 1.0}}));
    EXPECT_EQ(field.column(21), (std::map<int, double> {{20, 1.0}})); // to class 40: 20 classes up
    EXPECT_EQ(field.column(30), (std::map<int, double> {{11, 1.0}}));
}
