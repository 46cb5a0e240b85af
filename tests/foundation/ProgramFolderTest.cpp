// One program per program folder, with real second programs (child processes): a second start on the same
// folder is refused at once and names the running one; a program that died keeps no one out.
#include "common/FreshProcess.h"
#include "common/TestSupport.h"

#include "foundation/ProgramFolder.h"
#include "platform/ProgramFolderLock.h"
#include "platform/ProgramInfo.h"
#include "platform/VbTypes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdlib>
#include <gtest/gtest.h>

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
