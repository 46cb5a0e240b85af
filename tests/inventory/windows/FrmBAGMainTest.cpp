// The species-group dialog, opened by "Baumartengruppierung ..." of the inventory import dialog, on the
// fixture's enterprise 1 loaded into the staging table: the species list, the default groups, putting
// species in and out, deleting a group, accepting and cancelling, and the import dialog's group list.
#include "common/InventoryFixture.h"

#include "foundation/ImportRecords.h"
#include "foundation/LastingState.h"
#include "foundation/OpenField.h"
#include "foundation/StandRecords.h"
#include "inventory/InventoryLoad.h"
#include "inventory/windows/FrmBAGMain.h"
#include "inventory/windows/FrmdbBIEinlesen.h"
#include "platform/VbTypes.h"
#include "platform/windows/Controls.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

const QString key = QStringLiteral("FTP12/  1");

QStringList gridColumn(const FlexGrid &grid, int col = 0)
{
    QStringList texts;
    for (int r = 0; r < grid.rows(); ++r)
        texts << grid.textMatrix(r, col);
    return texts;
}

QStringList members(const BAGSatz &group)
{
    QStringList names;
    for (int j = 1; j <= group.nBAEinzel; ++j)
        names << group.BAEinzel(j);
    return names;
}

struct CellColours
{
    QColor back;
    QColor fore;
    bool operator==(const CellColours &) const = default;
};

CellColours coloursAt(FlexGrid &grid, int row, int col = 0)
{
    grid.setRow(row);
    grid.setCol(col);
    return {grid.cellBackColor(), grid.cellForeColor()};
}

const CellColours marked {QColor(0, 0, 192), Qt::white};
const CellColours plain {Qt::white, Qt::black};

// A double-click as the user makes it on a cell: press and release, then the double-click.
void doubleClick(FlexGrid &grid, int row)
{
    const QPoint at = grid.visualItemRect(grid.item(row, 0)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class SpeciesGroupDialog : public InventoryDatabases
{
protected:
    void SetUp() override
    {
        InventoryDatabases::SetUp();
        gFKInventurbetrieb = 1;
        gBIDat.KeyFeld = key;
        dbBIDataBaseImportieren();
        // Strata chosen, so that the grouping step opens.
        gBIDat.nWETAuswahl = 1;
        gBIDat.BHTAuswahl(1) = 12;
    }

    void stageSpecies(int code, const QString &abbreviation)
    {
        inventory.execute(
            QStringLiteral("INSERT INTO BI_DataBase (KeyFeld, FK_Baumart, Kürzel) VALUES (?, ?, ?)"),
            {key, code, abbreviation});
    }

    // Opens the grouping dialog from the import dialog; the handler drives it.
    void openGrouping(FrmdbBIEinlesen &import, const std::function<void(FrmBAGMain &)> &drive)
    {
        // As the strata step leaves it.
        import.FrameBAG->setEnabled(true);
        scriptedDialogs().answerModal([&](QWidget &window) {
            auto *grouping = qobject_cast<FrmBAGMain *>(&window);
            EXPECT_NE(grouping, nullptr);
            if (grouping)
                drive(*grouping);
            return 0;
        });
        import.CmdBAG_Click();
    }

    // Chooses the group of the row and deletes it (Yes).
    static void deleteGroup(FrmBAGMain &dialog, int row)
    {
        dialog.MSFlGridBAG->clickCell(row, 0);
        scriptedDialogs().answerMsgBox(vbYes);
        dialog.CommDelete_Click();
    }

    QStringList storedGrouping()
    {
        return sortedRows(project,
                          QStringLiteral("SELECT KeyFeld, BAGruppe, BAGRuppenCode, BAEinzel, BAEinzelCode "
                                         "FROM BI_ZEF_BARTZuordnung"));
    }
};

TEST_F(SpeciesGroupDialog, PutsSpeciesIntoGroupsAndTakesThemOut)
{
    FrmdbBIEinlesen import;
    openGrouping(import, [&](FrmBAGMain &dialog) {
        EXPECT_TRUE(dialog.windowTitle().isEmpty());
        EXPECT_EQ(dialog.Text1[0]->text(), QStringLiteral("Nicht zugeordnete Baumarten"));
        EXPECT_EQ(dialog.Text1[1]->text(), QStringLiteral("     Baumartengruppen"));
        EXPECT_EQ(dialog.Text1[2]->text(), QStringLiteral("Baumarten in der Gruppe"));
        EXPECT_EQ(dialog.MSFlGridNZB->colWidth(0), 1350);
        EXPECT_EQ(dialog.MSFlGridBAG->colWidth(0), 1950);
        EXPECT_EQ(dialog.MSFlGridBIG->colWidth(0), 1350);
        // Ascending by code, the species without abbreviation an empty cell, one empty row below.
        EXPECT_EQ(gridColumn(*dialog.MSFlGridNZB), QStringList({"Fi", "Ta", "Bu", "Dgl", "Eibe", "", ""}));
        EXPECT_EQ(members(gBAGNZB), QStringList({"Fi", "Ta", "Bu", "Dgl", "Eibe", ""}));

        // Before "Auswahl": OK asks for groups, a species clicked goes nowhere.
        scriptedDialogs().answerMsgBox(vbOK);
        dialog.CmdBAGMain_Click();
        dialog.MSFlGridNZB->clickCell(0, 0);
        EXPECT_EQ(gBAGNZB.nBAEinzel, 6);

        dialog.CommNeu_Click();
        EXPECT_EQ(gridColumn(*dialog.MSFlGridBAG),
                  QStringList({"Fi", "Ta", "Bu", "Dgl", "Kie", "Ei", "sNb", "sLb"}));
        scriptedDialogs().answerMsgBox(vbOK);
        dialog.CmdBAGMain_Click();
        EXPECT_EQ(scriptedDialogs().prompts(),
                  QStringList({"Baumartengruppen bitte erstellen ! !",
                               "Keine Baumarten in - Fi - Baumartengruppen !"}));
        EXPECT_EQ(scriptedDialogs().msgBoxes()[1].buttons, vbOKOnly);
        EXPECT_TRUE(storedGrouping().isEmpty());

        // No group clicked yet in this program run: the species goes into the first group.
        dialog.MSFlGridNZB->clickCell(0, 0);
        EXPECT_EQ(members(gBAGDat(1)), QStringList({"Fi"}));
        EXPECT_EQ(gridColumn(*dialog.MSFlGridNZB).first(), QStringLiteral("Ta"));

        // A group clicked is marked and shown; a species clicked leaves the list for it.
        dialog.MSFlGridBAG->clickCell(1, 0);
        EXPECT_EQ(coloursAt(*dialog.MSFlGridBAG, 1), marked);
        EXPECT_EQ(coloursAt(*dialog.MSFlGridBAG, 0), plain);
        dialog.MSFlGridNZB->clickCell(0, 0);
        EXPECT_EQ(members(gBAGDat(2)), QStringList({"Ta"}));
        EXPECT_EQ(gridColumn(*dialog.MSFlGridBIG).first(), QStringLiteral("Ta"));

        // A double-click on an unassigned species moves exactly one species.
        doubleClick(*dialog.MSFlGridNZB, 0);
        EXPECT_EQ(members(gBAGDat(2)), QStringList({"Ta", "Bu"}));
        EXPECT_EQ(members(gBAGNZB), QStringList({"Dgl", "Eibe", ""}));
        EXPECT_EQ(coloursAt(*dialog.MSFlGridNZB, 0), plain);

        // A member double-clicked goes back to the end of the list.
        doubleClick(*dialog.MSFlGridBIG, 1);
        EXPECT_EQ(members(gBAGDat(2)), QStringList({"Ta"}));
        EXPECT_EQ(members(gBAGNZB), QStringList({"Dgl", "Eibe", "", "Bu"}));
        EXPECT_EQ(gridColumn(*dialog.MSFlGridNZB), QStringList({"Dgl", "Eibe", "", "Bu", "", "", ""}));
        EXPECT_EQ(gridColumn(*dialog.MSFlGridBIG).first(), QStringLiteral("Ta"));
        EXPECT_EQ(gridColumn(*dialog.MSFlGridBIG).at(1), QString());

        // "Abbrechen": the codes go, the members stay.
        dialog.CommCancel_Click();
        EXPECT_TRUE(dialog.unloaded());
    });
    EXPECT_EQ(gBIDat.nBAG, 0);
    for (int i = 1; i <= 8; ++i)
        EXPECT_TRUE(gBIDat.BAGName(i).isEmpty());
    EXPECT_EQ(members(gBAGDat(2)), QStringList({"Ta"}));
    EXPECT_TRUE(import.CmdBAG->isEnabled());
    EXPECT_EQ(gBIDat.bBAGOK, vbFalse);
    EXPECT_TRUE(scriptedDialogs().allAnswersUsed());
}

TEST_F(SpeciesGroupDialog, DeletesTheChosenGroupAndKeepsEachGroupsMembersUnderItsCode)
{
    FrmdbBIEinlesen import;
    openGrouping(import, [&](FrmBAGMain &dialog) {
        dialog.CommNeu_Click();
        // Fi, Ta, Bu, Dgl each into its own group.
        for (int row = 0; row < 4; ++row) {
            dialog.MSFlGridBAG->clickCell(row, 0);
            dialog.MSFlGridNZB->clickCell(0, 0);
        }
        dialog.MSFlGridBAG->clickCell(2, 0);
        EXPECT_EQ(gridColumn(*dialog.MSFlGridBIG).first(), QStringLiteral("Bu"));

        // No keeps everything.
        scriptedDialogs().answerMsgBox(vbNo);
        dialog.CommDelete_Click();
        EXPECT_EQ(scriptedDialogs().msgBoxes().back().prompt,
                  QStringLiteral(" Wollen Sie diese Baumart entgültig löschen ? "));
        EXPECT_EQ(scriptedDialogs().msgBoxes().back().buttons, vbYesNo);
        EXPECT_EQ(gBIDat.nBAG, 8);

        scriptedDialogs().answerMsgBox(vbYes);
        dialog.CommDelete_Click();
        EXPECT_EQ(gBIDat.nBAG, 7);
        EXPECT_EQ(gridColumn(*dialog.MSFlGridBAG),
                  QStringList({"Fi", "Ta", "Dgl", "Kie", "Ei", "sNb", "sLb", ""}));
        for (int r = 0; r < 8; ++r)
            EXPECT_EQ(coloursAt(*dialog.MSFlGridBAG, r), plain) << r;
        EXPECT_EQ(members(gBAGDat(3)), QStringList({"Dgl"}));
        EXPECT_EQ(members(gBAGDat(1)), QStringList({"Fi"}));
        EXPECT_EQ(gBAGDat(8), BAGSatz {});
        EXPECT_EQ(members(gBAGNZB), QStringList({"Eibe", "", "Bu"}));
        EXPECT_EQ(gridColumn(*dialog.MSFlGridBIG).first(), QString());

        // A second "Löschen" finds no group of the remembered code: no question.
        dialog.CommDelete_Click();
        EXPECT_EQ(gBIDat.nBAG, 7);

        // "Auswahl" again: Dgl's members stay under "Dgl", the deleted group comes back empty.
        dialog.CommNeu_Click();
        EXPECT_EQ(gBIDat.BAGName(4), QStringLiteral("Dgl"));
        EXPECT_EQ(members(gBAGDat(4)), QStringList({"Dgl"}));
        EXPECT_EQ(members(gBAGDat(3)), QStringList());
        dialog.close();
    });
    EXPECT_TRUE(scriptedDialogs().allAnswersUsed());
}

TEST_F(SpeciesGroupDialog, AcceptingStoresTheGroupingUnderTheKeyAndListsItInTheImportDialog)
{
    // A species unknown to the species table, and an abbreviation under two species codes.
    stageSpecies(9, QStringLiteral("Omo"));
    stageSpecies(7, QStringLiteral("Fi"));
    const Bestand openField = gBestand;
    FrmdbBIEinlesen import;
    import.CmdBAG->setEnabled(true);
    openGrouping(import, [&](FrmBAGMain &dialog) {
        EXPECT_EQ(gridColumn(*dialog.MSFlGridNZB),
                  QStringList({"Fi", "Ta", "Bu", "Dgl", "Eibe", "", "Fi", "Omo", ""}));
        dialog.CommNeu_Click();
        for (int row = 7; row >= 4; --row)
            deleteGroup(dialog, row);
        // Fi: Fi; Ta: Omo, Ta, Fi (the second Fi); Bu: Bu; Dgl: Dgl, Eibe.
        dialog.MSFlGridBAG->clickCell(0, 0);
        dialog.MSFlGridNZB->clickCell(0, 0);
        dialog.MSFlGridBAG->clickCell(1, 0);
        dialog.MSFlGridNZB->clickCell(6, 0);
        dialog.MSFlGridNZB->clickCell(0, 0);
        dialog.MSFlGridNZB->clickCell(4, 0);
        dialog.MSFlGridBAG->clickCell(2, 0);
        dialog.MSFlGridNZB->clickCell(0, 0);
        dialog.MSFlGridBAG->clickCell(3, 0);
        dialog.MSFlGridNZB->clickCell(0, 0);
        dialog.MSFlGridNZB->clickCell(0, 0);
        EXPECT_EQ(members(gBAGDat(2)), QStringList({"Omo", "Ta", "Fi"}));
        EXPECT_EQ(members(gBAGNZB), QStringList({""}));
        EXPECT_EQ(coloursAt(*dialog.MSFlGridBAG, 3), marked);
        dialog.CmdBAGMain_Click();
        EXPECT_TRUE(dialog.unloaded());
    });
    EXPECT_EQ(
        storedGrouping(),
        QStringList({"'FTP12/  1'|'Bu'|3|'Bu'|3", "'FTP12/  1'|'Dgl'|4|'Dgl'|4",
                     "'FTP12/  1'|'Dgl'|4|'Eibe'|5", "'FTP12/  1'|'Fi'|1|'Fi'|1", "'FTP12/  1'|'Ta'|0|'Fi'|1",
                     "'FTP12/  1'|'Ta'|0|'Omo'|0", "'FTP12/  1'|'Ta'|0|'Ta'|2"}));
    EXPECT_EQ(gBAGZuordnungKeyFeld, key);
    EXPECT_EQ(gBIDat.bBAGOK, vbTrue);
    EXPECT_FALSE(import.CmdBAG->isEnabled());
    EXPECT_TRUE(gBestand == openField);
    EXPECT_EQ(gridColumn(*import.MSFlxGridBArtGrp, 1), QStringList({"Fi", "Ta", "Bu", "Dgl"}));
    EXPECT_EQ(import.CombBArt->text(), QStringLiteral("Fi"));
    EXPECT_EQ(import.CombBArt->count(), 4);
    EXPECT_EQ(giBAGAktuell, 1);
    EXPECT_EQ(coloursAt(*import.MSFlxGridBArtGrp, 0, 1), marked);
    EXPECT_EQ(coloursAt(*import.MSFlxGridBArtGrp, 1, 1), plain);

    // Grouped again (Yes) and accepted with one group: the stored rows are replaced.
    scriptedDialogs().answerMsgBox(vbYes);
    openGrouping(import, [&](FrmBAGMain &dialog) {
        EXPECT_EQ(gBIDat.bBAGOK, vbFalse);
        dialog.CommNeu_Click();
        for (int row = 7; row >= 1; --row)
            deleteGroup(dialog, row);
        dialog.MSFlGridBAG->clickCell(0, 0);
        dialog.MSFlGridNZB->clickCell(1, 0);
        dialog.CmdBAGMain_Click();
    });
    EXPECT_EQ(storedGrouping(), QStringList({"'FTP12/  1'|'Fi'|2|'Ta'|2"}));
    EXPECT_TRUE(scriptedDialogs().allAnswersUsed());
}

TEST_F(SpeciesGroupDialog, AnInventoryOfMoreSpeciesThanAGroupHoldsIsRefused)
{
    inventory.execute(QStringLiteral("DELETE FROM BI_DataBase"));
    for (int code = 1; code <= 36; ++code)
        stageSpecies(code, QStringLiteral("B%1").arg(code));
    gBIDat.nBAG = 2;
    gBIDat.BAGName(1) = QStringLiteral("Fi");
    gBIDat.BAGName(2) = QStringLiteral("Ta");
    gBAGNZB.nBAEinzel = 1;
    gBAGNZB.BAEinzel(1) = QStringLiteral("Fi");
    const BIDat groupsBefore = gBIDat;
    const BAGSatz unassignedBefore = gBAGNZB;
    FrmdbBIEinlesen import;
    import.FrameBAG->setEnabled(true);
    import.CmdBAG->setEnabled(true);
    scriptedDialogs().answerMsgBox(vbOK);
    // No modal answer queued: showing the dialog would fail the test.
    import.CmdBAG_Click();
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons, vbExclamation);
    EXPECT_TRUE(gBIDat == groupsBefore);
    EXPECT_TRUE(gBAGNZB == unassignedBefore);
    EXPECT_TRUE(import.CmdBAG->isEnabled());
    EXPECT_EQ(gridColumn(*import.MSFlxGridBArtGrp, 1), QStringList({"Fi", "Ta"}));
}
