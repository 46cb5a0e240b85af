// Volume tables: their import into Massentafel from a checked file, and the volume-table view of the field
// selection dialog.
#include "common/DatabaseTestSupport.h"
#include "import/windows/FieldSelectionSupport.h"

#include "database/DemoData.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/modAdoFM.h"
#include "import/VolumeTableImport.h"
#include "platform/DatabaseErrors.h"
#include "platform/ProgramInfo.h"
#include "platform/TextCodec.h"
#include "platform/VbTypes.h"

#include <QFile>
#include <QGroupBox>
#include <QProgressBar>
#include <QToolButton>
#include <ctime>
#include <sqlite3.h>

namespace {

// Compared character for character, leading space included. A refusal that can name a place adds a
// line break, the file name and the place to it, so the tests build the whole expected text from
// this constant.
const QString badFormat = QStringLiteral(" Die ausgewählte Datei order Datenformat falsch !");
const QString replaceQuestion = QStringLiteral("Soll die bereits existierende Massentafel ersetzt werden ? ");

// Gives the table as one string for each row, the values joined by "|" and texts in quotes, such
// as 'Ki'|'Kiefer'|12|20|0.25. The tests take such a list before an action and compare it
// afterwards to show that nothing changed. The condition must bring its own WHERE.
QStringList massentafel(Connection &c, const QString &where = {}, const SqlParams &params = {})
{
    return tableRows(c, QStringLiteral("Massentafel"),
                     {QStringLiteral("KeyBaumart"), QStringLiteral("KeyMataName"), QStringLiteral("KeyHoehe"),
                      QStringLiteral("KeyDurchmesser"), QStringLiteral("Volumen")},
                     where, params);
}

// Works on the dialog's own methods instead of its buttons and watches the result through a second
// connection. That connection sees what has been committed, not what the import still holds in an
// open transaction.
class VolumeTableImport : public ::testing::Test
{
protected:
    // The dialog is shown before its volume-table part is opened, so each test starts with the
    // file list visible and no file chosen.
    void SetUp() override
    {
        dialog.showDialog(FrmFeldAusWahl::ShowMode::Modeless);
        dialog.showVolumeTableFiles();
        db.open(project, dbZEFFileName);
    }

    QString file(const QString &name) const { return db.folder.file(name); }

    // Writes the file into the program folder and chooses it in the file list.
    void choose(const QString &name, const QStringList &lines)
    {
        // A failed ASSERT in a helper leaves the helper, not the test that called it; the test
        // runs on with whatever was chosen before.
        ASSERT_TRUE(writeTextLines(file(name), lines));
        // The list was filled when the dialog opened, before this file was written. Without the
        // refresh the new name would not be found and the index would be -1.
        dialog.FilexMST->refresh();
        const int index = entries(*dialog.FilexMST).indexOf(name);
        ASSERT_GE(index, 0);
        dialog.FilexMST->setListIndex(index);
    }

    // Checks and imports the chosen file; the import's questions are answered in order.
    void checkAndImport(std::initializer_list<int> answers = {})
    {
        // Set to 0 for each check, so that a code left from an earlier one cannot pass for the
        // result of this one.
        std::int16_t ierr = 0;
        dialog.xMSTCheck(ierr);
        ASSERT_EQ(ierr, 0);
        ASSERT_TRUE(dialog.volumeTableImport->isEnabled());
        // The answers have to be queued before the import starts, because its message boxes take
        // them while it runs. For a table that already exists the order is the answer to the
        // replace question, then vbOK for "Import beendet!"; for a new table vbOK alone.
        for (int answer : answers)
            scriptedDialogs().answerMsgBox(answer);
        dialog.xMSTGet();
    }

    // The order of these members matters: the folder is built before the dialog that works in it,
    // and on destruction the connection and the dialog go first, the folder last.
    FieldSelectionFolder db;
    FrmFeldAusWahl dialog;
    Connection project;
};

// Runs through the codes of the check on one dialog: 1 with nothing chosen, 0 for a good file, 3
// for a bad one, 2 for a file that is gone. The steps build on each other, as the file stays
// chosen while its contents are replaced.
TEST_F(VolumeTableImport, TheCheckAnswersWithItsCodeAndShowsTheTable)
{
    EXPECT_FALSE(dialog.volumeTableFiles->isHidden());
    EXPECT_EQ(dialog.volumeTableFolder->path(), QDir::cleanPath(programFolder()));
    EXPECT_EQ(dialog.FilexMST->pattern(), QStringLiteral("*.txt"));

    std::int16_t ierr = 0;
    scriptedDialogs().answerMsgBox(vbOK);
    dialog.xMSTCheck(ierr); // nothing chosen
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList({"Datei bitte auswählen !"}));

    // Eleven rows of one table that differ in the diameter alone, 120 to 130. They must shrink to
    // one summary row that shows the species, the table's name and the smallest and largest
    // diameter.
    QStringList lines;
    for (int d = 120; d <= 130; ++d)
        lines << QStringLiteral("Ki\tKiefer\t25\t%1\t1,2").arg(d);
    choose(QStringLiteral("kiefer.txt"), lines);
    ierr = 0;
    dialog.xMSTCheck(ierr);
    EXPECT_EQ(ierr, 0);
    ASSERT_EQ(dialog.volumeTableSummary->rows(), 1);
    // The cells are read from the grid's current row, so it has to be put on the first row
    // beforehand.
    dialog.volumeTableSummary->moveFirst();
    QStringList cells;
    for (int c = 0; c < 4; ++c)
        cells << dialog.volumeTableSummary->cellText(c);
    EXPECT_EQ(cells, QStringList({"Ki", "Kiefer", "120", "130"}));
    EXPECT_TRUE(dialog.volumeTableImport->isEnabled());
    EXPECT_EQ(dialog.collectedCount, 1);
    // The collected tables are counted from 1, so with a count of 1 this is the first and last of
    // them.
    EXPECT_EQ(dialog.collectedTables(1).KeyMataName, QStringLiteral("Kiefer"));

    // Neither the line break that ends the last line nor empty lines after it make a line; an empty line
    // between rows does.
    for (const char *end : {"\r\n\r\n", "\n\n\n", "\r\r"}) {
        // Overwrites the chosen file without choosing it again; the check has to read the contents
        // anew and must not rely on its earlier result.
        writeBytes(file(QStringLiteral("kiefer.txt")), QByteArray("Ki\tKiefer\t25\t30\t1,2") + end);
        ierr = 0;
        dialog.xMSTCheck(ierr);
        EXPECT_EQ(ierr, 0) << end;
        EXPECT_TRUE(dialog.volumeTableImport->isEnabled()) << end;
    }
    // The same row as before, an empty line, then another row. The empty line is the second, so
    // the message must name "Zeile 2", and the button enabled by the loop above must be disabled
    // again.
    writeBytes(file(QStringLiteral("kiefer.txt")),
               "Ki\tKiefer\t25\t30\t1,2\r\n\r\nKi\tKiefer\t26\t30\t1,3\r\n");
    ierr = 0;
    scriptedDialogs().answerMsgBox(vbOK);
    dialog.xMSTCheck(ierr);
    EXPECT_EQ(ierr, 3);
    EXPECT_EQ(scriptedDialogs().prompts().last(), badFormat + "\nkiefer.txt, Zeile 2: die Zeile ist leer.");
    EXPECT_FALSE(dialog.volumeTableImport->isEnabled());

    // A file gone since it was listed: code 2, no message.
    QFile::remove(file(QStringLiteral("kiefer.txt")));
    // The name is still chosen in the list although the file no longer exists. The two prompts
    // counted below are the one for the missing choice and the one for the empty line, so this
    // check has added none.
    ierr = 0;
    dialog.xMSTCheck(ierr);
    EXPECT_EQ(ierr, 2);
    EXPECT_EQ(scriptedDialogs().prompts().size(), 2);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

// Bad files, each refused by the check with its place named, leaving Massentafel as it was.
TEST_F(VolumeTableImport, BadFilesAreRefusedNamingFileLineColumnAndValue)
{
    // Taken once before the loop; after each bad file the table must still equal this first state,
    // so a change made by an earlier case would show in the later ones too.
    const QStringList before = massentafel(project);
    const QByteArray good = "Fi\tNeu\t30\t40\t1,5\r\n";
    // One bad file and the place its message must name, without the file name before it and the
    // full stop after it. An empty place stands for the file without a line, which has a wording
    // of its own.
    struct Case
    {
        QByteArray bytes;
        QString place;
    };
    const std::vector<Case> cases = {
        {good + "Fi\tNeu\t-30\t40\t1,5\r\n",
         "Zeile 2, Spalte 3 (Höhe): „-30“ ist keine mögliche Höhe (auf ganze Meter gerundet 1 bis 100 m)"},
        {good + good + "Fi\tNeu\t30\t-40\t1,5\r\n",
         "Zeile 3, Spalte 4 (Durchmesser): „-40“ ist kein möglicher Durchmesser (auf ganze Zentimeter "
         "gerundet "
         "1 bis 500 cm)"},
        {"Fi\tNeu\t30\t40\t-1,5\r\n" + good,
         "Zeile 1, Spalte 5 (Volumen): „-1,5“ ist kein mögliches Volumen (0 bis 2000 m³)"},
        {good + QByteArray(256, 'K') + "\tNeu\t30\t40\t1,5\r\n",
         "Zeile 2, Spalte 1 (Baumart): „" + QString(40, u'K')
             + "…“ ist zu lang (256 Zeichen, höchstens 255)"},
        // A line longer than any line of a volume table can be: the file is read no further than a few
        // pieces past its start.
        {good + QByteArray(24 << 20, 'K') + "\tNeu\t30\t40\t1,5\r\n",
         "Zeile 2: die Zeile ist länger als 10236 Byte; so lang kann keine Zeile einer Massentafel sein"},
        // A line before it that is no row is named first, an empty one too.
        {good + "Fi\tNeu\t30\t40\r\n" + QByteArray(24 << 20, 'K'),
         "Zeile 2: die Zeile hat 4 statt 5 durch Tabulatoren getrennte Felder"},
        {good + "\r\n" + QByteArray(24 << 20, 'K'), "Zeile 2: die Zeile ist leer"},
        {"\r\n\r\n" + QByteArray(24 << 20, 'K'), "Zeile 1: die Zeile ist leer"},
        {good + "Fi\tNeu\t30\tvierzig\t1,5\r\n", "Zeile 2, Spalte 4 (Durchmesser): „vierzig“ ist keine Zahl"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.place.toStdString());
        // A good file is written first so that it appears in the list and can be chosen; the bad
        // bytes then replace its contents under the same name.
        choose(QStringLiteral("neu.txt"), {QStringLiteral("Fi\tNeu\t30\t40\t1,5")});
        writeBytes(file(QStringLiteral("neu.txt")), c.bytes);
        std::int16_t ierr = 0;
        scriptedDialogs().answerMsgBox(vbOK);
        // The counter covers the whole process, so the difference between its values before and
        // after the check is what counts. The limit of 8 MiB lies far below the 24 MiB of the huge
        // files: reading one of them to its end would fail here.
        const qint64 readBefore = bytesReadByThisProcess();
        dialog.xMSTCheck(ierr);
        EXPECT_LT(bytesReadByThisProcess() - readBefore, qint64(8) << 20);
        EXPECT_EQ(ierr, 3);
        EXPECT_EQ(scriptedDialogs().prompts().last(),
                  badFormat + "\n"
                      + (c.place.isEmpty() ? QStringLiteral("neu.txt: die Datei enthält keine Zeile.")
                                           : "neu.txt, " + c.place + "."));
        EXPECT_EQ(scriptedDialogs().msgBoxes().back().buttons, vbOKOnly);
        EXPECT_FALSE(dialog.volumeTableImport->isEnabled());
        // Called directly, past the disabled button, and with no answer queued: the import itself
        // has to do nothing after a refused check.
        dialog.xMSTGet(); // nothing checked: nothing to import
        EXPECT_EQ(massentafel(project), before);
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

// A file spoiled between its check and its import is refused as a whole: the table it replaces stays.
TEST_F(VolumeTableImport, AFileSpoiledAfterItsCheckChangesNothing)
{
    // The file replaces the existing table "fi"/"Standard", so the replace question is asked; a
    // new table would not show whether the old rows survive.
    const QStringList before = massentafel(project);
    choose(QStringLiteral("fi.txt"),
           {QStringLiteral("fi\tStandard\t30\t40\t1,5"), QStringLiteral("fi\tStandard\t31\t40\t1,6")});
    std::int16_t ierr = 0;
    dialog.xMSTCheck(ierr);
    ASSERT_TRUE(dialog.volumeTableImport->isEnabled());
    // Only the diameter in the second line turns from 40 to -40. The first line stays good, so an
    // import that stored row by row without undoing would leave a trace.
    writeBytes(file(QStringLiteral("fi.txt")), "fi\tStandard\t30\t40\t1,5\r\nfi\tStandard\t31\t-40\t1,6\r\n");
    // The user agrees to the replacement first and only then sees the refusal; the prompts below
    // are compared in this order. Despite the yes, the old table must remain.
    scriptedDialogs().answerMsgBox(vbYes);
    scriptedDialogs().answerMsgBox(vbOK);
    dialog.xMSTGet();
    EXPECT_EQ(scriptedDialogs().prompts(),
              QStringList({replaceQuestion,
                           badFormat
                               + "\nfi.txt, Zeile 2, Spalte 4 (Durchmesser): „-40“ ist kein möglicher "
                                 "Durchmesser (auf ganze Zentimeter gerundet 1 bis 500 cm)."}));
    EXPECT_EQ(massentafel(project), before);
    EXPECT_FALSE(dialog.volumeTableImport->isEnabled()) << "the file must be checked again";
}

TEST_F(VolumeTableImport, RowsAreStoredWithWholeHeightsAndDiameters)
{
    // Halves go to the even neighbour, not always up: 12,5 becomes 12 and 13,5 becomes 14, while
    // 20,5 becomes 20. The heights are picked so that the rounded rows still differ in their keys.
    // The volumes keep their fractions, with the decimal comma read as 0.25 and 0.3125.
    choose(QStringLiteral("ki.txt"),
           {QStringLiteral("Ki\tKiefer\t12,5\t20\t0,25"), QStringLiteral("Ki\tKiefer\t13,5\t20,5\t0,3125")});
    checkAndImport({vbOK});
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList({"Import beendet!"}));
    EXPECT_EQ(massentafel(project, QStringLiteral("WHERE KeyBaumart = 'Ki'")),
              QStringList({"'Ki'|'Kiefer'|12|20|0.25", "'Ki'|'Kiefer'|14|20|0.3125"}));
    // The progress bar ends at the number of rows imported, here two.
    EXPECT_EQ(dialog.volumeTableProgress->value(), 2);
}

TEST_F(VolumeTableImport, AnExistingTableIsReplacedOnlyOnYes)
{
    const QStringList before = massentafel(project);
    choose(QStringLiteral("bu.txt"), {QStringLiteral("Bu\tNeu\t30\t40\t1,5")});
    // No and Cancel must have the same effect: the import ends without a further message and the
    // table stays. The file is checked again in each round, as the helper does both steps.
    for (int answer : {vbNo, vbCancel}) {
        checkAndImport({answer});
        EXPECT_EQ(scriptedDialogs().prompts().last(), replaceQuestion);
        EXPECT_EQ(scriptedDialogs().msgBoxes().back().buttons, vbYesNoCancel);
        EXPECT_EQ(massentafel(project), before);
    }
    checkAndImport({vbYes, vbOK});
    // The first two prompts are the replace questions answered with No and Cancel; what follows
    // belongs to the import answered with Yes.
    EXPECT_EQ(scriptedDialogs().prompts().mid(2), QStringList({replaceQuestion, "Import beendet!"}));
    EXPECT_EQ(massentafel(project, QStringLiteral("WHERE KeyMataName = 'Neu'")),
              QStringList({"'Bu'|'Neu'|30|40|1.5"}));
    // One row of "Bu"/"Neu" has taken the place of one, so the total is unchanged. Appending
    // without deleting would make it larger by one, and deleting too much would make it smaller.
    EXPECT_EQ(massentafel(project).size(), before.size());
}

TEST_F(VolumeTableImport, AFailureAfterTheDeletionLeavesTheOldTableWhole)
{
    // Makes the database refuse one particular row, the one of height 99. SQLite's ABORT undoes
    // the failing statement alone and leaves the transaction open, so it is up to the program to
    // undo or keep the rest.
    project.execute(
        QStringLiteral("CREATE TRIGGER kaputt BEFORE INSERT ON Massentafel WHEN NEW.KeyHoehe = 99 "
                       "BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END"));
    const QStringList before = massentafel(project);
    // The refused row stands in the middle: by then the old table has been deleted and one row
    // stored, and one row is still to come. This lets the test tell undoing everything from
    // skipping a single row.
    choose(QStringLiteral("fi.txt"),
           {QStringLiteral("fi\tStandard\t30\t40\t1,5"), QStringLiteral("fi\tStandard\t99\t40\t1,5"),
            QStringLiteral("fi\tStandard\t31\t40\t1,5")});
    // Leave or end: nothing is changed (ending leaves the unit to the engine, which undoes it).
    for (int choice : {Trap::Leave, Trap::End}) {
        scriptedDialogs().answerError(choice);
        // Ending the program is an exception here. Only the choice to end may raise it; leaving
        // must return normally.
        try {
            checkAndImport({vbYes});
        } catch (const ProgramEnded &) {
            EXPECT_EQ(choice, Trap::End);
        }
        EXPECT_EQ(scriptedDialogs().errors().back().procedure, QStringLiteral("xMSTGet"));
        EXPECT_EQ(massentafel(project), before);
        // After an end the transaction may still be open. Closing the connection makes SQLite roll
        // it back, and without that its lock could disturb the next round.
        if (DataEnv1.ConndbZEF.unitDepth() > 0)
            DataEnv1.ConndbZEF.close(); // what the engine does when the program ends
        // Builds the program's database environment again, so that the next round starts with a
        // working connection whichever way the last one ended.
        resetDataEnvironment();
        ASSERT_TRUE(FnInitDB());
    }
    // Continue skips the failing line; the rest replaces the table.
    scriptedDialogs().answerError(Trap::Next);
    checkAndImport({vbYes, vbOK});
    // The rows of heights 30 and 31 are stored and the one of 99 is missing. That no other row of
    // "Standard" is left shows that the deletion was kept as well.
    EXPECT_EQ(massentafel(project, QStringLiteral("WHERE KeyMataName = 'Standard'")),
              QStringList({"'fi'|'Standard'|30|40|1.5", "'fi'|'Standard'|31|40|1.5"}));
}

// Another program reads the project database while the imported table is committed: the commit fails
// (at once, the program's wait cut short) and the lock's message asks. "Import beendet!" follows only the
// answer that stored the table ("Wiederholen", once the reader has let go); "Abbrechen" keeps the old table
// and says nothing more.
TEST_F(VolumeTableImport, ACommitMetByAReaderIsStoredOnlyOnRepeat)
{
    const QStringList before = massentafel(project);
    choose(QStringLiteral("ki.txt"), {QStringLiteral("Ki\tKiefer\t30\t40\t1,5")});
    // Cancel has to come first: it leaves no table "Ki" behind, so the second round again imports
    // a new table. The other way round the replace question would come up and find no answer meant
    // for it.
    for (const int answer : {vbCancel, vbRetry}) {
        SCOPED_TRACE(answer);
        // A timeout of 0 turns off SQLite's waiting for a lock, so the commit reports the reader
        // immediately.
        sqlite3_busy_timeout(DataEnv1.ConndbZEF.handle(), 0);
        ReadingProgram reader(file(dbZEFFileName));
        reader.answerTheLockWith(answer);
        const qsizetype prompts = scriptedDialogs().prompts().size();
        // The closing "Import beendet!" needs an answer only when the table is stored. After
        // Cancel no answer is queued, since no further box may appear.
        checkAndImport(answer == vbRetry ? std::initializer_list<int> {vbOK} : std::initializer_list<int> {});
        reader.release();
        EXPECT_TRUE(scriptedDialogs().errors().empty());
        if (answer == vbRetry) {
            // The first prompt of this round is the lock's message, so it is skipped; exactly one
            // may follow it.
            EXPECT_EQ(scriptedDialogs().prompts().mid(prompts).mid(1), QStringList({"Import beendet!"}));
            EXPECT_EQ(massentafel(project, QStringLiteral("WHERE KeyBaumart = 'Ki'")),
                      QStringList({"'Ki'|'Kiefer'|30|40|1.5"}));
        } else {
            EXPECT_EQ(scriptedDialogs().prompts().size(), prompts + 1);
            EXPECT_EQ(massentafel(project), before);
        }
    }
}

// A file of two tables would append the rows of one of them without the question whether to replace it
// (the question is asked for one table): it is refused, and Massentafel stays as it was.
TEST_F(VolumeTableImport, AFileOfTwoTablesIsRefused)
{
    // Both orders are tried below, with the existing table in the first line and in the second,
    // because the refusal must not depend on which one the file starts with.
    const QStringList before = massentafel(project);
    // "Alt" of key "fi" exists, "Neu" does not.
    for (const QStringList &lines : {QStringList {"fi\tAlt\t30\t40\t1,5", "fi\tNeu\t30\t40\t1,6"},
                                     QStringList {"fi\tNeu\t30\t40\t1,5", "fi\tAlt\t30\t40\t1,6"}}) {
        choose(QStringLiteral("fi.txt"), lines);
        std::int16_t ierr = 0;
        scriptedDialogs().answerMsgBox(vbOK);
        const qint64 readBefore = bytesReadByThisProcess();
        dialog.xMSTCheck(ierr);
        EXPECT_LT(bytesReadByThisProcess() - readBefore, qint64(8) << 20);
        EXPECT_EQ(ierr, 3);
        EXPECT_EQ(
            scriptedDialogs().prompts().last(),
            badFormat
                + QStringLiteral("\nfi.txt, Zeile 2, Spalte 2 (Massentafel): „%1“ nennt eine andere "
                                 "Massentafel als Zeile 1 („%2“); eine Datei enthält nur eine Massentafel.")
                      .arg(lines[1].section(u'\t', 1, 1), lines[0].section(u'\t', 1, 1)));
        EXPECT_FALSE(dialog.volumeTableImport->isEnabled());
        dialog.xMSTGet();
        EXPECT_EQ(massentafel(project), before);
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST_F(VolumeTableImport, LargeFilesAndTablesWrittenFromTheDemoVolumeFunction)
{
    // Each pair of height and diameter occurs once: i = 0 gives 1 and 1, i = 99 gives 100 and 1, i
    // = 100 gives 1 and 2, and i = 39999 gives 100 and 400. All lie within the permitted 100 m and
    // 500 cm, so 40000 rows must arrive.
    QStringList lines;
    for (int i = 0; i < 40000; ++i)
        lines << QStringLiteral("Ta\tGroß\t%1\t%2\t1,5").arg(i % 100 + 1).arg(i / 100 + 1);
    choose(QStringLiteral("gross.txt"), lines);
    // The program's own time (CPU), which other work on a busy machine does not stretch.
    const std::clock_t start = std::clock();
    checkAndImport({vbOK});
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
#ifdef ZEF_SANITIZERS
    // Everything runs several times slower under the sanitizers.
    EXPECT_LT(seconds, 60.0);
#else
    EXPECT_LT(seconds, 10.0);
#endif
    EXPECT_EQ(
        intScalar(project, QStringLiteral("SELECT count(*) FROM Massentafel WHERE KeyMataName = 'Groß'")),
        40000);
    EXPECT_EQ(dialog.volumeTableProgress->value(), 40000);

    // A table of the demo project written as a file imports to the same rows.
    Connection demo;
    // A second database beside the project's, used as the source and as the standard of
    // comparison. It gets tables for "Ki" alone, since a file may hold one table only.
    createDatabaseFile(file(QStringLiteral("demo.sqlite")), databaseSchema(DatabaseKind::Project));
    demo.setDatabasePath(file(QStringLiteral("demo.sqlite")));
    demo.open();
    writeVolumeTables(demo, {QStringLiteral("Ki")});
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM Massentafel"), demo);
    lines.clear();
    // The file needs numbers in German notation. Seventeen significant digits are enough to get
    // the same double back, so the comparison at the end can be exact. The locale also groups
    // thousands, 1234.5 becoming "1.234,5", and the separator is removed to leave "1234,5".
    const QLocale german(QLocale::German, QLocale::Germany);
    for (; !rs.eof(); rs.moveNext())
        lines << QStringList(
                     {rs[u"KeyBaumart"].toText(), rs[u"KeyMataName"].toText(), rs[u"KeyHoehe"].toText(),
                      rs[u"KeyDurchmesser"].toText(),
                      german.toString(rs[u"Volumen"].toDouble(), 'g', 17).remove(german.groupSeparator())})
                     .join(u'\t');
    choose(QStringLiteral("demo.txt"), lines);
    checkAndImport({vbOK});
    EXPECT_EQ(massentafel(project, QStringLiteral("WHERE KeyBaumart = 'Ki'")), massentafel(demo));
}

TEST_F(VolumeTableImport, AfterTheViewIsOpenedOKKeepsTheTablesChosenThere)
{
    // The field and its species are chosen before the view is opened, because the view binds
    // tables to the species chosen by then.
    pickField(dialog, QStringLiteral("Mischwald"));
    tick(*dialog.lbxHauptArt, QStringLiteral("Fi"));
    // No department database: the error window says so, and its list stays empty.
    scriptedDialogs().answerError(Trap::Next);
    dialog.CommMST_Click();
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("MSTBArtIndbJQ"));
    EXPECT_EQ(dialog.volumeTableView, vbTrue);
    // The species is ticked as "Fi" while the tables carry the key "fi", so the match must ignore
    // case. Of the two tables for it, the view has bound "Alt".
    EXPECT_EQ(dialog.xBestand.MSTArt(1), QStringLiteral("Alt"));
    EXPECT_EQ(dialog.SSOldbGridMAT->rows(), 0);
    // Pairs in text order: Bu/Alt, Bu/Neu, fi/Alt, fi/Standard.
    dialog.SSOleDBMTBArtIn->clickCell(2, 3);
    // Rows and columns count from 0, and column 3 holds the mark. The click before released "Alt"
    // in row 2; this one binds "Standard" in row 3.
    dialog.SSOleDBMTBArtIn->clickCell(3, 3);
    EXPECT_EQ(dialog.xBestand.MSTArt(1), QStringLiteral("Standard"));

    // OK neither binds nor counts again.
    tick(*dialog.lbxHauptArt, QStringLiteral("Ki"));
    scriptedDialogs().answerMsgBox(vbOK);
    clickOK(dialog);
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList({" Daten eingelesen !"}));
    EXPECT_EQ(gBestand.nBArt, 1);
    EXPECT_EQ(gBestand.MSTArt(1), QStringLiteral("Standard"));
}

// No department database: whether the user goes on or leaves at its failed read, the view lists the
// project's four tables, which it reads next from the project database.
TEST_F(VolumeTableImport, TheViewListsTheProjectsTablesWhateverTheAnswerAtTheMissingDepartment)
{
    pickField(dialog, QStringLiteral("Mischwald"));
    for (const int choice : {int(Trap::Next), int(Trap::Leave)}) {
        SCOPED_TRACE(choice);
        // Emptied in each round, so that the four rows found afterwards come from this opening of
        // the view and not from the one before.
        dialog.SSOleDBMTBArtIn->removeAll();
        scriptedDialogs().answerError(choice);
        dialog.CommMST_Click();
        ASSERT_FALSE(scriptedDialogs().errors().empty());
        EXPECT_EQ(scriptedDialogs().errors().back().procedure, QStringLiteral("MSTBArtIndbJQ"));
        EXPECT_EQ(dialog.SSOldbGridMAT->rows(), 0);
        EXPECT_EQ(dialog.SSOleDBMTBArtIn->rows(), 4);
    }
}

// Goes the user's way with real mouse clicks and without the fixture, so that the dialog first
// appears with its volume-table part closed.
TEST(VolumeTableImportDialog, AFileChosenCheckedAndImportedIsBoundAtTheNextOK)
{
    FieldSelectionFolder db;
    // Written before the dialog is shown, so the list contains the file without a refresh.
    ASSERT_TRUE(writeTextLines(
        db.folder.file(QStringLiteral("kiefer.txt")),
        {QStringLiteral("Ki\tKiefer 2000\t20\t30\t0,61"), QStringLiteral("Ki\tKiefer 2000\t25\t30\t0,72")}));
    FrmFeldAusWahl dialog;
    dialog.showDialog(FrmFeldAusWahl::ShowMode::Modeless);
    EXPECT_TRUE(dialog.volumeTableFiles->isHidden());
    // The size and place before the part is unfolded, kept for the comparison at the end.
    const QRect compact = dialog.geometry();
    QTest::mouseClick(dialog.volumeTableFilesButton, Qt::LeftButton);
    ASSERT_FALSE(dialog.volumeTableFiles->isHidden());
    EXPECT_FALSE(dialog.volumeTableImport->isEnabled());

    FileList &files = *dialog.FilexMST;
    ASSERT_EQ(entries(files), QStringList({"kiefer.txt"}));
    const QPoint at = files.visualItemRect(files.item(0)).center();
    // The click chooses the file and the double click checks it; the import button is enabled as a
    // result, with no call to the check in the test.
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(files.viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(dialog.volumeTableImport->isEnabled());
    scriptedDialogs().answerMsgBox(vbOK);
    QTest::mouseClick(dialog.volumeTableImport, Qt::LeftButton);
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList({"Import beendet!"}));

    pickField(dialog, QStringLiteral("Mischwald"));
    tick(*dialog.lbxHauptArt, QStringLiteral("Ki"));
    scriptedDialogs().answerMsgBox(vbOK);
    clickOK(dialog);
    EXPECT_EQ(gBestand.KeyBArt(1), QStringLiteral("Ki"));
    // The table imported a moment ago is bound to its species by OK alone, without the view having
    // been opened.
    EXPECT_EQ(gBestand.MSTArt(1), QStringLiteral("Kiefer 2000"));
    EXPECT_EQ(gBestand.bMSTArt(1), vbTrue);

    // Shown again, the dialog is where and as it was before the import.
    ASSERT_FALSE(dialog.isVisible());
    dialog.showDialog(FrmFeldAusWahl::ShowMode::Modeless);
    EXPECT_TRUE(dialog.volumeTableFiles->isHidden());
    EXPECT_EQ(dialog.geometry(), compact);
}

// The volume-table view on small tables of the project and the department database.
class VolumeTableView : public ::testing::Test
{
protected:
    // The project gets two tables for "Fi" and one for "Ta". The department gets "Fi"/"Alt", which
    // the project has too, in two rows with different limits, and "Ki"/"Neu", which the project
    // lacks. The department file lies in the fixture's folder, so it can be made only once that
    // member exists.
    VolumeTableView()
        : db(QStringLiteral(
            "INSERT INTO Massentafel (KeyBaumart, KeyMataName, KeyHoehe, KeyDurchmesser, Volumen) "
            "VALUES ('Fi', 'Standard', 20, 30, 0.6), ('Fi', 'Alt', 20, 30, 0.5), "
            "('Ta', 'Tanne', 20, 30, 0.55);"))
    {
        const QString department = db.folder.file(QStringLiteral("abteilung.sqlite"));
        createDatabaseFile(
            department,
            databaseSchema(DatabaseKind::Department)
                + QStringLiteral("\nINSERT INTO Massentafel (KeyBaumart, KeyMataName, KeyHoehe, "
                                 "KeyDurchmesser, Volumen) VALUES ('Fi', 'Alt', 18, 10, 0.1), "
                                 "('Fi', 'Alt', 35, 80, 4.2), ('Ki', 'Neu', 15, 12, 0.2);"));
        useDepartmentDatabase(department);
    }

    // Sets the species directly instead of ticking them in the dialog, and clears their bindings.
    // The field counts its species from 1 and the list from 0, hence the shift by one.
    void mainSpecies(const QStringList &keys)
    {
        dialog.xBestand.nBArt = static_cast<std::int16_t>(keys.size());
        for (int i = 1; i <= keys.size(); ++i) {
            dialog.xBestand.KeyBArt(i) = keys[i - 1];
            dialog.xBestand.MSTArt(i).clear();
            dialog.xBestand.bMSTArt(i) = vbFalse;
        }
    }

    // Moves the grid's current row to r, counted from 0, because the cells are read from there.
    // The grid stays on that row afterwards.
    static QStringList row(DataGrid &grid, int r)
    {
        grid.setBookmark(r);
        QStringList cells;
        for (int c = 0; c < grid.columnCount(); ++c)
            cells << grid.cellText(c);
        return cells;
    }

    FieldSelectionFolder db;
    FrmFeldAusWahl dialog;
};

TEST_F(VolumeTableView, ProjectAndDepartmentTablesWithTheirMarks)
{
    mainSpecies({"Fi"});
    dialog.MSTBArtIndbZEF();
    ASSERT_EQ(dialog.SSOleDBMTBArtIn->rows(), 3);
    // The columns are the running number, the species, the table and the mark, -1 for chosen and 0
    // for not. "Alt" comes before "Standard" although it was inserted after it.
    EXPECT_EQ(row(*dialog.SSOleDBMTBArtIn, 0), QStringList({"1", "Fi", "Alt", "-1"}));
    EXPECT_EQ(row(*dialog.SSOleDBMTBArtIn, 1), QStringList({"2", "Fi", "Standard", "0"}));
    EXPECT_EQ(row(*dialog.SSOleDBMTBArtIn, 2), QStringList({"3", "Ta", "Tanne", "0"}));
    EXPECT_EQ(dialog.xBestand.MSTArt(1), QStringLiteral("Alt"));
    // The binding made by the view itself sets the name but leaves this flag unset.
    EXPECT_EQ(dialog.xBestand.bMSTArt(1), vbFalse);

    // Choosing by hand: unbinding "Alt", then binding "Standard".
    dialog.SSOleDBMTBArtIn->clickCell(0, 3);
    EXPECT_EQ(dialog.xBestand.MSTArt(1), QString());
    EXPECT_EQ(row(*dialog.SSOleDBMTBArtIn, 0).last(), QStringLiteral("0"));
    dialog.SSOleDBMTBArtIn->clickCell(1, 3);
    EXPECT_EQ(dialog.xBestand.MSTArt(1), QStringLiteral("Standard"));
    EXPECT_EQ(row(*dialog.SSOleDBMTBArtIn, 1).last(), QStringLiteral("-1"));
    dialog.SSOleDBMTBArtIn->clickCell(2, 2); // not the "Ausgewählt" column
    EXPECT_EQ(dialog.xBestand.MSTArt(1), QStringLiteral("Standard"));

    dialog.MSTBArtIndbJQ();
    // Tables are counted, not rows: the three rows in the department belong to two tables. The
    // first shows its ranges from both of its rows, diameters 10 to 80 and heights 18 to 35.
    EXPECT_EQ(dialog.departmentCount, 2);
    EXPECT_EQ(row(*dialog.SSOldbGridMAT, 0), QStringList({"1", "", "Fi", "Alt", "10", "80", "18", "35"}));
    // Column 1 holds the mark, and each click there turns it over. Row 1 of the grid is table 2 of
    // the array, which counts from 1. A click in another column changes nothing.
    dialog.SSOldbGridMAT->clickCell(1, 1);
    EXPECT_EQ(dialog.departmentTables(2).mark, vbTrue);
    EXPECT_EQ(row(*dialog.SSOldbGridMAT, 1)[1], QStringLiteral("-1"));
    dialog.SSOldbGridMAT->clickCell(1, 1);
    EXPECT_EQ(dialog.departmentTables(2).mark, vbFalse);
    EXPECT_EQ(row(*dialog.SSOldbGridMAT, 1)[1], QStringLiteral("0"));
    dialog.SSOldbGridMAT->clickCell(1, 3);
    EXPECT_EQ(dialog.departmentTables(2).mark, vbFalse);
    EXPECT_TRUE(scriptedDialogs().prompts().isEmpty());
}

TEST_F(VolumeTableView, MarkedTablesAreCollectedUnlessTheUserKeepsTheProjectsTable)
{
    const QString question
        = QStringLiteral("Soll die bereits existierende Massentafel durch - Fi ( Alt ) - ersetzt werden ? ");
    // Fills the department's tables, which the cases below mark directly in the array; without it
    // there would be nothing to mark.
    dialog.MSTBArtIndbJQ();
    struct Case
    {
        int answer;
        bool markNew; // Ki/Neu, which the project lacks
        QStringList collected;
    };
    // The question is asked for "Fi"/"Alt" alone, because the project already has it. No and
    // Cancel drop just this table, and "Ki"/"Neu" is still collected. The last case marks nothing
    // else, so the collection must end up empty and not keep the tables of the case before.
    for (const Case &c : {Case {vbNo, true, {"Ki/Neu"}}, Case {vbCancel, true, {"Ki/Neu"}},
                          Case {vbYes, true, {"Fi/Alt", "Ki/Neu"}}, Case {vbNo, false, {}}}) {
        SCOPED_TRACE(c.answer);
        dialog.departmentTables(1).mark = vbTrue;
        dialog.departmentTables(2).mark = c.markNew ? vbTrue : vbFalse;
        const qsizetype before = scriptedDialogs().prompts().size();
        scriptedDialogs().answerMsgBox(c.answer);
        dialog.MSTBArtInCheck();
        EXPECT_EQ(scriptedDialogs().prompts().mid(before), QStringList({question}));
        QStringList collected;
        for (int i = 1; i <= dialog.collectedCount; ++i)
            collected << dialog.collectedTables(i).KeyBaumart + u'/' + dialog.collectedTables(i).KeyMataName;
        EXPECT_EQ(collected, c.collected);
        // The department grid shows the marks again.
        EXPECT_EQ(row(*dialog.SSOldbGridMAT, 0)[1], QStringLiteral("-1"));
    }
}

TEST_F(VolumeTableView, SpeciesWithoutATableAreNamedOnce)
{
    mainSpecies({"Fi", "Kie", "Ei"});
    dialog.xBestand.MSTArt(1) = QStringLiteral("Alt");
    // Binds by the key in lower case although the species is "Fi". Its name was set above, and
    // this call adds the flag that takes it off the list of species without a table.
    dialog.MSTBArtSelect(QStringLiteral("fi"));
    EXPECT_EQ(dialog.xBestand.bMSTArt(1), vbTrue);
    dialog.kMSTBArt(0);
    ASSERT_EQ(dialog.speciesWithoutTable->rows(), 2);
    EXPECT_EQ(row(*dialog.speciesWithoutTable, 1), QStringList({"2", "Ei"}));

    // Starts at a value that is no count, so the 2 below must have been written by the call.
    std::int16_t counter = -1;
    scriptedDialogs().answerMsgBox(vbOK);
    dialog.kAuswahlMST(counter);
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(scriptedDialogs().prompts(),
              QStringList({"Folgende Baumart(en): Kie,Ei  keine Massentafel !"}));
    EXPECT_EQ(scriptedDialogs().msgBoxes().back().buttons, vbOKOnly);

    // With its only species bound, the count must fall from 2 to 0 and no message may appear; the
    // one prompt counted is the earlier one.
    mainSpecies({"Fi"});
    dialog.xBestand.MSTArt(1) = QStringLiteral("Alt");
    dialog.xBestand.bMSTArt(1) = vbTrue;
    dialog.kAuswahlMST(counter);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(scriptedDialogs().prompts().size(), 1);
}

} // namespace
