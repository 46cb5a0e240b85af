/*
 * Checks how tally counts per diameter class are read, how two successive counts are turned into
 * moves between classes, and which pairs of surveys get that evaluation. The first two tests fill
 * small records by hand and call the class comparison and the period choice directly; the others
 * load a fixture field and go through the reading code. Survey records take their dimensions from
 * the open field, so the fixture has to be opened before they are built. For a calipered species
 * the trees are read before the tally evaluation, which relies on the data source and counts
 * already in the records.
 */
#include "SurveyPathHarness.h"
#include "common/FieldFixtures.h"
#include "common/TestSupport.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "platform/VbTypes.h"

#include <gtest/gtest.h>

#include <vector>

using Counts = std::map<int, std::int16_t>;

TEST(TallySheets, surplusesAreExplainedByMovesFromTheNearestLowerClassesTopDown)
{
    struct Case
    {
        const char *what;
        std::vector<std::int16_t> earlierAll, earlierLeaving, later;
        // The key is the class the trees arrive in: shift1 holds arrivals from one class below,
        // shift2 from two below. remaining holds the earlier trees that neither left nor moved up.
        Counts shift1, shift2, remaining;
        std::int16_t sprungMax;
    };
    // First case: without the leaving tree the earlier stand is 7, 5, 3. Class 3 needs 6 and takes
    // 3 from class 2, which drops to 2; class 2 needs 7 and takes 5 from class 1, which drops to
    // 2. The 4 later trees that class 1 still lacks have no lower class to come from and appear in
    // no shift. In the third case class 3 takes the single tree of class 2 and then 3 from class
    // 1, a move over two classes.
    const Case cases[] = {
        {"7, 5, 4 of which 0, 0, 1 leave; later 6, 7, 6",
         {7, 5, 4},
         {0, 0, 1},
         {6, 7, 6},
         {{3, 3}, {2, 5}},
         {},
         {{1, 2}, {2, 2}, {3, 3}},
         1},
        {"10, 8, 6 and 7, 9, 8",
         {10, 8, 6},
         {0, 0, 0},
         {7, 9, 8},
         {{3, 2}, {2, 3}},
         {},
         {{1, 7}, {2, 6}, {3, 6}},
         1},
        {"5, 1, 0 and 3, 1, 4", {5, 1, 0}, {0, 0, 0}, {3, 1, 4}, {{3, 1}, {2, 1}}, {{3, 3}}, {{1, 1}}, 2},
        {"0, 3, 0 and 0, 0, 3: a class used up exactly",
         {0, 3, 0},
         {0, 0, 0},
         {0, 0, 3},
         {{3, 3}},
         {},
         {},
         2},
        {"fewer later trees than remain",
         {4, 4, 4},
         {0, 0, 0},
         {4, 2, 4},
         {},
         {},
         {{1, 4}, {2, 4}, {3, 4}},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VbArray2<Aufnahme> a(0, 2, 0, 1);
        VbArray2<ProdanDifferenz> d(0, 2, 0, 1);
        a(1, 1).iStrichMax = 3;
        a(2, 1).iStrichMax = 3;
        for (int k = 1; k <= 3; ++k) {
            // The vectors count from 0, the classes from 1.
            a(1, 1).nStrichlBB(k) = c.earlierAll[k - 1];
            a(1, 1).nStrichlAB(k) = c.earlierLeaving[k - 1];
            a(2, 1).nStrichlBB(k) = c.later[k - 1];
        }
        FnProdanDifferenz(2, 1, a, d);
        const ProdanDifferenz &p = d(2, 1);
        Counts shift1, shift2;
        // Scans the whole class range, not just the three filled classes, so a stray shift in a
        // higher class would fail the comparison too.
        for (int k = 1; k <= maxClasses; ++k) {
            if (p.nShift(k, 1))
                shift1[k] = p.nShift(k, 1);
            if (p.nShift(k, 2))
                shift2[k] = p.nShift(k, 2);
        }
        EXPECT_EQ(shift1, c.shift1);
        EXPECT_EQ(shift2, c.shift2);
        EXPECT_EQ(nonZero(p.nDiff), c.remaining);
        EXPECT_EQ(p.nSprung, c.sprungMax);
        EXPECT_EQ(p.nStuf, 3);
    }
}

TEST(TallySheets, whichPeriodsAreEvaluatedFromTallyCounts)
{
    struct Case
    {
        const char *what;
        surveySource::Source sourceA;
        std::int16_t tallyA;
        surveySource::Source sourceB;
        std::int16_t tallyB;
        bool evaluated;
    };
    constexpr auto none = surveySource::None;
    constexpr auto calipered = surveySource::CaliperedTrees;
    constexpr auto tallied = surveySource::TallySheets;
    // Source None does not rule a period out: the second row has it on both sides and is evaluated
    // from its counts. In the three rows that are not evaluated the earlier survey is calipered,
    // in one of them despite tally counts up to class 5.
    const Case cases[] = {
        {"tally, tally", tallied, 6, none, 3, true},
        {"tally in small classes, tally", none, 4, none, 2, true},
        {"tally in classes 1 to 5 only, calipered", calipered, 5, calipered, 0, false},
        {"calipered, tally", calipered, 0, tallied, 8, false},
        {"calipered, calipered", calipered, 0, calipered, 0, false},
    };
    gBestand.nAufn = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VbArray2<Aufnahme> a(0, 2, 0, 1);
        VbArray2<ProdanDifferenz> d(0, 2, 0, 1);
        a(1, 1).iDatenQuelle = c.sourceA;
        a(1, 1).iStrichMax = c.tallyA;
        a(1, 1).nStrichlBB(1) = 1;
        a(2, 1).iDatenQuelle = c.sourceB;
        a(2, 1).iStrichMax = c.tallyB;
        strPeriodzuwachs(2, 1, a, d);
        // nStuf stays 0 in a fresh record unless the class comparison has run, so it serves as the
        // sign that the period was evaluated.
        EXPECT_EQ(d(2, 1).nStuf > 0, c.evaluated);
        EXPECT_EQ(a(2, 1).bStrichPeriode, vbFalse);
    }
}

TEST(TallySheets, tallyCountsOfASurveyAddTheMainCollectivesByClass)
{
    TempProgramFolder folder;
    openFixtureField(QStringLiteral("tally_survey"), QStringLiteral("Strich"), {"Fi", "Ta"});
    SurveyRecords r;
    nStrichlistGet(1, 2, r.aufnahme);
    const Aufnahme &s1 = r.aufnahme(1, 2);
    // 10 cm: 7 + 2 leaving; 14 cm: A_Fuell and A_Gesamt together; 2 cm in class 1, 130 cm in class 30; the
    // A_Z-Baum row and the row without a tally class are not read.
    EXPECT_EQ(nonZero(s1.nStrichlBB), (Counts {{1, 1}, {2, 9}, {3, 5}, {30, 1}}));
    // nStrichlAB is a part of nStrichlBB, not an addition to it: class 2 holds 9 trees in all, 2
    // of them leaving.
    EXPECT_EQ(nonZero(s1.nStrichlAB), (Counts {{2, 2}}));
    EXPECT_EQ(s1.iStrichMax, 30);
    EXPECT_EQ(s1.iDatenQuelle, surveySource::TallySheets);

    nStrichlistGet(2, 2, r.aufnahme); // highest class 4: counts loaded, not a tally survey
    EXPECT_EQ(r.aufnahme(2, 2).iStrichMax, 4);
    EXPECT_EQ(r.aufnahme(2, 2).iDatenQuelle, surveySource::None);

    nStrichlistGet(3, 2, r.aufnahme); // a row with only a leaving count
    EXPECT_EQ(nonZero(r.aufnahme(3, 2).nStrichlBB), (Counts {{2, 4}, {5, 1}}));
    EXPECT_EQ(nonZero(r.aufnahme(3, 2).nStrichlAB), (Counts {{5, 1}}));

    // The source is set by hand because the calipered trees are not read here; finding no tally
    // rows must leave it as it stands.
    r.aufnahme(2, 1).iDatenQuelle = surveySource::CaliperedTrees; // calipered, no tally rows
    nStrichlistGet(2, 1, r.aufnahme);
    EXPECT_EQ(r.aufnahme(2, 1).iStrichMax, 0);
    EXPECT_EQ(r.aufnahme(2, 1).iDatenQuelle, surveySource::CaliperedTrees);
}

TEST(TallySheets, aTallySurveyFollowedByACaliperedOneCountsItsTreesInTallyForm)
{
    TempProgramFolder folder;
    openFixtureField(QStringLiteral("tally_survey"), QStringLiteral("Strich"), {"Fi", "Ta"});
    SurveyRecords r;
    r.caliperedPath(1);
    sXStrichlisteBerechnen(1, r.aufnahme, r.prodan);

    // Survey 2: the tree leaving on its date leaves; a reason without a date and a date on the first
    // survey's date stand; the row without D1 is skipped without an error.
    const Aufnahme &s2 = r.aufnahme(2, 1);
    EXPECT_EQ(s2.bStrichPeriode, vbTrue);
    EXPECT_EQ(s2.iDatenQuelle, surveySource::CaliperedTrees);
    EXPECT_EQ(s2.iStrichMax, 6);
    EXPECT_EQ(nonZero(s2.nStrichlBB), (Counts {{2, 2}, {3, 2}, {4, 1}, {6, 1}}));
    EXPECT_EQ(nonZero(s2.nStrichlAB), (Counts {{4, 1}}));
    EXPECT_TRUE(scriptedDialogs().errors().empty());

    const ProdanDifferenz &p2 = r.prodan(2, 1);
    EXPECT_EQ(p2.nStuf, 6);
    EXPECT_EQ(p2.nSprung, 1);
    EXPECT_EQ(p2.nShift(3, 1), 1);
    EXPECT_EQ(p2.nShift(4, 1), 1);
    // Together with the shifts this gives the staying trees of survey 1: class 2 had 2 + 1 = 3,
    // class 3 had 1 + 1 = 2, class 6 had 1.
    EXPECT_EQ(nonZero(p2.nDiff), (Counts {{2, 2}, {3, 1}, {6, 1}}));
    // Calipered, then calipered: left to the calipered trees, even though survey 2 now has tally counts.
    EXPECT_EQ(r.prodan(3, 1), ProdanDifferenz {});
    EXPECT_EQ(r.aufnahme(3, 1).bStrichPeriode, vbFalse);

    // Ta, tally sheets throughout: both periods are evaluated.
    sXStrichlisteBerechnen(2, r.aufnahme, r.prodan);
    const ProdanDifferenz &t2 = r.prodan(2, 2);
    // The range follows the higher of the two surveys: survey 1 reaches class 30, survey 2 only
    // class 4.
    EXPECT_EQ(t2.nStuf, 30);
    EXPECT_EQ(t2.nSprung, 2);
    EXPECT_EQ(t2.nShift(4, 1), 3);
    EXPECT_EQ(t2.nShift(3, 1), 5);
    EXPECT_EQ(t2.nShift(2, 1), 1);
    // Survey 1 has 1, 7 and 5 staying trees in classes 1 to 3 and one in class 30. Class 3 gives 3
    // and keeps 2, class 2 gives 5 and keeps 2, class 1 gives its only tree and drops out of the
    // map.
    EXPECT_EQ(nonZero(t2.nDiff), (Counts {{2, 2}, {3, 2}, {30, 1}}));
    EXPECT_GT(r.prodan(3, 2).nStuf, 0);
}

TEST(TallySheets, aClassCountBeyondTheSixteenBitRangeIsReportedAsOverflow)
{
    TempProgramFolder folder;
    openFixtureField(QStringLiteral("tally_survey"), QStringLiteral("Strich"), {"Fi", "Ta"});
    {
        // The inner block ends the connection's life before the counts are read.
        Connection connection;
        connection.setDatabasePath(DataEnv1.ConndbtZEF.databasePath());
        connection.open();
        connection.execute(
            QStringLiteral("INSERT INTO Strichliste (KeyFeld, KeyKollektiv, KeyBaumart, KeyAufnahme, "
                           "KeyDuStufe, AnzahlBB, AnzahlAB) VALUES ('Strich', 'A_Fuell', 'Fi', "
                           "'1990-06-01', 26, 30000, 5000)"));
    }
    // The answer must be queued before the call that raises the error; Leave abandons the
    // procedure, so the counts reached by then can be checked.
    scriptedDialogs().answerError(Trap::Leave);
    SurveyRecords r;
    nStrichlistGet(1, 1, r.aufnahme);
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, vbErr::Overflow);
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("nStrichlistGet"));
    // The inserted 30000 and one fixture tree still fit; adding the 5000 leaving trees would give
    // 35001, above the limit of 32767.
    EXPECT_EQ(r.aufnahme(1, 1).nStrichlBB(6), 30001); // the staying and leaving trees are not merged
}
