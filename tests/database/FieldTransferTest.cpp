// Moving a field into the working database, deleting fields and volume tables, and the table helpers,
// on the two fields of tests/fixtures/field_spruce_fir.sql.
#include "common/DatabaseTestSupport.h"
#include "common/FreshProcess.h"
#include "common/SmallDisks.h"
#include "common/TestSupport.h"

#include "database/ModdbManag.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "foundation/modAdoFM.h"
#include "platform/Connection.h"
#include "platform/DatabaseErrors.h"
#include "platform/Recordset.h"
#include "platform/SqlValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {

const QString departmentKey = QStringLiteral("Hohe Buche/  12");
const QString quoteKey = QStringLiteral("O'Briens Wald");
// What the engine's check says of a sound database file.
const QStringList wholeDatabase = {QStringLiteral("'ok'")};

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
        makeProgramDatabases(folder, QStringLiteral("field_spruce_fir.sql"),
                             QStringLiteral("field_spruce_fir_inventory.sql"));
        if (HasFatalFailure())
            return;
        project.setDatabasePath(folder.file(dbZEFFileName));
        project.open();
        working.setDatabasePath(folder.file(dbtZEFFileName));
        working.open();
        inventory.setDatabasePath(folder.file(dbBIFileName));
        inventory.open();
        gProgSet.AufnahmeStatus = surveyKind::PlotSurveys;
    }
    void TearDown() override { resetDataEnvironment(); }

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
        EXPECT_TRUE(TransferdbZEFToTZEF(key)) << key.toStdString();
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
    gProgSet.AufnahmeStatus = surveyKind::CompanyInventory;
    ASSERT_TRUE(TransferdbZEFToTZEF(departmentKey));
    const QStringList columns = working.tableColumns(QStringLiteral("BI_Inventur"));
    EXPECT_EQ(tableRows(working, QStringLiteral("BI_Inventur"), columns),
              tableRows(project, QStringLiteral("BI_Inventur"), columns, QStringLiteral("WHERE KeyFeld = ?"),
                        {departmentKey}));
    EXPECT_EQ(tableRows(working, QStringLiteral("BI_Inventur"), columns).size(), 2);

    // A field of plot surveys after it: the inventory trees of the previous field are gone.
    gProgSet.AufnahmeStatus = surveyKind::PlotSurveys;
    ASSERT_TRUE(TransferdbZEFToTZEF(quoteKey));
    EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM BI_Inventur")), 0);
}

TEST_F(FieldTransfer, FailedAppendLeavesThePreviousFieldAndTellsTheUser)
{
    ASSERT_TRUE(TransferdbZEFToTZEF(quoteKey));
    // A working database that refuses the field's calipered trees (another program's trigger).
    working.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Klupp BEGIN SELECT RAISE(ABORT, "
                                   "'abgelehnt'); END"));
    for (int choice : {Trap::Next, Trap::Leave}) {
        scriptedDialogs().answerError(choice);
        scriptedDialogs().answerMsgBox(vbOK);
        EXPECT_FALSE(TransferdbZEFToTZEF(departmentKey)) << choice;
        ASSERT_FALSE(scriptedDialogs().errors().empty());
        EXPECT_EQ(scriptedDialogs().errors().back().procedure, QStringLiteral("TabDatAnfuegen"));
        EXPECT_TRUE(
            scriptedDialogs().prompts().last().contains(QStringLiteral("Arbeitsdatenbank ist unverändert")));
        EXPECT_EQ(
            intScalar(working, QStringLiteral("SELECT count(*) FROM Feld WHERE KeyFeld = ?"), {quoteKey}), 1);
        EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Feld")), 1);
        EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Baum")), 2);
        EXPECT_EQ(DataEnv1.ConndbtZEF.state(), 0);
    }

    // Ending the program in the middle leaves the working database as it was, too.
    scriptedDialogs().answerError(Trap::End);
    EXPECT_THROW(TransferdbZEFToTZEF(departmentKey), ProgramEnded);
    EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Baum WHERE KeyFeld = ?"), {quoteKey}),
              2);
}

TEST_F(FieldTransfer, AUnitOpenOnTheWorkingConnectionRefusesTheTransfer)
{
    ASSERT_TRUE(TransferdbZEFToTZEF(quoteKey));
    {
        // The transfer would become part of that unit, which another procedure commits or rolls back.
        Transaction unit(DataEnv1.ConndbtZEF);
        scriptedDialogs().answerError(Trap::Leave);
        scriptedDialogs().answerMsgBox(vbOK);
        EXPECT_FALSE(TransferdbZEFToTZEF(departmentKey));
        ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
        EXPECT_EQ(scriptedDialogs().errors().front().procedure, QStringLiteral("TransferdbZEFToTZEF"));
        EXPECT_TRUE(scriptedDialogs().errors().front().description.contains(QStringLiteral("in Gebrauch")));
    }
    EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Feld WHERE KeyFeld = ?"), {quoteKey}),
              1);
    EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Feld")), 1);
}

TEST_F(FieldTransfer, KeepsTheWorkingDatabasesSchemaAndSettingsAndDropsTheResultsBefore)
{
    // The settings row, an index of the user's and the engine's statistics of the working database, and what
    // a connection open across the transfer sees; the results of the last runs, which belong to the field
    // before, go.
    ASSERT_TRUE(TransferdbZEFToTZEF(quoteKey));
    working.execute(QStringLiteral("INSERT INTO Bestand (KeyFeld, KeyBArt, mBHD, cmGfl) VALUES "
                                   "('Alt', 'Fi', 6, 0.25), ('Alt', 'Ta', 10, NULL)"));
    working.execute(QStringLiteral("DELETE FROM Bestand WHERE KeyBArt = 'Fi'"));
    working.execute(QStringLiteral("UPDATE gEinstellen SET BHDk = 2"));
    working.execute(QStringLiteral("CREATE INDEX Klupp_D1 ON Klupp (D1)"));
    working.execute(
        QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ('Klupp', 'Klupp_D1', '9 3')"));
    const auto schema = [&] {
        return tableRows(working, QStringLiteral("sqlite_master"),
                         {QStringLiteral("type"), QStringLiteral("name"), QStringLiteral("sql")},
                         QStringLiteral("ORDER BY type, name"));
    };
    const auto everyRow = [&](const QString &table) {
        return tableRows(working, table, QStringList {QStringLiteral("rowid")} + working.tableColumns(table));
    };
    working.execute(
        QStringLiteral("INSERT INTO Nutzung (KeyBArt, PrognoseJahr, mBHD) VALUES ('Fi', 2027, 6)"));
    const QStringList kept = {QStringLiteral("gEinstellen"), QStringLiteral("sqlite_stat1")};
    const QStringList schemaBefore = schema();
    std::vector<QStringList> rowsBefore;
    for (const QString &table : kept)
        rowsBefore.push_back(everyRow(table));

    // (`working` stays open across the transfer.)
    ASSERT_TRUE(TransferdbZEFToTZEF(departmentKey));

    expectWorkingHolds(departmentKey);
    EXPECT_EQ(schema(), schemaBefore);
    for (qsizetype i = 0; i < kept.size(); ++i)
        EXPECT_EQ(everyRow(kept[i]), rowsBefore[std::size_t(i)]) << kept[i].toStdString();
    for (const char *results : {"Bestand", "Period", "Matrix", "Gleichgewichtskurve", "Nutzung"})
        EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(results))),
                  0)
            << results;
    EXPECT_EQ(sortedRows(working, QStringLiteral("PRAGMA integrity_check")), wholeDatabase);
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
    ASSERT_TRUE(TransferdbZEFToTZEF(deleted));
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
    // The last deletion, of the species-group assignments in the inventory file, refused (another program's
    // trigger): the rows deleted before it in both files come back. (A trigger, not a table or column taken
    // away: a file without them is not opened at all.)
    inventory.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON BAGruppenZuordnung BEGIN SELECT "
                                     "RAISE(ABORT, 'abgelehnt'); END"));
    scriptedDialogs().answerError(Trap::Leave);
    scriptedDialogs().answerMsgBox(vbOK);
    EXPECT_FALSE(LoeschenFelddbZOF(departmentKey));
    EXPECT_EQ(scriptedDialogs().errors().front().procedure, QStringLiteral("dbFeldLoeschen"));
    EXPECT_TRUE(scriptedDialogs().errors().front().description.contains(QStringLiteral("abgelehnt")));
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
    // The inventory is attached before each unit begins and detached after it ends.
    attachInventoryDatabase(zef);
    {
        // Undone with the caller's unit.
        Transaction unit(zef);
        EXPECT_TRUE(LoeschenFelddbZOF(departmentKey, zef));
        EXPECT_EQ(zef.unitDepth(), 1);
        EXPECT_EQ(intScalar(zef, QStringLiteral("SELECT count(*) FROM bi.BI_DataBase WHERE KeyFeld = ?"),
                            {departmentKey}),
                  0);
    }
    detachInventoryDatabase(zef);
    EXPECT_EQ(count(project, "Klupp"), 9);
    EXPECT_EQ(count(inventory, "BI_DataBase"), 1);
    attachInventoryDatabase(zef);
    {
        Transaction unit(zef);
        EXPECT_TRUE(LoeschenFelddbZOF(departmentKey, zef));
        unit.commit();
    }
    detachInventoryDatabase(zef);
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

// A folder left by an opening of an earlier version is in nobody's way; what is in the place of the
// engine's journal is named with what keeps it from being used, and the previous field stays.
TEST_F(FieldTransfer, WhatIsInThePlaceOfTheJournalIsNamed)
{
    const QString path = folder.file(dbtZEFFileName);
    const QString journal = path + QStringLiteral("-journal");
    const QString other = folder.file(QStringLiteral("anderes-journal"));
    ASSERT_TRUE(QDir().mkdir(path + QStringLiteral(".neu")));
    ASSERT_TRUE(TransferdbZEFToTZEF(quoteKey));
    const bool root = geteuid() == 0;
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
        QString named; // the error's description begins with it
        bool asNobody = false;
    };
    const Case cases[] = {
        // (It keeps the file from being opened already.)
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(journal)); },
         QStringLiteral(
             "Die Datenbank '%1' kann nicht geöffnet werden (der Ordner '%1-journal' ist im Weg): ")
             .arg(path)},
        {"a link", [&] { ASSERT_TRUE(QFile::link(other, journal)); },
         QStringLiteral("Die Daten konnten nicht in der Datenbank '%1' gespeichert werden (die Verknüpfung "
                        "'%1-journal' auf '%2' ist im Weg). ")
             .arg(path, other)},
        // Permissions do not bind root: then the opening runs as an unprivileged user, the journal is root's.
        {"a journal that may not be written",
         [&] {
             makeUnwritableJournal(journal, {folder.path(), path});
         },
         QStringLiteral("Die Daten konnten nicht in der Datenbank '%1' gespeichert werden (die Journaldatei "
                        "'%1-journal' %2). ")
             .arg(path,
                  root ? QStringLiteral("gehört dem Benutzer „root“ und darf von diesem Programm nicht "
                                        "geschrieben werden")
                       : QStringLiteral("ist schreibgeschützt")),
         root},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // (In place of the cleared journal the opening keeps.)
        QFile::remove(journal);
        c.prepare();
        checkInChildProcess(
            [&] {
                scriptedDialogs().answerError(Trap::Leave);
                scriptedDialogs().answerMsgBox(vbOK);
                const bool opened = TransferdbZEFToTZEF(departmentKey);
                const auto &errors = scriptedDialogs().errors();
                const auto &boxes = scriptedDialogs().msgBoxes();
                for (const auto &e : errors)
                    std::fprintf(stderr, "%s\n", qPrintable(e.description));
                for (const auto &box : boxes)
                    std::fprintf(stderr, "%s\n", qPrintable(box.prompt));
                // The cause is named, not taken back by a disk or network fault of no cause.
                return !opened && errors.size() == 1 && errors[0].description.startsWith(c.named)
                    && !errors[0].description.contains(QStringLiteral("Datenträger- oder Netzwerkfehler"))
                    && boxes.size() == 1
                    && boxes[0].prompt.endsWith(
                        QStringLiteral("unverändert; bitte das Feld erneut wählen !"));
            },
            c.asNobody);
        QFile::remove(journal);
        QDir().rmdir(journal);
        expectWorkingHolds(quoteKey);
    }
}

// A working database damaged while the program runs: a journal from elsewhere played back cut the file, or a
// page deep inside it was spoilt, which the start's check of the file does not read (it reads a few pages
// of each table). The opening of a field fails, the error names the file as damaged, and the message does
// not call the working database unchanged: it is made again, and the field opens at the next try.
TEST_F(FieldTransfer, AWorkingDatabaseDamagedInTheRunIsMadeAgainWhenAnOpeningFails)
{
    const QString path = folder.file(dbtZEFFileName);
    struct Case
    {
        const char *name;
        std::function<void()> spoil;
        bool startFindsIt;
    };
    const Case cases[] = {
        {"cut", [&] { ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 2 * 4096), 0); }, true},
        {"an index's page",
         [&] { overwritePage(path, rootPage(path, QStringLiteral("Baum_KeyFeld_KeyBNr"))); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &name : QDir(folder.path()).entryList({QStringLiteral("dbtZEF.beschaedigt-*")}))
            QFile::remove(folder.file(name));
        ASSERT_TRUE(TransferdbZEFToTZEF(quoteKey));
        working.close();
        c.spoil();
        const qint64 size = QFileInfo(path).size();
        EXPECT_EQ(databaseDamage(DatabaseKind::Working, path).isEmpty(), !c.startFindsIt);
        const std::size_t errors = scriptedDialogs().errors().size();
        scriptedDialogs().answerError(Trap::Leave);
        scriptedDialogs().answerMsgBox(vbOK);
        EXPECT_FALSE(TransferdbZEFToTZEF(departmentKey));
        ASSERT_EQ(scriptedDialogs().errors().size(), errors + 1);
        const QString error = scriptedDialogs().errors().back().description;
        EXPECT_TRUE(error.contains(path) && error.contains(QStringLiteral("Die Datenbank ist beschädigt (")))
            << error.toStdString();
        const QStringList kept
            = QDir(folder.path()).entryList({QStringLiteral("dbtZEF.beschaedigt-*.sqlite")});
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(QFileInfo(folder.file(kept[0])).size(), size);
        const QString told = scriptedDialogs().msgBoxes().back().prompt;
        EXPECT_TRUE(
            told.startsWith(QStringLiteral(" Das Feld \"%1\" konnte nicht in die Arbeitsdatenbank übernommen "
                                           "werden. Die Arbeitsdatenbank '%2' ist beschädigt (")
                                .arg(departmentKey, path)))
            << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("unverändert")));

        EXPECT_TRUE(TransferdbZEFToTZEF(departmentKey));
        working.open();
        expectWorkingHolds(departmentKey);
        EXPECT_EQ(sortedRows(working, QStringLiteral("PRAGMA integrity_check")), wholeDatabase);
    }
}

// A disk that fills up while a field is opened: no error window, but one plain message that names the full
// disk (or the file too large for it) as the cause, not a disk or network fault, and the folder short of room;
// the field before stays in the working database.
TEST_F(FieldTransfer, AFullDiskIsNamedAsTheCause)
{
    ASSERT_TRUE(TransferdbZEFToTZEF(quoteKey));
    working.close();
    FullDisk disk;
    const QString path = disk.file(dbtZEFFileName);
    ASSERT_TRUE(QFile::copy(folder.file(dbtZEFFileName), path));
    DataEnv1.ConndbtZEF.setDatabasePath(path);
    disk.fill();
    scriptedDialogs().answerMsgBox(vbOK);
    EXPECT_FALSE(TransferdbZEFToTZEF(departmentKey));
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    ASSERT_EQ(scriptedDialogs().prompts().size(), 1);
    const QString told = scriptedDialogs().prompts()[0];
    EXPECT_TRUE(told.contains(disk.cause(), Qt::CaseInsensitive)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("'%1'").arg(QFileInfo(path).canonicalPath())))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("Datenträger- oder Netzwerkfehler"))) << told.toStdString();
    working.setDatabasePath(path);
    working.open();
    expectWorkingHolds(quoteKey);
}

TEST_F(FieldTransfer, EmptyingTheWorkingDatabaseTakesItsPlotTablesOnly)
{
    gProgSet.AufnahmeStatus = surveyKind::CompanyInventory;
    ASSERT_TRUE(TransferdbZEFToTZEF(departmentKey));
    working.execute(QStringLiteral("INSERT INTO Bestand (KeyFeld, KeyBArt, mBHD) VALUES ('Alt', 'Fi', 6)"));
    EXPECT_TRUE(dbTDatLoeschen(working));
    for (const QString &table : plotTables + QStringList {QStringLiteral("BI_Inventur")})
        EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM %1").arg(table)), 0)
            << table.toStdString();
    EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Bestand")), 1);
    EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM gEinstellen")), 1);
}

namespace {

// A writer that holds the working database while a field is opened, and how it ends.
struct Writer
{
    const char *name;
    // Its changes no longer fit its cache: it has written them into the file (and its journal holds what
    // they replaced) and holds the file exclusively.
    bool spills;
    // It goes on longer than the transfer waits: the lock's message is shown.
    bool outlastsTheWait;
    const char *ending;
    // The user's answer to the lock's message (after the writer has ended).
    int answer;
};

class AnotherProgramWrites : public FieldTransfer, public ::testing::WithParamInterface<Writer>
{
};

} // namespace

TEST_P(AnotherProgramWrites, ItsOutcomeIsWhatItWasToldAndTheFileStaysWhole)
{
    const Writer &w = GetParam();
    const bool commits = QLatin1String(w.ending) == QLatin1String("COMMIT");
    const bool refused = w.answer == vbCancel;
    ASSERT_TRUE(TransferdbZEFToTZEF(quoteKey));
    // (Opened again after each transfer: the file that the working database's path leads to is looked at.)
    working.close();
    working.open();
    // Results of an earlier run, enough of them to fill the writer's cache many times over.
    working.execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) INSERT INTO Bestand "
        "(KeyFeld, KeyBArt, mBHD, nBHDvDf) SELECT 'O''Briens Wald', 'Fi', 6 + 4 * (i % 30), i FROM n"));
    working.execute(QStringLiteral("INSERT INTO Period (KeyFeld, KeyBArt, mBHD) VALUES ('O''Briens Wald', "
                                   "'Fi', 10), ('O''Briens Wald', 'Ta', 14)"));
    const QStringList stands = sortedRows(working, QStringLiteral("SELECT * FROM Bestand"));
    const int trees = intScalar(working, QStringLiteral("SELECT count(*) FROM Klupp"));
    const int classWidth = intScalar(working, QStringLiteral("SELECT BHDk FROM gEinstellen"));

    OtherProgram other(folder.file(dbtZEFFileName));
    other.send(
        QStringLiteral("PRAGMA cache_size = %1; BEGIN IMMEDIATE; DELETE FROM Klupp; DELETE FROM "
                       "Period; UPDATE Bestand SET rowid = rowid; UPDATE gEinstellen SET BHDk = BHDk + 3;")
            .arg(w.spills ? 2 : 2000));
    ASSERT_TRUE(other.finished());
    {
        // Whether the writer holds the file exclusively shows to a reader that does not wait.
        sqlite3_busy_timeout(working.handle(), 0);
        EXPECT_EQ(errorNumberOf([&] { intScalar(working, QStringLiteral("SELECT count(*) FROM Bestand")); }),
                  w.spills ? dbErr::Locked : 0);
        sqlite3_busy_timeout(working.handle(), 5000);
    }

    if (w.outlastsTheWait) {
        scriptedDialogs().answerMsgBox([&](const ScriptedDialogs::MsgBoxCall &box) {
            EXPECT_EQ(box.buttons, vbRetryCancel | vbExclamation);
            EXPECT_TRUE(box.prompt.contains(QStringLiteral("'%1'").arg(folder.file(dbtZEFFileName))))
                << box.prompt.toStdString();
            EXPECT_FALSE(box.prompt.contains(dbZEFFileName + u'\'')) << "the project database is free";
            other.send(QString::fromLatin1(w.ending) + u';');
            EXPECT_TRUE(other.finished());
            return w.answer;
        });
    } else {
        // It ends a moment after the transfer began to wait for it.
        other.send(QStringLiteral(".shell sleep 1\n") + QString::fromLatin1(w.ending) + u';');
    }
    EXPECT_EQ(TransferdbZEFToTZEF(departmentKey), !refused);
    if (!w.outlastsTheWait) {
        EXPECT_TRUE(other.finished());
    }
    working.close();
    working.open();

    EXPECT_EQ(sortedRows(working, QStringLiteral("PRAGMA integrity_check")), wholeDatabase);
    // The settings row, which no transfer touches, shows the writer's outcome; the results of the field
    // before go with a transfer that ends well.
    EXPECT_EQ(intScalar(working, QStringLiteral("SELECT BHDk FROM gEinstellen")),
              commits ? classWidth + 3 : classWidth);
    if (refused) {
        EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Period")), commits ? 0 : 2);
        EXPECT_EQ(sortedRows(working, QStringLiteral("SELECT * FROM Bestand")), stands);
        EXPECT_EQ(
            intScalar(working, QStringLiteral("SELECT count(*) FROM Feld WHERE KeyFeld = ?"), {quoteKey}), 1);
        EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Klupp")), commits ? 0 : trees);
    } else {
        EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Period")), 0);
        EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Bestand")), 0);
        expectWorkingHolds(departmentKey);
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothEndings, AnotherProgramWrites,
    ::testing::Values(Writer {"CommitsWhileTheTransferWaits", false, false, "COMMIT", vbRetry},
                      Writer {"SpilledRollsBackWhileTheTransferWaits", true, false, "ROLLBACK", vbRetry},
                      Writer {"SpilledCommitsWhileTheLockIsShown", true, true, "COMMIT", vbRetry},
                      Writer {"RollsBackWhileTheLockIsShownAndTheUserLeaves", false, true, "ROLLBACK",
                              vbCancel}),
    [](const ::testing::TestParamInfo<Writer> &info) { return std::string(info.param.name); });

namespace {

// The changed rows after which a process that watches its connections dies (see dieMidway).
sqlite3_int64 rowsBeforeDeath = 0;

int dieMidway(void *db)
{
    auto *connection = static_cast<sqlite3 *>(db);
    if (!sqlite3_get_autocommit(connection) && sqlite3_total_changes64(connection) > rowsBeforeDeath)
        std::_Exit(0);
    return 0;
}

// Every connection opened from now on is watched by dieMidway, at every instruction: the engine counts the
// instructions of each statement anew, and a coarser watch misses the short statements of a deletion.
void dieInAUnitAfter(sqlite3_int64 rows)
{
    rowsBeforeDeath = rows;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(+[](sqlite3 *db, char **, const void *) {
        sqlite3_progress_handler(db, 1, dieMidway, db);
        return SQLITE_OK;
    }));
}

} // namespace

// Another program holds a read transaction on the file while a unit commits: the commit fails (at once:
// the program's wait is cut short), and the lock's message names the reader. "Wiederholen", once the reader
// has let go, stores the unit; "Abbrechen" stores nothing and tells nothing more, and the unit never reports
// itself stored.
TEST_F(FieldTransfer, AReaderAtTheCommitStoresTheUnitOnRepeatAndNothingOtherwise)
{
    ASSERT_TRUE(TransferdbZEFToTZEF(quoteKey));
    const auto fieldRows = [](Connection &c) {
        return intScalar(c, QStringLiteral("SELECT count(*) FROM Feld WHERE KeyFeld = ?"), {departmentKey});
    };
    Connection deleting;
    struct Path
    {
        const char *name;
        QString file;
        Connection *connection;
        std::function<bool()> run;
        // Its work is in the file.
        std::function<bool()> stored;
    };
    const Path paths[] = {
        {"opening a field", folder.file(dbtZEFFileName), &DataEnv1.ConndbtZEF,
         [] { return TransferdbZEFToTZEF(departmentKey); }, [&] { return fieldRows(working) == 1; }},
        {"copying the plot tables", folder.file(dbtZEFFileName), &DataEnv1.ConndbtZEF,
         [] { return dbLocalImportieren(DataEnv1.ConndbZEF, DataEnv1.ConndbtZEF, departmentKey); },
         [&] { return fieldRows(working) == 1; }},
        {"deleting a field", folder.file(dbZEFFileName), &deleting,
         [&] { return LoeschenFelddbZOF(departmentKey, deleting); }, [&] { return fieldRows(project) == 0; }},
    };
    for (const Path &path : paths) {
        for (const int answer : {vbCancel, vbRetry}) {
            SCOPED_TRACE(std::string(path.name) + ", answer " + std::to_string(answer));
            if (path.connection == &deleting) {
                deleting.setConnectionString(DataEnv1.ConndbZEF.connectionString());
                attachInventoryDatabase(deleting);
            }
            ASSERT_TRUE(FnConnOpenDM(*path.connection));
            sqlite3_busy_timeout(path.connection->handle(), 0);
            ReadingProgram reader(path.file);
            scriptedDialogs().answerMsgBox([&](const ScriptedDialogs::MsgBoxCall &box) {
                EXPECT_EQ(box.buttons, vbRetryCancel | vbExclamation);
                EXPECT_TRUE(box.prompt.contains(
                    QStringLiteral("gesperrt von „sqlite3“ (Prozess %1)").arg(reader.processId())))
                    << box.prompt.toStdString();
                if (answer == vbRetry)
                    reader.release();
                return answer;
            });
            EXPECT_EQ(path.run(), answer == vbRetry);
            EXPECT_TRUE(scriptedDialogs().errors().empty());
            reader.release();
            deleting.close();
            working.close();
            working.open();
            EXPECT_EQ(path.stored(), answer == vbRetry);
            EXPECT_EQ(sortedRows(working, QStringLiteral("PRAGMA integrity_check")), wholeDatabase);
        }
        ASSERT_TRUE(TransferdbZEFToTZEF(quoteKey));
    }
}

TEST_F(FieldTransfer, AKillInTheMiddleLeavesThePreviousFieldWhole)
{
    ASSERT_TRUE(TransferdbZEFToTZEF(quoteKey));
    const QString journal = folder.file(dbtZEFFileName) + QStringLiteral("-journal");
    int rows = 0;
    for (const QString &table : plotTables)
        rows += intScalar(working, QStringLiteral("SELECT count(*) FROM %1").arg(table));
    // The program dies when the plot tables have been emptied and a few rows of the next field copied.
    EXPECT_EXIT(
        {
            CloseConnDb(DataEnv1.ConndbtZEF);
            dieInAUnitAfter(rows + 5);
            TransferdbZEFToTZEF(departmentKey);
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "");
    ASSERT_TRUE(QFileInfo(journal).size() > 0) << "died inside the unit";

    // The next program that opens the working database finds the previous field, whole.
    Connection next;
    next.setDatabasePath(folder.file(dbtZEFFileName));
    next.open();
    EXPECT_EQ(sortedRows(next, QStringLiteral("PRAGMA integrity_check")), wholeDatabase);
    working.close();
    working.open();
    expectWorkingHolds(quoteKey);
    EXPECT_TRUE(TransferdbZEFToTZEF(departmentKey));
    expectWorkingHolds(departmentKey);
}

namespace {

// Every row of every table of the database, each after its table's name.
QStringList everyRow(Connection &c)
{
    QStringList rows;
    const Connection::Rows tables
        = c.fetchAll(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (const SqlValue &table : tables.cells)
        for (const QString &row :
             sortedRows(c, QStringLiteral("SELECT * FROM %1").arg(quotedSqlName(table.text()))))
            rows << table.text() + QStringLiteral(": ") + row;
    return rows;
}

// The deletion of the open field changes the project, the company-inventory and the working database in one
// unit: whatever stops it after the project database's part leaves all three as they were.
class OpenFieldDeletion : public FieldTransfer
{
protected:
    void SetUp() override
    {
        FieldTransfer::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(TransferdbZEFToTZEF(departmentKey));
        gBestand.KeyFeld = departmentKey;
        gStatusFlags.bFeldGeladen = true;
    }

    std::vector<QStringList> contents()
    {
        return {everyRow(project), everyRow(inventory), everyRow(working)};
    }

    // Each database holds what it held (a difference shown line by line).
    void expectAsBefore(const std::vector<QStringList> &before)
    {
        const std::vector<QStringList> now = contents();
        const char *const names[] = {"project", "company-inventory", "working"};
        for (std::size_t i = 0; i < now.size(); ++i)
            EXPECT_EQ(now[i].join(u'\n').toStdString(), before[i].join(u'\n').toStdString())
                << names[i] << " database";
    }
};

} // namespace

TEST_F(OpenFieldDeletion, AFailureAfterTheProjectDatabasesPartLeavesAllThreeAsTheyWere)
{
    struct Case
    {
        const char *where;
        Connection *database;
        const char *table;
    };
    const Case cases[] = {{"in the company-inventory database", &inventory, "BI_DataBase"},
                          {"in the working database, the last", &working, "Klupp"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        c.database->execute(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON %1 "
                                           "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END")
                                .arg(QLatin1String(c.table)));
        const std::vector<QStringList> before = contents();
        ASSERT_GT(intScalar(inventory, QStringLiteral("SELECT count(*) FROM BI_DataBase WHERE KeyFeld = ?"),
                            {departmentKey}),
                  0);
        scriptedDialogs().answerError(Trap::Leave);
        scriptedDialogs().answerMsgBox(vbOK);

        EXPECT_FALSE(LoeschenFelddbZOF(departmentKey));

        EXPECT_TRUE(scriptedDialogs().prompts().last().contains(QStringLiteral("nicht gelöscht")));
        expectAsBefore(before);
        c.database->execute(QStringLiteral("DROP TRIGGER keep"));
    }
    EXPECT_TRUE(LoeschenFelddbZOF(departmentKey));
    EXPECT_EQ(
        intScalar(project, QStringLiteral("SELECT count(*) FROM Feld WHERE KeyFeld = ?"), {departmentKey}),
        0);
    EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Klupp")), 0);
}

TEST_F(OpenFieldDeletion, AKillAfterTheProjectOrTheCompanyInventoryDatabasesPartLeavesAllThreeAsTheyWere)
{
    // The rows each part deletes, counted apart from the deletion: the program dies once it has deleted more
    // than the parts before the kill.
    const auto rowsOfTheField = [&](Connection &c, const QStringList &tables) {
        int rows = 0;
        for (const QString &table : tables)
            rows += intScalar(c, QStringLiteral("SELECT count(*) FROM %1 WHERE KeyFeld = ?").arg(table),
                              {departmentKey});
        return rows;
    };
    const int projectRows = rowsOfTheField(
        project,
        plotTables
            + QStringList {QStringLiteral("BI_Inventur"), QStringLiteral("BI_Vorinventur"),
                           QStringLiteral("BI_Zuwachs"), QStringLiteral("BI_ZEF_BARTZuordnung")});
    const int inventoryRows
        = rowsOfTheField(inventory, {QStringLiteral("BI_DataBase"), QStringLiteral("BAGruppenZuordnung")});
    ASSERT_GT(inventoryRows, 0);
    ASSERT_GT(intScalar(working, QStringLiteral("SELECT count(*) FROM Klupp")), 0);
    const std::vector<QStringList> before = contents();
    const struct
    {
        const char *after;
        int rows;
    } kills[] = {{"the project database's part", projectRows},
                 {"the company-inventory database's part", projectRows + inventoryRows}};
    for (const auto &kill : kills) {
        SCOPED_TRACE(kill.after);
        EXPECT_EXIT(
            {
                dieInAUnitAfter(kill.rows);
                LoeschenFelddbZOF(departmentKey);
                std::_Exit(1);
            },
            ::testing::ExitedWithCode(0), "");

        // The next program that opens them finds all three as they were.
        for (Connection *c : {&project, &inventory, &working}) {
            c->close();
            c->open();
            EXPECT_EQ(sortedRows(*c, QStringLiteral("PRAGMA integrity_check")), wholeDatabase);
        }
        expectAsBefore(before);
    }
}

TEST_F(FieldTransfer, AWorkingDatabaseThatIsALinkIsWrittenWhereItLeads)
{
    ASSERT_TRUE(TransferdbZEFToTZEF(quoteKey));
    working.close();
    const QString link = folder.file(dbtZEFFileName);
    const QString target = folder.file(QStringLiteral("daten/arbeit.sqlite"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("daten")));
    ASSERT_TRUE(QFile::rename(link, target));
    ASSERT_TRUE(QFile::link(QStringLiteral("daten/arbeit.sqlite"), link));

    ASSERT_TRUE(TransferdbZEFToTZEF(departmentKey));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    working.setDatabasePath(target);
    working.open();
    expectWorkingHolds(departmentKey);
}

namespace {

// What keeps an unprivileged user from writing the working database.
struct Unwritable
{
    const char *name;
    QFile::Permissions folder;
    QFile::Permissions file;
    // How the message names the reason.
    const char *reason;
};

class UnwritableWorkingDatabase : public FieldTransfer, public ::testing::WithParamInterface<Unwritable>
{
};

constexpr QFile::Permissions ownerAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;

} // namespace

TEST_P(UnwritableWorkingDatabase, TheTransferIsRefusedPlainlyNamingTheFileAndTheCause)
{
    const Unwritable &u = GetParam();
    ASSERT_TRUE(TransferdbZEFToTZEF(quoteKey));
    const QString path = folder.file(dbtZEFFileName);
    // Permissions do not bind root: the transfer runs in a child process as an unprivileged user, who
    // owns the folder and the working database.
    for (const QString &file : {folder.path(), path})
        ASSERT_EQ(chown(QFile::encodeName(file).constData(), nobodyUser, nobodyUser), 0);
    // (The journal the opening kept is root's, which would keep the user from writing too: the user's
    // own program left none.)
    ASSERT_TRUE(QFile::remove(path + QStringLiteral("-journal")));
    ASSERT_TRUE(QFile::setPermissions(path, u.file));
    ASSERT_TRUE(QFile::setPermissions(folder.path(), u.folder));
    checkInChildProcess(
        [&] {
            // Opened again by the user, as at a start.
            CloseConnDb(DataEnv1.ConndbtZEF);
            CloseConnDb(DataEnv1.ConndbZEF);
            scriptedDialogs().answerMsgBox(vbOK);
            EXPECT_FALSE(TransferdbZEFToTZEF(departmentKey));
            // No fault of the program: a plain message, no error window (with a number of no meaning).
            EXPECT_TRUE(scriptedDialogs().errors().empty());
            EXPECT_EQ(scriptedDialogs().prompts(),
                      QStringList {QStringLiteral(" Das Feld \"%1\" konnte nicht in die Arbeitsdatenbank "
                                                  "übernommen werden. Die Arbeitsdatenbank '%2' kann nicht "
                                                  "geschrieben werden (%3); sie ist unverändert.")
                                       .arg(departmentKey, path, QString::fromUtf8(u.reason))});
            return !::testing::Test::HasFailure();
        },
        true);
    QFile::setPermissions(folder.path(), ownerAll);
    EXPECT_TRUE(QFileInfo(path).isFile());
    constexpr QFile::Permissions everyone = ownerAll | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(path).permissions() & everyone, u.file) << "the same file";
    working.close();
    working.open();
    expectWorkingHolds(quoteKey);
}

INSTANTIATE_TEST_SUITE_P(
    ReadOnly, UnwritableWorkingDatabase,
    ::testing::Values(Unwritable {"File", ownerAll, readOnly, "die Datei ist schreibgeschützt"},
                      Unwritable {"Folder", QFile::ReadOwner | QFile::ExeOwner, readOnly | QFile::WriteOwner,
                                  "keine Schreibberechtigung im Ordner"}),
    [](const ::testing::TestParamInfo<Unwritable> &info) { return std::string(info.param.name); });
