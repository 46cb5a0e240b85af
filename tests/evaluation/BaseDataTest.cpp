#include "evaluation/BaseData.h"
#include "common/DatabaseTestSupport.h"
#include "common/FieldFixtures.h"
#include "common/FreshProcess.h"
#include "common/TestSupport.h"
#include "database/ModdbManag.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/FittedFunctions.h"
#include "foundation/Limits.h"
#include "foundation/OpenField.h"
#include "foundation/RunMessages.h"
#include "foundation/StandRecords.h"
#include "foundation/SurveyRecords.h"
#include "foundation/modAdoFM.h"
#include "platform/Connection.h"
#include "platform/DatabaseErrors.h"
#include "platform/ProgramInfo.h"
#include "platform/Recordset.h"
#include "platform/VbTypes.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Opens the fixture field with the class grid a field selection derives for it: classes of `width` cm
// with mid diameters from 6 cm, species limits from 6 - width / 2 to `upper` cm, and
// Int((upper - lower) / width + 2.5) classes.
void openField(const QString &fixture, const QString &key, const QStringList &species, std::int16_t width = 4,
               float upper = 120.0f)
{
    openFixtureField(fixture, key, species);
    gBestand.StufBreite = width;
    gProgSet.BHDk = width;
    const float lower = gProgSet.DMin - width / 2.0f;
    for (int s = 1; s <= gBestand.nBArt; ++s) {
        gBestand.BArtDMin(s) = lower;
        gBestand.BArtDMax(s) = upper;
    }
    gBestand.nStuf = std::int16_t((upper - lower) / width + 2.5f);
    for (int k = 1; k <= maxClasses; ++k)
        gBestand.mBHD(k) = gProgSet.DMin + (k - 1) * width;
    gFniR.ReDim(0, gBestand.nBArt);
}

// A connection of the test's own to the working database.
struct WorkingDatabase
{
    Connection connection;

    WorkingDatabase()
    {
        connection.setDatabasePath(programFile(dbtZEFFileName));
        connection.open();
    }

    double value(const QString &sql, const SqlParams &params = {})
    {
        Recordset rs;
        rs.open(sql, connection, params);
        return rs[u"v"].toDouble();
    }

    int count(const QString &table)
    {
        return int(value(QStringLiteral("SELECT COUNT(*) AS v FROM ") + table));
    }

    // Every row of the table as text, sorted.
    QStringList rows(const QString &table)
    {
        QStringList result;
        sqlite3_stmt *statement = nullptr;
        const QByteArray sql = (QStringLiteral("SELECT * FROM ") + table).toUtf8();
        if (sqlite3_prepare_v2(connection.handle(), sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(connection.handle());
            return result;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, c));
                cells << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
            }
            result << cells.join(u'|');
        }
        sqlite3_finalize(statement);
        result.sort();
        return result;
    }

    // Rows of another field in Period and Matrix, to see whether a run replaces the tables.
    void addStaleRows()
    {
        connection.execute(
            QStringLiteral(
                "INSERT INTO Period (KeyFeld, KeyBArt, AufnahmeJahr, mBHD) VALUES ('Alt', 'Fi', ?, 6)"),
            {DateSerial(1970, 1, 1)});
        connection.execute(
            QStringLiteral("INSERT INTO Matrix (KeyFeld, KeyBArt, mBHD, eW0) VALUES ('Alt', 'Fi', 6, 1)"));
    }
};

QString tablesText()
{
    WorkingDatabase db;
    QStringList all;
    for (const QString &table :
         {QStringLiteral("Bestand"), QStringLiteral("Period"), QStringLiteral("Matrix")})
        all << table << db.rows(table);
    return all.join(u'\n');
}

void runBaseData()
{
    VbArray2<Aufnahme> aufnahme;
    VbArray2<Period> period;
    FnBasDatBerechnen(aufnahme, period);
}

} // namespace

TEST(BaseData, savesTheTablesTheNumberOfSurveysCallsFor)
{
    // One survey: stand tables only, Period and Matrix keep their rows. Three and five surveys: every
    // species gets a period record of the field's 31 classes per survey and a coefficient row per class.
    struct Case
    {
        QString fixture;
        QString key;
        QStringList species;
        int bestand; // the highest occupied class of every survey and species, summed
        int period;
        int matrix;
        std::int16_t periodMittel;
        QStringList prompts;
    };
    const Case cases[] = {
        {"one_survey", "Einzel", {"Fi", "Ta"}, 30 + 10, 1, 1, 7, {}},
        // Classes Fi 10, 10, 10; Ta 12, 13, 13; Bu 2, 2, 2. Periods of 5.2 and 9.8 years.
        {"three_surveys", "Drei", {"Fi", "Ta", "Bu"}, 30 + 38 + 6, 3 * 3 * 31, 3 * 31, 8, {}},
        // Classes Fi 12, 13, 13, 8, 9; Ta 15, 15, 15, 15, 16; Bu only at the last survey, 2. Bu has no
        // increment at all.
        {"five_surveys",
         "Fuenf",
         {"Fi", "Ta", "Bu"},
         55 + 76 + 2,
         3 * 5 * 31,
         3 * 31,
         5,
         {" zuwenige Daten vorhanden !"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture.toStdString());
        TempProgramFolder folder;
        openField(c.fixture, c.key, c.species);
        WorkingDatabase().addStaleRows();
        const qsizetype before = scriptedDialogs().prompts().size();
        gBestand.PeriodMittel = 7;
        gStatusFlags.bBasDatOK = vbFalse;
        for (int n = 0; n < c.prompts.size(); ++n)
            scriptedDialogs().answerMsgBox(vbOK);
        runBaseData();

        WorkingDatabase db;
        EXPECT_EQ(db.count("Bestand"), c.bestand);
        EXPECT_EQ(db.count("Period"), c.period);
        EXPECT_EQ(db.count("Matrix"), c.matrix);
        EXPECT_EQ(gBestand.PeriodMittel, c.periodMittel);
        EXPECT_EQ(gStatusFlags.bBasDatOK, vbTrue);
        EXPECT_EQ(scriptedDialogs().prompts().mid(before), c.prompts);
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST(BaseData, cumulativeBasalAreaCoversEverySpeciesOfTheSurveyWhateverTheirOrder)
{
    // One survey, all species together: the basal area of the mean of the stand before and after the
    // intervention, classes 1 upwards (6, 18, 22, 26, 30, 34 and 122 cm of Fi, 42 cm of Ta), counted for
    // the first species as for the second.
    TempProgramFolder folder;
    openField("one_survey", "Einzel", {"Fi", "Ta"});
    runBaseData();

    const double squares = 2 * 36 + 2 * 324 + 1 * 484 + 3 * 676 + 2 * 900 + 2 * 1156 + 2 * 14884 + 4 * 1764;
    WorkingDatabase db;
    for (const QString &species : {QStringLiteral("Fi"), QStringLiteral("Ta")}) {
        SCOPED_TRACE(species.toStdString());
        EXPECT_NEAR(db.value("SELECT cmGfl AS v FROM Bestand WHERE KeyBArt = ? AND mBHD = 6", {species}),
                    squares * 7.853975e-5 * 0.5, 1e-9);
    }
}

TEST(BaseData, fiveSurveysStoreTheSmoothedMeasuredCoefficients)
{
    TempProgramFolder folder;
    openField("five_surveys", "Fuenf", {"Fi", "Ta", "Bu"});
    scriptedDialogs().answerMsgBox(vbOK); // Bu has no increment
    runBaseData();

    // The run grid's class 5 (22 to 26 cm) of Fi keeps 2/3, 1/2, 1 and 1 of its trees in the four periods
    // and moves 1/3 and 1/2 up: means 0.7917 and 0.4167 of the shares above 0, scaled to a sum of 1.
    // Class 6 is empty in the first period (stays with 1), moves up, stays, moves up.
    struct Row
    {
        QString species;
        double mBHD;
        double eW0;
        double eW1;
    };
    const double stay = (2.0 / 3 + 1.0 / 2 + 1 + 1) / 4;
    const double up = (1.0 / 3 + 1.0 / 2) / 2;
    const Row rows[] = {
        {"Fi", 22, stay / (stay + up), up / (stay + up)},
        {"Fi", 26, 0.5, 0.5},
        {"Fi", 18, 1.0, 0.0}, // never a tree at the start of a period
        {"Bu", 22, 0.0, 0.0}, // no pair of surveys: no coefficients at all
        {"Bu", 6, 0.0, 0.0},
    };
    WorkingDatabase db;
    for (const Row &r : rows) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(r.species).arg(r.mBHD).toStdString());
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM Matrix WHERE KeyBArt = ? AND mBHD = ?"), db.connection,
                {r.species, r.mBHD});
        ASSERT_EQ(rs.recordCount(), 1);
        EXPECT_NEAR(rs[u"eW0"].toDouble(), r.eW0, 1e-12);
        EXPECT_NEAR(rs[u"eW1"].toDouble(), r.eW1, 1e-12);
        EXPECT_EQ(rs[u"eW2"].toDouble(), 0.0);
        EXPECT_EQ(rs[u"AufnahmeStatus"].toInt16(), 1);
    }
    // The last species has no pair of calipered surveys; the periods of the others are stored all the same.
    // Fi keeps its class 2, 1, 2 and 2 times in the four periods, twice more in survey 1's copy of the first.
    EXPECT_EQ(db.value("SELECT SUM(nVerbl) AS v FROM Period WHERE KeyBArt = 'Fi'"), 9.0);
    EXPECT_GT(db.value("SELECT SUM(iR) AS v FROM Period WHERE KeyBArt = 'Ta'"), 0.0);
    EXPECT_EQ(gProgSet.bPeriodOK, vbTrue);
}

TEST(BaseData, twoToFourSurveysStoreTheSimulatedCoefficientsWhichTheNextRunDrawsAnew)
{
    TempProgramFolder folder;
    openField("three_surveys", "Drei", {"Fi", "Ta", "Bu"});
    runBaseData();
    const QString firstMatrix = WorkingDatabase().rows("Matrix").join(u'\n');
    const QString firstPeriod = WorkingDatabase().rows("Period").join(u'\n');
    const VbArray<Regression> firstFunctions = gFniR;

    // Shares of 100 simulated trees per class (200 in the species' top class 30, which takes the trees of
    // class 31 as well), even where measured moves exist.
    WorkingDatabase db;
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM Matrix"), db.connection);
    for (; !rs.eof(); rs.moveNext()) {
        double sum = 0.0;
        for (const char16_t *column :
             {u"eW0", u"eW1", u"eW2", u"eW3", u"eW4", u"eW5", u"eW6", u"eW7", u"eW8", u"eW9"}) {
            const double share = rs[column].toDouble();
            EXPECT_NEAR(share * 200, std::round(share * 200), 1e-9);
            sum += share;
        }
        EXPECT_NEAR(sum, 1.0, 1e-9);
    }
    // The classes with an increment: Fi 6 and 4 in the two periods, Ta 2 and 2, Bu 1 and 1, and the first
    // period once more in survey 1's copy. Bu's one class diameter gives no curve.
    const std::int16_t pairs[] = {6 + 4 + 6, 2 + 2 + 2, 1 + 1 + 1};
    for (int s = 1; s <= 3; ++s) {
        EXPECT_EQ(gFniR(s).imod, 1);
        EXPECT_EQ(gFniR(s).ndat, pairs[s - 1]);
    }
    EXPECT_NE(gFniR(1).coef(1), 0.0);

    runBaseData();
    EXPECT_NE(WorkingDatabase().rows("Matrix").join(u'\n'), firstMatrix);
    EXPECT_EQ(WorkingDatabase().rows("Period").join(u'\n'), firstPeriod);
    for (int s = 1; s <= 3; ++s)
        EXPECT_EQ(gFniR(s), firstFunctions(s)) << s;
}

TEST(BaseData, aPeriodWithoutGrowingSeasonIsReportedOnceAndLeftOut)
{
    // The second survey moved to 20 June 1985, in the same month as the first: a period of 0 years, then
    // one of 15 years.
    TempProgramFolder folder;
    openField("three_surveys", "Drei", {"Fi", "Ta", "Bu"});
    {
        WorkingDatabase db;
        for (const QString &table : {QStringLiteral("Aufnahme"), QStringLiteral("Klupp")})
            db.connection.execute(QStringLiteral("UPDATE %1 SET KeyAufnahme = '1985-06-20' "
                                                 "WHERE KeyAufnahme = '1990-07-01'")
                                      .arg(table));
        db.connection.execute(QStringLiteral(
            "UPDATE Baum SET AusscheideDatum = '1985-06-20' WHERE AusscheideDatum = '1990-07-01'"));
    }
    gBestand.AufnDatum(2) = DateSerial(1985, 6, 20);
    scriptedDialogs().answerMsgBox(vbOK);
    runBaseData();

    EXPECT_EQ(
        scriptedDialogs().prompts(),
        QStringList {QStringLiteral(" Zwischen den Aufnahmen vom 01.06.1985 und vom 20.06.1985 liegt keine "
                                    "Vegetationsperiode. Für diesen Zeitraum werden keine Zuwächse "
                                    "berechnet.")});
    EXPECT_EQ(scriptedDialogs().msgBoxes().front().buttons, vbOKOnly | vbExclamation);
    EXPECT_EQ(gBestand.PeriodMittel, 15);
    WorkingDatabase db;
    const Date second = DateSerial(1985, 6, 20);
    const Date third = DateSerial(2000, 6, 1);
    EXPECT_EQ(db.value("SELECT MAX(lPeriod) AS v FROM Period WHERE AufnahmeJahr = ?", {second}), 0.0);
    EXPECT_EQ(db.value("SELECT MAX(iR) AS v FROM Period WHERE AufnahmeJahr = ?", {second}), 0.0);
    EXPECT_EQ(db.value("SELECT MAX(lPeriod) AS v FROM Period WHERE AufnahmeJahr = ?", {third}), 15.0);
    EXPECT_GT(db.value("SELECT MIN(iR) AS v FROM Period WHERE AufnahmeJahr = ? AND iR > 0", {third}), 0.0);
}

TEST(BaseData, periodRecordsHoldTheFieldsClasses)
{
    struct Case
    {
        std::int16_t width;
        float upper;
        int classes;
    };
    const Case cases[] = {{2, 68.0f, 34}, {4, 44.0f, 12}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.classes);
        TempProgramFolder folder;
        openField("three_surveys", "Drei", {"Fi", "Ta", "Bu"}, c.width, c.upper);
        ASSERT_EQ(gBestand.nStuf, c.classes);
        runBaseData();

        WorkingDatabase db;
        Recordset rs;
        rs.open(QStringLiteral("SELECT KeyBArt, AufnahmeJahr, COUNT(*) AS n, MIN(mBHD) AS lowest, "
                               "MAX(mBHD) AS highest FROM Period GROUP BY KeyBArt, AufnahmeJahr"),
                db.connection);
        EXPECT_EQ(rs.recordCount(), 3 * 3);
        for (; !rs.eof(); rs.moveNext()) {
            EXPECT_EQ(rs[u"n"].toInt32(), c.classes);
            EXPECT_EQ(rs[u"lowest"].toDouble(), 6.0);
            EXPECT_EQ(rs[u"highest"].toDouble(), 6.0 + (c.classes - 1) * c.width);
        }
        EXPECT_EQ(db.count("Matrix"), 3 * c.classes);
    }
}

// Run by the next test in a process of its own.
TEST(BaseDataFreshProcess, writesTheTablesOfOneRun)
{
    if (!inFreshProcess())
        GTEST_SKIP() << "runs as a child process of BaseData.freshProgramsStoreIdenticalTables";
    TempProgramFolder folder;
    openField("three_surveys", "Drei", {"Fi", "Ta", "Bu"});
    runBaseData();
    writeFreshProcessResult(tablesText());
}

TEST(BaseData, freshProgramsStoreIdenticalTables)
{
    // The random numbers of the simulated trees start from the same point in every new process.
    const QString result
        = sameResultOfTwoFreshProcesses(QStringLiteral("BaseDataFreshProcess.writesTheTablesOfOneRun"));
    EXPECT_EQ(result.count(u'\n'), 3 + 74 + 279 + 93 - 1);
}

TEST(BaseData, aFailedSaveLeavesTheBaseDataMarkedAsMissing)
{
    TempProgramFolder folder;
    openField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"});
    {
        WorkingDatabase db;
        db.addStaleRows();
        db.connection.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Period "
                                             "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    }
    const int stalePeriods = WorkingDatabase().count(QStringLiteral("Period"));
    gStatusFlags.bBasDatOK = vbFalse;
    scriptedDialogs().answerError(Trap::Leave);
    scriptedDialogs().answerMsgBox(vbOK);
    runBaseData();

    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("dbPeriodDatSave"));
    EXPECT_EQ(WorkingDatabase().count(QStringLiteral("Period")), stalePeriods);
    EXPECT_EQ(gStatusFlags.bBasDatOK, vbFalse);
    // The stand tables went in before the periods failed: they are derived again next time.
    EXPECT_EQ(scriptedDialogs().prompts(),
              QStringList {QStringLiteral("Die Grunddaten sind unvollständig, weil ein Rechenschritt "
                                          "abgebrochen oder übersprungen wurde. Sie werden beim nächsten "
                                          "Berechnen neu ermittelt.")});
}

TEST(BaseData, aRunWithAStepLeftOrSkippedStoresNothingAndSaysSo)
{
    // Tree 8 of "Fi" (calipered at the first survey only) carries a number above 32767, which reading it
    // refuses (error 6): whether the user goes on or leaves, the species lacks a tree, so no table is
    // replaced and the flag stays clear.
    for (const int choice : {int(Trap::Next), int(Trap::Leave)}) {
        SCOPED_TRACE(choice);
        TempProgramFolder folder;
        openField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"});
        {
            WorkingDatabase db;
            db.addStaleRows();
            db.connection.execute(
                QStringLiteral(
                    "INSERT INTO Bestand (KeyFeld, KeyBArt, Aufnahmejahr, mBHD) VALUES ('Alt', 'Fi', ?, 6)"),
                {DateSerial(1970, 1, 1)});
            for (const char *table : {"Baum", "Klupp"})
                db.connection.execute(QStringLiteral("UPDATE %1 SET KeyBNr = 40000 WHERE KeyBNr = 8")
                                          .arg(QString::fromUtf8(table)));
        }
        const QString before = tablesText();
        const qsizetype prompts = scriptedDialogs().prompts().size();
        const std::size_t errors = scriptedDialogs().errors().size();
        gStatusFlags.bBasDatOK = vbFalse;
        scriptedDialogs().answerError(choice);
        scriptedDialogs().answerMsgBox(vbOK);
        resetRunMessages(); // a run of its own
        runBaseData();

        ASSERT_EQ(scriptedDialogs().errors().size(), errors + 1);
        EXPECT_EQ(scriptedDialogs().errors()[errors].number, 6);
        EXPECT_EQ(tablesText(), before);
        EXPECT_EQ(gStatusFlags.bBasDatOK, vbFalse);
        EXPECT_EQ(scriptedDialogs().prompts().mid(prompts),
                  QStringList {QStringLiteral("Die Grunddaten sind unvollständig, weil ein Rechenschritt "
                                              "abgebrochen oder übersprungen wurde. Sie wurden nicht "
                                              "gespeichert.")});
    }
}

namespace {

// The reads of the base data while another program holds the working database locked (the working
// connection closed, as the field transfer leaves it): each meets the lock as the database error that
// names the file, not as a recordset that was never opened (error 91).
struct LockedRead
{
    const char *procedure;
    void (*read)();
};

class BaseDataUnderALock : public ::testing::TestWithParam<LockedRead>
{
};

TEST_P(BaseDataUnderALock, aReadMeetsTheLockNamingTheFile)
{
    TempProgramFolder folder;
    openField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"});
    ASSERT_EQ(DataEnv1.ConndbtZEF.state(), 0);
    answerTheLock();
    {
        const ExclusiveLock other(programFile(dbtZEFFileName));
        GetParam().read();
    }

    EXPECT_TRUE(scriptedDialogs().errors().empty());
    ASSERT_EQ(lockMessages().size(), 1);
    EXPECT_TRUE(lockMessages()[0].contains(QStringLiteral("'%1'").arg(programFile(dbtZEFFileName))))
        << lockMessages()[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Reads, BaseDataUnderALock,
    ::testing::Values(LockedRead {"dbFeldEinstellenGet",
                                  [] {
                                      GenProgamControlSet settings;
                                      dbFeldEinstellenGet(settings);
                                  }},
                      LockedRead {"dbDMaxMinGet",
                                  [] {
                                      VbArray<double> lower, upper;
                                      dbDMaxMinGet(lower, upper);
                                  }},
                      LockedRead {"xAufnBArtGet",
                                  [] {
                                      VbArray2<Aufnahme> stands(0, gBestand.nAufn, 0, gBestand.nBArt);
                                      VbArray2<Period> periods(0, gBestand.nAufn, 0, gBestand.nBArt);
                                      xAufnBArtGet(1, stands, periods);
                                  }}),
    [](const ::testing::TestParamInfo<LockedRead> &info) { return std::string(info.param.procedure); });

} // namespace

TEST(BaseData, aLockBrokenOffAtStopsTheRunAndIsToldOnce)
{
    // The working connection is open from an earlier read, so the lock meets a query of the run; the user
    // breaks off at its message, and the run tells nothing more: not that its base data are incomplete,
    // which the lock's message has said (before, an error window and that message: two for one cause).
    TempProgramFolder folder;
    openField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"});
    FnConnOpenDM(DataEnv1.ConndbtZEF);
    sqlite3_busy_timeout(DataEnv1.ConndbtZEF.handle(), 20);
    const QString before = tablesText();
    gStatusFlags.bBasDatOK = vbFalse;
    answerTheLock();
    {
        const ExclusiveLock other(programFile(dbtZEFFileName));
        runBaseData();
    }

    EXPECT_TRUE(scriptedDialogs().errors().empty());
    ASSERT_EQ(scriptedDialogs().prompts().size(), 1);
    EXPECT_TRUE(
        scriptedDialogs().prompts()[0].contains(QStringLiteral("'%1'").arg(programFile(dbtZEFFileName))))
        << scriptedDialogs().prompts()[0].toStdString();
    EXPECT_EQ(gStatusFlags.bBasDatOK, vbFalse);
    EXPECT_EQ(tablesText(), before);
}
