// The harvest hand-off window on a project database with age tables: the ages of a stand per collective,
// the checks of the stand number and of the chosen file, and cancelling.
#include "simulation/windows/FrmHolzernte.h"

#include "common/DatabaseTestSupport.h"
#include "common/TestSupport.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/LastingState.h"
#include "foundation/modAdoFM.h"
#include "platform/windows/Controls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The tests compare these texts as whole strings with the prompts recorded by scriptedDialogs(),
// so the leading space and each character have to match what the window shows.
const QString tooLong = QStringLiteral(" Bestandesnummer zu lang!");
const QString wrongFile = QStringLiteral(" Die ausgewählte Datei nicht richtig!");
const QString notFound = QStringLiteral(" Holzernteprogramm nich gefunden !");
const QString noAges = QStringLiteral("Keine Altersangaben für diesen Bestand vorhanden !");

// Returns the rows in display order with repeats kept, so comparing the result with a list also
// checks sorting and duplicates.
QStringList comboRows(const DataCombo &combo)
{
    QStringList rows;
    for (int r = 0; r < combo.rows(); ++r)
        rows << combo.itemText(r);
    return rows;
}

} // namespace

class HarvestHandOffWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: shared state is cleared first, then the databases are created in the
        // temporary folder, and only then does FnInitDB run on them. A failed ASSERT here skips
        // the test body.
        resetDataEnvironment();
        createMissingDatabases(folder.path());
        ASSERT_TRUE(FnInitDB());
        // The rows go in through a connection of its own, before a test builds its window, because
        // selecting a collective reads the ages straight away.
        Connection project;
        project.setDatabasePath(folder.file(dbZEFFileName));
        project.open();
        // Stand 17: before the intervention one age; after it 20, 20, 35 and a row without age; no
        // harvests. Stand 18 has ages of its own.
        for (const char *sql : {"INSERT INTO BHD_vDf VALUES (17, 60)", "INSERT INTO BHD_nDf VALUES (17, 35)",
                                "INSERT INTO BHD_nDf VALUES (17, 20)", "INSERT INTO BHD_nDf VALUES (17, 20)",
                                "INSERT INTO BHD_nDf VALUES (17, NULL)", "INSERT INTO BHD_nDf VALUES (18, 5)",
                                "INSERT INTO BHD_aDf VALUES (18, 40)"})
            project.execute(QString::fromLatin1(sql));
        // Stand 17 is the stand of the tests unless one sets another number.
        gHarvestHandOff.BestNr = 17;
        ASSERT_TRUE(programs.isValid());
    }
    void TearDown() override { resetDataEnvironment(); }

    // A window whose file list shows the program folder of the test, holding the given files.
    std::unique_ptr<FrmHolzernte> openWithFiles(const QStringList &files)
    {
        // The files stay empty because the tests only depend on their names. They are created
        // before setPath, so that the list finds them when it reads the folder.
        for (const QString &name : files) {
            QFile f(QDir(programs.path()).filePath(name));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        auto window = std::make_unique<FrmHolzernte>();
        window->Dir1->setPath(programs.path());
        return window;
    }

    // The databases lie in folder and the program files in programs. Keeping them apart means the
    // file list shows nothing but the files a test asked for.
    TempProgramFolder folder;
    QTemporaryDir programs;
};

TEST_F(HarvestHandOffWindow, UserChosenCollectiveListsEachAgeOnceAndTakesTheFirst)
{
    auto window = openWithFiles({});
    // Setting the option already runs the selection. The rows 35, 20, 20 and NULL of stand 17
    // become "20", "35": sorted, without the repeat and the empty age, and without the 5 of stand
    // 18.
    window->OptBHDKollektiv->setValue(collectiveOption::ChosenAfter, true);
    EXPECT_EQ(gHarvestHandOff.HZEIndex, 4);
    EXPECT_EQ(comboRows(*window->sdcHZ[1]), (QStringList {"20", "35"}));
    EXPECT_EQ(window->sdcHZ[1]->text(), "20");
    EXPECT_EQ(gHarvestHandOff.HZAlter, 20);
    // Each chosen collective has its own combo: 0 for before, 1 for after, 2 for harvest. The two
    // that were not chosen have to stay empty.
    EXPECT_TRUE(comboRows(*window->sdcHZ[0]).isEmpty());
    EXPECT_TRUE(comboRows(*window->sdcHZ[2]).isEmpty());

    // Picking an age takes it.
    window->sdcHZ[1]->pick(1);
    EXPECT_EQ(gHarvestHandOff.HZAlter, 35);

    // A fixed collective empties the combos and reads no table; OK takes the largest age.
    gHarvestHandOff.AlterMax = 87;
    window->OptBHDKollektiv->setValue(collectiveOption::LastStand, true);
    for (DataCombo *combo : window->sdcHZ)
        EXPECT_TRUE(combo->text().isEmpty());
    // Selecting the fixed collective leaves the picked 35 in place; the age only changes to 87
    // when OK is clicked.
    EXPECT_EQ(gHarvestHandOff.HZAlter, 35);
    // The folder is empty, so OK ends with the notFound message. The age is taken over all the
    // same, which shows that this happens before the search for the program.
    scriptedDialogs().answerMsgBox();
    window->CommOK_Click();
    EXPECT_EQ(gHarvestHandOff.HZEIndex, 3);
    EXPECT_EQ(gHarvestHandOff.HZAlter, 87);
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {notFound});
}

TEST_F(HarvestHandOffWindow, StandWithoutAgesSaysSoAndLeavesTheComboEmpty)
{
    auto window = openWithFiles({});
    // A value other than 0 is set first, so that the 0 checked below proves a reset and not just
    // an untouched field.
    gHarvestHandOff.HZAlter = 12;
    scriptedDialogs().answerMsgBox();
    window->OptBHDKollektiv->setValue(collectiveOption::ChosenHarvest, true); // no harvests of stand 17
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {noAges});
    EXPECT_EQ(gHarvestHandOff.HZAlter, 0);
    EXPECT_TRUE(comboRows(*window->sdcHZ[2]).isEmpty());
    EXPECT_TRUE(window->sdcHZ[2]->text().isEmpty());
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

// Ages that could not be read are no stand without ages: going on past the failed read says nothing of it.
TEST_F(HarvestHandOffWindow, AgesThatCouldNotBeReadAreNotCalledMissing)
{
    // The table's first page damaged. (Not a table or column taken away: a file without them is not opened at
    // all.)
    CloseConnDb(DataEnv1.ConndbZEF);
    overwritePage(folder.file(dbZEFFileName),
                  rootPage(folder.file(dbZEFFileName), QStringLiteral("BHD_nDf")));
    auto window = openWithFiles({});
    gHarvestHandOff.HZAlter = 12;
    // Trap::Next continues after the failed statement. HZAlter then keeps its 12, whereas a stand
    // that really has no ages sets it to 0.
    scriptedDialogs().answerError(Trap::Next);
    window->OptBHDKollektiv->setValue(collectiveOption::ChosenAfter, true);
    EXPECT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_TRUE(scriptedDialogs().prompts().isEmpty());
    EXPECT_EQ(gHarvestHandOff.HZAlter, 12);
    scriptedDialogs().clearErrors();
}

// With the project database not opened at the start, a collective whose ages it holds says so once,
// naming the database, instead of an error window and the word that the stand has no ages.
TEST_F(HarvestHandOffWindow, WithoutTheProjectDatabaseTheAgesSayWhyTheyAreMissing)
{
    const QString told = startKeepingClosed(folder, dbZEFFileName);
    auto window = openWithFiles({});
    // Starting without the database may already have recorded prompts, so only those added after
    // this point are compared.
    const qsizetype before = scriptedDialogs().prompts().size();
    scriptedDialogs().answerMsgBox();
    window->OptBHDKollektiv->setValue(collectiveOption::ChosenAfter, true);
    // Both values are passed to one arg call, which replaces %1 and %2 together. A path that
    // itself contains "%2" would therefore not be filled in again.
    EXPECT_EQ(
        scriptedDialogs().prompts().mid(before),
        QStringList {QStringLiteral("„Altersangaben lesen“ ist nicht möglich: die Projektdatenbank '%1' ist "
                                    "nicht geöffnet.\n\n%2")
                         .arg(folder.file(dbZEFFileName), told)});
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_TRUE(comboRows(*window->sdcHZ[1]).isEmpty());
}

TEST_F(HarvestHandOffWindow, LoadingSelectsTheStoredCollectiveAgain)
{
    // The constructor selects the stored collective and reads its ages as a click would: 2 stands
    // for ChosenBefore, which fills combo 0 with 60 and takes that age.
    gHarvestHandOff.HZEIndex = 2;
    FrmHolzernte window;
    EXPECT_TRUE(window.OptBHDKollektiv->value(collectiveOption::ChosenBefore));
    EXPECT_EQ(comboRows(*window.sdcHZ[0]), QStringList {"60"});
    EXPECT_EQ(gHarvestHandOff.HZAlter, 60);

    gHarvestHandOff.HZEIndex = 0; // names no option
    FrmHolzernte none;
    EXPECT_EQ(none.OptBHDKollektiv->selectedIndex(), 0);
}

TEST_F(HarvestHandOffWindow, StandNumberOfMoreThanFiveDigitsIsRefused)
{
    auto window = openWithFiles({"kavro.exe"});
    // kavro.exe is present and matches the chosen program, so the refusal can only come from the
    // stand number.
    gHarvestHandOff.OptHolzErnte = harvestProgram::Kavro;
    gHarvestHandOff.BestNr = 123456;
    scriptedDialogs().answerMsgBox();
    window->CommOK_Click();
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {tooLong});
    EXPECT_TRUE(gHolzernteProg.isEmpty());
    EXPECT_FALSE(gHarvestHandOff.confirmed);

    // Five digits are still accepted. No further answer is queued, as this click should show no
    // message.
    gHarvestHandOff.BestNr = 12345;
    window->CommOK_Click();
    EXPECT_EQ(gHolzernteProg, "kavro.exe");
}

TEST_F(HarvestHandOffWindow, FileListDecidesWhichProgramIsAccepted)
{
    struct Case
    {
        const char *name;
        QStringList files;
        harvestProgram::Program program; // OptHolzErnte
        // An index into the file list. The cases that use it name their files in alphabetical
        // order, so the index fits the position in files as well.
        int selected; // entry selected, -1 none
        QString message; // empty: accepted
        QString accepted;
    };
    // With nothing selected, the chosen program is looked for by name, ignoring case. A selected
    // entry takes precedence: a.txt is refused although kavro.exe lies beside it, and other.Exe is
    // accepted although Kavro was chosen.
    const std::vector<Case> cases = {
        {"expected name in lower case",
         {"kavro.exe", "readme.txt"},
         harvestProgram::Kavro,
         -1,
         {},
         "kavro.exe"},
        {"second program", {"TESK.EXE", "kavro.exe"}, harvestProgram::Tesk, -1, {}, "TESK.EXE"},
        {"selected text file before the program",
         {"a.txt", "kavro.exe"},
         harvestProgram::Kavro,
         0,
         wrongFile,
         {}},
        {"selected executable of another name",
         {"b.txt", "other.Exe"},
         harvestProgram::Kavro,
         1,
         {},
         "other.Exe"},
        {"empty folder", {}, harvestProgram::Kavro, -1, notFound, {}},
        {"no program chosen, nothing selected",
         {"kavro.exe", "tesk.exe"},
         harvestProgram::None,
         -1,
         notFound,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied between cases under the same path; otherwise kavro.exe from the
        // first case would still be found in the "empty folder" case.
        QDir(programs.path()).removeRecursively();
        QDir().mkpath(programs.path());
        // The reset also clears the stand number and the confirmation of the previous case, so the
        // number is set again below. The old program name "alt" shows that a refusal empties it.
        gHarvestHandOff = {};
        gHolzernteProg = QStringLiteral("alt");
        gHarvestHandOff.BestNr = 17;
        gHarvestHandOff.OptHolzErnte = c.program;
        auto window = openWithFiles(c.files);
        // A window that was never shown already counts as hidden, so the isHidden checks below
        // only mean something after show.
        window->show();
        if (c.selected >= 0)
            window->File1->setSelected(c.selected, true);
        if (!c.message.isEmpty())
            scriptedDialogs().answerMsgBox();
        // Prompts pile up over the cases; only those after this count belong to the current one.
        const int before = static_cast<int>(scriptedDialogs().prompts().size());
        window->CommOK_Click();
        const QStringList shown = scriptedDialogs().prompts().mid(before);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_EQ(gHolzernteProg, c.accepted);
            EXPECT_TRUE(gHarvestHandOff.confirmed);
            EXPECT_EQ(gHarvestHandOff.programFolder, QDir::cleanPath(programs.path()));
            EXPECT_TRUE(window->isHidden());
        } else {
            EXPECT_EQ(shown, QStringList {c.message});
            EXPECT_TRUE(gHolzernteProg.isEmpty());
            EXPECT_FALSE(gHarvestHandOff.confirmed);
            EXPECT_FALSE(window->isHidden());
        }
    }
}

TEST_F(HarvestHandOffWindow, CancelUnloadsWithoutConfirmationAndAHiddenWindowIsReused)
{
    gHarvestHandOff.OptHolzErnte = harvestProgram::Kavro;
    // showModeless builds the window itself, so the test cannot set its folder first. The program
    // therefore goes into the program folder, where the file list starts.
    QFile(QDir(folder.path()).filePath("kavro.exe")).open(QIODevice::WriteOnly);
    QWidget parent;
    // The QPointer turns null when the window is deleted, which makes the unloading below
    // testable.
    QPointer<FrmHolzernte> shown = FrmHolzernte::showModeless(&parent);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(shown->isModal());
    shown->OptBHDKollektiv->setValue(collectiveOption::ChosenAfter, true);
    shown->CommOK_Click(); // the file list starts in the program folder
    EXPECT_EQ(gHolzernteProg, "kavro.exe");
    EXPECT_TRUE(shown->isHidden());

    // Opened again: the hidden window with its values.
    EXPECT_EQ(FrmHolzernte::showModeless(&parent), shown.data());
    EXPECT_TRUE(shown->OptBHDKollektiv->value(collectiveOption::ChosenAfter));
    EXPECT_EQ(shown->sdcHZ[1]->text(), "20");

    // The earlier OK had set confirmed, so cancelling has to take it back.
    shown->CommAbbrech_Click();
    EXPECT_FALSE(gHarvestHandOff.confirmed);
    EXPECT_TRUE(shown->unloaded());
    // Deferred deletion waits for an event loop, which the test does not run; the pending delete
    // events are therefore delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
    EXPECT_NE(FrmHolzernte::showModeless(&parent), nullptr);
}

TEST_F(HarvestHandOffWindow, DirNameShowsModallyAndReturnsTheEmptiedTag)
{
    // Created without an owner because the window deletes itself after cancelling; a unique_ptr
    // would delete it a second time.
    auto *window = new FrmHolzernte;
    QPointer<FrmHolzernte> guard = window;
    // The answer is queued before DirName, since that call shows the window modally and the cancel
    // has to happen while it is shown.
    scriptedDialogs().answerModal([](QWidget &w) {
        static_cast<FrmHolzernte &>(w).CommAbbrech_Click();
        return 0;
    });
    EXPECT_EQ(window->DirName(), QString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(HarvestHandOffWindow, DriveAndFolderListsLeadTheFileList)
{
    auto window = openWithFiles({"x.exe"});
    EXPECT_EQ(window->File1->path(), QDir::cleanPath(programs.path()));
    EXPECT_EQ(window->File1->list(0), "x.exe");
    // The change runs from the drive box to the folder list and from there to the file list, so
    // both paths have to end at the root.
    window->Drive1->setCurrentIndex(0); // "/" picked by the user
    window->Drive1_Change();
    EXPECT_EQ(window->Dir1->path(), "/");
    EXPECT_EQ(window->File1->path(), "/");
    // A name as short as "ab" comes back whole, and the ending keeps its case, so whoever compares
    // it has to allow for "Exe".
    EXPECT_EQ(FrmHolzernte::StringEXE("ab"), "ab");
    EXPECT_EQ(FrmHolzernte::StringEXE("prog.Exe"), "Exe");
}

// The box above the folder list names the folder the lists show (a folder outside the home folder too),
// follows the list into a subfolder, and still offers the root to pick.
TEST_F(HarvestHandOffWindow, TheFolderBoxShowsTheFolderOfTheLists)
{
    ASSERT_TRUE(QDir(programs.path()).mkdir(QStringLiteral("kavro")));
    auto window = openWithFiles({});
    window->show();
    // This local name hides the fixture's folder: here it is the folder of the program files, not
    // the one with the databases.
    const QString folder = QDir::cleanPath(programs.path());
    EXPECT_EQ(window->Drive1->currentText(), folder);

    QListWidgetItem *sub = window->Dir1->findItems(QStringLiteral("kavro"), Qt::MatchExactly).value(0);
    ASSERT_NE(sub, nullptr);
    // Item views take mouse input on their viewport, and visualItemRect gives its coordinates, so
    // the click position needs no conversion.
    const QPoint at = window->Dir1->visualItemRect(sub).center();
    QTest::mouseClick(window->Dir1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(window->Dir1->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(window->Dir1->path(), QDir(folder).filePath(QStringLiteral("kavro")));
    EXPECT_EQ(window->File1->path(), window->Dir1->path());
    EXPECT_EQ(window->Drive1->currentText(), window->Dir1->path());

    // The root is looked up by its text because the box also holds the current folder, so its row
    // is not assumed.
    window->Drive1->setCurrentIndex(window->Drive1->findText(QStringLiteral("/")));
    EXPECT_EQ(window->Dir1->path(), "/");
    EXPECT_EQ(window->Drive1->currentText(), "/");
}
