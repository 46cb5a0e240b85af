// The inventory import dialog on the fixture's company inventory: the order of its steps, the enterprise
// and inventory lists, the group list, the import of a pseudo-field and its openers.
#include "InventoryImportFixture.h"

#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ImportRecords.h"
#include "foundation/LastingState.h"
#include "foundation/Limits.h"
#include "foundation/OpenField.h"
#include "foundation/StandRecords.h"
#include "inventory/BaumartenGruppen.h"
#include "inventory/InventoryLoad.h"
#include "inventory/InventoryQueries.h"
#include "inventory/windows/FrmdbBIEinlesen.h"
#include "platform/Geometry.h"
#include "platform/MousePointer.h"
#include "platform/VbTypes.h"
#include "platform/windows/Controls.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Reads the cells through the combo's model instead of its visible text, so every column of a row
// comes back, joined by "|", as in "Forstbetrieb Nord|101|5".
QStringList comboRows(const DataCombo &combo)
{
    QStringList rows;
    for (int r = 0; r < combo.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < combo.columns(); ++c)
            cells << combo.model()->index(r, c).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

// Empty rows are returned as empty strings, so comparing with an expected list also checks the
// number of rows in the grid.
QStringList gridColumn(const FlexGrid &grid, int col)
{
    QStringList texts;
    for (int r = 0; r < grid.rows(); ++r)
        texts << grid.textMatrix(r, col);
    return texts;
}

struct CellColours
{
    QColor back;
    QColor fore;
    // Lets one EXPECT_EQ compare background and text colour together.
    bool operator==(const CellColours &) const = default;
};

// The grid reports colours only for its current cell, so the cell has to be selected first. The
// selection is not put back: after the call the grid's current cell is the one asked for.
CellColours coloursAt(FlexGrid &grid, int row, int col)
{
    grid.setRow(row);
    grid.setCol(col);
    return {grid.cellBackColor(), grid.cellForeColor()};
}

const CellColours marked {QColor(0, 0, 192), Qt::white};
const CellColours plain {Qt::white, Qt::black};

} // namespace

// Each click gets one step further than the click before it, because the state the previous
// refusal asked for is filled in between. The last part answers No to a repeated grouping and
// checks that nothing has changed.
TEST_F(InventoryImportDialog, RefusesEachStepBeforeTheOneItNeeds)
{
    FrmdbBIEinlesen dialog;
    EXPECT_FALSE(dialog.FrameWETGruppierung->isEnabled());
    EXPECT_FALSE(dialog.CmdWET_BHT->isEnabled());
    EXPECT_FALSE(dialog.FrameBAG->isEnabled());
    EXPECT_FALSE(dialog.CmdBAG->isEnabled());
    EXPECT_TRUE(dialog.CmdBIdatImportieren->isEnabled());
    // isHidden() asks for the widget's own hidden flag. isVisible() would be false for any child
    // of a dialog that is not shown, and so would prove nothing here.
    const std::vector<QWidget *> hiddenAtLoad {dialog.SdcBetrieb, dialog.LblAufnahme, dialog.MSFlxGridBArtGrp,
                                               dialog.LblBArtGrupp};
    for (QWidget *hidden : hiddenAtLoad)
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();

    // Import at once, grouping without strata, import without grouping, a group without code.
    for (int i = 0; i < 4; ++i)
        scriptedDialogs().answerMsgBox(vbOK);
    dialog.CmdBIdatImportieren_Click();
    dialog.CmdBAG_Click();
    // With a name in the box the next import passes the name check and stops at the missing
    // grouping.
    dialog.TxtBezeichn->setText(QStringLiteral("WET 1"));
    dialog.CmdBIdatImportieren_Click();
    // Two groups are in use but only the first gets a code. The accepted flag takes the import
    // past the grouping check, so that it reaches the check behind it.
    gBIDat.nBAG = 2;
    gBIDat.BAGName(1) = QStringLiteral("Fi");
    gBIDat.bBAGOK = vbTrue;
    dialog.CmdBIdatImportieren_Click();
    // The prompts are listed in the order of the clicks, so this also shows that each click raised
    // exactly one message and stopped there.
    EXPECT_EQ(scriptedDialogs().prompts(),
              QStringList({"Stratenbezeichnung angeben", " Keine WET ausgewählt", "Baumartengruppieren",
                           "Baumart auswählen"}));
    for (const auto &box : scriptedDialogs().msgBoxes())
        EXPECT_EQ(box.buttons, vbExclamation) << box.prompt.toStdString();
    // A refused step has to leave the normal pointer and the open dialog, so that the user can
    // supply what was missing.
    EXPECT_EQ(mousePointer(), MousePointerShape::Default);
    EXPECT_FALSE(dialog.unloaded());

    // No to grouping again keeps the groups, the accepted flag and the members, and opens nothing.
    gBIDat.nWETAuswahl = 1;
    // gBAGDat gets its bounds at run time, so it is sized before element 1 is written.
    gBAGDat.ReDim(0, maxSpeciesGroups);
    gBAGDat(1).nBAEinzel = 1;
    gBAGDat(1).BAEinzel(1) = QStringLiteral("Fi");
    // Full copies, so that the comparison after the No covers the group codes, the accepted flag
    // and the chosen strata at once. bBAGOK is still true from above, which is why the click asks
    // before grouping again.
    const BIDat before = gBIDat;
    const VbArray<BAGSatz> groupsBefore = gBAGDat;
    // Only the message box gets an answer. No answer for a modal window is queued, so opening the
    // grouping dialog would fail the test.
    scriptedDialogs().answerMsgBox(vbNo);
    dialog.CmdBAG_Click();
    EXPECT_EQ(scriptedDialogs().msgBoxes().back().prompt,
              QStringLiteral("Wollen Sie die Baumart erneut gruppierung ?"));
    EXPECT_EQ(scriptedDialogs().msgBoxes().back().buttons, vbYesNo);
    EXPECT_TRUE(gBIDat == before);
    EXPECT_TRUE(gBAGDat(1) == groupsBefore(1));
    for (const QString &table : fieldTables)
        EXPECT_EQ(intScalar(project, QStringLiteral("SELECT count(*) FROM %1").arg(table)), 0)
            << table.toStdString();
}

// The name and number boxes form no key that a text import would refuse: the import says why and forms
// the key anew from the boxes once they are changed.
TEST_F(InventoryImportDialog, AKeyNoTextImportWouldTakeIsRefusedAndFormedAnew)
{
    FrmdbBIEinlesen dialog;
    // The two-argument arg() fills both places in one pass, so a percent sign inside the key could
    // not be mistaken for a place.
    const auto refusal = [](const QString &key, const QString &problem) {
        return QStringLiteral("Der Feldschlüssel „%1“ %2. Bitte die Bezeichnung oder die Nummer ändern.")
            .arg(key, problem);
    };
    // The key is the name followed by the number, both as typed: "WET" and "1 " give "WET1 ",
    // which is refused for its last character. Ordinary spaces and "-_-" count as no name at all,
    // while a no-break space gets a message of its own. The last row passes every key check and
    // stops only at the missing grouping.
    const struct
    {
        QString name;
        QString number;
        QString prompt;
    } cases[] = {
        {QStringLiteral("WET\u200B"), QStringLiteral("1"),
         refusal(QStringLiteral("WET\u200B1"), QStringLiteral("enthält das unsichtbare Zeichen U+200B"))},
        {QStringLiteral("WET"), QStringLiteral("1 "),
         refusal(QStringLiteral("WET1 "), QStringLiteral("endet mit einem Leerzeichen"))},
        // A name that shows nothing names no plot, with or without a number.
        {QStringLiteral("\u3164"), QString(),
         QStringLiteral(
             "Die Bezeichnung „\u3164“ enthält kein sichtbares Zeichen. Bitte die Bezeichnung ändern.")},
        {QStringLiteral("\u3164"), QStringLiteral("1"),
         QStringLiteral(
             "Die Bezeichnung „\u3164“ enthält kein sichtbares Zeichen. Bitte die Bezeichnung ändern.")},
        {QStringLiteral("\u00A0"), QStringLiteral("1"),
         QStringLiteral(
             "Die Bezeichnung „\u00A0“ besteht nur aus Leerzeichen. Bitte die Bezeichnung ändern.")},
        {QStringLiteral("   "), QStringLiteral("1"), QStringLiteral("Stratenbezeichnung angeben")},
        {QStringLiteral("-_-"), QStringLiteral("1"), QStringLiteral("Stratenbezeichnung angeben")},
        {QStringLiteral("WET"), QStringLiteral("1"), QStringLiteral("Baumartengruppieren")},
    };
    // All rows run on the same dialog, so a refused key must not linger and spoil the next
    // attempt. The trace names the row, since the rows share the same expectation line.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prompt.toStdString());
        dialog.TxtBezeichn->setText(c.name);
        dialog.TxtNr->setText(c.number);
        scriptedDialogs().answerMsgBox(vbOK);
        dialog.CmdBIdatImportieren_Click();
        // Prompts pile up over the rows, so only the latest belongs to this one.
        EXPECT_EQ(scriptedDialogs().prompts().last(), c.prompt);
    }
    // The key is already formed from the boxes when the import stops at the grouping step, and
    // nothing of the refused keys is left in it.
    EXPECT_EQ(gBIDat.KeyFeld, QStringLiteral("WET1"));
    for (const QString &table : fieldTables)
        EXPECT_EQ(intScalar(project, QStringLiteral("SELECT count(*) FROM %1").arg(table)), 0)
            << table.toStdString();
}

TEST_F(InventoryImportDialog, ListsEnterprisesAndTheInventoriesOfTheChosenOne)
{
    FrmdbBIEinlesen dialog;
    EXPECT_EQ(comboRows(*dialog.sdcForstbetrieb),
              QStringList({"Forstbetrieb Nord|101|5", QString::fromUtf8("Forstbetrieb Süd|102|1")}));
    // The ID list counts from 1 and the combo rows from 0, so combo row r belongs to entry r + 1.
    // Picking row 1 below therefore has to yield BetriebIDListe(2), the enterprise 2.
    ASSERT_EQ(dialog.BetriebIDListe.UBound(), 2);
    EXPECT_EQ(dialog.BetriebIDListe(1), QStringLiteral("1"));
    // The enterprise's ID, not its FK_Forstbetrieb (7).
    EXPECT_EQ(dialog.BetriebIDListe(2), QStringLiteral("2"));

    // Only the chosen enterprise's inventories, one row per procedure and start year.
    QStringList inventories;
    for (const InventoryRow &row : inventoryRows(1))
        inventories << QStringList {QString::number(row.enterprise), row.procedure, row.startYear, row.plots}
                           .join(u'|');
    EXPECT_EQ(inventories, QStringList({"1|BI|1995|2", "1|BI|1999|3", "1|BI|2004|2"}));

    dialog.sdcForstbetrieb->pick(1);
    // The choice is kept in two places, the global and the import record, and both have to follow
    // the pick.
    EXPECT_EQ(gFKInventurbetrieb, 2);
    EXPECT_EQ(gBIDat.FKInventurbetrieb, 2);
    EXPECT_EQ(gsForstbetrieb, QString::fromUtf8("Forstbetrieb Süd"));
    EXPECT_EQ(dialog.SdcBetrieb->text(), QStringLiteral("BI"));
    EXPECT_TRUE(dialog.CmdWET_BHT->isEnabled());
    // Choosing an enterprise unlocks only the strata step; grouping still has to wait for the
    // strata.
    EXPECT_FALSE(dialog.CmdBAG->isEnabled());
    EXPECT_EQ(mousePointer(), MousePointerShape::Default);

    // Chosen again in the same showing: nothing changes.
    gBIDat.bBAGOK = vbTrue;
    gBIDat.bBIKopiert = vbTrue;
    // 9 is the ID of neither listed enterprise. If the repeated pick were handled again, it would
    // be overwritten with 2 and both flags would be reset.
    gBIDat.FKInventurbetrieb = 9;
    dialog.sdcForstbetrieb->pick(1);
    EXPECT_EQ(gBIDat.bBAGOK, vbTrue);
    EXPECT_EQ(gBIDat.bBIKopiert, vbTrue);
    EXPECT_EQ(gBIDat.FKInventurbetrieb, 9);

    // Another enterprise restarts the strata and grouping steps.
    dialog.sdcForstbetrieb->pick(0);
    // Row 0 is a real change, so the 9 set above gives way to 1 and both flags fall back to false.
    EXPECT_EQ(gFKInventurbetrieb, 1);
    EXPECT_EQ(gBIDat.FKInventurbetrieb, 1);
    EXPECT_EQ(gBIDat.bBAGOK, vbFalse);
    EXPECT_EQ(gBIDat.bBIKopiert, vbFalse);

    // Shown again, the enterprise chosen last time unlocks the strata step as any other.
    FrmdbBIEinlesen again;
    // gFKInventurbetrieb is still 1 from the first dialog, yet the new dialog starts locked.
    // Whether an enterprise is "the same" must therefore be judged within one showing. Judged by
    // the global, the pick below would be ignored and the strata step would stay locked.
    EXPECT_FALSE(again.CmdWET_BHT->isEnabled());
    gBIDat.bBIKopiert = vbTrue;
    again.sdcForstbetrieb->pick(0);
    EXPECT_TRUE(again.CmdWET_BHT->isEnabled());
    EXPECT_TRUE(again.FrameWETGruppierung->isEnabled());
    EXPECT_EQ(gBIDat.bBIKopiert, vbFalse);
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
}

TEST_F(InventoryImportDialog, MarksTheChosenGroupAndShowsItsMembers)
{
    FrmdbBIEinlesen dialog;
    const QStringList codes {"Fi", "Ta", "Bu"};
    gBIDat.nBAG = 3;
    gBAGDat.ReDim(0, maxSpeciesGroups);
    const std::vector<QStringList> members {{"Fi", "Omo"}, {"Ta"}, {"Bu", "Hbu"}};
    // The state that a grouping would leave is built by hand: codes in gBIDat, members in gBAGDat,
    // and the same codes in column 1 of the grid and in the combo. Column 0 is for the strata
    // marks.
    dialog.MSFlxGridBArtGrp->setCols(2);
    dialog.MSFlxGridBArtGrp->setRows(3);
    // Groups count from 1, grid rows and combo entries from 0: group 3, "Bu", stands in row 2 and
    // at list index 2.
    for (int i = 1; i <= 3; ++i) {
        gBIDat.BAGName(i) = codes[i - 1];
        for (const QString &member : members[static_cast<size_t>(i - 1)])
            StrListeHinzufuegen(member, gBAGDat(i).nBAEinzel, gBAGDat(i).BAEinzel);
        dialog.MSFlxGridBArtGrp->setTextMatrix(i - 1, 1, codes[i - 1]);
        dialog.CombBArt->addItem(codes[i - 1]);
    }
    // A fourth combo entry with neither a group nor a grid row behind it, for the choice that
    // finds nothing.
    dialog.CombBArt->addItem(QStringLiteral("Ei"));

    dialog.CombBArt->setListIndex(2);
    EXPECT_EQ(giBAGAktuell, 3);
    EXPECT_EQ(gridColumn(*dialog.MSFlGridEinz, 0), QStringList({"Bu", "Hbu"}));
    EXPECT_EQ(coloursAt(*dialog.MSFlxGridBArtGrp, 2, 1), marked);
    EXPECT_EQ(coloursAt(*dialog.MSFlxGridBArtGrp, 0, 1), plain);
    EXPECT_EQ(coloursAt(*dialog.MSFlxGridBArtGrp, 1, 1), plain);
    // Reads the current cell directly. The coloursAt call just before left it on row 1, column 1,
    // an unmarked cell.
    EXPECT_EQ(dialog.MSFlxGridBArtGrp->cellBackColor(), colorFromBgr(0xFFFFFF));

    // A code in no group: nothing marked, the group shown before stays.
    dialog.CombBArt->setListIndex(3);
    // The mark and giBAGAktuell can part here: no row is marked, but the number still names group
    // 3, whose members remain on show.
    EXPECT_EQ(giBAGAktuell, 3);
    EXPECT_EQ(gridColumn(*dialog.MSFlGridEinz, 0), QStringList({"Bu", "Hbu"}));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(coloursAt(*dialog.MSFlxGridBArtGrp, r, 1), plain);

    // A click into the group grid chooses the group there.
    dialog.MSFlxGridBArtGrp->clickCell(0, 1);
    // A click in the grid has to bring the group number, the combo text, the member list and the
    // mark into step, just as a choice in the combo does.
    EXPECT_EQ(giBAGAktuell, 1);
    EXPECT_EQ(dialog.CombBArt->text(), QStringLiteral("Fi"));
    EXPECT_EQ(gridColumn(*dialog.MSFlGridEinz, 0), QStringList({"Fi", "Omo"}));
    EXPECT_EQ(coloursAt(*dialog.MSFlxGridBArtGrp, 0, 1), marked);

    // Column 0 of the group grid marks strata with "X".
    dialog.MSFlxGridBArtGrp->setTextMatrix(0, 0, QStringLiteral("X"));
    dialog.MSFlxGridBArtGrp->setTextMatrix(1, 0, QStringLiteral("?"));
    // The argument is the group number from 1, so 1 reads row 0. "X" gives true, an empty cell
    // false, and other text such as "?" no value. Row 2 was never written and so gives false.
    EXPECT_EQ(dialog.StratifTabelleX(1), std::optional<bool>(true));
    EXPECT_EQ(dialog.StratifTabelleX(2), std::nullopt);
    EXPECT_EQ(dialog.StratifTabelleX(3), std::optional<bool>(false));
}

TEST_F(InventoryImportDialog, ImportsThePseudoFieldOnceUnderTheKeyOfTheStrataName)
{
    // A copy of the open field, compared after the import: importing a pseudo-field must not
    // change which field is open.
    const Bestand openField = gBestand;
    FrmdbBIEinlesen dialog;
    prepareImport(dialog);
    dialog.CmdBIdatImportieren_Click();
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
    EXPECT_TRUE(dialog.unloaded());
    EXPECT_EQ(mousePointer(), MousePointerShape::Default);

    const QString key = QStringLiteral("WET12ab3");
    EXPECT_EQ(gBIDat.KeyFeld, key);
    // The key serves as the field's name too. The dQuelle value 2 appears in both Feld and
    // DatQuelle, so the field's source text can be found.
    EXPECT_EQ(tableRows(project, QStringLiteral("Feld"), {"KeyFeld", "VflName", "Hauptbaumart", "dQuelle"}),
              QStringList({"'WET12ab3'|'WET12ab3'|'Fi'|2"}));
    EXPECT_EQ(tableRows(project, QStringLiteral("DatQuelle"), {"KeyFeld", "dQuelle", "dQuelletext"}),
              QStringList({"'WET12ab3'|2|'BI'"}));
    QStringList species;
    Recordset rs;
    // Sorting by rowid returns the species in the order they were inserted, which allows the
    // comparison with the group codes in their own order.
    rs.open(QStringLiteral("SELECT * FROM Baumarten ORDER BY rowid"), project);
    for (; !rs.eof(); rs.moveNext()) {
        EXPECT_EQ(rs[u"KeyFeld"].toText(), key);
        EXPECT_EQ(rs[u"KeyKollektiv"].toText(), QStringLiteral("A_Gesamt"));
        EXPECT_EQ(rs[u"Keimjahr"].toInt16(), -1);
        species << rs[u"KeyBaumart"].toText();
    }
    rs.close();
    EXPECT_EQ(species, defaultGroupCodes());
    EXPECT_EQ(rowsOfField(QStringLiteral("Aufnahme"), key), 3);
    for (const char *table : {"BI_Inventur", "BI_Vorinventur", "BI_Zuwachs"})
        EXPECT_GT(rowsOfField(QString::fromLatin1(table), key), 0) << table;
    EXPECT_TRUE(gBestand == openField);

    // A second import under the same key adds nothing.
    QStringList counts;
    // Counts every field table, so that a duplicate in any one of them shows when the two lists
    // are compared.
    for (const QString &table : fieldTables)
        counts << QString::number(rowsOfField(table, key));
    FrmdbBIEinlesen again;
    prepareImport(again);
    again.CmdBIdatImportieren_Click();
    // The repeated import is not refused: the dialog closes as it does after a first import, and
    // only the unchanged counts show that nothing was added.
    EXPECT_TRUE(again.unloaded());
    QStringList countsAgain;
    for (const QString &table : fieldTables)
        countsAgain << QString::number(rowsOfField(table, key));
    EXPECT_EQ(countsAgain, counts);

    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST_F(InventoryImportDialog, ALeftFailureLeavesNothingOfTheImportAndTheDialogOpen)
{
    FrmdbBIEinlesen dialog;
    prepareImport(dialog);
    // ABORT takes back only the failing statement. Rows that the import wrote to other tables
    // before it would remain unless the import undoes them itself, which the counts below check.
    project.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON BI_Zuwachs "
                                   "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    scriptedDialogs().answerError(Trap::Leave);
    dialog.CmdBIdatImportieren_Click();
    // ASSERT, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("CmdBIdatImportieren_Click"));
    for (const QString &table : fieldTables)
        EXPECT_EQ(intScalar(project, QStringLiteral("SELECT count(*) FROM %1").arg(table)), 0)
            << table.toStdString();
    EXPECT_FALSE(dialog.unloaded());
    EXPECT_EQ(mousePointer(), MousePointerShape::Default);

    // Repeated after the fault is gone, the same import goes through.
    project.execute(QStringLiteral("DROP TRIGGER refuse"));
    // The same dialog is used without preparing it again, so the failure must have kept the user's
    // choices.
    dialog.CmdBIdatImportieren_Click();
    EXPECT_TRUE(dialog.unloaded());
    EXPECT_GT(rowsOfField(QStringLiteral("BI_Zuwachs"), QStringLiteral("WET12ab3")), 0);
    EXPECT_EQ(rowsOfField(QStringLiteral("Feld"), QStringLiteral("WET12ab3")), 1);
}

// A pseudo-field that would hold no tree or no survey is refused, and nothing of it is kept.
TEST_F(InventoryImportDialog, RefusesAPseudoFieldWithoutTreesOrSurveys)
{
    struct Case
    {
        // The database in which change and undo run: the project for a trigger on the imported
        // tables, the inventory for its source data.
        Connection *on;
        const char *change;
        const char *undo;
        QString refusal;
    };
    const QString noTree
        = QStringLiteral("Das Feld „WET12ab3“ enthielte keinen Baum: Es wurde nichts importiert.");
    // RAISE(IGNORE) skips the insert without an error, so the import runs on with an empty
    // Aufnahme. Negating the diameters twice restores them, so change and undo are the same
    // statement. Clearing the survey dates cannot be undone that way, so that case has to stay
    // last.
    const Case cases[] = {
        {&project, "CREATE TRIGGER noSurvey BEFORE INSERT ON Aufnahme BEGIN SELECT RAISE(IGNORE); END",
         "DROP TRIGGER noSurvey",
         QStringLiteral("Das Feld „WET12ab3“ enthielte keine Aufnahme: Es wurde nichts importiert.")},
        {&inventory, "UPDATE dbo_Bäume SET Durchmesser = -Durchmesser",
         "UPDATE dbo_Bäume SET Durchmesser = -Durchmesser", noTree},
        {&inventory, "UPDATE dbo_Stichproben SET Aufnahmedatum = NULL", "", noTree},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        c.on->execute(QString::fromUtf8(c.change));
        FrmdbBIEinlesen dialog;
        prepareImport(dialog);
        scriptedDialogs().answerMsgBox(vbOK);
        dialog.CmdBIdatImportieren_Click();
        EXPECT_EQ(scriptedDialogs().prompts().last(), c.refusal);
        EXPECT_EQ(scriptedDialogs().msgBoxes().back().buttons, vbExclamation);
        for (const QString &table : fieldTables)
            EXPECT_EQ(intScalar(project, QStringLiteral("SELECT count(*) FROM %1").arg(table)), 0)
                << table.toStdString();
        EXPECT_FALSE(dialog.unloaded());
        EXPECT_EQ(mousePointer(), MousePointerShape::Default);
        // An empty undo text means there is nothing to put back.
        if (*c.undo)
            c.on->execute(QString::fromUtf8(c.undo));
    }
    // These refusals are ordinary messages; none of them may come through the error trap.
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

// A plot dated outside the possible surveys, or on no day at all, keeps its trees out of the load: it
// adds no survey of its own year, and no query of the import stops on it.
TEST_F(InventoryImportDialog, APlotOfAnImpossibleSurveyDateAddsNoSurveyAndStopsNothing)
{
    const QString key = QStringLiteral("WET12ab3");
    // The first three are calendar days far outside any survey, the last two do not exist: 31
    // February and month 13.
    for (const char *date : {"2999-07-01", "9999-07-01", "0001-01-01", "2004-02-31", "2004-13-01"}) {
        SCOPED_TRACE(date);
        inventory.execute(QStringLiteral("UPDATE dbo_Stichproben SET Aufnahmedatum = ? WHERE ID = 40000"),
                          {QString::fromLatin1(date)});
        // An import under a key already stored adds nothing, so without this clearing the later
        // rounds would only see the rows of the first.
        for (const QString &table : fieldTables)
            project.execute(QStringLiteral("DELETE FROM %1").arg(table));
        gBIDat.nWETAuswahl = 0; // all strata again
        FrmdbBIEinlesen dialog;
        prepareImport(dialog);
        dialog.CmdBIdatImportieren_Click();
        EXPECT_TRUE(dialog.unloaded());
        // The plot's two trees stand in the 2004 inventory C; 2004 is still surveyed on plot 2002.
        EXPECT_EQ(tableRows(project, QStringLiteral("Aufnahme"), {"KeyAufnahme"},
                            QStringLiteral("WHERE KeyFeld = ?"), {key}),
                  QStringList({"'1995-09-20'", "'1999-08-15'", "'2004-09-30'"}));
        // The plot's trees must not turn up under another survey either.
        EXPECT_EQ(intScalar(project, QStringLiteral("SELECT count(*) FROM BI_Inventur WHERE FK_STP = 40000")),
                  0);
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

// The two operations no control calls: opening the inventory database of the program folder, and
// giving every group without members a member count of 1.
TEST_F(InventoryImportDialog, UncalledOperationsOpenTheDatabaseAndFillEmptyGroups)
{
    FrmdbBIEinlesen dialog;
    // Closed first, so that the open state afterwards can only come from FndbBIIni.
    DataEnv1.ConndbBI.close();
    EXPECT_TRUE(dialog.FndbBIIni());
    EXPECT_EQ(DataEnv1.ConndbBI.state(), 1);
    EXPECT_EQ(DataEnv1.ConndbBI.databasePath(), folder.file(dbBIFileName));
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());

    // Both connections are closed before the file is removed, since Windows does not delete a file
    // that is still open.
    DataEnv1.ConndbBI.close();
    inventory.close();
    // ASSERT, because with the file still there the next call would succeed and the failure would
    // not be tested.
    ASSERT_TRUE(QFile::remove(folder.file(dbBIFileName)));
    scriptedDialogs().answerMsgBox();
    EXPECT_FALSE(dialog.FndbBIIni());
    EXPECT_EQ(DataEnv1.ConndbBI.state(), 0);
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {"Auf Datenbank konnte nicht zugegriffen werden !"});

    gBIDat.nBAG = 3;
    // The counts changed here are those in gBIDat.BAG, not the member lists in gBAGDat. With three
    // groups in use, groups 1 and 3 go from 0 to 1 and group 2 keeps its 2.
    const std::int16_t before[] = {0, 2, 0, 0};
    for (int i = 1; i <= 4; ++i)
        gBIDat.BAG(i).nBAEinzel = before[i - 1];
    dialog.nAHST_Null_Check();
    const std::int16_t after[] = {1, 2, 1, 0}; // group 4 lies beyond the groups in use
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(gBIDat.BAG(i).nBAEinzel, after[i - 1]) << i;
}
