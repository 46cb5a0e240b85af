// The file menu opens the import and deletion dialogs: modal, modeless or beside the main window.
#include "import/windows/DepartmentImportFixture.h"
#include "import/windows/FieldDeletionFixture.h"
#include "inventory/windows/InventoryImportFixture.h"
#include "mainwindow/MDIFormZEF.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

// Opens three dialogs through the main window and checks how each is shown. The deletion dialog is
// modal, so its checks sit in a callback registered before the menu entry is triggered. The two
// import windows are modeless, so their tests inspect them after the opening call returns, one
// through loadedWindow and the other among the top-level widgets.
TEST_F(FieldDeletionDialog, TheFileMenuShowsTheDialogModal)
{
    MDIFormZEF main;
    bool shown = false;
    scriptedDialogs().answerModal([&](QWidget &dialog) {
        shown = true;
        auto *w = qobject_cast<FrmEntfernen *>(&dialog);
        // ASSERT_NE cannot be used here because it returns without a value and this lambda returns
        // an int, hence the separate null check.
        EXPECT_NE(w, nullptr);
        if (w) {
            EXPECT_EQ(comboEntries(*w->sdcVFL), (QStringList {departmentKey, quoteKey}));
        }
        return 0;
    });
    main.mnuDatei->member(fileMenu::Delete)->trigger();
    // Without this flag the test would pass even if the callback, and the checks in it, never ran.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(main.PicEinstellen->isHidden());
}

TEST_F(DepartmentImportDialog, TheFileMenuOpensTheWindowModelessAndShowsTheSameOneAgain)
{
    MDIFormZEF main;
    scriptedDialogs().answerError(Trap::Next);
    main.mnuDatei->member(fileMenu::Import)->trigger();
    auto *window = qobject_cast<FrmdbAuswahl *>(main.loadedWindow(QStringLiteral("FrmdbAuswahl")));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_TRUE(main.PicEinstellen->isHidden());
    EXPECT_EQ(window->sdcVFL->listCount(), 3);

    main.mnuDatei->member(fileMenu::Import)->trigger(); // loaded: shown again, not read again
    EXPECT_EQ(main.loadedWindow(QStringLiteral("FrmdbAuswahl")), window);
    QTest::mouseClick(window->CommEnde, Qt::LeftButton);
    // A deletion requested with deleteLater waits for an event loop, which this test does not run,
    // so it is delivered here before the lookup must return null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.loadedWindow(QStringLiteral("FrmdbAuswahl")), nullptr);
}

TEST_F(InventoryImportDialog, OpensBesideTheMainWindow)
{
    MDIFormZEF w;
    w.SteuerDateiOeffnen(2);
    FrmdbBIEinlesen *dialog = nullptr;
    // Hidden windows of the same name are passed over.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == QStringLiteral("FrmdbBIEinlesen") && window->isVisible())
            dialog = qobject_cast<FrmdbBIEinlesen *>(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("BI-Daten Einlesen"));
    EXPECT_EQ(dialog->sdcForstbetrieb->rows(), 2);
    dialog->CmdAbrechen_Click();
    EXPECT_FALSE(dialog->isVisible());
}
