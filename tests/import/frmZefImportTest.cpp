// The text import dialog, its folder chooser and the import run, on a temporary program folder with an
// empty project database; the files of tests/fixtures/textimport/ and files written by the tests.
#include "common/DatabaseTestSupport.h"
#include "common/TestSupport.h"

#include "database/DatabaseFiles.h"
#include "database/DemoData.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/modAdoFM.h"
#include "import/ChangeDirForm.h"
#include "import/frmZefImport.h"
#include "platform/Controls.h"
#include "platform/RuntimeError.h"
#include "platform/TextCodec.h"

#include "platform/VbDate.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The plot tables the import writes.
const QStringList plotTables
    = {"Versuchsflaeche", "Feld",      "DatQuelle", "Kollektiv",         "Aufnahme", "Baum",
       "Klupp",           "HoehenNum", "Baumarten", "FlaechenAuswertung"};

// The prompt a run that reaches its end shows last. run() expects exactly this one unless a test
// lists others, so a run that stops early is told apart by its absence.
const QString finished = QStringLiteral("Import beendet");
// The leading blank belongs to the text, as prompts are compared exactly.
const QString checkArea = QStringLiteral(" Flächengröße prüfen !");

// Gives each test its own program folder with fresh databases and a newly made dialog. A test
// writes its files into "daten", picks them through the dialog as a user would, calls run() and
// then reads the result back with rows(), rowCounts() or content(). The files must exist before
// the folder is chosen, because the lists are filled at that moment.
class TextImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The databases are made before the dialog, which must find them when it loads; the ASSERT
        // on loaded() ends the test here if it did not.
        createMissingDatabases(folder.path());
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("daten")));
        dialog = std::make_unique<frmZefImport>();
        ASSERT_TRUE(dialog->loaded());
    }
    void TearDown() override
    {
        // The dialog goes first, then the data environment. Both happen before the temporary
        // folder is destroyed, since TearDown runs before the fixture's members are destructed.
        dialog.reset();
        resetDataEnvironment();
    }

    Connection &zef() { return DataEnv1.ConndbZEF; }
    // With an empty name this gives the folder itself with a slash at its end, the form
    // chooseFiles() passes on.
    QString data(const QString &name) const { return folder.file(QStringLiteral("daten/") + name); }
    void write(const QString &name, const QStringList &lines)
    {
        ASSERT_TRUE(writeTextLines(data(name), lines));
    }
    void copyFixture(const QString &name)
    {
        ASSERT_TRUE(QFile::copy(testFixture(QStringLiteral("textimport/") + name), data(name)));
    }

    // The folder chooser answered with a folder ("" cancels).
    void chooseFolder(const QString &path)
    {
        // The answer is queued before the click that opens the modal window, because the click
        // does not return until the window is closed. The handler then works the chooser's own
        // controls: Command2 cancels, Command1 accepts the folder set in Dir1. The cast to a
        // reference throws if some other window is opened instead.
        scriptedDialogs().answerModal([path](QWidget &window) {
            auto &chooser = dynamic_cast<ChangeDirForm &>(window);
            if (path.isEmpty()) {
                chooser.Command2_Click();
                return 0;
            }
            chooser.Dir1->setPath(path);
            chooser.Command1_Click();
            return 1;
        });
        dialog->pbtDir_Click();
    }
    // Picks an entry by its text, so tests do not depend on the position in the sorted list. FAIL
    // leaves just this function; the caller goes on with the selection as it was.
    static void pick(ComboBox *box, const QString &name)
    {
        for (int i = 0; i < box->listCount(); ++i)
            if (box->list(i) == name)
                return box->setListIndex(i);
        FAIL() << "not listed: " << name.toStdString();
    }
    // The folder "daten" with the field file and the tree file chosen.
    void chooseFiles(const QString &fieldFile, const QString &treeFile)
    {
        // Choosing the folder already shows the last listed file in both grids; the two picks
        // replace that with the wanted files.
        chooseFolder(data(QString()));
        pick(dialog->cbxFeld, fieldFile);
        pick(dialog->cbxBaum, treeFile);
    }
    void importFiles(const QStringList &fieldLines, const QStringList &treeLines)
    {
        write(QStringLiteral("felder.txt"), fieldLines);
        write(QStringLiteral("baeume.txt"), treeLines);
        chooseFiles(QStringLiteral("felder.txt"), QStringLiteral("baeume.txt"));
    }
    void run(const QStringList &expectedMessages = {finished})
    {
        scriptedDialogs().setLenientMsgBoxes(true);
        // Prompts pile up over the whole test. Remembering the count before the click lets a test
        // call run() several times and compare just the prompts of the latest run, in order. An
        // empty expected list means that the run showed no message.
        const qsizetype before = scriptedDialogs().prompts().size();
        dialog->pbtImportStart_Click();
        EXPECT_EQ(scriptedDialogs().prompts().mid(before), expectedMessages);
    }

    // The condition is appended to the table name as it stands, so it has to begin with a blank
    // and the word WHERE.
    int rows(const QString &table, const QString &where = {}, const SqlParams &params = {})
    {
        FnConnOpenDM(zef());
        return intScalar(zef(), QStringLiteral("SELECT count(*) FROM ") + table + where, params);
    }
    // One text per table, such as "Baum 4", in the order of plotTables. Expected lists must keep
    // that order.
    QStringList rowCounts()
    {
        QStringList counts;
        for (const QString &table : plotTables)
            counts << table + u' ' + QString::number(rows(table));
        return counts;
    }
    // The rows come back sorted, so expected lists are written in sorted order and say nothing
    // about the order of insertion. Values are joined by a bar, texts stand in single quotes and a
    // missing value reads Null.
    QStringList content(const QString &sql, const SqlParams &params = {})
    {
        FnConnOpenDM(zef());
        return sortedRows(zef(), sql, params);
    }
    static QStringList cells(const DataGrid *grid, int row)
    {
        // A cell without an item reads as empty text, so short lines can be compared over the full
        // width of the grid.
        QStringList texts;
        for (int c = 0; c < grid->columnCount(); ++c)
            texts << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
        return texts;
    }

    // Declared before the dialog, so that it is destroyed after it: members are destructed in
    // reverse order.
    TempProgramFolder folder;
    std::unique_ptr<frmZefImport> dialog;
};

} // namespace

// ---- Dialog ---------------------------------------------------------------------------------------

TEST_F(TextImport, FolderChoiceListsTheTextFilesAndShowsTheLastInBothGrids)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Dateiimport Textdatei"));
    EXPECT_FALSE(dialog->pbtImportStart->isEnabled());
    EXPECT_EQ(dialog->sdgFeld->columnCaption(1), QStringLiteral("Feldgrösse [m2]"));
    // Upper and lower case do not matter for the ending, and "a b.t x t" counts as a text file in
    // spite of its blanks. "daten.txt.bak" and "liste.csv" must stay out of the lists.
    for (const char *name : {"BAUM.TXT", "feld.Txt", "a b.t x t", "daten.txt.bak", "liste.csv"})
        write(QString::fromUtf8(name), {"F1\t1"});
    // A name without a dot is listed too. It sorts last, so this is the file both grids show, and
    // its empty middle line makes the count 3 instead of 2.
    write(QStringLiteral("txt"), {"F1\t2500", "", "F2\t1600"});

    // data() already ends in a slash, so the path passed here ends in two; the text box must show
    // it cleaned.
    chooseFolder(data(QString()) + QStringLiteral("/"));
    EXPECT_EQ(dialog->txtTextQuelle->text(), QDir::cleanPath(data(QString())));
    // Sorted without regard to case: "BAUM.TXT" stands between "a b.t x t" and "feld.Txt", where a
    // plain byte order would put it first.
    const QStringList listed = {"a b.t x t", "BAUM.TXT", "feld.Txt", "txt"};
    for (ComboBox *box : {dialog->cbxFeld, dialog->cbxBaum}) {
        QStringList names;
        for (int i = 0; i < box->listCount(); ++i)
            names << box->list(i);
        EXPECT_EQ(names, listed);
    }
    EXPECT_EQ(dialog->sBaumDatei, data(QStringLiteral("txt")));
    EXPECT_EQ(dialog->sdgTabelleCaption(), QStringLiteral("Baumdatei :   3 Quelldatensätze erfasst."));
    EXPECT_EQ(dialog->sdgFeldCaption(), QStringLiteral("Felddatei :   3 Quelldatensätze erfasst."));
    EXPECT_EQ(dialog->nBaum, 3);
    EXPECT_EQ(dialog->nFeld, 3);
    EXPECT_EQ(cells(dialog->sdgFeld, 1), (QStringList {"", ""})) << "an empty line is a row of empty cells";
    EXPECT_EQ(cells(dialog->sdgFeld, 2), (QStringList {"F2", "1600"}));
    EXPECT_TRUE(dialog->pbtImportStart->isEnabled());

    // Cancelling the chooser empties the lists and disables the import; the grids stay.
    chooseFolder(QString());
    EXPECT_EQ(dialog->cbxFeld->listCount(), 0);
    EXPECT_EQ(dialog->cbxBaum->listCount(), 0);
    EXPECT_FALSE(dialog->pbtImportStart->isEnabled());
    EXPECT_EQ(dialog->sdgTabelle->rows(), 3);
    EXPECT_EQ(dialog->sdgTabelleCaption(), QStringLiteral("Baumdatei :   3 Quelldatensätze erfasst."));
}

TEST_F(TextImport, OnlyATreeFileWithLinesEnablesTheImport)
{
    write(QStringLiteral("leer.txt"), {});
    write(QStringLiteral("zwei.txt"), {"F1\t1", "F1\t2"});
    // The name is chosen to sort behind "zwei.txt", so that an empty file is the one shown right
    // after the folder choice.
    write(QStringLiteral("zz_leer.txt"), {});
    chooseFolder(data(QString()));
    EXPECT_FALSE(dialog->pbtImportStart->isEnabled()) << "both grids show the empty last file";
    EXPECT_EQ(dialog->sdgTabelleCaption(), QStringLiteral("Baumdatei :   0 Quelldatensätze erfasst."));

    pick(dialog->cbxFeld, QStringLiteral("zwei.txt"));
    EXPECT_EQ(dialog->sdgFeldCaption(), QStringLiteral("Felddatei :   2 Quelldatensätze erfasst."));
    EXPECT_FALSE(dialog->pbtImportStart->isEnabled()) << "a field file never enables the import";
    pick(dialog->cbxBaum, QStringLiteral("zwei.txt"));
    EXPECT_TRUE(dialog->pbtImportStart->isEnabled());
    pick(dialog->cbxBaum, QStringLiteral("leer.txt"));
    EXPECT_TRUE(dialog->pbtImportStart->isEnabled()) << "an empty tree file changes nothing";
    EXPECT_EQ(dialog->nBaum, 0);

    // A file gone since the folder was listed: the grid empties silently, its caption stays.
    pick(dialog->cbxBaum, QStringLiteral("zwei.txt"));
    ASSERT_TRUE(QFile::remove(data(QStringLiteral("zwei.txt"))));
    // Called directly, because the selection has not changed: it reads the chosen file again,
    // which no longer exists. The row count and nBaum drop to 0, while the caption still tells the
    // 2 lines of the last successful reading.
    dialog->ZeigeBaumTxtDaten();
    EXPECT_EQ(dialog->sdgTabelle->rows(), 0);
    EXPECT_EQ(dialog->sdgTabelleCaption(), QStringLiteral("Baumdatei :   2 Quelldatensätze erfasst."));
    EXPECT_EQ(dialog->nBaum, 0);
}

TEST_F(TextImport, SeparatorsSplitTheLinesAndUnitsRenameTheColumns)
{
    // Windows-1252 and UTF-8 with CR LF read alike.
    QFile latin(data(QStringLiteral("baeume.txt")));
    // Raw bytes instead of write(), so that the test fixes the encoding itself: the ü is the
    // single byte FC in Windows-1252 and the pair C3 BC in UTF-8. The h that follows ends the hex
    // escape in both literals.
    ASSERT_TRUE(latin.open(QIODevice::WriteOnly));
    latin.write("M\xfchle;F1  12;x\r\n");
    latin.close();
    QFile utf8(data(QStringLiteral("felder.txt")));
    ASSERT_TRUE(utf8.open(QIODevice::WriteOnly));
    utf8.write("M\xc3\xbchle;F1  12;x\r\n");
    utf8.close();
    chooseFiles(QStringLiteral("felder.txt"), QStringLiteral("baeume.txt"));
    // The line contains no Tab, so before a separator is chosen it stays whole in the first cell.
    // The carriage return must not turn up in the text.
    EXPECT_EQ(cells(dialog->sdgTabelle, 0).first(), QStringLiteral("Mühle;F1  12;x"));

    struct Case
    {
        int option;
        const char *own;
        QStringList tree;
    };
    // The same line under each separator. Option 1 splits at the semicolon and gives three fields.
    // Option 2 splits at each blank, so the two blanks after F1 leave an empty field between them.
    // Option 3 takes the user's own text as one separator: "F1" is cut out as a whole, and an
    // empty text leaves the line unsplit. The tree grid has ten columns, hence the empty cells at
    // the end.
    const Case cases[] = {
        {1, "", {"Mühle", "F1  12", "x", "", "", "", "", "", "", ""}},
        {2, "", {"Mühle;F1", "", "12;x", "", "", "", "", "", "", ""}},
        {3, "F1", {"Mühle;", "  12;x", "", "", "", "", "", "", "", ""}},
        {3, "", {"Mühle;F1  12;x", "", "", "", "", "", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        dialog->txtSonstiges->setText(QString::fromUtf8(c.own));
        // Going through option 0 makes each case a real change of option. The fourth case uses
        // option 3 just like the third and would otherwise differ in the text box alone.
        dialog->optTrenn->setValue(0, true);
        dialog->optTrenn->setValue(c.option, true);
        EXPECT_EQ(cells(dialog->sdgTabelle, 0), c.tree) << c.option << c.own;
        // Both files hold the same line, so the field grid, with its two columns, must show the
        // first two cells of the same split.
        EXPECT_EQ(cells(dialog->sdgFeld, 0), c.tree.mid(0, 2)) << c.option << c.own;
    }

    dialog->optEinheit->setValue(1, true);
    EXPECT_EQ(dialog->sdgTabelle->columnCaption(5), QStringLiteral("D1 [mm]"));
    EXPECT_EQ(dialog->sdgTabelle->columnCaption(6), QStringLiteral("D2 [mm]"));
    dialog->optEinheit->setValue(0, true);
    EXPECT_EQ(dialog->sdgTabelle->columnCaption(5), QStringLiteral("D1 [cm]"));
    dialog->optEinheitFG->setValue(1, true);
    EXPECT_EQ(dialog->sdgFeld->columnCaption(1), QStringLiteral("Feldgrösse [ha]"));
    dialog->optEinheitFG->setValue(0, true);
    EXPECT_EQ(dialog->sdgFeld->columnCaption(1), QStringLiteral("Feldgrösse [m ²]"));
}

TEST_F(TextImport, FortyThousandTreeLinesAreCounted)
{
    QStringList lines;
    // The line count is above 32767, the limit of a signed 16-bit number, while the tree numbers
    // stay below it: they run from 1 to 30000, and the line with i = 30000 starts again at 1. The
    // repeated numbers do no harm here, as the file is shown but not imported.
    for (int i = 0; i < 40000; ++i)
        lines << QStringLiteral("F1\t15.09.2004\t%1\t\tFi\t30\t30").arg(i % 30000 + 1);
    write(QStringLiteral("baeume.txt"), lines);
    chooseFolder(data(QString()));
    EXPECT_EQ(dialog->nBaum, 40000);
    EXPECT_EQ(dialog->sdgTabelleCaption(), QStringLiteral("Baumdatei :   40000 Quelldatensätze erfasst."));
}

TEST_F(TextImport, TheChooserMakesNewFoldersWithOneSlashBetween)
{
    // The root already ends in a slash, so nothing may be put between it and the name; the third
    // case is the same for an ordinary folder.
    EXPECT_EQ(joinFolderPath(QStringLiteral("/"), QStringLiteral("Test")), QStringLiteral("/Test"));
    EXPECT_EQ(joinFolderPath(QStringLiteral("/home/daten"), QStringLiteral("Test")),
              QStringLiteral("/home/daten/Test"));
    EXPECT_EQ(joinFolderPath(QStringLiteral("/home/daten/"), QStringLiteral("Test")),
              QStringLiteral("/home/daten/Test"));

    ChangeDirForm &chooser = ChangeDirForm::instance();
    EXPECT_EQ(&chooser, &ChangeDirForm::instance()) << "one chooser, reused";
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Verzeichnis auswählen"));
    const QString base = QDir::cleanPath(data(QString()));
    // The chooser is one shared object and may still stand on a folder of an earlier use, so the
    // test sets its own starting folder.
    chooser.Dir1->setPath(base);
    scriptedDialogs().answerInput(QStringLiteral("Test"));
    chooser.Command3_Click();
    EXPECT_EQ(scriptedDialogs().inputPrompts(),
              QStringList {QStringLiteral("Neues Verzeichnis erstellen in: ") + base});
    EXPECT_TRUE(QFileInfo(data(QStringLiteral("Test"))).isDir());
    // After making the folder the chooser moves into it. The empty answer below is therefore given
    // inside "Test", which is why that folder is checked to have stayed empty.
    EXPECT_EQ(chooser.Dir1->path(), data(QStringLiteral("Test")));

    scriptedDialogs().answerInput(QString());
    chooser.Command3_Click();
    EXPECT_TRUE(QDir(data(QStringLiteral("Test"))).isEmpty()) << "an empty answer makes nothing";

    // The drive list switches the folder list between the root and the home folder.
    chooser.Drive1->setDrive(QStringLiteral("/"));
    EXPECT_EQ(chooser.Dir1->path(), QStringLiteral("/"));
    chooser.Drive1->setDrive(QDir::homePath());
    EXPECT_EQ(chooser.Dir1->path(), QDir::cleanPath(QDir::homePath()));
}

// ---- Run ------------------------------------------------------------------------------------------

TEST_F(TextImport, FixtureFilesImportOnceTreesOnTwoSurveysOnceLeavingReasonsUpdate)
{
    copyFixture(QStringLiteral("felder.txt"));
    copyFixture(QStringLiteral("baeume.txt"));
    chooseFiles(QStringLiteral("felder.txt"), QStringLiteral("baeume.txt"));
    run();
    // Each field brings three rows of Kollektiv, hence 6. Baumarten has three rows for each
    // species of a field: Fi, Ta and Bu in F1 and Fi in F2 make 4 times 3 = 12. A tree measured on
    // two surveys is one row of Baum but two of Klupp, so 4 trees give 6 measurements.
    const QStringList expected
        = {"Versuchsflaeche 2", "Feld 2",      "DatQuelle 2",  "Kollektiv 6",         "Aufnahme 3", "Baum 4",
           "Klupp 6",           "HoehenNum 2", "Baumarten 12", "FlaechenAuswertung 6"};
    EXPECT_EQ(rowCounts(), expected);
    run();
    EXPECT_EQ(rowCounts(), expected) << "a second run adds nothing";

    // Areas are singles: compared as written.
    EXPECT_EQ(content("SELECT KeyFeld, KeyAufnahme, round(Feldgroesse, 6) FROM Aufnahme"),
              (QStringList {"'F1'|'2004-09-15'|0.25", "'F1'|'2009-09-20'|0.25", "'F2'|'2004-09-15'|0.16"}));
    EXPECT_EQ(content("SELECT KeyFeld, KeyBNr, Baumart, AusscheideGrund, AusscheideDatum FROM Baum"),
              (QStringList {"'F1'|1|'Fi'|Null|Null", "'F1'|2|'Ta'|'3'|'2011-03-01'", "'F1'|3|'Bu'|Null|Null",
                            "'F2'|1|'Fi'|Null|Null"}));
    // Diameters given in cm are stored in mm: 31,5 in the file becomes 315, by the factor 10
    // checked below.
    EXPECT_EQ(
        content("SELECT KeyFeld, KeyAufnahme, KeyBNr, D1, D2, KollAnspracheA FROM Klupp WHERE KeyBNr < 3"),
        (QStringList {"'F1'|'2004-09-15'|1|315|320|'A_Z-Baum'", "'F1'|'2004-09-15'|2|400|410|'A_Fuell'",
                      "'F1'|'2009-09-20'|1|330|340|'A_Z-Baum'", "'F1'|'2009-09-20'|2|420|430|'A_Fuell'",
                      "'F2'|'2004-09-15'|1|250|255|'A_Fuell'"}));
    EXPECT_EQ(content("SELECT KeyAufnahme, KeyBNr, HoeheGesamt FROM HoehenNum"),
              (QStringList {"'2004-09-15'|1|27.5", "'2009-09-20'|1|29"}));
    // F1 has a single Ta tree, so minimum and maximum agree. The value is the mean of its two
    // diameters in cm: (400 + 410) / 2 = 405 mm gives 40.5, and (420 + 430) / 2 gives 42.5 for
    // 2009.
    EXPECT_EQ(content("SELECT KeyFeld, KeyAufnahme, KeyKollektiv, KeyBaumart, DvDfMin, DvDfMax FROM "
                      "FlaechenAuswertung WHERE KeyFeld = 'F1' AND KeyBaumart = 'Ta'"),
              (QStringList {"'F1'|'2004-09-15'|'A_Fuell'|'Ta'|40.5|40.5",
                            "'F1'|'2009-09-20'|'A_Fuell'|'Ta'|42.5|42.5"}));
    EXPECT_EQ(content("SELECT VflName FROM Versuchsflaeche"), (QStringList {"'F1'", "'F2'"}));
    EXPECT_EQ(dialog->nDFaktor, 10);
    // Areas in m² are divided by this to give hectares: 2500 / 10000 = 0.25.
    EXPECT_EQ(dialog->nFGDivisor, 10000);
    EXPECT_TRUE(dialog->pbtImportStart->isEnabled());
}

TEST_F(TextImport, MillimetresAndHectares)
{
    // Both units are set before the run, which takes its factors from them. With mm and ha nothing
    // is converted, so both factors are 1 and the numbers are stored as they stand in the files.
    dialog->optEinheit->setValue(1, true);
    dialog->optEinheitFG->setValue(1, true);
    importFiles({"F1\t0,25"}, {"F1\t15.09.2004\t1\t\tFi\t31,5\t30"});
    run();
    EXPECT_EQ(content("SELECT Feldgroesse FROM Aufnahme"), QStringList {"0.25"});
    EXPECT_EQ(content("SELECT D1, D2 FROM Klupp"), QStringList {"31.5|30"});
    EXPECT_EQ(dialog->nDFaktor, 1);
    EXPECT_EQ(dialog->nFGDivisor, 1);
}

TEST_F(TextImport, AnEmptyAreaStopsTheRunWithTheFieldsWrittenSoFar)
{
    // The area of F2 is a lone blank. Its row in Feld is written before the area is looked at, so
    // F2 remains in the database, while F3 is not reached and no tree line is imported.
    importFiles({"F1\t2500", "F2\t ", "F3\t900"}, {"F1\t15.09.2004\t1\t\tFi\t30\t30"});
    run({checkArea});
    EXPECT_EQ(content("SELECT KeyFeld FROM Feld"), (QStringList {"'F1'", "'F2'"}));
    EXPECT_EQ(rowCounts(),
              (QStringList {"Versuchsflaeche 2", "Feld 2", "DatQuelle 2", "Kollektiv 6", "Aufnahme 0",
                            "Baum 0", "Klupp 0", "HoehenNum 0", "Baumarten 0", "FlaechenAuswertung 0"}));
}

TEST_F(TextImport, LinesOfUnknownFieldsOrWithoutAreaAreRefusedTheRestImports)
{
    // F3 is a field of the database but not of the field file; its 2004 survey exists.
    importFiles({"F3\t900"}, {"F3\t15.09.2004\t1\t\tFi\t30\t30"});
    run();
    importFiles({"F1\t2500"},
                {"F9\t15.09.2004\t1\t\tFi\t30\t30", "F1\t15.09.2004\t1\t\tFi\t30\t30",
                 " F1\t15.09.2004\t2\t\tFi\t30\t30", "F3\t15.09.2004\t2\t\tTa\t40\t40",
                 "F3\t20.09.2009\t1\t\tFi\t35\t35"});
    run({"Datensatzzeile 0 kann nicht importiert werden: Feld-Datensatz F9 fehlt ! Datentabelle "
         "Feld/Feldgrösse ergänzen ! ",
         "Datensatzzeile 2 kann nicht importiert werden: Feld-Datensatz  F1 fehlt ! Datentabelle "
         "Feld/Feldgrösse ergänzen ! ",
         "Datensatzzeile 4 kann nicht importiert werden: Feldgrösse von Feld F3 fehlt ! Datentabelle "
         "Feld/Feldgrösse ergänzen ! ",
         finished});
    EXPECT_EQ(content("SELECT KeyFeld, KeyAufnahme, KeyBNr FROM Klupp"),
              (QStringList {"'F1'|'2004-09-15'|1", "'F3'|'2004-09-15'|1", "'F3'|'2004-09-15'|2"}));
    EXPECT_EQ(content("SELECT KeyFeld, KeyAufnahme FROM Aufnahme"),
              (QStringList {"'F1'|'2004-09-15'", "'F3'|'2004-09-15'"}));
}

TEST_F(TextImport, LeavingOnAConversionErrorKeepsTheDatabaseAsBefore)
{
    // The point in "31.5" is not the decimal sign of the German settings, so the conversion fails
    // at the second line, after the first has been handled. Leaving must take back that line and
    // the field rows as well.
    importFiles({"F1\t2500"}, {"F1\t15.09.2004\t1\t\tFi\t30\t30", "F1\t15.09.2004\t2\t\tFi\t31.5\t30"});
    const QStringList before = rowCounts();
    scriptedDialogs().answerError(Trap::Leave);
    run({});
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, vbErr::TypeMismatch);
    EXPECT_EQ(rowCounts(), before);

    // "Continue" skips the line and commits the rest.
    scriptedDialogs().answerError(Trap::Next);
    // The files are still chosen from before, so the same import runs again. Only tree 1 gets
    // through, which gives one row of diameter range.
    run();
    EXPECT_EQ(content("SELECT KeyBNr FROM Klupp"), QStringList {"1"});
    EXPECT_EQ(rows(QStringLiteral("FlaechenAuswertung")), 1);
}

TEST_F(TextImport, AFailingWriterIsReportedAndTheRunCommitsTheOtherRows)
{
    FnConnOpenDM(zef());
    // The trigger makes the insert of tree 2 into Klupp fail. ABORT undoes that one statement and
    // leaves the transaction open, so the run can go on with tree 3.
    zef().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Klupp WHEN NEW.KeyBNr = 2 BEGIN "
                                 "SELECT RAISE(ABORT, 'abgelehnt'); END"));
    importFiles({"F1\t2500"},
                {"F1\t15.09.2004\t1\t\tFi\t30\t30", "F1\t15.09.2004\t2\t\tTa\t40\t40",
                 "F1\t15.09.2004\t3\t\tBu\t50\t50"});
    run({"Abbruch: Fehler Datei Klupp; in Feld F1 u. Aufnahme.: 15.09.2004 u. BNr.: 2", finished});
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(content("SELECT KeyBNr FROM Klupp"), (QStringList {"1", "3"}));
    // Tree 2 keeps its rows in the other tables: three trees, and three species times three rows
    // of Baumarten.
    EXPECT_EQ(rows(QStringLiteral("Baum")), 3);
    EXPECT_EQ(rows(QStringLiteral("Baumarten")), 9);
}

TEST_F(TextImport, AnInventedFieldRoundTripsToTheRowsItsWriterGives)
{
    InventedFieldOptions options;
    options.trees = 30;
    options.surveys = 3;
    options.species = 3;
    options.area = 0.5;
    options.heights = HeightKind::Numbered;
    const SampleField field = inventField(options);

    // The files in mm and ha.
    const auto number = [](double v) { return QString::number(v, 'g', 9).replace(u'.', u','); };
    // Finds the tree of a measurement by its number. The pointers lead into field.trees, which is
    // const and outlives the map.
    std::map<std::int16_t, const SampleTree *> trees;
    for (const SampleTree &tree : field.trees)
        trees[tree.KeyBNr] = &tree;
    QStringList treeLines;
    // One line for each measurement, so the species and the leaving data of a tree are repeated on
    // every survey it was measured on. A height of 0 means none was taken and becomes an empty
    // field, as do the reason and date of a tree that has not left.
    for (const SampleCaliper &c : field.calipers) {
        const SampleTree &tree = *trees.at(c.KeyBNr);
        const bool left = !tree.AusscheideGrund.isEmpty();
        treeLines << QStringList {field.KeyFeld,
                                  shortDateText(field.surveys[std::size_t(c.survey)].date),
                                  QString::number(c.KeyBNr),
                                  c.KollAnspracheA == QStringLiteral("A_Z-Baum") ? "Z" : "",
                                  tree.Baumart,
                                  number(c.D1),
                                  number(c.D2),
                                  c.HoeheGesamt > 0 ? number(c.HoeheGesamt) : "",
                                  tree.AusscheideGrund,
                                  left ? shortDateText(tree.AusscheideDatum) : ""}
                         .join(u'\t');
    }
    dialog->optEinheit->setValue(1, true);
    dialog->optEinheitFG->setValue(1, true);
    // The field file has one area for each field, so the first survey's area serves all surveys;
    // the comparison of Aufnahme below relies on their areas being equal.
    importFiles({field.KeyFeld + u'\t' + number(field.surveys.front().area)}, treeLines);
    run();

    // The same field written directly into a second project database.
    const QString directPath = folder.file(QStringLiteral("direkt.sqlite"));
    createDatabaseFile(directPath, databaseSchema(DatabaseKind::Project));
    Connection direct(QStringLiteral("direkt"));
    direct.setDatabasePath(directPath);
    direct.setMode(Connection::ModeReadWrite);
    direct.open();
    writeSampleField(direct, field);

    // Just these columns are compared, and as sorted rows, so the two writers may insert in
    // different order. Versuchsflaeche is not among them and is checked by itself after the loop.
    const std::pair<const char *, const char *> tables[] = {
        {"Feld", "KeyFeld, VflName, dQuelle"},
        {"DatQuelle", "KeyFeld, dQuelle, dQuelletext"},
        {"Kollektiv", "KeyFeld, KeyKollektiv"},
        {"Aufnahme", "KeyFeld, KeyAufnahme, Feldgroesse"},
        {"Baum", "KeyFeld, KeyBNr, Baumart, AusscheideGrund, AusscheideDatum"},
        {"Klupp", "KeyFeld, KeyAufnahme, KeyBNr, D1, D2, KollAnspracheA"},
        {"HoehenNum", "KeyFeld, KeyAufnahme, KeyBNr, HoeheMessart, HoeheGesamt"},
        {"Baumarten", "KeyFeld, KeyKollektiv, KeyBaumart"},
        {"FlaechenAuswertung", "KeyFeld, KeyAufnahme, KeyKollektiv, KeyBaumart, DvDfMin, DvDfMax"},
    };
    for (const auto &[table, columns] : tables) {
        const QString sql
            = QStringLiteral("SELECT %1 FROM %2").arg(QString::fromUtf8(columns), QString::fromUtf8(table));
        const QStringList imported = content(sql);
        // Two empty results would be equal too; this makes sure that each table was really filled.
        EXPECT_FALSE(imported.isEmpty()) << table;
        EXPECT_EQ(imported, sortedRows(direct, sql)) << table;
    }
    EXPECT_EQ(content("SELECT VflName FROM Versuchsflaeche"), QStringList {u'\'' + field.KeyFeld + u'\''});
    direct.close();
}

// ---- Stored tables ---------------------------------------------------------------------------------

namespace {

// Every table the import writes, row by row in stored order (rowid), each value with its storage class
// and, for reals, all 17 digits; the date of the run reads "<heute>".
QString storedTables(Connection &c)
{
    // Unlike content(), this keeps the order of insertion and the exact type of each value, so
    // that a change in how the import writes shows even where the sorted values agree.
    FnConnOpenDM(c);
    // Taken once for the whole dump. A text is replaced when it equals this date as a whole; a
    // date within a longer text is left as it is.
    const QString today = toIsoText(Today());
    QString dump;
    for (const QString &table : plotTables) {
        dump += QStringLiteral("== ") + table + u'\n';
        sqlite3_stmt *stmt = nullptr;
        const QByteArray sql = QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(table).toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(c.handle(), sql.constData(), -1, &stmt, nullptr), SQLITE_OK);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                // The storage class goes into the dump, so the whole number 30 ("int:30") and the
                // real number 30 ("real:30") count as different.
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_NULL:
                    cells << QStringLiteral("null");
                    break;
                case SQLITE_INTEGER:
                    cells << QStringLiteral("int:") + QString::number(sqlite3_column_int64(stmt, i));
                    break;
                case SQLITE_FLOAT:
                    // Seventeen significant digits tell any two doubles apart, so even a
                    // difference in the last bit is seen.
                    cells << QStringLiteral("real:") + QString::number(sqlite3_column_double(stmt, i), 'g', 17);
                    break;
                default: {
                    const QString text = QString::fromUtf8(
                        reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i));
                    cells << QStringLiteral("text:") + (text == today ? QStringLiteral("<heute>") : text);
                }
                }
            }
            dump += cells.join(u'|') + u'\n';
        }
        // A statement left open would keep SQLite from closing the connection properly.
        sqlite3_finalize(stmt);
    }
    return dump;
}

} // namespace

// The reference was written by the import as it stood before it kept its keys in memory (every existence
// check a query, every species and diameter-range row derived by its query). Fields F1, F2 and Mühle are
// new; F3 existed before the run; in F4 species differ only in case, in F5 the lines spell the key two ways.
TEST_F(TextImport, StoredTablesAreThoseOfTheReference)
{
    // All four files are copied before the folder is chosen, so both pairs are listed and the
    // second pair needs no new folder choice.
    for (const char *name : {"felder-vorher.txt", "baeume-vorher.txt", "felder.txt", "baeume.txt"})
        ASSERT_TRUE(QFile::copy(testFixture(QStringLiteral("textimport/tabellen/") + QLatin1String(name)),
                                data(QLatin1String(name))));
    chooseFiles(QStringLiteral("felder-vorher.txt"), QStringLiteral("baeume-vorher.txt"));
    run();
    pick(dialog->cbxFeld, QStringLiteral("felder.txt"));
    pick(dialog->cbxBaum, QStringLiteral("baeume.txt"));
    run();
    // The dump is taken between two runs of the same files. The second dump, appended below its
    // own heading, shows whether repeating the import changes a row, adds one or alters the order.
    QString dump = storedTables(zef());
    run();
    dump += QStringLiteral("== second run\n") + storedTables(zef());
    EXPECT_EQ(dump, readFile(testFixture(QStringLiteral("textimport/tabellen/tabellen.dump"))));
}
