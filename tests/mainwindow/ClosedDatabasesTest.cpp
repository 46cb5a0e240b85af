// What the menus offer needs the project, working or company-inventory database: where the start did not
// open one, the action says so once, plainly, naming the database and why, and does not begin, instead of
// error windows of every step that meets the missing database.
#include "common/DatabaseTestSupport.h"
#include "common/TestSupport.h"

#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/modAdoFM.h"
#include "import/windows/FrmFeldAusWahl.h"
#include "import/windows/FrmdbAuswahl.h"
#include "mainwindow/MDIFormZEF.h"
#include "platform/windows/Controls.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class ClosedDatabases : public ::testing::Test
{
protected:
    void SetUp() override
    {
        makeProgramDatabases(folder, QStringLiteral("field_spruce_fir.sql"),
                             QStringLiteral("field_spruce_fir_inventory.sql"));
    }
    void TearDown() override { resetDataEnvironment(); }

    TempProgramFolder folder;
};

bool inventoryImportShown()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == QStringLiteral("FrmdbBIEinlesen") && window->isVisible())
            return true;
    return false;
}

// An action of the main window and whether it began (its window shown).
struct Action
{
    const char *name; // as the message names it
    std::function<void(MDIFormZEF &)> run;
    std::function<bool(MDIFormZEF &)> began;
};

} // namespace

TEST_F(ClosedDatabases, WhatNeedsADatabaseTheStartDidNotOpenSaysSoOnceAndDoesNotBegin)
{
    const Action open {"Datei öffnen", [](MDIFormZEF &w) { w.mnuDatei->member(fileMenu::Open)->trigger(); },
                       [](MDIFormZEF &w) { return w.fieldSelectionDialog()->isVisible(); }};
    // (A modal window that began would be an unexpected one.)
    const Action openFromTheToolBar {"Datei öffnen", [](MDIFormZEF &w) { w.Toolbar1_ButtonClick("DaOf"); },
                                     [](MDIFormZEF &) { return false; }};
    const Action import {
        "Daten importieren", [](MDIFormZEF &w) { w.mnuDatei->member(fileMenu::Import)->trigger(); },
        [](MDIFormZEF &w) { return w.loadedWindow(QStringLiteral("FrmdbAuswahl")) != nullptr; }};
    const Action remove {"Daten löschen",
                         [](MDIFormZEF &w) { w.mnuDatei->member(fileMenu::Delete)->trigger(); },
                         [](MDIFormZEF &) { return false; }};
    const Action inventory {"BI-Daten Einlesen", [](MDIFormZEF &w) { w.SteuerDateiOeffnen(2); },
                            [](MDIFormZEF &) { return inventoryImportShown(); }};
    // The inventory import chosen in the import window, which the project database opens.
    const Action inventoryFromTheImport {
        "BI-Daten Einlesen",
        [](MDIFormZEF &w) {
            w.mnuDatei->member(fileMenu::Import)->trigger();
            auto *window = qobject_cast<FrmdbAuswahl *>(w.loadedWindow(QStringLiteral("FrmdbAuswahl")));
            ASSERT_NE(window, nullptr);
            window->OptdbQuelle->setValue(dataSourceOption::CompanyInventory, true);
            EXPECT_FALSE(window->OptdbQuelle->value(dataSourceOption::CompanyInventory));
            window->close();
        },
        [](MDIFormZEF &) { return inventoryImportShown(); }};

    // What is in the database's place: a file the start kept closed for its journal, or one it found no
    // database of the program.
    enum class Spoilt { KeptClosed, NoDatabase, ZeroBytes, ForeignTables, OtherColumns };
    struct Case
    {
        const char *name;
        QString file;
        QString role;
        Spoilt spoilt;
        std::vector<Action> actions; // those that need it
        // Of OtherColumns: what is changed in a new database of the kind, and the columns then missing.
        DatabaseKind kind = DatabaseKind::Project;
        QString change = {};
        QString missing = {};
    };
    const Case cases[] = {
        {"project database kept closed",
         dbZEFFileName,
         QStringLiteral("die Projektdatenbank"),
         Spoilt::KeptClosed,
         {open, openFromTheToolBar, import, remove, inventory}},
        {"working database kept closed",
         dbtZEFFileName,
         QStringLiteral("die Arbeitsdatenbank"),
         Spoilt::KeptClosed,
         {open, openFromTheToolBar}},
        {"inventory database kept closed",
         dbBIFileName,
         QStringLiteral("die Datenbank der Betriebsinventuren"),
         Spoilt::KeptClosed,
         {remove, inventory, inventoryFromTheImport}},
        {"project database that is none",
         dbZEFFileName,
         QStringLiteral("die Projektdatenbank"),
         Spoilt::NoDatabase,
         {open, import, remove, inventory}},
        // A file of 0 bytes (a copy cut short, a full disk) opens as an empty database, and another program's
        // database as any: without the program's tables it is no more open than a missing one.
        {"project database of 0 bytes",
         dbZEFFileName,
         QStringLiteral("die Projektdatenbank"),
         Spoilt::ZeroBytes,
         {open, openFromTheToolBar, import, remove, inventory}},
        {"inventory database of 0 bytes",
         dbBIFileName,
         QStringLiteral("die Datenbank der Betriebsinventuren"),
         Spoilt::ZeroBytes,
         {remove, inventory, inventoryFromTheImport}},
        {"project database of another program",
         dbZEFFileName,
         QStringLiteral("die Projektdatenbank"),
         Spoilt::ForeignTables,
         {open, import, remove, inventory}},
        // The program's tables with other columns, which every step reading them would meet.
        {"project database whose Klupp lacks KeyFeld",
         dbZEFFileName,
         QStringLiteral("die Projektdatenbank"),
         Spoilt::OtherColumns,
         {open, openFromTheToolBar, import, remove, inventory},
         DatabaseKind::Project,
         QStringLiteral(
             "DROP TABLE Klupp; CREATE TABLE Klupp (KeyAufnahme, KeyBNr, D1, D2, KollAnspracheA);"),
         QStringLiteral("Klupp.KeyFeld")},
        {"inventory database whose BI_DataBase lacks KeyFeld",
         dbBIFileName,
         QStringLiteral("die Datenbank der Betriebsinventuren"),
         Spoilt::OtherColumns,
         {remove, inventory, inventoryFromTheImport},
         DatabaseKind::Inventory,
         QStringLiteral("DROP INDEX BI_DataBase_KeyFeld; ALTER TABLE BI_DataBase DROP COLUMN KeyFeld;"),
         QStringLiteral("BI_DataBase.KeyFeld")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(c.file);
        QString reason;
        QByteArray bytes;
        switch (c.spoilt) {
        case Spoilt::KeptClosed:
            reason = startKeepingClosed(folder, c.file);
            ASSERT_TRUE(reason.startsWith(QStringLiteral("Neben der Datenbank '%1'").arg(path)))
                << reason.toStdString();
            break;
        case Spoilt::NoDatabase:
            bytes = QByteArray("KeyFeld;D1\r\n").repeated(400);
            reason
                = QStringLiteral("Die Datenbank '%1' kann nicht geöffnet werden: die Datei ist keine "
                                 "Datenbank. Bitte an ihre Stelle die Datenbank legen, die hierher gehört, "
                                 "etwa aus einer Sicherung.")
                      .arg(path);
            break;
        case Spoilt::ZeroBytes:
            reason = QStringLiteral("Die Datenbank '%1' ist leer (0 Byte): sie enthält keine Tabellen des "
                                    "Programms.")
                         .arg(path);
            break;
        case Spoilt::ForeignTables: {
            QFile::remove(path);
            createDatabaseFile(path, QStringLiteral("CREATE TABLE Rechnung (Nr INTEGER);"));
            bytes = readBytes(path);
            reason = QStringLiteral(
                         "Die Datenbank '%1' ist keine Datenbank dieses Programms oder beschädigt: es "
                         "fehlen Tabellen (Feld, DatQuelle, Kollektiv, Aufnahme, Baum und %2 weitere).")
                         .arg(path)
                         .arg(databaseTables(DatabaseKind::Project).size() - 5);
            break;
        }
        case Spoilt::OtherColumns: {
            QFile::remove(path);
            createDatabaseFile(path, databaseSchema(c.kind) + u'\n' + c.change);
            bytes = readBytes(path);
            reason = QStringLiteral(
                         "Die Datenbank '%1' ist keine Datenbank dieses Programms oder beschädigt: es "
                         "fehlen Spalten (%2).")
                         .arg(path, c.missing);
            break;
        }
        }
        if (c.spoilt != Spoilt::KeptClosed) {
            writeBytes(path, bytes);
            resetDataEnvironment();
            scriptedDialogs().setLenientMsgBoxes(true);
            FnInitDB();
            scriptedDialogs().setLenientMsgBoxes(false);
        }
        MDIFormZEF main;
        for (const Action &action : c.actions) {
            SCOPED_TRACE(action.name);
            const qsizetype before = scriptedDialogs().prompts().size();
            scriptedDialogs().answerMsgBox();
            action.run(main);
            EXPECT_EQ(scriptedDialogs().prompts().mid(before),
                      QStringList {QStringLiteral("„%1“ ist nicht möglich: %2 '%3' ist nicht geöffnet.\n\n%4")
                                       .arg(QString::fromUtf8(action.name), c.role, path, reason)});
            EXPECT_EQ(scriptedDialogs().msgBoxes().back().buttons, vbOKOnly | vbExclamation);
            EXPECT_TRUE(scriptedDialogs().errors().empty());
            EXPECT_FALSE(action.began(main));
        }
        // Nothing was written into the user's file.
        if (c.spoilt != Spoilt::KeptClosed) {
            EXPECT_EQ(readBytes(path), bytes);
            QFile::remove(path);
        }
        resetDataEnvironment();
        if (c.spoilt != Spoilt::KeptClosed)
            createMissingDatabases(folder.path());
    }
}

// Two databases that an action needs, both not open: one message names both. A database that did not
// open at the start is tried again by what needs it, and serves once it opens.
TEST_F(ClosedDatabases, TwoDatabasesNotOpenAreNamedInOneMessageOneThatOpensLaterServes)
{
    const QString project = folder.file(dbZEFFileName);
    const QString working = folder.file(dbtZEFFileName);
    const QByteArray projectBytes = readBytes(project);
    writeBytes(project, QByteArray("KeyFeld;D1\r\n").repeated(400));
    const QString journalTold = startKeepingClosed(folder, dbtZEFFileName);
    MDIFormZEF main;
    const qsizetype before = scriptedDialogs().prompts().size();
    scriptedDialogs().answerMsgBox();
    main.mnuDatei->member(fileMenu::Open)->trigger();
    EXPECT_EQ(
        scriptedDialogs().prompts().mid(before),
        QStringList {QStringLiteral("„Datei öffnen“ ist nicht möglich: die Projektdatenbank '%1' und die "
                                    "Arbeitsdatenbank '%2' sind nicht geöffnet.\n\nDie Datenbank '%1' kann "
                                    "nicht geöffnet werden: die Datei ist keine Datenbank. Bitte an ihre "
                                    "Stelle die Datenbank legen, die hierher gehört, etwa aus einer "
                                    "Sicherung.\n\n%3")
                         .arg(project, working, journalTold)});
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_FALSE(main.fieldSelectionDialog()->isVisible());

    // The project database mended: it opens now; the working database stays closed until the next start.
    writeBytes(project, projectBytes);
    scriptedDialogs().answerMsgBox();
    main.mnuDatei->member(fileMenu::Open)->trigger();
    EXPECT_TRUE(scriptedDialogs().prompts().last().startsWith(
        QStringLiteral("„Datei öffnen“ ist nicht möglich: die Arbeitsdatenbank '%1' ist nicht geöffnet.")
            .arg(working)));
    scriptedDialogs().answerModal([](QWidget &) { return 0; });
    main.mnuDatei->member(fileMenu::Delete)->trigger();
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}
