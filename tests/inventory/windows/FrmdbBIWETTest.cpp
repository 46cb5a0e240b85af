// The strata dialog, opened by "WET_BHT-Gruppierung" of the inventory import dialog, on the fixture's
// company inventory with the strata of tests/fixtures/inventory/strata.sql: the list, the marks and their
// take-over, the key, the load of the staging table and the hand-over to the import dialog.
#include "common/InventoryFixture.h"

#include "foundation/ImportRecords.h"
#include "foundation/LastingState.h"
#include "foundation/OpenField.h"
#include "inventory/windows/FrmdbBIEinlesen.h"
#include "inventory/windows/FrmdbBIWET.h"
#include "platform/VbTypes.h"
#include "platform/windows/Controls.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

// Flattens a grid to one string per row, cells joined by "|", so that a whole list can be compared
// in one expectation. A cell without an item counts as empty text, so an unmarked row starts with
// "|" because its mark cell is empty: "|11|Eichen-Hainbuchen|40|Niederwald|1".
QStringList gridRows(const DataGrid &grid)
{
    QStringList rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.columnCount(); ++c)
            cells << (grid.item(r, c) ? grid.item(r, c)->text() : QString());
        rows << cells.join(u'|');
    }
    return rows;
}

// Copies the chosen treatment type ids out of gBIDat. The array counts from 1 and only its first
// nWETAuswahl entries are valid, so ids left in higher slots by an earlier choice do not show up
// here.
std::vector<std::int32_t> chosenTreatmentTypes()
{
    std::vector<std::int32_t> ids;
    for (int i = 1; i <= gBIDat.nWETAuswahl; ++i)
        ids.push_back(gBIDat.BHTAuswahl(i));
    return ids;
}

// The name of stratum 12, which the fixture lists twice with different treatments. The first
// letters of its words give the "FTP" of the keys below.
const QString plenterwald = QStringLiteral("Fichten-Tannen Plenterwald");
// These two names differ only in the final "n" and so lie on either side of the length limit: 50
// characters and 51.
const QString name50 = QStringLiteral("Buchen-Tannen-Fichten-Mischwald der mittleren Lage");
const QString name51 = QStringLiteral("Buchen-Tannen-Fichten-Mischwald der mittleren Lagen");

} // namespace

class StrataDialog : public InventoryDatabases
{
protected:
    // The base class must run first, since it provides the inventory database that the strata go
    // into. Comment lines are dropped before the text is cut at ";", so a semicolon in a comment
    // cannot split a statement. A semicolon inside a string literal of the script would still do
    // so. Blank pieces, such as the rest after the last ";", are skipped.
    void SetUp() override
    {
        InventoryDatabases::SetUp();
        QStringList lines;
        for (const QString &line : readFile(testFixture("inventory/strata.sql")).split(u'\n'))
            if (!line.trimmed().startsWith(QStringLiteral("--")))
                lines << line;
        for (const QString &statement : lines.join(u'\n').split(u';'))
            if (!statement.trimmed().isEmpty())
                inventory.execute(statement);
    }

    // Opens the strata dialog from the import dialog with enterprise 3 chosen; the handler drives it.
    void openStrata(FrmdbBIEinlesen &import, const std::function<void(FrmdbBIWET &)> &drive,
                    int enterpriseRow = 2)
    {
        import.sdcForstbetrieb->pick(enterpriseRow);
        // The answer has to be queued before the click below, because the modal dialog opens and
        // ends within that click. The handler returns a value, so it cannot use a fatal ASSERT;
        // the check for null is therefore followed by an if.
        scriptedDialogs().answerModal([&](QWidget &window) {
            auto *strata = qobject_cast<FrmdbBIWET *>(&window);
            EXPECT_NE(strata, nullptr);
            if (strata)
                drive(*strata);
            return 0;
        });
        import.CmdWET_BHT_Click();
    }

    // Counts the rows of the staging table under one field key. Comparing this with the count of
    // the whole table shows whether rows of another key are left in it.
    int stagedTrees(const QString &key)
    {
        return intScalar(inventory, QStringLiteral("SELECT count(*) FROM BI_DataBase WHERE KeyFeld = ?"),
                         {key});
    }
};

TEST_F(StrataDialog, ListsTheStrataOfTheEnterpriseAndTakesTheMarkedOnesOver)
{
    FrmdbBIEinlesen import;
    // Chosen strata of an earlier list are not chosen in a list shown without marks.
    gBIDat.nWETAuswahl = 2;
    // Ids of no row in the list below, so that a leftover would stand out in the comparisons.
    gBIDat.BHTAuswahl(1) = 12;
    gBIDat.BHTAuswahl(2) = 15;
    bool shown = false;
    openStrata(import, [&](FrmdbBIWET &dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("WET-BHT-Typen"));
        EXPECT_EQ(dialog.TxtSerieNr->text(), QStringLiteral("Serien-Nr"));
        EXPECT_EQ(dialog.txtStratName->text(), QStringLiteral("ZEF - Codierung"));
        // Opening the list has already reset the count of 2 set above, before a row is clicked.
        EXPECT_EQ(gBIDat.nWETAuswahl, 0);
        EXPECT_EQ(gnWETListe, 6);
        // A row stands for a stratum together with a treatment, so stratum 12 appears twice. The
        // last column agrees with the number of treatment type ids behind the row: the "2" of grid
        // row 2 belongs to ids 413 and 414, which marking that row adds further down.
        EXPECT_EQ(
            gridRows(*dialog.sdgLWET),
            QStringList({"|11|Eichen-Hainbuchen|40|Niederwald|1", "|12|" + plenterwald + "|12|Plenterung|1",
                         "|12|" + plenterwald + QString::fromUtf8("|13|Zielstärkennutzung|2"),
                         "|13|" + name50 + "|50|Auslese|1", "|14|Kiefer-Eiche|70|Lichtwuchs|1",
                         "|15|" + name51 + "|51|Auslese|1"}));

        // A cell outside "Auswahl" marks nothing.
        dialog.sdgLWET->clickCell(1, 2);
        // Grid rows count from 0 and gWETAuswahl from 1, so grid row 1 has its mark in entry 2.
        EXPECT_EQ(gWETAuswahl(2), 0);
        EXPECT_TRUE(gridRows(*dialog.sdgWET).isEmpty());

        // Column 0 is "Auswahl", where a click toggles the mark. The lower grid numbers the rows
        // taken over from 1, and the number box follows the row marked last, here stratum 14.
        dialog.sdgLWET->clickCell(1, 0);
        dialog.sdgLWET->clickCell(4, 0);
        EXPECT_EQ(gridRows(*dialog.sdgWET),
                  QStringList({"1|12|" + plenterwald + "|12|Plenterung", "2|14|Kiefer-Eiche|70|Lichtwuchs"}));
        EXPECT_EQ(gBIDat.nWETAuswahl, 2);
        // The ids of the rows shown, though a query per treatment type would number row 5 otherwise.
        EXPECT_EQ(chosenTreatmentTypes(), std::vector<std::int32_t>({411, 451}));
        EXPECT_EQ(dialog.TXTWETNR->text(), QStringLiteral("14"));
        // A set mark reads "-1", the number of the Visual Basic True. A row whose mark is taken
        // back reads "0", not the empty text of a row never clicked.
        EXPECT_EQ(dialog.sdgLWET->item(4, 0)->text(), QStringLiteral("-1"));
        EXPECT_EQ(gBIDat.WETNr, 14);
        EXPECT_EQ(gBIDat.WETBezeichnung, QStringLiteral("Kiefer-Eiche"));

        // One shown row standing for two treatment types: one row, both ids.
        dialog.sdgLWET->clickCell(2, 0);
        EXPECT_EQ(gridRows(*dialog.sdgWET).size(), 3);
        // The ids follow the order of the list, not of the clicks: row 2 was marked last, yet its
        // 413 and 414 stand between the 411 of row 1 and the 451 of row 4.
        EXPECT_EQ(chosenTreatmentTypes(), std::vector<std::int32_t>({411, 413, 414, 451}));
        EXPECT_EQ(dialog.TXTWETNR->text(), QStringLiteral("12"));
        // Clicked again, it is unmarked; the number stays what the take-over shows.
        dialog.sdgLWET->clickCell(2, 0);
        EXPECT_EQ(dialog.sdgLWET->item(2, 0)->text(), QStringLiteral("0"));
        EXPECT_EQ(chosenTreatmentTypes(), std::vector<std::int32_t>({411, 451}));
        EXPECT_EQ(dialog.TXTWETNR->text(), QStringLiteral("14"));

        // Unmarking the last marked rows empties the number; the name of the one marked before stays.
        dialog.sdgLWET->clickCell(4, 0);
        // With row 4 gone, row 1 is the last one left and brings its name back into gBIDat.
        // Unmarking it too leaves nothing to take over, so the number is emptied while that name
        // remains.
        dialog.sdgLWET->clickCell(1, 0);
        EXPECT_EQ(gBIDat.nWETAuswahl, 0);
        EXPECT_TRUE(dialog.TXTWETNR->text().isEmpty());
        EXPECT_TRUE(gridRows(*dialog.sdgWET).isEmpty());
        EXPECT_EQ(gBIDat.WETBezeichnung, plenterwald);

        // A name of 50 characters passes, one of 51 is too long; the mark stays.
        dialog.sdgLWET->clickCell(3, 0);
        EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
        // Queued only after row 3 has passed without a message, so this answer belongs to the 51
        // characters of row 5 alone.
        scriptedDialogs().answerMsgBox(vbOK);
        dialog.sdgLWET->clickCell(5, 0);
        ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
        EXPECT_EQ(scriptedDialogs().msgBoxes()[0].prompt, QStringLiteral("WET_BHT-Bezeichnung ist zu lang"));
        EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons, vbExclamation);
        // The message about the length is only a warning: id 461 of the row with the long name is
        // chosen all the same, next to 431.
        EXPECT_EQ(chosenTreatmentTypes(), std::vector<std::int32_t>({431, 461}));
        EXPECT_EQ(dialog.TXTWETNR->text(), QStringLiteral("15"));
    });
    // The expectations above run only if the dialog opens. Without this flag, a click that opened
    // nothing would leave them unchecked.
    EXPECT_TRUE(shown);

    // An enterprise without strata: the message, and no dialog.
    scriptedDialogs().answerMsgBox(vbOK);
    import.sdcForstbetrieb->pick(3);
    import.CmdWET_BHT_Click();
    EXPECT_EQ(scriptedDialogs().prompts().last(), QStringLiteral(" WET noch nicht bestimmt "));
    EXPECT_EQ(scriptedDialogs().msgBoxes().back().buttons, vbExclamation);
    // No modal answer was queued for the second click, only one for the message, and that one has
    // been used up.
    EXPECT_TRUE(scriptedDialogs().allAnswersUsed());
}

TEST_F(StrataDialog, FinishesOnlyWithTheKeyFormedInThisShowingAndLoadsTheMarkedStrata)
{
    // The key is made of the first letters of the stratum's name (FTP), its number (12), a slash,
    // two blanks and the serial number 1.
    const QString key = QStringLiteral("FTP12/  1");
    // Stands for a field already open in the program. The last expectation of this test checks
    // that loading strata leaves its key alone, as the new key goes to gBIDat.KeyFeld.
    gBestand.KeyFeld = QStringLiteral("Demo_Plenterwald");
    FrmdbBIEinlesen import;
    openStrata(import, [&](FrmdbBIWET &dialog) {
        dialog.sdgLWET->clickCell(1, 0);
        dialog.sdgLWET->clickCell(2, 0);
        EXPECT_EQ(dialog.TxtWETString->text(), plenterwald);

        // Before "ID-Vergabe", and with a serial typed by hand: refused, nothing loaded.
        scriptedDialogs().answerMsgBox(vbOK);
        dialog.CmdFertig_Click();
        // A serial number alone forms no key; that happens in CmdOK_Click. The second attempt is
        // therefore refused with the same message as the first.
        dialog.TxtSerieNr->setText(QStringLiteral("4"));
        scriptedDialogs().answerMsgBox(vbOK);
        dialog.CmdFertig_Click();
        EXPECT_EQ(scriptedDialogs().prompts(),
                  QStringList(2, QStringLiteral("WET_BHT-Bezeichnung bitte angeben")));
        EXPECT_EQ(intScalar(inventory, QStringLiteral("SELECT count(*) FROM BI_DataBase")), 0);
        EXPECT_FALSE(dialog.unloaded());

        // A click into the serial box empties it.
        QTest::mouseClick(dialog.TxtSerieNr, Qt::LeftButton);
        EXPECT_TRUE(dialog.TxtSerieNr->text().isEmpty());

        // The serial box untouched again: "ID-Vergabe" numbers the field 1.
        dialog.TxtSerieNr->setText(QStringLiteral("Serien-Nr"));
        dialog.CmdOK_Click();
        EXPECT_EQ(dialog.TxtSerieNr->text(), QStringLiteral("1"));
        EXPECT_EQ(dialog.txtStratName->text(), key);
        EXPECT_EQ(gBIDat.KeyFeld, key);

        // The key box changed by hand no longer shows the key formed.
        dialog.txtStratName->setText(QStringLiteral("FTP12/  9"));
        // The box now ends in 9 while gBIDat.KeyFeld still ends in 1. CmdFertig_Click refuses
        // because the two differ, and the dialog stays open until CmdOK_Click forms the key anew.
        scriptedDialogs().answerMsgBox(vbOK);
        dialog.CmdFertig_Click();
        EXPECT_FALSE(dialog.unloaded());

        dialog.CmdOK_Click();
        dialog.CmdFertig_Click();
        EXPECT_TRUE(dialog.unloaded());
    });
    // Two refusals before a key was formed and one after the key box was changed; the finish that
    // succeeds adds no message.
    EXPECT_EQ(scriptedDialogs().msgBoxes().size(), 3u);
    EXPECT_EQ(
        sortedRows(inventory, QStringLiteral("SELECT FK_STP FROM BI_DataBase WHERE KeyFeld = ?"), {key}),
        QStringList({"4002", "4003", "4103"}));
    // The count under the key equals the count of the whole table, so every staged tree carries
    // the key just formed.
    EXPECT_EQ(stagedTrees(key), intScalar(inventory, QStringLiteral("SELECT count(*) FROM BI_DataBase")));
    // The hand-over to the import dialog: the flag says that trees are staged, the grouping step
    // becomes available, and the number and name of the stratum are filled in.
    EXPECT_EQ(gBIDat.bBIKopiert, vbTrue);
    EXPECT_TRUE(import.CmdBAG->isEnabled());
    EXPECT_TRUE(import.FrameBAG->isEnabled());
    EXPECT_EQ(import.TxtNr->text(), QStringLiteral("12"));
    EXPECT_EQ(import.TxtBezeichn->text(), plenterwald);
    EXPECT_EQ(gBestand.KeyFeld, QStringLiteral("Demo_Plenterwald"));
}

TEST_F(StrataDialog, AFinishTellsWhichTreesWereLeftOutForAValueThatCannotBeTrue)
{
    // 1e308 still fits a double, so the database stores it as a number. It is the upper bound of
    // 500 cm that rules it out at the load.
    inventory.execute(QStringLiteral("UPDATE dbo_Bäume SET Durchmesser = 1e308 WHERE ID = 4002"));
    FrmdbBIEinlesen import;
    openStrata(import, [&](FrmdbBIWET &dialog) {
        dialog.sdgLWET->clickCell(1, 0);
        dialog.sdgLWET->clickCell(2, 0);
        dialog.CmdOK_Click();
        // Queued after CmdOK_Click and before CmdFertig_Click, as the report on left-out trees
        // comes during the finish. The finish still completes: the dialog unloads, and of the
        // three trees of these strata 4003 and 4103 are staged.
        scriptedDialogs().answerMsgBox(vbOK);
        dialog.CmdFertig_Click();
        EXPECT_TRUE(dialog.unloaded());
    });
    EXPECT_EQ(scriptedDialogs().prompts(),
              QStringList({"1 Baum des Inventars wurde nicht geladen, weil ein Wert nicht stimmen kann:\n"
                           "Inventur „Inventur West 2010“, Stichprobe 2 (ID 4002), Baum 4002: Durchmesser "
                           "„1E+308“ ist nicht möglich (größer als 0, höchstens 500 cm)"}));
    EXPECT_EQ(scriptedDialogs().msgBoxes().back().buttons, vbExclamation);
    EXPECT_EQ(sortedRows(inventory, QStringLiteral("SELECT FK_STP FROM BI_DataBase"), {}),
              QStringList({"4003", "4103"}));
    EXPECT_TRUE(import.CmdBAG->isEnabled());
}

TEST_F(StrataDialog, AnAcceptedGroupingSurvivesOnlyAFinishWithItsKey)
{
    FrmdbBIEinlesen import;
    // Runs one complete pass through the dialog that differs only in the serial number, and so in
    // the key. It picks the enterprise again through openStrata; that row is already chosen by
    // then, and the accepted grouping outlives the pick.
    const auto finishWithSerial = [&](const QString &serial) {
        openStrata(import, [&](FrmdbBIWET &dialog) {
            dialog.sdgLWET->clickCell(1, 0);
            dialog.TxtSerieNr->setText(serial);
            dialog.CmdOK_Click();
            dialog.CmdFertig_Click();
            EXPECT_TRUE(dialog.unloaded());
        });
    };
    // Chosen before the grouping is accepted: choosing an enterprise clears it.
    import.sdcForstbetrieb->pick(2);
    gBIDat.nBAG = 1;
    gBIDat.BAGName(1) = QStringLiteral("Fi");
    gBIDat.bBAGOK = vbTrue;
    // The key that the accepted grouping belongs to. Serial 1 forms the same key, so the grouping
    // stays accepted; serial 2 forms "FTP12/  2", and bBAGOK falls back to false.
    gBAGZuordnungKeyFeld = QStringLiteral("FTP12/  1");
    finishWithSerial(QStringLiteral("1"));
    EXPECT_EQ(gBIDat.bBAGOK, vbTrue);

    finishWithSerial(QStringLiteral("2"));
    EXPECT_EQ(gBIDat.KeyFeld, QStringLiteral("FTP12/  2"));
    EXPECT_EQ(gBIDat.bBAGOK, vbFalse);
    EXPECT_EQ(stagedTrees(QStringLiteral("FTP12/  2")), 1);
    // With the grouping no longer accepted, the import stops at its message asking for the species
    // groups.
    scriptedDialogs().answerMsgBox(vbOK);
    import.CmdBIdatImportieren_Click();
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList({"Baumartengruppieren"}));
}

// "ID-Vergabe" forms no key that a text import would refuse: it says why and keeps the key it had.
TEST_F(StrataDialog, AKeyNoTextImportWouldTakeIsNotFormed)
{
    FrmdbBIEinlesen import;
    openStrata(import, [&](FrmdbBIWET &dialog) {
        dialog.sdgLWET->clickCell(1, 0);
        const QString shown = dialog.txtStratName->text();
        // A trailing blank and a zero-width space: two serials that look like "1" or like nothing
        // on screen, but would become part of the key.
        for (const QString &serial : {QStringLiteral("1 "), QStringLiteral("\u200B")}) {
            dialog.TxtSerieNr->setText(serial);
            scriptedDialogs().answerMsgBox(vbOK);
            dialog.CmdOK_Click();
            EXPECT_TRUE(scriptedDialogs().prompts().last().startsWith(
                QStringLiteral("Der Feldschlüssel „FTP12/  %1“ ").arg(serial)))
                << scriptedDialogs().prompts().last().toStdString();
            // No key was formed before in this showing, so the one kept is the empty one. The key
            // box likewise keeps the text it had.
            EXPECT_TRUE(gBIDat.KeyFeld.isEmpty());
            EXPECT_EQ(dialog.txtStratName->text(), shown);
        }
        // Nor a key whose part before the serial number shows nothing: it names no plot.
        dialog.TxtSerieNr->setText(QStringLiteral("1"));
        const QString wetName = dialog.TxtWETString->text();
        const QString wetNumber = dialog.TXTWETNR->text();
        // The number also belongs to the part before the slash. Left at 12 it would give that part
        // visible characters, and the names tried below would not be refused for this reason.
        dialog.TXTWETNR->setText(QString());
        // U+3164 is a filler that displays as blank but is not a space character, which is why it
        // gets another wording than the plain blank.
        for (const auto &[wet, problem] :
             {std::pair {QStringLiteral("\u3164"), QStringLiteral("enthält kein sichtbares Zeichen")},
              std::pair {QStringLiteral(" "), QStringLiteral("besteht nur aus Leerzeichen")}}) {
            dialog.TxtWETString->setText(wet);
            scriptedDialogs().answerMsgBox(vbOK);
            dialog.CmdOK_Click();
            EXPECT_EQ(
                scriptedDialogs().prompts().last(),
                QStringLiteral("Der Feldschlüssel „%1/  1“ nennt keine Versuchsfläche (der Name vor „/“ %2). "
                               "Bitte die Bezeichnung oder die Nummer ändern.")
                    .arg(wet, problem));
            EXPECT_TRUE(gBIDat.KeyFeld.isEmpty());
        }
        // With name and number put back, the same serial 1 forms a key, so the refusals came from
        // the part before the slash.
        dialog.TxtWETString->setText(wetName);
        dialog.TXTWETNR->setText(wetNumber);
        dialog.CmdOK_Click();
        EXPECT_EQ(gBIDat.KeyFeld, QStringLiteral("FTP12/  1"));
        dialog.CmdAbbrechen_Click();
    });
    // Two refused serials and two refused names; the key formed at the end brings no message.
    EXPECT_EQ(scriptedDialogs().msgBoxes().size(), 4u);
}

TEST_F(StrataDialog, CancelDropsTheStrataAndTheCloseBoxChangesNothing)
{
    FrmdbBIEinlesen import;
    openStrata(import, [&](FrmdbBIWET &dialog) {
        dialog.sdgLWET->clickCell(1, 0);
        dialog.CmdOK_Click();
        dialog.CmdFertig_Click();
    });
    // The passes below need a finished load to start from, as they check what closing and
    // cancelling do to its results. An ASSERT ends the test here if that state was not reached.
    ASSERT_EQ(gBIDat.bBIKopiert, vbTrue);
    ASSERT_TRUE(import.CmdBAG->isEnabled());

    // The close box: the marks made stay in gBIDat, the import dialog keeps its state.
    BIDat beforeClose;
    openStrata(import, [&](FrmdbBIWET &dialog) {
        dialog.sdgLWET->clickCell(4, 0);
        // The copy is taken after the click, so it includes the new mark. The comparison after
        // closing then covers the whole of gBIDat, and unloaded() tells a mere close from a finish
        // or a cancel.
        beforeClose = gBIDat;
        dialog.close();
        EXPECT_FALSE(dialog.unloaded());
    });
    EXPECT_TRUE(gBIDat == beforeClose);
    EXPECT_TRUE(import.CmdBAG->isEnabled());

    openStrata(import, [&](FrmdbBIWET &dialog) {
        dialog.sdgLWET->clickCell(4, 0);
        dialog.CmdAbbrechen_Click();
        EXPECT_TRUE(dialog.unloaded());
    });
    EXPECT_EQ(gBIDat.nWETAuswahl, 0);
    // Cancelling clears the slots as well as the count. The flag for staged trees stays set, yet
    // the grouping step is disabled again.
    EXPECT_EQ(gBIDat.BHTAuswahl(1), 0);
    EXPECT_EQ(gBIDat.WETNr, 0);
    EXPECT_EQ(gBIDat.bBIKopiert, vbTrue);
    EXPECT_FALSE(import.CmdBAG->isEnabled());
}

TEST_F(StrataDialog, TheNumberTakesSixteenBitWholeNumbersAndTheChosenIdsStopAtTheLimit)
{
    FrmdbBIEinlesen import;
    // Built directly and not through the import dialog's button, so the test can fill the list
    // itself with strata that the fixture does not have.
    FrmdbBIWET dialog(import);

    // Typed keys other than digits are dropped; a number beyond 16 bits leaves the one before.
    dialog.TXTWETNR->setFocus();
    QTest::keyClicks(dialog.TXTWETNR, QStringLiteral("1a2-"));
    EXPECT_EQ(dialog.TXTWETNR->text(), QStringLiteral("12"));
    EXPECT_EQ(gBIDat.WETNr, 12);
    // Setting the text bypasses the key filter and so reaches the range check: 70000 exceeds
    // 32767, the largest 16-bit whole number, and 12 stays in gBIDat.
    dialog.TXTWETNR->setText(QStringLiteral("70000"));
    EXPECT_EQ(gBIDat.WETNr, 12);
    dialog.TxtWETString->setText(QString());
    EXPECT_EQ(gBIDat.WETBezeichnung, QString());

    // Strata standing for 100 ids and for one more.
    StratumRow wide {
        21, QStringLiteral("Weit"), QStringLiteral("1"), QStringLiteral("Viele"), QStringLiteral("100"), {}};
    for (int id = 1; id <= 100; ++id)
        wide.treatmentTypes.push_back(id);
    const StratumRow narrow {
        22, QStringLiteral("Eng"), QStringLiteral("2"), QStringLiteral("Einer"), QStringLiteral("1"), {101}};
    // Rows, count and grid are filled by hand here and have to agree, since a click on a grid row
    // is resolved through the stratum at the same position.
    dialog.listedStrata = {wide, narrow};
    gnWETListe = 2;
    import.WET_Wahl_Neu();
    // Tabs separate the columns; the leading one leaves the mark cell empty, as in an unmarked
    // row.
    dialog.sdgLWET->addItem(QStringLiteral("\t21\tWeit\t1\tViele\t100"));
    dialog.sdgLWET->addItem(QStringLiteral("\t22\tEng\t2\tEiner\t1"));
    dialog.sdgLWET->clickCell(0, 0);
    // Exactly 100 ids still fit. The next row would bring the 101st: it is refused with a message,
    // its mark is not kept, and the 100 ids chosen before remain, down to the last slot.
    EXPECT_EQ(gBIDat.nWETAuswahl, 100);
    scriptedDialogs().answerMsgBox(vbOK);
    dialog.sdgLWET->clickCell(1, 0);
    EXPECT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(gWETAuswahl(2), 0);
    EXPECT_EQ(gBIDat.nWETAuswahl, 100);
    EXPECT_EQ(gBIDat.BHTAuswahl(100), 100);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}
