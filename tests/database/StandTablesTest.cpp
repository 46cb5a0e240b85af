// The stand tables, periods and transition coefficients of a run in the working database, and the
// per-hectare conversion: records saved and loaded back into the same surveys and classes.
#include "common/DatabaseTestSupport.h"
#include "common/TestSupport.h"

#include "database/ModdbManag.h"
#include "foundation/ClassNames.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/modAdoFM.h"
#include "platform/Conversions.h"
#include "platform/DatabaseErrors.h"
#include "platform/ProgramInfo.h"
#include "platform/Recordset.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// A class grid: the mid diameter of its first class in cm, the class width in cm and the number of
// classes. {6, 4, 10} gives the mid diameters 6, 10, 14 and so on up to 42.
struct Grid
{
    double first;
    std::int16_t width;
    std::int16_t nStuf;
};
const Grid defaultGrid {6, 4, 10};
const Grid fineGrid {6, 2, 14};
// Grids from a half centimetre whose classes' names are not their rounded mid diameters: 1 cm classes,
// whose mid diameters 7,5 and 8,5 cm would both round to 8, and 3 cm classes.
const Grid halfCentimetreGrid {6.5, 1, 12};
const Grid oddWidthGrid {7.5, 3, 10};

// Puts a grid into the globals that standTables() and periods() read, so it must run before them.
// Entries of mBHD beyond g.nStuf keep their old values; the grids above have at least ten classes,
// so they overwrite the whole default grid that SetUp leaves.
void setGrid(const Grid &g)
{
    gProgSet.DMin = float(g.first);
    gBestand.StufBreite = g.width;
    gBestand.nStuf = g.nStuf;
    for (int k = 1; k <= g.nStuf; ++k)
        gBestand.mBHD(k) = g.first + (k - 1) * g.width;
}

// Stand tables whose every value tells its survey j, species i and class k apart.
VbArray2<Aufnahme> standTables()
{
    // The bounds start at 0, but surveys and species count from 1: row 0 and column 0 stay default
    // records.
    VbArray2<Aufnahme> a(0, gBestand.nAufn, 0, gBestand.nBArt);
    for (int j = 1; j <= gBestand.nAufn; ++j) {
        for (int i = 1; i <= gBestand.nBArt; ++i) {
            Aufnahme &r = a(j, i);
            r.KeyFeld = gBestand.KeyFeld;
            r.KeyBArt = gBestand.KeyBArt(i);
            r.Aufnahmejahr = gBestand.AufnDatum(j);
            r.nBaumKuppliste = std::int16_t(10 * j + i);
            r.nBaumStrichliste = std::int16_t(20 * j + i);
            // Halves and quarters are exact in a float, so the checks after a load can compare for
            // equality without a tolerance.
            r.DMin = 5.5f + j;
            r.DMax = 40.25f + i;
            r.nStuf = gBestand.nStuf;
            for (int k = 1; k <= r.nStuf; ++k) {
                // The stand tables carry the class name, whereas periods() below carries the mid
                // diameter itself.
                r.mBHD(k) = className(k);
                // At a given class no two pairs of survey and species share a value: survey 2,
                // species 1, class 3 gives 123, survey 1, species 2, class 3 gives 213. A record
                // loaded into the wrong survey or species therefore shows.
                r.nBHDvDf(k) = std::int16_t(100 * i + 10 * j + k);
                r.nBHDnDf(k) = std::int16_t(100 * i + 10 * j + k - 1);
                r.nNTZ(k) = std::int16_t(k % 3);
                r.cmGfl(k) = 0.013 * k * j + i;
                r.hdWert(k) = 0.5 * k + j;
                r.nStrichlBB(k) = std::int16_t(k + j);
                r.nStrichlAB(k) = std::int16_t(k + i);
            }
        }
    }
    return a;
}

// The periods that go with standTables(), sized and keyed from gBestand as it stands at the call.
// As long as gBestand is unchanged, a second call gives equal records, so a test can save one
// result and compare with another.
VbArray2<Period> periods()
{
    VbArray2<Period> p(0, gBestand.nAufn, 0, gBestand.nBArt);
    for (int j = 1; j <= gBestand.nAufn; ++j) {
        for (int i = 1; i <= gBestand.nBArt; ++i) {
            Period &r = p(j, i);
            r.KeyFeld = QStringLiteral("ein anderer Schlüssel"); // the save writes the field's key
            r.KeyBArt = gBestand.KeyBArt(i);
            r.AufnahmeJahr = gBestand.AufnDatum(j);
            r.nStuf = gBestand.nStuf;
            // Gives 0.25, 10.25 and 20.25 for the three surveys. None is 0, the value a period has
            // after its reset, so a period that was not loaded can be told from one that was.
            r.lPeriod = 10.0 * (j - 1) + 0.25;
            for (int k = 1; k <= r.nStuf; ++k) {
                r.mBHD(k) = float(gBestand.mBHD(k));
                r.BVTL(k) = std::int16_t(k);
                r.nAus(k) = std::int16_t(i + j + k);
                r.nNutz(k) = std::int16_t(j + k);
                r.nMort(k) = std::int16_t(i + k);
                r.nVerbl(k) = std::int16_t(30 + k);
                r.nEinw0(k) = std::int16_t(2 * k + i);
                r.nEinw1(k) = std::int16_t(3 * k + j);
                r.nEinwh(k) = std::int16_t(k % 2);
                r.iR(k) = 1.5f + 0.125f * k;
                r.iNTZ(k) = 0.75f * j;
                r.rEW(k) = 0.001 * k * i;
                r.rNTZ(k) = 0.002 * k * j;
            }
        }
    }
    return p;
}

// Reads a table through a connection of its own, independent of the state in which the tested
// procedure left DataEnv1.ConndbtZEF. Each row becomes one text with its cells joined by a bar.
QStringList tableRows(const QString &table)
{
    Connection c;
    c.setDatabasePath(programFile(dbtZEFFileName));
    c.open();
    Recordset rs;
    // A table name cannot be a bound parameter in SQL, so it is put into the text.
    rs.open(QStringLiteral("SELECT * FROM %1").arg(table), c);
    QStringList result;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int f = 0; f < rs.fieldCount(); ++f)
            cells.append(rs.field(f).value().displayText());
        result.append(cells.join(u'|'));
    }
    // Without ORDER BY the engine promises no row order; sorting makes two readings comparable as
    // lists.
    result.sort();
    return result;
}

void executeOnWorking(const QString &sql, const SqlParams &params = {})
{
    Connection c;
    c.setDatabasePath(programFile(dbtZEFFileName));
    c.open();
    c.execute(sql, params);
}

// Gives each test fresh databases in its own folder and a field with three surveys of two species
// on the default grid. The tests change gBestand from there, and what they change ends with the
// reset in TearDown.
class StandTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetDataEnvironment();
        createMissingDatabases(folder.path());
        // A fatal failure here makes the framework skip the test body, so no test runs against
        // databases that were not opened.
        ASSERT_TRUE(FnInitDB());
        gProgSet.AufnahmeStatus = surveyKind::PlotSurveys;
        // The apostrophe is deliberate: a key pasted unquoted into an SQL text would end the
        // string literal after the O and break the statement.
        gBestand.KeyFeld = QStringLiteral("O'Briens Wald");
        gBestand.nBArt = 2;
        gBestand.KeyBArt(1) = QStringLiteral("Fi");
        gBestand.KeyBArt(2) = QStringLiteral("Ta");
        gBestand.nAufn = 3;
        gBestand.AufnDatum(1) = Date::fromYmd(1990, 5, 15);
        gBestand.AufnDatum(2) = Date::fromYmd(2000, 5, 20);
        gBestand.AufnDatum(3) = Date::fromYmd(2010, 6, 1);
        // A quarter of a hectare for each survey: the per-hectare tests expect counts to grow by
        // the factor 4.
        for (int j = 1; j <= 3; ++j)
            gBestand.Feldgroesse(j) = 0.25f;
        setGrid(defaultGrid);
    }
    // Runs before the fixture's members are destroyed, so the environment is reset while the
    // folder object still exists.
    void TearDown() override { resetDataEnvironment(); }

    // The stand tables as the run loads them: reset, then loaded.
    VbArray2<Aufnahme> loadStandTables()
    {
        VbArray2<Aufnahme> loaded(0, gBestand.nAufn, 0, gBestand.nBArt);
        for (std::int16_t i = 1; i <= gBestand.nBArt; ++i) {
            // The reset must come first. The load touches only the surveys it finds rows for, so
            // whatever the reset wrote is what a missing survey shows afterwards.
            AufnahmeInit(i, loaded);
            dbAufnahmeDatOpen(i, loaded);
        }
        return loaded;
    }

    TempProgramFolder folder;
};

// What a load gives back of a saved record: everything but the keys, which it leaves to the caller.
Aufnahme asLoaded(Aufnahme r)
{
    r.KeyFeld.clear();
    r.KeyBArt.clear();
    return r;
}

// Runs the round trips once for each grid. SetUp has already set the default grid, so each test
// body begins by setting its parameter instead.
class StandTablesOnGrid : public StandTables, public ::testing::WithParamInterface<Grid>
{
};

} // namespace

TEST_P(StandTablesOnGrid, StandTablesComeBackIntoTheirSurveysAndClasses)
{
    setGrid(GetParam());
    VbArray2<Aufnahme> saved = standTables();
    // The save writes one row for each class of a record, so a class count of 0 leaves this record
    // without any row.
    saved(2, 2).nStuf = 0; // "Ta" has no trees in the second survey
    dbAufnahmeDatSave(saved);
    // Three surveys of two species make six records, of which five have rows: 50 rows on the
    // default grid, 70 on the fine one.
    EXPECT_EQ(tableRows(QStringLiteral("Bestand")).size(), 5 * GetParam().nStuf);
    EXPECT_EQ(DataEnv1.ConndbtZEF.state(), 0);

    // Rows of another field and of a date that is no survey of this field are not loaded.
    executeOnWorking(
        QStringLiteral("INSERT INTO Bestand (KeyFeld, KeyBArt, Aufnahmejahr, nBaumKuppliste, "
                       "nBaumStrichliste, DMin, DMax, nStuf, mBHD, nBHDvDf) VALUES (?, 'Fi', ?, 1, "
                       "1, 1, 1, 1, 10, 999)"),
        {QStringLiteral("Anderes Feld"), gBestand.AufnDatum(1)});
    // This date lies between the second and the third survey. The count 999 in both inserted rows
    // is far above the generated counts, which end at 244, so a row taken by mistake would stand
    // out in the comparison.
    executeOnWorking(QStringLiteral("INSERT INTO Bestand (KeyFeld, KeyBArt, Aufnahmejahr, nBaumKuppliste, "
                                    "nBaumStrichliste, DMin, DMax, nStuf, mBHD, nBHDvDf) VALUES (?, 'Fi', "
                                    "'2005-01-01', 1, 1, 1, 1, 1, 10, 999)"),
                     {gBestand.KeyFeld});

    const VbArray2<Aufnahme> loaded = loadStandTables();
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 2; ++i) {
            if (!(j == 2 && i == 2)) {
                EXPECT_EQ(loaded(j, i), asLoaded(saved(j, i))) << "survey " << j << " species " << i;
            }
        }
    // The missing survey keeps what the reset gave it; the third survey is not moved into its place.
    EXPECT_EQ(loaded(2, 2).Aufnahmejahr, Date());
    EXPECT_EQ(loaded(2, 2).DMin, 999.0f);
    EXPECT_EQ(loaded(2, 2).nBHDvDf(1), 0);
}

TEST_P(StandTablesOnGrid, PeriodsComeBackIntoTheirSurveysAndClasses)
{
    setGrid(GetParam());
    VbArray2<Period> saved = periods();
    // Here the gap is the first species in the second survey; its rows of the third survey must
    // not slide into it.
    saved(2, 1).nStuf = 0;
    dbPeriodDatSave(saved);
    EXPECT_EQ(tableRows(QStringLiteral("Period")).size(), 5 * GetParam().nStuf);
    EXPECT_EQ(DataEnv1.ConndbtZEF.state(), 0);

    VbArray2<Period> loaded(0, 3, 0, 2);
    for (std::int16_t i = 1; i <= 2; ++i) {
        PeriodInit(i, loaded);
        dbPeriodDatOpen(i, loaded);
    }
    for (int j = 1; j <= 3; ++j) {
        for (int i = 1; i <= 2; ++i) {
            if (j == 2 && i == 1)
                continue;
            // Unlike the stand tables, a loaded period carries its field and species keys, so they
            // are compared too. Only the two members changed here differ from what was saved.
            Period expected = saved(j, i);
            expected.KeyFeld = gBestand.KeyFeld;
            expected.nStuf = 0; // the class count is not stored
            EXPECT_EQ(loaded(j, i), expected) << "survey " << j << " species " << i;
        }
    }
    EXPECT_EQ(loaded(2, 1).lPeriod, 0.0);
    EXPECT_EQ(loaded(2, 1).nAus(1), 0);
}

TEST_P(StandTablesOnGrid, CoefficientsComeBackIntoTheirClasses)
{
    setGrid(GetParam());
    const int nStuf = gBestand.nStuf;
    // Indexed by coefficient, class and species, each counting from 1.
    VbArray3<double> coefficients(0, maxCoefficients, 0, nStuf, 0, 2);
    for (int n = 1; n <= maxCoefficients; ++n)
        for (int k = 1; k <= nStuf; ++k)
            for (int i = 1; i <= 2; ++i)
                coefficients(n, k, i) = i + k / 100.0 + n / 10000.0;
    // Must be set before the save, which runs under this survey kind instead of the one from
    // SetUp.
    gProgSet.AufnahmeStatus = surveyKind::CompanyInventory;
    dbMXCoefSave(coefficients);
    // One row holds all stored coefficients of one species and class, hence 20 rows on the default
    // grid.
    EXPECT_EQ(tableRows(QStringLiteral("Matrix")).size(), 2 * nStuf);
    // The bars on both sides demand a whole cell 2 inside the row, not a digit 2 within a longer
    // value.
    EXPECT_TRUE(tableRows(QStringLiteral("Matrix")).front().contains(QStringLiteral("|2|")));
    // The coefficient save leaves the connection in state 1, while the stand table and period
    // saves leave it in state 0.
    EXPECT_EQ(DataEnv1.ConndbtZEF.state(), 1);

    VbArray<mxParameter> loaded(0, 2);
    dbMXCoefOpen(2, loaded);
    // Walks the full size of the record, not just the grid: classes beyond nStuf and coefficients
    // beyond the tenth must be 0. Within it, coefficient 3 of class 7 is 2 + 0.07 + 0.0003 for
    // this species.
    for (int k = 1; k <= maxClasses; ++k)
        for (int n = 1; n <= maxCoefficients; ++n)
            EXPECT_EQ(loaded(2).coef(k, n), k <= nStuf && n <= 10 ? coefficients(n, k, 2) : 0.0)
                << "class " << k << " coefficient " << n;
    // Only species 2 was asked for, so the entry of species 1 stays untouched.
    EXPECT_EQ(loaded(1), mxParameter {});
}

INSTANTIATE_TEST_SUITE_P(ClassGrids, StandTablesOnGrid,
                         ::testing::Values(defaultGrid, fineGrid, halfCentimetreGrid, oddWidthGrid),
                         [](const ::testing::TestParamInfo<Grid> &info) {
                             // Test names must be unique and may hold no decimal point, so the
                             // diameter is cut to a whole number: 6.5 by 1 becomes from6by1. The
                             // width keeps the names apart; a new grid needs a pair of values not
                             // yet taken.
                             return "from" + std::to_string(int(info.param.first)) + "by"
                                 + std::to_string(info.param.width);
                         });

TEST_F(StandTables, ClassGridLoadTakesOnlyTheSelectedSurvey)
{
    dbAufnahmeDatSave(standTables());
    const VbArray2<Aufnahme> saved = standTables();
    // Selects the survey that dbAufnahmeStufOpen loads. The record still lands at its own index 2,
    // not at the front of the array.
    giAufnAktuell = 2;
    VbArray2<Aufnahme> loaded(0, 3, 0, 2);
    dbAufnahmeStufOpen(1, loaded);
    const Aufnahme &r = loaded(2, 1);
    // This load fills in the keys, which dbAufnahmeDatOpen leaves empty.
    EXPECT_EQ(r.KeyFeld, gBestand.KeyFeld);
    EXPECT_EQ(r.KeyBArt, QStringLiteral("Fi"));
    EXPECT_EQ(r.nStuf, saved(2, 1).nStuf);
    EXPECT_EQ(r.nBaumKuppliste, saved(2, 1).nBaumKuppliste);
    for (int k = 1; k <= gBestand.nStuf; ++k) {
        EXPECT_EQ(r.mBHD(k), saved(2, 1).mBHD(k));
        EXPECT_EQ(r.nBHDvDf(k), saved(2, 1).nBHDvDf(k)) << k;
        EXPECT_EQ(r.nBHDnDf(k), saved(2, 1).nBHDnDf(k)) << k;
        EXPECT_EQ(r.nNTZ(k), saved(2, 1).nNTZ(k)) << k;
        EXPECT_EQ(r.cmGfl(k), 0.0); // not part of the class grid
    }
    EXPECT_EQ(loaded(1, 1), Aufnahme {});
    EXPECT_EQ(loaded(3, 1), Aufnahme {});
}

TEST_F(StandTables, NullInALoadedColumnGoesToTheErrorWindow)
{
    dbAufnahmeDatSave(standTables());
    dbPeriodDatSave(periods());
    VbArray3<double> coefficients(0, maxCoefficients, 0, gBestand.nStuf, 0, 2);
    dbMXCoefSave(coefficients);
    // One load procedure with the column to spoil in its table and the procedure name its error
    // report must carry.
    struct Case
    {
        QString table;
        QString column;
        QString procedure;
        std::function<void()> load;
    };
    VbArray2<Aufnahme> a(0, 3, 0, 2);
    VbArray2<Period> p(0, 3, 0, 2);
    VbArray<mxParameter> m(0, 2);
    const Case cases[] = {
        {QStringLiteral("Bestand"), QStringLiteral("nBHDnDf"), QStringLiteral("dbAufnahmeDatOpen"),
         [&] { dbAufnahmeDatOpen(1, a); }},
        {QStringLiteral("Period"), QStringLiteral("rEW"), QStringLiteral("dbPeriodDatOpen"),
         [&] { dbPeriodDatOpen(1, p); }},
        {QStringLiteral("Matrix"), QStringLiteral("eW3"), QStringLiteral("dbMXCoefOpen"),
         [&] { dbMXCoefOpen(1, m); }},
    };
    for (const Case &c : cases) {
        // The first row of "Fi" in class 10 cm: survey 1.
        executeOnWorking(
            QStringLiteral("UPDATE %1 SET %2 = NULL WHERE rowid = (SELECT min(rowid) FROM %1 WHERE "
                           "KeyBArt = 'Fi' AND mBHD = 10)")
                .arg(c.table, c.column));
        // The answer has to be waiting before the load, because the load asks for it while it
        // runs.
        scriptedDialogs().answerError(Trap::Next);
        c.load();
        ASSERT_FALSE(scriptedDialogs().errors().empty()) << c.table.toStdString();
        const ErrorReport &report = scriptedDialogs().errors().back();
        // In Visual Basic 94 is the error for an invalid use of Null.
        EXPECT_EQ(report.number, 94) << c.table.toStdString();
        EXPECT_EQ(report.module, QStringLiteral("moddbManag"));
        EXPECT_EQ(report.procedure, c.procedure);
    }
    // The other rows are loaded: "continue" skips only the faulty row.
    EXPECT_EQ(a(1, 1).nBHDnDf(1), standTables()(1, 1).nBHDnDf(1));
    // Class 2 is the 10 cm class whose row was spoiled, so its count keeps its default 0. Class 1,
    // read from an intact row, has 100 + 10 + 1 - 1 = 110.
    EXPECT_EQ(a(1, 1).nBHDnDf(2), 0);
}

TEST_F(StandTables, FailedSaveLeavesThePreviousTableWhole)
{
    dbAufnahmeDatSave(standTables());
    dbPeriodDatSave(periods());
    VbArray3<double> coefficients(0, maxCoefficients, 0, gBestand.nStuf, 0, 2);
    // One value other than 0 makes the previous coefficients differ from those of the array saved
    // later.
    coefficients(1, 1, 1) = 0.9;
    dbMXCoefSave(coefficients);
    const QStringList bestand = tableRows(QStringLiteral("Bestand"));
    const QStringList period = tableRows(QStringLiteral("Period"));
    const QStringList matrix = tableRows(QStringLiteral("Matrix"));

    // Arrays one survey or one class short: the save fails part-way and the user leaves.
    gBestand.KeyFeld = QStringLiteral("Neues Feld");
    // Both arrays must be built before nAufn is raised, so that they end at survey 3 while the
    // saves go on to survey 4. The new field key would show in any row that got through.
    const VbArray2<Aufnahme> a = standTables();
    const VbArray2<Period> p = periods();
    // Ends at class 9 while the grid has 10, so the save runs out of range at the last class.
    VbArray3<double> c(0, maxCoefficients, 0, gBestand.nStuf - 1, 0, 2);
    gBestand.nAufn = 4;
    gBestand.AufnDatum(4) = Date::fromYmd(2020, 1, 1);
    for (const auto &save : std::initializer_list<std::function<void()>> {
             [&] { dbAufnahmeDatSave(a); }, [&] { dbPeriodDatSave(p); }, [&] { dbMXCoefSave(c); }}) {
        scriptedDialogs().answerError(Trap::Leave);
        save();
        EXPECT_EQ(scriptedDialogs().errors().back().number, vbErr::SubscriptOutOfRange);
    }
    EXPECT_EQ(tableRows(QStringLiteral("Bestand")), bestand);
    EXPECT_EQ(tableRows(QStringLiteral("Period")), period);
    EXPECT_EQ(tableRows(QStringLiteral("Matrix")), matrix);
}

// Another program reads the working database while the stand tables are saved: the commit fails (at
// once, the program's wait cut short), and the answer to the lock's message decides. "Wiederholen", once
// the reader has let go, stores the new tables; "Abbrechen" keeps the previous ones. A unit that the engine
// dropped at its commit is written anew by repeat.
TEST_F(StandTables, ASaveMetByAReaderAtItsCommitIsStoredOnlyOnRepeat)
{
    dbAufnahmeDatSave(standTables());
    const QStringList previous = tableRows(QStringLiteral("Bestand"));
    gBestand.KeyFeld = QStringLiteral("Neues Feld");
    const VbArray2<Aufnahme> next = standTables();
    // Cancelling comes first, because it is checked against the previous rows, and the pass with
    // repeat replaces them.
    for (const int answer : {vbCancel, vbRetry}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(FnConnOpenDM(DataEnv1.ConndbtZEF));
        // The timeout belongs to an open connection, so it is set in each pass after opening. With
        // 0 the engine reports the lock at once instead of waiting.
        sqlite3_busy_timeout(DataEnv1.ConndbtZEF.handle(), 0);
        ReadingProgram reader(programFile(dbtZEFFileName));
        reader.answerTheLockWith(answer);
        EXPECT_EQ(dbAufnahmeDatSave(next), answer == vbRetry);
        // The reader lets go before the table is read back for the check.
        reader.release();
        if (answer != vbRetry) {
            EXPECT_EQ(tableRows(QStringLiteral("Bestand")), previous);
        }
    }
    const QStringList stored = tableRows(QStringLiteral("Bestand"));
    EXPECT_NE(stored, previous);
    // The new field's rows replace those of the old field rather than joining them: a save
    // rewrites the whole table.
    EXPECT_EQ(stored.size(), previous.size());

    // The engine drops the unit at its first commit (a commit hook that refuses it once).
    executeOnWorking(QStringLiteral("DELETE FROM Bestand"));
    ASSERT_TRUE(FnConnOpenDM(DataEnv1.ConndbtZEF));
    // A lambda can serve as a C callback only if it captures nothing; a static variable is
    // reachable without a capture. It is set again below so that a repeated run of the test starts
    // with one refusal.
    static int refusals = 0;
    refusals = 1;
    // A result other than 0 turns the commit into a rollback. The first commit finds 1 and is
    // refused, the next finds 0 and passes.
    sqlite3_commit_hook(
        DataEnv1.ConndbtZEF.handle(), [](void *) { return refusals-- > 0 ? 1 : 0; }, nullptr);
    scriptedDialogs().answerError(Trap::Repeat);
    EXPECT_TRUE(dbAufnahmeDatSave(next));
    EXPECT_EQ(scriptedDialogs().errors().back().procedure, QStringLiteral("dbAufnahmeDatSave"));
    // The table was emptied above, so these rows can only come from the repeated save.
    EXPECT_EQ(tableRows(QStringLiteral("Bestand")), stored);
}

TEST_F(StandTables, ZEFdatOpenLoadsEverySpecies)
{
    dbAufnahmeDatSave(standTables());
    dbPeriodDatSave(periods());
    // Left without bounds on purpose: dbZEFdatOpen dimensions both arrays from the field's surveys
    // and species.
    VbArray2<Aufnahme> a;
    VbArray2<Period> p;
    dbZEFdatOpen(a, p);
    // Fatal checks, since the elements read below exist only if the bounds are right.
    ASSERT_EQ(a.UBound(1), 3);
    ASSERT_EQ(p.UBound(2), 2);
    // The last survey of the last species shows that the load runs to the end of both ranges.
    EXPECT_EQ(a(3, 2), asLoaded(standTables()(3, 2)));
    EXPECT_EQ(p(3, 2).nVerbl(4), periods()(3, 2).nVerbl(4));
}

// ---------------------------------------------------------------------------------------------
// Per hectare

namespace {

// A plot area in hectares with a count and a basal area, and what they become when divided by that
// area.
struct HectareCase
{
    float area;
    std::int16_t count;
    double cmGfl;
    std::int16_t expectedCount;
    double expectedCmGfl;
};

} // namespace

TEST_F(StandTables, PerHectareDividesCountsAndBasalAreaByThePlotArea)
{
    // Counts are rounded to whole trees after the division, the basal area is not. With 2 ha, 3
    // trees give 1.5 and so 2, 5 give 2.5 and so 2, 7 give 3.5 and so 4. The last area has no
    // exact float, so the expected value divides by the float widened to double, as the plain
    // decimal would give a slightly different quotient.
    const HectareCase cases[] = {
        {1.0f, 3, 0.5, 3, 0.5},
        {0.25f, 3, 0.5, 12, 2.0},
        {2.0f, 3, 0.5, 2, 0.25},
        {2.0f, 5, 0.5, 2, 0.25},
        {2.0f, 7, 0.5, 4, 0.25}, // halves go to the even number
        {0.16761f, 1, 0.1, 6, 0.1 / double(0.16761f)},
    };
    for (const HectareCase &c : cases) {
        gBestand.nAufn = 1;
        gBestand.nBArt = 1;
        gBestand.Feldgroesse(1) = c.area;
        VbArray2<Aufnahme> a(0, 1, 0, 1);
        VbArray2<Period> p(0, 1, 0, 1);
        // Only the stand table gets a class count. It bounds the conversion of the period as well,
        // which is why class 3 of the period must stay as it is.
        a(1, 1).nStuf = 2;
        for (int k = 1; k <= 2; ++k) {
            Aufnahme &r = a(1, 1);
            r.cmGfl(k) = c.cmGfl;
            r.nBHDvDf(k) = r.nBHDnDf(k) = r.nStrichlBB(k) = r.nStrichlAB(k) = r.nNTZ(k) = c.count;
            Period &q = p(1, 1);
            q.nAus(k) = q.nNutz(k) = q.nMort(k) = q.nVerbl(k) = q.nEinw0(k) = q.nEinw1(k) = c.count;
            q.iNTZ(k) = 1.5f;
        }
        p(1, 1).nAus(3) = c.count; // beyond the stand table's classes
        TrHektarWert(a, p);
        for (int k = 1; k <= 2; ++k) {
            const Aufnahme &r = a(1, 1);
            const Period &q = p(1, 1);
            EXPECT_DOUBLE_EQ(r.cmGfl(k), c.expectedCmGfl) << c.area;
            for (std::int16_t v : {r.nBHDvDf(k), r.nBHDnDf(k), r.nStrichlBB(k), r.nStrichlAB(k), q.nAus(k),
                                   q.nNutz(k), q.nMort(k), q.nVerbl(k), q.nEinw0(k)})
                EXPECT_EQ(v, c.expectedCount) << c.area << " " << c.count;
            // The members from here on are not scaled by the area, although they lie in the same
            // classes as the converted ones.
            EXPECT_EQ(r.nNTZ(k), c.count);
            EXPECT_EQ(q.nEinw1(k), c.count);
            EXPECT_EQ(q.iNTZ(k), 1.5f);
        }
        EXPECT_EQ(p(1, 1).nAus(3), c.count);
    }
}

TEST_F(StandTables, PerHectareWithoutAreaShowsOneMessageAndKeepsThatSurvey)
{
    gBestand.Feldgroesse(2) = 0.0f;
    VbArray2<Aufnahme> a = standTables();
    VbArray2<Period> p = periods();
    const VbArray2<Aufnahme> before = a;
    scriptedDialogs().answerMsgBox(vbOK);
    TrHektarWert(a, p);
    // The survey has two species, yet the missing area is reported once for the survey, not once
    // for each species.
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(scriptedDialogs().msgBoxes().front().prompt, QStringLiteral(" Fehler bei der Feldgrösse  ! "));
    EXPECT_EQ(scriptedDialogs().msgBoxes().front().buttons, vbOKOnly);
    EXPECT_EQ(a(2, 1), before(2, 1));
    EXPECT_EQ(a(2, 2), before(2, 2));
    // The surveys before and after the one without area are still converted: 111 trees on 0.25 ha
    // become 444, and 231 become 924.
    EXPECT_EQ(a(1, 1).nBHDvDf(1), 4 * before(1, 1).nBHDvDf(1));
    EXPECT_EQ(a(3, 2).nBHDvDf(1), 4 * before(3, 2).nBHDvDf(1));
}

TEST_F(StandTables, PerHectareOverflowConvertsNothing)
{
    // Multiplies the last survey by about 1000: its first count, 131, would become about 131000,
    // far beyond the 32767 a 16-bit count can hold. Surveys 1 and 2 would fit.
    gBestand.Feldgroesse(3) = 0.001f;
    VbArray2<Aufnahme> a = standTables();
    VbArray2<Period> p = periods();
    const VbArray2<Aufnahme> aBefore = a;
    const VbArray2<Period> pBefore = p;
    scriptedDialogs().answerError(Trap::Next);
    TrHektarWert(a, p);
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    const ErrorReport &report = scriptedDialogs().errors().front();
    EXPECT_EQ(report.number, vbErr::Overflow);
    EXPECT_EQ(report.procedure, QStringLiteral("TrHektarWert"));
    EXPECT_TRUE(report.description.contains(QStringLiteral("je Hektar"))) << report.description.toStdString();
    // Covers the surveys that could have been converted too. Mixed units within one array could
    // not be told apart later, so a conversion has to succeed for all surveys or change none.
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 2; ++i) {
            EXPECT_EQ(a(j, i), aBefore(j, i));
            EXPECT_EQ(p(j, i), pBefore(j, i));
        }
}
