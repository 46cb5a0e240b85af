// Importing plots of the department's plot database into the project database, on the stand-in
// department of tests/fixtures/department/plots.sql and the project of .../department/project.sql.
#include "common/DatabaseTestSupport.h"
#include "common/TestSupport.h"

#include "database/ModdbManagImport.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/DepartmentDatabase.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ImportLimits.h"
#include "foundation/LastingState.h"
#include "foundation/ModDatManag.h"
#include "foundation/modAdoFM.h"
#include "platform/DatabaseErrors.h"
#include "platform/ProgramInfo.h"
#include "platform/Recordset.h"
#include "platform/VbDate.h"

#include <QFile>
#include <QScopeGuard>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

const QString muehlhalde = QStringLiteral("Mühlhalde/  3");
const QString kreuzbuehl = QStringLiteral("Kreuzbühl/  7");
const FeldIDSatz plotMuehlhalde {101, muehlhalde};
const FeldIDSatz plotKreuzbuehl {102, kreuzbuehl};

const QStringList plotTables
    = {"Feld",      "DatQuelle",          "Kollektiv",       "Aufnahme",  "Baum",
       "Baumarten", "FlaechenAuswertung", "HoehenkurvePara", "HoehenNum", "HoehenUnnum",
       "Klupp",     "Strichliste"};

// The import dialog's progress bar, recording every value set.
class RecordingBar : public ImportProgress
{
public:
    float minimum() const override { return 0.0f; }
    float maximum() const override { return 120.0f; }
    float value() const override { return m_value; }
    void setValue(float value) override
    {
        m_value = value;
        values.push_back(value);
    }

    std::vector<float> values;

private:
    float m_value = 0.0f;
};

// The texts of the rows the import names, those imported marked "+ ".
QStringList namedTexts(const std::vector<NamedRow> &rows)
{
    QStringList texts;
    for (const NamedRow &row : rows)
        texts << (row.imported ? QStringLiteral("+ ") : QString()) + row.text;
    return texts;
}

int countOf(Connection &c, const QString &table, const QString &key)
{
    return int(sortedRows(c, QStringLiteral("SELECT * FROM %1 WHERE KeyFeld = ?").arg(table), {key}).size());
}

class DepartmentImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        makeProgramDatabases(folder, QStringLiteral("department/project.sql"), {});
        if (HasFatalFailure())
            return;
        createDatabaseFile(departmentPath,
                           databaseSchema(DatabaseKind::Department) + u'\n'
                               + readFile(testFixture("department/plots.sql")));
        useDepartmentDatabase(departmentPath);
        gnImportFelder = 1;
    }
    void TearDown() override { resetDataEnvironment(); }

    // A connection of the test's own to the department database, for changing a plot's values.
    void openDepartment(Connection &department)
    {
        department.setDatabasePath(departmentPath);
        department.open();
    }

    // The start of the message that refuses plot 101.
    const QString refusedPlot101
        = QStringLiteral("Die Versuchsfläche „Mühlhalde/  3“ (Nummer 101) wird nicht importiert: ");

    // Every row of the twelve plot tables, to tell whether the project database changed.
    QStringList projectContent()
    {
        QStringList content;
        for (const QString &table : plotTables)
            for (const QString &row :
                 sortedRows(DataEnv1.ConndbZEF, QStringLiteral("SELECT * FROM %1").arg(table)))
                content.append(table + u':' + row);
        return content;
    }

    // The import command's trap around one plot, answering the error window with `choice`.
    void importInTrap(const FeldIDSatz &plot, int choice)
    {
        scriptedDialogs().answerError(choice);
        Trap trap(QStringLiteral("FrmdbAuswahl"), QStringLiteral("ComImport_Click"));
        trap.step([&] { dbJQFeldImportieren(plot, DataEnv1.ConndbZEF, bar); });
    }

    // Takes the field's rows out of the twelve plot tables.
    void removeField(const QString &key)
    {
        for (const QString &table : plotTables)
            DataEnv1.ConndbZEF.execute(QStringLiteral("DELETE FROM %1 WHERE KeyFeld = ?").arg(table), {key});
    }

    // Imports `plot` (by default Mühlhalde), whose department rows a case has changed and which the project
    // does not hold: with no refusal expected it is imported without the rows `leftOut` names, as the
    // import's end names them, and no other (`stored` looks at what it stored); else it is refused with the
    // text `refusal` in the error window, and nothing of it is kept. Either way the plot's rows are taken out
    // again, so that a case imported by mistake fails alone: the next case meets the project as it was, and
    // no table of it is skipped as already there.
    void importExpecting(const QString &refusal, const std::function<void()> &stored = {},
                         const FeldIDSatz &plot = plotMuehlhalde, const QStringList &leftOut = {})
    {
        const QStringList before = projectContent();
        const std::size_t errors = scriptedDialogs().errors().size();
        auto takeOut = qScopeGuard([&] { removeField(plot.KeyFeld); });
        if (refusal.isEmpty()) {
            std::vector<NamedRow> rows;
            EXPECT_TRUE(dbJQFeldImportieren(plot, DataEnv1.ConndbZEF, bar, &rows));
            EXPECT_EQ(namedTexts(rows).join(u'\n').toStdString(), leftOut.join(u'\n').toStdString());
            EXPECT_EQ(scriptedDialogs().errors().size(), errors);
            if (stored)
                stored();
            takeOut.dismiss();
            removeField(plot.KeyFeld);
        } else {
            importInTrap(plot, Trap::Next);
            ASSERT_EQ(scriptedDialogs().errors().size(), errors + 1) << "imported, not refused";
            EXPECT_EQ(scriptedDialogs().errors().back().number, vbErr::InvalidCall);
            EXPECT_EQ(scriptedDialogs().errors().back().description.toStdString(), refusal.toStdString());
        }
        EXPECT_EQ(projectContent(), before);
    }

    // Imports Mühlhalde as importExpecting does, after `changes` to the department database, which is put
    // back as it was afterwards.
    void importChangedExpecting(const QStringList &changes, const QString &refusal,
                                const std::function<void()> &stored = {}, const QStringList &leftOut = {})
    {
        const QString pristine = folder.file(QStringLiteral("jqVFL-vorher.sqlite"));
        if (!QFile::exists(pristine)) {
            ASSERT_TRUE(QFile::copy(departmentPath, pristine));
        }
        Connection department;
        openDepartment(department);
        for (const QString &change : changes)
            department.execute(change);
        department.close();
        importExpecting(refusal, stored, plotMuehlhalde, leftOut);
        CloseConnDb(DataEnv1.conndbjq2k);
        ASSERT_TRUE(QFile::remove(departmentPath) && QFile::copy(pristine, departmentPath));
    }

    TempProgramFolder folder;
    const QString departmentPath = folder.file(QStringLiteral("jqVFL.sqlite"));
    RecordingBar bar;
};

} // namespace

TEST_F(DepartmentImport, ConnectionsOfTheDataEnvironment)
{
    Connection *jq = nullptr;
    Connection *zef = nullptr;
    Connection *bi = nullptr;
    ImportConnGet(jq, zef, bi);
    EXPECT_EQ(jq, &DataEnv1.conndbjq2k);
    EXPECT_EQ(zef, &DataEnv1.ConndbZEF);
    EXPECT_EQ(bi, &DataEnv1.ConndbBI);
    EXPECT_EQ(jq->state(), 0) << "handed out, not opened";
}

TEST_F(DepartmentImport, CopiesAPlotIntoEveryTableWithItsNullsAndRenamedColumns)
{
    CloseConnDb(DataEnv1.ConndbZEF);
    EXPECT_TRUE(dbJQFeldImportieren(plotMuehlhalde, DataEnv1.ConndbZEF, bar));

    Connection &zef = DataEnv1.ConndbZEF;
    EXPECT_EQ(zef.state(), 1) << "the target is opened and left open";
    EXPECT_EQ(DataEnv1.conndbjq2k.state(), 1);
    const struct
    {
        const char *table;
        int rows;
    } expected[] = {{"Feld", 1},
                    {"DatQuelle", 1},
                    {"Kollektiv", 3},
                    {"Aufnahme", 2},
                    {"Baum", 4},
                    {"Baumarten", 3},
                    {"FlaechenAuswertung", 2},
                    {"HoehenkurvePara", 1},
                    {"HoehenNum", 3},
                    {"HoehenUnnum", 2},
                    {"Klupp", 7},
                    {"Strichliste", 2}};
    for (const auto &e : expected)
        EXPECT_EQ(countOf(zef, QString::fromUtf8(e.table), muehlhalde), e.rows) << e.table;

    const QString where = QStringLiteral(" WHERE KeyFeld = 'Mühlhalde/  3'");
    EXPECT_EQ(
        sortedRows(zef, "SELECT Hauptbaumart, Zielsetzung, dQuelle, VflName, Datenstand FROM Feld" + where),
        QStringList {"'Fi'|Null|1|Null|Null"});
    EXPECT_EQ(sortedRows(zef, "SELECT dQuelle, dQuelletext FROM DatQuelle" + where), QStringList {"1|'Vfl'"});
    // The leaving-reason number becomes the project's text code; Nulls stay Null.
    EXPECT_EQ(
        sortedRows(zef,
                   "SELECT KeyBNr, Baumart, AusscheideGrund, AusscheideDatum, Keimjahr FROM Baum" + where),
        (QStringList {"1|'Fi'|Null|Null|1890", "2|'Ta'|Null|Null|1902", "3|'Bu'|'3'|'2003-04-01'|1911",
                      "4|'Fi'|Null|Null|Null"}));
    EXPECT_EQ(
        sortedRows(zef, "SELECT KeyAufnahme, KeyBNr, HoeheGesamt, HoeheMessart FROM HoehenNum" + where),
        (QStringList {"'1995-10-12'|1|28.5|Null", "'1995-10-12'|2|Null|Null", "'2005-09-30'|1|30.25|Null"}));
    EXPECT_EQ(sortedRows(zef,
                         "SELECT KeyCounter, KeyAufnahme, Baumart, Durchmesser, HoeheGesamt FROM HoehenUnnum"
                             + where),
              (QStringList {"1|'1995-10-12'|'Fi'|312|26.5", "2|'1995-10-12'|'Bu'|225|Null"}));
    EXPECT_EQ(sortedRows(zef,
                         "SELECT KeyAufnahme, KeyBNr, D1, D2 FROM Klupp" + where
                             + " AND KeyAufnahme = '1995-10-12'"),
              (QStringList {"'1995-10-12'|1|412|418", "'1995-10-12'|2|233|240", "'1995-10-12'|3|151|149",
                            "'1995-10-12'|4|88|Null"}));
    EXPECT_EQ(sortedRows(zef,
                         "SELECT KeyKollektiv, KeyBaumart, KeyAufnahme, KeyDuStufe, AnzahlBB, AnzahlAB FROM "
                         "Strichliste"
                             + where),
              (QStringList {"'A_Gesamt'|'Fi'|'1995-10-12'|10|14|0", "'A_Gesamt'|'Ta'|'1995-10-12'|14|6|2"}));
    EXPECT_EQ(sortedRows(zef, "SELECT GBBGesamt, H100BB FROM FlaechenAuswertung" + where),
              (QStringList {"12.5|31.5", "13.1|Null"}));
    // Only the wanted plot's rows are read.
    EXPECT_EQ(sortedRows(zef, QStringLiteral("SELECT DISTINCT KeyFeld FROM Klupp")),
              (QStringList {"'Mühlhalde/  3'"}));

    // Twelve steps of 10 from 0 to the maximum.
    EXPECT_EQ(bar.values, (std::vector<float> {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}));
}

TEST_F(DepartmentImport, TablesHoldingTheFieldAreSkippedAndTheOthersCompleted)
{
    // The key differs from the stored one in letter case, umlaut included: still the same field.
    const FeldIDSatz plot {102, QStringLiteral("KREUZBÜHL/  7")};
    const QStringList feldBefore = sortedRows(DataEnv1.ConndbZEF, QStringLiteral("SELECT * FROM Feld"));
    EXPECT_TRUE(dbJQFeldImportieren(plot, DataEnv1.ConndbZEF, bar));

    Connection &zef = DataEnv1.ConndbZEF;
    // Feld, DatQuelle and Kollektiv already hold the field: the text import's source stays the only
    // one, and the collectives are not completed.
    EXPECT_EQ(sortedRows(zef, QStringLiteral("SELECT * FROM Feld")), feldBefore);
    EXPECT_EQ(sortedRows(zef, QStringLiteral("SELECT * FROM DatQuelle")),
              QStringList {"'Kreuzbühl/  7'|3|'TXT'"});
    EXPECT_EQ(countOf(zef, QStringLiteral("Kollektiv"), kreuzbuehl), 1);
    // The others get the plot's rows; tables without rows of the plot stay empty, the bar still moves.
    const struct
    {
        const char *table;
        int rows;
    } expected[] = {{"Aufnahme", 1},        {"Baum", 2},      {"Baumarten", 1},   {"FlaechenAuswertung", 1},
                    {"HoehenkurvePara", 0}, {"HoehenNum", 1}, {"HoehenUnnum", 0}, {"Klupp", 2},
                    {"Strichliste", 0}};
    for (const auto &e : expected)
        EXPECT_EQ(countOf(zef, QString::fromUtf8(e.table), kreuzbuehl), e.rows) << e.table;
    EXPECT_EQ(sortedRows(zef, QStringLiteral("SELECT DISTINCT KeyFeld FROM Baum")),
              QStringList {"'KREUZBÜHL/  7'"});
    EXPECT_EQ(bar.values.size(), 12u);
    EXPECT_EQ(bar.value(), 120.0f);
}

TEST_F(DepartmentImport, FourPlotsMoveTheBarByAQuarter)
{
    // Two plots imported, then both again: the second time every table is skipped.
    gnImportFelder = 4;
    const FeldIDSatz plots[] = {plotMuehlhalde, plotKreuzbuehl, plotMuehlhalde, plotKreuzbuehl};
    std::vector<float> afterPlot;
    QStringList afterFirstTwo;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(dbJQFeldImportieren(plots[i], DataEnv1.ConndbZEF, bar));
        afterPlot.push_back(bar.value());
        if (i == 1)
            afterFirstTwo = projectContent();
    }
    EXPECT_EQ(afterPlot, (std::vector<float> {30, 60, 90, 120}));
    ASSERT_EQ(bar.values.size(), 48u);
    for (std::size_t k = 0; k < bar.values.size(); ++k)
        EXPECT_EQ(bar.values[k], 2.5f * float(k + 1)) << k;
    EXPECT_EQ(projectContent(), afterFirstTwo) << "nothing is imported twice";
}

TEST_F(DepartmentImport, AFailureInsideAPlotLeavesTheProjectAsItWas)
{
    // The project refuses the fourth tree's calipering: Klupp, the eleventh table, fails half copied.
    DataEnv1.ConndbZEF.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Klupp WHEN NEW.KeyBNr "
                                              "= 4 BEGIN SELECT RAISE(ABORT, 'abgelehnt'); "
                                              "END"));
    const QStringList before = projectContent();
    bar.setValue(30.0f);
    bar.values.clear();

    importInTrap(plotMuehlhalde, Trap::Next);
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, dbErr::DataAction);
    EXPECT_EQ(projectContent(), before);
    EXPECT_EQ(bar.value(), 30.0f) << "the bar is back where the plot began";
    EXPECT_EQ(DataEnv1.ConndbZEF.unitDepth(), 0);

    // Imported again once the cause is gone, the plot arrives whole (no table is skipped as half done).
    DataEnv1.ConndbZEF.execute(QStringLiteral("DROP TRIGGER refuse"));
    EXPECT_TRUE(dbJQFeldImportieren(plotMuehlhalde, DataEnv1.ConndbZEF, bar));
    EXPECT_EQ(countOf(DataEnv1.ConndbZEF, QStringLiteral("Klupp"), muehlhalde), 7);
    EXPECT_EQ(countOf(DataEnv1.ConndbZEF, QStringLiteral("Feld"), muehlhalde), 1);
    EXPECT_EQ(bar.value(), 120.0f);
}

TEST_F(DepartmentImport, AnExistenceTestThatFailsWritesNothing)
{
    // The project database lacks a table: FeldExist reports it; nothing of the plot is kept, since a
    // table copied without the test could hold the field twice.
    DataEnv1.ConndbZEF.execute(QStringLiteral("DROP TABLE HoehenNum"));
    const QStringList before = [&] {
        QStringList content;
        for (const QString &table : plotTables)
            if (table != QLatin1String("HoehenNum"))
                content += sortedRows(DataEnv1.ConndbZEF, QStringLiteral("SELECT * FROM %1").arg(table));
        return content;
    }();
    scriptedDialogs().answerError(Trap::Leave);
    EXPECT_FALSE(dbJQFeldImportieren(plotMuehlhalde, DataEnv1.ConndbZEF, bar));
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("FeldExist"));
    QStringList after;
    for (const QString &table : plotTables)
        if (table != QLatin1String("HoehenNum"))
            after += sortedRows(DataEnv1.ConndbZEF, QStringLiteral("SELECT * FROM %1").arg(table));
    EXPECT_EQ(after, before);
    EXPECT_EQ(bar.value(), 0.0f);
}

TEST_F(DepartmentImport, IDFeldSuchenFindsKeysWithoutRegardToCase)
{
    // The list as the dialog builds it: the plot without a name (Null VflName) leaves its element empty.
    VbArray<FeldIDSatz> list(0, 3);
    list(1) = plotKreuzbuehl;
    list(2) = plotMuehlhalde;
    const struct
    {
        QString key;
        std::int16_t n;
        bool found;
        FeldIDSatz result;
    } cases[] = {
        {muehlhalde, 3, true, plotMuehlhalde},
        {QStringLiteral("MÜHLHALDE/  3"), 3, true, plotMuehlhalde}, // the list's letter case
        {QStringLiteral("kreuzbühl/  7"), 3, true, plotKreuzbuehl},
        {muehlhalde, 1, false, {}}, // beyond the count
        {QStringLiteral("Mühlhalde/ 3"), 3, false, {}}, // one blank less
        {QStringLiteral("/  1"), 3, false, {}}, // what the plot without a name shows
    };
    for (const auto &c : cases) {
        const FeldIDSatz previous {77, QStringLiteral("vorher")};
        FeldIDSatz result = previous;
        EXPECT_EQ(IDFeldSuchen(c.n, c.key, list, result), c.found) << c.key.toStdString();
        EXPECT_EQ(result, c.found ? c.result : previous) << c.key.toStdString();
    }
}

TEST_F(DepartmentImport, APlotWithoutKeyIsRefused)
{
    // An empty element of the list (the plot without a name) must not become a field with an empty key.
    const QStringList before = projectContent();
    importInTrap(FeldIDSatz {103, QString()}, Trap::Next);
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_TRUE(scriptedDialogs().errors()[0].description.contains(QStringLiteral("keinen Feldschlüssel")));
    EXPECT_EQ(projectContent(), before);
    EXPECT_TRUE(bar.values.empty());
}

// A survey whose date or area cannot be true refuses its plot, naming plot and survey: the project keeps
// nothing of it. The bounds are those of every importer: a day from 1800 to next year, at least 1 m².
TEST_F(DepartmentImport, APlotWithAnImpossibleSurveyIsRefusedNamingIt)
{
    Connection department;
    openDepartment(department);
    const QString plot = refusedPlot101;
    const QString days
        = QStringLiteral("ist kein mögliches Aufnahmedatum (1800 bis %1).").arg(latestSurveyYear());
    struct Case
    {
        const char *change; // of the 2005 survey of plot 101 (0.25 ha)
        QString refusal; // empty: imported
        bool rowsMove = false; // the survey's rows move with its date
    };
    const Case cases[] = {
        {"KeyAufnahme = '2999-09-30'", plot + "Aufnahme „2999-09-30“ " + days},
        {"KeyAufnahme = '9999-09-30'", plot + "Aufnahme „9999-09-30“ " + days},
        {"KeyAufnahme = '1000-09-30'", plot + "Aufnahme „1000-09-30“ " + days},
        {"KeyAufnahme = '2005-02-30'", plot + "Aufnahme „2005-02-30“ " + days},
        {"Feldgroesse = 1e-9",
         plot
             + "die Flächengröße „1E-09“ ha der Aufnahme vom 30.09.2005 ist nicht möglich (mindestens 0,0001 "
               "ha, 1 m²)."},
        {"Feldgroesse = 0",
         plot
             + "die Flächengröße „0“ ha der Aufnahme vom 30.09.2005 ist nicht möglich (mindestens 0,0001 ha, "
               "1 m²)."},
        {"Feldgroesse = -0.25",
         plot
             + "die Flächengröße „-0,25“ ha der Aufnahme vom 30.09.2005 ist nicht möglich (mindestens 0,0001 "
               "ha, 1 m²)."},
        // (9e999 is read as infinity.)
        {"Feldgroesse = 9e999",
         plot + "die Flächengröße „inf“ ha der Aufnahme vom 30.09.2005 ist nicht möglich (zu groß)."},
        {"Feldgroesse = -9e999",
         plot
             + "die Flächengröße „-inf“ ha der Aufnahme vom 30.09.2005 ist nicht möglich (mindestens 0,0001 "
               "ha, 1 m²)."},
        {"Feldgroesse = 0.0001", {}},
        // Every per-hectare value is divided by it.
        {"Feldgroesse = NULL", plot + "die Flächengröße der Aufnahme vom 30.09.2005 fehlt."},
        {"KeyAufnahme = '1800-01-01'", {}, true},
    };
    const auto moveRows = [&](const char *from, const char *to) {
        for (const char *table : {"FlaechenAuswertung", "HoehenNum", "Klupp"})
            department.execute(QStringLiteral("UPDATE %1 SET KeyAufnahme = '%3' WHERE IDFeld = 101 AND "
                                              "KeyAufnahme = '%2'")
                                   .arg(QLatin1String(table), QLatin1String(from), QLatin1String(to)));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        department.execute(QStringLiteral("UPDATE Aufnahme SET %1 WHERE IDFeld = 101 AND AufnahmeNr = 2")
                               .arg(QString::fromUtf8(c.change)));
        if (c.rowsMove)
            moveRows("2005-09-30", "1800-01-01");
        CloseConnDb(DataEnv1.conndbjq2k); // the department is read afresh
        importExpecting(c.refusal, [] {
            EXPECT_EQ(countOf(DataEnv1.ConndbZEF, QStringLiteral("Aufnahme"), muehlhalde), 2);
        });
        department.execute(
            QStringLiteral("UPDATE Aufnahme SET KeyAufnahme = '2005-09-30', Feldgroesse = 0.25 "
                           "WHERE IDFeld = 101 AND AufnahmeNr = 2"));
        if (c.rowsMove)
            moveRows("1800-01-01", "2005-09-30");
    }
}

// Rows that say one thing twice, or a plot that lacks what every run needs, refuse the plot naming the
// table and both rows: every table the import reads keeps one row per key, and a second would count twice
// or be read in place of the first (a tree number twice counts the tree in both species, a calipering or a
// tally row twice counts it twice, a survey date twice gives the survey two areas). Keys compare as the
// program reads them: days as days, key texts without regard to case. Without surveys, or with neither
// trees nor tally sheets, there is nothing to evaluate; a plot of tally sheets alone is imported. Nothing of
// a refused plot is stored.
TEST_F(DepartmentImport, APlotWithRepeatedRowsOrWithoutSurveysOrTreesIsRefusedNamingThem)
{
    const QString plot = refusedPlot101;
    struct Case
    {
        const char *name;
        QStringList changes; // of plot 101
        QString refusal; // empty: imported
    };
    const Case cases[] = {
        {"a tree number twice",
         {"INSERT INTO Baum (IDFeld, KeyBNr, Baumart) VALUES (101, 2, 'Bu')"},
         plot + "Baum, Baum 2: zwei Zeilen mit derselben Baumnummer (Baumart „Ta“ und Baumart „Bu“)."},
        {"a tree twice in one survey",
         {"INSERT INTO Klupp (IDFeld, KeyAufnahme, KeyBNr, D1_mm, D2_mm) VALUES (101, '1995-10-12', 2, 500, "
          "NULL)"},
         plot
             + "Klupp, Baum 2, Aufnahme vom 12.10.1995: zwei Zeilen für denselben Baum in derselben Aufnahme "
               "(D1_mm „233“, D2_mm „240“ und D1_mm „500“, D2_mm leer)."},
        {"a tree twice in one survey, once with a time of day",
         {"INSERT INTO Klupp (IDFeld, KeyAufnahme, KeyBNr, D1_mm, D2_mm) VALUES (101, '1995-10-12 "
          "00:00:00', 2, 500, NULL)"},
         plot
             + "Klupp, Baum 2, Aufnahme vom 12.10.1995: zwei Zeilen für denselben Baum in derselben Aufnahme "
               "(D1_mm „233“, D2_mm „240“ und D1_mm „500“, D2_mm leer)."},
        {"a survey date twice",
         {"INSERT INTO Aufnahme (IDFeld, KeyAufnahme, Feldgroesse, Einwuchs, AufnahmeNr) VALUES (101, "
          "'2005-09-30', 0.5, 0, 3)"},
         plot
             + "Aufnahme, Aufnahme vom 30.09.2005: zwei Zeilen mit demselben Aufnahmedatum (Feldgroesse "
               "„0,25“ und Feldgroesse „0,5“)."},
        {"a height twice for one tree and survey",
         {"INSERT INTO HoehenNum (IDFeld, KeyAufnahme, KeyBNr, HoeheGesamt_m) VALUES (101, '1995-10-12', 1, "
          "35.0)"},
         plot
             + "HoehenNum, Baum 1, Aufnahme vom 12.10.1995: zwei Zeilen für denselben Baum in derselben "
               "Aufnahme (HoeheGesamt_m „28,5“ und HoeheGesamt_m „35“)."},
        {"an unnumbered height's counter twice in one survey",
         {"INSERT INTO HoehenUnnum (IDFeld, KeyAufnahme, KeyCounter, Baumart, Durchmesser_mm, HoeheGesamt_m) "
          "VALUES (101, '1995-10-12', 1, 'Ta', 250.0, 22.0)"},
         plot
             + "HoehenUnnum, Höhe Nr. 1, Aufnahme vom 12.10.1995: zwei Zeilen mit derselben Höhennummer in "
               "derselben Aufnahme (Baumart „Fi“, Durchmesser_mm „312“, HoeheGesamt_m „26,5“ und Baumart "
               "„Ta“, Durchmesser_mm „250“, HoeheGesamt_m „22“)."},
        {"a tally row twice, its keys spelt otherwise",
         {"INSERT INTO Strichliste (IDFeld, KeyBaumart, KeyKollektiv, KeyAufnahme, KeyDuStufe, AnzahlBB, "
          "AnzahlAB) VALUES (101, 'FI', 'a_gesamt', '1995-10-12 00:00:00', 10.0, 20, 0)"},
         plot
             + "Strichliste, Baumart FI, Kollektiv a_gesamt, Aufnahme vom 12.10.1995, Stufe 10 cm: zwei "
               "Zeilen für dieselbe Baumart im selben Kollektiv, in derselben Aufnahme und Stufe (AnzahlBB "
               "„14“, AnzahlAB „0“ und AnzahlBB „20“, AnzahlAB „0“)."},
        {"an evaluation row twice",
         {"INSERT INTO FlaechenAuswertung (IDFeld, KeyKollektiv, KeyBaumart, KeyAufnahme, DvDfMin, DvDfMax) "
          "VALUES (101, 'A_Gesamt', 'Fi', '1995-10-12', 1, 99)"},
         plot
             + "FlaechenAuswertung, Baumart Fi, Kollektiv A_Gesamt, Aufnahme vom 12.10.1995: zwei Zeilen für "
               "dieselbe Baumart im selben Kollektiv und in derselben Aufnahme (DvDfMin „8“, DvDfMax „56,5“ "
               "und DvDfMin „1“, DvDfMax „99“)."},
        {"height-curve parameters twice",
         {"INSERT INTO HoehenkurvePara (IDFeld, KeyKollektiv, KeyBaumart, KeyAufnahme, Param1, Param2, "
          "Param3) VALUES (101, 'A_Gesamt', 'Fi', '1995-10-12', 1.3, 0.82, -0.004)"},
         plot
             + "HoehenkurvePara, Baumart Fi, Kollektiv A_Gesamt, Aufnahme vom 12.10.1995: zwei Zeilen für "
               "dieselbe Baumart im selben Kollektiv und in derselben Aufnahme (Param1 „1,3“, Param2 „0,82“, "
               "Param3 „-0,004“ und Param1 „1,3“, Param2 „0,82“, Param3 „-0,004“)."},
        {"a species twice in one collective",
         {"INSERT INTO Baumarten (IDFeld, KeyKollektiv, KeyBaumart, Keimjahr) VALUES (101, 'A_Gesamt', 'Ta', "
          "1950)"},
         plot
             + "Baumarten, Baumart Ta, Kollektiv A_Gesamt: zwei Zeilen für dieselbe Baumart im selben "
               "Kollektiv (Keimjahr leer und Keimjahr „1950“)."},
        {"a collective twice",
         {"INSERT INTO Kollektiv (IDFeld, KeyKollektiv, KollektivArt) VALUES (101, 'A_Fuell', 'B')"},
         plot
             + "Kollektiv, Kollektiv A_Fuell: zwei Zeilen für dasselbe Kollektiv (KollektivArt „A“, "
               "KollektivName „Füllbestand“, Beschreibung leer und KollektivArt „B“, KollektivName leer, "
               "Beschreibung leer)."},
        {"the plot's row twice",
         {"INSERT INTO Feld (IDFeld, VflName, FeldNr, Hauptbaumart) VALUES (101, 'Mühlhalde', 3, 'Ta')"},
         plot
             + "Feld: zwei Zeilen für dieselbe Versuchsfläche (Hauptbaumart „Fi“, Zielsetzung leer, VflName "
               "„Mühlhalde“, FeldNr „3“ und Hauptbaumart „Ta“, Zielsetzung leer, VflName „Mühlhalde“, FeldNr "
               "„3“)."},
        {"no survey",
         {"DELETE FROM Aufnahme WHERE IDFeld = 101"},
         plot + "Aufnahme: die Versuchsfläche hat keine Aufnahme."},
        {"neither trees nor tally sheets",
         {"DELETE FROM Baum WHERE IDFeld = 101", "DELETE FROM Klupp WHERE IDFeld = 101",
          "DELETE FROM HoehenNum WHERE IDFeld = 101", "DELETE FROM Strichliste WHERE IDFeld = 101"},
         plot + "Baum, Strichliste: die Versuchsfläche hat weder einen Baum noch eine Strichliste."},
        {"tally sheets only",
         {"DELETE FROM Baum WHERE IDFeld = 101", "DELETE FROM Klupp WHERE IDFeld = 101",
          "DELETE FROM HoehenNum WHERE IDFeld = 101"},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The one case imported is the plot of tally sheets alone.
        importChangedExpecting(c.changes, c.refusal, [] {
            EXPECT_EQ(countOf(DataEnv1.ConndbZEF, QStringLiteral("Baum"), muehlhalde), 0);
            EXPECT_EQ(countOf(DataEnv1.ConndbZEF, QStringLiteral("Strichliste"), muehlhalde), 2);
        });
    }
    // The same rows in another plot's tables are no repetition: Kreuzbühl's tree 2 beside Mühlhalde's.
    EXPECT_TRUE(dbJQFeldImportieren(plotMuehlhalde, DataEnv1.ConndbZEF, bar));
    EXPECT_EQ(countOf(DataEnv1.ConndbZEF, QStringLiteral("Baum"), muehlhalde), 4);
}

// A row whose key is missing or names a survey, species or tree its plot does not have, by which what it gives
// would be placed, belongs to nothing the program reads with the plot: a calipering of a tree without its Baum
// row is out of every evaluation. Such a row is not imported, and the plot is imported with the rest; the
// import names the row as the forester knows it, why, what the plot has and the department's table and column
// in brackets, and says where the results lack trees. A collective places nothing: a row naming one the plot
// lacks, or none, is imported as the department wrote it and named, a tally there said to count in no stand.
// Keys compare as the database compares them, without regard to case. A row left out takes the rows naming
// it along, which say so. A key ending with a blank is read without it in every table, and named.
TEST_F(DepartmentImport, ARowWhoseKeyIsMissingOrNamesNothingOfItsPlotIsLeftOutNamingWhatThePlotHas)
{
    const QString plot = refusedPlot101;
    const QString collectives = QStringLiteral("(sie hat die Kollektive A_Gesamt, A_Z-Baum und A_Fuell)");
    const QString species = QStringLiteral("(sie hat die Baumarten Fi, Ta und Bu)");
    const QString surveys = QStringLiteral("(sie hat die Aufnahmen vom 12.10.1995 und 30.09.2005)");
    const QString trees = QStringLiteral("(sie hat 4 Bäume mit den Nummern 1 bis 4)");
    // The fir's tally row, in the collective %1.
    const QString tallyOfTa = QStringLiteral("Strichliste der Baumart Ta%1 in der Aufnahme vom 12.10.1995, "
                                             "Stufe 14 cm (6 bleibend; 2 ausscheidend): ");
    const QString uncounted
        = QStringLiteral("; die Ergebnisse der Versuchsfläche sind ohne die Bäume dieser "
                         "Strichliste (Strichlisten zählen nur in den Kollektiven A_Fuell und "
                         "A_Gesamt)");
    const QString readAs = QStringLiteral(" endet mit einem Leerzeichen und ist als ");
    const QString evaluation2005 = QStringLiteral("Flächenauswertung der Baumart %1 im Kollektiv %2 in der "
                                                  "Aufnahme vom 30.09.2005 (kleinster Durchmesser "
                                                  "8,5 cm; größter Durchmesser 58 cm): ");
    const QString curve1995
        = QStringLiteral("Höhenkurve der Baumart %1 im Kollektiv A_Gesamt in der Aufnahme vom "
                         "12.10.1995 (Parameter 1,3; 0,82; -0,004): ");
    struct Case
    {
        const char *name;
        QStringList changes; // of plot 101
        QString refusal; // empty: imported
        QStringList named = {}; // "+ " before a row imported
    };
    const Case cases[] = {
        {"a tally of a collective the plot does not have",
         {"UPDATE Strichliste SET KeyKollektiv = 'X_Fremd' WHERE IDFeld = 101 AND KeyBaumart = 'Ta'"},
         {},
         {"+ " + tallyOfTa.arg(" im Kollektiv X_Fremd") + "die Versuchsfläche hat kein Kollektiv X_Fremd "
          + collectives + uncounted + " [Strichliste.KeyKollektiv]."}},
        {"a tally of the plot's collective with a trailing blank",
         {"UPDATE Strichliste SET KeyKollektiv = 'A_Gesamt ' WHERE IDFeld = 101 AND KeyBaumart = 'Ta'"},
         {},
         {"+ " + tallyOfTa.arg(" im Kollektiv A_Gesamt") + "das Kollektiv „A_Gesamt “" + readAs
          + "„A_Gesamt“ gelesen [Strichliste.KeyKollektiv]."}},
        {"a tally without collective",
         {"UPDATE Strichliste SET KeyKollektiv = NULL WHERE IDFeld = 101 AND KeyBaumart = 'Ta'"},
         {},
         {"+ " + tallyOfTa.arg("") + "das Kollektiv fehlt" + uncounted + " [Strichliste.KeyKollektiv]."}},
        {"a tally of another of the plot's collectives, spelt otherwise",
         {"UPDATE Strichliste SET KeyKollektiv = 'a_fuell' WHERE IDFeld = 101 AND KeyBaumart = 'Ta'"},
         {}},
        // A_Fuell is counted in the stand whether or not the plot has its row.
        {"a tally of a collective of a plot with one",
         {"DELETE FROM Kollektiv WHERE IDFeld = 101 AND KeyKollektiv <> 'A_Gesamt'",
          "UPDATE Strichliste SET KeyKollektiv = 'A_Fuell' WHERE IDFeld = 101 AND KeyBaumart = 'Ta'"},
         {},
         {"+ " + tallyOfTa.arg(" im Kollektiv A_Fuell")
          + "die Versuchsfläche hat kein Kollektiv A_Fuell (sie hat das Kollektiv A_Gesamt) "
            "[Strichliste.KeyKollektiv]."}},
        {"a tally of a species the plot does not have",
         {"UPDATE Strichliste SET KeyBaumart = 'Ki' WHERE IDFeld = 101 AND KeyBaumart = 'Ta'"},
         {},
         {"Strichliste der Baumart Ki im Kollektiv A_Gesamt in der Aufnahme vom 12.10.1995, Stufe 14 cm (6 "
          "bleibend; 2 ausscheidend): die Versuchsfläche hat keine Baumart Ki "
          + species
          + "; die Ergebnisse der Versuchsfläche sind ohne die Bäume dieser Strichliste "
            "[Strichliste.KeyBaumart]."}},
        {"an evaluation of a species the plot does not have",
         {"UPDATE FlaechenAuswertung SET KeyBaumart = 'Ki' WHERE IDFeld = 101 AND KeyAufnahme = "
          "'2005-09-30'"},
         {},
         {evaluation2005.arg("Ki", "A_Gesamt") + "die Versuchsfläche hat keine Baumart Ki " + species
          + " [FlaechenAuswertung.KeyBaumart]."}},
        {"an evaluation of a collective the plot does not have",
         {"UPDATE FlaechenAuswertung SET KeyKollektiv = 'X_Fremd' WHERE IDFeld = 101 AND KeyAufnahme = "
          "'2005-09-30'"},
         {},
         {"+ " + evaluation2005.arg("Fi", "X_Fremd") + "die Versuchsfläche hat kein Kollektiv X_Fremd "
          + collectives + " [FlaechenAuswertung.KeyKollektiv]."}},
        {"a height curve of a species the plot does not have",
         {"UPDATE HoehenkurvePara SET KeyBaumart = 'Ki' WHERE IDFeld = 101"},
         {},
         {curve1995.arg("Ki") + "die Versuchsfläche hat keine Baumart Ki " + species
          + " [HoehenkurvePara.KeyBaumart]."}},
        {"a height curve of the plot's collective with a trailing blank",
         {"UPDATE HoehenkurvePara SET KeyKollektiv = 'A_Gesamt ' WHERE IDFeld = 101"},
         {},
         {"+ " + curve1995.arg("Fi") + "das Kollektiv „A_Gesamt “" + readAs
          + "„A_Gesamt“ gelesen [HoehenkurvePara.KeyKollektiv]."}},
        // The plot's only row of the species Ta: the species, its tree and the tree's rows stay with it.
        {"a species of a collective the plot does not have",
         {"UPDATE Baumarten SET KeyKollektiv = 'X_Fremd' WHERE IDFeld = 101 AND KeyBaumart = 'Ta'"},
         {},
         {"+ Baumart Ta im Kollektiv X_Fremd: die Versuchsfläche hat kein Kollektiv X_Fremd " + collectives
          + " [Baumarten.KeyKollektiv]."}},
        {"a collective with a trailing blank",
         {"UPDATE Kollektiv SET KeyKollektiv = 'A_Fuell ' WHERE IDFeld = 101 AND KeyKollektiv = 'A_Fuell'"},
         {},
         {"+ Kollektiv A_Fuell (Art A; Name Füllbestand): der Schlüssel „A_Fuell “" + readAs
          + "„A_Fuell“ gelesen [Kollektiv.KeyKollektiv]."}},
        {"a calipering of a tree the plot does not have",
         {"UPDATE Klupp SET KeyBNr = 9 WHERE IDFeld = 101 AND KeyBNr = 4 AND KeyAufnahme = '2005-09-30'"},
         {},
         {"Kluppung von Baum 9 in der Aufnahme vom 30.09.2005 (D1 117 mm; D2 121 mm): die Versuchsfläche hat "
          "keinen Baum 9 "
          + trees + " [Klupp.KeyBNr]."}},
        {"a calipering of a day without survey",
         {"UPDATE Klupp SET KeyAufnahme = '2005-10-01' WHERE IDFeld = 101 AND KeyBNr = 4 AND KeyAufnahme = "
          "'2005-09-30'"},
         {},
         {"Kluppung von Baum 4 in der Aufnahme vom 01.10.2005 (D1 117 mm; D2 121 mm): die Versuchsfläche hat "
          "keine Aufnahme vom 01.10.2005 "
          + surveys + " [Klupp.KeyAufnahme]."}},
        {"the heights of a plot of tally sheets and no tree",
         {"DELETE FROM Baum WHERE IDFeld = 101", "DELETE FROM Klupp WHERE IDFeld = 101"},
         {},
         {"Höhe von Baum 1 in der Aufnahme vom 12.10.1995 (28,5 m): die Versuchsfläche hat keinen Baum 1 "
          "(sie "
          "hat keinen Baum) [HoehenNum.KeyBNr].",
          "Höhe von Baum 2 in der Aufnahme vom 12.10.1995: die Versuchsfläche hat keinen Baum 2 (sie hat "
          "keinen "
          "Baum) [HoehenNum.KeyBNr].",
          "Höhe von Baum 1 in der Aufnahme vom 30.09.2005 (30,25 m): die Versuchsfläche hat keinen Baum 1 "
          "(sie "
          "hat keinen Baum) [HoehenNum.KeyBNr]."}},
        {"a height of a tree the plot does not have",
         {"UPDATE HoehenNum SET KeyBNr = 9 WHERE IDFeld = 101 AND KeyBNr = 2"},
         {},
         {"Höhe von Baum 9 in der Aufnahme vom 12.10.1995: die Versuchsfläche hat keinen Baum 9 " + trees
          + " [HoehenNum.KeyBNr]."}},
        {"an unnumbered height without counter",
         {"UPDATE HoehenUnnum SET KeyCounter = NULL WHERE IDFeld = 101 AND KeyCounter = 2"},
         {},
         {"Höhe der Baumart Bu in der Aufnahme vom 12.10.1995 (Durchmesser 225 mm): die Höhennummer fehlt "
          "[HoehenUnnum.KeyCounter]."}},
        {"an unnumbered height's counter with a trailing blank",
         {"UPDATE HoehenUnnum SET KeyCounter = 'b ' WHERE IDFeld = 101 AND KeyCounter = 2"},
         {},
         {"+ Höhe Nr. b der Baumart Bu in der Aufnahme vom 12.10.1995 (Durchmesser 225 mm): die Höhennummer "
          "„b “"
          + readAs + "„b“ gelesen [HoehenUnnum.KeyCounter]."}},
        // Its rows name no survey then.
        {"a survey without date",
         {"UPDATE Aufnahme SET KeyAufnahme = NULL WHERE IDFeld = 101 AND AufnahmeNr = 2"},
         {},
         {"Aufnahme (Fläche 0,25 ha; Nr. 2): das Datum fehlt [Aufnahme.KeyAufnahme].",
          evaluation2005.arg("Fi", "A_Gesamt")
              + "die Versuchsfläche hat keine Aufnahme vom 30.09.2005 (sie hat die Aufnahme vom 12.10.1995) "
                "[FlaechenAuswertung.KeyAufnahme].",
          "Höhe von Baum 1 in der Aufnahme vom 30.09.2005 (30,25 m): die Versuchsfläche hat keine Aufnahme "
          "vom "
          "30.09.2005 (sie hat die Aufnahme vom 12.10.1995) [HoehenNum.KeyAufnahme].",
          "Kluppung von Baum 1 in der Aufnahme vom 30.09.2005 (D1 441 mm; D2 446 mm): die Versuchsfläche hat "
          "keine Aufnahme vom 30.09.2005 (sie hat die Aufnahme vom 12.10.1995) [Klupp.KeyAufnahme].",
          "Kluppung von Baum 2 in der Aufnahme vom 30.09.2005 (D1 262 mm; D2 259 mm): die Versuchsfläche hat "
          "keine Aufnahme vom 30.09.2005 (sie hat die Aufnahme vom 12.10.1995) [Klupp.KeyAufnahme].",
          "Kluppung von Baum 4 in der Aufnahme vom 30.09.2005 (D1 117 mm; D2 121 mm): die Versuchsfläche hat "
          "keine Aufnahme vom 30.09.2005 (sie hat die Aufnahme vom 12.10.1995) [Klupp.KeyAufnahme]."}},
        // Without its species every tree and tally row names none: nothing is left to evaluate.
        {"a plot without species",
         {"DELETE FROM Baumarten WHERE IDFeld = 101"},
         plot
             + "Baum, Strichliste: die Versuchsfläche hat weder einen Baum noch eine Strichliste "
               "(ausgelassen: 6 "
               "Zeilen, die nichts der Versuchsfläche nennen, zuerst Baum 1 der Baumart Fi (Keimjahr 1890): "
               "die "
               "Versuchsfläche hat keine Baumart Fi (sie hat keine Baumart); die Ergebnisse der "
               "Versuchsfläche "
               "sind ohne diesen Baum [Baum.Baumart])."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        importChangedExpecting(c.changes, c.refusal, {}, c.named);
    }
    // What the plot keeps of a tally spelt otherwise, or of a collective it does not have: its row, as the
    // department wrote it.
    for (const char *collective : {"a_fuell", "X_Fremd"})
        importChangedExpecting(
            {QStringLiteral(
                 "UPDATE Strichliste SET KeyKollektiv = '%1' WHERE IDFeld = 101 AND KeyBaumart = 'Ta'")
                 .arg(QLatin1String(collective))},
            {},
            [&] {
                EXPECT_EQ(sortedRows(DataEnv1.ConndbZEF,
                                     QStringLiteral("SELECT KeyKollektiv, KeyBaumart FROM Strichliste WHERE "
                                                    "KeyFeld = ?"),
                                     {muehlhalde}),
                          (QStringList {"'A_Gesamt'|'Fi'",
                                        QStringLiteral("'%1'|'Ta'").arg(QLatin1String(collective))}));
                EXPECT_EQ(countOf(DataEnv1.ConndbZEF, QStringLiteral("Klupp"), muehlhalde), 7);
            },
            QString::fromLatin1(collective) == QLatin1String("X_Fremd") ? cases[0].named : QStringList {});
    // A species of a collective the plot does not have keeps its trees, their caliperings and heights, and a
    // key read without its trailing blank is stored so.
    importChangedExpecting(
        {"UPDATE Baumarten SET KeyKollektiv = 'X_Fremd' WHERE IDFeld = 101 AND KeyBaumart = 'Ta'",
         "UPDATE HoehenUnnum SET KeyCounter = 'b ' WHERE IDFeld = 101 AND KeyCounter = 2"},
        {},
        [] {
            EXPECT_EQ(
                sortedRows(DataEnv1.ConndbZEF,
                           QStringLiteral("SELECT KeyKollektiv, KeyBaumart FROM Baumarten WHERE KeyFeld = ?"),
                           {muehlhalde}),
                (QStringList {"'A_Gesamt'|'Bu'", "'A_Gesamt'|'Fi'", "'X_Fremd'|'Ta'"}));
            EXPECT_EQ(countOf(DataEnv1.ConndbZEF, QStringLiteral("Baum"), muehlhalde), 4);
            EXPECT_EQ(countOf(DataEnv1.ConndbZEF, QStringLiteral("Klupp"), muehlhalde), 7);
            EXPECT_EQ(sortedRows(DataEnv1.ConndbZEF,
                                 QStringLiteral("SELECT KeyCounter FROM HoehenUnnum WHERE KeyFeld = ?"),
                                 {muehlhalde}),
                      (QStringList {"'b'", "1"}));
        },
        {cases[10].named.front(), cases[17].named.front()});
}

// A table the project already holds of the field is skipped; the rows of the others are still judged
// against the department's collectives, species and trees.
TEST_F(DepartmentImport, TheKeysOfASkippedTableAreTheDepartments)
{
    // The project holds the field's collectives, trees and species (and its Feld and DatQuelle rows).
    EXPECT_TRUE(dbJQFeldImportieren(plotMuehlhalde, DataEnv1.ConndbZEF, bar));
    const auto removeTheOthers = [] {
        for (const char *table : {"Aufnahme", "FlaechenAuswertung", "HoehenkurvePara", "HoehenNum",
                                  "HoehenUnnum", "Klupp", "Strichliste"})
            DataEnv1.ConndbZEF.execute(
                QStringLiteral("DELETE FROM %1 WHERE KeyFeld = ?").arg(QLatin1String(table)), {muehlhalde});
    };
    removeTheOthers();
    std::vector<NamedRow> leftOut;
    EXPECT_TRUE(dbJQFeldImportieren(plotMuehlhalde, DataEnv1.ConndbZEF, bar, &leftOut));
    EXPECT_TRUE(leftOut.empty());
    EXPECT_EQ(countOf(DataEnv1.ConndbZEF, QStringLiteral("Klupp"), muehlhalde), 7);
    EXPECT_EQ(countOf(DataEnv1.ConndbZEF, QStringLiteral("Strichliste"), muehlhalde), 2);

    // The department's collectives, not the project's (which the department's replace in no table here).
    removeTheOthers();
    DataEnv1.ConndbZEF.execute(QStringLiteral("DELETE FROM Kollektiv WHERE KeyFeld = ? AND KeyKollektiv <> "
                                              "'A_Gesamt'"),
                               {muehlhalde});
    Connection department;
    openDepartment(department);
    department.execute(QStringLiteral(
        "UPDATE Strichliste SET KeyKollektiv = 'X_Fremd' WHERE IDFeld = 101 AND KeyBaumart = 'Ta'"));
    department.close();
    EXPECT_TRUE(dbJQFeldImportieren(plotMuehlhalde, DataEnv1.ConndbZEF, bar, &leftOut));
    // (The tally is kept, as the department wrote it: a collective places nothing.)
    EXPECT_EQ(
        namedTexts(leftOut),
        QStringList {"+ Strichliste der Baumart Ta im Kollektiv X_Fremd in der Aufnahme vom 12.10.1995, "
                     "Stufe 14 cm (6 bleibend; 2 ausscheidend): die Versuchsfläche hat kein Kollektiv "
                     "X_Fremd (sie hat die Kollektive A_Gesamt, A_Z-Baum und A_Fuell); die Ergebnisse der "
                     "Versuchsfläche sind ohne die Bäume dieser Strichliste (Strichlisten zählen nur in den "
                     "Kollektiven A_Fuell und A_Gesamt) [Strichliste.KeyKollektiv]."});
    EXPECT_EQ(countOf(DataEnv1.ConndbZEF, QStringLiteral("Strichliste"), muehlhalde), 2);
    EXPECT_EQ(countOf(DataEnv1.ConndbZEF, QStringLiteral("Kollektiv"), muehlhalde), 1);
}

// The import judges every row by one table of the department's key columns. A column of the department's
// tables that keys a survey, a collective, a species or a tree, as its name says (KeyAufnahme, KeyKollektiv,
// KeyBNr, a species as ...Baumart), must be in it with that part, and every column it names must be one of
// the department's: a table that gains such a column, or a column the table misnames, fails here. Walked on
// the stand-in schema and on the public Jet samples, which hold none of the department's tables.
TEST_F(DepartmentImport, EveryKeyColumnOfTheDepartmentsTablesIsInTheTableOfItsKeys)
{
    const auto partOfName = [](const QString &column) -> std::optional<PlotPart> {
        if (column.endsWith(QLatin1String("Baumart"), Qt::CaseInsensitive))
            return PlotPart::Species;
        const std::pair<const char *, PlotPart> named[] = {{"KeyKollektiv", PlotPart::Collective},
                                                           {"KeyAufnahme", PlotPart::Survey},
                                                           {"KeyBNr", PlotPart::Tree}};
        for (const auto &[name, part] : named)
            if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return part;
        return std::nullopt;
    };
    const auto entryOf = [](const QString &table, const QString &column) -> const DepartmentKey * {
        for (const DepartmentKey &key : departmentKeys())
            if (table.compare(QLatin1String(key.table), Qt::CaseInsensitive) == 0
                && column.compare(QLatin1String(key.column), Qt::CaseInsensitive) == 0)
                return &key;
        return nullptr;
    };
    const auto walk = [&](Connection &schema) {
        int keyColumns = 0;
        for (const QString &table : departmentPlotTables()) {
            if (!schema.tableExists(table))
                continue;
            const QStringList columns = schema.tableColumns(table);
            for (const QString &column : columns) {
                const std::optional<PlotPart> part = partOfName(column);
                if (!part)
                    continue;
                ++keyColumns;
                const DepartmentKey *key = entryOf(table, column);
                EXPECT_NE(key, nullptr) << table.toStdString() << '.' << column.toStdString()
                                        << " keys a part of the plot but is not in departmentKeys()";
                if (key) {
                    EXPECT_EQ(key->part, *part) << table.toStdString() << '.' << column.toStdString();
                }
            }
        }
        return keyColumns;
    };

    Connection standIn;
    standIn.setDatabasePath(departmentPath);
    standIn.open();
    EXPECT_EQ(walk(standIn), 22);
    for (const DepartmentKey &key : departmentKeys()) {
        const QString table = QString::fromLatin1(key.table);
        EXPECT_TRUE(
            standIn.tableColumns(table).contains(QString::fromLatin1(key.column), Qt::CaseInsensitive))
            << key.table << '.' << key.column << " is no column of the department's";
        EXPECT_TRUE(departmentPlotTables().contains(table)) << key.table;
    }
    for (const char *sample : {"jet/nwind.mdb", "jet/DateTestDatabase.mdb"}) {
        Connection jet;
        jet.adoptHandle(readDepartmentFile(testFixture(QString::fromLatin1(sample)), true));
        EXPECT_EQ(walk(jet), 0) << sample;
    }
}

// Every row of a survey is stored under the survey's own date, its day, however the department wrote the
// dates (with a time of day or without, the survey one way and its rows another): the readers select a
// survey's rows by its date.
TEST_F(DepartmentImport, EveryRowOfASurveyIsStoredUnderTheSurveysDay)
{
    Connection department;
    openDepartment(department);
    for (const char *change : {
             "UPDATE Aufnahme SET KeyAufnahme = '1995-10-12 00:00:00' WHERE KeyAufnahme = '1995-10-12'",
             "UPDATE Klupp SET KeyAufnahme = '2005-09-30 00:00:00' WHERE KeyAufnahme = '2005-09-30'",
             "UPDATE HoehenNum SET KeyAufnahme = '2005-09-30 14:30:00' WHERE KeyAufnahme = '2005-09-30'",
             "UPDATE Strichliste SET KeyAufnahme = '1995-10-12 08:00:00' WHERE KeyBaumart = 'Ta'",
         })
        department.execute(QString::fromUtf8(change));
    department.close();
    EXPECT_TRUE(dbJQFeldImportieren(plotMuehlhalde, DataEnv1.ConndbZEF, bar));
    const QStringList days = {"'1995-10-12'", "'2005-09-30'"};
    for (const QString &table : plotTables) {
        const QStringList columns = sortedRows(
            DataEnv1.ConndbZEF, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
        if (!columns.contains(QStringLiteral("'KeyAufnahme'")))
            continue;
        for (const QString &day :
             sortedRows(DataEnv1.ConndbZEF,
                        QStringLiteral("SELECT DISTINCT KeyAufnahme FROM %1 WHERE KeyFeld = ?").arg(table),
                        {muehlhalde}))
            EXPECT_TRUE(days.contains(day)) << table.toStdString() << ": " << day.toStdString();
    }
    EXPECT_EQ(sortedRows(DataEnv1.ConndbZEF,
                         QStringLiteral("SELECT KeyAufnahme, count(*) FROM Klupp WHERE KeyFeld = ? GROUP BY "
                                        "KeyAufnahme"),
                         {muehlhalde}),
              (QStringList {"'1995-10-12'|4", "'2005-09-30'|3"}));
}

// A value of a plot that no importer would take refuses the plot before anything of it is stored, naming
// the plot, where the value lies (table, tree, survey) and the value as read: the bounds of the text
// import (ImportLimits.h) on keys, dates, tree numbers, diameters, heights and plot areas.
TEST_F(DepartmentImport, APlotWithAValueBeyondTheBoundsOfEveryImporterIsRefusedNamingIt)
{
    const QString plot = refusedPlot101;
    const QString diameterMm = QStringLiteral("ist kein möglicher Durchmesser (mehr als 0 bis 5000 mm).");
    const QString height = QStringLiteral("ist keine mögliche Höhe (mehr als 0 bis 100 m).");
    const QString caliper = QStringLiteral("Klupp, Baum 2, Aufnahme vom 12.10.1995: D1_mm „%1“ ");
    const QString heightOfTree1
        = QStringLiteral("HoehenNum, Baum 1, Aufnahme vom 12.10.1995: HoeheGesamt_m „%1“ ");
    const QString leavingDays = QStringLiteral("ist kein mögliches Ausscheidedatum (1800 bis heute).");
    const QString today = toIsoText(Today());
    const QString tomorrow = toIsoText(Date(Today().serial() + 1.0));
    struct Case
    {
        const char *table;
        QString change;
        const char *where;
        QString refusal; // empty: imported
        QStringList leftOut = {}; // what the import left out
    };
    // A tree of no species of the plot is left out, and with it its calipering of 1995.
    const auto treeThreeLeftOut = [](const QString &species) {
        return QStringList {
            "Baum 3 (Ausscheidegrund 3; Keimjahr 1911): die Baumart " + species
                + "; die Ergebnisse der Versuchsfläche sind ohne diesen Baum [Baum.Baumart].",
            "Kluppung von Baum 3 in der Aufnahme vom 12.10.1995 (D1 151 mm; D2 149 mm): die Versuchsfläche "
            "hat "
            "keinen Baum 3 (sie hat 3 Bäume mit den Nummern 1 bis 4; Baum 3 ist ausgelassen) [Klupp.KeyBNr].",
        };
    };
    const Case cases[] = {
        {"Klupp", "D1_mm = -5", "KeyBNr = 2 AND KeyAufnahme = '1995-10-12'",
         plot + caliper.arg("-5") + diameterMm},
        {"Klupp", "D1_mm = 0", "KeyBNr = 2 AND KeyAufnahme = '1995-10-12'",
         plot + caliper.arg("0") + diameterMm},
        {"Klupp", "D1_mm = 5001", "KeyBNr = 2 AND KeyAufnahme = '1995-10-12'",
         plot + caliper.arg("5.001") + diameterMm},
        {"Klupp", "D1_mm = 1e300", "KeyBNr = 2 AND KeyAufnahme = '1995-10-12'",
         plot + caliper.arg("1E+300") + diameterMm},
        {"Klupp", "D1_mm = 9e999", "KeyBNr = 2 AND KeyAufnahme = '1995-10-12'",
         plot + caliper.arg("inf") + diameterMm},
        {"Klupp", "D1_mm = 5000", "KeyBNr = 2 AND KeyAufnahme = '1995-10-12'", {}},
        // A key that cannot be one names nothing of the plot: its row is left out.
        {"Klupp",
         "KeyAufnahme = '1799-10-12'",
         "KeyBNr = 2 AND KeyAufnahme = '1995-10-12'",
         {},
         {"Kluppung von Baum 2 in der Aufnahme vom 12.10.1799 (D1 233 mm; D2 240 mm): die Versuchsfläche hat "
          "keine Aufnahme vom 12.10.1799 (sie hat die Aufnahmen vom 12.10.1995 und 30.09.2005) "
          "[Klupp.KeyAufnahme]."}},
        {"Klupp",
         "KeyBNr = 0",
         "KeyBNr = 2 AND KeyAufnahme = '1995-10-12'",
         {},
         {"Kluppung von Baum 0 in der Aufnahme vom 12.10.1995 (D1 233 mm; D2 240 mm): die Versuchsfläche hat "
          "keinen Baum 0 (sie hat 4 Bäume mit den Nummern 1 bis 4) [Klupp.KeyBNr]."}},
        {"HoehenNum", "HoeheGesamt_m = 1000", "KeyBNr = 1 AND KeyAufnahme = '1995-10-12'",
         plot + heightOfTree1.arg("1.000") + height},
        {"HoehenNum", "HoeheGesamt_m = -1", "KeyBNr = 1 AND KeyAufnahme = '1995-10-12'",
         plot + heightOfTree1.arg("-1") + height},
        {"HoehenNum", "HoeheGesamt_m = 9e999", "KeyBNr = 1 AND KeyAufnahme = '1995-10-12'",
         plot + heightOfTree1.arg("inf") + height},
        {"HoehenUnnum", "Durchmesser_mm = -5", "KeyCounter = 1",
         plot + "HoehenUnnum, Höhe Nr. 1, Aufnahme vom 12.10.1995: Durchmesser_mm „-5“ " + diameterMm},
        {"Aufnahme", "Feldgroesse = 1e300", "AufnahmeNr = 2",
         plot + "die Flächengröße „1E+300“ ha der Aufnahme vom 30.09.2005 ist nicht möglich (zu groß)."},
        {"Baum",
         "Baumart = 'F' || char(8203) || 'i'",
         "KeyBNr = 3",
         {},
         treeThreeLeftOut("„F\u200Bi“ enthält das unsichtbare Zeichen U+200B")},
        {"Baum",
         "Baumart = 'F' || char(8232) || 'i'",
         "KeyBNr = 3",
         {},
         treeThreeLeftOut("„F\u2028i“ enthält das unsichtbare Zeichen U+2028")},
        {"Baum",
         "Baumart = char(8238) || 'Fi'",
         "KeyBNr = 3",
         {},
         treeThreeLeftOut("„\u202EFi“ enthält das unsichtbare Zeichen U+202E")},
        {"Baum",
         "Baumart = char(160)",
         "KeyBNr = 3",
         {},
         treeThreeLeftOut("„\u00A0“ besteht nur aus Leerzeichen")},
        {"Feld", "Hauptbaumart = ''", "1 = 1", {}}, // missing, as Jet keeps an empty text
        {"Baum", "AusscheideDatum = '0100-01-01'", "KeyBNr = 3",
         plot + "Baum, Baum 3: AusscheideDatum „0100-01-01“ " + leavingDays},
        // A tree leaves once it stood at a survey, and not before it happened.
        {"Baum", "AusscheideDatum = '" + tomorrow + "'", "KeyBNr = 3",
         plot + "Baum, Baum 3: AusscheideDatum „" + tomorrow + "“ " + leavingDays},
        {"Baum", "AusscheideDatum = '" + today + "'", "KeyBNr = 3", {}},
        {"Baum", "AusscheideDatum = '1995-10-11'", "KeyBNr = 3",
         plot
             + "Baum, Baum 3: AusscheideDatum „1995-10-11“ liegt vor der ersten Aufnahme des Baums "
               "(12.10.1995)."},
        {"Baum", "AusscheideDatum = '1995-10-12'", "KeyBNr = 3", {}}, // removed at its first survey
        {"Baum",
         "AusscheideDatum = '1999-01-01', IDAusscheideGrund = 2",
         "KeyBNr = 4",
         {}}, // between its two
        // A tree without a species drops out of every run; so do a height of an unnumbered tree and a tally
        // row without one: each is left out, and the import's end says so.
        {"Baum", "Baumart = ''", "KeyBNr = 3", {}, treeThreeLeftOut("fehlt")},
        {"Baum", "Baumart = NULL", "KeyBNr = 3", {}, treeThreeLeftOut("fehlt")},
        {"HoehenUnnum",
         "Baumart = ''",
         "KeyCounter = 1",
         {},
         {"Höhe Nr. 1 in der Aufnahme vom 12.10.1995 (Durchmesser 312 mm; Höhe 26,5 m): die Baumart fehlt "
          "[HoehenUnnum.Baumart]."}},
        {"HoehenUnnum",
         "Baumart = NULL",
         "KeyCounter = 1",
         {},
         {"Höhe Nr. 1 in der Aufnahme vom 12.10.1995 (Durchmesser 312 mm; Höhe 26,5 m): die Baumart fehlt "
          "[HoehenUnnum.Baumart]."}},
        {"Strichliste",
         "KeyBaumart = ''",
         "KeyBaumart = 'Fi'",
         {},
         {"Strichliste im Kollektiv A_Gesamt in der Aufnahme vom 12.10.1995, Stufe 10 cm (14 bleibend; 0 "
          "ausscheidend): die Baumart fehlt; die Ergebnisse der Versuchsfläche sind ohne die Bäume dieser "
          "Strichliste [Strichliste.KeyBaumart]."}},
        // A tally row is found by its species.
        {"Strichliste", "AnzahlBB = 40000", "KeyBaumart = 'Fi'",
         plot
             + "Strichliste, Baumart Fi, Aufnahme vom 12.10.1995: AnzahlBB „40.000“ ist keine mögliche "
               "Anzahl (ganze Zahl von 0 bis 32767)."},
        {"Strichliste", "KeyDuStufe = 0", "KeyBaumart = 'Ta'",
         plot
             + "Strichliste, Baumart Ta, Aufnahme vom 12.10.1995: KeyDuStufe „0“ ist kein möglicher "
               "Durchmesser (mehr als 0 bis 500 cm)."},
    };
    const QStringList before = projectContent();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change.toStdString());
        importChangedExpecting({QStringLiteral("UPDATE %1 SET %2 WHERE IDFeld = 101 AND %3")
                                    .arg(QLatin1String(c.table), c.change, QLatin1String(c.where))},
                               c.refusal, {}, c.leftOut);
    }

    // The plot's key is bounded as a text import's field key.
    importInTrap(FeldIDSatz {101, QStringLiteral("Mühl\u200Bhalde/  3")}, Trap::Next);
    EXPECT_EQ(
        scriptedDialogs().errors().back().description,
        QStringLiteral("Die Versuchsfläche „Mühl\u200Bhalde/  3“ (Nummer 101) wird nicht importiert: der "
                       "Feldschlüssel enthält das unsichtbare Zeichen U+200B."));
    EXPECT_EQ(projectContent(), before);
}

// A plot whose name or number shows nothing forms a key that names no plot ("/  3"): refused, naming it.
TEST_F(DepartmentImport, APlotWhoseNameShowsNothingIsRefused)
{
    Connection department;
    openDepartment(department);
    const struct
    {
        const char *column;
        QString value; // none: Null
        QString problem; // empty: imported
    } cases[] = {
        {"VflName", QString(""), QStringLiteral("VflName fehlt")},
        {"VflName", QString(), QStringLiteral("VflName fehlt")},
        {"VflName", QStringLiteral("   "), QStringLiteral("VflName „   “ besteht nur aus Leerzeichen")},
        {"VflName", QStringLiteral("\u00A0"), QStringLiteral("VflName „\u00A0“ besteht nur aus Leerzeichen")},
        {"VflName", QStringLiteral("\u3164"),
         QStringLiteral("VflName „\u3164“ enthält kein sichtbares Zeichen")},
        {"FeldNr", QStringLiteral("\u3164"),
         QStringLiteral("FeldNr „\u3164“ enthält kein sichtbares Zeichen")},
        {"VflName", QStringLiteral("  Mühlhalde"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        department.execute(
            QStringLiteral("UPDATE Feld SET VflName = 'Mühlhalde', FeldNr = 3 WHERE IDFeld = 101"));
        department.execute(
            QStringLiteral("UPDATE Feld SET %1 = ? WHERE IDFeld = 101").arg(QLatin1String(c.column)),
            {c.value.isNull() ? SqlValue() : SqlValue(c.value)});
        // The key as the import dialog forms it.
        const QString name
            = QLatin1String(c.column) == QLatin1String("VflName") ? c.value : QStringLiteral("Mühlhalde");
        const QString number
            = QLatin1String(c.column) == QLatin1String("FeldNr") ? c.value : QStringLiteral("3");
        const FeldIDSatz plot {101, name + QStringLiteral("/  ") + number};
        CloseConnDb(DataEnv1.conndbjq2k);
        importExpecting(
            c.problem.isEmpty()
                ? QString()
                : QStringLiteral("Die Versuchsfläche „%1“ (Nummer 101) wird nicht importiert: Feld: %2.")
                      .arg(plot.KeyFeld, c.problem),
            [&] { EXPECT_EQ(countOf(DataEnv1.ConndbZEF, QStringLiteral("Klupp"), plot.KeyFeld), 7); }, plot);
    }
}

TEST_F(DepartmentImport, AnUnreadableDepartmentDatabaseIsReportedOnceWithItsPath)
{
    const QString textFile = folder.file(QStringLiteral("jqVFL.mdb"));
    {
        QFile file(textFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("IDFeld;VflName\r\n101;Mühlhalde\r\n");
    }
    const struct
    {
        QString path;
        std::int32_t number;
    } cases[] = {
        {textFile, dbErr::NotADatabase},
        {folder.file(QStringLiteral("fehlt.mdb")), dbErr::FileNotFound},
    };
    const QStringList before = projectContent();
    for (const auto &c : cases) {
        useDepartmentDatabase(c.path);
        const std::size_t errorsBefore = scriptedDialogs().errors().size();
        importInTrap(plotMuehlhalde, Trap::Next);
        ASSERT_EQ(scriptedDialogs().errors().size(), errorsBefore + 1) << c.path.toStdString();
        const ErrorReport &report = scriptedDialogs().errors().back();
        EXPECT_EQ(report.number, c.number);
        EXPECT_TRUE(report.description.contains(c.path)) << report.description.toStdString();
        EXPECT_TRUE(scriptedDialogs().msgBoxes().empty()) << "no second message";
        EXPECT_EQ(projectContent(), before);
        EXPECT_EQ(bar.value(), 0.0f);
    }
}
