// The table writers of the text import on an empty project database.
#include "common/DatabaseTestSupport.h"
#include "common/TestSupport.h"

#include "database/DemoData.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/modAdoFM.h"
#include "import/modImportJQ.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The part before the underscore is the plot name: FnInsertFeld, given this key as plot name,
// leaves "Vfl" in the caller's variable.
const QString feld = QStringLiteral("Vfl_3");
// A date without time of day. The tables are expected to show it as 2004-09-15, the message boxes
// as 15.09.2004.
const Date survey = Date::fromYmd(2004, 9, 15);

// Field and survey date are fixed here, so callers vary only the tree number, the measurements and
// the collective. A height is passed only where the HoehenNum writer needs one.
Kluppsatz caliper(std::int16_t nr, float d1, float d2, const QString &collective = QStringLiteral("A_Fuell"),
                  float height = 0.0f)
{
    return Kluppsatz {feld, survey, nr, d1, d2, collective, height};
}

class TextImportWriters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The database files have to be in the folder before FnInitDB is called, and a failure
        // there stops the test before its body runs.
        createMissingDatabases(folder.path());
        ASSERT_TRUE(FnInitDB());
    }
    // GoogleTest calls TearDown before the members are destroyed, so the global data environment
    // is reset while the temporary folder still exists.
    void TearDown() override { resetDataEnvironment(); }

    // Returns the global connection itself, not a copy, so the state a test reads is the state the
    // writers left behind.
    Connection &zef() { return DataEnv1.ConndbZEF; }
    int rows(const QString &table)
    {
        // A writer that runs alone leaves the connection closed, so the query has to open it
        // first.
        FnConnOpenDM(zef());
        return intScalar(zef(), QStringLiteral("SELECT count(*) FROM %1").arg(table));
    }
    // Gives each row as one text with the values joined by "|": text and dates in quotes, numbers
    // bare, a missing value as Null. The rows are sorted, so the expectations do not depend on the
    // order of writing.
    QStringList content(const QString &sql, const SqlParams &params = {})
    {
        FnConnOpenDM(zef());
        return sortedRows(zef(), sql, params);
    }
    // The rows in the order they were written.
    QStringList inOrder(const QString &sql)
    {
        // The query must name its column r and ask for ORDER BY rowid itself. This method only
        // collects the rows in the order the recordset delivers them.
        FnConnOpenDM(zef());
        Recordset rs;
        rs.open(sql, zef());
        QStringList texts;
        for (; !rs.eof(); rs.moveNext())
            texts << rs[u"r"].textOrEmpty();
        return texts;
    }

    TempProgramFolder folder;
};

} // namespace

TEST_F(TextImportWriters, EachWriterWritesItsRowOnceAndEachCheckSeesIt)
{
    // One record serves two writers: the Klupp case uses its diameters and collective, the
    // HoehenNum case its height of 27.5.
    const Kluppsatz k = caliper(7, 301.0f, 305.5f, QStringLiteral("A_Z-Baum"), 27.5f);
    FlaechenAuswertungSatz fa {feld, survey, QStringLiteral("A_Fuell"), QStringLiteral("Fi"), 12.5f, 40.25f};
    // The bounds are inclusive, so 0 to 0 makes an array of one element.
    VbArray<FlaechenAuswertungSatz> ranges(0, 0);
    ranges(0) = fa;
    struct Case
    {
        // Also the name of the table that is counted after the writes.
        const char *table;
        // Compared with the count of the whole table, which works because the database starts
        // empty and no two cases share a table.
        int rowsWritten;
        std::function<bool()> check;
        std::function<bool()> write;
    };
    // The lambdas capture by reference and run only in the loop below, so the records and the
    // array above must live until it ends.
    const Case cases[] = {
        {"Versuchsflaeche", 1, [&] { return FnExistVfl(QStringLiteral("Vfl"), zef()); },
         [&] { return FnInsertVfl(QStringLiteral("Vfl"), zef()); }},
        {"Feld", 1, [&] { return FnExistFeld(feld, zef()); },
         [&] {
             // FnInsertFeld changes its first argument, so each call gets a fresh copy. Otherwise
             // the second write would start from the shortened name.
             QString vfl = feld;
             return FnInsertFeld(vfl, feld, 3, zef());
         }},
        {"DatQuelle", 1, [&] { return FnExistDatQuelle(feld, zef()); },
         [&] { return FnInsertDatQuelle(feld, 3, zef()); }},
        {"Kollektiv", 3, [&] { return FnExistKoll(feld, QStringLiteral("A_Z-Baum"), zef()); },
         [&] { return FnInsertStdKollektive(feld, zef()); }},
        {"Aufnahme", 1, [&] { return FnExistAufnahme(feld, survey, zef()); },
         [&] { return FnInsertAufnahme(feld, survey, 0.25f, zef()); }},
        {"Klupp", 1, [&] { return FnExistKlupp(k, zef()); }, [&] { return FnInsertKlupp(k, zef()); }},
        {"HoehenNum", 1, [&] { return FnExistHoeheNum(k, zef()); },
         [&] { return FnInsertHoeheNum(k, zef()); }},
        {"Baumarten", 3,
         [&] { return FnExistBaumarten(feld, QStringLiteral("A_Fuell"), QStringLiteral("Fi"), zef()); },
         [&] { return FnInsertBaumarten(feld, QStringLiteral("*Fi"), zef()); }},
        {"FlaechenAuswertung", 1, [&] { return FnExistFlaechenAuswertung(fa, zef()); },
         [&] { return FnInsertFlaechenAuswertung(ranges, zef()); }},
    };
    // Each case runs check, write, check, write and expects false, true, true, false: the check
    // must follow the table, and the second write must notice the row already there.
    for (const Case &c : cases) {
        EXPECT_FALSE(c.check()) << c.table;
        EXPECT_TRUE(c.write()) << c.table;
        // Read directly after the write, before the next check can use the connection again.
        EXPECT_EQ(zef().state(), 0) << c.table << ": a writer alone closes the connection";
        EXPECT_TRUE(c.check()) << c.table;
        EXPECT_FALSE(c.write()) << c.table << ": written again";
        // Counted after the second write, so a repeated insert would show: Kollektiv must hold 3
        // rows, not 6.
        EXPECT_EQ(rows(QString::fromUtf8(c.table)), c.rowsWritten) << c.table;
    }
    // A row that already exists is turned down by the return value alone, without a message box.
    EXPECT_TRUE(scriptedDialogs().prompts().isEmpty());

    // Values as written; "today" as an ISO date.
    const QString today = toIsoText(Today());
    EXPECT_EQ(content("SELECT VflName, Aufnahmegruppe, SonderVfl, DatenstandVflDatei FROM Versuchsflaeche"),
              QStringList {"'Vfl'|'AdminTeam'|-1|'" + today + "'"});
    EXPECT_EQ(content("SELECT KeyFeld, VflName, dQuelle, Datenstand FROM Feld"),
              QStringList {"'Vfl_3'|'Vfl'|3|'" + today + "'"});
    // The caller passes only the key and the number 3; the text 'TXT' comes from the writer.
    EXPECT_EQ(content("SELECT KeyFeld, dQuelle, dQuelletext FROM DatQuelle"),
              QStringList {"'Vfl_3'|3|'TXT'"});
    EXPECT_EQ(content("SELECT KeyFeld, KeyAufnahme, Feldgroesse, Datenstand FROM Aufnahme"),
              QStringList {"'Vfl_3'|'2004-09-15'|0.25|'" + today + "'"});
    EXPECT_EQ(content("SELECT KeyFeld, KeyAufnahme, KeyBNr, D1, D2, KollAnspracheA FROM Klupp"),
              QStringList {"'Vfl_3'|'2004-09-15'|7|301|305.5|'A_Z-Baum'"});
    // The height 27.5 comes from the record, while 'stehend' is added by the writer.
    EXPECT_EQ(content("SELECT KeyBNr, HoeheMessart, HoeheGesamt FROM HoehenNum"),
              QStringList {"7|'stehend'|27.5"});
    // The record carries no value for GBBGesamt, so the column must stay Null rather than become
    // 0.
    EXPECT_EQ(content("SELECT KeyKollektiv, KeyBaumart, KeyAufnahme, DvDfMin, DvDfMax, GBBGesamt FROM "
                      "FlaechenAuswertung"),
              QStringList {"'A_Fuell'|'Fi'|'2004-09-15'|12.5|40.25|Null"});
}

TEST_F(TextImportWriters, FieldWriterShortensTheCallersPlotNameAlsoWhenTheFieldExists)
{
    // The variable goes in as the full field key and comes back as the plot name.
    QString vfl = feld;
    EXPECT_TRUE(FnInsertFeld(vfl, feld, 3, zef()));
    EXPECT_EQ(vfl, QStringLiteral("Vfl"));
    // Set back to the full key. Without this the "Vfl" of the first call would still be there, and
    // the check after the refused insert would prove nothing.
    vfl = feld;
    EXPECT_FALSE(FnInsertFeld(vfl, feld, 3, zef()));
    EXPECT_EQ(vfl, QStringLiteral("Vfl"));
    const QString traced
        = QStringLiteral("[modImportJQ] Public Function FnInsertFeld(KeyVfl As String, KeyFeld "
                         "As String, dQuelle As Integer, cnnZiel As ADODB.Connection) As Boolean");
    // The trace also holds other calls, and an entry may have text before the signature, so any
    // entry with this ending is enough.
    const QStringList trace = callTrace();
    EXPECT_TRUE(std::any_of(trace.cbegin(), trace.cend(),
                            [&](const QString &entry) { return entry.endsWith(traced); }));
}

TEST_F(TextImportWriters, StandardCollectivesFillWhatIsMissingInTheirOrder)
{
    FnConnOpenDM(zef());
    // Stored ahead of the writer, the middle one of the three collectives gets the first rowid.
    zef().execute(QStringLiteral("INSERT INTO Kollektiv (KeyFeld, KeyKollektiv) VALUES (?, 'A_Z-Baum')"),
                  {feld});
    // True although one collective already exists: adding the two missing ones counts as success.
    EXPECT_TRUE(FnInsertStdKollektive(feld, zef()));
    // The writer goes through A_Gesamt, A_Z-Baum, A_Fuell and skips what it finds, so the two new
    // rows follow the old one in that order.
    EXPECT_EQ(inOrder("SELECT KeyKollektiv AS r FROM Kollektiv ORDER BY rowid"),
              (QStringList {"A_Z-Baum", "A_Gesamt", "A_Fuell"}));
    // Now nothing is missing, so nothing is written and the result is false.
    EXPECT_FALSE(FnInsertStdKollektive(feld, zef()));
}

TEST_F(TextImportWriters, TreesCarryALeavingReasonOnlyWhenGivenAndTheUpdateNeedsAStoredTree)
{
    // Both trees get this date, but only the second has a reason. The first must therefore end up
    // with Null in both leaving columns.
    const Date left = Date::fromYmd(2010, 3, 1);
    EXPECT_TRUE(FnInsertBaum(Baumsatz {feld, 1, QStringLiteral("Fi"), QString(), left}, zef()));
    EXPECT_TRUE(FnInsertBaum(Baumsatz {feld, 2, QStringLiteral("Ta"), QStringLiteral("3"), left}, zef()));
    EXPECT_EQ(content("SELECT KeyBNr, Baumart, AusscheideGrund, AusscheideDatum FROM Baum"),
              (QStringList {"1|'Fi'|Null|Null", "2|'Ta'|'3'|'2010-03-01'"}));
    EXPECT_TRUE(FnExistBaum(feld, 2, zef()));
    EXPECT_FALSE(FnExistBaum(feld, 3, zef()));

    // The record names "Ta" while tree 1 is stored as "Fi". Only the leaving data may be taken
    // from it.
    EXPECT_TRUE(FnEintragADAT(Baumsatz {feld, 1, QStringLiteral("Ta"), QStringLiteral("1"), left}, zef()));
    // Tree 9 was never written. The update reports that by returning false and must not insert the
    // tree.
    EXPECT_FALSE(FnEintragADAT(Baumsatz {feld, 9, QString(), QStringLiteral("1"), left}, zef()));
    EXPECT_EQ(content("SELECT KeyBNr, Baumart, AusscheideGrund FROM Baum WHERE KeyBNr = 1"),
              QStringList {"1|'Fi'|'1'"})
        << "the species stays";
    EXPECT_TRUE(scriptedDialogs().prompts().isEmpty());
}

TEST_F(TextImportWriters, SpeciesListAndItsRowsPerStandardCollective)
{
    int nr = 0;
    // Four trees, numbered 1 to 4, but only three species, because "Fi" and "fi" count as one.
    for (const char *species : {"Ta", "Fi", "Bu", "fi"})
        FnInsertBaum(Baumsatz {feld, std::int16_t(++nr), QString::fromUtf8(species), {}, {}}, zef());
    const QString list = FnBaumartenListe(feld, zef());
    // Which spelling of the doubled species is returned is left open, so the list is compared in
    // lower case. The writer below gets a literal list for the same reason.
    EXPECT_EQ(list.toLower(), QStringLiteral("*bu*fi*ta")) << "species compare without regard to case";
    EXPECT_TRUE(FnInsertBaumarten(feld, QStringLiteral("*Bu*Fi*Ta"), zef()));
    // Species form the outer loop and collectives the inner one: 3 species times 3 collectives
    // give 9 rows, with the collectives in the same order for each species.
    EXPECT_EQ(inOrder("SELECT KeyBaumart || '/' || KeyKollektiv AS r FROM Baumarten ORDER BY rowid"),
              (QStringList {"Bu/A_Gesamt", "Bu/A_Z-Baum", "Bu/A_Fuell", "Fi/A_Gesamt", "Fi/A_Z-Baum",
                            "Fi/A_Fuell", "Ta/A_Gesamt", "Ta/A_Z-Baum", "Ta/A_Fuell"}));

    // A tree without species: a lone "*", and rows with an empty species key.
    const QString other = QStringLiteral("Ohne Art");
    FnConnOpenDM(zef());
    // The species column is not set, so it is Null in the stored tree.
    zef().execute(QStringLiteral("INSERT INTO Baum (KeyFeld, KeyBNr) VALUES (?, 1)"), {other});
    // Each species is preceded by "*", so an empty one leaves just the separator. That keeps it
    // apart from a field without trees, whose list is empty.
    EXPECT_EQ(FnBaumartenListe(other, zef()), QStringLiteral("*"));
    EXPECT_TRUE(FnInsertBaumarten(other, QStringLiteral("*"), zef()));
    // One row per standard collective, with the key stored as an empty text and not as Null.
    EXPECT_EQ(content("SELECT KeyBaumart FROM Baumarten WHERE KeyFeld = ?", {other}),
              (QStringList {"''", "''", "''"}));

    // A field without trees.
    EXPECT_EQ(FnBaumartenListe(QStringLiteral("leer"), zef()), QString());
    // An empty list holds no species at all, so no row is written and the result is false.
    EXPECT_FALSE(FnInsertBaumarten(QStringLiteral("leer"), QString(), zef()));
    // 9 rows for the three species and 3 for the empty one; the field without trees added none.
    EXPECT_EQ(rows(QStringLiteral("Baumarten")), 12);
}

TEST_F(TextImportWriters, DiameterRangesPerSurveyCollectiveAndSpecies)
{
    // Trees 1 and 2 are "Fi" and form one range, tree 3 is "Ta" and stands alone.
    for (std::int16_t nr : {1, 2, 3})
        FnInsertBaum(Baumsatz {feld, nr, nr == 3 ? QStringLiteral("Ta") : QStringLiteral("Fi"), {}, {}},
                     zef());
    // A tree counts with the mean of its two diameters divided by ten: (200 + 210) / 2 = 205 gives
    // 20.5, and tree 2 with (300 + 320) / 2 = 310 gives 31.0. These are the ends of the "Fi"
    // range.
    FnInsertKlupp(caliper(1, 200, 210), zef());
    FnInsertKlupp(caliper(2, 300, 320), zef());
    FnInsertKlupp(caliper(3, 400, 400), zef());

    // Passed in without bounds; FnDvDfMinMaxGet sizes it to one element per group, starting at 0.
    VbArray<FlaechenAuswertungSatz> ranges;
    FnDvDfMinMaxGet(feld, zef(), ranges);
    ASSERT_EQ(ranges.LBound(), 0);
    ASSERT_EQ(ranges.UBound(), 1);
    EXPECT_EQ(ranges(0),
              (FlaechenAuswertungSatz {feld, survey, QStringLiteral("A_Fuell"), QStringLiteral("Fi"), 20.5f,
                                       31.0f}));
    EXPECT_EQ(ranges(1).KeyBaumart, QStringLiteral("Ta"));
    EXPECT_FLOAT_EQ(ranges(1).DvDfMax, 40.0f);

    // Without calipered trees the array stays as it was; an array without elements cannot be written.
    FnDvDfMinMaxGet(QStringLiteral("leer"), zef(), ranges);
    // Still the two elements of the first call, so a caller that reuses an array cannot tell from
    // its size that nothing was found.
    EXPECT_EQ(ranges.UBound(), 1);
    // This array never had bounds, and the call for a field without trees gives it none, so the
    // writer fails with a subscript error instead of returning false.
    VbArray<FlaechenAuswertungSatz> none;
    FnDvDfMinMaxGet(QStringLiteral("leer"), zef(), none);
    EXPECT_EQ(errorNumberOf([&] { FnInsertFlaechenAuswertung(none, zef()); }), vbErr::SubscriptOutOfRange);
}

TEST_F(TextImportWriters, SpeciesAndRangesAgreeWithAnInventedField)
{
    InventedFieldOptions options;
    // Enough trees, surveys and species for several groups, so the order of the ranges is tested
    // along with their values.
    options.trees = 40;
    options.surveys = 3;
    options.species = 3;
    const SampleField field = inventField(options);
    FnConnOpenDM(zef());
    writeSampleField(zef(), field);

    // The expected text has a leading "*" too: species Bu and Fi would give "*Bu*Fi". Order and
    // spelling must match here.
    EXPECT_EQ(FnBaumartenListe(field.KeyFeld, zef()), u'*' + speciesOf(field).join(u'*'));
    VbArray<FlaechenAuswertungSatz> ranges;
    FnDvDfMinMaxGet(field.KeyFeld, zef(), ranges);
    const std::vector<SampleDiameterRange> expected = diameterRanges(field);
    // The array starts at 0, so its size is the upper bound plus one. The test stops on a
    // difference because the loop uses the same index for both lists.
    ASSERT_EQ(ranges.UBound() + 1, int(expected.size()));
    for (int i = 0; i <= ranges.UBound(); ++i) {
        EXPECT_EQ(ranges(i).KeyFeld, field.KeyFeld);
        EXPECT_TRUE(ranges(i).KeyAufnahme.sameDay(expected[i].KeyAufnahme)) << i;
        EXPECT_EQ(ranges(i).KeyKollektiv, expected[i].KeyKollektiv) << i;
        EXPECT_EQ(ranges(i).KeyBaumart, expected[i].KeyBaumart) << i;
        EXPECT_FLOAT_EQ(ranges(i).DvDfMin, expected[i].DvDfMin) << i;
        EXPECT_FLOAT_EQ(ranges(i).DvDfMax, expected[i].DvDfMax) << i;
    }
}

TEST_F(TextImportWriters, ARefusedInsertIsReportedAndRowsWrittenBeforeStayInTheUnit)
{
    FnConnOpenDM(zef());
    // RAISE(ABORT) undoes only the statement that fired the trigger and leaves the transaction
    // open, so earlier rows of the unit survive.
    zef().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Aufnahme BEGIN SELECT RAISE(ABORT, "
                                 "'abgelehnt'); END"));
    // Queued beforehand, since the message box comes up inside the writer call.
    scriptedDialogs().answerMsgBox(vbOK);
    {
        Transaction unit(zef());
        EXPECT_TRUE(FnInsertVfl(QStringLiteral("Vfl"), zef()));
        EXPECT_FALSE(FnInsertAufnahme(feld, survey, 0.25f, zef()));
        // A writer after the refused one still works within the same unit.
        EXPECT_TRUE(FnInsertDatQuelle(feld, 3, zef()));
        unit.commit();
    }
    // The refusal appears as a plain message box naming the keys, not as an error window.
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(
        scriptedDialogs().prompts(),
        QStringList {QStringLiteral("Abbruch: Fehler Datei Aufnahme; in Feld Vfl_3 u. Aufnahme 15.09.2004")});
    EXPECT_EQ(rows(QStringLiteral("Versuchsflaeche")), 1);
    EXPECT_EQ(rows(QStringLiteral("DatQuelle")), 1);
    EXPECT_EQ(rows(QStringLiteral("Aufnahme")), 0);
}

TEST_F(TextImportWriters, RefusedCaliperingAndTreeNameTheirKeys)
{
    FnConnOpenDM(zef());
    // Both places marked %1 take the table name, which also gives the two triggers different
    // names, as SQLite requires within one database.
    for (const char *table : {"Klupp", "Baum"})
        zef().execute(QStringLiteral("CREATE TRIGGER refuse%1 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, "
                                     "'abgelehnt'); END")
                          .arg(QString::fromUtf8(table)));
    // One answer for each of the two refused inserts.
    scriptedDialogs().answerMsgBox(vbOK);
    scriptedDialogs().answerMsgBox(vbOK);
    EXPECT_FALSE(FnInsertKlupp(caliper(12, 200, 200), zef()));
    EXPECT_FALSE(FnInsertBaum(Baumsatz {feld, 12, QStringLiteral("Fi"), {}, {}}, zef()));
    EXPECT_EQ(
        scriptedDialogs().prompts(),
        (QStringList {QStringLiteral("Abbruch: Fehler Datei Klupp; in Feld Vfl_3 u. Aufnahme.: 15.09.2004 "
                                     "u. BNr.: 12"),
                      QStringLiteral("Abbruch: Fehler Datei Aufnahme; in Feld Vfl_3 u. BNr.: 12")}));
}

TEST_F(TextImportWriters, SurveyDatesMatchOnTheirDayAStoredTimeOfDayDoesNot)
{
    // The whole part of the serial number is the day and the fraction the time, so adding 0.5
    // means noon of the same day.
    const Date withTime(survey.serial() + 0.5);
    EXPECT_TRUE(FnInsertAufnahme(feld, survey, 0.25f, zef()));
    EXPECT_TRUE(FnExistAufnahme(feld, withTime, zef())) << "the given date's time is dropped";
    FnConnOpenDM(zef());
    // Written directly, past FnInsertKlupp, so that the noon time really reaches the table.
    zef().execute(QStringLiteral("INSERT INTO Klupp (KeyFeld, KeyAufnahme, KeyBNr) VALUES (?, ?, 5)"),
                  {feld, withTime});
    // The check looks for the plain date, which is not equal to the stored date with noon, so the
    // row is not found.
    EXPECT_FALSE(FnExistKlupp(caliper(5, 0, 0), zef()));
}
