#include "SurveyPathHarness.h"
#include "common/FieldFixtures.h"
#include "common/TestSupport.h"
#include "foundation/DataEnv1.h"

#include <gtest/gtest.h>
#include <map>

using Counts = std::map<int, std::int16_t>;

TEST(CaliperedTrees, firstSurveyCountsEachTreeByItsLeavingCodeAndClass)
{
    TempProgramFolder folder;
    openFixtureField(QStringLiteral("one_survey"), QStringLiteral("Einzel"), {"Fi", "Ta"});
    SurveyRecords r;
    VbArray<baum> trees;
    xBaumGet(1, 1, QStringLiteral("Fi"), trees, r.aufnahme);

    const Aufnahme &a = r.aufnahme(1, 1);
    // Harvested on the survey date (5) and left long before it (6) count before the intervention only;
    // a reason without a date (7), a date without a reason (8) and a date after the survey (9) stand.
    EXPECT_EQ(nonZero(a.nBHDvDf), (Counts {{1, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 1}, {8, 1}, {30, 1}}));
    EXPECT_EQ(nonZero(a.nBHDnDf), (Counts {{1, 1}, {4, 1}, {6, 1}, {7, 1}, {8, 1}, {30, 1}}));
    EXPECT_EQ(nonZero(a.nNTZ), (Counts {{6, 1}}));
    EXPECT_EQ(a.nStuf, 30);
    EXPECT_EQ(a.nBaumGelesen, 8); // the row without D1 is not kept
    EXPECT_EQ(a.DMin, 4.0f);
    EXPECT_EQ(a.DMax, 124.0f); // the 130 cm tree, lowered to 120 cm
    EXPECT_EQ(a.iDatenQuelle, 1);
    EXPECT_EQ(gBestand.nStuf, 30);

    struct Tree
    {
        std::int16_t number;
        float bhd;
        std::int16_t code;
    };
    const Tree expected[] = {{1, 30.5f, 0}, {2, 120.0f, 0}, {3, 3.0f, 0},  {5, 25.0f, 1},
                             {6, 21.0f, 2}, {7, 33.0f, 0},  {8, 17.0f, 0}, {9, 26.2f, 0}};
    ASSERT_EQ(trees.UBound(), 9); // dimensioned by the rows returned
    for (int t = 1; t <= 8; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(trees(t).KeyBNr, expected[t - 1].number);
        EXPECT_FLOAT_EQ(trees(t).BHD, expected[t - 1].bhd);
        EXPECT_EQ(trees(t).AusscheideGrund, expected[t - 1].code);
    }
    EXPECT_EQ(trees(9), baum {});

    // A reason that is no number gives code 0.
    xBaumGet(1, 2, QStringLiteral("Ta"), trees, r.aufnahme);
    EXPECT_EQ(nonZero(r.aufnahme(1, 2).nBHDnDf), (Counts {{10, 2}}));
    EXPECT_EQ(gBestand.nStuf, 30); // the field's class count only grows
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST(CaliperedTrees, laterSurveysTakeTheLeavingDatesAfterThePreviousSurveyUpToTheirOwn)
{
    TempProgramFolder folder;
    openFixtureField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"});
    SurveyRecords r;
    struct Case
    {
        std::int16_t survey;
        std::int16_t tree;
        std::int16_t code;
    };
    const Case cases[] = {
        {1, 8, 1}, // on the first survey's date
        {2, 2, 1}, // on the survey date
        {2, 3, 2}, // inside the period
        {2, 9, 2}, // on the survey date
        {3, 9, 0}, // on the previous survey's date: standing here
        {3, 4, 1}, {3, 5, 10}, {3, 6, 0}, // reason "0"
        {3, 7, 0}, // empty reason
        {3, 1, 0},
    };
    for (std::int16_t i = 1; i <= 3; ++i) {
        VbArray<baum> trees;
        xBaumGet(i, 1, QStringLiteral("Fi"), trees, r.aufnahme);
        for (const Case &c : cases) {
            if (c.survey != i)
                continue;
            SCOPED_TRACE(QStringLiteral("survey %1 tree %2").arg(i).arg(c.tree).toStdString());
            int found = 0;
            for (int t = 1; t <= r.aufnahme(i, 1).nBaumGelesen; ++t)
                if (trees(t).KeyBNr == c.tree)
                    found = t;
            ASSERT_GT(found, 0);
            EXPECT_EQ(trees(found).AusscheideGrund, c.code);
        }
    }
    // Survey 2: trees 2 (harvested) and 3, 9 (left otherwise) are gone after the intervention.
    EXPECT_EQ(nonZero(r.aufnahme(2, 1).nBHDvDf),
              (Counts {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {8, 2}, {10, 1}}));
    EXPECT_EQ(nonZero(r.aufnahme(2, 1).nBHDnDf), (Counts {{2, 1}, {3, 1}, {4, 1}, {8, 1}, {10, 1}}));
    EXPECT_EQ(nonZero(r.aufnahme(2, 1).nNTZ), (Counts {{5, 1}}));
}

TEST(CaliperedTrees, aSurveyWithoutTreesOfTheSpeciesClearsItsCountsButKeepsTheList)
{
    TempProgramFolder folder;
    openFixtureField(QStringLiteral("two_surveys"), QStringLiteral("Zwei"), {"Fi", "Bu"});
    SurveyRecords r;
    r.aufnahme(1, 2).nStuf = 5;
    VbArray<baum> trees(0, 1);
    trees(1).KeyBNr = 77;
    xBaumGet(1, 2, QStringLiteral("Bu"), trees, r.aufnahme);

    const Aufnahme &a = r.aufnahme(1, 2);
    EXPECT_EQ(a.nBaumGelesen, 0);
    EXPECT_EQ(a.nStuf, 0);
    EXPECT_EQ(a.DMin, 4.0f);
    EXPECT_EQ(a.DMax, 0.0f);
    EXPECT_EQ(a.iDatenQuelle, 0);
    EXPECT_EQ(trees(1).KeyBNr, 77);
    EXPECT_EQ(gBestand.nStuf, 0);
}

namespace {

// Every row of a recordset, its cells joined.
QStringList rowsOf(Recordset rs)
{
    QStringList rows;
    if (rs.isNothing() || rs.state() != 1)
        return {QStringLiteral("nothing")};
    for (; !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int c = 0; c < rs.fieldCount(); ++c) {
            const Field f = rs[rs.fieldName(c)];
            cells << (f.isNull() ? QStringLiteral("Null") : f.toText());
        }
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace

TEST(CaliperedTrees, aBatchHandsOutEachSpeciesAndSurveyTheRowsOfItsOwnQuery)
{
    TempProgramFolder folder;
    openFixtureField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"});
    // A species written in other letters, a tree without species, a tree listed twice, a calipering of
    // another field.
    if (DataEnv1.ConndbtZEF.state() == 0)
        DataEnv1.ConndbtZEF.open();
    DataEnv1.ConndbtZEF.execute(QStringLiteral(
        "INSERT INTO Baum (KeyFeld, KeyBNr, Baumart) VALUES ('Drei', 50, 'fI'), ('Drei', 51, NULL), "
        "('Drei', 52, 'Ta'), ('Drei', 52, 'Ta'), ('Andere', 53, 'Fi')"));
    DataEnv1.ConndbtZEF.execute(QStringLiteral(
        "INSERT INTO Klupp (KeyFeld, KeyAufnahme, KeyBNr, D1, D2) VALUES ('Drei', '1985-06-01', 50, 100, "
        "110), ('Drei', '1990-07-01', 50, 120, 130), ('Drei', '1990-07-01', 51, 200, 200), ('Drei', "
        "'2000-06-01', 52, 300, 310), ('drei', '2000-06-01', 53, 400, 400)"));

    const QStringList species {"Fi", "TA", "Bu", "Ei"};
    std::map<std::pair<QString, int>, QStringList> alone;
    for (const QString &s : species)
        for (std::int16_t i = 1; i <= 3; ++i)
            alone[{s, i}] = rowsOf(caliperedTreesOpen(i, s));
    const std::pair<QString, int> fiIn1990 {QStringLiteral("Fi"), 2};
    const std::pair<QString, int> taIn2000 {QStringLiteral("TA"), 3};
    EXPECT_EQ(alone[fiIn1990].filter(QStringLiteral("|50|")).size(), 1);
    EXPECT_EQ(alone[taIn2000].filter(QStringLiteral("|52|")).size(), 1);

    CaliperedTreesBatch batch;
    for (const QString &s : species)
        for (std::int16_t i = 1; i <= 3; ++i)
            EXPECT_EQ(rowsOf(caliperedTreesOpen(i, s)), (alone[{s, i}])) << s.toStdString() << ' ' << i;
}
