// One program per program folder, with real second programs (child processes): a second start on the same
// folder is refused at once and names the running one; a program that died keeps no one out.
#include "common/DatabaseTestSupport.h"
#include "common/FreshProcess.h"
#include "common/SmallDisks.h"
#include "common/TestSupport.h"

#include "foundation/DatabaseFiles.h"
#include "foundation/ProgramFolder.h"
#include "platform/ProgramFolderLock.h"
#include "platform/ProgramInfo.h"
#include "platform/VbTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// What the start tells about the program running on the folder.
QString refusal(const QString &folder, const QString &holder)
{
    return QStringLiteral(
               "Im Programmordner „%1“ läuft schon ZEF: %2. Ein Programmordner dient nur einem "
               "Programm zugleich, sonst mischen sich die Daten beider in seiner Arbeitsdatenbank.\n\n"
               "Bitte das laufende Programm beenden und ZEF dann erneut starten, oder ZEF mit einem "
               "anderen Programmordner starten: die Umgebungsvariable ZEF_HOME nennt ihn.")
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
    return QStringLiteral(
               "ZEF kann im Programmordner „%1“ nicht sicherstellen, dass kein zweites ZEF zugleich "
               "auf ihm läuft: %2. Zwei Programme auf einem Ordner mischten ihre Daten in seiner "
               "Arbeitsdatenbank; darum startet ZEF nicht.\n\n%3")
        .arg(folder, cause, remedy);
}

const QString orAnotherFolder = QStringLiteral(
    "oder ZEF mit einem anderen Programmordner starten: die Umgebungsvariable ZEF_HOME nennt ihn.");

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
        {"another user's lock file",
         [&](const QString &folder, const QString &lock) {
             writeBytes(lock, "");
             QFile::setPermissions(lock, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
             handOver({folder});
         },
         QStringLiteral("die Sperrdatei „%1“ gehört dem Benutzer „root“ und darf von diesem Programm nicht "
                        "geschrieben werden"),
         QStringLiteral("Bitte die Datei „%1“ von ihrem Besitzer oder dem Verwalter des Rechners löschen "
                        "lassen und ZEF erneut starten, ")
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
         QStringLiteral(
             "Bitte ZEF mit einem eigenen Programmordner starten, in dem Sie schreiben dürfen: die "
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
                        QStringLiteral("Im Programmordner „%1“ läuft schon ZEF: ").arg(folder.path()));
            },
            anotherUsers);
        first.kill();
        EXPECT_EQ(readBytes(lock), notes);
    }
}
