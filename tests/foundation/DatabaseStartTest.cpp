// What the start finds beside and in place of the program's databases, on real files: a journal left by
// a unit of this program that died, one copied from elsewhere, a working database that is missing or
// damaged, and things in the place of a database's journal.
#include "common/DatabaseTestSupport.h"
#include "common/FreshProcess.h"
#include "common/SmallDisks.h"
#include "common/TestSupport.h"

#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/modAdoFM.h"
#include "platform/DatabaseErrors.h"
#include "platform/ProgramInfo.h"
#include "platform/VbTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString accessFailed = QStringLiteral("Auf Datenbank konnte nicht zugegriffen werden !");
const QByteArray journalMagic = QByteArray::fromHex("d9d505f920a163d7");

// A program that changes the database in a unit and dies before its end, with so small a cache that the
// changes reach the file: it leaves the journal the engine plays back at the next opening.
void dieInAUnit(const QString &path, const char *sql)
{
    EXPECT_EXIT(
        {
            sqlite3 *db = nullptr;
            if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK
                || sqlite3_exec(db, "PRAGMA cache_size = 2; BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK
                || sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
                std::_Exit(1);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    ASSERT_EQ(readBytes(journalPath(path)).left(8), journalMagic) << "the unit's journal is there";
}

// Runs the SQL on the database file, as another program would.
void runSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

const char *const manyRows
    = "CREATE TABLE viel (x BLOB); WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
      "FROM r WHERE i < 400) INSERT INTO viel SELECT randomblob(1000) FROM r";

class DatabaseStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetDataEnvironment();
        createMissingDatabases(folder.path());
    }
    void TearDown() override { resetDataEnvironment(); }

    QString file(const QString &name) const { return folder.file(name); }
    QStringList filesBeside() const
    {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // The fields of the database, read by a connection of the test's own.
    QStringList fields(const QString &name) const
    {
        Connection c;
        c.setDatabasePath(file(name));
        c.open();
        return sortedRows(c, QStringLiteral("SELECT KeyFeld FROM Feld"));
    }
    void addField(const QString &name, const QString &key) const
    {
        Connection c;
        c.setDatabasePath(file(name));
        c.open();
        c.execute(QStringLiteral("INSERT INTO Feld (KeyFeld) VALUES (?)"), {key});
    }

    TempProgramFolder folder;
};

} // namespace

TEST_F(DatabaseStart, AJournalOfAUnitThatDiedIsPlayedBackAndNothingIsSaid)
{
    addField(dbtZEFFileName, QStringLiteral("Bergwald"));
    dieInAUnit(file(dbtZEFFileName), (QByteArray("DELETE FROM Feld; ") + manyRows).constData());

    EXPECT_TRUE(FnInitDB());
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
    resetDataEnvironment();
    EXPECT_EQ(fields(dbtZEFFileName), QStringList {QStringLiteral("'Bergwald'")});
    EXPECT_EQ(damageOfDatabaseFile(file(dbtZEFFileName), DamageCheck::EveryIndex), QString());
    EXPECT_FALSE(filesBeside().join(u' ').contains(QStringLiteral("fremd")));
}

namespace {

const QString twoNamesWhy = QStringLiteral("; ZEF öffnet sie nicht. Bricht ein Speichern ab, bleibt seine "
                                           "Journaldatei neben dem Namen, unter dem es "
                                           "lief: unter einem anderen Namen erschiene die Datenbank halb "
                                           "gespeichert, und das Journal nähme später auch "
                                           "zurück, was dort inzwischen gespeichert wurde.\n\n");

// What the start says of a database file with several names; `remedy` what to do.
QString severalNames(const QString &path, int names, const QString &remedy)
{
    return QStringLiteral("Die Datenbank '%1' ist eine Datei mit %2 Namen (feste Verknüpfungen)")
               .arg(path)
               .arg(names)
        + twoNamesWhy + remedy;
}

// The same of a file mounted alone.
QString mountedAlone(const QString &path, const QString &remedy)
{
    return QStringLiteral("Die Datenbank '%1' ist eine eigens eingehängte Datei (ein Einhängepunkt, etwa von "
                          "„mount --bind“ oder einem Container): dieselbe Datei hat auch dort einen Namen, "
                          "woher sie eingehängt ist")
               .arg(path)
        + twoNamesWhy + remedy;
}

// What to do about the working database, which needs no copy; `what` the step for this folder.
QString workingDatabaseNeedsNoCopy(const QString &what)
{
    return QStringLiteral(
               "Die Arbeitsdatenbank hält nur eine Abschrift des geöffneten Feldes und braucht keine "
               "Kopie: wo sie fehlt, legt ZEF sie beim Start leer neu an. Bitte %1 und ZEF dann "
               "erneut starten.")
        .arg(what);
}

const QString copyAfterwards
    = QStringLiteral(" Eine eigene Kopie für diesen Datenordner erst danach anlegen, "
                     "aus der Datei, die ZEF so geöffnet hat.");

// A program that dies in a unit, run from a child process of the test (where no death test may run).
bool diedInAUnit(const QString &path, const char *sql)
{
    const pid_t child = ::fork();
    if (child == 0) {
        sqlite3 *db = nullptr;
        if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK
            || sqlite3_exec(db, "PRAGMA cache_size = 2; BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK
            || sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            std::_Exit(1);
        std::_Exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0
        && readBytes(journalPath(path)).left(8) == journalMagic;
}

// The connection of the program's database file of that name.
Connection &connectionOf(const QString &name)
{
    return name == dbZEFFileName ? DataEnv1.ConndbZEF
        : name == dbtZEFFileName ? DataEnv1.ConndbtZEF
                                 : DataEnv1.ConndbBI;
}

} // namespace

// Two program folders whose database is one file with two names (a hard link), used in turn: the other
// folder's program died in a unit, whose journal lies beside its name, where this folder's engine never
// looks. Either start refuses the file, naming it, its number of names and what to do, and neither reads
// nor writes it: nothing half stored is read here, and nothing stored here could be undone later by that
// journal. The advice never leads to a copy, which would be the half stored file; the working database needs
// none. Following it leads to the one file and its journal: the start plays the journal back and the file
// is as before the unit (the working database's name removed, the start makes it anew and leaves the other
// folder's as it is).
TEST_F(DatabaseStart, ADatabaseFileWithTwoNamesIsRefusedInEitherFolderUntilOneIsALink)
{
    for (const QString &name : {dbZEFFileName, dbtZEFFileName, dbBIFileName}) {
        SCOPED_TRACE(name.toStdString());
        resetDataEnvironment();
        setProgramFolderOverride(folder.path());
        QTemporaryDir other;
        createMissingDatabases(other.path());
        const QString ours = file(name);
        const QString theirs = QDir(other.path()).filePath(name);
        runSql(ours, "CREATE TABLE merk (x TEXT); INSERT INTO merk VALUES ('Bergwald')");
        ASSERT_TRUE(QFile::remove(theirs));
        ASSERT_EQ(::link(QFile::encodeName(ours).constData(), QFile::encodeName(theirs).constData()), 0);
        dieInAUnit(theirs, (QByteArray("DELETE FROM merk; ") + manyRows).constData());
        const QByteArray halfStored = readBytes(ours);
        Connection &connection = connectionOf(name);
        const bool working = name == dbtZEFFileName;

        scriptedDialogs().answerMsgBox(vbOK);
        const qsizetype before = scriptedDialogs().prompts().size();
        EXPECT_FALSE(FnInitDB());
        EXPECT_EQ(
            scriptedDialogs().prompts().mid(before),
            QStringList {severalNames(
                ours, 2,
                working
                    ? workingDatabaseNeedsNoCopy(
                        QStringLiteral("den Namen '%1' entfernen (die Datei bleibt unter ihren anderen "
                                       "Namen)")
                            .arg(ours))
                    : QStringLiteral(
                          "Neben einem anderen Namen der Datei kann die Journaldatei eines abgebrochenen "
                          "Speicherns liegen, ohne die die Datei halb gespeichert ist, und eine Kopie von "
                          "ihr wäre es auch. Bitte von den Namen der Datei den behalten, neben dem eine "
                          "Journaldatei (sein Name mit „-journal“) liegt, oder, liegt neben keinem eine, "
                          "einen beliebigen, jeden anderen durch eine symbolische Verknüpfung auf ihn "
                          "ersetzen, die zu der einen Datei und ihrem einen Journal führt, und ZEF dann "
                          "erneut starten.")
                        + copyAfterwards)});
        EXPECT_EQ(connection.state(), 0);
        // Refused by what needs it too, until the next start.
        scriptedDialogs().answerMsgBox(vbOK);
        EXPECT_FALSE(databasesOpenFor(QStringLiteral("Datei öffnen"), {&connection}));
        EXPECT_TRUE(scriptedDialogs().prompts().last().endsWith(scriptedDialogs().prompts().at(before)));
        EXPECT_EQ(readBytes(ours), halfStored);
        EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*beschaedigt*")}).isEmpty());

        // The other folder's start is refused too, and told to keep the name its journal lies beside.
        resetDataEnvironment();
        setProgramFolderOverride(other.path());
        scriptedDialogs().answerMsgBox(vbOK);
        EXPECT_FALSE(FnInitDB());
        const QString keepThisName
            = QStringLiteral(
                  "Neben '%1' liegt die Journaldatei '%1-journal' eines abgebrochenen Speicherns, die "
                  "nur unter diesem Namen zurückgespielt wird. ")
                  .arg(theirs);
        EXPECT_EQ(
            scriptedDialogs().prompts().last(),
            severalNames(theirs, 2,
                         working ? workingDatabaseNeedsNoCopy(QStringLiteral(
                             "die anderen Namen der Datei entfernen (dort legt ZEF die Arbeitsdatenbank "
                             "beim nächsten Start leer neu an)"))
                                 : keepThisName
                                 + QStringLiteral("Bitte diesen Namen behalten, die anderen Namen der "
                                                  "Datei durch symbolische Verknüpfungen auf '%1' "
                                                  "ersetzen und ZEF dann erneut starten.")
                                       .arg(theirs)));
        EXPECT_EQ(readBytes(ours), halfStored);
        EXPECT_EQ(readBytes(journalPath(theirs)).left(8), journalMagic);

        resetDataEnvironment();
        setProgramFolderOverride(folder.path());
        ASSERT_TRUE(QFile::remove(ours));
        if (working) {
            // This folder's name removed: its start makes its own, the other folder's file stays.
            scriptedDialogs().setLenientMsgBoxes(true);
            EXPECT_TRUE(FnInitDB()) << scriptedDialogs().prompts().join(u'\n').toStdString();
            scriptedDialogs().setLenientMsgBoxes(false);
            EXPECT_EQ(intScalar(connection, QStringLiteral("SELECT count(*) FROM Feld")), 0);
            EXPECT_FALSE(connection.tableExists(QStringLiteral("merk")));
            EXPECT_EQ(readBytes(theirs), halfStored);
        } else {
            // This folder's name a symbolic link to the other's: the unit is undone.
            ASSERT_TRUE(QFile::link(theirs, ours));
            EXPECT_TRUE(FnInitDB()) << scriptedDialogs().prompts().join(u'\n').toStdString();
            EXPECT_EQ(intScalar(connection, QStringLiteral("SELECT count(*) FROM merk")), 1);
            EXPECT_FALSE(connection.tableExists(QStringLiteral("viel")));
        }
        resetDataEnvironment();
        // (A file of this folder's own for the next case; the working database's is one already.)
        if (!working) {
            ASSERT_TRUE(QFile::remove(ours));
            ASSERT_TRUE(QFile::copy(theirs, ours));
        }
    }
}

// Two program folders whose database is one file through a mount of the file alone (one inode, one link, two
// paths: the way a container shares one file), each mount in a mount namespace of a child process alone. The
// start of the folder whose database is the mount point refuses it as a file of two names, naming it and what
// to do, and neither reads nor writes it: a unit of the other folder's program that died left its journal
// beside that folder's name, so that the file is half stored here, and a save here would be undone by that
// journal later. The advice, where a journal lies beside either name, leads to the one file and its journal
// (for the working database, to a new one): followed, the start plays the journal back and the file is as
// before the unit.
TEST_F(DatabaseStart, ADatabaseFileMountedAloneIsRefusedAsAFileOfTwoNames)
{
    if (const QString why = whyNoFileCanBeMountedAlone(); !why.isEmpty())
        GTEST_SKIP() << "No file can be mounted alone here (" << why.toStdString() << ")";
    for (const QString &name : {dbZEFFileName, dbtZEFFileName, dbBIFileName}) {
        for (const bool diedUnderThisName : {false, true}) {
            SCOPED_TRACE(name.toStdString()
                         + (diedUnderThisName ? ", journal beside the mount point"
                                              : ", journal where it is mounted from"));
            resetDataEnvironment();
            for (const QString &made : {dbZEFFileName, dbtZEFFileName, dbBIFileName}) {
                QFile::remove(file(made));
                QFile::remove(journalPath(file(made)));
            }
            createMissingDatabases(folder.path());
            QTemporaryDir other;
            createMissingDatabases(other.path());
            const QString ours = file(name);
            const QString theirs = QDir(other.path()).filePath(name);
            runSql(theirs, "CREATE TABLE merk (x TEXT); INSERT INTO merk VALUES ('Bergwald')");
            const QByteArray unit = QByteArray("DELETE FROM merk; ") + manyRows;
            if (!diedUnderThisName)
                dieInAUnit(theirs, unit.constData());
            const bool working = name == dbtZEFFileName;
            const QString unmount = QStringLiteral("die Einhängung von '%1' aufheben (oder vom Verwalter des "
                                                   "Rechners oder in der Einrichtung des Containers aufheben "
                                                   "lassen)")
                                        .arg(ours);
            QString told;
            if (working)
                told = workingDatabaseNeedsNoCopy(
                    unmount
                    + QStringLiteral(", die Datei, die dann unter dem Namen '%1' liegt, entfernen")
                          .arg(ours));
            else if (diedUnderThisName)
                told = QStringLiteral(
                           "Neben '%1' liegt die Journaldatei '%1-journal' eines abgebrochenen "
                           "Speicherns, die nur unter diesem Namen zurückgespielt wird. Bitte sie neben "
                           "die Datei an den Ort legen, woher sie eingehängt ist (unter deren Namen mit "
                           "„-journal“), dann %2 und statt ihrer den Ordner der Datei einhängen oder "
                           "'%1' durch eine symbolische Verknüpfung auf die Datei an ihrem Ort "
                           "ersetzen, die zu der einen Datei und ihrem einen Journal führt, und ZEF "
                           "dann erneut starten.")
                           .arg(ours, unmount);
            else
                told = QStringLiteral(
                           "Neben ihrem Namen an dem Ort, woher sie eingehängt ist, kann die "
                           "Journaldatei eines abgebrochenen Speicherns liegen, ohne die die Datei "
                           "halb gespeichert ist, und eine Kopie von ihr wäre es auch. Bitte %1 und "
                           "statt ihrer den Ordner der Datei einhängen oder '%2' durch eine "
                           "symbolische Verknüpfung auf die Datei an ihrem Ort ersetzen, die zu der "
                           "einen Datei und ihrem einen Journal führt, und ZEF dann erneut starten.")
                           .arg(unmount, ours)
                    + copyAfterwards;
            told = mountedAlone(ours, told);
            checkInChildProcess([&] {
                if (const QString why = mountFileAloneInThisProcess(theirs, ours); !why.isEmpty()) {
                    std::fprintf(stderr, "%s\n", qPrintable(why));
                    return false;
                }
                if (diedUnderThisName && !diedInAUnit(ours, unit.constData()))
                    return false;
                const QByteArray halfStored = readBytes(ours);
                Connection &connection = connectionOf(name);
                setProgramFolderOverride(folder.path());
                scriptedDialogs().answerMsgBox(vbOK);
                const qsizetype before = scriptedDialogs().prompts().size();
                const bool usable = FnInitDB();
                const QStringList atStart = scriptedDialogs().prompts().mid(before);
                scriptedDialogs().answerMsgBox(vbOK);
                const bool refusedLater = !databasesOpenFor(QStringLiteral("Datei öffnen"), {&connection});
                const bool refused = !usable && atStart == QStringList {told} && connection.state() == 0
                    && refusedLater && scriptedDialogs().prompts().last().endsWith(told)
                    && readBytes(ours) == halfStored;

                // The advice followed.
                resetDataEnvironment();
                if (!working && diedUnderThisName && !QFile::rename(journalPath(ours), journalPath(theirs)))
                    return false;
                if (::umount2(QFile::encodeName(ours).constData(), 0) != 0 || !QFile::remove(ours)
                    || (!working && !QFile::link(theirs, ours)))
                    return false;
                scriptedDialogs().setLenientMsgBoxes(true);
                const bool usableAfterwards = FnInitDB();
                bool whole = false;
                if (working) {
                    // A working database of its own, empty; the other folder's file left as it was.
                    whole = intScalar(connection, QStringLiteral("SELECT count(*) FROM Feld")) == 0
                        && !connection.tableExists(QStringLiteral("merk")) && readBytes(theirs) == halfStored;
                } else {
                    whole = intScalar(connection, QStringLiteral("SELECT count(*) FROM merk")) == 1
                        && !connection.tableExists(QStringLiteral("viel"));
                }
                for (const QString &prompt : scriptedDialogs().prompts())
                    std::fprintf(stderr, "%s\n", qPrintable(prompt));
                std::fprintf(stderr, "refused %d, usable afterwards %d, whole %d\n", refused,
                             usableAfterwards, whole);
                resetDataEnvironment();
                return refused && usableAfterwards && whole;
            });
            resetDataEnvironment();
        }
    }
}

// A journal copied from elsewhere is played back by the engine as the database's own: it wrote the other
// database's pages into the file and cut it to that database's size. It is set aside, and the database
// (the project database holds the user's fields) stays as it was.
TEST_F(DatabaseStart, AJournalOfAnotherDatabaseIsSetAsideAndTheDatabaseStaysAsItWas)
{
    const QString other = file(QStringLiteral("anderswo.sqlite"));
    createDatabaseFile(other, QStringLiteral("CREATE TABLE t (x INTEGER);"));
    dieInAUnit(other, manyRows);
    const QByteArray journal = readBytes(journalPath(other));

    for (const QString &name : {dbtZEFFileName, dbZEFFileName}) {
        SCOPED_TRACE(name.toStdString());
        resetDataEnvironment();
        addField(name, QStringLiteral("Bergwald"));
        const QByteArray before = readBytes(file(name));
        writeBytes(journalPath(file(name)), journal);
        scriptedDialogs().answerMsgBox(vbOK);

        EXPECT_TRUE(FnInitDB());
        resetDataEnvironment();
        const QString prompt = scriptedDialogs().msgBoxes().back().prompt;
        EXPECT_TRUE(
            prompt.startsWith(QStringLiteral("Neben der Datenbank '%1' lag eine Journaldatei, die nicht "
                                             "zu ihr gehört: zurückgespielt hätte sie die Datenbank "
                                             "beschädigt (")
                                  .arg(file(name))))
            << prompt.toStdString();
        EXPECT_TRUE(prompt.endsWith(QStringLiteral("' beiseitegelegt; die Datenbank ist unverändert.")))
            << prompt.toStdString();
        EXPECT_EQ(scriptedDialogs().msgBoxes().back().buttons, vbOKOnly | vbExclamation);
        EXPECT_EQ(readBytes(file(name)), before);
        EXPECT_EQ(fields(name), QStringList {QStringLiteral("'Bergwald'")});
        // Kept under a name that says what it is.
        const QStringList aside = QDir(folder.path()).entryList({name + QStringLiteral("-journal.fremd-*")});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(prompt.contains(file(aside[0])));
        EXPECT_EQ(readBytes(file(aside[0])), journal);
        EXPECT_NE(readBytes(journalPath(file(name))).left(8), journalMagic);
    }
}

// A journal that does not belong and cannot be set aside (the folder may not be written): the database is
// not opened, so that nothing plays the journal back.
TEST_F(DatabaseStart, AJournalOfAnotherDatabaseThatCannotBeSetAsideKeepsTheDatabaseClosed)
{
    const QString other = file(QStringLiteral("anderswo.sqlite"));
    createDatabaseFile(other, QStringLiteral("CREATE TABLE t (x INTEGER);"));
    dieInAUnit(other, manyRows);
    addField(dbtZEFFileName, QStringLiteral("Bergwald"));
    writeBytes(journalPath(file(dbtZEFFileName)), readBytes(journalPath(other)));
    const QByteArray before = readBytes(file(dbtZEFFileName));
    // Permissions do not bind root: then the start runs as an unprivileged user.
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(folder.path(), readOnly));
    checkInChildProcess(
        [&] {
            for (int i = 0; i < 8; ++i)
                scriptedDialogs().answerMsgBox(vbOK);
            FnInitDB();
            const QStringList told = scriptedDialogs().prompts();
            for (const QString &prompt : told)
                std::fprintf(stderr, "%s\n", qPrintable(prompt));
            return told.filter(QStringLiteral("Neben der Datenbank"))
                       .value(0)
                       .endsWith(
                           QStringLiteral("die Datenbank wird nicht geöffnet. Bitte '%1' entfernen und das "
                                          "Programm erneut starten.")
                               .arg(journalPath(file(dbtZEFFileName))))
                && DataEnv1.ConndbtZEF.state() == 0;
        },
        geteuid() == 0);
    ASSERT_TRUE(QFile::setPermissions(folder.path(), readOnly | QFile::WriteOwner));
    EXPECT_EQ(readBytes(file(dbtZEFFileName)), before);
}

// A journal that needs playing back is checked in a copy in the temporary folder first. Where that copy
// cannot be made there (the temporary folder full or too small, or one that may not be written), the
// journal is not played back unchecked (one from elsewhere cut the project database to another's size):
// the start says why, naming the journal and the temporary folder, and leaves both files as they are. The
// full folder is a small file system of its own under onSmallDisks.sh, else a limit on the size of the
// files the start may write, which fails the copy as a too small folder does.
TEST_F(DatabaseStart, AJournalThatCannotBeCheckedIsNotPlayedBackAndBothFilesStayAsTheyAre)
{
    const QString other = file(QStringLiteral("anderswo.sqlite"));
    createDatabaseFile(other, QStringLiteral("CREATE TABLE t (x INTEGER);"));
    dieInAUnit(other, manyRows);
    const QByteArray strayJournal = readBytes(journalPath(other));
    // A journal of a larger database, of a unit that changed only a few of its pages: a copy of the
    // database and this journal fit where playing it back, which makes the copy that database's size,
    // does not.
    const QString larger = file(QStringLiteral("groesser.sqlite"));
    createDatabaseFile(larger, QStringLiteral("CREATE TABLE t (x INTEGER);"));
    runSql(larger, manyRows);
    dieInAUnit(larger,
               "PRAGMA secure_delete = OFF; DELETE FROM viel; CREATE TABLE a (y); CREATE TABLE b (y); "
               "CREATE TABLE c (y)");
    const QByteArray growingJournal = readBytes(journalPath(larger));
    const bool root = ::geteuid() == 0;
    FullDisk full;
    QTemporaryDir roomy;
    QTemporaryDir unwritable;
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(unwritable.path(), readOnly));
    // Root's own folder, which the unprivileged user may not enter, or the user's own closed to the user.
    QTemporaryDir unenterable;
    ASSERT_TRUE(QDir(unenterable.path()).mkdir(QStringLiteral("tmp")));
    if (!root) {
        ASSERT_TRUE(QFile::setPermissions(unenterable.path(), QFile::Permissions()));
    }
    // The whole program folder goes to the unprivileged user where the test runs as root: there permissions
    // bind only that user.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), readOnly | QFile::WriteOwner));
    struct Place
    {
        const char *name;
        QString folder;
        QString cause;
        QByteArray journal;
        bool fill = false;
        // Files grow no larger than the database (a folder with just room for the copy).
        bool roomForTheCopy = false;
        // What to do, when not room to be made.
        QString remedy = QStringLiteral("Bitte im temporären Ordner Platz schaffen");
    };
    QString tooSmall = full.cause();
    tooSmall[0] = tooSmall[0].toLower();
    const Place places[] = {
        {"a full temporary folder", full.folder(), tooSmall, strayJournal, true},
        // (Room would not help: the user is told to get the right to write there.)
        {"a temporary folder that may not be written", unwritable.path(),
         QStringLiteral("keine Schreibberechtigung im Ordner"), strayJournal, false, false,
         QStringLiteral("Bitte diesem Benutzer das Schreiben im temporären Ordner erlauben (das darf sein "
                        "Besitzer oder der Verwalter des Rechners)")},
        // (Named as the folder that may not be entered, not as a missing one.)
        {"a temporary folder in one that may not be entered",
         QDir(unenterable.path()).filePath(QStringLiteral("tmp")),
         QStringLiteral("der Ordner „%1“ darf nicht betreten werden%2")
             .arg(unenterable.path(),
                  root ? QString() : QStringLiteral(" (er gehört diesem Benutzer selbst)")),
         strayJournal, false, false,
         QStringLiteral("Bitte diesem Benutzer erlauben, den Ordner '%1' zu betreten (das darf sein Besitzer "
                        "oder der Verwalter des Rechners)")
             .arg(unenterable.path())},
        // (Named as TMPDIR names it, not as the empty folder Qt makes of it.)
        {"a temporary folder that does not exist", roomy.filePath(QStringLiteral("fehlt")),
         QStringLiteral("der Ordner ist nicht vorhanden"), strayJournal, false, false,
         QStringLiteral("Bitte den temporären Ordner '%1' anlegen")
             .arg(roomy.filePath(QStringLiteral("fehlt")))},
        // (What the engine says of the failed write follows.)
        {"a temporary folder too small to play the journal back in the copy", roomy.path(),
         QStringLiteral("die Journaldatei lässt sich in der Kopie nicht zurückspielen ("), growingJournal,
         false, true},
    };
    for (const QString &name : {dbZEFFileName, dbtZEFFileName}) {
        for (const Place &place : places) {
            SCOPED_TRACE(name.toStdString() + ", " + place.name);
            // (Fresh databases: one the journal was played into unchecked is lost, and a start on a full disk
            // may leave a journal beside another.)
            resetDataEnvironment();
            for (const QString &made : {dbZEFFileName, dbtZEFFileName, dbBIFileName}) {
                QFile::remove(file(made));
                QFile::remove(journalPath(file(made)));
            }
            createMissingDatabases(folder.path());
            addField(name, QStringLiteral("Bergwald"));
            const QString database = file(name);
            const QString journal = journalPath(database);
            writeBytes(journal, place.journal);
            const QByteArray before = readBytes(database);
            if (root) {
                for (const QString &path :
                     QStringList {folder.path(), file(dbZEFFileName), file(dbtZEFFileName),
                                  file(dbBIFileName), journal, full.folder(), roomy.path()})
                    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), nobodyUser, nobodyUser), 0);
            }
            checkInChildProcess(
                [&] {
                    qputenv("TMPDIR", QFile::encodeName(place.folder));
                    if (place.fill)
                        full.fill();
                    if (place.roomForTheCopy) {
                        std::signal(SIGXFSZ, SIG_IGN);
                        const rlimit limit {rlim_t(before.size()), RLIM_INFINITY};
                        setrlimit(RLIMIT_FSIZE, &limit);
                    }
                    for (int i = 0; i < 8; ++i)
                        scriptedDialogs().answerMsgBox(vbOK);
                    FnInitDB();
                    // (What the test writes to its error channel grows no more under the stand-in's limit.)
                    rlimit limit {};
                    getrlimit(RLIMIT_FSIZE, &limit);
                    limit.rlim_cur = limit.rlim_max;
                    setrlimit(RLIMIT_FSIZE, &limit);
                    const QStringList told = scriptedDialogs().prompts();
                    for (const QString &prompt : told)
                        std::fprintf(stderr, "%s\n", qPrintable(prompt));
                    const Connection &connection
                        = name == dbZEFFileName ? DataEnv1.ConndbZEF : DataEnv1.ConndbtZEF;
                    const QString head
                        = QStringLiteral(
                              "Neben der Datenbank '%1' liegt die Journaldatei '%2', die beim Öffnen "
                              "in die Datenbank zurückgespielt würde. Ob sie zu ihr gehört, prüft ZEF "
                              "vorher an einer Kopie im temporären Ordner '%3'; das ist nicht möglich: ")
                              .arg(database, journal, place.folder);
                    const QString tail = QStringLiteral(". Die Datenbank wird nicht geöffnet, und beide "
                                                        "Dateien bleiben, wie sie sind. %1 oder mit der "
                                                        "Umgebungsvariablen TMPDIR einen Ordner "
                                                        "nennen, in dem ZEF schreiben darf und genug Platz "
                                                        "ist, und ZEF dann erneut starten.")
                                             .arg(place.remedy);
                    const QStringList about = told.filter(QStringLiteral("Neben der Datenbank"));
                    return about.size() == 1 && about[0].startsWith(head + place.cause)
                        && about[0].endsWith(tail) && connection.state() == 0;
                },
                root);
            EXPECT_EQ(readBytes(database), before);
            EXPECT_EQ(readBytes(journal), place.journal);
            EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.fremd-*")}).isEmpty());
            QFile::remove(journal);
        }
    }
    // (Opened again, so that it can be removed.)
    QFile::setPermissions(unenterable.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The working database holds only a copy of the open field: missing or damaged, it is made again empty and
// the user opens a field as usual; a damaged one is kept beside it.
TEST_F(DatabaseStart, AMissingOrDamagedWorkingDatabaseIsMadeAgainEmpty)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> spoil;
        QString reason; // the damage named, empty for a missing file
    };
    const Case cases[] = {
        {"missing", [](const QString &path) { ASSERT_TRUE(QFile::remove(path)); }, {}},
        {"no database",
         [](const QString &path) { writeBytes(path, QByteArray("KeyFeld;D1\r\n").repeated(400)); },
         QStringLiteral("file is not a database")},
        {"zero bytes", [](const QString &path) { writeBytes(path, {}); },
         QStringLiteral("sie ist leer (0 Byte)")},
        // What a journal played back from elsewhere left: the file cut to its first pages, within its schema
        // or after it.
        {"cut",
         [](const QString &path) { ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 2 * 4096), 0); },
         QStringLiteral("database disk image is malformed")},
        {"cut after its schema",
         [](const QString &path) {
             runSql(path, manyRows);
             ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 60 * 4096), 0);
         },
         QStringLiteral("database disk image is malformed")},
        // The first page of a table overwritten (the check reads each table's first rows).
        {"a table's first page",
         [](const QString &path) { overwritePage(path, rootPage(path, QStringLiteral("Feld"))); },
         QStringLiteral("die Tabelle „Feld“ lässt sich nicht lesen: database disk image is malformed")},
        {"another program's",
         [](const QString &path) {
             ASSERT_TRUE(QFile::remove(path));
             createDatabaseFile(path, QStringLiteral("CREATE TABLE Rechnung (Nr INTEGER);"));
         },
         QStringLiteral("es fehlen Tabellen des Programms: Feld, DatQuelle, Kollektiv, Aufnahme, Baum und ")},
        // The program's tables with other columns, which every step that reads or writes them would meet.
        {"tables with other columns",
         [](const QString &path) {
             runSql(path,
                    "DROP TABLE Bestand; CREATE TABLE Bestand (KeyBArt, mBHD); DROP TABLE Feld; "
                    "CREATE TABLE Feld (a, b)");
         },
         QStringLiteral("es fehlen Spalten des Programms: Feld.KeyFeld, Feld.Hauptbaumart, Feld.Zielsetzung, "
                        "Feld.dQuelle, Feld.VflName und 18 weitere). Sie wurde")},
    };
    const QString path = file(dbtZEFFileName);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetDataEnvironment();
        for (const QString &name : filesBeside())
            if (name.contains(QStringLiteral("beschaedigt")))
                QFile::remove(file(name));
        addField(dbtZEFFileName, QStringLiteral("Bergwald"));
        c.spoil(path);
        const QByteArray spoilt = readBytes(path);
        const std::size_t before = scriptedDialogs().msgBoxes().size();
        scriptedDialogs().answerMsgBox(vbOK);

        EXPECT_TRUE(FnInitDB());
        ASSERT_EQ(scriptedDialogs().msgBoxes().size(), before + 1);
        const auto &told = scriptedDialogs().msgBoxes().back();
        EXPECT_EQ(told.buttons, vbOKOnly | vbExclamation);
        const QStringList kept
            = QDir(folder.path()).entryList({QStringLiteral("dbtZEF.beschaedigt-*.sqlite")});
        if (c.reason.isEmpty()) {
            EXPECT_EQ(told.prompt,
                      QStringLiteral("Die Arbeitsdatenbank '%1' fehlte; sie wurde leer neu angelegt. "
                                     "Bitte ein Feld öffnen (\"Datei öffnen...\").")
                          .arg(path));
            EXPECT_TRUE(kept.isEmpty());
        } else {
            EXPECT_TRUE(told.prompt.startsWith(
                QStringLiteral("Die Arbeitsdatenbank '%1' ist beschädigt (%2").arg(path, c.reason)))
                << told.prompt.toStdString();
            ASSERT_EQ(kept.size(), 1);
            EXPECT_TRUE(told.prompt.endsWith(
                QStringLiteral(
                    "). Sie wurde unter dem Namen '%1' beiseitegelegt und leer neu angelegt; bitte das "
                    "Feld erneut öffnen (\"Datei öffnen...\").")
                    .arg(file(kept[0]))))
                << told.prompt.toStdString();
            EXPECT_EQ(readBytes(file(kept[0])), spoilt);
        }
        // Empty, with the program's tables and its settings row, and open.
        EXPECT_EQ(DataEnv1.ConndbtZEF.state(), 1);
        EXPECT_TRUE(missingTables(DatabaseKind::Working, DataEnv1.ConndbtZEF).isEmpty());
        EXPECT_EQ(intScalar(DataEnv1.ConndbtZEF, QStringLiteral("SELECT count(*) FROM gEinstellen")), 1);
        EXPECT_EQ(intScalar(DataEnv1.ConndbtZEF, QStringLiteral("SELECT count(*) FROM Feld")), 0);
    }
    // A sound one is left as it is, and the next start says nothing.
    resetDataEnvironment();
    addField(dbtZEFFileName, QStringLiteral("Bergwald"));
    const std::size_t before = scriptedDialogs().msgBoxes().size();
    EXPECT_TRUE(FnInitDB());
    EXPECT_EQ(scriptedDialogs().msgBoxes().size(), before);
    // The start's probe of writing, which need not wait for the disk, leaves the connections waiting for it
    // at their commits (FULL).
    for (Connection *c : {&DataEnv1.ConndbZEF, &DataEnv1.ConndbtZEF, &DataEnv1.ConndbBI})
        EXPECT_EQ(intScalar(*c, QStringLiteral("PRAGMA synchronous")), 2);
    resetDataEnvironment();
    EXPECT_EQ(fields(dbtZEFFileName), QStringList {QStringLiteral("'Bergwald'")});
}

// A damaged working database that another program holds open is left to it: neither set aside nor made
// again under that program.
TEST_F(DatabaseStart, ADamagedWorkingDatabaseThatAnotherProgramHoldsIsLeftToIt)
{
    const QString path = file(dbtZEFFileName);
    overwritePage(path, rootPage(path, QStringLiteral("Feld")));
    const QByteArray spoilt = readBytes(path);
    ReadingProgram reader(path);

    EXPECT_TRUE(FnInitDB());
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty())
        << scriptedDialogs().prompts().join(u'\n').toStdString();
    resetDataEnvironment();
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("dbtZEF.beschaedigt-*")}).isEmpty());
    EXPECT_EQ(readBytes(path), spoilt);
}

// Something in the place of the working database's journal that keeps it from being read or written: the
// start ends (a named pipe made it wait for ever) and says what is in the way, naming the journal. Each
// start runs in a process of its own, which a start that waits for ever cannot hold up.
TEST_F(DatabaseStart, WhatIsInThePlaceOfTheJournalIsNamed)
{
    const QString database = file(dbtZEFFileName);
    const QString journal = journalPath(database);
    const QString shownJournal = QDir::toNativeSeparators(journal);
    const bool root = geteuid() == 0;
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
        // The message that names the working database, and whether the generic one comes first.
        QString named;
        bool asNobody = false;
    };
    const Case cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0); },
         QStringLiteral(
             "Die Datenbank '%1' kann nicht geöffnet werden (die benannte Pipe (FIFO) '%2' ist im Weg).")
             .arg(database, shownJournal)},
        {"a link to a file",
         [&] {
             writeBytes(file(QStringLiteral("anderes-journal")), QByteArray(512, '\0'));
             ASSERT_TRUE(QFile::link(QStringLiteral("anderes-journal"), journal));
         },
         QStringLiteral(
             "Die Datenbank '%1' kann nicht geöffnet werden (die Verknüpfung '%2' auf '%3' ist im Weg): ")
             .arg(database, shownJournal, file(QStringLiteral("anderes-journal")))},
        {"a link to nothing",
         [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/zef-nirgends/journal"), journal)); },
         QStringLiteral("In die Datenbank '%1' kann nicht geschrieben werden: die Verknüpfung '%2' auf "
                        "'/zef-nirgends/journal' ist im Weg.")
             .arg(database, shownJournal)},
        // Permissions do not bind root: then the start runs as an unprivileged user, and the journal is
        // root's.
        {"a journal that may not be written",
         [&] {
             makeUnwritableJournal(journal,
                                   {folder.path(), file(dbZEFFileName), database, file(dbBIFileName)});
         },
         root ? QStringLiteral(
                    "In die Datenbank '%1' kann nicht geschrieben werden: die Journaldatei '%2' gehört "
                    "dem Benutzer „root“ und darf von diesem Programm nicht geschrieben werden.")
                    .arg(database, shownJournal)
              : QStringLiteral(
                    "In die Datenbank '%1' kann nicht geschrieben werden: die Journaldatei '%2' ist "
                    "schreibgeschützt.")
                    .arg(database, shownJournal),
         root},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(journal);
        c.prepare();
        // (A start that waits for ever is ended.)
        checkInChildProcess(
            [&] {
                scriptedDialogs().answerMsgBox(vbOK);
                scriptedDialogs().answerMsgBox(vbOK);
                const bool usable = FnInitDB();
                const auto &boxes = scriptedDialogs().msgBoxes();
                for (const auto &box : boxes)
                    std::fprintf(stderr, "%s\n", qPrintable(box.prompt));
                return !usable && boxes.size() == 2 && boxes[0].prompt == accessFailed
                    && boxes[1].prompt.startsWith(c.named) && boxes[1].buttons == (vbOKOnly | vbExclamation)
                    && DataEnv1.ConndbZEF.state() == 1;
            },
            c.asNobody);
        QFile::remove(journal);
    }
}

// A working database that is gone while the journal of a unit that died on it still lies beside its name:
// the journal belongs to the file that is gone. Beside the new file the engine would play it back into it,
// so that the database said to be made anew empty would hold the old one's pages again. It is set aside,
// and the start says so.
TEST_F(DatabaseStart, TheJournalOfAMissingWorkingDatabaseIsSetAsideNotPlayedBackIntoTheNewOne)
{
    const QString path = file(dbtZEFFileName);
    addField(dbtZEFFileName, QStringLiteral("Bergwald"));
    dieInAUnit(path, (QByteArray("DELETE FROM Feld; ") + manyRows).constData());
    const QByteArray journal = readBytes(journalPath(path));
    ASSERT_TRUE(QFile::remove(path));
    scriptedDialogs().answerMsgBox(vbOK);

    EXPECT_TRUE(FnInitDB());
    const QStringList aside
        = QDir(folder.path()).entryList({QStringLiteral("dbtZEF.sqlite-journal.fremd-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readBytes(file(aside[0])), journal);
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(
        scriptedDialogs().msgBoxes()[0].prompt,
        QStringLiteral("Die Arbeitsdatenbank '%1' fehlte; sie wurde leer neu angelegt. Ihre Journaldatei "
                       "'%2', die noch neben dem Namen lag, wurde unter dem Namen '%3' beiseitegelegt. "
                       "Bitte ein Feld öffnen (\"Datei öffnen...\").")
            .arg(path, journalPath(path), file(aside[0])));
    EXPECT_EQ(DataEnv1.ConndbtZEF.state(), 1);
    EXPECT_EQ(intScalar(DataEnv1.ConndbtZEF, QStringLiteral("SELECT count(*) FROM Feld")), 0);
    resetDataEnvironment();
    EXPECT_EQ(damageOfDatabaseFile(path, DamageCheck::EveryIndex), QString());
    EXPECT_EQ(fields(dbtZEFFileName), QStringList());
}

// A start killed while it checks a journal at a copy (here by the system, as the copy grows beyond the files
// the start may write, while the journal is played back in it) leaves the copy and its journal in the
// temporary folder. The next start clears them, whatever else it finds.
TEST_F(DatabaseStart, TheCopyAKilledStartLeftInTheTemporaryFolderIsClearedByTheNextStart)
{
    // A journal of a larger database, of a unit that changed a few of its pages: the copies of the database
    // and this journal fit within the limit, its playing back does not.
    const QString larger = file(QStringLiteral("groesser.sqlite"));
    createDatabaseFile(larger, QStringLiteral("CREATE TABLE t (x INTEGER);"));
    runSql(larger, manyRows);
    dieInAUnit(larger,
               "PRAGMA secure_delete = OFF; DELETE FROM viel; CREATE TABLE a (y); CREATE TABLE b (y)");
    const QString project = file(dbZEFFileName);
    writeBytes(journalPath(project), readBytes(journalPath(larger)));
    const QTemporaryDir temporary;
    const ScopedEnvironment variables({{"TMPDIR", QFile::encodeName(temporary.path()).constData()}});
    const auto copies = [&] {
        return QDir(temporary.path()).entryList({QStringLiteral("zef-kopie-*")}, QDir::Dirs | QDir::Hidden);
    };

    const pid_t start = ::fork();
    if (start == 0) {
        const rlimit noCore {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const rlimit limit {rlim_t(QFileInfo(project).size()), RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        scriptedDialogs().setLenientMsgBoxes(true);
        FnInitDB();
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(start, &status, 0), start);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the start was not killed: " << status;
    const QStringList left = copies();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(QDir(temporary.filePath(left[0])).entryList(QDir::Files),
              (QStringList {dbZEFFileName, dbZEFFileName + QStringLiteral("-journal")}));

    scriptedDialogs().setLenientMsgBoxes(true);
    FnInitDB();
    scriptedDialogs().setLenientMsgBoxes(false);
    EXPECT_EQ(copies(), QStringList());
}
