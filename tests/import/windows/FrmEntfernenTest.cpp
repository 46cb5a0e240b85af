// The field deletion dialog on the two fields of tests/fixtures/field_spruce_fir.sql and their
// company-inventory rows (field_spruce_fir_inventory.sql).
#include "FieldDeletionFixture.h"
#include "foundation/OpenField.h"

#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/modAdoFM.h"
#include "import/windows/FrmEntfernen.h"
#include "platform/MousePointer.h"
#include "platform/windows/Controls.h"

#include <QAction>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Tables of the project database in which a deleted field may leave no row. Each needs a KeyFeld
// column, because rowsOf filters on it. Versuchsflaeche is left out on purpose: its rows stay when
// a field is deleted.
const QStringList projectTables = {"Feld",
                                   "Kollektiv",
                                   "Aufnahme",
                                   "Baum",
                                   "Baumarten",
                                   "FlaechenAuswertung",
                                   "HoehenkurvePara",
                                   "HoehenNum",
                                   "HoehenUnnum",
                                   "Klupp",
                                   "Strichliste",
                                   "DatQuelle",
                                   "BI_Inventur",
                                   "BI_Vorinventur",
                                   "BI_Zuwachs",
                                   "BI_ZEF_BARTZuordnung"};
// These are in the separate inventory database, and the fixture holds one row per table for the
// field that is kept.
const QStringList inventoryTables = {"BI_DataBase", "BAGruppenZuordnung"};

// Adds the tick to the text as " [x]", so one comparison covers the entries, their order and their
// ticks.
QStringList entries(const CheckedListBox &list)
{
    QStringList texts;
    for (int i = 0; i < list.listCount(); ++i)
        texts << list.list(i) + (list.selected(i) ? QStringLiteral(" [x]") : QString());
    return texts;
}

} // namespace

TEST_F(FieldDeletionDialog, LoadCentresTheDialogListsTheFieldsAndDisablesDeleting)
{
    FrmEntfernen w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Daten löschen"));
    EXPECT_EQ(comboEntries(*w.sdcVFL), (QStringList {departmentKey, quoteKey}));
    EXPECT_FALSE(w.CommEntfernen->isEnabled());
    // The full screen area counts, not the area left free by task bars, and the halves are rounded
    // by integer division.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(w.x(), (screen.width() - w.width()) / 2);
    EXPECT_EQ(w.y(), (screen.height() - w.height()) / 2);
}

TEST_F(FieldDeletionDialog, GatheringListsAFieldOnceTickedAndConfirmingOnlyTheTicked)
{
    FrmEntfernen w;
    // The second pick of the same field must not add a second entry.
    choose(w, {departmentKey, departmentKey});
    EXPECT_EQ(entries(*w.lbxFeld), QStringList {departmentKey + " [x]"});
    // A field unticked stays unticked when another is gathered.
    w.lbxFeld->setSelected(0, false);
    choose(w, {quoteKey});
    EXPECT_EQ(entries(*w.lbxFeld), (QStringList {departmentKey, quoteKey + " [x]"}));

    w.CommBestaetigen_Click();
    EXPECT_EQ(entries(*w.lbxOK), QStringList {quoteKey + " [x]"});
    // FeldWahl counts from 1. The field is second in the gathering list but first among the
    // confirmed ones, so the unticked entry leaves no gap.
    EXPECT_EQ(w.FeldWahl(1), quoteKey);
    EXPECT_TRUE(w.CommEntfernen->isEnabled());

    // A confirmation that yields no field leaves nothing to delete.
    w.lbxFeld->setSelected(1, false);
    // Entry 0 was already unticked, so no tick is left. The confirmation must clear the earlier
    // result and not keep it.
    w.CommBestaetigen_Click();
    EXPECT_EQ(w.lbxOK->listCount(), 0);
    EXPECT_FALSE(w.CommEntfernen->isEnabled());
}

TEST_F(FieldDeletionDialog, DeletingRemovesTheConfirmedFieldEverywhereAndKeepsTheOpenField)
{
    gBestand.KeyFeld = departmentKey; // the open field
    // Whole rows are kept for the comparison, so a changed value in the other field would show as
    // well as a lost row.
    const QStringList quoteRowsBefore
        = sortedRows(project, "SELECT * FROM Klupp WHERE KeyFeld = ?", {quoteKey});
    FrmEntfernen w;
    choose(w, {departmentKey});
    w.CommBestaetigen_Click();
    // The closing message comes up during the click, so its answer has to be ready before.
    scriptedDialogs().answerMsgBox(vbOK);

    QTest::mouseClick(w.CommEntfernen, Qt::LeftButton);

    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {QStringLiteral("Daten entfernt!")});
    for (const QString &table : projectTables)
        EXPECT_EQ(rowsOf(project, table, departmentKey), 0) << table.toStdString();
    for (const QString &table : inventoryTables) {
        EXPECT_EQ(rowsOf(inventory, table, departmentKey), 0) << table.toStdString();
        // The other field's row must still be there, which a deletion without a condition on the
        // key would fail.
        EXPECT_EQ(rowsOf(inventory, table, quoteKey), 1) << table.toStdString();
    }
    EXPECT_EQ(sortedRows(project, "SELECT * FROM Klupp WHERE KeyFeld = ?", {quoteKey}), quoteRowsBefore);
    // Both plots stay, including the one whose field was deleted.
    EXPECT_EQ(intScalar(project, QStringLiteral("SELECT count(*) FROM Versuchsflaeche")), 2);
    EXPECT_EQ(comboEntries(*w.sdcVFL), QStringList {quoteKey});
    // The lists show what the database holds: the deleted field is listed nowhere.
    EXPECT_EQ(w.lbxFeld->listCount(), 0);
    EXPECT_EQ(w.lbxOK->listCount(), 0);
    EXPECT_FALSE(w.CommEntfernen->isEnabled());
    // Deleting the stored rows must not change which field is open.
    EXPECT_EQ(gBestand.KeyFeld, departmentKey);
    // Whatever shape the pointer has during the work, it must be back to the default at the end.
    EXPECT_EQ(mousePointer(), MousePointerShape::Default);
}

// The user picks a field, unticks it, picks another, confirms and deletes: only the second field goes.
TEST_F(FieldDeletionDialog, AFieldTheUserUntickedIsNotDeleted)
{
    // Taken before the dialog runs, so the check does not depend on how many rows the fixture
    // holds.
    const int caliperingsBefore = rowsOf(project, QStringLiteral("Klupp"), departmentKey);
    FrmEntfernen w;
    w.show();
    choose(w, {departmentKey});
    // Changes the item's own check state, as a click on the box does, instead of going through
    // setSelected.
    w.lbxFeld->item(0)->setCheckState(Qt::Unchecked);
    choose(w, {quoteKey});
    QTest::mouseClick(w.CommBestaetigen, Qt::LeftButton);
    EXPECT_EQ(entries(*w.lbxOK), QStringList {quoteKey + " [x]"});
    scriptedDialogs().answerMsgBox(vbOK);

    QTest::mouseClick(w.CommEntfernen, Qt::LeftButton);

    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {QStringLiteral("Daten entfernt!")});
    EXPECT_EQ(rowsOf(project, QStringLiteral("Feld"), departmentKey), 1);
    EXPECT_EQ(rowsOf(project, QStringLiteral("Klupp"), departmentKey), caliperingsBefore);
    EXPECT_EQ(rowsOf(project, QStringLiteral("Feld"), quoteKey), 0);
    EXPECT_EQ(comboEntries(*w.sdcVFL), QStringList {departmentKey});
}

TEST_F(FieldDeletionDialog, AFailedDeletionIsNamedAndNotReportedAsDone)
{
    // With this table gone, the deletion fails at one of its steps while the other tables are
    // still there.
    project.execute(QStringLiteral("DROP TABLE BI_Zuwachs"));
    FrmEntfernen w;
    choose(w, {departmentKey});
    w.CommBestaetigen_Click();
    // Two windows are expected: the error window, left with Leave, and then the message box about
    // the field. Only the latter counts among the prompts.
    scriptedDialogs().answerError(Trap::Leave);
    scriptedDialogs().answerMsgBox(vbOK);

    w.CommEntfernen_Click();

    // Stops the test if there is no prompt, because the next lines read the first one.
    ASSERT_EQ(scriptedDialogs().prompts().size(), 1u);
    EXPECT_TRUE(scriptedDialogs().prompts()[0].contains(departmentKey));
    EXPECT_TRUE(scriptedDialogs().prompts()[0].contains(QStringLiteral("nicht gelöscht")));
    // The field must still have its main row after the failure, and so still be offered in the
    // combo.
    EXPECT_EQ(rowsOf(project, QStringLiteral("Feld"), departmentKey), 1);
    EXPECT_EQ(comboEntries(*w.sdcVFL), (QStringList {departmentKey, quoteKey}));
    // Still stored, so still listed as confirmed.
    EXPECT_EQ(entries(*w.lbxOK), QStringList {departmentKey + " [x]"});
    EXPECT_EQ(w.FeldWahl(1), departmentKey);
}

// Of two confirmed fields the one deleted leaves the list, the one that could not be deleted stays.
TEST_F(FieldDeletionDialog, AfterDeletingOnlyTheFieldsStillStoredStayConfirmed)
{
    FrmEntfernen w;
    // The first field can be deleted, the second is held back by the trigger below. Its condition
    // names only that key, with the apostrophe doubled to 'O''Briens Wald' as SQL requires.
    choose(w, {departmentKey, quoteKey});
    w.CommBestaetigen_Click();
    // The second field's rows cannot be deleted.
    project.execute(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Feld WHEN old.KeyFeld = '%1' "
                                   "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END")
                        .arg(QString(quoteKey).replace(u'\'', QStringLiteral("''"))));
    // The wording and number of message boxes are not the subject here, so they need no prepared
    // answers.
    scriptedDialogs().setLenientMsgBoxes(true);
    // Just one error window is answered, as only one of the two deletions is refused.
    scriptedDialogs().answerError(Trap::Leave);

    w.CommEntfernen_Click();

    EXPECT_EQ(comboEntries(*w.sdcVFL), QStringList {quoteKey});
    EXPECT_EQ(entries(*w.lbxOK), QStringList {quoteKey + " [x]"});
    // The upper bound falls from 2 to 1, and the field that is left takes the first place.
    EXPECT_EQ(w.FeldWahl.UBound(), 1);
    EXPECT_EQ(w.FeldWahl(1), quoteKey);
    // The gathering list is emptied even though one of its fields is still stored; only the
    // confirmed list keeps it.
    EXPECT_EQ(w.lbxFeld->listCount(), 0);
}

TEST_F(FieldDeletionDialog, KeysTypedIntoTheComboOrTheListsChangeNothing)
{
    FrmEntfernen w;
    w.show();
    choose(w, {quoteKey});
    w.CommBestaetigen_Click();
    // "H" is the first letter of the other field's key, so a combo box that searches by typed
    // letters would jump to it.
    QTest::keyClicks(w.sdcVFL, QStringLiteral("H"));
    EXPECT_EQ(w.sdcVFL->text(), quoteKey);
    for (CheckedListBox *list : {w.lbxFeld, w.lbxOK}) {
        // Qt sends the space key to the current item and would toggle its check box, so a row must
        // be current for the test to mean anything.
        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key_Space);
        QTest::keyClicks(list, QStringLiteral("x"));
        EXPECT_EQ(entries(*list), QStringList {quoteKey + " [x]"}) << list->objectName().toStdString();
    }
}
