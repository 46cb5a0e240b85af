// The stored equilibrium curves: save, load back into the surveys and classes they came from, and the
// merge of all species.
#include "common/TestSupport.h"

#include "database/ModdbManagResults.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "platform/DatabaseErrors.h"
#include "platform/Recordset.h"
#include "platform/VbTypes.h"

#include <QFile>

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Observed trees and the curve of class k, survey a, species s: distinct everywhere.
std::int16_t treesBefore(int a, int s, int k)
{
    // The digits read species, survey, class: survey 2, species 1, class 3 gives 123. A wrong
    // value in a failure message therefore shows which record it came from.
    return static_cast<std::int16_t>(100 * s + 10 * a + k);
}
double curveValue(int a, int s, int k)
{
    // Every result is a multiple of 0.25, which a double holds exactly: survey 1, species 1, class
    // 1 gives 2.75.
    return 1.5 * k + a + 0.25 * s;
}
double volumeOf(int s, int k)
{
    return 0.1 * s * k;
}

// Gives each test its own folder with fresh databases, a field of two species and three surveys in
// the globals, and matching input for the save. Tests change these globals or arrays first and
// then call the save, the load or the merge.
class CurveTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The database files must exist before a test saves or loads, because neither operation
        // creates them.
        createMissingDatabases(folder.path());
        DataEnv1.ConndbtZEF.setDatabasePath(folder.file(dbtZEFFileName));

        gBestand.KeyFeld = QStringLiteral("Vfl 1/2");
        gBestand.nBArt = 2;
        gBestand.KeyBArt(1) = QStringLiteral("Fi");
        // The apostrophe would end a quoted SQL text early, so this key only survives the round
        // trip if it reaches the database as a parameter or is escaped.
        gBestand.KeyBArt(2) = QStringLiteral("Ta'x");
        gBestand.nAufn = 3;
        // Two surveys in one year stay two surveys.
        gBestand.AufnDatum(1) = Date::fromYmd(1998, 6, 1);
        gBestand.AufnDatum(2) = Date::fromYmd(2003, 4, 1);
        gBestand.AufnDatum(3) = Date::fromYmd(2003, 10, 12);
        // Puts the class diameters at 6, 10, 14, 18 and 22. The records below use only the first
        // three, so the field has more classes than any stored curve.
        setGrid(6, 4, 5);
        gPlanParameter.gwBezug = stockReference::Volume;

        // Surveys, species and classes count from 1 here. Index 0 exists in the arrays but stays
        // unused.
        gBArtVolDat.ReDim(0, 2);
        for (int s = 1; s <= 2; ++s)
            for (int k = 1; k <= 40; ++k)
                gBArtVolDat(s).vStuf(k) = volumeOf(s, k);

        stands.ReDim(0, 3, 0, 2);
        curves.ReDim(0, 3, 0, 2);
        for (int a = 1; a <= 3; ++a)
            for (int s = 1; s <= 2; ++s) {
                Aufnahme &r = stands(a, s);
                // Species 2 has no trees in survey 2.
                r.nStuf = a == 2 && s == 2 ? 0 : 3;
                for (int k = 1; k <= 3; ++k) {
                    r.mBHD(k) = static_cast<std::int16_t>(gBestand.mBHD(k));
                    r.nBHDvDf(k) = treesBefore(a, s, k);
                    // Seven fewer than before, so a stored count tells which of the two series the
                    // save has taken.
                    r.nBHDnDf(k) = static_cast<std::int16_t>(treesBefore(a, s, k) - 7);
                    curves(a, s).nPlwk(k) = curveValue(a, s, k);
                }
            }
    }

    // Sets the diameters of classes 1 to nStuf from the first diameter and the width: 6 and 2 give
    // 6, 8, 10 and so on. Entries above nStuf keep what they held.
    void setGrid(double first, std::int16_t width, std::int16_t nStuf)
    {
        gProgSet.DMin = static_cast<float>(first);
        gBestand.StufBreite = width;
        gBestand.nStuf = nStuf;
        for (int k = 1; k <= nStuf; ++k)
            gBestand.mBHD(k) = first + (k - 1) * width;
    }

    // The table as stored, in the order of the rows.
    Recordset storedRows()
    {
        // The reader may still be open from an earlier call in the same test, so it is closed
        // before it gets its path and is opened again.
        reader.close();
        reader.setDatabasePath(folder.file(dbtZEFFileName));
        reader.open();
        Recordset rs;
        // The row ids grow in the order of insertion, so the rows come back in the order in which
        // the save wrote them.
        rs.open(QStringLiteral("SELECT * FROM Gleichgewichtskurve ORDER BY rowid"), reader);
        return rs;
    }

    // Stores one row without going through the save, so a test can place rows that the save would
    // not produce from this field. Diameter and curve value are SqlValue so that a null can be
    // passed. The row carries the field key 'F', not the key from SetUp, and the tests still
    // expect it to be loaded: the load does not select by that key.
    void insertRow(const QString &key, const Date &date, const SqlValue &mBHD, const SqlValue &nPlwk)
    {
        Connection c;
        c.setDatabasePath(folder.file(dbtZEFFileName));
        c.open();
        c.execute(
            QStringLiteral("INSERT INTO Gleichgewichtskurve (KeyFeld, KeyBArt, AufnahmeJahr, gwBezug, "
                           "mBHD, nRBHD, vRBHD, nPlwk, vPlwk) VALUES ('F', ?, ?, 1, ?, 5, 0.5, ?, 0.25)"),
            {key, date, mBHD, nPlwk});
    }

    // Declared before the reader, so it is destroyed after it: the connection is gone before the
    // folder with its database is removed.
    TempProgramFolder folder;
    Connection reader;
    // Observed stands by survey and species, and below them the curves in the same order. Together
    // they are the input of dbPlwkSave.
    VbArray2<Aufnahme> stands;
    VbArray2<PLWkurve> curves;
};

} // namespace

TEST_F(CurveTables, SaveWritesEveryClassOfEverySurveyAndSpecies)
{
    // The second round saves over the first. The row count must be the same again, so a save
    // replaces the stored curves and does not add to them.
    for (const bool before : {true, false}) {
        gProgSet.bnBHDvDf = before ? vbTrue : vbFalse;
        dbPlwkSave(stands, curves);
        EXPECT_EQ(DataEnv1.ConndbtZEF.state(), 0) << "the save leaves the working connection closed";

        Recordset rs = storedRows();
        // Three classes for each pair of survey and species, except the one pair without trees: 3
        // * (3 * 2 - 1) = 15.
        ASSERT_EQ(rs.recordCount(), 15) << "species 2 has no rows for survey 2";
        // Species by species, survey by survey, class by class.
        for (int s = 1; s <= 2; ++s)
            for (int a = 1; a <= 3; ++a)
                for (int k = 1; k <= stands(a, s).nStuf; ++k, rs.moveNext()) {
                    // The record set moves on together with k, so the check also fixes the order
                    // of the rows. Survey 2 of species 2 has no classes and takes no row.
                    SCOPED_TRACE(testing::Message()
                                 << "before " << before << " a " << a << " s " << s << " k " << k);
                    const int trees = before ? treesBefore(a, s, k) : treesBefore(a, s, k) - 7;
                    EXPECT_EQ(rs[u"KeyFeld"].toText(), QStringLiteral("Vfl 1/2"));
                    EXPECT_EQ(rs[u"KeyBArt"].toText(), gBestand.KeyBArt(s));
                    EXPECT_EQ(rs[u"AufnahmeJahr"].toText(), toIsoText(gBestand.AufnDatum(a)));
                    EXPECT_EQ(rs[u"gwBezug"].toInt16(), 2);
                    EXPECT_EQ(rs[u"mBHD"].toInt16(), 6 + 4 * (k - 1));
                    EXPECT_EQ(rs[u"nRBHD"].toInt16(), trees);
                    // Volumes are stored as count times volume per tree. Survey 1, species 1,
                    // class 1 gives 111 * 0.1 = 11.1 before and 104 * 0.1 = 10.4 after.
                    EXPECT_DOUBLE_EQ(rs[u"vRBHD"].toDouble(), trees * volumeOf(s, k));
                    EXPECT_DOUBLE_EQ(rs[u"nPlwk"].toDouble(), curveValue(a, s, k));
                    EXPECT_DOUBLE_EQ(rs[u"vPlwk"].toDouble(), curveValue(a, s, k) * volumeOf(s, k));
                }
    }
}

TEST_F(CurveTables, LoadPutsRowsBackIntoTheirSurveysAndClasses)
{
    // The default grid and a fine grid whose first class lies at its own width.
    for (const std::int16_t width : {std::int16_t(4), std::int16_t(2)}) {
        SCOPED_TRACE(width);
        setGrid(6, width, 5);
        // The stands must follow the new grid, because the load finds the class from the stored
        // diameter. Left at 6, 10 and 14, the rows would land in classes 1, 3 and 5 of the grid
        // with width 2.
        for (int a = 1; a <= 3; ++a)
            for (int s = 1; s <= 2; ++s)
                for (int k = 1; k <= 3; ++k)
                    stands(a, s).mBHD(k) = static_cast<std::int16_t>(gBestand.mBHD(k));
        gProgSet.bnBHDvDf = vbTrue;
        dbPlwkSave(stands, curves);

        VbArray2<ldbPlw> loaded;
        dbPlwOpen(loaded);
        // The array arrives without bounds, so the load itself has to size it from the surveys and
        // species of the field.
        ASSERT_EQ(loaded.UBound(1), 3);
        ASSERT_EQ(loaded.UBound(2), 2);
        EXPECT_EQ(loaded(2, 2), ldbPlw {}) << "the survey without trees stays empty";
        for (int a = 1; a <= 3; ++a)
            for (int s = 1; s <= 2; ++s) {
                if (a == 2 && s == 2)
                    continue;
                SCOPED_TRACE(testing::Message() << "a " << a << " s " << s);
                const ldbPlw &r = loaded(a, s);
                EXPECT_EQ(r.KeyBArt, gBestand.KeyBArt(s));
                // Surveys 2 and 3 lie in the same year, so only the full date keeps their rows
                // apart.
                EXPECT_EQ(r.AufnahmeJahr, gBestand.AufnDatum(a));
                EXPECT_EQ(r.nStuf, 3);
                for (int k = 1; k <= 3; ++k) {
                    EXPECT_EQ(r.mBHD(k), gBestand.mBHD(k));
                    EXPECT_EQ(r.nRBHD(k), treesBefore(a, s, k));
                    EXPECT_DOUBLE_EQ(r.nPlwk(k), curveValue(a, s, k));
                    EXPECT_DOUBLE_EQ(r.vRBHD(k), treesBefore(a, s, k) * volumeOf(s, k));
                    EXPECT_DOUBLE_EQ(r.vPlwk(k), curveValue(a, s, k) * volumeOf(s, k));
                    EXPECT_EQ(r.nNb(k), 0.0);
                }
                // Only three classes were stored, so the fourth keeps its zero although the grid
                // has five.
                EXPECT_EQ(r.mBHD(4), 0.0);
            }
        EXPECT_EQ(gBestand.nStuf, 5) << "never lowered";
    }
}

TEST_F(CurveTables, LoadSkipsRowsThatFitNoRecordAndRaisesTheClassCount)
{
    // Lower than the highest class that the rows below reach, so that raising it can be seen.
    gBestand.nStuf = 10;
    const QString fi = QStringLiteral("Fi");
    // The class is (diameter - 6) / 4 + 1: 6 cm gives class 1, 14 cm class 3, 50 cm class 12, and
    // 170 cm would give 42.
    insertRow(fi, gBestand.AufnDatum(3), 6.0, 1.0);
    insertRow(fi, gBestand.AufnDatum(3), 0.0, 2.0); // no diameter
    insertRow(fi, Date::fromYmd(2001, 1, 1), 10.0, 3.0); // not a survey of the field
    insertRow(fi, gBestand.AufnDatum(3), 170.0, 4.0); // beyond the 40th class
    insertRow(fi, gBestand.AufnDatum(3), 50.0, 5.0); // class 12
    insertRow(QStringLiteral("Bu"), gBestand.AufnDatum(1), 6.0, 6.0); // no species of the field
    // A time of day on the stored date still names the survey.
    insertRow(QStringLiteral("ta'X"), Date(gBestand.AufnDatum(1).serial() + 0.5), 14.0, 7.0);

    VbArray2<ldbPlw> loaded;
    dbPlwOpen(loaded);
    const ldbPlw &r = loaded(3, 1);
    // The class count is the highest class filled, not the number of rows: two rows fit this
    // record, but the count is 12.
    EXPECT_EQ(r.nStuf, 12);
    EXPECT_EQ(r.nPlwk(1), 1.0);
    EXPECT_EQ(r.nPlwk(12), 5.0);
    EXPECT_EQ(r.mBHD(12), 50.0);
    // The classes between the two stored rows stay zero.
    for (int k = 2; k <= 11; ++k)
        EXPECT_EQ(r.nPlwk(k), 0.0) << k;
    EXPECT_EQ(loaded(1, 1), ldbPlw {});
    EXPECT_EQ(loaded(2, 1), ldbPlw {});
    EXPECT_EQ(loaded(1, 2).nPlwk(3), 7.0) << "keys compare without regard to case";
    EXPECT_EQ(gBestand.nStuf, 12);

    // The load only raises the count: the highest stored class is still 12, so 14 has to remain.
    gBestand.nStuf = 14;
    dbPlwOpen(loaded);
    EXPECT_EQ(gBestand.nStuf, 14);
}

TEST_F(CurveTables, NullInALoadedColumnGoesToTheErrorWindow)
{
    insertRow(QStringLiteral("Fi"), gBestand.AufnDatum(1), 6.0, nullptr);
    insertRow(QStringLiteral("Fi"), gBestand.AufnDatum(1), 10.0, 2.0);
    // The answer has to be queued before the load, which asks for it while it runs. Next goes on
    // after the failing statement.
    scriptedDialogs().answerError(Trap::Next);
    VbArray2<ldbPlw> loaded;
    dbPlwOpen(loaded);
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, vbErr::InvalidUseOfNull);
    EXPECT_EQ(scriptedDialogs().errors()[0].module, QStringLiteral("moddbManag"));
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("dbPlwOpen"));
    // The row with 10 cm belongs to class 2 and proves that one bad value does not end the load.
    EXPECT_EQ(loaded(1, 1).nPlwk(2), 2.0) << "the next row is loaded after going on";
}

TEST_F(CurveTables, FixedTargetsScaleEachCurveToItsTarget)
{
    // Curve stocks 20 and 10 in every survey, but species 2 has none in survey 3 (stand stock 20 there).
    for (int a = 1; a <= 3; ++a) {
        gCurveDerived.PlwZielVorrat(a, 1) = 20;
        gCurveDerived.PlwZielVorrat(a, 2) = 10;
    }
    // Leaves species 2 without stock in survey 3, where a factor of target divided by stock would
    // divide by zero.
    gCurveDerived.PlwZielVorrat(3, 2) = 0;
    struct Case
    {
        const char *name;
        std::int16_t standTarget;
        float target1, target2, standTotal;
        double factor[4][3]; // [survey][species]
    };
    // The factor is target divided by curve stock. With species targets it is 24 / 20 = 1.2 and 6
    // / 10 = 0.6. With a stand target one factor serves both species: 24 / 30 = 0.8 in surveys 1
    // and 2, 24 / 20 = 1.2 in survey 3. A target or a stock of 0 leaves the curve as it is, factor
    // 1.0. The empty first braces fill the unused index 0.
    const Case cases[] = {
        {"species targets 24 and 6", vbFalse, 24, 6, 0, {{}, {0, 1.2, 0.6}, {0, 1.2, 0.6}, {0, 1.2, 1.0}}},
        {"a species target of 0", vbFalse, 24, 0, 0, {{}, {0, 1.2, 1.0}, {0, 1.2, 1.0}, {0, 1.2, 1.0}}},
        {"stand target 24", vbTrue, 0, 0, 24, {{}, {0, 0.8, 0.8}, {0, 0.8, 0.8}, {0, 1.2, 1.2}}},
        {"stand target 0", vbTrue, 24, 6, 0, {{}, {0, 1.0, 1.0}, {0, 1.0, 1.0}, {0, 1.0, 1.0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gPlanParameter.bZielGVFest = vbTrue;
        gPlanParameter.bZielAnteil = c.standTarget;
        gRunTargets.ZielGV(1) = c.target1;
        gRunTargets.ZielGV(2) = c.target2;
        gRunTargets.ZielGVSumme = c.standTotal;
        ASSERT_TRUE(dbPlwkSave(stands, curves));
        // The save also leaves the stand's curve stock per survey: 20 + 10 = 30, and 20 + 0 = 20
        // in survey 3.
        EXPECT_EQ(gCurveDerived.PlwZielSumme(1), 30.0f);
        EXPECT_EQ(gCurveDerived.PlwZielSumme(3), 20.0f);

        VbArray2<ldbPlw> loaded;
        dbPlwOpen(loaded);
        for (int a = 1; a <= 3; ++a)
            for (int s = 1; s <= 2; ++s)
                for (int k = 1; k <= stands(a, s).nStuf; ++k) {
                    const ldbPlw &r = loaded(a, s);
                    // Scaling rounds, so the comparison allows a tiny difference instead of asking
                    // for equal values.
                    EXPECT_NEAR(r.nPlwk(k), curveValue(a, s, k) * c.factor[a][s], 1e-12)
                        << a << " " << s << " " << k;
                    // The curve's volume has to follow the scaled number, not the number before
                    // scaling.
                    EXPECT_NEAR(r.vPlwk(k), r.nPlwk(k) * volumeOf(s, k), 1e-12);
                    EXPECT_EQ(r.nRBHD(k), treesBefore(a, s, k) - 7) << "the observed stand is never scaled";
                }
    }
}

TEST_F(CurveTables, FailedSaveLeavesThePreviousCurves)
{
    dbPlwkSave(stands, curves);
    const int before = storedRows().recordCount();
    // The reader lets go of the database before the next save works on the same file.
    reader.close();

    // No volumes for species 2: the save fails in the middle and the user leaves.
    gBArtVolDat.ReDim(0, 1);
    // A marker for the very first row. If any part of the failed save stayed, 999 would stand
    // there instead of 2.75.
    curves(1, 1).nPlwk(1) = 999;
    scriptedDialogs().answerError(Trap::Leave);
    dbPlwkSave(stands, curves);
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    // Species 1 still has its volumes and is written first, so rows have already been replaced
    // when the missing index of species 2 raises the error.
    EXPECT_EQ(scriptedDialogs().errors()[0].number, vbErr::SubscriptOutOfRange);

    Recordset rs = storedRows();
    EXPECT_EQ(rs.recordCount(), before);
    EXPECT_DOUBLE_EQ(rs[u"nPlwk"].toDouble(), curveValue(1, 1, 1));
}

TEST_F(CurveTables, MergeSumsOrPicksTheSelectedSpecies)
{
    // Species 1 has classes 1-2, species 2 classes 1-3 with larger diameters in class 2.
    VbArray2<ldbPlw> in(0, 3, 0, 2);
    for (int a = 1; a <= 3; ++a)
        for (int s = 1; s <= 2; ++s) {
            if (a == 3 && s == 1)
                continue; // species 1 has no rows in survey 3
            ldbPlw &r = in(a, s);
            r.KeyBArt = gBestand.KeyBArt(s);
            // Each pair of survey and species gets its own date, 1001 for survey 1 and species 1,
            // so the result shows whose date was taken.
            r.AufnahmeJahr = Date(1000.0 * a + s);
            r.nStuf = static_cast<std::int16_t>(s + 1);
            for (int k = 1; k <= r.nStuf; ++k) {
                // In class 2 species 1 has 8 and species 2 has 9, which shows which diameter the
                // merge keeps.
                r.mBHD(k) = 4.0 * k + (s == 2 && k == 2 ? 1 : 0);
                // Each column has its own power of ten, so a value from the wrong column stands
                // out. The species sum to 3, 30, 300 and so on, and a single species gives 1 or 2
                // times the power.
                r.nRBHD(k) = 1 * s;
                r.nPlwk(k) = 10 * s;
                r.vRBHD(k) = 100 * s;
                r.vPlwk(k) = 1000 * s;
                r.nNb(k) = 10000 * s;
            }
        }

    struct Case
    {
        std::int16_t grouped, selected;
        comparisonSeries::Series comparison;
        double nRBHD, nPlwk, vRBHD, vPlwk, nNb; // class 1 of survey 1
        double nRBHD3; // class 3 of survey 1 (only species 2 has it)
    };
    // Grouped sums both species. Otherwise only the selected one counts, and 0 selects none. For
    // the comparison column, SecondarySpecies takes species 1 (10000) even when species 2 is
    // selected, LeavingTrees takes the selected species (20000), and None gives 0.
    const Case cases[] = {
        {vbTrue, 0, comparisonSeries::SecondarySpecies, 3, 30, 300, 3000, 30000, 2},
        // comparison series from the first species
        {vbFalse, 2, comparisonSeries::SecondarySpecies, 2, 20, 200, 2000, 10000, 2},
        {vbFalse, 2, comparisonSeries::LeavingTrees, 2, 20, 200, 2000, 20000, 2},
        {vbFalse, 2, comparisonSeries::None, 2, 20, 200, 2000, 0, 2},
        {vbFalse, 1, comparisonSeries::LeavingTrees, 1, 10, 100, 1000, 10000, 0}, // species 1 lacks class 3
        {vbFalse, 0, comparisonSeries::SecondarySpecies, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "grouped " << c.grouped << " selected " << c.selected
                                        << " comparison " << c.comparison);
        gProgSet.bBArtGruppen = c.grouped;
        giBArtAktuell = c.selected;
        gPlanParameter.iPlwVergleich = c.comparison;
        // Below the three classes of species 2 and set anew in each round, so a merge that raised
        // the count would be noticed.
        gBestand.nStuf = 2;
        VbArray<ldbPlw> out;
        PlwSort(in, out);
        ASSERT_EQ(out.UBound(), 3);
        const ldbPlw &r = out(1);
        EXPECT_EQ(r.nRBHD(1), c.nRBHD);
        EXPECT_EQ(r.nPlwk(1), c.nPlwk);
        EXPECT_EQ(r.vRBHD(1), c.vRBHD);
        EXPECT_EQ(r.vPlwk(1), c.vPlwk);
        EXPECT_EQ(r.nNb(1), c.nNb);
        EXPECT_EQ(r.nRBHD(3), c.nRBHD3);
        // Diameters and class count always span every species; the key stays empty.
        EXPECT_EQ(r.nStuf, 3);
        // The 9 is species 2's diameter, 4 * 2 + 1. It is expected even when species 1 alone is
        // selected.
        EXPECT_EQ(r.mBHD(2), 9.0);
        EXPECT_EQ(r.mBHD(3), 12.0);
        EXPECT_TRUE(r.KeyBArt.isEmpty());
        EXPECT_EQ(r.AufnahmeJahr, Date(1001.0)) << "the first species' date";
        EXPECT_EQ(out(3).AufnahmeJahr, Date()) << "the first species has no rows in survey 3";
        EXPECT_EQ(gBestand.nStuf, 2) << "the merge leaves the field's class count alone";
    }
}

TEST_F(CurveTables, MissingWorkingDatabaseIsReportedAndNeverCreated)
{
    ASSERT_TRUE(QFile::remove(folder.file(dbtZEFFileName)));
    // Save and load each report one error, so each call gets its own answer just before it.
    scriptedDialogs().answerError(Trap::Leave);
    dbPlwkSave(stands, curves);
    scriptedDialogs().answerError(Trap::Leave);
    VbArray2<ldbPlw> loaded;
    dbPlwOpen(loaded);

    ASSERT_EQ(scriptedDialogs().errors().size(), 2u);
    for (const ErrorReport &e : scriptedDialogs().errors())
        EXPECT_EQ(e.number, dbErr::FileNotFound);
    EXPECT_EQ(scriptedDialogs().errors()[1].procedure, QStringLiteral("dbPlwOpen"));
    // The last element can be read, so the array was sized before the load failed, and its record
    // is still empty.
    EXPECT_EQ(loaded(3, 2), ldbPlw {});
    // Opening a database can create an absent file, which would hide the loss behind an empty
    // table.
    EXPECT_FALSE(QFile::exists(folder.file(dbtZEFFileName)));
}
