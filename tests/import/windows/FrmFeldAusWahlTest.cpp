// The field selection dialog on the fields of tests/fixtures/fields_to_open.sql: species lists,
// surveys, volume-table binding, height checks, refusals and the opening itself; and the opening of a
// pseudo-field that the inventory import stored.
#include "import/windows/FieldSelectionSupport.h"
#include "platform/VbTypes.h"

#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "inventory/windows/InventoryImportFixture.h"
#include "platform/DatabaseErrors.h"

#include <QLineEdit>
#include <sqlite3.h>

namespace {

// Default construction copies gOpenField as it is at that moment, so OpenFieldState() == opened
// compares the present with an earlier copy. A test takes its copy after the last change it makes
// itself and before the step that must leave things alone.
struct OpenFieldState
{
    OpenField field = gOpenField; // the whole of it

    bool operator==(const OpenFieldState &) const = default;
};

// Each test gets a new folder of databases and a new dialog. Tests drive the widgets as a user
// would, and queue the answers to message boxes before the click that brings them up.
class FieldSelection : public ::testing::Test
{
protected:
    // Modeless, so that the call returns and the test body can work the dialog.
    void SetUp() override { dialog.showDialog(FrmFeldAusWahl::ShowMode::Modeless); }

    // Opens a field as the user does; the messages before " Daten eingelesen !" are answered OK.
    void openField(const QString &key, const QStringList &mainSpecies, const QStringList &secondary = {},
                   int messagesBefore = 0)
    {
        // A successful opening hides the dialog, so a second call in one test has to show it
        // again; after a refusal it is still on the screen.
        if (!dialog.isVisible())
            dialog.showDialog(FrmFeldAusWahl::ShowMode::Modeless);
        // The field comes first because choosing it fills both species lists. Main species are
        // ticked before secondary ones because each tick takes its entry out of the secondary
        // list.
        pickField(dialog, key);
        tickAll(*dialog.lbxHauptArt, mainSpecies);
        tickAll(*dialog.lbxNebenArt, secondary);
        // One answer more than messagesBefore: with 2 the loop runs for i = 0, 1 and 2, the third
        // answer being for " Daten eingelesen !".
        for (int i = 0; i <= messagesBefore; ++i)
            scriptedDialogs().answerMsgBox(vbOK);
        clickOK(dialog);
        // Guards last() against an empty list. A failed ASSERT leaves only this helper, so the
        // calling test goes on to its own checks.
        ASSERT_FALSE(scriptedDialogs().prompts().isEmpty());
        ASSERT_EQ(scriptedDialogs().prompts().last(), QStringLiteral(" Daten eingelesen !"));
        ASSERT_FALSE(dialog.isVisible());
        ASSERT_TRUE(scriptedDialogs().errors().empty());
    }

    // Adds the rows of the key to all rows of Feld. With the key's row alone that is 1 + 1 = 2; a
    // row of another field left beside it makes 3, and another field's row alone gives 1. The
    // connection is opened anew for each call, because opening a field puts a new working database
    // in place of the old.
    int workingRows(const QString &key)
    {
        Connection working;
        db.open(working, dbtZEFFileName);
        return intScalar(working, QStringLiteral("SELECT count(*) FROM Feld WHERE KeyFeld = ?"), {key})
            + intScalar(working, QStringLiteral("SELECT count(*) FROM Feld"));
    }

    // Declared before the dialog: members are built in this order and destroyed in reverse, so the
    // databases are there before the dialog is made and until it is gone.
    FieldSelectionFolder db;
    FrmFeldAusWahl dialog;
};

TEST_F(FieldSelection, ListsTheFieldsAndTheChosenFieldsSpeciesSurveysAndSource)
{
    EXPECT_EQ(comboEntries(*dialog.sdcVFL),
              QStringList({"Artenreich", "Inventur", "Lange Reihe", "Mischwald", "Ohne Aufnahme",
                           "Ohne Hoehen", "Ohne Quelle", "Textfeld"}));
    pickField(dialog, QStringLiteral("Mischwald"));
    const QStringList all = {"Bu", "Fi", "Ki", "Ta"};
    EXPECT_EQ(entries(*dialog.lbxHauptArt), all);
    EXPECT_EQ(entries(*dialog.lbxNebenArt), all);
    EXPECT_EQ(dialog.xBestand.KeyFeld, QStringLiteral("Mischwald"));
    EXPECT_EQ(dialog.xBestand.nAufn, 3);
    // Survey dates count from 1, up to nAufn.
    EXPECT_EQ(dialog.xBestand.AufnDatum(1), DateSerial(1985, 10, 1));
    EXPECT_EQ(dialog.xBestand.AufnDatum(2), DateSerial(1995, 10, 1));
    EXPECT_EQ(dialog.xBestand.AufnDatum(3), DateSerial(2005, 10, 1));
    // The first box holds the number of the source, the second its text.
    EXPECT_EQ(dialog.TxtDatQuelle(1)->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.TxtDatQuelle(2)->text(), QStringLiteral("VFL"));

    // A main species leaves the secondary list and comes back at its end.
    tick(*dialog.lbxHauptArt, QStringLiteral("Ta"));
    EXPECT_EQ(entries(*dialog.lbxNebenArt), QStringList({"Bu", "Fi", "Ki"}));
    tick(*dialog.lbxHauptArt, QStringLiteral("Ta"), false);
    // "Ta" was the last entry, so going back to the end restores the first order. Only "Bu" below,
    // first in the list at the start, tells the end from the old place.
    EXPECT_EQ(entries(*dialog.lbxNebenArt), all);
    // A ticked secondary species taken as main species loses its tick with its entry.
    tick(*dialog.lbxNebenArt, QStringLiteral("Bu"));
    tick(*dialog.lbxHauptArt, QStringLiteral("Bu"));
    tick(*dialog.lbxHauptArt, QStringLiteral("Bu"), false);
    EXPECT_EQ(entries(*dialog.lbxNebenArt), QStringList({"Fi", "Ki", "Ta", "Bu"}));
    // Index 3 is where "Bu" now stands, behind "Fi", "Ki" and "Ta".
    EXPECT_FALSE(dialog.lbxNebenArt->selected(3));

    // Typed keys neither tick nor move, in the lists or in the field list.
    dialog.lbxHauptArt->setCurrentRow(0);
    for (QWidget *target : std::initializer_list<QWidget *> {dialog.lbxHauptArt, dialog.lbxNebenArt}) {
        // The letter would find "Ki" in a list that searches by typed keys, and Space is the usual
        // key for ticking the current entry.
        QTest::keyClick(target, Qt::Key_K);
        QTest::keyClick(target, Qt::Key_Space);
    }
    EXPECT_EQ(dialog.lbxHauptArt->currentRow(), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(dialog.lbxHauptArt->selected(i));
        EXPECT_FALSE(dialog.lbxNebenArt->selected(i));
    }
    // "Textfeld" begins with T and "Ohne Aufnahme" follows "Mischwald", so either key would change
    // the text if the list took it.
    QTest::keyClick(dialog.sdcVFL, Qt::Key_T);
    QTest::keyClick(dialog.sdcVFL, Qt::Key_Down);
    EXPECT_EQ(dialog.sdcVFL->text(), QStringLiteral("Mischwald"));

    // Main species in list order whatever the order of ticking; closing the list on the same field
    // reads it again without ticks.
    for (const QStringList &order : {QStringList {"Fi", "Ta"}, QStringList {"Ta", "Fi"}}) {
        // In the second round this choice meets the ticks of the first; if they stayed, "Fi" and
        // "Ta" would be missing from the secondary list checked next.
        pickField(dialog, QStringLiteral("Mischwald"));
        EXPECT_EQ(entries(*dialog.lbxNebenArt), all);
        tickAll(*dialog.lbxHauptArt, order);
        // Called directly, so that the count and the keys can be read from the record without
        // opening the field.
        dialog.nBArtCount();
        EXPECT_EQ(dialog.xBestand.nBArt, 2);
        EXPECT_EQ(dialog.xBestand.KeyBArt(1), QStringLiteral("Fi"));
        EXPECT_EQ(dialog.xBestand.KeyBArt(2), QStringLiteral("Ta"));
    }
    EXPECT_TRUE(scriptedDialogs().prompts().isEmpty());
}

TEST_F(FieldSelection, BindsTheFirstVolumeTableOfEachChosenSpeciesIgnoringCase)
{
    pickField(dialog, QStringLiteral("Mischwald"));
    tickAll(*dialog.lbxHauptArt, {"Fi", "Ki"});
    tickAll(*dialog.lbxNebenArt, {"Bu", "Ta"});
    // Called without OK: the binding is written to the dialog's own record and no field is opened.
    dialog.dbMSTCheck();
    // A reference, so the checks further down read what the later calls of dbMSTCheck() wrote.
    const Bestand &r = dialog.xBestand;
    EXPECT_EQ(r.nBArt, 2);
    EXPECT_EQ(r.MSTArt(1), QStringLiteral("Alt")); // of key "fi", before "Standard"
    EXPECT_EQ(r.bMSTArt(1), vbTrue);
    EXPECT_EQ(r.MSTArt(2), QString()); // Ki has no table
    EXPECT_EQ(r.bMSTArt(2), vbFalse);
    EXPECT_EQ(r.nBArt2, 2);
    EXPECT_EQ(r.MSTArt2(1), QStringLiteral("Alt")); // Bu: "Alt" before "Neu"
    EXPECT_EQ(r.bMSTArt2(1), vbTrue);

    // The secondary count is that of the ticked entries; what an earlier count wrote behind it goes.
    tick(*dialog.lbxNebenArt, QStringLiteral("Ta"), false);
    dialog.dbMSTCheck();
    // The count falls from 2 to 1, so place 2, which held "Ta", has to be empty again in key and
    // flag alike.
    EXPECT_EQ(r.nBArt2, 1);
    EXPECT_EQ(r.KeyBArt2(1), QStringLiteral("Bu"));
    EXPECT_EQ(r.KeyBArt2(2), QString());
    EXPECT_EQ(r.bMSTArt2(2), vbFalse);

    // Each binding starts afresh: an emptied Massentafel binds nothing.
    Connection project;
    db.open(project, dbZEFFileName);
    project.execute(QStringLiteral("DELETE FROM Massentafel"));
    project.close();
    dialog.dbMSTCheck();
    EXPECT_EQ(r.MSTArt(1), QString());
    EXPECT_EQ(r.bMSTArt(1), vbFalse);
    EXPECT_EQ(r.bMSTArt2(1), vbFalse);
    EXPECT_TRUE(scriptedDialogs().prompts().isEmpty());
    EXPECT_TRUE(
        callTrace().join(u'\n').contains(QStringLiteral("[FrmFeldAusWahl] Private Sub dbMSTCheck()")));
}

// Each check writes 1 when what it looks for is missing and 0 when it is there. "Mischwald" has
// measurements only, "Textfeld" parameters only and "Ohne Hoehen" neither, so a mix-up of the two
// checks would show.
TEST_F(FieldSelection, HeightChecksLookForMeasuredTreesAndCompleteParameters)
{
    struct Case
    {
        const char *field;
        std::int16_t noMeasurements;
        std::int16_t noParameters;
    };
    for (const Case &c : {Case {"Mischwald", 0, 1}, Case {"Textfeld", 1, 0}, Case {"Ohne Hoehen", 1, 1}}) {
        // The checks take the field from the global record, not from the dialog, so nothing has to
        // be chosen first.
        gBestand.KeyFeld = QString::fromUtf8(c.field);
        // Neither 0 nor 1, so a check that leaves its argument unwritten fails the comparison.
        std::int16_t measurements = -5;
        std::int16_t parameters = -5;
        dbJQhdDatCheck(measurements);
        dbJQhkParameterCheck(parameters);
        EXPECT_EQ(measurements, c.noMeasurements) << c.field;
        EXPECT_EQ(parameters, c.noParameters) << c.field;
    }
}

TEST_F(FieldSelection, OpeningSetsSourceHeightFlagModeAndCopiesTheField)
{
    struct Case
    {
        const char *field;
        QStringList main;
        surveyKind::Kind aufnahmeStatus;
        std::int16_t bHoehenDat;
        analysisMode::Mode auswertModus;
        std::int16_t nAufn;
        QStringList messages; // before " Daten eingelesen !"
    };
    const QString fewTrees
        = QStringLiteral("Nicht genügende Durchmesser- oder Höhenmessungen (<20) für Fi vorhanden");
    // In these rows three or two surveys give MainSpeciesSurveys, one gives OneSurvey and none
    // TooFewData. For the plot surveys either measurements or parameters are enough for the height
    // flag: "Mischwald" and "Textfeld" have one of them each, "Ohne Hoehen" has neither.
    // "Inventur" comes twice because the flag there changes with the species: true with "Fi" and
    // "Ta", false with "Fi" alone.
    const std::vector<Case> cases = {
        {"Mischwald", {"Fi", "Ta"}, surveyKind::PlotSurveys, vbTrue, analysisMode::MainSpeciesSurveys, 3, {}},
        {"Textfeld",
         {"Fi"},
         surveyKind::PlotSurveys,
         vbTrue,
         analysisMode::MainSpeciesSurveys,
         2,
         {}}, // source 3: a plot survey
        {"Ohne Hoehen", {"Fi"}, surveyKind::PlotSurveys, vbFalse, analysisMode::MainSpeciesSurveys, 2, {}},
        {"Inventur",
         {"Fi", "Ta"},
         surveyKind::CompanyInventory,
         vbTrue,
         analysisMode::OneSurvey,
         1,
         {fewTrees}},
        {"Inventur",
         {"Fi"},
         surveyKind::CompanyInventory,
         vbFalse,
         analysisMode::OneSurvey,
         1,
         {fewTrees, QStringLiteral(" keine Höhendaten vorhanden!")}},
        {"Ohne Aufnahme", {"Fi"}, surveyKind::PlotSurveys, vbFalse, analysisMode::TooFewData, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        // Prompts pile up over all cases, so each case compares only those added after this point.
        const qsizetype before = scriptedDialogs().prompts().size();
        openField(QString::fromUtf8(c.field), c.main, {}, static_cast<int>(c.messages.size()));
        EXPECT_EQ(scriptedDialogs().prompts().mid(before), c.messages + QStringList {" Daten eingelesen !"});
        EXPECT_EQ(gProgSet.AufnahmeStatus, c.aufnahmeStatus);
        EXPECT_EQ(gProgSet.bHoehenDat, c.bHoehenDat);
        EXPECT_EQ(gProgSet.AuswertModus, c.auswertModus);
        EXPECT_EQ(gBestand.nAufn, c.nAufn);
        EXPECT_EQ(gBestand.KeyFeld, QString::fromUtf8(c.field));
        EXPECT_EQ(gStatusFlags.bFeldGeladen, vbTrue);
        // The field of the case before must be gone from the working database; left there, it
        // would make this 3.
        EXPECT_EQ(workingRows(QString::fromUtf8(c.field)), 2);
    }
    // The inventory warning carries the exclamation icon.
    EXPECT_EQ(scriptedDialogs().msgBoxes()[3].buttons, vbOKOnly + vbExclamation);
}

TEST_F(FieldSelection, RefusalsChangeNothingAndKeepTheDialogOpen)
{
    // A field has to be open first, so that a refusal that touched it would show against the copy
    // taken next.
    openField(QStringLiteral("Textfeld"), {"Fi", "Ta"});
    const OpenFieldState opened;
    const QString species = QStringLiteral(" Baumarten bitte auswählten !");

    // The cases run in this order on one dialog. The first needs the dialog as the opening left
    // it, hidden and with no new choice; the last changes the source of "Artenreich" in the
    // project database, so it has to follow the two cases that use that field.
    struct Case
    {
        const char *what;
        std::function<void()> prepare;
        QString message;
    };
    const QStringList eleven = {"Ah", "Bi", "Bu", "Dgl", "Ei", "Er", "Es", "Fi", "Ki", "Lä", "Ta"};
    const std::vector<Case> cases = {
        {"shown again after OK", [&] { dialog.showDialog(FrmFeldAusWahl::ShowMode::Modeless); }, species},
        {"no main species",
         [&] {
             pickField(dialog, QStringLiteral("Mischwald"));
             // A secondary species alone does not make up for the missing main species.
             tick(*dialog.lbxNebenArt, QStringLiteral("Bu"));
         },
         species},
        {"a field without source after an inventory",
         [&] {
             // The inventory is chosen first so that its "2" would still be seen if a field
             // without source did not empty the boxes.
             pickField(dialog, QStringLiteral("Inventur"));
             EXPECT_EQ(dialog.TxtDatQuelle(1)->text(), QStringLiteral("2"));
             pickField(dialog, QStringLiteral("Ohne Quelle"));
             EXPECT_EQ(dialog.TxtDatQuelle(1)->text(), QString());
             EXPECT_EQ(dialog.TxtDatQuelle(2)->text(), QString());
             // With a main species ticked, the missing species can't be the reason for the
             // refusal.
             tick(*dialog.lbxHauptArt, QStringLiteral("Fi"));
         },
         QStringLiteral(" Die Datenquelle des Feldes \"Ohne Quelle\" ist unbekannt; das Feld kann nicht "
                        "geöffnet werden !")},
        {"31 surveys",
         [&] {
             pickField(dialog, QStringLiteral("Lange Reihe"));
             // The count stays at the true 31, which the message quotes, though no more than 30
             // surveys can be evaluated.
             EXPECT_EQ(dialog.xBestand.nAufn, 31);
             EXPECT_EQ(dialog.xBestand.AufnDatum(30), DateSerial(2019, 6, 1));
             tick(*dialog.lbxHauptArt, QStringLiteral("Fi"));
         },
         QStringLiteral(" Das Feld hat 31 Aufnahmen; es können höchstens 30 Aufnahmen ausgewertet werden !")},
        {"eleven main species",
         [&] {
             pickField(dialog, QStringLiteral("Artenreich"));
             EXPECT_EQ(entries(*dialog.lbxHauptArt), eleven);
             tickAll(*dialog.lbxHauptArt, eleven);
         },
         QStringLiteral(" Bitte höchstens 10 Hauptbaumarten auswählen !")},
        {"eleven secondary species",
         [&] {
             pickField(dialog, QStringLiteral("Artenreich"));
             // No main species is ticked here, yet the message is about the secondary ones: this
             // limit is reported ahead of the missing main species.
             tickAll(*dialog.lbxNebenArt, eleven);
         },
         QStringLiteral(" Bitte höchstens 10 Nebenbaumarten auswählen !")},
        {"a field of a source no import writes",
         [&] {
             Connection project;
             db.open(project, dbZEFFileName);
             // The source number stands in both tables, and both are changed before the field is
             // chosen, since choosing reads it.
             for (const char *table : {"Feld", "DatQuelle"})
                 project.execute(QStringLiteral("UPDATE %1 SET dQuelle = 4 WHERE KeyFeld = ?").arg(table),
                                 {QStringLiteral("Artenreich")});
             pickField(dialog, QStringLiteral("Artenreich"));
             EXPECT_EQ(dialog.TxtDatQuelle(1)->text(), QStringLiteral("4"));
             EXPECT_EQ(dialog.TxtDatQuelle(2)->text(), QString());
             tick(*dialog.lbxHauptArt, QStringLiteral("Fi"));
         },
         QStringLiteral(" Die Datenquelle des Feldes \"Artenreich\" ist unbekannt; das Feld kann nicht "
                        "geöffnet werden !")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // Taken after prepare(), so that just the messages of the OK click are compared.
        const qsizetype before = scriptedDialogs().prompts().size();
        scriptedDialogs().answerMsgBox(vbOK);
        clickOK(dialog);
        EXPECT_EQ(scriptedDialogs().prompts().mid(before), QStringList {c.message});
        EXPECT_TRUE(scriptedDialogs().errors().empty());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(OpenFieldState() == opened);
        EXPECT_EQ(workingRows(QStringLiteral("Textfeld")), 2);
    }
}

// The working database still holds the field opened before whole: that field stays open as it was.
TEST_F(FieldSelection, AFailedTransferKeepsTheFieldBeforeAndTheDialogOpen)
{
    openField(QStringLiteral("Textfeld"), {"Fi", "Ta"});
    // Values set by hand after the opening: a failed transfer that reset the state or loaded it
    // anew would lose them.
    gStatusFlags.bBasDatOK = vbTrue;
    gPlanParameter.bZielBHDFest = vbTrue;
    gPlanParameter.ZielBHD(1) = 45.0f;
    giAufnAktuell = 2;
    giBArtAktuell = 2;
    const OpenFieldState before;

    // A working database that refuses the field's calipered trees (another program's trigger).
    Connection working;
    db.open(working, dbtZEFFileName);
    // The trigger is stored in the database file, so it still acts on the dialog's own connection
    // after this one is closed. ABORT makes the insert into Klupp fail with the text given.
    working.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Klupp BEGIN SELECT RAISE(ABORT, "
                                   "'abgelehnt'); END"));
    working.close();

    dialog.showDialog(FrmFeldAusWahl::ShowMode::Modeless);
    pickField(dialog, QStringLiteral("Mischwald"));
    tick(*dialog.lbxHauptArt, QStringLiteral("Fi"));
    scriptedDialogs().answerError(Trap::Leave);
    scriptedDialogs().answerMsgBox(vbOK);
    clickOK(dialog);

    ASSERT_EQ(scriptedDialogs().prompts().size(), 2); // the first opening's, then the transfer's
    EXPECT_TRUE(
        scriptedDialogs().prompts().last().contains(QStringLiteral("Arbeitsdatenbank ist unverändert")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(OpenFieldState() == before);
    EXPECT_EQ(gBestand.KeyFeld, QStringLiteral("Textfeld"));
    EXPECT_TRUE(gStatusFlags.bFeldGeladen);
    EXPECT_EQ(giAufnAktuell, 2);
    EXPECT_EQ(giBArtAktuell, 2);
    EXPECT_EQ(workingRows(QStringLiteral("Textfeld")), 2);
}

// Another program holds the project database while the user chooses a field and opens it: breaking off at
// the lock's message ends the step, instead of one window for each read after it, and the opening does not
// go on without the volume tables it could not read.
TEST_F(FieldSelection, AReadTheUserLeftEndsTheChoiceAndTheOpening)
{
    const OpenFieldState before;
    // The timeout belongs to an open connection, so the connection is opened before it is set. At
    // 20 milliseconds the locked reads give up quickly.
    ASSERT_TRUE(FnConnOpenDM(DataEnv1.ConndbZEF));
    sqlite3_busy_timeout(DataEnv1.ConndbZEF.handle(), 20);
    {
        // The lock lasts to the end of this block, so the next choice finds the database free
        // again.
        const ExclusiveLock other(db.folder.file(dbZEFFileName));
        answerTheLock();
        pickField(dialog, QStringLiteral("Mischwald"));
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(scriptedDialogs().prompts().size(), 1);

    // Chosen again with the lock gone, so that the lists are filled and the second lock meets the
    // opening alone.
    pickField(dialog, QStringLiteral("Mischwald"));
    tickAll(*dialog.lbxHauptArt, {QStringLiteral("Fi")});
    {
        const ExclusiveLock other(db.folder.file(dbZEFFileName));
        answerTheLock();
        clickOK(dialog);
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(lockMessages().size(), 2);
    // Both prompts are lock messages, so " Daten eingelesen !" was not shown.
    EXPECT_EQ(scriptedDialogs().prompts().size(), 2);
    EXPECT_TRUE(dialog.isVisible());
    // Beside the read that was left, which counts as told for the run, the open field is as it was.
    OpenFieldState now;
    now.field.shownRunMessages = before.field.shownRunMessages;
    EXPECT_TRUE(now == before);
}

TEST_F(FieldSelection, CancelResetsTheRecordAndChangesNothingElse)
{
    openField(QStringLiteral("Textfeld"), {"Fi"});
    const OpenFieldState opened;
    dialog.showDialog(FrmFeldAusWahl::ShowMode::Modeless);
    // Showing the dialog again empties the species lists until a field is chosen.
    EXPECT_EQ(entries(*dialog.lbxHauptArt), QStringList());
    // A field with more surveys than the record holds resets like any other.
    pickField(dialog, QStringLiteral("Lange Reihe"));
    tick(*dialog.lbxHauptArt, QStringLiteral("Fi"));
    QTest::mouseClick(dialog.CommCancel, Qt::LeftButton);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.xBestand.KeyFeld, QString());
    EXPECT_EQ(dialog.xBestand.AufnDatum(1), Date());
    EXPECT_TRUE(OpenFieldState() == opened);
    EXPECT_EQ(workingRows(QStringLiteral("Textfeld")), 2);
    // The one prompt is that of the first opening; cancelling asks and tells nothing.
    EXPECT_EQ(scriptedDialogs().prompts().size(), 1);
}

} // namespace

// A pseudo-field of the company inventory, as its import dialog stores it, opens as a field.
class ImportedPseudoField : public InventoryImportDialog
{
};

// Runs the inventory import first and then chooses the field it stored, so the test covers the way
// from one dialog to the other through the project database.
TEST_F(ImportedPseudoField, OpensAsAFieldOfTheCompanyInventory)
{
    FrmdbBIEinlesen dialog;
    prepareImport(dialog);
    dialog.CmdBIdatImportieren_Click();
    ASSERT_TRUE(dialog.unloaded());
    const QString key = QStringLiteral("WET12ab3");

    // No answers are queued in this test, so the message boxes of the opening must be allowed to
    // come unannounced.
    scriptedDialogs().setLenientMsgBoxes(true);
    FrmFeldAusWahl selection;
    selection.showDialog(FrmFeldAusWahl::ShowMode::Modeless);
    pickField(selection, key);
    tickAll(*selection.lbxHauptArt, {"Fi", "Ta"});
    clickOK(selection);
    EXPECT_EQ(scriptedDialogs().prompts().last(), QStringLiteral(" Daten eingelesen !"));
    EXPECT_EQ(gBestand.KeyFeld, key);
    EXPECT_EQ(gProgSet.AufnahmeStatus, surveyKind::CompanyInventory);
    EXPECT_EQ(gStatusFlags.bFeldGeladen, vbTrue);
    EXPECT_EQ(gBestand.nAufn, 3);
    // Opening the field put a new working database in place of the one the connection had open.
    working.close();
    // Reopened so that the count reads the new working database; the rows found there show that
    // the opening carried the field's inventory over.
    working.open();
    EXPECT_GT(intScalar(working, QStringLiteral("SELECT count(*) FROM BI_Inventur WHERE KeyFeld = ?"), {key}),
              0);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}
