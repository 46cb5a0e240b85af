#include "SurveyPathHarness.h"
#include "common/FieldFixtures.h"
#include "common/TestSupport.h"

#include "foundation/DataEnv1.h"
#include "foundation/modAdoFM.h"
#include "platform/VbTypes.h"

#include <gtest/gtest.h>

using Counts = std::map<int, std::int16_t>;

TEST(PeriodIncrements, periodLengthCountsTheGrowingSeasonInFifths)
{
    struct Case
    {
        Date earlier;
        Date later;
        double years;
    };
    const Case cases[] = {
        {Date::fromYmd(1980, 10, 15), Date::fromYmd(1990, 3, 20),
         9.0}, // October as September, March as April
        {Date::fromYmd(2000, 1, 10), Date::fromYmd(2005, 12, 20), 6.0},
        {Date::fromYmd(1985, 6, 1), Date::fromYmd(1990, 7, 1), 5.2},
        {Date::fromYmd(2000, 10, 15), Date::fromYmd(2001, 3, 20), 0.0}, // autumn, then the next spring
        {Date::fromYmd(2000, 2, 1), Date::fromYmd(2000, 3, 30), 0.0},
        {Date::fromYmd(2000, 9, 1), Date::fromYmd(2001, 1, 5), 0.0}, // 1 + (4 - 9) / 5
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(toIsoText(c.earlier).toStdString() + " " + toIsoText(c.later).toStdString());
        EXPECT_DOUBLE_EQ(periodLength(c.earlier, c.later), c.years);
    }
}

// Field 'Zwei', species Fi: the period from 1980-10-15 to 1990-03-20 (9.0 years), tree by tree.
class TwoSurveyPeriod : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openFixtureField(QStringLiteral("two_surveys"), QStringLiteral("Zwei"), {"Fi", "Ta"});
        records = std::make_unique<SurveyRecords>();
    }

    TempProgramFolder folder;
    std::unique_ptr<SurveyRecords> records;
};

TEST_F(TwoSurveyPeriod, matchesTreesByNumberAndCountsMovesIngrowthHarvestAndMortality)
{
    records->caliperedPath(1);
    const Period &p2 = records->period(2, 1);
    const Period &p1 = records->period(1, 1);
    ASSERT_DOUBLE_EQ(p2.lPeriod, 9.0);

    // By the earlier class: 2 (tree 11, matched by its first entry only), 7 (tree 1) and 8 (tree 9) move
    // one class up, 3 (tree 5) two; 2 and 3 (trees 2 and 3, the latter shrinking) stay; tree 4 falls a
    // class and counts nowhere.
    EXPECT_EQ(nonZero(p2.nEinw1), (Counts {{2, 1}, {7, 1}, {8, 1}}));
    EXPECT_EQ(nonZero(p2.nEinwh), (Counts {{3, 1}}));
    EXPECT_EQ(nonZero(p2.nVerbl), (Counts {{5, 1}, {6, 1}}));
    EXPECT_EQ(nonZero(p2.nIR), (Counts {{2, 1}, {3, 1}, {7, 1}, {8, 1}}));
    EXPECT_EQ(p2.nStuf, 9);
    // Ingrowth by the later class: tree 10, and tree 7, harvested at the first survey and calipered again.
    // Neither entry of the twice-listed tree 11 is new.
    EXPECT_EQ(nonZero(p2.nEinw0), (Counts {{2, 1}, {5, 1}}));
    // Tree 9 is harvested at the last survey: by its earlier class here, by its later class as leaving.
    EXPECT_EQ(nonZero(p2.nNutz), (Counts {{8, 1}}));
    EXPECT_EQ(nonZero(p1.nAus), (Counts {{9, 1}}));
    // Tree 7 harvested at the first survey, tree 8 died in the period; tree 6, missing, counts nowhere.
    EXPECT_EQ(nonZero(p1.nNutz), (Counts {{5, 1}}));
    EXPECT_EQ(nonZero(p1.nMort), (Counts {{7, 1}}));
    EXPECT_TRUE(nonZero(p2.nMort).empty());
    EXPECT_TRUE(nonZero(p2.nAus).empty());

    // Mean annual radial increment in mm: 5 * growth / 9 years.
    EXPECT_NEAR(p2.iR(7), 5 * 2.8 / 9, 1e-5);
    EXPECT_NEAR(p2.iR(3), 5 * 8.0 / 9, 1e-5);
    EXPECT_NEAR(p2.iR(8), 5 * 1.0 / 9, 1e-5);
    EXPECT_NEAR(p2.iR(2), 5 * 3.0 / 9, 1e-5);
    EXPECT_EQ(p2.iR(6), 0.0f);

    // The five-year steps on the run's grid (6 cm upwards): two steps of 5 years each. Tree 5 grows from
    // 15.0 (class 3) by 4.44 cm a step: to class 4 and on to class 5; tree 1 stays in class 7.
    const VbArray3<double> &m = records->matArray;
    EXPECT_DOUBLE_EQ(m(2, 3, 2), 1.0);
    EXPECT_DOUBLE_EQ(m(2, 4, 2), 1.0);
    EXPECT_DOUBLE_EQ(m(1, 7, 2), 1.0);
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
}

TEST_F(TwoSurveyPeriod, anEarlierTreeWithoutDiameterIsReportedAndCountedAllTheSame)
{
    scriptedDialogs().answerMsgBox(vbOK);
    records->caliperedPath(2);
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].prompt, QStringLiteral(" Messungsfehler"));
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons, vbOKOnly);
    EXPECT_EQ(nonZero(records->period(2, 2).nEinw1), (Counts {{1, 1}}));
    EXPECT_EQ(nonZero(records->period(2, 2).nVerbl), (Counts {{10, 1}}));
}

TEST_F(TwoSurveyPeriod, measuringErrorsOfSeveralTreesAreToldOnceARun)
{
    FnConnOpenDM(DataEnv1.ConndbtZEF);
    DataEnv1.ConndbtZEF.execute(
        QStringLiteral("UPDATE Klupp SET D1 = 0, D2 = 0 WHERE KeyBNr = 20 AND KeyAufnahme = '1980-10-15'"));
    scriptedDialogs().answerMsgBox(vbOK);
    records->caliperedPath(2);
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {QStringLiteral(" Messungsfehler")});
}

TEST(PeriodIncrements, aPeriodWithoutLengthMatchesTreesButGivesNoIncrementsOrSteps)
{
    // An autumn survey followed by one in the next spring.
    TreePair pair({tree(1, 30.0f), tree(2, 20.0f)}, {tree(1, 33.0f), tree(2, 20.5f), tree(3, 9.0f)}, 0.0);
    pair.run();
    const Period &p = pair.records->period(2, 1);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(nonZero(p.nEinw1), (Counts {{7, 1}}));
    EXPECT_EQ(nonZero(p.nVerbl), (Counts {{5, 1}}));
    EXPECT_EQ(nonZero(p.nEinw0), (Counts {{2, 1}}));
    EXPECT_TRUE(nonZero(p.nIR).empty());
    EXPECT_TRUE(nonZero(p.iR).empty());
    for (int c = 0; c <= 20; ++c)
        for (int k = 0; k <= 31; ++k)
            ASSERT_EQ(pair.records->matArray(c, k, 2), 0.0);
}

TEST(PeriodIncrements, cumulativeBasalAreaAddsTheClassesAboveOverTheSpeciesThatCount)
{
    gBestand.nBArt = 2;
    gBestand.KeyBArt(1) = QStringLiteral("Fi");
    gBestand.KeyBArt(2) = QStringLiteral("Ta");
    VbArray2<Aufnahme> a(0, 1, 0, 2);
    for (int s = 1; s <= 2; ++s)
        for (int k = 1; k <= maxClasses; ++k)
            a(1, s).mBHD(k) = std::int16_t(6 + 4 * (k - 1));
    // Fi: class 7 (30 cm) 12 trees before and 10 after the intervention; Ta: 2 and 2 in class 9 (38 cm).
    a(1, 1).nStuf = 7;
    a(1, 1).nBHDvDf(7) = 12;
    a(1, 1).nBHDnDf(7) = 10;
    a(1, 2).nStuf = 9;
    a(1, 2).nBHDvDf(9) = 2;
    a(1, 2).nBHDnDf(9) = 2;
    const double fi7 = 22 * 7.853975e-5 * 0.5 * 900; // 0.7775 m²
    const double ta9 = 4 * 7.853975e-5 * 0.5 * 38 * 38;

    struct Case
    {
        std::int16_t pooled;
        QString chosen;
        double fiClass1; // Fi's cmGfl of classes 1 to 7
        double taClass8; // Ta's cmGfl of classes 8 and 9
    };
    const Case cases[] = {
        {vbTrue, QString(), fi7 + ta9, ta9}, // Ta's larger trees lie above Fi's highest class
        {vbFalse, QStringLiteral("Fi"), fi7, 0.0},
        {vbFalse, QStringLiteral("Ta"), ta9, ta9}, // every species holds the chosen one's
        {vbFalse, QStringLiteral("fi"), 0.0, 0.0}, // the species key is compared exactly
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        gProgSet.bBArtGruppen = c.pooled;
        gProgSet.sBArt = c.chosen;
        a(1, 1).cmGfl.fill(-1.0);
        FNcmGFl(1, 1, a);
        FNcmGFl(1, 2, a);
        for (int k = 1; k <= 7; ++k)
            EXPECT_NEAR(a(1, 1).cmGfl(k), c.fiClass1, 1e-12) << k;
        EXPECT_EQ(a(1, 1).cmGfl(8), -1.0); // above the species' own classes: untouched
        EXPECT_NEAR(a(1, 2).cmGfl(8), c.taClass8, 1e-12);
        EXPECT_NEAR(a(1, 2).cmGfl(9), c.taClass8, 1e-12);
    }
    EXPECT_NEAR(fi7, 0.7775, 1e-4);
}
