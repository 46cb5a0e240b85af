// The small lookups: the field list of the dialogs, the settings row, the diameter range of the open
// field and the volume tables.
#include "common/DatabaseTestSupport.h"
#include "common/TestSupport.h"

#include "database/ModdbManag.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "foundation/modAdoFM.h"
#include "platform/DatabaseErrors.h"
#include "platform/Recordset.h"
#include "platform/VbTypes.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Stands in for the dialog and records what the lookup does to the list.
class FakeFieldList : public FieldListDialog
{
public:
    void sdcVFLRemoveAll() override { items.clear(); }
    void sdcVFLAddItem(const QString &key) override { items.append(key); }
    // The list starts with an old entry, so a lookup that only appended would be caught.
    QStringList items {QStringLiteral("alter Eintrag")};
};

class Lookups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The connections are global and may still point into the folder of an earlier test, so
        // they are reset before the new databases are made.
        resetDataEnvironment();
        makeProgramDatabases(folder, QStringLiteral("field_spruce_fir.sql"), {});
    }
    // Runs before the fixture's members are destroyed, so the connections are let go while the
    // temporary folder still exists.
    void TearDown() override { resetDataEnvironment(); }

    TempProgramFolder folder;
};

// The options a choice selects, in their order, as "OptDMin(2)".
QStringList selected(const GenOptionChoice &choice)
{
    QStringList list;
    const std::pair<const char *, int> options[] = {{"OptDMin", choice.OptDMin},
                                                    {"OptBHDk", choice.OptBHDk},
                                                    {"OptBArtGruppen", choice.OptBArtGruppen},
                                                    {"OptnBHDvDf", choice.OptnBHDvDf},
                                                    {"OptInHektar", choice.OptInHektar}};
    for (const auto &[name, element] : options)
        if (element != 0)
            list.append(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(element));
    return list;
}

} // namespace

TEST_F(Lookups, FieldListInAscendingKeyOrderWithoutNulls)
{
    // Mixed case shows how the keys are ordered, and the NULL key must not become an empty entry.
    DataEnv1.ConndbZEF.execute(
        QStringLiteral("INSERT INTO Feld (KeyFeld) VALUES ('B'), (NULL), ('a'), ('C')"));
    FakeFieldList dialog;
    dbFeldGet(dialog, DataEnv1.ConndbZEF);
    // Case is ignored in the order: comparing by character code would put "a" behind all the
    // capitals.
    EXPECT_EQ(dialog.items,
              (QStringList {QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("C"),
                            QStringLiteral("Hohe Buche/  12"), QStringLiteral("O'Briens Wald")}));

    // Without a database the error window names the file; going on empties the list.
    DataEnv1.ConndbZEF.close();
    DataEnv1.ConndbZEF.setDatabasePath(folder.file(QStringLiteral("fehlt.sqlite")));
    // With this answer the procedure continues after the failed statement instead of ending.
    scriptedDialogs().answerError(Trap::Next);
    dbFeldGet(dialog, DataEnv1.ConndbZEF);
    // The entries of the first call are gone, so the list is cleared even if nothing can be read.
    EXPECT_TRUE(dialog.items.isEmpty());
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, dbErr::FileNotFound);
    EXPECT_TRUE(scriptedDialogs().errors()[0].description.contains(QStringLiteral("fehlt.sqlite")));
}

TEST_F(Lookups, SettingsRowFillsTheRecordAndChoosesOptions)
{
    struct Case
    {
        QString rows;
        float dMin;
        std::int16_t bhdk;
        QStringList chosen;
    };
    const Case cases[] = {
        {QStringLiteral("(1, 4.0, 2, -1, -1, -1)"),
         4.0f,
         2,
         {"OptDMin(2)", "OptBHDk(2)", "OptBArtGruppen(1)", "OptnBHDvDf(1)", "OptInHektar(1)"}},
        {QStringLiteral("(1, 6.0, 4, 0, 0, 0)"), 6.0f, 4, {"OptnBHDvDf(2)", "OptInHektar(2)"}},
        // Several rows: the last decides.
        {QStringLiteral("(1, 4.0, 2, -1, -1, -1), (2, 8.5, 3, 0, -1, 0)"),
         8.5f,
         3,
         {"OptnBHDvDf(2)", "OptInHektar(1)"}},
    };
    // A value without a matching option still reaches the record but chooses nothing: 8.5 and 3
    // name neither OptDMin nor OptBHDk. A false flag differs by group: grouping then selects no
    // option, while the other two select their second.
    for (const Case &c : cases) {
        DataEnv1.ConndbtZEF.execute(QStringLiteral("DELETE FROM gEinstellen"));
        // The values go in by column position, so the order in the case rows has to follow the
        // table.
        DataEnv1.ConndbtZEF.execute(QStringLiteral("INSERT INTO gEinstellen VALUES ") + c.rows);
        GenProgamControlSet record;
        // The row does not supply this field, so a value set beforehand must survive the call.
        record.KeyiModell = planningMode::Mode(7);
        const std::optional<GenOptionChoice> choice = dbFeldEinstellenGet(record);
        EXPECT_EQ(record.DMin, c.dMin);
        EXPECT_EQ(record.BHDk, c.bhdk);
        EXPECT_EQ(record.KeyiModell, planningMode::Mode(7));
        ASSERT_TRUE(choice.has_value()) << c.rows.toStdString();
        EXPECT_EQ(selected(*choice), c.chosen) << c.rows.toStdString();
    }
}

TEST_F(Lookups, EmptySettingsTableIsReportedAndChangesNothing)
{
    DataEnv1.ConndbtZEF.execute(QStringLiteral("DELETE FROM gEinstellen"));
    GenProgamControlSet record;
    record.DMin = 6.0f;
    scriptedDialogs().answerError(Trap::Leave);
    // Leaving after the error returns no choice at all, which a caller can tell apart from a
    // choice with nothing selected.
    EXPECT_FALSE(dbFeldEinstellenGet(record).has_value());
    EXPECT_EQ(scriptedDialogs().errors().front().procedure, QStringLiteral("dbFeldEinstellenGet"));
    EXPECT_EQ(record.DMin, 6.0f);

    // Going on past the error, the record's own values choose the options.
    scriptedDialogs().answerError(Trap::Next);
    // The 6.0 set above matches no option for the smallest diameter, so that group stays out of
    // the result.
    record.BHDk = 2;
    record.bnBHDvDf = vbTrue;
    const std::optional<GenOptionChoice> choice = dbFeldEinstellenGet(record);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(selected(*choice), QStringList({"OptBHDk(2)", "OptnBHDvDf(1)", "OptInHektar(2)"}));
}

TEST_F(Lookups, DiameterRangePerSpeciesByDataSource)
{
    gProgSet.AufnahmeStatus = surveyKind::CompanyInventory;
    // The ranges are read from the working database, so the field has to be copied there first.
    ASSERT_TRUE(TransferdbZEFToTZEF(QStringLiteral("Hohe Buche/  12")));
    gBestand.KeyFeld = QStringLiteral("Hohe Buche/  12");
    gBestand.nBArt = 3;
    gBestand.KeyBArt(1) = QStringLiteral("Fi");
    // The position here is the index into dMin and dMax below.
    gBestand.KeyBArt(2) = QStringLiteral("Ta");
    gBestand.KeyBArt(3) = QStringLiteral("Bu");
    VbArray<double> dMin;
    VbArray<double> dMax;
    struct Case
    {
        surveyKind::Kind source;
        double fiMin, fiMax, taMin, taMax;
    };
    for (const Case &c : {Case {surveyKind::PlotSurveys, 7.5, 52.0, 10.0, 61.0},
                          Case {surveyKind::CompanyInventory, 33.5, 33.5, 41.0, 41.0}}) {
        // The same field is read twice, and only the data source changes the ranges.
        gProgSet.AufnahmeStatus = c.source;
        dbDMaxMinGet(dMin, dMax);
        ASSERT_EQ(dMin.UBound(), 3);
        EXPECT_EQ(dMin(1), c.fiMin);
        EXPECT_EQ(dMax(1), c.fiMax);
        EXPECT_EQ(dMin(2), c.taMin);
        EXPECT_EQ(dMax(2), c.taMax);
        EXPECT_EQ(dMin(3), 0.0); // no rows of "Bu"
        EXPECT_EQ(dMax(3), 0.0);
    }

    // A plot without a stand summary of fir: its range is that of its measured trees, by hand from the
    // fixture: calipered 15.5 to 60 cm, tallied in the 14 cm class, an unnumbered height at 41 cm.
    gProgSet.AufnahmeStatus = surveyKind::PlotSurveys;
    Connection working;
    working.setDatabasePath(folder.file(dbtZEFFileName));
    working.open();
    // Only the summary of fir is removed, so spruce must keep its range from the summary while fir
    // falls back to its trees.
    working.execute(QStringLiteral("DELETE FROM FlaechenAuswertung WHERE KeyBaumart = 'Ta'"));
    dbDMaxMinGet(dMin, dMax);
    // The smallest of 14, 15.5 and 41 is the tallied class, the largest of 14, 60 and 41 a
    // calipered tree. With the summary the range was 10 to 61.
    EXPECT_EQ(dMin(2), 14.0);
    EXPECT_EQ(dMax(2), 60.0);
    EXPECT_EQ(dMax(1), 52.0);
    EXPECT_EQ(dMax(3), 0.0);
}

TEST_F(Lookups, VolumeTableListAndSmallestDiameterAndHeight)
{
    MTBArtNameGet();
    ASSERT_EQ(gProgSet.nMTListe, 3);
    // The list is ordered by species and then by table name, with one entry per pair.
    EXPECT_EQ(gMTListe(1), (MTSatz {QStringLiteral("Fi"), QStringLiteral("Grundner")}));
    EXPECT_EQ(gMTListe(2), (MTSatz {QStringLiteral("Fi"), QStringLiteral("Schober")}));
    EXPECT_EQ(gMTListe(3), (MTSatz {QStringLiteral("Ta"), QStringLiteral("Grundner")}));

    gBestand.nBArt = 2;
    gBestand.KeyBArt(1) = QStringLiteral("Fi");
    gBestand.KeyBArt(2) = QStringLiteral("Bu");
    gBArtVolDat.ReDim(0, 2);
    // A value left from before must be overwritten with 0 when the species has no table.
    gBArtVolDat(2).DMin = 5.0;
    MTDminHmin(1); // two tables: 7 cm from one, 2 m from the other
    MTDminHmin(2); // none
    EXPECT_EQ(gBArtVolDat(1).DMin, 7.0);
    EXPECT_EQ(gBArtVolDat(1).HMin, 2.0);
    EXPECT_EQ(gBArtVolDat(2).DMin, 0.0);
    EXPECT_EQ(gBArtVolDat(2).HMin, 0.0);

    // No volume table at all: the list keeps its entries, the count is 0.
    DataEnv1.ConndbZEF.execute(QStringLiteral("DELETE FROM Massentafel"));
    MTBArtNameGet();
    EXPECT_EQ(gProgSet.nMTListe, 0);
    // The old entries remain readable, so the count, not the size of the list, says how many are
    // valid.
    EXPECT_EQ(gMTListe(3).KeyMataName, QStringLiteral("Grundner"));
}
