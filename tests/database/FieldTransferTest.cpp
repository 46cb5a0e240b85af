// Moving a field into the working database, deleting fields and volume tables, and the table helpers,
// on the two fields of tests/fixtures/field_spruce_fir.sql.
#include "common/DatabaseTestSupport.h"
#include "common/TestSupport.h"

#include "database/ModdbManag.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/modAdoFM.h"
#include "inventory/InventoryAttachment.h"
#include "platform/Recordset.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString departmentKey = QStringLiteral("Hohe Buche/  12");
const QString quoteKey = QStringLiteral("O'Briens Wald");

const QStringList plotTables = {QStringLiteral("Feld"),
                                QStringLiteral("Kollektiv"),
                                QStringLiteral("Aufnahme"),
                                QStringLiteral("Baum"),
                                QStringLiteral("Baumarten"),
                                QStringLiteral("DatQuelle"),
                                QStringLiteral("FlaechenAuswertung"),
                                QStringLiteral("HoehenkurvePara"),
                                QStringLiteral("HoehenNum"),
                                QStringLiteral("HoehenUnnum"),
                                QStringLiteral("Klupp"),
                                QStringLiteral("Strichliste")};

class FieldTransfer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetDataEnvironment();
        createDatabaseFile(folder.file(dbZEFFileName),
                           databaseSchema(DatabaseKind::Project) + u'\n'
                               + readFile(testFixture("field_spruce_fir.sql")));
        createDatabaseFile(folder.file(dbBIFileName),
                           databaseSchema(DatabaseKind::Inventory) + u'\n'
                               + readFile(testFixture("field_spruce_fir_inventory.sql")));
        createMissingDatabases(folder.path());
        ASSERT_TRUE(FnInitDB());
        project.setDatabasePath(folder.file(dbZEFFileName));
        project.open();
        working.setDatabasePath(folder.file(dbtZEFFileName));
        working.open();
        inventory.setDatabasePath(folder.file(dbBIFileName));
        inventory.open();
        gProgSet.AufnahmeStatus = 1;
    }
    void TearDown() override { resetDataEnvironment(); }

    // A transfer puts a new file in the place of the working database: a connection open on the old
    // one is opened again.
    bool transfer(const QString &key)
    {
        const bool done = TransferdbZEFToTZEF(key);
        working.close();
        working.open();
        return done;
    }

    // The copied columns of each plot table, as the working database names them.
    QStringList copiedColumns(const QString &table)
    {
        QStringList columns = working.tableColumns(table);
        for (const char *left : {"VflName", "Datenstand", "HoeheMessart", "KollAnspracheA", "dQuelle"})
            if (table != QLatin1String("DatQuelle"))
                columns.removeAll(QLatin1String(left));
        return columns;
    }

    // The working database holds exactly the field's rows of every plot table.
    void expectWorkingHolds(const QString &key)
    {
        for (const QString &table : plotTables) {
            const QStringList columns = copiedColumns(table);
            EXPECT_EQ(tableRows(working, table, columns),
                      tableRows(project, table, columns, QStringLiteral("WHERE KeyFeld = ?"), {key}))
                << table.toStdString();
            EXPECT_GT(intScalar(working, QStringLiteral("SELECT count(*) FROM %1").arg(table)), 0)
                << table.toStdString();
        }
    }

    TempProgramFolder folder;
    Connection project;
    Connection working;
    Connection inventory;
};

} // namespace

TEST_F(FieldTransfer, CopiesExactlyTheFieldsRowsAndClosesBothConnections)
{
    // Each transfer replaces the previous field; the key is compared without regard to case.
    for (const QString &key : {quoteKey, departmentKey, QStringLiteral("hohe buche/  12"), quoteKey}) {
        EXPECT_TRUE(transfer(key)) << key.toStdString();
        expectWorkingHolds(key);
        EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM BI_Inventur")), 0);
        EXPECT_EQ(DataEnv1.ConndbtZEF.state(), 0);
        EXPECT_EQ(DataEnv1.ConndbZEF.state(), 0);
    }
    // Nulls stay Null, the field's text-import columns are not copied.
    EXPECT_EQ(intScalar(working,
                        QStringLiteral("SELECT count(*) FROM Feld WHERE Hauptbaumart IS NULL AND "
                                       "Zielsetzung IS NULL")),
              1);
}

TEST_F(FieldTransfer, InventoryTreesOnlyForACompanyInventoryField)
{
    gProgSet.AufnahmeStatus = 2;
    ASSERT_TRUE(transfer(departmentKey));
    const QStringList columns = working.tableColumns(QStringLiteral("BI_Inventur"));
    EXPECT_EQ(tableRows(working, QStringLiteral("BI_Inventur"), columns),
              tableRows(project, QStringLiteral("BI_Inventur"), columns, QStringLiteral("WHERE KeyFeld = ?"),
                        {departmentKey}));
    EXPECT_EQ(tableRows(working, QStringLiteral("BI_Inventur"), columns).size(), 2);

    // A field of plot surveys after it: the inventory trees of the previous field are gone.
    gProgSet.AufnahmeStatus = 1;
    ASSERT_TRUE(transfer(quoteKey));
    EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM BI_Inventur")), 0);
}

TEST_F(FieldTransfer, FailedAppendLeavesThePreviousFieldAndTellsTheUser)
{
    ASSERT_TRUE(transfer(quoteKey));
    // An old working database without a column that the copy needs.
    // (its calipering index does not hold the diameters yet)
    working.execute(QStringLiteral("DROP INDEX Klupp_KeyFeld_KeyAufnahme_KeyBNr"));
    working.execute(QStringLiteral("ALTER TABLE Klupp DROP COLUMN D2"));
    for (int choice : {Trap::Next, Trap::Leave}) {
        scriptedDialogs().answerError(choice);
        scriptedDialogs().answerMsgBox(vbOK);
        EXPECT_FALSE(transfer(departmentKey)) << choice;
        ASSERT_FALSE(scriptedDialogs().errors().empty());
        EXPECT_EQ(scriptedDialogs().errors().back().procedure, QStringLiteral("TabDatAnfuegen"));
        EXPECT_TRUE(
            scriptedDialogs().prompts().last().contains(QStringLiteral("Arbeitsdatenbank ist unverändert")));
        EXPECT_EQ(
            intScalar(working, QStringLiteral("SELECT count(*) FROM Feld WHERE KeyFeld = ?"), {quoteKey}), 1);
        EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Feld")), 1);
        EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Baum")), 2);
        EXPECT_EQ(DataEnv1.ConndbtZEF.state(), 0);
        EXPECT_FALSE(QFile::exists(folder.file(dbtZEFFileName) + QStringLiteral(".neu")));
    }

    // Ending the program in the middle leaves the working database as it was, too.
    scriptedDialogs().answerError(Trap::End);
    EXPECT_THROW(TransferdbZEFToTZEF(departmentKey), ProgramEnded);
    working.close();
    working.open();
    EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Baum WHERE KeyFeld = ?"), {quoteKey}),
              2);
    EXPECT_FALSE(QFile::exists(folder.file(dbtZEFFileName) + QStringLiteral(".neu")));
}

TEST_F(FieldTransfer, AWorkingDatabaseInUseIsNotReplaced)
{
    ASSERT_TRUE(transfer(quoteKey));
    {
        // A unit open on the working connection keeps its file: the new one is not put in its place.
        Transaction unit(DataEnv1.ConndbtZEF);
        scriptedDialogs().answerError(Trap::Leave);
        scriptedDialogs().answerMsgBox(vbOK);
        EXPECT_FALSE(transfer(departmentKey));
        ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
        EXPECT_EQ(scriptedDialogs().errors().front().procedure, QStringLiteral("TransferdbZEFToTZEF"));
        EXPECT_TRUE(scriptedDialogs().errors().front().description.contains(QStringLiteral("in Gebrauch")));
    }
    EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Feld WHERE KeyFeld = ?"), {quoteKey}),
              1);
    EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Feld")), 1);
    EXPECT_FALSE(QFile::exists(folder.file(dbtZEFFileName) + QStringLiteral(".neu")));
}

TEST_F(FieldTransfer, TheNewWorkingDatabaseKeepsTheOldOnesSchemaResultsAndSettings)
{
    // The results of the last runs, the settings row, an index, a trigger and the engine's statistics
    // of the old file, and what a connection open across the transfer sees.
    ASSERT_TRUE(transfer(quoteKey));
    working.execute(QStringLiteral("INSERT INTO Bestand (KeyFeld, KeyBArt, mBHD, cmGfl) VALUES "
                                   "('Alt', 'Fi', 6, 0.25), ('Alt', 'Ta', 10, NULL)"));
    working.execute(QStringLiteral("DELETE FROM Bestand WHERE KeyBArt = 'Fi'"));
    working.execute(QStringLiteral("UPDATE gEinstellen SET BHDk = 2"));
    working.execute(QStringLiteral("CREATE INDEX Klupp_D1 ON Klupp (D1)"));
    working.execute(QStringLiteral("CREATE TRIGGER keinEinwuchs AFTER INSERT ON Klupp "
                                   "BEGIN UPDATE gEinstellen SET BHDk = BHDk + 1; END"));
    const auto schema = [&] {
        return tableRows(working, QStringLiteral("sqlite_master"),
                         {QStringLiteral("type"), QStringLiteral("name"), QStringLiteral("sql")},
                         QStringLiteral("ORDER BY type, name"));
    };
    const auto everyRow = [&](const QString &table) {
        return tableRows(working, table, QStringList {QStringLiteral("rowid")} + working.tableColumns(table));
    };
    const QStringList kept
        = {QStringLiteral("Bestand"), QStringLiteral("gEinstellen"), QStringLiteral("sqlite_stat1")};
    const QStringList schemaBefore = schema();
    std::vector<QStringList> rowsBefore;
    for (const QString &table : kept)
        rowsBefore.push_back(everyRow(table));

    Connection open(QStringLiteral("across"));
    open.setDatabasePath(folder.file(dbtZEFFileName));
    open.open();
    ASSERT_TRUE(transfer(departmentKey));

    expectWorkingHolds(departmentKey);
    EXPECT_EQ(schema(), schemaBefore);
    for (qsizetype i = 0; i < kept.size(); ++i)
        EXPECT_EQ(everyRow(kept[i]), rowsBefore[std::size_t(i)]) << kept[i].toStdString();
    // The trigger did not act on the copy; the rows are the old ones with their own numbers.
    EXPECT_EQ(everyRow(QStringLiteral("Bestand")),
              QStringList {QStringLiteral("2|'Alt'|'Ta'|Null|Null|Null|Null|Null|Null|Null|10|Null|Null|Null|"
                                          "Null|Null|Null|Null|Null|Null")});
    // A connection open on the old file goes on reading it until it is opened again.
    EXPECT_EQ(intScalar(open, QStringLiteral("SELECT count(*) FROM Feld WHERE KeyFeld = ?"), {quoteKey}), 1);
    open.close();
    open.open();
    EXPECT_EQ(intScalar(open, QStringLiteral("SELECT count(*) FROM Feld WHERE KeyFeld = ?"), {quoteKey}), 0);
    EXPECT_FALSE(QFile::exists(folder.file(dbtZEFFileName) + QStringLiteral(".neu")));
}

TEST_F(FieldTransfer, MissingProjectDatabaseIsAFailedTransfer)
{
    DataEnv1.ConndbZEF.close();
    DataEnv1.ConndbZEF.setDatabasePath(folder.file(QStringLiteral("fehlt.sqlite")));
    scriptedDialogs().answerError(Trap::Leave);
    scriptedDialogs().answerMsgBox(vbOK);
    EXPECT_FALSE(TransferdbZEFToTZEF(departmentKey));
    EXPECT_EQ(scriptedDialogs().errors().front().procedure, QStringLiteral("TransferdbZEFToTZEF"));
    EXPECT_EQ(DataEnv1.ConndbtZEF.state(), 0);
    EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Feld")), 0);
}

TEST_F(FieldTransfer, ExistenceTestByTableNameWithoutRegardToCase)
{
    EXPECT_TRUE(FeldExist(QStringLiteral("baum"), quoteKey, project));
    EXPECT_TRUE(FeldExist(QStringLiteral("VERSUCHSFLAECHE"), QStringLiteral("Hohe Buche"), project));
    EXPECT_FALSE(FeldExist(QStringLiteral("Klupp"), QStringLiteral("Kein Feld"), project));

    QString sql = QStringLiteral("unverändert");
    SqlParams params;
    SqlBilden(QStringLiteral("Bestand"), quoteKey, sql, params);
    EXPECT_EQ(sql, QStringLiteral("unverändert"));

    // A table without an existence query is reported, and the test counts as failed.
    scriptedDialogs().answerError(Trap::Leave);
    bool failed = false;
    EXPECT_FALSE(FeldExist(QStringLiteral("Bestand"), quoteKey, project, &failed));
    EXPECT_TRUE(failed);
    EXPECT_EQ(scriptedDialogs().errors().front().procedure, QStringLiteral("FeldExist"));
}

class FieldDeletion : public FieldTransfer, public ::testing::WithParamInterface<std::pair<QString, QString>>
{
};

TEST_P(FieldDeletion, RemovesTheFieldFromEveryTableAndNothingElse)
{
    const auto &[deleted, kept] = GetParam();
    const QStringList projectTables = plotTables
        + QStringList {QStringLiteral("BI_Inventur"), QStringLiteral("BI_Vorinventur"),
                       QStringLiteral("BI_Zuwachs"), QStringLiteral("BI_ZEF_BARTZuordnung")};
    const QStringList inventoryTables = {QStringLiteral("BI_DataBase"), QStringLiteral("BAGruppenZuordnung")};
    ASSERT_TRUE(transfer(deleted));
    const int workingRows = intScalar(working, QStringLiteral("SELECT count(*) FROM Klupp"));
    auto keptRows = [&, keptKey = kept](Connection &c, const QString &table) {
        return tableRows(c, table, c.tableColumns(table), QStringLiteral("WHERE KeyFeld = ?"), {keptKey});
    };
    std::vector<QStringList> before;
    for (const QString &table : projectTables)
        before.push_back(keptRows(project, table));
    for (const QString &table : inventoryTables)
        before.push_back(keptRows(inventory, table));

    EXPECT_TRUE(LoeschenFelddbZOF(deleted));

    size_t n = 0;
    for (const QString &table : projectTables) {
        EXPECT_EQ(intScalar(project, QStringLiteral("SELECT count(*) FROM %1 WHERE KeyFeld = ?").arg(table),
                            {deleted}),
                  0)
            << table.toStdString();
        EXPECT_EQ(keptRows(project, table), before[n++]) << table.toStdString();
    }
    for (const QString &table : inventoryTables) {
        EXPECT_EQ(intScalar(inventory, QStringLiteral("SELECT count(*) FROM %1 WHERE KeyFeld = ?").arg(table),
                            {deleted}),
                  0)
            << table.toStdString();
        EXPECT_EQ(keptRows(inventory, table), before[n++]) << table.toStdString();
    }
    EXPECT_EQ(intScalar(project, QStringLiteral("SELECT count(*) FROM Versuchsflaeche")), 2);
    EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Klupp")), workingRows);
}

INSTANTIATE_TEST_SUITE_P(BothKeys, FieldDeletion,
                         ::testing::Values(std::pair {departmentKey, quoteKey},
                                           std::pair {quoteKey, departmentKey}));

TEST_F(FieldTransfer, FailedDeletionDeletesNothing)
{
    project.execute(QStringLiteral("DROP TABLE BI_Zuwachs"));
    scriptedDialogs().answerError(Trap::Leave);
    scriptedDialogs().answerMsgBox(vbOK);
    EXPECT_FALSE(LoeschenFelddbZOF(departmentKey));
    EXPECT_EQ(scriptedDialogs().errors().front().procedure, QStringLiteral("dbFeldLoeschen"));
    EXPECT_TRUE(scriptedDialogs().prompts().last().contains(QStringLiteral("nicht gelöscht")));
    EXPECT_EQ(
        intScalar(project, QStringLiteral("SELECT count(*) FROM Feld WHERE KeyFeld = ?"), {departmentKey}),
        1);
    EXPECT_EQ(
        intScalar(project, QStringLiteral("SELECT count(*) FROM Klupp WHERE KeyFeld = ?"), {departmentKey}),
        9);
    EXPECT_EQ(intScalar(inventory, QStringLiteral("SELECT count(*) FROM BI_DataBase WHERE KeyFeld = ?"),
                        {departmentKey}),
              1);
}

TEST_F(FieldTransfer, DeletionJoinsTheCallersUnitWithTheInventoryAttached)
{
    Connection &zef = DataEnv1.ConndbZEF;
    const auto count = [&](Connection &c, const char *table) {
        return intScalar(c, QStringLiteral("SELECT count(*) FROM %1 WHERE KeyFeld = ?").arg(table),
                         {departmentKey});
    };
    {
        // Undone with the caller's unit.
        InventoryAttachment attached(zef);
        Transaction unit(zef);
        EXPECT_TRUE(LoeschenFelddbZOF(departmentKey, zef));
        EXPECT_EQ(zef.unitDepth(), 1);
        EXPECT_EQ(intScalar(zef, QStringLiteral("SELECT count(*) FROM bi.BI_DataBase WHERE KeyFeld = ?"),
                            {departmentKey}),
                  0);
    }
    EXPECT_EQ(count(project, "Klupp"), 9);
    EXPECT_EQ(count(inventory, "BI_DataBase"), 1);
    {
        InventoryAttachment attached(zef);
        Transaction unit(zef);
        EXPECT_TRUE(LoeschenFelddbZOF(departmentKey, zef));
        unit.commit();
    }
    EXPECT_EQ(count(project, "Klupp"), 0);
    EXPECT_EQ(count(project, "Feld"), 0);
    EXPECT_EQ(count(inventory, "BI_DataBase"), 0);
    EXPECT_EQ(count(inventory, "BAGruppenZuordnung"), 0);
    EXPECT_EQ(intScalar(zef, QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name = 'bi'")),
              0)
        << "detached when released";
}

TEST_F(FieldTransfer, PlotGroupRowsGoByTheGroupNameOfTheKey)
{
    EXPECT_TRUE(dbFeldLoeschen(QStringLiteral("Versuchsflaeche"), departmentKey, project));
    EXPECT_EQ(tableRows(project, QStringLiteral("Versuchsflaeche"), {QStringLiteral("VflName")}),
              QStringList {QStringLiteral("'O''Briens Wald'")});
}

TEST_F(FieldTransfer, VolumeTablesAreFoundAndDeletedBySpeciesAndName)
{
    EXPECT_TRUE(FnMSTExit(QStringLiteral("Fi"), QStringLiteral("Schober"), project));
    EXPECT_FALSE(FnMSTExit(QStringLiteral("Ta"), QStringLiteral("Schober"), project));
    dbiBArtMSTLoeschen(QStringLiteral("Fi"), QStringLiteral("Grundner"), project);
    EXPECT_EQ(tableRows(project, QStringLiteral("Massentafel"),
                        {QStringLiteral("KeyBaumart"), QStringLiteral("KeyMataName")}),
              (QStringList {QStringLiteral("'Fi'|'Schober'"), QStringLiteral("'Ta'|'Grundner'")}));
}
