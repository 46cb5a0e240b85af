#include "SurveyPathHarness.h"
#include "common/FieldFixtures.h"
#include "common/TestSupport.h"
#include "foundation/DataEnv1.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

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
    EXPECT_EQ(a.iDatenQuelle, surveySource::CaliperedTrees);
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
    EXPECT_EQ(a.iDatenQuelle, surveySource::None);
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
    // Trees listed twice that differ only in the letters of a key (one row), or in their reason (two);
    // a tree calipered twice alike (one row) and once more with another diameter.
    DataEnv1.ConndbtZEF.execute(
        QStringLiteral("INSERT INTO Baum (KeyFeld, KeyBNr, Baumart, AusscheideGrund, AusscheideDatum) VALUES "
                       "('Drei', 55, 'Fi', '1', '1990-01-01'), ('DREI', 55, 'fi', '1', '1990-01-01'), "
                       "('Drei', 56, 'Ta', 'a', NULL), ('Drei', 56, 'Ta', 'A', NULL), "
                       "('Drei', 57, 'Bu', '3', '1999-01-01'), ('Drei', 57, 'Bu', '2', '1999-01-01')"));
    DataEnv1.ConndbtZEF.execute(QStringLiteral(
        "INSERT INTO Klupp (KeyFeld, KeyAufnahme, KeyBNr, D1, D2) VALUES ('Drei', '1990-07-01', 55, 150, "
        "150), ('Drei', '1990-07-01', 55, 150, 150), ('dREI', '1990-07-01', 55, 140, 150), "
        "('Drei', '2000-06-01', 56, 250, 250), ('Drei', '2000-06-01', 57, 350, NULL)"));

    const QStringList species {"Fi", "TA", "Bu", "Ei"};
    std::map<std::pair<QString, int>, QStringList> alone;
    for (const QString &s : species)
        for (std::int16_t i = 1; i <= 3; ++i)
            alone[{s, i}] = rowsOf(caliperedTreesOpen(i, s));
    const std::pair<QString, int> fiIn1990 {QStringLiteral("Fi"), 2};
    const std::pair<QString, int> taIn2000 {QStringLiteral("TA"), 3};
    EXPECT_EQ(alone[fiIn1990].filter(QStringLiteral("|50|")).size(), 1);
    EXPECT_EQ(alone[taIn2000].filter(QStringLiteral("|52|")).size(), 1);
    EXPECT_EQ(alone[fiIn1990].filter(QStringLiteral("|55|")).size(), 2);
    EXPECT_EQ(alone[taIn2000].filter(QStringLiteral("|56|")).size(), 1);
    const std::pair<QString, int> buIn2000 {QStringLiteral("Bu"), 3};
    EXPECT_EQ(alone[buIn2000].filter(QStringLiteral("|57|")).size(), 2);

    CaliperedTreesBatch batch;
    for (const QString &s : species)
        for (std::int16_t i = 1; i <= 3; ++i)
            EXPECT_EQ(rowsOf(caliperedTreesOpen(i, s)), (alone[{s, i}])) << s.toStdString() << ' ' << i;
}

namespace {

// Klupp and Baum as an old file could hold them, without types enforced, and the engine's join of them.
void plainTables(Connection &c)
{
    c.openInMemory();
    for (const char *sql : {
             "CREATE TABLE Klupp (KeyFeld TEXT COLLATE TEXTKEY, KeyAufnahme TEXT, KeyBNr INTEGER, D1 REAL, "
             "D2 REAL)",
             "CREATE INDEX Klupp_KeyFeld_KeyAufnahme_KeyBNr ON Klupp (KeyFeld, KeyAufnahme, KeyBNr, D1, D2)",
             "CREATE TABLE Baum (KeyFeld TEXT COLLATE TEXTKEY, KeyBNr INTEGER, Baumart TEXT COLLATE TEXTKEY, "
             "AusscheideGrund TEXT COLLATE TEXTKEY, AusscheideDatum TEXT)",
             "CREATE INDEX Baum_KeyFeld_KeyBNr ON Baum (KeyFeld, KeyBNr, Baumart, AusscheideGrund, "
             "AusscheideDatum)",
             "INSERT INTO Baum VALUES ('F', 1, 'Fi', '1', '2000-06-01'), ('f', 1, 'FI', '1', '2000-06-01'), "
             "('F', 2, 'Ta', NULL, NULL), ('F', 3, 'Bu', '2', '1999-01-01'), ('G', 3, 'Bu', NULL, NULL)",
             "INSERT INTO Klupp VALUES ('F', '2000-06-01', 1, 100, 110), ('F', '2000-06-01', 1, 100, 110), "
             "('F', '1995-06-01', 2, 90, NULL), ('f', '2000-06-01', 3, 120, 130), ('F', '2000-06-01', 9, 1, "
             "1)",
         })
        c.execute(QString::fromUtf8(sql));
}

// Each row as the values' storage classes and SQL literals.
std::vector<std::string> valuesOf(const CaliperedRows &rows)
{
    std::vector<std::string> values;
    for (int i = 0; i < rows.count(); ++i) {
        QStringList cells;
        for (int c = 0; c < CaliperedRows::columnCount; ++c) {
            const SqlValue v = rows.value(i, CaliperedRows::Column(c));
            cells << QString::number(int(v.type())) + u':' + v.displayText();
        }
        values.push_back(cells.join(u'|').toStdString());
    }
    return values;
}

const QString engineJoin = QStringLiteral(
    "SELECT DISTINCT Klupp.KeyFeld, Klupp.KeyAufnahme, Klupp.KeyBNr, Baum.Baumart, Klupp.D1, Klupp.D2, "
    "Baum.AusscheideGrund, Baum.AusscheideDatum FROM Baum INNER JOIN Klupp ON Baum.KeyBNr = Klupp.KeyBNr "
    "AND Baum.KeyFeld = Klupp.KeyFeld WHERE Klupp.KeyFeld = ? ORDER BY Klupp.KeyAufnahme, Klupp.KeyBNr");

} // namespace

TEST(CaliperedTrees, theFieldsRowsReadOnceAreTheRowsOfTheEnginesJoin)
{
    // Rows of the expected types are joined in memory, rows with a value of another type by the engine;
    // both give the engine's distinct rows in its order, and read as a recordset's fields read.
    struct Case
    {
        const char *name;
        std::vector<const char *> changes;
        int rows;
    };
    const Case cases[] = {
        {"expected types", {}, 3},
        {"a tree number with a fraction", {"UPDATE Klupp SET KeyBNr = 2.5 WHERE KeyBNr = 2"}, 2},
        {"tree numbers with a fraction on both sides",
         {"UPDATE Klupp SET KeyBNr = 2.5 WHERE KeyBNr = 2", "UPDATE Baum SET KeyBNr = 2.5 WHERE KeyBNr = 2"},
         3},
        {"a diameter as text", {"UPDATE Klupp SET D1 = 'dick' WHERE KeyBNr = 3"}, 3},
        {"a species as a number", {"UPDATE Baum SET Baumart = 7 WHERE KeyBNr = 2"}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Connection db;
        plainTables(db);
        for (const char *change : c.changes)
            db.execute(QString::fromUtf8(change));
        CaliperedRows once;
        once.readField(db, QStringLiteral("F"));
        CaliperedRows engine;
        engine.read(db, engineJoin, {QStringLiteral("F")});
        EXPECT_EQ(once.count(), c.rows);
        EXPECT_EQ(valuesOf(once), valuesOf(engine));
    }

    Connection db;
    plainTables(db);
    db.execute(QStringLiteral("UPDATE Klupp SET D1 = 'dick', KeyBNr = 2.5 WHERE KeyBNr = 2"));
    db.execute(QStringLiteral("UPDATE Baum SET KeyBNr = 2.5 WHERE KeyBNr = 2"));
    CaliperedRows rows;
    rows.readField(db, QStringLiteral("F"));
    ASSERT_EQ(rows.count(), 3);
    // Row 0: tree 2.5 of 1995 (a fraction rounds to the even number; a text is no diameter).
    EXPECT_EQ(rows.treeNumber(0), 2);
    db.execute(QStringLiteral("UPDATE Klupp SET D2 = 80 WHERE KeyBNr = 2.5"));
    rows = CaliperedRows();
    rows.readField(db, QStringLiteral("F"));
    EXPECT_TRUE(rows.hasDiameters(0));
    try {
        rows.diameter1(0);
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), vbErr::TypeMismatch);
    }
    // Row 1: tree 1 of 2000, harvested on the survey's day.
    gBestand.nAufn = 2;
    gBestand.AufnDatum(1) = DateSerial(1995, 6, 1);
    gBestand.AufnDatum(2) = DateSerial(2000, 6, 1);
    EXPECT_EQ(rows.treeNumber(1), 1);
    EXPECT_DOUBLE_EQ(rows.diameter1(1) + rows.diameter2(1), 210.0);
    EXPECT_EQ(rows.leavingCode(1, 2), 1);
    EXPECT_EQ(rows.leavingCode(1, 1), 0);
}
