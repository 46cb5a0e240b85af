#include "SurveyPathHarness.h"
#include "common/FieldFixtures.h"
#include "common/TestSupport.h"
#include "platform/VbTypes.h"

#include <gtest/gtest.h>

using Counts = std::map<int, std::int16_t>;

TEST(AnnualValues, ratesPerTreeAndValuesPerYearOfOneClass)
{
    struct Case
    {
        const char *what;
        std::int16_t nEinw1, nEinwh, nNutz;
        float iR; // as the period increments leave it: radial mm per year
        double L, G, N0;
        double rEW, rNTZ;
        float iROut, iNTZ;
    };
    const Case cases[] = {
        {"moves of 3 + 1 trees of 20", 3, 1, 0, 0.0f, 5, 20, 20, 0.2, 0.0, 0.0f, 0.0f},
        {"moves and harvest above one per tree", 6, 2, 4, 0.0f, 5, 40, 2, 4.0, 0.4 / 1.2, 0.0f, 0.8f},
        {"harvest only", 0, 0, 3, 2.5f, 5, 0, 10, 0.0, 0.06, 0.5f, 0.6f},
        {"ten years: iR is the diameter increment", 0, 0, 0, 2.0f, 10, 0, 5, 0.0, 0.0, 0.4f, 0.0f},
        {"no length", 3, 1, 2, 2.0f, 0, 20, 20, 0.0, 0.0, 0.0f, 0.0f},
        {"no trees at the start", 3, 1, 2, 2.0f, 10, 20, 0, 0.0, 0.0, 0.4f, 0.2f},
        {"negative increment", 0, 0, 0, -1.0f, 5, 0, 5, 0.0, 0.0, 0.0f, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VbArray2<Period> p(0, 1, 0, 1);
        p(1, 1).lPeriod = c.L;
        p(1, 1).nEinw1(4) = c.nEinw1;
        p(1, 1).nEinwh(4) = c.nEinwh;
        p(1, 1).nNutz(4) = c.nNutz;
        p(1, 1).iR(4) = c.iR;
        FnPeriodAnnualCalculate(1, 1, 4, c.G, c.N0, p);
        EXPECT_NEAR(p(1, 1).rEW(4), c.rEW, 1e-12);
        EXPECT_NEAR(p(1, 1).rNTZ(4), c.rNTZ, 1e-12);
        EXPECT_FLOAT_EQ(p(1, 1).iR(4), c.iROut);
        EXPECT_FLOAT_EQ(p(1, 1).iNTZ(4), c.iNTZ);
    }
}

TEST(AnnualValues, theStoredIncrementIsTheMeanDiameterGrowthPerYearInCentimetres)
{
    // Two trees of class 7 growing 3.0 and 5.0 cm: 0.4 cm a year over ten years, 0.8 over five.
    for (const double years : {5.0, 9.0, 10.0}) {
        SCOPED_TRACE(years);
        TreePair pair({tree(1, 29.0f), tree(2, 30.0f)}, {tree(1, 32.0f), tree(2, 35.0f)}, years);
        pair.run();
        VbArray2<ProdanDifferenz> none(0, 2, 0, 1);
        SumAnnualKluppStrichliste(1, pair.records->aufnahme, none, pair.records->period);
        EXPECT_FLOAT_EQ(pair.records->period(2, 1).iR(7), float(4.0 / years));
    }
}

TEST(AnnualValues, aCaliperedFieldGetsRatesFromTheStandingTreesAndTheFirstPeriodCopied)
{
    TempProgramFolder folder;
    openFixtureField(QStringLiteral("two_surveys"), QStringLiteral("Zwei"), {"Fi", "Ta"});
    SurveyRecords calipered;
    calipered.caliperedPath(1);
    SurveyRecords r;
    r.species(1);

    const Period &p2 = r.period(2, 1);
    // Start counts: the trees standing after the first survey's intervention (3 in class 7, 1 in 2, 3, 8).
    EXPECT_NEAR(p2.rEW(7), 4.0 / 3 / 9, 1e-12);
    EXPECT_NEAR(p2.rEW(2), 4.0 / 9, 1e-12);
    EXPECT_NEAR(p2.rEW(3), 8.0 / 9, 1e-12);
    EXPECT_NEAR(p2.rEW(8), 4.0 / 9, 1e-12);
    EXPECT_NEAR(p2.rNTZ(8), 1.0 / 9, 1e-12);
    EXPECT_FLOAT_EQ(p2.iNTZ(8), float(1.0 / 9));
    EXPECT_NEAR(p2.iR(7), 2.8 / 9, 1e-6);
    EXPECT_NEAR(p2.iR(3), 8.0 / 9, 1e-6);
    // No tally sheets: the stand tables stay as calipered.
    EXPECT_EQ(r.aufnahme(1, 1), calipered.aufnahme(1, 1));
    EXPECT_EQ(r.aufnahme(2, 1), calipered.aufnahme(2, 1));

    // The first survey's record shows the first period's values, keeping its own length and counts.
    const Period &p1 = r.period(1, 1);
    EXPECT_EQ(p1.nStuf, p2.nStuf);
    for (int k = 1; k <= r.aufnahme(2, 1).nStuf; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(p1.iR(k), p2.iR(k));
        EXPECT_EQ(p1.iNTZ(k), p2.iNTZ(k));
        EXPECT_EQ(p1.rEW(k), p2.rEW(k));
        EXPECT_EQ(p1.rNTZ(k), p2.rNTZ(k));
        EXPECT_EQ(p1.nIR(k), p2.nIR(k));
        EXPECT_EQ(p1.nEinw0(k), p2.nEinw0(k));
        EXPECT_EQ(p1.nEinw1(k), p2.nEinw1(k));
        EXPECT_EQ(p1.nEinwh(k), p2.nEinwh(k));
        EXPECT_EQ(p1.nVerbl(k), p2.nVerbl(k));
    }
    EXPECT_EQ(p1.lPeriod, 0.0);
    EXPECT_EQ(nonZero(p1.nNutz), (Counts {{5, 1}}));
    EXPECT_EQ(nonZero(p1.nMort), (Counts {{7, 1}}));
    EXPECT_EQ(nonZero(p1.nAus), (Counts {{9, 1}}));
}

TEST(AnnualValues, aLaterSurveyWithoutClassesCopiesNothing)
{
    VbArray2<Aufnahme> a(0, 2, 0, 1);
    VbArray2<Period> p(0, 2, 0, 1);
    p(2, 1).nStuf = 4;
    p(2, 1).iR(2) = 0.5f;
    iPeriodAdd(2, 1, a, p);
    EXPECT_EQ(p(1, 1), Period {});
}

TEST(AnnualValues, tallyMovesAreAddedAndHarvestAndStayingTreesOnlyForRealTallySheets)
{
    // Earlier tally 5, 1, 0 (all staying), later 3, 1, 4 of which one of class 3 leaves: class 3 takes 1
    // tree from class 2 and 3 from class 1, class 2 one from class 1.
    gBestand.nAufn = 2;
    gBestand.StufBreite = 4;
    for (const std::int16_t derived : {vbFalse, vbTrue}) {
        SCOPED_TRACE(derived);
        VbArray2<Aufnahme> a(0, 2, 0, 1);
        VbArray2<Period> p(0, 2, 0, 1);
        VbArray2<ProdanDifferenz> d(0, 2, 0, 1);
        a(1, 1).iStrichMax = 3;
        a(1, 1).nStrichlBB(1) = 5;
        a(1, 1).nStrichlBB(2) = 1;
        a(2, 1).iStrichMax = 3;
        a(2, 1).nStrichlBB(1) = 3;
        a(2, 1).nStrichlBB(2) = 1;
        a(2, 1).nStrichlBB(3) = 4;
        a(2, 1).nStrichlAB(3) = 1;
        a(2, 1).bStrichPeriode = derived;
        p(2, 1).lPeriod = 5.0;
        FnProdanDifferenz(2, 1, a, d);
        SumAnnualKluppStrichliste(1, a, d, p);

        EXPECT_EQ(a(1, 1).nStuf, 3); // a tally-only survey takes its classes from the tally
        EXPECT_EQ(p(2, 1).nStuf, 3);
        EXPECT_EQ(nonZero(p(2, 1).nEinw1), (Counts {{2, 1}, {3, 1}}));
        EXPECT_EQ(nonZero(p(2, 1).nEinwh), (Counts {{3, 3}}));
        if (derived) {
            EXPECT_TRUE(nonZero(p(2, 1).nNutz).empty());
            EXPECT_TRUE(nonZero(p(2, 1).nVerbl).empty());
        } else {
            EXPECT_EQ(nonZero(p(2, 1).nNutz), (Counts {{3, 1}}));
            // (staying + unassigned earlier trees) - (moves in + leaving)
            EXPECT_EQ(nonZero(p(2, 1).nVerbl), (Counts {{1, 1}, {2, -1}, {3, -5}}));
        }
        // Start count of class 2: the earlier tally's standing tree, none unassigned.
        EXPECT_NEAR(p(2, 1).rEW(2), 4.0 / 1 / 5, 1e-12);
        EXPECT_EQ(p(2, 1).rEW(3), 0.0);
        EXPECT_EQ(nonZero(a(1, 1).nBHDvDf), (Counts {{1, 5}, {2, 1}}));
    }
}

TEST(AnnualValues, aCaliperedSurveyCountedInTallyFormIsNotCountedTwiceInItsStandTable)
{
    TempProgramFolder folder;
    openFixtureField(QStringLiteral("tally_survey"), QStringLiteral("Strich"), {"Fi", "Ta"});
    SurveyRecords r;
    r.species(1);

    const Aufnahme &s1 = r.aufnahme(1, 1);
    EXPECT_EQ(s1.nStuf, 6);
    EXPECT_EQ(nonZero(s1.nBHDvDf), (Counts {{2, 3}, {3, 3}, {6, 1}}));
    EXPECT_EQ(nonZero(s1.nBHDnDf), (Counts {{2, 3}, {3, 2}, {6, 1}}));

    const Aufnahme &s2 = r.aufnahme(2, 1);
    ASSERT_EQ(s2.bStrichPeriode, vbTrue);
    EXPECT_EQ(nonZero(s2.nBHDvDf), (Counts {{2, 2}, {3, 2}, {4, 1}, {6, 1}}));
    EXPECT_EQ(nonZero(s2.nBHDnDf), (Counts {{2, 2}, {3, 2}, {6, 1}}));
    EXPECT_EQ(nonZero(s2.nNTZ), (Counts {{4, 1}}));
    // The tally counts stay with the record (they are stored with it).
    EXPECT_EQ(nonZero(s2.nStrichlBB), (Counts {{2, 2}, {3, 2}, {4, 1}, {6, 1}}));

    // The bridged period: one tree into class 3 and one into class 4, each from the class below.
    const Period &p2 = r.period(2, 1);
    EXPECT_EQ(nonZero(p2.nEinw1), (Counts {{3, 1}, {4, 1}}));
    EXPECT_NEAR(p2.rEW(3), 4.0 / 3 / 5, 1e-12); // start count 2 staying + 1 unassigned
    EXPECT_EQ(p2.rEW(4), 0.0);
}
