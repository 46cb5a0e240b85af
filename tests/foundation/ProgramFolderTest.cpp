// One program per program folder, with real second programs (child processes): a second start on the same
// folder is refused at once and names the running one; a program that died keeps no one out.
#include "common/DatabaseTestSupport.h"
#include "common/FreshProcess.h"
#include "common/SmallDisks.h"
#include "common/TestSupport.h"

#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ProgramFolder.h"
#include "foundation/modAdoFM.h"
#include "platform/ProgramFolderLock.h"
#include "platform/ProgramInfo.h"
#include "platform/VbTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// What the start tells about the program running on the folder.
QString refusal(const QString &folder, const QString &holder)
{
    return QStringLiteral(
               "Im Datenordner „%1“ läuft schon ZEF: %2. Ein Datenordner dient nur einem "
               "Programm zugleich, sonst mischen sich die Daten beider in seiner Arbeitsdatenbank.\n\n"
               "Bitte das laufende Programm beenden und ZEF dann erneut starten, oder ZEF mit einem "
               "anderen Datenordner starten: die Umgebungsvariable ZEF_HOME nennt ihn.")
        .arg(folder, holder);
}

} // namespace

TEST(ProgramFolder, ASecondStartOnTheFolderIsRefusedAndADeadProgramKeepsNoOneOut)
{
    TempProgramFolder folder;
    QTemporaryDir otherFolder;
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15);

    // The first program runs on the folder.
    WaitingProcess first([] {
        if (!claimProgramFolder())
            std::_Exit(4);
    });
    ASSERT_TRUE(first.begun());
    EXPECT_TRUE(QFileInfo::exists(folder.file(ProgramFolderLock::fileName)));

    // A second start on the same folder is refused, with the first one named.
    scriptedDialogs().answerMsgBox(vbOK);
    EXPECT_FALSE(claimProgramFolder());
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(
        scriptedDialogs().msgBoxes()[0].prompt,
        refusal(folder.path(), QStringLiteral("„%1“ (Prozess %2)").arg(program).arg(first.processId())));
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons, vbOKOnly | vbExclamation);

    // On another folder (ZEF_HOME) it starts.
    setProgramFolderOverride(otherFolder.path());
    EXPECT_TRUE(claimProgramFolder());
    setProgramFolderOverride(folder.path());

    // The first program dies: its lock went with it, though its file stays.
    first.kill();
    ASSERT_TRUE(QFileInfo::exists(folder.file(ProgramFolderLock::fileName)));
    EXPECT_TRUE(claimProgramFolder());
    EXPECT_EQ(scriptedDialogs().msgBoxes().size(), 1u);

    // Now this program holds the folder: a new start after it is refused and names it.
    EXPECT_EQ(
        resultOfFreshProcess(QStringLiteral("ProgramFolderFreshProcess.startsOnTheFolder"), folder.path()),
        refusal(folder.path(),
                QStringLiteral("„%1“ (Prozess %2)").arg(program).arg(QCoreApplication::applicationPid())));
}

// Run by the test above in a new process: starts on the folder it is given and writes what it was told.
TEST(ProgramFolderFreshProcess, startsOnTheFolder)
{
    if (!inFreshProcess())
        GTEST_SKIP() << "runs as a child process of ProgramFolder.ASecondStartOnTheFolderIsRefused...";
    setProgramFolderOverride(freshProcessInput());
    scriptedDialogs().answerMsgBox(vbOK);
    const bool started = claimProgramFolder();
    writeFreshProcessResult(started ? QStringLiteral("gestartet")
                                    : scriptedDialogs().msgBoxes().at(0).prompt);
}

namespace {

// What the start says where it cannot make sure that it runs alone on the folder.
QString cannotLock(const QString &folder, const QString &cause, const QString &remedy)
{
    return QStringLiteral("ZEF kann im Datenordner „%1“ nicht sicherstellen, dass kein zweites ZEF zugleich "
                          "auf ihm läuft: %2. Zwei Programme auf einem Ordner mischten ihre Daten in seiner "
                          "Arbeitsdatenbank; darum startet ZEF nicht.\n\n%3")
        .arg(folder, cause, remedy);
}

const QString orAnotherFolder = QStringLiteral(
    "oder ZEF mit einem anderen Datenordner starten: die Umgebungsvariable ZEF_HOME nennt ihn.");

// Gives the paths to the unprivileged user, as whom the start then runs.
void handOver(const QStringList &paths)
{
    for (const QString &path : paths)
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), nobodyUser, nobodyUser), 0)
            << path.toStdString();
}

} // namespace

// Where the lock cannot be taken, a second program could run beside the first: the start refuses to run,
// says why, naming the file, and what to do. It follows no link (the lock would open, cut and write the
// file it points to, or make one where it points to nothing) and changes nothing it finds. Permissions do
// not bind root: there the start runs as an unprivileged user where the case needs one.
TEST(ProgramFolder, WhereTheLockCannotBeTakenTheStartIsRefusedAndChangesNothing)
{
    const bool root = ::geteuid() == 0;
    QTemporaryDir outside;
    const QString document = outside.filePath(QStringLiteral("brief.odt"));
    const QByteArray letter = "Lieber Hans, ...";
    const QString nowhere = outside.filePath(QStringLiteral("fehlt.odt"));
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    struct Case
    {
        const char *name;
        std::function<void(const QString &folder, const QString &lock)> prepare;
        QString cause; // %1 the lock file
        QString remedy; // %1 the lock file, %2 the folder
        // Where the test runs as root: the start runs as the unprivileged user, to whom prepare() gave
        // the files; and whether the case needs root (to give a file to another user).
        bool unprivileged = false;
        bool onlyAsRoot = false;
    };
    const QString removeLink = QStringLiteral(
        "Bitte die Verknüpfung „%1“ entfernen (die Datei, auf die sie verweist, bleibt dabei unberührt) und "
        "ZEF erneut starten, ");
    const Case cases[] = {
        {"a link to a document", [&](const QString &, const QString &lock) { QFile::link(document, lock); },
         QStringLiteral("„%1“ ist eine Verknüpfung auf „") + document + QStringLiteral("“"),
         removeLink + orAnotherFolder},
        {"a link to nothing", [&](const QString &, const QString &lock) { QFile::link(nowhere, lock); },
         QStringLiteral("„%1“ ist eine Verknüpfung auf „") + nowhere + QStringLiteral("“"),
         removeLink + orAnotherFolder},
        {"a folder", [](const QString &, const QString &lock) { QDir().mkdir(lock); },
         QStringLiteral("„%1“ ist ein Ordner"),
         QStringLiteral("Bitte den Ordner „%1“ entfernen oder umbenennen und ZEF erneut starten, ")
             + orAnotherFolder},
        {"a read-only lock file of the user's own",
         [&](const QString &folder, const QString &lock) {
             writeBytes(lock, "");
             QFile::setPermissions(lock, QFile::ReadOwner | QFile::ReadOther);
             if (root)
                 handOver({folder, lock});
         },
         QStringLiteral("die Sperrdatei „%1“ ist schreibgeschützt"),
         QStringLiteral("Bitte die Datei „%1“ löschen (ZEF legt sie neu an) und ZEF erneut starten, ")
             + orAnotherFolder,
         true},
        // Another user's files, which this one may not write; nothing runs on the folder.
        {"another user's old lock in a folder where only a file's owner may remove it",
         [&](const QString &folder, const QString &lock) {
             writeBytes(lock, "4711\nforst-03\n");
             ::chmod(QFile::encodeName(folder).constData(), 01777);
         },
         QStringLiteral(
             "die Sperrdatei „%1“ gehört dem Benutzer „root“ und darf von diesem Programm nicht "
             "geschrieben werden, und der Ordner lässt eine Datei nur von ihrem Besitzer entfernen"),
         QStringLiteral("Auf dem Ordner läuft kein ZEF. Bitte die Datei „%1“ von ihrem Besitzer oder dem "
                        "Verwalter des Rechners löschen lassen und ZEF erneut starten, ")
             + orAnotherFolder,
         true, true},
        {"another user's old lock in a folder it may not write",
         [&](const QString &, const QString &lock) { writeBytes(lock, "4711\nforst-03\n"); },
         QStringLiteral("die Sperrdatei „%1“ gehört dem Benutzer „root“ und darf von diesem Programm nicht "
                        "geschrieben werden, und im Ordner darf es keine eigene anlegen"),
         QStringLiteral("Bitte ZEF mit einem eigenen Datenordner starten, in dem Sie schreiben dürfen: die "
                        "Umgebungsvariable ZEF_HOME nennt ihn. Oder sich das Schreibrecht im Ordner „%2“ "
                        "geben lassen."),
         true, true},
        {"another user's lock file it may not read",
         [&](const QString &folder, const QString &lock) {
             writeBytes(lock, "4711\nforst-03\n");
             QFile::setPermissions(lock, QFile::ReadOwner | QFile::WriteOwner);
             handOver({folder});
         },
         QStringLiteral("die Sperrdatei „%1“ gehört dem Benutzer „root“, und dieses Programm darf sie weder "
                        "lesen noch schreiben: ob ein ZEF auf dem Ordner läuft, lässt sich nicht prüfen"),
         QStringLiteral(
             "Bitte, wenn auf dem Ordner kein ZEF läuft, die Datei „%1“ löschen (das dürfen Sie in "
             "diesem Ordner) und ZEF erneut starten, ")
             + orAnotherFolder,
         true, true},
        {"another user's file that is no lock",
         [&](const QString &folder, const QString &lock) {
             writeBytes(lock, "Meine Notizen zum Bergmischwald\n");
             handOver({folder});
         },
         QStringLiteral(
             "die Datei „%1“ gehört dem Benutzer „root“, ist keine Sperrdatei von ZEF und darf von "
             "diesem Programm nicht geschrieben werden"),
         QStringLiteral(
             "Bitte die Datei „%1“ umbenennen (oder löschen, wenn sie nicht gebraucht wird; beides "
             "dürfen Sie in diesem Ordner) und ZEF erneut starten, ")
             + orAnotherFolder,
         true, true},
        // As in a shared installation: the databases may be written, the folder not.
        {"a read-only program folder",
         [&](const QString &folder, const QString &) {
             const QStringList databases = createMissingDatabases(folder);
             QFile::setPermissions(folder, readOnly);
             if (root)
                 handOver(databases);
         },
         QStringLiteral("im Ordner lässt sich die Sperrdatei „%1“ nicht anlegen (keine Schreibberechtigung "
                        "im Ordner)"),
         QStringLiteral("Bitte ZEF mit einem eigenen Datenordner starten, in dem Sie schreiben dürfen: die "
                        "Umgebungsvariable ZEF_HOME nennt ihn. Oder sich das Schreibrecht im Ordner „%2“ "
                        "geben lassen."),
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.onlyAsRoot && !root) {
            skippedCase(c.name, QStringLiteral("Only root can give a file to another user"));
            continue;
        }
        writeBytes(document, letter);
        QFile::remove(nowhere);
        TempProgramFolder folder;
        QFile::setPermissions(folder.path(), readOnly | QFile::WriteOwner);
        const QString lock = folder.file(ProgramFolderLock::fileName);
        c.prepare(folder.path(), lock);
        const QFileInfo before(lock);
        const auto filledIn = [&](QString text) {
            return text.replace(QStringLiteral("%1"), lock).replace(QStringLiteral("%2"), folder.path());
        };
        checkInChildProcess(
            [&] {
                scriptedDialogs().answerMsgBox(vbOK);
                const bool started = claimProgramFolder();
                const auto &boxes = scriptedDialogs().msgBoxes();
                for (const auto &box : boxes)
                    std::fprintf(stderr, "%s\n", qPrintable(box.prompt));
                return !started && boxes.size() == 1
                    && boxes[0].prompt == cannotLock(folder.path(), filledIn(c.cause), filledIn(c.remedy))
                    && boxes[0].buttons == (vbOKOnly | vbExclamation);
            },
            root && c.unprivileged);
        // What was there stays as it was; nothing is made where the link points.
        const QFileInfo after(lock);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(readBytes(document), letter);
        EXPECT_FALSE(QFileInfo::exists(nowhere));
        QFile::setPermissions(folder.path(), readOnly | QFile::WriteOwner);
    }
}

// A lock file the program did not make (a file of the user's under that name, or one another user made
// writable for all) still serves as the lock, but is never cut or written: a second start is refused while
// the first runs, and the file keeps its bytes.
TEST(ProgramFolder, ALockFileItDidNotMakeServesButIsNeverWritten)
{
    const bool root = ::geteuid() == 0;
    const QByteArray notes = "Meine Notizen zum Bergmischwald\n";
    for (const bool anotherUsers : {false, true}) {
        SCOPED_TRACE(anotherUsers ? "another user's" : "the user's own");
        if (anotherUsers && !root) {
            skippedCase("another user's lock file",
                        QStringLiteral("Only root can give a file to another user"));
            continue;
        }
        TempProgramFolder folder;
        const QString lock = folder.file(ProgramFolderLock::fileName);
        writeBytes(lock, notes);
        // Root's file, writable for all, and the programs run as the unprivileged user.
        if (anotherUsers) {
            QFile::setPermissions(folder.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                      | QFile::ExeOther);
            QFile::setPermissions(
                lock, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
        }
        WaitingProcess first([&] {
            if (anotherUsers && (::setgid(nobodyUser) != 0 || ::setuid(nobodyUser) != 0))
                std::_Exit(5);
            if (!claimProgramFolder())
                std::_Exit(4);
        });
        ASSERT_TRUE(first.begun());
        checkInChildProcess(
            [&] {
                scriptedDialogs().answerMsgBox(vbOK);
                return !claimProgramFolder() && scriptedDialogs().msgBoxes().size() == 1
                    && scriptedDialogs().msgBoxes()[0].prompt.startsWith(
                        QStringLiteral("Im Datenordner „%1“ läuft schon ZEF: ").arg(folder.path()));
            },
            anotherUsers);
        first.kill();
        EXPECT_EQ(readBytes(lock), notes);
    }
}

namespace {

// An unprivileged account of the computer, as whom the test (run as root) starts a program: its own user
// and group, maybe a group it shares with another account, and the usual umask.
struct Account
{
    uid_t user;
    gid_t group;
};
// A second account beside nobody: the system needs no entry for it to run a process as it.
constexpr uid_t secondUser = 65533;
constexpr gid_t sharedGroup = 65532;
constexpr Account firstAccount {nobodyUser, nobodyUser};
constexpr Account secondAccount {secondUser, secondUser};

void become(const Account &account, gid_t alsoIn = 0, mode_t umask = 022)
{
    ::umask(umask);
    const gid_t groups[] = {alsoIn};
    if (::setgroups(alsoIn ? 1 : 0, groups) != 0 || ::setgid(account.group) != 0
        || ::setuid(account.user) != 0)
        std::_Exit(5);
}

// The account's program starts on the folder (a real second process): true when the start went as
// `expected` says (empty: it starts; else the one message it shows).
void expectStart(const Account &account, gid_t alsoIn, const QString &expected)
{
    checkInChildProcess([&] {
        become(account, alsoIn);
        scriptedDialogs().answerMsgBox(vbOK);
        const bool started = claimProgramFolder();
        const auto &boxes = scriptedDialogs().msgBoxes();
        for (const auto &box : boxes)
            std::fprintf(stderr, "%s\n", qPrintable(box.prompt));
        if (expected.isEmpty())
            return started && boxes.empty();
        return !started && boxes.size() == 1 && boxes[0].prompt == expected;
    });
}

struct stat statusOf(const QString &path)
{
    struct stat status = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status;
}

// Writes the lock file as the program before this one left it: the note of a process of the account, in a
// file made with the account's umask.
void leaveOldLock(const QString &lock, const Account &account)
{
    QFile::remove(lock);
    writeBytes(lock, "4711\nforst-03\n");
    ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), account.user, account.group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0644), 0);
}

} // namespace

// A program folder that two accounts may write serves each of them in turn: the lock file the program
// makes takes the folder's write permissions for group and others, and a lock file of another account that
// no program holds is replaced (the previous version's, mode 644, too). A running program's lock is never
// replaced. In a folder where only a file's owner may remove it (the sticky bit, as /tmp), another
// account's lock file that this one may write serves as it is.
TEST(ProgramFolder, AFolderThatTwoAccountsMayWriteServesEachInTurn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only root can start programs as two other users";
    struct Case
    {
        const char *name;
        mode_t folder;
        gid_t group; // the folder's, which both accounts share where it is not 0
        mode_t shared; // the permissions the lock file gives beyond its owner's
        bool ownersOnly; // the sticky bit: the previous version's lock cannot be replaced there
    };
    const Case cases[] = {
        {"a folder all may write", 0777, 0, 0066, false},
        {"a folder its group may write", 0770, sharedGroup, 0060, false},
        {"a folder all may write where only a file's owner may remove it", 01777, 0, 0066, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        for (const QString &database : createMissingDatabases(folder.path()))
            ASSERT_EQ(::chmod(QFile::encodeName(database).constData(), 0666), 0);
        const QByteArray folderPath = QFile::encodeName(folder.path());
        ASSERT_EQ(::chown(folderPath.constData(), 0, c.group), 0);
        ASSERT_EQ(::chmod(folderPath.constData(), c.folder), 0);
        const QString lock = folder.file(ProgramFolderLock::fileName);

        // The first account's program starts and ends; its lock file stays, open to the folder's writers.
        expectStart(firstAccount, c.group, {});
        struct stat status = statusOf(lock);
        EXPECT_EQ(status.st_uid, firstAccount.user);
        EXPECT_EQ(status.st_mode & 0077, 0044 | c.shared);
        if (c.group) {
            EXPECT_EQ(status.st_gid, c.group);
        }

        // While it runs, the second account is refused, and the running program's lock stays as it is.
        {
            WaitingProcess running([&] {
                become(firstAccount, c.group);
                if (!claimProgramFolder())
                    std::_Exit(4);
            });
            ASSERT_TRUE(running.begun());
            checkInChildProcess([&] {
                become(secondAccount, c.group);
                scriptedDialogs().answerMsgBox(vbOK);
                return !claimProgramFolder() && scriptedDialogs().msgBoxes().size() == 1
                    && scriptedDialogs().msgBoxes()[0].prompt.startsWith(
                        QStringLiteral("Im Datenordner „%1“ läuft schon ZEF: ").arg(folder.path()));
            });
            EXPECT_EQ(statusOf(lock).st_ino, status.st_ino);
        }

        // Once it ended, each account starts in turn.
        expectStart(secondAccount, c.group, {});
        expectStart(firstAccount, c.group, {});
        expectStart(secondAccount, c.group, {});

        // The lock file the previous version left (mode 644) is replaced, where the folder lets the other
        // account remove it.
        if (!c.ownersOnly) {
            leaveOldLock(lock, firstAccount);
            expectStart(secondAccount, c.group, {});
            EXPECT_EQ(statusOf(lock).st_uid, secondAccount.user);
            expectStart(firstAccount, c.group, {});
        }
    }
}

// In a folder that several accounts may write, the working database that one account's start makes anew (it
// was missing, or damaged and set aside) and the journal the engine keeps beside it take the folder's write
// rights for its group and everyone, and its group, whatever that account's umask, as the databases the
// build makes there do: the other account's start works on them, and saves.
TEST(ProgramFolder, AWorkingDatabaseMadeAnewServesEveryAccountOfTheFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only root can start programs as two other users";
    struct Case
    {
        const char *name;
        mode_t folder;
        gid_t group; // the folder's, which both accounts share where it is not 0
        mode_t shared; // the rights the files give beyond their owner's
        bool damaged; // else missing
    };
    const Case cases[] = {
        {"a folder its group may write, whose files take its group; missing", 02770, sharedGroup, 0060,
         false},
        {"a folder its group may write; damaged", 0770, sharedGroup, 0060, true},
        {"a folder all may write; missing", 0777, 0, 0066, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        const QByteArray folderPath = QFile::encodeName(folder.path());
        ASSERT_EQ(::chown(folderPath.constData(), 0, c.group), 0);
        ASSERT_EQ(::chmod(folderPath.constData(), c.folder), 0);
        createMissingDatabases(folder.path());
        const QString working = folder.file(dbtZEFFileName);
        if (c.damaged)
            writeBytes(working, {});
        else
            ASSERT_TRUE(QFile::remove(working));

        // The first account's start, under the strictest umask, makes it anew.
        checkInChildProcess([&] {
            become(firstAccount, c.group, 077);
            scriptedDialogs().answerMsgBox(vbOK);
            const bool started = claimProgramFolder() && FnInitDB();
            const QStringList told = scriptedDialogs().prompts();
            for (const QString &prompt : told)
                std::fprintf(stderr, "%s\n", qPrintable(prompt));
            return started && told.size() == 1
                && told[0].startsWith(QStringLiteral("Die Arbeitsdatenbank '%1' ").arg(working));
        });
        for (const QString &made :
             {working, working + QStringLiteral("-journal"), folder.file(dbZEFFileName)}) {
            SCOPED_TRACE(made.toStdString());
            const struct stat status = statusOf(made);
            EXPECT_EQ(status.st_mode & c.shared, c.shared);
            if (c.group) {
                EXPECT_EQ(status.st_gid, c.group);
            }
        }
        EXPECT_EQ(statusOf(working).st_uid, firstAccount.user);

        // The other account's start opens every database, and a save into the working one goes through.
        checkInChildProcess([&] {
            become(secondAccount, c.group);
            const bool started = claimProgramFolder() && FnInitDB();
            for (const QString &prompt : scriptedDialogs().prompts())
                std::fprintf(stderr, "%s\n", qPrintable(prompt));
            Transaction unit(DataEnv1.ConndbtZEF);
            DataEnv1.ConndbtZEF.execute(QStringLiteral("INSERT INTO Feld (KeyFeld) VALUES ('Bergwald')"));
            unit.commit();
            return started && scriptedDialogs().prompts().isEmpty();
        });
    }
}

// Programs of two accounts that start at the same moment on a folder with another account's old lock file:
// each may replace it, and exactly one runs.
TEST(ProgramFolder, StartsAtOneMomentOnAnotherAccountsOldLockLetOneRun)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only root can start programs as two other users";
    TempProgramFolder folder;
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    const QString lock = folder.file(ProgramFolderLock::fileName);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        // Root's, which neither account may write.
        QFile::remove(lock);
        writeBytes(lock, "4711\nforst-03\n");
        // Each program waits for the word to start, then says whether it started and, when it did, runs
        // until it is ended.
        int go[2];
        int told[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(told), 0);
        std::vector<pid_t> programs;
        const auto endAll = qScopeGuard([&] {
            for (const pid_t program : programs) {
                ::kill(program, SIGKILL);
                ::waitpid(program, nullptr, 0);
            }
        });
        for (int i = 0; i < 8; ++i) {
            const pid_t program = ::fork();
            ASSERT_GE(program, 0);
            if (program == 0) {
                ::close(go[1]);
                ::close(told[0]);
                become(i % 2 ? secondAccount : firstAccount);
                char c = 0;
                if (::read(go[0], &c, 1) != 1)
                    std::_Exit(6);
                scriptedDialogs().answerMsgBox(vbOK);
                c = claimProgramFolder() ? 's' : 'r';
                if (::write(told[1], &c, 1) != 1)
                    std::_Exit(7);
                if (c == 's')
                    ::pause();
                std::_Exit(0);
            }
            programs.push_back(program);
        }
        ::close(go[0]);
        ::close(told[1]);
        ASSERT_EQ(::write(go[1], "xxxxxxxx", 8), 8);
        ::close(go[1]);
        int running = 0;
        for (std::size_t i = 0; i < programs.size(); ++i) {
            // (A program that died before it told would leave the test waiting on the others.)
            pollfd answer = {told[0], POLLIN, 0};
            ASSERT_EQ(::poll(&answer, 1, 60000), 1) << "a program neither started nor was refused";
            char c = 0;
            ASSERT_EQ(::read(told[0], &c, 1), 1);
            running += c == 's' ? 1 : 0;
        }
        ::close(told[0]);
        EXPECT_EQ(running, 1);
    }
}

namespace {

// What the start says where another program works on its working database: `how` the program reaches the
// file, `remedy` what to do.
QString workingDatabaseInUse(const QString &file, const QString &how, const QString &remedy)
{
    return QStringLiteral(
               "Auf der Arbeitsdatenbank „%1“ arbeitet schon ein anderes laufendes ZEF (%2). Sie ist "
               "die Arbeitskopie eines Programms, die jedes Öffnen eines Feldes neu füllt; zwei "
               "Programme auf ihr mischten ihre Felder und Ergebnisse. Darum startet ZEF nicht.\n\n%3")
        .arg(file, how, remedy);
}

const QString madeAgainEmpty = QStringLiteral(" ZEF legt dann beim Start eine eigene, leere an.");

} // namespace

// Two program folders whose working database is one file (the second folder's a symbolic or a hard link to
// the first's), each with its own lock: whichever program starts second is refused, naming the file and
// what to do, and changes nothing; alone, either starts. The lock lies on the file itself and goes with it
// when the start makes a damaged one again.
TEST(ProgramFolder, TwoFoldersWithOneWorkingDatabaseNeverRunTwoPrograms)
{
    struct Case
    {
        const char *name;
        bool hardLink;
        bool linkFirst; // the program of the folder with the link starts first
        bool damaged; // the first start makes the working database again
    };
    const Case cases[] = {
        {"a symbolic link, its program second", false, false, false},
        {"a symbolic link, its program first", false, true, false},
        {"a hard link", true, false, false},
        {"a symbolic link to a working database the first start makes again", false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder own;
        QTemporaryDir linked;
        createMissingDatabases(own.path());
        createMissingDatabases(linked.path());
        const QString working = own.file(dbtZEFFileName);
        const QString link = QDir(linked.path()).filePath(dbtZEFFileName);
        ASSERT_TRUE(QFile::remove(link));
        if (!c.hardLink) {
            ASSERT_TRUE(QFile::link(working, link));
        }
        if (c.damaged)
            writeBytes(working, {});
        const QString first = c.linkFirst ? linked.path() : own.path();
        const QString second = c.linkFirst ? own.path() : linked.path();

        // The first program starts as the program does: the folder, then its databases.
        WaitingProcess running([&] {
            setProgramFolderOverride(first);
            for (int i = 0; i < 4; ++i)
                scriptedDialogs().answerMsgBox(vbOK);
            if (!claimProgramFolder() || !FnInitDB())
                std::_Exit(4);
        });
        ASSERT_TRUE(running.begun());
        // (The hard link made while it runs: a start does not open a file of two names.)
        if (c.hardLink) {
            ASSERT_EQ(::link(QFile::encodeName(working).constData(), QFile::encodeName(link).constData()), 0);
        }
        const QByteArray before = readBytes(working);

        QString expected;
        if (c.linkFirst)
            expected = workingDatabaseInUse(
                working,
                QStringLiteral("es erreicht sie über einen anderen Namen, etwa eine Verknüpfung in seinem "
                               "Datenordner"),
                QStringLiteral("Bitte das andere ZEF beenden und ZEF dann erneut starten. Sollen beide "
                               "zugleich laufen, braucht das andere eine eigene Arbeitsdatenbank: die "
                               "Verknüpfung auf diese Datei in seinem Datenordner entfernen."));
        else if (c.hardLink)
            expected = workingDatabaseInUse(
                link, QStringLiteral("die Datei hat 2 Namen (feste Verknüpfungen)"),
                QStringLiteral("Bitte das andere ZEF beenden und ZEF dann erneut starten, oder diesem "
                               "Datenordner eine eigene Arbeitsdatenbank geben: die Datei „%1“ löschen "
                               "(unter ihren anderen Namen bleibt sie erhalten).")
                        .arg(link)
                    + madeAgainEmpty);
        else
            expected = workingDatabaseInUse(
                link, QStringLiteral("„%1“ ist eine Verknüpfung auf „%2“").arg(link, working),
                QStringLiteral("Bitte das andere ZEF beenden und ZEF dann erneut starten, oder diesem "
                               "Datenordner eine eigene Arbeitsdatenbank geben: die Verknüpfung „%1“ "
                               "entfernen (die Datei, auf die sie verweist, bleibt dabei unberührt).")
                        .arg(link)
                    + madeAgainEmpty);
        checkInChildProcess([&] {
            setProgramFolderOverride(second);
            scriptedDialogs().answerMsgBox(vbOK);
            const bool started = claimProgramFolder();
            const auto &boxes = scriptedDialogs().msgBoxes();
            for (const auto &box : boxes)
                std::fprintf(stderr, "%s\n", qPrintable(box.prompt));
            if (started || boxes.size() != 1 || boxes[0].prompt != expected
                || boxes[0].buttons != (vbOKOnly | vbExclamation))
                return false;
            // An opening that meets the file held all the same (made after the start looked) is refused,
            // naming the file. (A file of two names is not opened at all.)
            for (int i = 0; i < 2; ++i)
                scriptedDialogs().answerMsgBox(vbOK);
            const bool opened = FnInitDB();
            const QString inUse
                = QStringLiteral(
                      "Die Datenbank '%1' wird schon von einem anderen laufenden ZEF benutzt, das sie "
                      "unter einem anderen Namen erreicht (etwa über eine Verknüpfung aus seinem "
                      "Datenordner); zwei Programme auf ihr mischten ihre Daten.")
                      .arg(QDir(second).filePath(dbtZEFFileName));
            for (const auto &box : boxes)
                std::fprintf(stderr, "%s\n", qPrintable(box.prompt));
            if (c.hardLink)
                return !opened && boxes.size() == 2
                    && boxes[1].prompt.startsWith(
                        QStringLiteral("Die Datenbank '%1' ist eine Datei mit 2 Namen").arg(link));
            return !opened && boxes.size() == 3 && boxes[2].prompt == inUse;
        });
        EXPECT_EQ(readBytes(working), before);
        EXPECT_EQ(QFileInfo(link).isSymLink(), !c.hardLink);

        // Once the first has ended, the second starts.
        running.kill();
        checkInChildProcess([&] {
            setProgramFolderOverride(second);
            return claimProgramFolder() && scriptedDialogs().msgBoxes().empty();
        });
    }
}
