// The department import dialog on the stand-in department of tests/fixtures/department/ (plots.sql and
// plots_extra.sql) and the project of project.sql and project_extra.sql.
#include "DepartmentImportFixture.h"
#include "foundation/LastingState.h"

#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/modAdoFM.h"
#include "import/windows/FrmdbAuswahl.h"
#include "import/windows/frmZefImport.h"
#include "platform/DatabaseErrors.h"
#include "platform/MousePointer.h"
#include "platform/ProgramInfo.h"
#include "platform/RuntimeError.h"
#include "platform/windows/Controls.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace {

const QString muehlhalde = QStringLiteral("Mühlhalde/  3");
const QString kreuzbuehl = QStringLiteral("Kreuzbühl/  7");
const QString abc = QStringLiteral("abc/  1");
const QString upperAbc = QStringLiteral("ABC/  1");

QString question(const QString &key)
{
    return QStringLiteral("Das Feld ") + key + QStringLiteral(" besteht bereits. Möchten Sie es erstzten ?");
}

QStringList entries(const CheckedListBox &list)
{
    QStringList texts;
    for (int i = 0; i < list.listCount(); ++i)
        texts << list.list(i) + (list.selected(i) ? QStringLiteral(" [x]") : QString());
    return texts;
}

} // namespace

TEST_F(DepartmentImportDialog, LoadListsThePlotsANullPlotNumberGoesToTheErrorWindow)
{
    auto w = loadWindow();
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, vbErr::InvalidUseOfNull);
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("dbJQFeldGet"));

    // The plot without VflName is not listed; after "continue" the rest is.
    QStringList listed;
    for (int i = 0; i < w->sdcVFL->listCount(); ++i)
        listed << w->sdcVFL->list(i);
    EXPECT_EQ(listed, (QStringList {abc, kreuzbuehl, muehlhalde}));
    ASSERT_EQ(w->nFeldID, 5);
    EXPECT_EQ(w->FeldIDListe(1), FeldIDSatz {}) << "no VflName";
    EXPECT_EQ(w->FeldIDListe(2), (FeldIDSatz {104, abc}));
    EXPECT_EQ(w->FeldIDListe(4), FeldIDSatz {}) << "no FeldNr";
    EXPECT_EQ(w->FeldIDListe(5), (FeldIDSatz {101, muehlhalde}));
    EXPECT_TRUE(w->departmentNote->isHidden());
    EXPECT_FALSE(w->lbxFeld->isHidden());
    // The plot without a name is named below the frame, and no import's end names it: it is not chosen.
    EXPECT_EQ(w->unlistedNote->text(),
              QStringLiteral("Nicht in der Liste: ohne Namen (VflName) Versuchsfläche Nummer 103."));
    EXPECT_FALSE(w->unlistedNote->isHidden());

    EXPECT_EQ(w->windowTitle(), QStringLiteral("Daten importieren"));
    EXPECT_EQ(w->OptdbQuelle->selectedIndex(), -1) << "no source chosen";
    EXPECT_TRUE(w->FramedbJQ->isEnabled());
    EXPECT_FALSE(w->ComImport->isEnabled());
    EXPECT_FALSE(w->ComBestaetigen->isEnabled());
    EXPECT_EQ(w->x(), int(w->width() / 1.5));
    EXPECT_EQ(w->y(), w->height() / 3);
}

// Without a department database (a new installation has no settings file) the window opens as usual:
// the plot list stays empty, a note in the frame names the file looked for, what it is and where it is
// set, and the other sources stay usable. No error window, no message box.
TEST_F(DepartmentImportDialog, WithoutADepartmentDatabaseTheNoteNamesTheFileAndTheOtherSourcesWork)
{
    const QString textFile = folder.file(QStringLiteral("vfl.txt"));
    QFile text(textFile);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("keine Datenbank\r\n");
    text.close();
    const QString pipe = folder.file(QStringLiteral("vfl.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    struct Case
    {
        const char *name;
        std::optional<QString> setting; // none: no settings file at all
        QString path; // the file the note names
        QString what;
    };
    const Case cases[] = {
        {"no settings file", std::nullopt, folder.file(QStringLiteral("jqVFL.mdb")),
         QStringLiteral("kann nicht geöffnet werden: die Datei ist nicht vorhanden")},
        {"DB_URDA empty", QString(), QString(),
         QStringLiteral("keine Datenbank der Versuchsflächen angegeben")},
        {"a named pipe", pipe, pipe, QStringLiteral("ist eine benannte Pipe (FIFO), keine Datenbankdatei")},
        {"a text file", textFile, textFile, QStringLiteral("weder eine Jet-Datenbank")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setting) {
            useDepartmentDatabase(*c.setting);
        } else {
            CloseConnDb(DataEnv1.conndbjq2k);
            ASSERT_TRUE(QFile::remove(settingsFilePath()));
            IniDatenbankenGet();
        }
        FrmdbAuswahl w;
        EXPECT_TRUE(scriptedDialogs().errors().empty());
        EXPECT_TRUE(scriptedDialogs().prompts().isEmpty());
        EXPECT_EQ(w.sdcVFL->listCount(), 0);
        EXPECT_EQ(w.nFeldID, 0);
        EXPECT_FALSE(w.ComImport->isEnabled());
        EXPECT_TRUE(w.FramedbJQ->isEnabled());
        EXPECT_FALSE(w.departmentNote->isHidden());
        EXPECT_TRUE(w.lbxFeld->isHidden());
        const QString note = w.departmentNote->text();
        EXPECT_TRUE(note.contains(c.what)) << note.toStdString();
        if (!c.path.isEmpty()) {
            EXPECT_TRUE(note.contains(QStringLiteral("'%1'").arg(c.path))) << note.toStdString();
        }
        EXPECT_TRUE(note.contains(
            QStringLiteral("Einstellungsdatei '%1' unter [datenbanken] DB_URDA").arg(settingsFilePath())))
            << note.toStdString();

        // "TXT-Daten" and "BI-Daten" open their imports.
        for (const char *window : {"frmZefImport", "FrmdbBIEinlesen"}) {
            scriptedDialogs().answerModal([window](QWidget &dialog) {
                EXPECT_EQ(dialog.objectName(), QString::fromUtf8(window));
                return 0;
            });
        }
        w.OptdbQuelle->setValue(dataSourceOption::TextFiles, true);
        w.OptdbQuelle->setValue(dataSourceOption::CompanyInventory, true);
        EXPECT_TRUE(scriptedDialogs().allAnswersUsed()) << scriptedDialogs().unusedAnswers().toStdString();
        EXPECT_TRUE(scriptedDialogs().errors().empty());
    }
}

TEST_F(DepartmentImportDialog, ChoosingGathersEachPlotOnceAndTicksEveryEntryAgain)
{
    auto w = loadWindow();
    choose(*w, {muehlhalde, muehlhalde});
    EXPECT_EQ(entries(*w->lbxFeld), QStringList {muehlhalde + " [x]"});
    EXPECT_TRUE(w->ComImport->isEnabled());

    w->lbxFeld->setSelected(0, false);
    choose(*w, {kreuzbuehl});
    EXPECT_EQ(entries(*w->lbxFeld), (QStringList {muehlhalde + " [x]", kreuzbuehl + " [x]"}));
    w->lbxFeld->setSelected(1, false);
    choose(*w, {muehlhalde}); // already listed: still ticks every entry
    EXPECT_EQ(entries(*w->lbxFeld), (QStringList {muehlhalde + " [x]", kreuzbuehl + " [x]"}));
}

TEST_F(DepartmentImportDialog, ImportAsksBeforeReplacingYesReplacesNoKeepsUntickedIsLeftAlone)
{
    auto w = loadWindow();
    choose(*w, {kreuzbuehl, muehlhalde, abc});
    w->lbxFeld->setSelected(1, false); // Mühlhalde unticked: neither asked about nor copied
    const QStringList upperAbcBefore
        = sortedRows(DataEnv1.ConndbZEF, "SELECT * FROM Klupp WHERE KeyFeld = 'ABC/  1'");
    scriptedDialogs().answerMsgBox(vbYes); // replace Kreuzbühl
    scriptedDialogs().answerMsgBox(vbNo); // keep "ABC/  1": the plot "abc/  1" is the same key
    scriptedDialogs().answerMsgBox(vbOK);

    w->ComImport_Click();

    // The question names the field as the project spells it, the one a "Ja" would replace.
    EXPECT_EQ(scriptedDialogs().prompts(),
              (QStringList {question(kreuzbuehl), question(upperAbc),
                            QStringLiteral("Import beendet!\nImportiert: Felder 1 („Kreuzbühl/  7“)")}));
    EXPECT_EQ(entries(*w->lbxOK), QStringList {kreuzbuehl + " [x]"});
    // Kreuzbühl now holds the department's rows in every table (the text import's rows are gone).
    const struct
    {
        const char *table;
        int rows;
    } expected[] = {{"Feld", 1},
                    {"DatQuelle", 1},
                    {"Kollektiv", 2},
                    {"Aufnahme", 1},
                    {"Baum", 2},
                    {"Baumarten", 1},
                    {"FlaechenAuswertung", 1},
                    {"HoehenkurvePara", 0},
                    {"HoehenNum", 1},
                    {"HoehenUnnum", 0},
                    {"Klupp", 2},
                    {"Strichliste", 0}};
    for (const auto &e : expected)
        EXPECT_EQ(rowsOf(QString::fromUtf8(e.table), kreuzbuehl), e.rows) << e.table;
    EXPECT_EQ(sortedRows(DataEnv1.ConndbZEF, "SELECT dQuelle, dQuelletext FROM DatQuelle WHERE KeyFeld = ?",
                         {kreuzbuehl}),
              QStringList {"1|'Vfl'"});
    EXPECT_EQ(rowsOf(QStringLiteral("Feld"), muehlhalde), 0);
    EXPECT_EQ(sortedRows(DataEnv1.ConndbZEF, "SELECT * FROM Klupp WHERE KeyFeld = 'ABC/  1'"),
              upperAbcBefore);
    EXPECT_FLOAT_EQ(w->PrgBarImport->value(), 120.0f) << "one plot: 10 per table";
    EXPECT_EQ(mousePointer(), MousePointerShape::Default);
}

TEST_F(DepartmentImportDialog, ThreePlotsAdvanceTheBarByTenThirdsPerTable)
{
    auto w = loadWindow();
    choose(*w, {muehlhalde, kreuzbuehl, abc});
    scriptedDialogs().answerMsgBox(vbYes);
    scriptedDialogs().answerMsgBox(vbYes);
    // The third plot fails at its first table: the bar shows what the first two moved it (2 x 12 x 10/3);
    // "continue" leaves it there.
    DataEnv1.ConndbZEF.execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Feld WHEN NEW.KeyFeld = 'abc/  1' BEGIN "
                       "SELECT RAISE(ABORT, 'abgelehnt'); END"));
    float barAtFailure = -1.0f;
    scriptedDialogs().answerError([&](const ErrorReport &) {
        barAtFailure = w->PrgBarImport->value();
        DataEnv1.ConndbZEF.execute(QStringLiteral("DROP TRIGGER refuse"));
        return int(Trap::Repeat);
    });
    scriptedDialogs().answerMsgBox(vbOK);

    w->ComImport_Click();

    EXPECT_NEAR(barAtFailure, 80.0f, 1e-3);
    EXPECT_FLOAT_EQ(w->PrgBarImport->value(), 120.0f);
    EXPECT_EQ(
        scriptedDialogs().prompts().last(),
        QStringLiteral("Import beendet!\nImportiert: Felder 3 („Mühlhalde/  3“, „Kreuzbühl/  7“, „abc/  "
                       "1“)"));
    // "ABC/  1" was replaced by the plot, under the plot's own key.
    EXPECT_EQ(sortedRows(DataEnv1.ConndbZEF, "SELECT KeyFeld, D1, D2 FROM Klupp WHERE KeyFeld = 'abc/  1'"),
              QStringList {"'abc/  1'|250|254"});
    EXPECT_EQ(sortedRows(DataEnv1.ConndbZEF, "SELECT DISTINCT KeyFeld FROM Feld"),
              (QStringList {"'Kreuzbühl/  7'", "'Mühlhalde/  3'", "'abc/  1'"}));
    EXPECT_EQ(rowsOf(QStringLiteral("Klupp"), muehlhalde), 7);
}

TEST_F(DepartmentImportDialog, AFailedReplacementKeepsTheOldFieldRepeatImportsItOnceContinueGoesOn)
{
    const QStringList oldKreuzbuehl
        = sortedRows(DataEnv1.ConndbZEF, "SELECT * FROM Feld WHERE KeyFeld = ?", {kreuzbuehl});
    DataEnv1.ConndbZEF.execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON Klupp WHEN NEW.KeyFeld = 'Kreuzbühl/  7' BEGIN "
        "SELECT RAISE(ABORT, 'abgelehnt'); END"));
    const auto failingImport = [&](int choice, const QStringList &plots) {
        auto w = loadWindow();
        choose(*w, plots);
        scriptedDialogs().answerMsgBox(vbYes);
        scriptedDialogs().answerError([&, choice](const ErrorReport &report) {
            EXPECT_EQ(report.procedure, QStringLiteral("ComImport_Click"));
            // The deletion went back with the failed copy: the old field is whole.
            EXPECT_EQ(sortedRows(DataEnv1.ConndbZEF, "SELECT * FROM Feld WHERE KeyFeld = ?", {kreuzbuehl}),
                      oldKreuzbuehl);
            EXPECT_EQ(rowsOf(QStringLiteral("Kollektiv"), kreuzbuehl), 1);
            if (choice == Trap::Repeat)
                DataEnv1.ConndbZEF.execute(QStringLiteral("DROP TRIGGER refuse"));
            return choice;
        });
        scriptedDialogs().answerMsgBox(vbOK);
        w->ComImport_Click();
        EXPECT_EQ(mousePointer(), MousePointerShape::Default);
    };

    failingImport(Trap::Next, {kreuzbuehl, muehlhalde});
    EXPECT_EQ(sortedRows(DataEnv1.ConndbZEF, "SELECT * FROM Feld WHERE KeyFeld = ?", {kreuzbuehl}),
              oldKreuzbuehl);
    EXPECT_EQ(rowsOf(QStringLiteral("Klupp"), kreuzbuehl), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("Klupp"), muehlhalde), 7) << "the next plot is imported";

    failingImport(Trap::Repeat, {kreuzbuehl});
    EXPECT_EQ(sortedRows(DataEnv1.ConndbZEF, "SELECT dQuelle FROM Feld WHERE KeyFeld = ?", {kreuzbuehl}),
              QStringList {"1"})
        << "replaced once";
    EXPECT_EQ(rowsOf(QStringLiteral("Klupp"), kreuzbuehl), 2);
    EXPECT_EQ(rowsOf(QStringLiteral("Kollektiv"), kreuzbuehl), 2);
    EXPECT_EQ(DataEnv1.ConndbZEF.unitDepth(), 0);
}

// Another program writes into the project database when the import begins: the import waits for it, as
// the opening and the deletion of a field do, instead of failing at its first row (it reads the project
// database first, and a unit that has read is refused the write lock at once).
TEST_F(DepartmentImportDialog, AnotherProgramsWriteLockIsWaitedFor)
{
    auto w = loadWindow();
    choose(*w, {muehlhalde});
    const std::size_t errorsBefore = scriptedDialogs().errors().size();
    WritingProgram other(folder.file(dbZEFFileName), QStringLiteral("Feld"));
    other.commitAfterAMoment();
    scriptedDialogs().answerMsgBox(vbOK);

    w->ComImport_Click();

    EXPECT_TRUE(other.committed());
    EXPECT_EQ(scriptedDialogs().errors().size(), errorsBefore);
    EXPECT_EQ(scriptedDialogs().prompts(),
              QStringList {QStringLiteral("Import beendet!\nImportiert: Felder 1 („Mühlhalde/  3“)")});
    EXPECT_EQ(rowsOf(QStringLiteral("Klupp"), muehlhalde), 7);
}

// Replacing a field deletes its inventory rows too: with the inventory database not opened at the start,
// the plot says so, naming the database, and the old field stays whole; the next plot is imported.
TEST_F(DepartmentImportDialog, WithoutTheInventoryDatabaseAFieldIsNotReplaced)
{
    const QStringList oldKreuzbuehl
        = sortedRows(DataEnv1.ConndbZEF, "SELECT * FROM Klupp WHERE KeyFeld = ?", {kreuzbuehl});
    const QString told = startKeepingClosed(folder, dbBIFileName);
    useDepartmentDatabase(departmentPath);
    auto w = loadWindow();
    choose(*w, {kreuzbuehl, muehlhalde});
    const std::size_t errorsBefore = scriptedDialogs().errors().size();
    const qsizetype before = scriptedDialogs().prompts().size();
    scriptedDialogs().answerMsgBox(vbYes); // replace Kreuzbühl
    scriptedDialogs().answerMsgBox(vbOK);
    scriptedDialogs().answerMsgBox(vbOK);

    w->ComImport_Click();

    EXPECT_EQ(scriptedDialogs().prompts().mid(before),
              (QStringList {question(kreuzbuehl),
                            QStringLiteral("„Feld „%1“ ersetzen“ ist nicht möglich: die Datenbank der "
                                           "Betriebsinventuren '%2' ist nicht geöffnet.\n\n%3")
                                .arg(kreuzbuehl, folder.file(dbBIFileName), told),
                            QStringLiteral("Import beendet!\nImportiert: Felder 1 („Mühlhalde/  3“)\nNicht "
                                           "importiert: Felder 1 („Kreuzbühl/  7“)")}));
    EXPECT_EQ(scriptedDialogs().errors().size(), errorsBefore);
    ASSERT_TRUE(FnConnOpenDM(DataEnv1.ConndbZEF));
    EXPECT_EQ(sortedRows(DataEnv1.ConndbZEF, "SELECT * FROM Klupp WHERE KeyFeld = ?", {kreuzbuehl}),
              oldKreuzbuehl);
    EXPECT_EQ(rowsOf(QStringLiteral("Klupp"), muehlhalde), 7);
}

TEST_F(DepartmentImportDialog, APlotMissingFromThePlotListIsNamedAndSkipped)
{
    auto w = loadWindow();
    choose(*w, {muehlhalde});
    w->lbxFeld->addItem(QStringLiteral("Phantom/  9"));
    w->lbxFeld->setSelected(1, true);
    scriptedDialogs().answerMsgBox(vbOK);
    scriptedDialogs().answerMsgBox(vbOK);

    w->ComImport_Click();

    ASSERT_EQ(scriptedDialogs().prompts().size(), 2u);
    EXPECT_TRUE(scriptedDialogs().prompts()[0].contains(QStringLiteral("\"Phantom/  9\"")));
    EXPECT_EQ(scriptedDialogs().prompts()[1],
              QStringLiteral("Import beendet!\nImportiert: Felder 1 („Mühlhalde/  3“)\nNicht importiert: "
                             "Felder 1 („Phantom/  9“)"));
    EXPECT_EQ(rowsOf(QStringLiteral("Klupp"), muehlhalde), 7);
    EXPECT_EQ(rowsOf(QStringLiteral("Feld"), QStringLiteral("Phantom/  9")), 0);
}

// Two plots of the department whose keys are one (the same name and number, or names that differ only in
// case) would be one field: the plot list offers the key once, for the plot of the lower number, which the
// import copies; the window names the others by number, with the plot that has their key, and so does the end
// of an import of that key, but not of another key.
TEST_F(DepartmentImportDialog, OfTwoPlotsWithOneKeyTheListedOneIsImportedAndTheEndNamesTheOther)
{
    Connection department;
    department.setDatabasePath(departmentPath);
    department.open();
    for (const char *statement : {
             "INSERT INTO Feld (IDFeld, VflName, FeldNr, Hauptbaumart) VALUES (107, 'Mühlhalde', 3, 'Bu'), "
             "(106, 'mühlhalde', 3, 'Bu')",
             "INSERT INTO Aufnahme (IDFeld, KeyAufnahme, Feldgroesse) VALUES (106, '2010-09-01', 0.1), (107, "
             "'2010-09-01', 0.1)",
             "INSERT INTO Baum (IDFeld, KeyBNr, Baumart) VALUES (106, 1, 'Bu'), (107, 1, 'Bu')",
             "INSERT INTO Klupp (IDFeld, KeyAufnahme, KeyBNr, D1_mm, D2_mm) VALUES (106, '2010-09-01', 1, "
             "300, "
             "300), (107, '2010-09-01', 1, 300, 300)",
         })
        department.execute(QString::fromUtf8(statement));
    department.close();
    auto w = loadWindow();
    QStringList listed;
    for (int i = 0; i < w->sdcVFL->listCount(); ++i)
        listed << w->sdcVFL->list(i);
    EXPECT_EQ(listed, (QStringList {abc, kreuzbuehl, muehlhalde}));
    QList<std::int32_t> plotsOfTheKey;
    for (int i = 1; i <= w->nFeldID; ++i)
        if (w->FeldIDListe(i).KeyFeld.compare(muehlhalde, Qt::CaseInsensitive) == 0)
            plotsOfTheKey << w->FeldIDListe(i).IDFeld;
    EXPECT_EQ(plotsOfTheKey, QList<std::int32_t> {101});
    EXPECT_EQ(w->unlistedNote->text(),
              QStringLiteral("Nicht in der Liste: ohne Namen (VflName) Versuchsfläche Nummer 103; mit dem "
                             "Feldschlüssel einer anderen Versuchsflächen Nummer 106 („mühlhalde/  3“ wie "
                             "Nummer 101), 107 („Mühlhalde/  3“ wie Nummer 101)."));
    choose(*w, {kreuzbuehl});
    scriptedDialogs().answerMsgBox(vbNo); // Kreuzbühl is kept
    scriptedDialogs().answerMsgBox(vbOK);
    w->ComImport_Click();
    EXPECT_EQ(scriptedDialogs().prompts(),
              (QStringList {question(kreuzbuehl), QStringLiteral("Es wurde nichts importiert.")}));
    const qsizetype before = scriptedDialogs().prompts().size();
    w->lbxFeld->clearList();
    choose(*w, {muehlhalde});
    scriptedDialogs().answerMsgBox(vbOK);

    w->ComImport_Click();

    EXPECT_EQ(
        scriptedDialogs().prompts().mid(before),
        QStringList {QStringLiteral("Import beendet!\nImportiert: Felder 1 („Mühlhalde/  3“)")
                     + QStringLiteral("\nMit dem Feldschlüssel einer anderen nicht importiert: "
                                      "Versuchsflächen Nummer 106 („mühlhalde/  3“ wie Nummer 101), 107 "
                                      "(„Mühlhalde/  3“ wie Nummer 101)")});
    // Plot 101's rows, and none of the others'.
    EXPECT_EQ(rowsOf(QStringLiteral("Klupp"), muehlhalde), 7);
    EXPECT_EQ(rowsOf(QStringLiteral("Aufnahme"), muehlhalde), 2);
    EXPECT_EQ(rowsOf(QStringLiteral("Feld"), muehlhalde), 1);
}

// A plot refused for its data is said in a plain message, not in the error window: the user goes on with
// the next plot or stops (after the last plot there is nothing to choose). The closing message names what
// was imported and what was not, and claims no success when nothing was.
TEST_F(DepartmentImportDialog, ARefusedPlotIsSaidPlainlyTheUserGoesOnOrStopsTheEndSaysWhatWasImported)
{
    Connection department;
    department.setDatabasePath(departmentPath);
    department.open();
    department.execute(
        QStringLiteral("UPDATE Klupp SET D1_mm = -5 WHERE IDFeld = 101 AND KeyBNr = 2 AND KeyAufnahme = "
                       "'1995-10-12'"));
    department.close();
    const QString refusal = QStringLiteral(
        "Die Versuchsfläche „Mühlhalde/  3“ (Nummer 101) wird nicht importiert: Klupp, Baum 2, Aufnahme vom "
        "12.10.1995: D1_mm „-5“ ist kein möglicher Durchmesser (mehr als 0 bis 5000 mm).");
    const QString goOn = QStringLiteral("\n\nMit der nächsten Versuchsfläche fortfahren ?");
    const QString muehlhaldeNamed = QStringLiteral("Felder 1 („Mühlhalde/  3“)");
    struct Case
    {
        const char *name;
        QStringList plots;
        std::vector<int> answers; // to the replacement questions, the refusal and the closing message
        std::vector<ScriptedDialogs::MsgBoxCall> messages; // the last ones shown
        int kreuzbuehlSource; // dQuelle of Kreuzbühl afterwards: 3 kept, 1 imported
    };
    const Case cases[] = {
        {"stop at the first",
         {muehlhalde, kreuzbuehl},
         {vbYes, vbNo, vbOK},
         {{refusal + goOn, vbYesNo + vbExclamation, {}},
          {QStringLiteral("Es wurde nichts importiert.\nNicht importiert: Felder 2 („Mühlhalde/  3“, "
                          "„Kreuzbühl/  7“)"),
           vbOKOnly,
           {}}},
         3},
        {"stop at the second",
         {kreuzbuehl, muehlhalde, abc},
         {vbYes, vbYes, vbNo, vbOK},
         {{refusal + goOn, vbYesNo + vbExclamation, {}},
          {QStringLiteral("Import abgebrochen!\nImportiert: Felder 1 („Kreuzbühl/  7“)\nNicht importiert: "
                          "Felder 2 („Mühlhalde/  3“, „abc/  1“)"),
           vbOKOnly,
           {}}},
         1},
        {"go on",
         {muehlhalde, kreuzbuehl},
         {vbYes, vbYes, vbOK},
         {{refusal + goOn, vbYesNo + vbExclamation, {}},
          {QStringLiteral("Import beendet!\nImportiert: Felder 1 („Kreuzbühl/  7“)\nNicht importiert: ")
               + muehlhaldeNamed,
           vbOKOnly,
           {}}},
         1},
        {"last plot",
         {kreuzbuehl, muehlhalde},
         {vbYes, vbOK, vbOK},
         {{refusal, vbOKOnly + vbExclamation, {}},
          {QStringLiteral("Import beendet!\nImportiert: Felder 1 („Kreuzbühl/  7“)\nNicht importiert: ")
               + muehlhaldeNamed,
           vbOKOnly,
           {}}},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Kreuzbühl as the text import left it, so that it is asked about each time.
        DataEnv1.ConndbZEF.execute(QStringLiteral("UPDATE Feld SET dQuelle = 3 WHERE KeyFeld = ?"),
                                   {kreuzbuehl});
        auto w = loadWindow();
        scriptedDialogs().clearErrors(); // the plot without a number, while loading
        choose(*w, c.plots);
        for (const int answer : c.answers)
            scriptedDialogs().answerMsgBox(answer);
        const std::size_t before = scriptedDialogs().msgBoxes().size();

        w->ComImport_Click();

        EXPECT_TRUE(scriptedDialogs().errors().empty()) << "no error window";
        const auto &shown = scriptedDialogs().msgBoxes();
        ASSERT_EQ(shown.size(), before + c.answers.size());
        const std::size_t first = shown.size() - c.messages.size();
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            EXPECT_EQ(shown[first + i].prompt, c.messages[i].prompt);
            EXPECT_EQ(shown[first + i].buttons, c.messages[i].buttons);
        }
        EXPECT_EQ(rowsOf(QStringLiteral("Feld"), muehlhalde), 0);
        EXPECT_EQ(intScalar(DataEnv1.ConndbZEF, "SELECT dQuelle FROM Feld WHERE KeyFeld = ?", {abc}), 3)
            << "\"ABC/  1\" is kept: the import stopped before it";
        EXPECT_EQ(intScalar(DataEnv1.ConndbZEF, "SELECT dQuelle FROM Feld WHERE KeyFeld = ?", {kreuzbuehl}),
                  c.kreuzbuehlSource);
        EXPECT_EQ(DataEnv1.ConndbZEF.unitDepth(), 0);
        EXPECT_EQ(mousePointer(), MousePointerShape::Default);
    }
}

// Rows that name nothing of their plot are not imported; the plot is, and the end names those rows under
// their field: first those without whose trees the field's results are, and beyond ten their count. Mühlhalde
// gains twelve trees of a species it does not have and a calipering of a tree it does not have, Kreuzbühl a
// calipering of a tree it does not have.
TEST_F(DepartmentImportDialog, TheEndNamesTheRowsLeftOutOfEachFieldImported)
{
    Connection department;
    department.setDatabasePath(departmentPath);
    department.open();
    for (const char *change :
         {"WITH RECURSIVE n(i) AS (SELECT 90 UNION ALL SELECT i + 1 FROM n WHERE i < 101) INSERT INTO Baum "
          "(IDFeld, KeyBNr, Baumart) SELECT 101, i, 'Ki' FROM n",
          "INSERT INTO Klupp (IDFeld, KeyAufnahme, KeyBNr, D1_mm, D2_mm) VALUES (101, '1995-10-12', 200, "
          "300, "
          "300)",
          "INSERT INTO Klupp (IDFeld, KeyAufnahme, KeyBNr, D1_mm, D2_mm) VALUES (102, '2001-06-15', 9, 300, "
          "300)",
          "UPDATE Strichliste SET KeyKollektiv = 'A_Gesamt ' WHERE IDFeld = 101 AND KeyBaumart = 'Ta'"})
        department.execute(QString::fromUtf8(change));
    department.close();
    auto w = loadWindow();
    scriptedDialogs().clearErrors(); // the plot without a number, while loading
    choose(*w, {muehlhalde, kreuzbuehl});
    scriptedDialogs().answerMsgBox(vbYes); // Kreuzbühl is replaced
    scriptedDialogs().answerMsgBox(vbOK);

    w->ComImport_Click();

    QString told = QStringLiteral("Import beendet!\nImportiert: Felder 2 („Mühlhalde/  3“, „Kreuzbühl/  7“)")
        + QStringLiteral("\nIn „Mühlhalde/  3“ nicht importiert: 13 Zeilen, die nichts der Versuchsfläche "
                         "nennen");
    for (int tree = 90; tree < 100; ++tree)
        told += QStringLiteral(
                    "\n- Baum %1 der Baumart Ki: die Versuchsfläche hat keine Baumart Ki (sie hat die "
                    "Baumarten Fi, Ta und Bu); die Ergebnisse der Versuchsfläche sind ohne diesen Baum "
                    "[Baum.Baumart].")
                    .arg(tree);
    // Below those left out, the rows imported with a note.
    told += QStringLiteral(
        "\n- … und 3 weitere, davon 2 mit Bäumen, ohne die die Ergebnisse der Versuchsfläche sind\nIn "
        "„Mühlhalde/  "
        "3“ mit Hinweis importiert: 1 Zeile\n- Strichliste der Baumart Ta im Kollektiv A_Gesamt in der "
        "Aufnahme "
        "vom 12.10.1995, Stufe 14 cm (6 bleibend; 2 ausscheidend): das Kollektiv „A_Gesamt “ endet mit einem "
        "Leerzeichen und ist als „A_Gesamt“ gelesen [Strichliste.KeyKollektiv].\nIn „Kreuzbühl/  7“ nicht "
        "importiert: 1 Zeile, die nichts der Versuchsfläche nennt\n- Kluppung von Baum 9 in der Aufnahme vom "
        "15.06.2001 (D1 300 mm; D2 300 mm): die Versuchsfläche hat keinen Baum 9 (sie hat 2 Bäume mit den "
        "Nummern 1 bis 2) [Klupp.KeyBNr].");
    EXPECT_EQ(scriptedDialogs().prompts().last().toStdString(), told.toStdString());
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    const struct
    {
        const char *table;
        int muehlhalde;
        int kreuzbuehl;
    } stored[] = {{"Baum", 4, 2}, {"Klupp", 7, 2}, {"Strichliste", 2, 0}};
    for (const auto &s : stored) {
        EXPECT_EQ(rowsOf(QString::fromLatin1(s.table), muehlhalde), s.muehlhalde) << s.table;
        EXPECT_EQ(rowsOf(QString::fromLatin1(s.table), kreuzbuehl), s.kreuzbuehl) << s.table;
    }
}

// "Continue" after an error of the database imports nothing of that plot: the end says so.
TEST_F(DepartmentImportDialog, ContinuingAfterAFaultEndsWithoutClaimingSuccess)
{
    auto w = loadWindow();
    choose(*w, {muehlhalde});
    DataEnv1.ConndbZEF.execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON Feld BEGIN SELECT RAISE(ABORT, 'abgelehnt'); END"));
    scriptedDialogs().answerError(Trap::Next);
    scriptedDialogs().answerMsgBox(vbOK);
    w->ComImport_Click();
    ASSERT_EQ(scriptedDialogs().errors().size(), 2u) << "loading, then the import";
    EXPECT_EQ(
        scriptedDialogs().prompts(),
        QStringList {QStringLiteral("Es wurde nichts importiert.\nNicht importiert: Felder 1 („Mühlhalde/  "
                                    "3“)")});
}

// Another program holds the project database while the import reads its field list: without the list the
// import cannot tell which plot replaces a field, so breaking off at the lock's message ends it there, and
// it claims nothing. Once the other program has let go, "Wiederholen" reads the list, asks and replaces as
// usual.
TEST_F(DepartmentImportDialog, AFieldListThatCannotBeReadEndsTheImportClaimingNothing)
{
    {
        auto w = loadWindow();
        choose(*w, {muehlhalde});
        scriptedDialogs().answerMsgBox(vbOK);
        w->ComImport_Click();
        ASSERT_EQ(rowsOf(QStringLiteral("Klupp"), muehlhalde), 7);
    }
    // Since then the department measured tree 2 anew and added tree 5.
    Connection department;
    department.setDatabasePath(departmentPath);
    department.open();
    department.execute(QStringLiteral(
        "UPDATE Klupp SET D1_mm = 250 WHERE IDFeld = 101 AND KeyBNr = 2 AND KeyAufnahme = '1995-10-12'"));
    department.execute(QStringLiteral("INSERT INTO Baum (IDFeld, KeyBNr, Baumart) VALUES (101, 5, 'Fi')"));
    department.execute(QStringLiteral("INSERT INTO Klupp (IDFeld, KeyAufnahme, KeyBNr, D1_mm, D2_mm) VALUES "
                                      "(101, '2005-09-30', 5, 90, 92)"));
    department.close();
    const QString calipers = QStringLiteral(
        "SELECT KeyBNr, D1 FROM Klupp WHERE KeyFeld = ? AND KeyAufnahme = '1995-10-12' AND "
        "KeyBNr = 2 UNION ALL SELECT KeyBNr, D1 FROM Klupp WHERE KeyFeld = ? AND KeyBNr = 5");
    EXPECT_EQ(sortedRows(DataEnv1.ConndbZEF, calipers, {muehlhalde, muehlhalde}), QStringList {"2|233"});
    scriptedDialogs().clearErrors();

    const ShortLockWait wait;
    for (const int answer : {vbCancel, vbRetry}) {
        SCOPED_TRACE(answer);
        auto w = loadWindow();
        scriptedDialogs().clearErrors();
        choose(*w, {muehlhalde});
        CloseConnDb(DataEnv1.ConndbZEF);
        std::optional<ExclusiveLock> other(std::in_place, folder.file(dbZEFFileName));
        scriptedDialogs().answerMsgBox([&](const ScriptedDialogs::MsgBoxCall &box) {
            EXPECT_EQ(box.buttons, vbRetryCancel | vbExclamation);
            other.reset();
            return answer;
        });
        if (answer == vbRetry) {
            scriptedDialogs().answerMsgBox(vbYes);
            scriptedDialogs().answerMsgBox(vbOK);
        }
        const qsizetype prompts = scriptedDialogs().prompts().size();
        w->ComImport_Click();
        EXPECT_TRUE(scriptedDialogs().errors().empty());
        const QStringList told = scriptedDialogs().prompts().mid(prompts);
        ASSERT_FALSE(told.isEmpty());
        EXPECT_TRUE(told[0].contains(QStringLiteral("'%1'").arg(folder.file(dbZEFFileName))))
            << told[0].toStdString();
        FnConnOpenDM(DataEnv1.ConndbZEF);
        if (answer == vbRetry) {
            EXPECT_EQ(
                told.mid(1),
                (QStringList {question(muehlhalde),
                              QStringLiteral("Import beendet!\nImportiert: Felder 1 („Mühlhalde/  3“)")}));
            EXPECT_EQ(sortedRows(DataEnv1.ConndbZEF, calipers, {muehlhalde, muehlhalde}),
                      (QStringList {"2|250", "5|90"}));
        } else {
            EXPECT_EQ(told.size(), 1);
            EXPECT_EQ(sortedRows(DataEnv1.ConndbZEF, calipers, {muehlhalde, muehlhalde}),
                      QStringList {"2|233"});
        }
        EXPECT_TRUE(scriptedDialogs().allAnswersUsed());
        EXPECT_EQ(mousePointer(), MousePointerShape::Default);
    }
}

TEST_F(DepartmentImportDialog, NothingTickedEndsAtOnceAndLeaveRestoresThePointer)
{
    auto w = loadWindow();
    choose(*w, {muehlhalde});
    w->lbxFeld->setSelected(0, false);
    scriptedDialogs().answerMsgBox(vbOK);
    w->ComImport_Click();
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {QStringLiteral("Es wurde nichts importiert.")});
    EXPECT_EQ(w->PrgBarImport->value(), 0.0f);
    EXPECT_EQ(mousePointer(), MousePointerShape::Default);

    // Leaving after a failure: no message, the default pointer.
    w->lbxFeld->setSelected(0, true);
    DataEnv1.ConndbZEF.execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON Feld BEGIN SELECT RAISE(ABORT, 'abgelehnt'); END"));
    scriptedDialogs().answerError(Trap::Leave);
    w->ComImport_Click();
    EXPECT_EQ(scriptedDialogs().prompts().size(), 1u);
    EXPECT_EQ(mousePointer(), MousePointerShape::Default);
    EXPECT_EQ(rowsOf(QStringLiteral("Klupp"), muehlhalde), 0);
}

TEST_F(DepartmentImportDialog, SourceOptionsSwitchTheFrameAndOpenTheOtherImports)
{
    auto w = loadWindow();
    choose(*w, {muehlhalde});
    gsForstbetrieb = QStringLiteral("Forstbetrieb Nord");

    w->OptdbQuelle->setValue(dataSourceOption::DepartmentPlots, true);
    EXPECT_TRUE(w->FramedbJQ->isEnabled());
    EXPECT_FALSE(w->ComImport->isEnabled());
    EXPECT_FALSE(w->ComBestaetigen->isEnabled());
    EXPECT_TRUE(gsForstbetrieb.isEmpty());

    for (const auto &entry : {std::pair {dataSourceOption::CompanyInventory, "FrmdbBIEinlesen"},
                              std::pair {dataSourceOption::TextFiles, "frmZefImport"}}) {
        // Plain copies: clang before 16 cannot capture structured bindings in a lambda.
        const dataSourceOption::Index index = entry.first;
        const char *window = entry.second;
        QWidget *opened = nullptr;
        scriptedDialogs().answerModal([&](QWidget &dialog) {
            opened = &dialog;
            EXPECT_EQ(dialog.objectName(), QString::fromUtf8(window));
            EXPECT_EQ(dialog.parentWidget(), w.get());
            // Whatever the dialog did to the other options is cleared when it closes.
            w->OptdbQuelle
                ->member(index == dataSourceOption::CompanyInventory ? dataSourceOption::TextFiles
                                                                     : dataSourceOption::CompanyInventory)
                ->setChecked(true);
            w->OptdbQuelle->member(dataSourceOption::DepartmentPlots)->setChecked(true);
            return 0;
        });
        w->OptdbQuelle->setValue(index, true);
        EXPECT_NE(opened, nullptr) << window;
        EXPECT_EQ(w->OptdbQuelle->selectedIndex(), index) << window;
        EXPECT_FALSE(w->FramedbJQ->isEnabled()) << window;
    }
}

TEST_F(DepartmentImportDialog, EndForgetsTheEnterpriseAndClosesKeysTypedChangeNothing)
{
    auto w = loadWindow();
    w->show();
    choose(*w, {muehlhalde});
    QTest::keyClicks(w->sdcVFL, QStringLiteral("K"));
    EXPECT_EQ(w->sdcVFL->text(), muehlhalde);
    w->lbxFeld->setCurrentRow(0);
    QTest::keyClick(w->lbxFeld, Qt::Key_Space);
    QTest::keyClicks(w->lbxFeld, QStringLiteral("x"));
    EXPECT_EQ(entries(*w->lbxFeld), QStringList {muehlhalde + " [x]"});

    gsForstbetrieb = QStringLiteral("Forstbetrieb Nord");
    QTest::mouseClick(w->CommEnde, Qt::LeftButton);
    EXPECT_TRUE(gsForstbetrieb.isEmpty());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(DepartmentImportDialog, TxtDataOpensTheTextImportEndKeepsTheOptionAbbrechenClearsIt)
{
    auto w = loadWindow();
    struct Case
    {
        const char *button;
        bool optionKept;
    };
    for (const Case &c : {Case {"pbtEnde", true}, Case {"pbtAbbrechen", false}}) {
        scriptedDialogs().answerModal([&](QWidget &dialog) {
            auto &textImport = dynamic_cast<frmZefImport &>(dialog);
            EXPECT_TRUE(textImport.loaded());
            EXPECT_EQ(textImport.parentWidget(), w.get());
            textImport.findChild<QPushButton *>(QString::fromUtf8(c.button))->click();
            return 0;
        });
        w->OptdbQuelle->setValue(dataSourceOption::TextFiles, false);
        w->OptdbQuelle->setValue(dataSourceOption::TextFiles, true);
        EXPECT_EQ(w->OptdbQuelle->value(dataSourceOption::TextFiles), c.optionKept) << c.button;
    }

    // The text import writes into the project database alone: it opens without the inventory database. Without
    // the project database (the start kept it closed) it is not shown (no modal window is expected here): the
    // user hears which database is missing, and the option can be chosen again.
    ASSERT_TRUE(QFile::remove(folder.file(dbBIFileName)));
    w->OptdbQuelle->setValue(dataSourceOption::TextFiles, false);
    bool shown = false;
    scriptedDialogs().answerModal([&](QWidget &) {
        shown = true;
        return 0;
    });
    w->OptdbQuelle->setValue(dataSourceOption::TextFiles, true);
    EXPECT_TRUE(shown);
    startKeepingClosed(folder, dbZEFFileName);
    const qsizetype before = scriptedDialogs().prompts().size();
    scriptedDialogs().answerMsgBox(vbOK);
    w->OptdbQuelle->setValue(dataSourceOption::TextFiles, false);
    w->OptdbQuelle->setValue(dataSourceOption::TextFiles, true);
    ASSERT_EQ(scriptedDialogs().prompts().size(), before + 1);
    EXPECT_TRUE(scriptedDialogs().prompts().last().startsWith(
        QStringLiteral(
            "„Dateiimport Textdatei“ ist nicht möglich: die Projektdatenbank '%1' ist nicht geöffnet.")
            .arg(folder.file(dbZEFFileName))))
        << scriptedDialogs().prompts().last().toStdString();
    EXPECT_FALSE(w->OptdbQuelle->value(dataSourceOption::TextFiles));
}
