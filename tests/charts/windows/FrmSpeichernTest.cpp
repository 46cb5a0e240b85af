// The save dialog: the report's path, the choice of surveys handed to the report writer, the checks
// before writing, and what the user is told.
#include "charts/windows/FrmSpeichern.h"
#include "common/FreshProcess.h"

#include "common/SmallDisks.h"
#include "common/TestSupport.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "platform/ProgramInfo.h"
#include "platform/windows/Controls.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString saved = QStringLiteral(" Daten gespeichert !");
const QString noName = QStringLiteral("Die Dateinahme bitte angeben !");
const QString replace = QStringLiteral("Die Datei ist bereits vorhanden. Ersetzen ?");

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class SaveDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(target.isValid());
        dialog.Dir1->setPath(target.path());
    }
    QString file(const QString &name) const { return QDir(QDir::cleanPath(target.path())).filePath(name); }
    // Types the name and saves.
    void save(const QString &name)
    {
        dialog.TxtFilename->setText(name);
        dialog.CommSave_Click();
    }

    TempProgramFolder program;
    QTemporaryDir target;
    FrmSpeichern dialog;
};

TEST(SaveDialogPath, NameAndFolderMakeTheReportPath)
{
    struct Case
    {
        QString folder, name, path;
    };
    const std::vector<Case> cases = {
        {"/daten", "bericht", "/daten/bericht.txt"},
        {"/daten", "bericht.txt", "/daten/bericht.txt"},
        {"/daten", "bericht.TXT", "/daten/bericht.TXT.txt"},
        {"/daten", "a.dat", "/daten/a.dat.txt"},
        {"/", "bericht", "/bericht.txt"},
        // A path typed as the name is taken as it is; a relative one lies below the folder shown.
        {"/daten", "/tmp/berichte/plan", "/tmp/berichte/plan.txt"},
        {"/daten", "/tmp/berichte/plan.txt", "/tmp/berichte/plan.txt"},
        {"/daten", "2023/plan", "/daten/2023/plan.txt"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FrmSpeichern::reportPath(c.folder, c.name), c.path) << c.name.toStdString();
}

TEST_F(SaveDialog, OpensInTheHomeFolderWithTypeTxtAndCurrentChosen)
{
    FrmSpeichern fresh;
    EXPECT_EQ(fresh.windowTitle(), "Datei speichern unter");
    EXPECT_EQ(fresh.Dir1->path(), QDir::cleanPath(QDir::homePath()));
    EXPECT_EQ(fresh.Drive1->drive(), DriveList::driveOf(QDir::homePath()));
    EXPECT_EQ(fresh.CombType->text(), ".txt");
    EXPECT_TRUE(fresh.OptAufnahme->value(surveyChoiceOption::Current));
    EXPECT_FALSE(fresh.OptAufnahme->value(surveyChoiceOption::All));
    EXPECT_EQ(fresh.FramAufnahme->title(), "Aufnahme");
}

TEST_F(SaveDialog, SavesTheChosenSurveysAndConfirms)
{
    for (const auto &[option, expected] :
         {std::pair {surveyChoiceOption::All, 2}, std::pair {surveyChoiceOption::Current, 1}}) {
        FrmSpeichern d;
        d.Dir1->setPath(target.path());
        d.OptAufnahme->setValue(option, true);
        d.TxtFilename->setText(QStringLiteral("bericht%1").arg(option));
        scriptedDialogs().answerMsgBox();
        d.CommSave_Click();
        EXPECT_EQ(d.aufnWahl(), expected);
        EXPECT_EQ(d.dateiPfad(), file(QStringLiteral("bericht%1.txt").arg(option)));
        EXPECT_TRUE(QFile::exists(d.dateiPfad()));
        EXPECT_TRUE(d.unloaded());
    }
    EXPECT_EQ(scriptedDialogs().prompts(), (QStringList {saved, saved}));
}

// The next opening starts in the folder of the last report, while that folder is there.
TEST_F(SaveDialog, OpensInTheFolderOfTheLastReport)
{
    QTemporaryDir other;
    FrmSpeichern first;
    first.Dir1->setPath(other.path());
    first.TxtFilename->setText(QStringLiteral("bericht"));
    scriptedDialogs().answerMsgBox();
    first.CommSave_Click();
    ASSERT_TRUE(first.unloaded());

    FrmSpeichern second;
    EXPECT_EQ(second.Dir1->path(), QDir::cleanPath(other.path()));
    EXPECT_EQ(second.Drive1->drive(), QDir::cleanPath(other.path()));

    other.remove();
    FrmSpeichern third;
    EXPECT_EQ(third.Dir1->path(), QDir::cleanPath(QDir::homePath()));
}

// After a report written to a path typed as the name, the next opening shows that folder: its path, its
// subfolders and its reports. A bare name then goes to the folder shown, and a report picked from the
// list gives its name.
TEST_F(SaveDialog, ShowsTheFolderABareNameGoesToWithItsReports)
{
    QTemporaryDir elsewhere;
    const QString folder = QDir::cleanPath(elsewhere.path());
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("2023")));
    for (const char *name : {"alt.txt", "notiz.dat"}) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    scriptedDialogs().answerMsgBox();
    save(QDir(folder).filePath(QStringLiteral("plan")));
    ASSERT_TRUE(dialog.unloaded());

    FrmSpeichern next;
    next.resize(next.sizeHint());
    EXPECT_EQ(next.folderPath->toolTip(), QDir::toNativeSeparators(folder));
    EXPECT_TRUE(QDir::toNativeSeparators(folder).endsWith(next.folderPath->text().remove(QChar(0x2026))))
        << next.folderPath->text().toStdString();
    QStringList folders;
    for (int i = 0; i < next.Dir1->count(); ++i)
        folders << next.Dir1->item(i)->text();
    EXPECT_EQ(folders, (QStringList {"..", "2023"}));
    QStringList files;
    for (int i = 0; i < next.folderFiles->listCount(); ++i)
        files << next.folderFiles->list(i);
    EXPECT_EQ(files, (QStringList {"alt.txt", "plan.txt"}));

    // Into a subfolder and back: the path and the reports follow.
    next.Dir1->setPath(QDir(folder).filePath(QStringLiteral("2023")));
    EXPECT_EQ(next.folderFiles->listCount(), 0);
    EXPECT_EQ(next.folderPath->toolTip(), QDir::toNativeSeparators(QDir(folder).filePath("2023")));
    next.Dir1->setPath(folder);

    next.folderFiles->setListIndex(0);
    EXPECT_EQ(next.TxtFilename->text(), QStringLiteral("alt.txt"));
    next.TxtFilename->setText(QStringLiteral("bericht"));
    scriptedDialogs().answerMsgBox();
    next.CommSave_Click();
    EXPECT_EQ(next.dateiPfad(), QDir(folder).filePath(QStringLiteral("bericht.txt")));
    EXPECT_TRUE(QFile::exists(next.dateiPfad()));
}

// The box at the top shows the folder the lists show. After a report written to a path typed as the name
// (here outside the home folder), the next opening shows that folder there, not the "/" that holds it;
// the box follows the folder list, and the root and the home folder stay in it to pick.
TEST_F(SaveDialog, TheFolderBoxShowsTheFolderOfTheLists)
{
    QTemporaryDir elsewhere;
    const QString folder = QDir::cleanPath(elsewhere.path());
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("2023")));
    const QString home = QDir::cleanPath(QDir::homePath());
    // The places the box always offers.
    const QStringList places = home == QLatin1String("/") ? QStringList {"/"} : QStringList {"/", home};
    const auto boxEntries = [](const FrmSpeichern &d) {
        QStringList entries;
        for (int i = 0; i < d.Drive1->count(); ++i)
            entries << d.Drive1->itemText(i);
        return entries;
    };
    const auto pick = [](QComboBox &box, const QString &entry) {
        const int index = box.findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        box.showPopup();
        QAbstractItemView *view = box.view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(index, 0)).center());
        if (view->isVisible())
            box.hidePopup();
    };

    scriptedDialogs().answerModal([&](QWidget &window) {
        auto &d = dynamic_cast<FrmSpeichern &>(window);
        d.show();
        QTest::keyClicks(d.TxtFilename, QDir(folder).filePath(QStringLiteral("plan")));
        QTest::mouseClick(d.CommSave, Qt::LeftButton);
        return 0;
    });
    scriptedDialogs().answerMsgBox();
    openSaveDialog(nullptr, QStringLiteral("Aufnahme"));
    ASSERT_EQ(scriptedDialogs().prompts(), QStringList {saved});
    ASSERT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("plan.txt"))));

    scriptedDialogs().answerModal([&](QWidget &window) {
        auto &d = dynamic_cast<FrmSpeichern &>(window);
        d.show();
        EXPECT_EQ(d.Dir1->path(), folder);
        EXPECT_EQ(d.folderPath->toolTip(), QDir::toNativeSeparators(folder));
        EXPECT_EQ(d.Drive1->currentText(), folder);
        EXPECT_EQ(boxEntries(d), places + QStringList {folder});

        // Into a subfolder from the list: the box follows.
        QListWidgetItem *year = d.Dir1->findItems(QStringLiteral("2023"), Qt::MatchExactly).value(0);
        EXPECT_NE(year, nullptr);
        if (!year)
            return 0;
        const QPoint at = d.Dir1->visualItemRect(year).center();
        QTest::mouseClick(d.Dir1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(d.Dir1->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(d.Dir1->path(), QDir(folder).filePath(QStringLiteral("2023")));
        EXPECT_EQ(d.Drive1->currentText(), d.Dir1->path());

        // The home folder picked in the box: the lists go there, and the folder left is no entry.
        pick(*d.Drive1, home);
        EXPECT_EQ(d.Dir1->path(), home);
        EXPECT_EQ(d.Drive1->currentText(), home);
        EXPECT_EQ(boxEntries(d), places);
        return 0;
    });
    openSaveDialog(nullptr, QStringLiteral("Aufnahme"));
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

// An absolute path typed as the name is written there, whatever folder is shown; a folder that is not
// there is named to the user, without the error window, and the dialog stays open.
TEST_F(SaveDialog, AnAbsolutePathIsTakenAsItIsAMissingFolderIsNamed)
{
    QTemporaryDir elsewhere;
    const QString path = QDir(QDir::cleanPath(elsewhere.path())).filePath(QStringLiteral("plan.txt"));
    scriptedDialogs().answerMsgBox();
    save(QDir(elsewhere.path()).filePath(QStringLiteral("plan")));
    EXPECT_EQ(dialog.dateiPfad(), path);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(QDir(target.path()).isEmpty());
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {saved});

    for (const QString &name :
         {QDir(elsewhere.path()).filePath(QStringLiteral("fehlt/plan")), QStringLiteral("fehlt/plan")}) {
        FrmSpeichern d;
        d.Dir1->setPath(target.path());
        d.TxtFilename->setText(name);
        scriptedDialogs().answerMsgBox();
        d.CommSave_Click();
        EXPECT_TRUE(scriptedDialogs().errors().empty());
        EXPECT_EQ(scriptedDialogs().msgBoxes().back().prompt,
                  QStringLiteral("Den Ordner „%1“ gibt es nicht. Bitte einen vorhandenen Ordner wählen.")
                      .arg(QFileInfo(d.dateiPfad()).path()));
        EXPECT_FALSE(d.unloaded());
    }
    EXPECT_TRUE(QDir(target.path()).isEmpty());
}

// A path into a folder inside one the user may not enter names that folder, with what to do, instead of
// saying the folder is not there. Where the test runs as root, whom permissions do not bind, the dialog saves
// as the unprivileged user, to whom root's closed folder is another's.
TEST_F(SaveDialog, AFolderInOneThatMayNotBeEnteredIsNamedNotSaidToBeMissing)
{
    const FolderNotToEnter folder;
    ASSERT_TRUE(folder.made());
    const QString &closed = folder.closed;
    checkInChildProcess(
        [&] {
            scriptedDialogs().answerMsgBox();
            const qsizetype before = scriptedDialogs().prompts().size();
            save(QDir(closed).filePath(QStringLiteral("innen/plan")));
            for (const QString &prompt : scriptedDialogs().prompts())
                std::fprintf(stderr, "%s\n", qPrintable(prompt));
            return scriptedDialogs().prompts().mid(before) == QStringList {folder.told}
            && scriptedDialogs().errors().empty() && !dialog.unloaded();
        },
        folder.asNobody);
}

TEST_F(SaveDialog, EmptyNameIsRefusedAndTheDialogStaysOpen)
{
    scriptedDialogs().answerMsgBox();
    save(QString());
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {noName});
    EXPECT_FALSE(dialog.unloaded());
    EXPECT_TRUE(QDir(target.path()).isEmpty());
}

TEST_F(SaveDialog, ExistingFileIsKeptOnNoAndReplacedOnYes)
{
    QFile old(file("alt.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alter Inhalt");
    old.close();

    scriptedDialogs().answerMsgBox(vbNo);
    save(QStringLiteral("alt"));
    EXPECT_EQ(contentOf(file("alt.txt")), "alter Inhalt");
    EXPECT_FALSE(dialog.unloaded());
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].prompt, replace);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons & 7, vbYesNo);

    scriptedDialogs().answerMsgBox(vbYes);
    scriptedDialogs().answerMsgBox();
    save(QStringLiteral("alt.txt"));
    EXPECT_EQ(contentOf(file("alt.txt")), ""); // nothing to report with no result shown
    EXPECT_EQ(scriptedDialogs().prompts().last(), saved);
    EXPECT_TRUE(dialog.unloaded());
}

// A report that cannot be written is an ordinary situation: a plain box names the file and the cause,
// never the error window; nothing is confirmed, the dialog stays open, no file is left and an earlier
// report stays whole. The harvest table's heading alone is more than a full disk takes.
TEST_F(SaveDialog, SaveFailuresAreToldPlainlyAndLeaveNoFile)
{
    gProgSet.KeyiModell = planningMode::HarvestPlanning;
    FullDisk disk;
    const QString earlier = disk.file(QStringLiteral("bericht.txt"));
    ASSERT_TRUE(writeEarlierFile(earlier, "alter Bericht"));
    disk.fill();
    ReadOnlyFolder readOnly;
    QTemporaryDir occupied;
    ASSERT_TRUE(QDir(occupied.path()).mkdir(QStringLiteral("bericht.txt")));
    const std::vector<FailingPlace> places
        = failingPlaces(disk, readOnly,
                        {{"a folder in the file's place", occupied.path(),
                          QStringLiteral("Unter diesem Namen liegt ein Ordner")}});
    for (const FailingPlace &place : places) {
        SCOPED_TRACE(place.name);
        const QStringList before = filesIn(place.folder);
        FrmSpeichern d;
        d.Dir1->setPath(place.folder);
        d.TxtFilename->setText(QStringLiteral("bericht"));
        const bool exists = QFileInfo::exists(d.reportPath(place.folder, QStringLiteral("bericht")));
        if (exists)
            scriptedDialogs().answerMsgBox(vbYes);
        scriptedDialogs().answerMsgBox();
        const size_t shown = scriptedDialogs().msgBoxes().size();
        d.CommSave_Click();
        const QString path = QDir(QDir::cleanPath(place.folder)).filePath(QStringLiteral("bericht.txt"));
        ASSERT_EQ(scriptedDialogs().msgBoxes().size(), shown + (exists ? 2u : 1u));
        const auto &told = scriptedDialogs().msgBoxes().back();
        EXPECT_EQ(told.prompt,
                  QStringLiteral("Die Datei „%1“ kann nicht gespeichert werden: %2.").arg(path, place.cause));
        EXPECT_EQ(told.buttons, vbOKOnly | vbExclamation);
        EXPECT_FALSE(d.unloaded());
        EXPECT_EQ(filesIn(place.folder), before);
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(contentOf(earlier), "alter Bericht");
}

TEST_F(SaveDialog, CancelWritesAndShowsNothingAndTypedKeysChangeNothing)
{
    QTest::keyClicks(dialog.CombType, QStringLiteral("abc"));
    EXPECT_EQ(dialog.CombType->text(), ".txt");
    const QString folder = dialog.Dir1->path();
    QTest::keyClicks(dialog.Dir1, QStringLiteral("x"));
    QTest::keyClicks(dialog.Drive1, QStringLiteral("h"));
    EXPECT_EQ(dialog.Dir1->path(), folder);

    dialog.TxtFilename->setText(QStringLiteral("bericht"));
    dialog.Command2_Click();
    EXPECT_TRUE(dialog.unloaded());
    EXPECT_TRUE(QDir(target.path()).isEmpty());
    EXPECT_TRUE(scriptedDialogs().prompts().isEmpty());
}

TEST_F(SaveDialog, OpenerSetsTheFrameCaptionAndShowsModally)
{
    QString caption;
    scriptedDialogs().answerModal([&](QWidget &w) {
        caption = static_cast<FrmSpeichern &>(w).FramAufnahme->title();
        return 0;
    });
    openSaveDialog(nullptr, QStringLiteral("Nutzungsplannung"));
    EXPECT_EQ(caption, "Nutzungsplannung");
}

// The two handlers of controls the dialog does not have: one confirms and unloads, the other changes
// nothing.
TEST_F(SaveDialog, HandlersWithoutTheirControls)
{
    dialog.TxtFilename->setText(QStringLiteral("bericht"));
    dialog.Combo1_Change();
    EXPECT_EQ(dialog.CombType->text(), ".txt");
    EXPECT_EQ(dialog.TxtFilename->text(), "bericht");
    EXPECT_FALSE(dialog.unloaded());
    EXPECT_TRUE(scriptedDialogs().prompts().isEmpty());

    scriptedDialogs().answerMsgBox();
    dialog.Command1_Click();
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {QStringLiteral("Die Datei ist gespeichert !")});
    EXPECT_TRUE(dialog.unloaded());
    EXPECT_TRUE(QDir(target.path()).isEmpty());
}
