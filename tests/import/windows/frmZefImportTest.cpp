// The text import dialog, its folder chooser and the import run, on a temporary program folder with an
// empty project database; the files of tests/fixtures/textimport/ and files written by the tests.
#include "common/DatabaseTestSupport.h"
#include "common/FreshProcess.h"
#include "common/TestSupport.h"

#include "database/DemoData.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/modAdoFM.h"
#include "import/windows/ChangeDirForm.h"
#include "import/windows/frmZefImport.h"
#include "platform/RuntimeError.h"
#include "platform/TextCodec.h"
#include "platform/windows/Controls.h"

#include "platform/VbDate.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The plot tables the import writes.
const QStringList plotTables
    = {"Versuchsflaeche", "Feld",      "DatQuelle", "Kollektiv",         "Aufnahme", "Baum",
       "Klupp",           "HoehenNum", "Baumarten", "FlaechenAuswertung"};

// The message that ends an import, with the fields, surveys and trees it added.
QString finished(int fields, int surveys, int trees)
{
    return QStringLiteral("Import beendet\nNeu in der Datenbank: Felder %1, Aufnahmen %2, Bäume %3")
        .arg(fields)
        .arg(surveys)
        .arg(trees);
}
const QString checkArea = QStringLiteral(" Flächengröße prüfen !");

class TextImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createMissingDatabases(folder.path());
        // The program's start opens the databases.
        ASSERT_TRUE(FnInitDB());
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("daten")));
        dialog = std::make_unique<frmZefImport>();
        ASSERT_TRUE(dialog->loaded());
    }
    void TearDown() override
    {
        dialog.reset();
        resetDataEnvironment();
    }

    Connection &zef() { return DataEnv1.ConndbZEF; }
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
    // The messages of an import run.
    QStringList importMessages()
    {
        scriptedDialogs().setLenientMsgBoxes(true);
        const qsizetype before = scriptedDialogs().prompts().size();
        dialog->pbtImportStart_Click();
        return scriptedDialogs().prompts().mid(before);
    }
    void run(const QStringList &expectedMessages)
    {
        const QStringList messages = importMessages();
        EXPECT_EQ(messages, expectedMessages) << messages.join(u'|').toStdString();
    }
    // An import that ends well: its message names the fields, surveys and trees that the database holds
    // after the run and did not hold before.
    void run()
    {
        const auto counts = [&] {
            return std::array {rows(QStringLiteral("Feld")), rows(QStringLiteral("Aufnahme")),
                               rows(QStringLiteral("Baum"))};
        };
        const auto before = counts();
        const QStringList messages = importMessages();
        const auto after = counts();
        EXPECT_EQ(messages,
                  QStringList {finished(after[0] - before[0], after[1] - before[1], after[2] - before[2])})
            << messages.join(u'|').toStdString();
    }

    int rows(const QString &table, const QString &where = {}, const SqlParams &params = {})
    {
        FnConnOpenDM(zef());
        return intScalar(zef(), QStringLiteral("SELECT count(*) FROM ") + table + where, params);
    }
    QStringList rowCounts()
    {
        QStringList counts;
        for (const QString &table : plotTables)
            counts << table + u' ' + QString::number(rows(table));
        return counts;
    }
    QStringList content(const QString &sql, const SqlParams &params = {})
    {
        FnConnOpenDM(zef());
        return sortedRows(zef(), sql, params);
    }
    static QStringList cells(const TextFileGrid *grid, int row)
    {
        QStringList texts;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            texts << grid->cellText(row, c);
        return texts;
    }

    TempProgramFolder folder;
    std::unique_ptr<frmZefImport> dialog;
};

} // namespace

// ---- Dialog ---------------------------------------------------------------------------------------

TEST_F(TextImport, AFolderListsItsTextFilesAndEachGridShowsTheFileChosenForIt)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Dateiimport Textdatei"));
    EXPECT_FALSE(dialog->pbtImportStart->isEnabled());
    EXPECT_EQ(dialog->sdgFeld->columnCaption(1), QStringLiteral("Feldgrösse [m2]"));
    for (const char *name : {"BAUM.TXT", "feld.Txt", "a b.t x t", "daten.txt.bak", "liste.csv"})
        write(QString::fromUtf8(name), {"F1\t1"});
    write(QStringLiteral("txt"), {"F1\t2500", "", "F2\t1600"});
    write(QStringLiteral("BAUM.TXT"), {"F1\t15.09.2004\t1\t\tFi\t30\t30\t\t\t"});

    chooseFolder(data(QString()) + QStringLiteral("/"));
    EXPECT_EQ(dialog->txtTextQuelle->text(), QDir::cleanPath(data(QString())));
    const QStringList listed = {"a b.t x t", "BAUM.TXT", "feld.Txt", "txt"};
    for (ComboBox *box : {dialog->cbxFeld, dialog->cbxBaum}) {
        QStringList names;
        for (int i = 0; i < box->listCount(); ++i)
            names << box->list(i);
        EXPECT_EQ(names, listed);
        EXPECT_EQ(box->listIndex(), -1);
    }
    // Nothing chosen yet: both grids are empty and the import waits for the two files.
    EXPECT_EQ(dialog->sdgFeld->rows(), 0);
    EXPECT_EQ(dialog->sdgTabelle->rows(), 0);
    EXPECT_EQ(dialog->sdgFeldCaption(), QStringLiteral("Felddaten"));
    EXPECT_EQ(dialog->sdgTabelleCaption(), QStringLiteral("Einzelbaumdaten"));
    EXPECT_FALSE(dialog->pbtImportStart->isEnabled());

    pick(dialog->cbxFeld, QStringLiteral("txt"));
    EXPECT_EQ(dialog->sFeldDatei, data(QStringLiteral("txt")));
    EXPECT_EQ(dialog->sdgFeldCaption(), QStringLiteral("Felddatei :   3 Quelldatensätze erfasst."));
    EXPECT_EQ(dialog->nFeld, 3);
    EXPECT_EQ(cells(dialog->sdgFeld, 1), (QStringList {"", ""})) << "an empty line is a row of empty cells";
    EXPECT_EQ(cells(dialog->sdgFeld, 2), (QStringList {"F2", "1600"}));
    EXPECT_EQ(dialog->sdgTabelle->rows(), 0) << "the tree grid waits for its own file";
    EXPECT_FALSE(dialog->pbtImportStart->isEnabled());

    pick(dialog->cbxBaum, QStringLiteral("BAUM.TXT"));
    EXPECT_EQ(dialog->sdgTabelleCaption(), QStringLiteral("Baumdatei :   1 Quelldatensätze erfasst."));
    EXPECT_EQ(cells(dialog->sdgTabelle, 0).mid(0, 3), (QStringList {"F1", "15.09.2004", "1"}));
    EXPECT_EQ(dialog->sdgFeld->rows(), 3);
    EXPECT_TRUE(dialog->pbtImportStart->isEnabled());
}

TEST_F(TextImport, TheImportWaitsForAFieldFileAndATreeFileWithLines)
{
    write(QStringLiteral("leer.txt"), {});
    write(QStringLiteral("zwei.txt"), {"F1\t1", "F1\t2"});
    chooseFolder(data(QString()));
    pick(dialog->cbxBaum, QStringLiteral("zwei.txt"));
    EXPECT_FALSE(dialog->pbtImportStart->isEnabled()) << "no field file chosen";
    pick(dialog->cbxFeld, QStringLiteral("zwei.txt"));
    EXPECT_EQ(dialog->sdgFeldCaption(), QStringLiteral("Felddatei :   2 Quelldatensätze erfasst."));
    EXPECT_TRUE(dialog->pbtImportStart->isEnabled());
    pick(dialog->cbxBaum, QStringLiteral("leer.txt"));
    EXPECT_EQ(dialog->sdgTabelleCaption(), QStringLiteral("Baumdatei :   0 Quelldatensätze erfasst."));
    EXPECT_FALSE(dialog->pbtImportStart->isEnabled()) << "a tree file without lines";
    EXPECT_EQ(dialog->nBaum, 0);

    // A file gone since the folder was listed: the grid empties silently, its caption stays.
    pick(dialog->cbxBaum, QStringLiteral("zwei.txt"));
    ASSERT_TRUE(QFile::remove(data(QStringLiteral("zwei.txt"))));
    dialog->ZeigeBaumTxtDaten();
    EXPECT_EQ(dialog->sdgTabelle->rows(), 0);
    EXPECT_EQ(dialog->sdgTabelleCaption(), QStringLiteral("Baumdatei :   2 Quelldatensätze erfasst."));
    EXPECT_EQ(dialog->nBaum, 0);
    EXPECT_FALSE(dialog->pbtImportStart->isEnabled());

    // Called without the two files, the run says what is missing and writes nothing.
    chooseFolder(data(QString()));
    run({QStringLiteral(
        "Bitte zuerst die Textdatei mit Flächendaten und die mit Einzelbaumdaten auswählen.")});
    EXPECT_EQ(rows(QStringLiteral("Feld")), 0);
}

// A file with a line longer than any line of a field or tree file can be (a line that never ends, as a file
// that is no text has) is refused as soon as it is chosen, in one plain message naming the file and the line:
// it is read no further than a few pieces past that line's start, whatever its size, shown in no grid and
// no longer chosen, so that no import takes it. The other file stays as it was.
TEST_F(TextImport, AFileWithALineThatNeverEndsIsRefusedAtOnceNamingFileAndLine)
{
    write(QStringLiteral("felder.txt"), {"F1\t2500"});
    write(QStringLiteral("baeume.txt"), {"F1\t15.09.2004\t1\t\tFi\t30\t30\t\t\t"});
    const QByteArray letters(24 << 20, 'K');
    struct Case
    {
        const char *name;
        bool treeFile;
        QByteArray head; // written out
        qint64 size; // with a hole of NUL bytes up to it
        int line;
    };
    const Case cases[] = {
        {"a field file whose first line is 24 MB of letters", false, letters + "\t2500\r\nF2\t1600\r\n", 0,
         1},
        {"a tree file whose third line is a key of 24 MB", true,
         "F1\t15.09.2004\t1\t\tFi\t30\t30\t\t\t\r\n\r\n" + letters + "\t15.09.2004\t2\t\tFi\t30\t30\t\t\t", 0,
         3},
        // The report's: 2 GB (a hole here, which takes no room on the disk).
        {"a field file whose second line is 2 GB", false, "F1\t2500\r\nF2\t", 2LL << 30, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = c.treeFile ? QStringLiteral("lang-b.txt") : QStringLiteral("lang-f.txt");
        ASSERT_TRUE(writeSparseFile(data(name), c.head, std::max<qint64>(c.size, c.head.size())));
        chooseFiles(QStringLiteral("felder.txt"), QStringLiteral("baeume.txt"));
        ASSERT_TRUE(dialog->pbtImportStart->isEnabled());
        const std::size_t shown = scriptedDialogs().msgBoxes().size();
        scriptedDialogs().answerMsgBox(vbOK);
        const qint64 before = bytesReadByThisProcess();
        pick(c.treeFile ? dialog->cbxBaum : dialog->cbxFeld, name);
        const qint64 read = bytesReadByThisProcess() - before;
        // (Asserted: a program that reads such a file whole would read the next case's 2 GB.)
        ASSERT_EQ(scriptedDialogs().msgBoxes().size(), shown + 1);
        EXPECT_EQ(
            scriptedDialogs().msgBoxes().back().prompt,
            QStringLiteral("%1, Zeile %2: die Zeile ist länger als 10236 Byte; so lang kann keine Zeile "
                           "einer Feld- oder Baumdatei sein.\nDie Datei wird nicht gelesen.")
                .arg(name)
                .arg(c.line));
        EXPECT_EQ(scriptedDialogs().msgBoxes().back().buttons, vbOKOnly | vbExclamation);
        EXPECT_LT(read, qint64(8) << 20);
        const TextFileGrid *refused = c.treeFile ? dialog->sdgTabelle : dialog->sdgFeld;
        const TextFileGrid *kept = c.treeFile ? dialog->sdgFeld : dialog->sdgTabelle;
        EXPECT_EQ(refused->rows(), 0);
        EXPECT_EQ(kept->rows(), 1);
        EXPECT_EQ(c.treeFile ? dialog->sdgTabelleCaption() : dialog->sdgFeldCaption(),
                  c.treeFile ? QStringLiteral("Einzelbaumdaten") : QStringLiteral("Felddaten"));
        EXPECT_EQ(c.treeFile ? dialog->sBaumDatei : dialog->sFeldDatei, QString());
        EXPECT_EQ((c.treeFile ? dialog->cbxBaum : dialog->cbxFeld)->listIndex(), -1);
        EXPECT_FALSE(dialog->pbtImportStart->isEnabled());
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(rows(QStringLiteral("Feld")), 0);
}

// Reading a file reports its progress to the progress window, which appears once the reading takes longer
// than a moment; "Abbrechen" there leaves the file unread: no grid shows it and no list has it chosen.
TEST_F(TextImport, ReadingAFileShowsItsProgressAndCanBeLeft)
{
    // Three pieces of the reading, and a line end in the last.
    QStringList lines;
    for (int i = 0; i < 70000; ++i)
        lines << QStringLiteral("F1\t15.09.2004\t%1\t\tFi\t30\t30\t\t\t").arg(i % 30000 + 1);
    write(QStringLiteral("baeume.txt"), lines);
    write(QStringLiteral("felder.txt"), {"F1\t2500"});
    chooseFiles(QStringLiteral("felder.txt"), QStringLiteral("baeume.txt"));
    ASSERT_EQ(dialog->nBaum, 70000);
    const ScriptedDialogs::ProgressCall &reading = scriptedDialogs().progressWindows().back();
    EXPECT_EQ(reading.label, QStringLiteral("Die Datei „baeume.txt“ wird gelesen ..."));
    EXPECT_EQ(reading.total, 1000);
    ASSERT_GE(reading.values.size(), 3u);
    EXPECT_TRUE(std::is_sorted(reading.values.begin(), reading.values.end()));
    EXPECT_EQ(reading.values.back(), 1000);

    scriptedDialogs().cancelProgressAt(1);
    pick(dialog->cbxBaum, QStringLiteral("baeume.txt"));
    EXPECT_EQ(dialog->sdgTabelle->rows(), 0);
    EXPECT_EQ(dialog->sdgTabelleCaption(), QStringLiteral("Einzelbaumdaten"));
    EXPECT_EQ(dialog->sBaumDatei, QString());
    EXPECT_EQ(dialog->cbxBaum->listIndex(), -1);
    EXPECT_EQ(dialog->sdgFeld->rows(), 1);
    EXPECT_FALSE(dialog->pbtImportStart->isEnabled());
    EXPECT_TRUE(scriptedDialogs().prompts().isEmpty());
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

// The run reports each line to its progress window, which appears once the run takes longer than a moment;
// "Abbrechen" there rolls the run's one unit back, whatever it had written, and says so.
TEST_F(TextImport, AbbrechenInTheRunsProgressWindowStoresNothingAndSaysSo)
{
    importFiles({"F3\t900"}, {"F3\t15.09.2004\t1\t\tFi\t30\t30\t\t\t"});
    run();
    const QStringList before = rowCounts();
    QStringList trees;
    for (int i = 1; i <= 10; ++i)
        trees << QStringLiteral("F%1\t15.09.2004\t%2\t\tFi\t30\t30\t25\t\t").arg(i % 2 + 1).arg(i);
    importFiles({"F1\t2500", "F2\t1600"}, trees);
    // A step for each of the 2 field lines, the 10 tree lines, the leaving dates and the 2 fields' species
    // rows and ranges: the unit is left before the sixth tree line.
    scriptedDialogs().cancelProgressAt(7);
    run({QStringLiteral("Der Import ist abgebrochen; es wurde nichts gespeichert.")});
    EXPECT_EQ(rowCounts(), before);
    const ScriptedDialogs::ProgressCall &left = scriptedDialogs().progressWindows().back();
    EXPECT_EQ(left.label, QStringLiteral("Die Textdateien werden importiert ..."));
    EXPECT_EQ(left.total, 15);
    EXPECT_EQ(left.values, (std::vector<qint64> {0, 1, 2, 3, 4, 5, 6, 7}));

    run();
    EXPECT_EQ(rows(QStringLiteral("Klupp")), 11);
    const ScriptedDialogs::ProgressCall &whole = scriptedDialogs().progressWindows().back();
    EXPECT_EQ(whole.values.size(), 15u);
    EXPECT_EQ(whole.values.back(), 14);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST_F(TextImport, TheChooserOpensAtTheFolderShownAndCancellingItKeepsEverything)
{
    write(QStringLiteral("felder.txt"), {"F1\t2500"});
    write(QStringLiteral("baeume.txt"), {"F1\t15.09.2004\t1\t\tFi\t30\t30\t\t\t"});
    chooseFiles(QStringLiteral("felder.txt"), QStringLiteral("baeume.txt"));
    const QString folder = QDir::cleanPath(data(QString()));

    QString openedAt;
    scriptedDialogs().answerModal([&](QWidget &window) {
        auto &chooser = dynamic_cast<ChangeDirForm &>(window);
        openedAt = chooser.Dir1->path();
        chooser.Command2_Click();
        return 0;
    });
    dialog->pbtDir_Click();
    EXPECT_EQ(openedAt, folder);
    EXPECT_EQ(dialog->txtTextQuelle->text(), folder);
    EXPECT_EQ(dialog->cbxFeld->text(), QStringLiteral("felder.txt"));
    EXPECT_EQ(dialog->cbxBaum->text(), QStringLiteral("baeume.txt"));
    EXPECT_EQ(dialog->sdgTabelle->rows(), 1);
    EXPECT_EQ(dialog->sdgFeld->rows(), 1);
    EXPECT_TRUE(dialog->pbtImportStart->isEnabled());
}

// The chooser's box above its folder list names the folder the list shows, also one outside the home
// folder, and follows the list.
TEST_F(TextImport, TheChoosersFolderBoxShowsTheFolderOfItsList)
{
    write(QStringLiteral("felder.txt"), {"F1\t2500"});
    const QString folder = QDir::cleanPath(data(QString()));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("2023")));
    chooseFolder(folder);

    QStringList shown;
    scriptedDialogs().answerModal([&](QWidget &window) {
        auto &chooser = dynamic_cast<ChangeDirForm &>(window);
        shown << chooser.Drive1->currentText();
        chooser.Dir1->setPath(QDir(folder).filePath(QStringLiteral("2023")));
        shown << chooser.Drive1->currentText();
        chooser.Command2_Click();
        return 0;
    });
    dialog->pbtDir_Click();
    EXPECT_EQ(shown, (QStringList {folder, QDir(folder).filePath(QStringLiteral("2023"))}));
}

TEST_F(TextImport, AFolderTypedIntoTheBoxIsTakenWithReturn)
{
    write(QStringLiteral("felder.txt"), {"F1\t2500"});
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("anders")));
    ASSERT_TRUE(writeTextLines(folder.file(QStringLiteral("anders/baeume.txt")), {"x"}));
    scriptedDialogs().answerMsgBox(vbOK);
    dialog->show();
    QTest::keyClicks(dialog->txtTextQuelle, data(QString()));
    QTest::keyClick(dialog->txtTextQuelle, Qt::Key_Return);
    EXPECT_EQ(dialog->txtTextQuelle->text(), QDir::cleanPath(data(QString())));
    EXPECT_EQ(dialog->cbxFeld->listCount(), 1) << "no chooser opened; the typed folder is listed";

    // A path that is no folder is refused; the folder shown before stays.
    dialog->txtTextQuelle->setText(folder.file(QStringLiteral("gibt-es-nicht")));
    QTest::keyClick(dialog->txtTextQuelle, Qt::Key_Return);
    EXPECT_EQ(scriptedDialogs().prompts(),
              QStringList {QStringLiteral("Den Ordner „%1“ gibt es nicht.")
                               .arg(folder.file(QStringLiteral("gibt-es-nicht")))});
    EXPECT_EQ(dialog->txtTextQuelle->text(), QDir::cleanPath(data(QString())));
    EXPECT_EQ(dialog->cbxFeld->list(0), QStringLiteral("felder.txt"));

    dialog->txtTextQuelle->setText(folder.file(QStringLiteral("anders")));
    QTest::keyClick(dialog->txtTextQuelle, Qt::Key_Return);
    EXPECT_EQ(dialog->cbxBaum->list(0), QStringLiteral("baeume.txt"));
    pick(dialog->cbxBaum, QStringLiteral("baeume.txt"));
    EXPECT_EQ(dialog->sBaumDatei, folder.file(QStringLiteral("anders/baeume.txt")));
}

// A folder typed into the box that lies in one the user may not enter is named as such, with what to do, not
// said to be missing. Where the test runs as root, whom permissions do not bind, the box is filled as the
// unprivileged user, to whom root's closed folder is another's.
TEST_F(TextImport, AFolderInOneThatMayNotBeEnteredIsNamedNotSaidToBeMissing)
{
    const FolderNotToEnter folder;
    ASSERT_TRUE(folder.made());
    const QString &closed = folder.closed;
    const QString shownBefore = dialog->txtTextQuelle->text();
    checkInChildProcess(
        [&] {
            scriptedDialogs().answerMsgBox(vbOK);
            const qsizetype before = scriptedDialogs().prompts().size();
            dialog->txtTextQuelle->setText(QDir(closed).filePath(QStringLiteral("innen")));
            QTest::keyClick(dialog->txtTextQuelle, Qt::Key_Return);
            for (const QString &prompt : scriptedDialogs().prompts())
                std::fprintf(stderr, "%s\n", qPrintable(prompt));
            return scriptedDialogs().prompts().mid(before) == QStringList {folder.told}
            && dialog->txtTextQuelle->text() == shownBefore;
        },
        folder.asNobody);
}

TEST_F(TextImport, SeparatorsSplitTheLinesAndUnitsRenameTheColumns)
{
    // Windows-1252 and UTF-8 with CR LF read alike.
    QFile latin(data(QStringLiteral("baeume.txt")));
    ASSERT_TRUE(latin.open(QIODevice::WriteOnly));
    latin.write("M\xfchle;F1  12;x\r\n");
    latin.close();
    QFile utf8(data(QStringLiteral("felder.txt")));
    ASSERT_TRUE(utf8.open(QIODevice::WriteOnly));
    utf8.write("M\xc3\xbchle;F1  12;x\r\n");
    utf8.close();
    chooseFiles(QStringLiteral("felder.txt"), QStringLiteral("baeume.txt"));
    EXPECT_EQ(cells(dialog->sdgTabelle, 0).first(), QStringLiteral("Mühle;F1  12;x"));

    struct Case
    {
        separatorOption::Index option;
        const char *own;
        QStringList tree;
    };
    const Case cases[] = {
        {separatorOption::Semicolon, "", {"Mühle", "F1  12", "x", "", "", "", "", "", "", ""}},
        {separatorOption::Blank, "", {"Mühle;F1", "", "12;x", "", "", "", "", "", "", ""}},
        {separatorOption::Other, "F1", {"Mühle;", "  12;x", "", "", "", "", "", "", "", ""}},
        {separatorOption::Other, "", {"Mühle;F1  12;x", "", "", "", "", "", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        dialog->txtSonstiges->setText(QString::fromUtf8(c.own));
        dialog->optTrenn->setValue(separatorOption::Tab, true);
        dialog->optTrenn->setValue(c.option, true);
        EXPECT_EQ(cells(dialog->sdgTabelle, 0), c.tree) << c.option << c.own;
        EXPECT_EQ(cells(dialog->sdgFeld, 0), c.tree.mid(0, 2)) << c.option << c.own;
    }

    dialog->optEinheit->setValue(diameterUnitOption::Millimetre, true);
    EXPECT_EQ(dialog->sdgTabelle->columnCaption(5), QStringLiteral("D1 [mm]"));
    EXPECT_EQ(dialog->sdgTabelle->columnCaption(6), QStringLiteral("D2 [mm]"));
    EXPECT_EQ(dialog->sdgTabelle->model()->headerData(6, Qt::Horizontal).toString(),
              QStringLiteral("D2 [mm]"));
    dialog->optEinheit->setValue(diameterUnitOption::Centimetre, true);
    EXPECT_EQ(dialog->sdgTabelle->columnCaption(5), QStringLiteral("D1 [cm]"));
    dialog->optEinheitFG->setValue(areaUnitOption::Hectare, true);
    EXPECT_EQ(dialog->sdgFeld->columnCaption(1), QStringLiteral("Feldgrösse [ha]"));
    dialog->optEinheitFG->setValue(areaUnitOption::SquareMetre, true);
    EXPECT_EQ(dialog->sdgFeld->columnCaption(1), QStringLiteral("Feldgrösse [m ²]"));
}

TEST_F(TextImport, FortyThousandTreeLinesAreCounted)
{
    QStringList lines;
    for (int i = 0; i < 40000; ++i)
        lines << QStringLiteral("F1\t15.09.2004\t%1\t\tFi\t30\t30\t\t\t").arg(i % 30000 + 1);
    importFiles({"F1\t2500"}, lines);
    EXPECT_EQ(dialog->nBaum, 40000);
    EXPECT_EQ(dialog->sdgTabelle->rows(), 40000);
    EXPECT_EQ(dialog->sdgTabelle->model()->headerData(39999, Qt::Vertical).toInt(), 40000)
        << "rows are numbered as the messages count lines";
    EXPECT_EQ(dialog->sdgTabelleCaption(), QStringLiteral("Baumdatei :   40000 Quelldatensätze erfasst."));
}

TEST_F(TextImport, TheChooserMakesNewFoldersWithOneSlashBetween)
{
    EXPECT_EQ(joinFolderPath(QStringLiteral("/"), QStringLiteral("Test")), QStringLiteral("/Test"));
    EXPECT_EQ(joinFolderPath(QStringLiteral("/home/daten"), QStringLiteral("Test")),
              QStringLiteral("/home/daten/Test"));
    EXPECT_EQ(joinFolderPath(QStringLiteral("/home/daten/"), QStringLiteral("Test")),
              QStringLiteral("/home/daten/Test"));

    ChangeDirForm &chooser = ChangeDirForm::instance();
    EXPECT_EQ(&chooser, &ChangeDirForm::instance()) << "one chooser, reused";
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Verzeichnis auswählen"));
    const QString base = QDir::cleanPath(data(QString()));
    chooser.Dir1->setPath(base);
    scriptedDialogs().answerInput(QStringLiteral("Test"));
    chooser.Command3_Click();
    EXPECT_EQ(scriptedDialogs().inputPrompts(),
              QStringList {QStringLiteral("Neues Verzeichnis erstellen in: ") + base});
    EXPECT_TRUE(QFileInfo(data(QStringLiteral("Test"))).isDir());
    EXPECT_EQ(chooser.Dir1->path(), data(QStringLiteral("Test")));

    scriptedDialogs().answerInput(QString());
    chooser.Command3_Click();
    EXPECT_TRUE(QDir(data(QStringLiteral("Test"))).isEmpty()) << "an empty answer makes nothing";

    // The drive list switches the folder list between the root and the home folder (from either; the one
    // chooser may be at either after the tests before).
    chooser.Drive1->setDrive(QStringLiteral("/"));
    chooser.Drive1->setDrive(QDir::homePath());
    EXPECT_EQ(chooser.Dir1->path(), QDir::cleanPath(QDir::homePath()));
    chooser.Drive1->setDrive(QStringLiteral("/"));
    EXPECT_EQ(chooser.Dir1->path(), QStringLiteral("/"));
}

// ---- Run ------------------------------------------------------------------------------------------

TEST_F(TextImport, FixtureFilesImportOnceTreesOnTwoSurveysOnceLeavingReasonsUpdate)
{
    copyFixture(QStringLiteral("felder.txt"));
    copyFixture(QStringLiteral("baeume.txt"));
    chooseFiles(QStringLiteral("felder.txt"), QStringLiteral("baeume.txt"));
    // The message names what was new: fields F1 and F2, F1's two surveys and F2's one, four trees.
    run({finished(2, 3, 4)});
    const QStringList expected
        = {"Versuchsflaeche 2", "Feld 2",      "DatQuelle 2",  "Kollektiv 6",         "Aufnahme 3", "Baum 4",
           "Klupp 6",           "HoehenNum 2", "Baumarten 12", "FlaechenAuswertung 6"};
    EXPECT_EQ(rowCounts(), expected);
    run({finished(0, 0, 0)});
    EXPECT_EQ(rowCounts(), expected) << "a second run adds nothing";

    // Areas are singles: compared as written.
    EXPECT_EQ(content("SELECT KeyFeld, KeyAufnahme, round(Feldgroesse, 6) FROM Aufnahme"),
              (QStringList {"'F1'|'2004-09-15'|0.25", "'F1'|'2009-09-20'|0.25", "'F2'|'2004-09-15'|0.16"}));
    EXPECT_EQ(content("SELECT KeyFeld, KeyBNr, Baumart, AusscheideGrund, AusscheideDatum FROM Baum"),
              (QStringList {"'F1'|1|'Fi'|Null|Null", "'F1'|2|'Ta'|'3'|'2011-03-01'", "'F1'|3|'Bu'|Null|Null",
                            "'F2'|1|'Fi'|Null|Null"}));
    EXPECT_EQ(
        content("SELECT KeyFeld, KeyAufnahme, KeyBNr, D1, D2, KollAnspracheA FROM Klupp WHERE KeyBNr < 3"),
        (QStringList {"'F1'|'2004-09-15'|1|315|320|'A_Z-Baum'", "'F1'|'2004-09-15'|2|400|410|'A_Fuell'",
                      "'F1'|'2009-09-20'|1|330|340|'A_Z-Baum'", "'F1'|'2009-09-20'|2|420|430|'A_Fuell'",
                      "'F2'|'2004-09-15'|1|250|255|'A_Fuell'"}));
    EXPECT_EQ(content("SELECT KeyAufnahme, KeyBNr, HoeheGesamt FROM HoehenNum"),
              (QStringList {"'2004-09-15'|1|27.5", "'2009-09-20'|1|29"}));
    EXPECT_EQ(content("SELECT KeyFeld, KeyAufnahme, KeyKollektiv, KeyBaumart, DvDfMin, DvDfMax FROM "
                      "FlaechenAuswertung WHERE KeyFeld = 'F1' AND KeyBaumart = 'Ta'"),
              (QStringList {"'F1'|'2004-09-15'|'A_Fuell'|'Ta'|40.5|40.5",
                            "'F1'|'2009-09-20'|'A_Fuell'|'Ta'|42.5|42.5"}));
    EXPECT_EQ(content("SELECT VflName FROM Versuchsflaeche"), (QStringList {"'F1'", "'F2'"}));
    EXPECT_EQ(dialog->nDFaktor, 10);
    EXPECT_EQ(dialog->nFGDivisor, 10000);
    EXPECT_TRUE(dialog->pbtImportStart->isEnabled());
}

TEST_F(TextImport, MillimetresAndHectares)
{
    dialog->optEinheit->setValue(diameterUnitOption::Millimetre, true);
    dialog->optEinheitFG->setValue(areaUnitOption::Hectare, true);
    importFiles({"F1\t0,25"}, {"F1\t15.09.2004\t1\t\tFi\t31,5\t30\t\t\t"});
    run();
    EXPECT_EQ(content("SELECT Feldgroesse FROM Aufnahme"), QStringList {"0.25"});
    EXPECT_EQ(content("SELECT D1, D2 FROM Klupp"), QStringList {"31.5|30"});
    EXPECT_EQ(dialog->nDFaktor, 1);
    EXPECT_EQ(dialog->nFGDivisor, 1);
}

// Empty lines that end a file (an editor's blank line after the last row) are no lines; an empty line
// between rows still is one, and refuses the run.
TEST_F(TextImport, EmptyLinesAtTheEndOfAFileAreNoLines)
{
    importFiles({"F1\t2500", "", ""}, {"F1\t15.09.2004\t1\t\tFi\t31,5\t30\t\t\t", ""});
    EXPECT_EQ(dialog->sdgFeldCaption(), QStringLiteral("Felddatei :   1 Quelldatensätze erfasst."));
    EXPECT_EQ(dialog->sdgTabelleCaption(), QStringLiteral("Baumdatei :   1 Quelldatensätze erfasst."));
    run();
    EXPECT_EQ(rows(QStringLiteral("Klupp")), 1);

    importFiles({"F1\t2500", "", "F2\t2500"}, {"F1\t15.09.2004\t1\t\tFi\t31,5\t30\t\t\t"});
    run({QStringLiteral("felder.txt, Zeile 2: hat 1 Feld statt 2 (Trennzeichen prüfen).\nDer Import ist "
                        "abgebrochen; es wurde nichts gespeichert.")});
}

// A refused line refuses the whole run: the message names file, line, column and value, and the database
// keeps what it held before (here the field F3 with its 2004 survey).
TEST_F(TextImport, ARefusedLineLeavesTheDatabaseAsBeforeAndNamesItsPlace)
{
    importFiles({"F3\t900"}, {"F3\t15.09.2004\t1\t\tFi\t30\t30\t\t\t"});
    run();
    const QStringList before = rowCounts();
    const QString good = QStringLiteral("F1\t15.09.2004\t1\t\tFi\t30\t30\t\t\t");
    const QString notSaved = QStringLiteral("Der Import ist abgebrochen; es wurde nichts gespeichert.");
    struct Case
    {
        QStringList fieldLines;
        QStringList treeLines;
        QString message;
    };
    const Case cases[] = {
        {{"F1\t2500", "F2\t "},
         {good},
         " Flächengröße prüfen !\nfelder.txt, Zeile 2, Spalte Feldgrösse [m2]: fehlt"},
        {{"F1\t2500", "F2\t0"},
         {good},
         " Flächengröße prüfen !\nfelder.txt, Zeile 2, Spalte Feldgrösse [m2]: „0“ ist keine mögliche "
         "Flächengröße (mindestens 1 m²)"},
        {{"F1\t-2500"},
         {good},
         " Flächengröße prüfen !\nfelder.txt, Zeile 1, Spalte Feldgrösse [m2]: „-2500“ ist keine mögliche "
         "Flächengröße (mindestens 1 m²)"},
        {{"F1\t0,00001"},
         {good},
         " Flächengröße prüfen !\nfelder.txt, Zeile 1, Spalte Feldgrösse [m2]: „0,00001“ ist keine mögliche "
         "Flächengröße (mindestens 1 m²)"},
        {{"F1\t2500"},
         {good, "F1\t15.09.2999\t2\t\tFi\t30\t30\t\t\t"},
         QStringLiteral("baeume.txt, Zeile 2, Spalte Aufnahme: „15.09.2999“ ist kein mögliches Aufnahmedatum "
                        "(1800 bis %1)")
             .arg(latestSurveyYear())},
        {{"F1\t2500"},
         {good, "F1\t15.09.2004\t2\t\tFi\t-50\t30\t\t\t"},
         "baeume.txt, Zeile 2, Spalte D1 [cm]: „-50“ ist kein möglicher Durchmesser (mehr als 0 bis 500 cm)"},
        {{"F1\t2500"},
         {good, "F1\t15.09.2004\t-2\t\tFi\t30\t30\t\t\t"},
         "baeume.txt, Zeile 2, Spalte BaumNr.: „-2“ ist keine Baumnummer (ganze Zahl von 1 bis 32767)"},
        {{"F1\t2500"},
         {good, "F1\t15.09.2004\t1,5\t\tFi\t30\t30\t\t\t"},
         "baeume.txt, Zeile 2, Spalte BaumNr.: „1,5“ ist keine Baumnummer (ganze Zahl von 1 bis 32767)"},
        {{"F1\t2500"},
         {good, "F1\t15.09.2004\t2"},
         "baeume.txt, Zeile 2: hat 3 Felder statt 10 (Trennzeichen prüfen)"},
        {{"F1\t2500"},
         {good, "F1\t15.09.2004\t2\t\tFi\t30\t30\t31.5\t\t"},
         "baeume.txt, Zeile 2, Spalte Höhe [m]: „31.5“ ist keine Zahl (die Ländereinstellung des Systems "
         "erwartet „,“ als Dezimaltrennzeichen)"},
        {{"F1\t2500"},
         {good, "F1\t15.09.2004\t2\t\tFi\t30\t30\t0\t\t"},
         "baeume.txt, Zeile 2, Spalte Höhe [m]: „0“ ist keine mögliche Höhe (mehr als 0 bis 100 m, leer wenn "
         "nicht "
         "gemessen)"},
        {{QString(longestKeyText + 1, u'K') + "\t2500"},
         {good},
         "felder.txt, Zeile 1, Spalte Vfl./Feld: „" + QString(40, u'K')
             + "…“ ist zu lang (256 Zeichen, höchstens 255)"},
        {{"F1\t2500"},
         {good, "F\x01\x1b\t15.09.2004\t2\t\tFi\t30\t30\t\t\t"},
         "baeume.txt, Zeile 2, Spalte Vfl./Feld: „F\uFFFD\uFFFD“ enthält Steuerzeichen"},
        {{"F1\t2500"},
         {good, "F9\t15.09.2004\t1\t\tFi\t30\t30\t\t\t"},
         "Datensatzzeile 2 kann nicht importiert werden: Feld-Datensatz F9 fehlt ! Datentabelle "
         "Feld/Feldgrösse "
         "ergänzen ! \nbaeume.txt, Zeile 2, Spalte Vfl./Feld: „F9“ ist weder ein Feld der Felddatei noch "
         "eines der "
         "Datenbank"},
        // Blanks count: " F1" is another key.
        {{"F1\t2500"},
         {good, " F1\t15.09.2004\t2\t\tFi\t30\t30\t\t\t"},
         "Datensatzzeile 2 kann nicht importiert werden: Feld-Datensatz  F1 fehlt ! Datentabelle "
         "Feld/Feldgrösse "
         "ergänzen ! \nbaeume.txt, Zeile 2, Spalte Vfl./Feld: „ F1“ ist weder ein Feld der Felddatei noch "
         "eines der "
         "Datenbank"},
        // A tree measured twice in one survey, also under the key spelt otherwise: both lines are named.
        {{"F1\t2500"},
         {good, "F1\t15.09.2004\t2\t\tTa\t40\t41\t\t\t", "F1\t15.09.2004\t2\t\tTa\t50\t50\t\t\t"},
         "baeume.txt, Zeile 3, Spalte BaumNr.: „2“ steht für die Aufnahme vom 15.09.2004 schon in Zeile 2 "
         "(ein Baum hat je Aufnahme nur eine Zeile)"},
        {{"F1\t2500"},
         {good, "F1\t20.09.2009\t1\t\tFi\t32\t32\t\t\t", "f1\t15.09.2004\t1\t\tFi\t30\t30\t\t\t"},
         "baeume.txt, Zeile 3, Spalte BaumNr.: „1“ steht für die Aufnahme vom 15.09.2004 schon in Zeile 1 "
         "(ein Baum hat je Aufnahme nur eine Zeile)"},
        // F3 is a field of the database but not of the field file: a new survey has no area.
        {{"F1\t2500"},
         {good, "F3\t15.09.2004\t2\t\tTa\t40\t40\t\t\t", "F3\t20.09.2009\t1\t\tFi\t35\t35\t\t\t"},
         "Datensatzzeile 3 kann nicht importiert werden: Feldgrösse von Feld F3 fehlt ! Datentabelle "
         "Feld/Feldgrösse ergänzen ! \nbaeume.txt, Zeile 3, Spalte Vfl./Feld: „F3“ hat keine Zeile in der "
         "Felddatei, die die Flächengröße der neuen Aufnahme angibt"},
    };
    for (const Case &c : cases) {
        importFiles(c.fieldLines, c.treeLines);
        run({c.message + QStringLiteral(".\n") + notSaved});
        EXPECT_EQ(rowCounts(), before) << c.message.left(60).toStdString();
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

// A tree cannot leave before the first survey that measured it, as the database and all the lines of the
// run give that survey: the lines of a tree may come in any order. The run is refused at the line that gives
// the leaving date, and keeps nothing.
TEST_F(TextImport, ALeavingDateBeforeTheTreesFirstSurveyIsRefused)
{
    importFiles({"F3\t900"}, {"F3\t15.09.2004\t1\t\tFi\t30\t30\t\t\t"});
    run();
    const QString notSaved = QStringLiteral("Der Import ist abgebrochen; es wurde nichts gespeichert.");
    const QString before2004
        = QStringLiteral("„01.01.2004“ liegt vor der ersten Aufnahme des Baums (15.09.2004)");
    struct Case
    {
        QStringList treeLines;
        QString refusal; // empty: imported
    };
    const Case cases[] = {
        {{"F1\t15.09.2004\t1\t\tFi\t30\t30\t\t\t", "F1\t15.09.2004\t2\t\tFi\t30\t30\t\t3\t01.01.2004"},
         "baeume.txt, Zeile 2, Spalte A.-Datum: " + before2004},
        // The tree's first survey may come in a later line.
        {{"F1\t20.09.2009\t1\t\tFi\t30\t30\t\t3\t01.01.2004", "F1\t15.09.2004\t1\t\tFi\t30\t30\t\t\t"},
         "baeume.txt, Zeile 1, Spalte A.-Datum: " + before2004},
        // The stored survey of F3's tree 1 is its first.
        {{"F3\t20.09.2009\t1\t\tFi\t30\t30\t\t3\t01.01.2004"},
         "baeume.txt, Zeile 1, Spalte A.-Datum: " + before2004},
        // Leaving between two surveys, or on the day of the first, is taken.
        {{"F1\t20.09.2009\t1\t\tFi\t31\t31\t\t3\t01.01.2006", "F1\t15.09.2004\t1\t\tFi\t30\t30\t\t\t",
          "F1\t15.09.2004\t2\t\tFi\t30\t30\t\t1\t15.09.2004",
          "F3\t20.09.2009\t1\t\tFi\t31\t31\t\t2\t01.01.2006"},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.treeLines.join(u'|').toStdString());
        importFiles({"F1\t2500", "F3\t900"}, c.treeLines);
        const QStringList counts = rowCounts();
        if (c.refusal.isEmpty()) {
            run();
            EXPECT_EQ(content("SELECT KeyFeld, KeyBNr, AusscheideGrund, AusscheideDatum FROM Baum WHERE "
                              "AusscheideGrund IS NOT NULL"),
                      (QStringList {"'F1'|1|'3'|'2006-01-01'", "'F1'|2|'1'|'2004-09-15'",
                                    "'F3'|1|'2'|'2006-01-01'"}));
        } else {
            run({c.refusal + QStringLiteral(".\n") + notSaved});
            EXPECT_EQ(rowCounts(), counts);
        }
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

// A German file on an English desktop: the message says which decimal separator the setting expects.
TEST_F(TextImport, AFileWithTheOtherDecimalSeparatorNamesTheOneTheSettingExpects)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    importFiles({"F1\t2500"}, {"F1\t15.09.2004\t1\t\tFi\t21,8\t22\t\t\t"});
    run({"baeume.txt, Zeile 1, Spalte D1 [cm]: „21,8“ ist keine Zahl (die Ländereinstellung des Systems "
         "erwartet „.“ als Dezimaltrennzeichen).\nDer Import ist abgebrochen; es wurde nichts gespeichert."});
    importFiles({"F1\t2500"}, {"F1\t15.09.2004\t1\t\tFi\t21.8\t22\t\t\t"});
    run();
    EXPECT_EQ(content("SELECT D1, D2 FROM Klupp"), QStringList {"218|220"});
}

TEST_F(TextImport, ARowTheDatabaseRefusesRefusesTheRun)
{
    FnConnOpenDM(zef());
    zef().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Klupp WHEN NEW.KeyBNr = 2 BEGIN "
                                 "SELECT RAISE(ABORT, 'abgelehnt'); END"));
    importFiles({"F1\t2500"},
                {"F1\t15.09.2004\t1\t\tFi\t30\t30\t\t\t", "F1\t15.09.2004\t2\t\tTa\t40\t40\t\t\t",
                 "F1\t15.09.2004\t3\t\tBu\t50\t50\t\t\t"});
    run({"Abbruch: Fehler Datei Klupp; in Feld F1 u. Aufnahme.: 15.09.2004 u. BNr.: 2\nbaeume.txt, Zeile 2: "
         "die Datenbank nimmt die Zeile nicht an: Der Datensatz verletzt eine Bedingung der Tabelle "
         "(abgelehnt).\n"
         "Der Import ist abgebrochen; es wurde nichts gespeichert."});
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(rows(QStringLiteral("Feld")), 0);
    EXPECT_EQ(rows(QStringLiteral("Baum")), 0);
}

TEST_F(TextImport, AnErrorOfTheDatabaseGoesToTheErrorWindowLeavingKeepsTheDatabaseAsBefore)
{
    importFiles({"F1\t2500"},
                {"F1\t15.09.2004\t1\t\tFi\t30\t30\t\t\t", "F1\t15.09.2004\t2\t\tFi\t31\t30\t25\t\t"});
    // Heights can be read but not written.
    FnConnOpenDM(zef());
    zef().execute(QStringLiteral("ALTER TABLE HoehenNum RENAME TO HoehenWeg"));
    zef().execute(QStringLiteral("CREATE VIEW HoehenNum AS SELECT * FROM HoehenWeg"));
    const QStringList before = rowCounts();
    scriptedDialogs().answerError(Trap::Leave);
    run({});
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(rowCounts(), before);

    // "Repeat" writes the line again, which is no second line of its tree (its calipering is in); then
    // "continue" goes on without the height, as the user chose, and commits the rest.
    scriptedDialogs().answerError(Trap::Repeat);
    scriptedDialogs().answerError(Trap::Next);
    run();
    EXPECT_EQ(scriptedDialogs().errors().size(), 3u);
    EXPECT_EQ(content("SELECT KeyBNr FROM Klupp"), (QStringList {"1", "2"}));
    EXPECT_EQ(rows(QStringLiteral("FlaechenAuswertung")), 1);
}

// Another program writes into the project database when the import begins: the import waits for it, as
// the opening and the deletion of a field do, instead of failing at its first row (it reads the keys of the
// project database first, and a unit that has read is refused the write lock at once).
TEST_F(TextImport, AnotherProgramsWriteLockIsWaitedFor)
{
    importFiles({"F1\t2500"},
                {"F1\t15.09.2004\t1\t\tFi\t30\t30\t\t\t", "F1\t15.09.2004\t2\t\tTa\t40\t40\t\t\t"});
    WritingProgram other(folder.file(dbZEFFileName), QStringLiteral("Feld"));
    other.commitAfterAMoment();
    run({finished(1, 1, 2)});
    EXPECT_TRUE(other.committed());
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(content("SELECT KeyBNr FROM Klupp"), (QStringList {"1", "2"}));
}

// The window checks the project database alone, the one the import writes into: another program's write
// lock of a moment on it is waited for, as the import waits for it, and the other two databases may be held
// by another program as long as it likes.
TEST_F(TextImport, TheWindowWaitsForAMomentsWriteLockAndNeedsNoOtherDatabase)
{
    {
        WritingProgram other(folder.file(dbZEFFileName), QStringLiteral("Feld"));
        other.commitAfterAMoment();
        frmZefImport window;
        EXPECT_TRUE(window.loaded());
        EXPECT_TRUE(other.committed());
    }
    const LockingProgram working(folder.file(dbtZEFFileName), LockingProgram::Lock::Exclusive);
    const LockingProgram inventory(folder.file(dbBIFileName), LockingProgram::Lock::Exclusive);
    frmZefImport window;
    EXPECT_TRUE(window.loaded());
    EXPECT_TRUE(scriptedDialogs().prompts().isEmpty());
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

// A run with more tree lines than the surveys, caliperings and heights hold sets their indexes aside and
// builds them again: a run that ends well leaves the indexes of a new database, a refused one the old rows
// and indexes, both in one unit.
TEST_F(TextImport, ARunBuildsTheIndexesItSetAsideAndARefusedRunLeavesThemWhole)
{
    const QString indexes = QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index'");
    const QString newDatabase = folder.file(QStringLiteral("neu.sqlite"));
    createDatabaseFile(newDatabase, databaseSchema(DatabaseKind::Project));
    Connection fresh;
    fresh.setDatabasePath(newDatabase);
    fresh.open();
    const QStringList schemaIndexes = sortedRows(fresh, indexes);

    importFiles({"F3\t900"}, {"F3\t15.09.2004\t1\t\tFi\t30\t30\t25\t\t"});
    run();
    EXPECT_EQ(content(indexes), schemaIndexes);
    const QStringList rowsBefore = rowCounts();
    const QString klupp = QStringLiteral("SELECT * FROM Klupp");
    const QStringList kluppBefore = content(klupp);

    importFiles({"F1\t2500"},
                {"F1\t15.09.2004\t1\t\tFi\t30\t30\t25\t\t", "F3\t15.09.2004\t2\t\tTa\t40\t40\t\t\t",
                 "F1\t15.09.2004\tzwei\t\tFi\t30\t30\t\t\t"});
    run({"baeume.txt, Zeile 3, Spalte BaumNr.: „zwei“ ist keine Zahl.\nDer Import ist abgebrochen; es wurde "
         "nichts gespeichert."});
    EXPECT_EQ(rowCounts(), rowsBefore);
    EXPECT_EQ(content(klupp), kluppBefore);
    EXPECT_EQ(content(indexes), schemaIndexes);
}

// What a field held before the run is known whether the run reads it per field (the tables hold more rows
// than the tree file has lines) or reads the tables whole at its start (they hold fewer): a line of a stored
// calipering or height adds nothing, a new survey of a stored tree adds its calipering only.
TEST_F(TextImport, AFieldsStoredRowsAreKnownWhetherReadPerFieldOrWhole)
{
    QStringList stored;
    for (int tree = 1; tree <= 5; ++tree)
        stored << QStringLiteral("F1\t15.09.2004\t%1\t\tFi\t30\t30\t25\t\t").arg(tree);
    importFiles({"F1\t2500"}, stored);
    run();
    const QString again = QStringLiteral("F1\t15.09.2004\t1\t\tFi\t30\t30\t25\t\t");
    const QString later = QStringLiteral("F1\t20.09.2009\t1\t\tFi\t33\t33\t\t\t");
    // Two lines against five stored rows: read per field.
    importFiles({"F1\t2500"}, {again, later});
    run({finished(0, 1, 0)});
    // Eight lines against six stored caliperings and two surveys: read whole.
    importFiles({},
                {again, later, stored[1], stored[2], stored[3], stored[4],
                 "F1\t20.09.2009\t6\t\tTa\t20\t20\t18\t\t", "F1\t20.09.2009\t2\t\tFi\t31\t31\t\t\t"});
    run({finished(0, 0, 1)});
    EXPECT_EQ(rows(QStringLiteral("Klupp")), 8);
    EXPECT_EQ(rows(QStringLiteral("HoehenNum")), 6);
    EXPECT_EQ(rows(QStringLiteral("Aufnahme")), 2);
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
    std::map<std::int16_t, const SampleTree *> trees;
    for (const SampleTree &tree : field.trees)
        trees[tree.KeyBNr] = &tree;
    QStringList treeLines;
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
    dialog->optEinheit->setValue(diameterUnitOption::Millimetre, true);
    dialog->optEinheitFG->setValue(areaUnitOption::Hectare, true);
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
    FnConnOpenDM(c);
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
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_NULL:
                    cells << QStringLiteral("null");
                    break;
                case SQLITE_INTEGER:
                    cells << QStringLiteral("int:") + QString::number(sqlite3_column_int64(stmt, i));
                    break;
                case SQLITE_FLOAT:
                    cells << QStringLiteral("real:")
                            + QString::number(sqlite3_column_double(stmt, i), 'g', 17);
                    break;
                default: {
                    const QString text
                        = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                            sqlite3_column_bytes(stmt, i));
                    cells << QStringLiteral("text:") + (text == today ? QStringLiteral("<heute>") : text);
                }
                }
            }
            dump += cells.join(u'|') + u'\n';
        }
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
    for (const char *name : {"felder-vorher.txt", "baeume-vorher.txt", "felder.txt", "baeume.txt"})
        ASSERT_TRUE(QFile::copy(testFixture(QStringLiteral("textimport/tabellen/") + QLatin1String(name)),
                                data(QLatin1String(name))));
    chooseFiles(QStringLiteral("felder-vorher.txt"), QStringLiteral("baeume-vorher.txt"));
    run();
    pick(dialog->cbxFeld, QStringLiteral("felder.txt"));
    pick(dialog->cbxBaum, QStringLiteral("baeume.txt"));
    run();
    QString dump = storedTables(zef());
    run();
    dump += QStringLiteral("== second run\n") + storedTables(zef());
    EXPECT_EQ(dump, readFile(testFixture(QStringLiteral("textimport/tabellen/tabellen.dump"))));
}
