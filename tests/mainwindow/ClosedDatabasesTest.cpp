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

    struct Case
    {
        const char *name;
        QString file;
        QString role;
        // The database does not open (it is no database); else the start kept it closed for its journal.
        bool noDatabase;
        std::vector<Action> actions; // those that need it
    };
    const Case cases[] = {
        {"project database kept closed",
         dbZEFFileName,
         QStringLiteral("die Projektdatenbank"),
         false,
         {open, openFromTheToolBar, import, remove, inventory}},
        {"working database kept closed",
         dbtZEFFileName,
         QStringLiteral("die Arbeitsdatenbank"),
         false,
         {open, openFromTheToolBar}},
        {"inventory database kept closed",
         dbBIFileName,
         QStringLiteral("die Datenbank der Betriebsinventuren"),
         false,
         {remove, inventory, inventoryFromTheImport}},
        {"project database that is none",
         dbZEFFileName,
         QStringLiteral("die Projektdatenbank"),
         true,
         {open, import, remove, inventory}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(c.file);
        QString reason;
        if (c.noDatabase) {
            writeBytes(path, QByteArray("KeyFeld;D1\r\n").repeated(400));
            resetDataEnvironment();
            scriptedDialogs().setLenientMsgBoxes(true);
            FnInitDB();
            scriptedDialogs().setLenientMsgBoxes(false);
            reason
                = QStringLiteral("Die Datenbank '%1' kann nicht geöffnet werden: die Datei ist keine "
                                 "Datenbank. Bitte an ihre Stelle die Datenbank legen, die hierher gehört, "
                                 "etwa aus einer Sicherung.")
                      .arg(path);
        } else {
            reason = startKeepingClosed(folder, c.file);
            ASSERT_TRUE(reason.startsWith(QStringLiteral("Neben der Datenbank '%1'").arg(path)))
                << reason.toStdString();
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
        if (c.noDatabase)
            QFile::remove(path);
        resetDataEnvironment();
        if (c.noDatabase)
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
