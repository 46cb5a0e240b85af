#pragma once

// Comparing with a new start of the program: a test runs one test of its own program in a child
// process and reads back what that child wrote. The child test finds its task in the environment and
// skips itself when it runs in the ordinary suite.
//
//     // Run by the next test in a process of its own.
//     TEST(CurveFreshProcess, writesTheCurveTable)
//     {
//         if (!inFreshProcess())
//             GTEST_SKIP() << "runs as a child process of Curve.freshProgramsStoreIdenticalCurves";
//         ...
//         writeFreshProcessResult(text);
//     }
//
//     TEST(Curve, freshProgramsStoreIdenticalCurves)
//     {
//         const QString table
//             = sameResultOfTwoFreshProcesses(QStringLiteral("CurveFreshProcess.writesTheCurveTable"));
//         ...
//     }
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <sys/types.h>

// True in a child process started by resultOfFreshProcess.
bool inFreshProcess();
// The text the parent handed to the child (empty when none).
QString freshProcessInput();
// Hands the child's result back to the parent.
void writeFreshProcessResult(const QString &text);

// Runs the test `testName` ("Suite.Name") of this program in a new process, with `input` for the child,
// and returns the text it wrote. A child that fails, or writes nothing, fails the calling test.
QString resultOfFreshProcess(const QString &testName, const QString &input = {});

// Runs the test `testName` in two new processes and returns the text of the first; the calling test
// fails when the second wrote another.
QString sameResultOfTwoFreshProcesses(const QString &testName);

// Another program in the middle of something, for as long as the test needs: a child process (forked from
// the test) that runs `begin`, tells the test that it has, and waits until the test lets it finish (it then
// runs `finish` and exits with its result) or kills it. Nothing leaves the child but its exit: an exception
// there ends it with 3, a failed begin with 2.
class WaitingProcess
{
public:
    explicit WaitingProcess(const std::function<void()> &begin, const std::function<int()> &finish = {});
    // Kills the child when it still runs.
    ~WaitingProcess();
    WaitingProcess(const WaitingProcess &) = delete;
    WaitingProcess &operator=(const WaitingProcess &) = delete;

    // Waits until the child has run `begin`: false when it failed or died first.
    bool begun();
    // Lets the child finish and returns its exit code (-1 when it did not exit normally).
    int finish();
    // Kills the child (SIGKILL), as a program dies, and waits until it is gone.
    void kill();
    pid_t processId() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_toChild[2] = {-1, -1};
    int m_fromChild[2] = {-1, -1};
};

// The unprivileged user a child process becomes where the test runs as root, whom permissions bind.
constexpr uid_t nobodyUser = 65534;

// Runs `check` in a child process forked from the test (as nobodyUser when asked) and fails the test unless
// it returns true; a child that does not finish within `seconds` (one that waits for ever) is ended and
// fails it too. What the child writes to its error channel shows in the failure.
void checkInChildProcess(const std::function<bool()> &check, bool asNobody = false, unsigned seconds = 120);

// A folder "zu" holding a folder "innen", in a temporary folder of its own, that the user of a check may not
// enter: of mode 0, the user's own; where the test runs as root (whom permissions do not bind) of mode 700, so
// that nobodyUser, as whom the check is then to run, finds it another's. `told` is what the program says of a
// path into it. Its mode is given back at the end, so that it can be removed.
class FolderNotToEnter
{
public:
    FolderNotToEnter();
    ~FolderNotToEnter();
    FolderNotToEnter(const FolderNotToEnter &) = delete;
    FolderNotToEnter &operator=(const FolderNotToEnter &) = delete;

    bool made() const { return !closed.isEmpty(); }

    bool asNobody = false;
    QString closed; // empty when it could not be made
    QString told;

private:
    QTemporaryDir m_dir;
};

// A journal of 512 zero bytes at `journal` that the program may not write: read-only where the test runs
// as another user; where it runs as root (whom permissions do not bind) root's, with `handedOver` (the
// folder and the databases) given to nobodyUser, as whom the check is to run.
void makeUnwritableJournal(const QString &journal, const QStringList &handedOver);

// For a child process of checkInChildProcess: gives the process mounts of its own (a private mount namespace,
// a user namespace too where it does not run as root), so that what it mounts vanishes with it whatever the
// test's outcome, and mounts the file `from` alone onto the existing file `onto`, as "mount --bind" or a
// container shares one file. Empty when done, else why not.
QString mountFileAloneInThisProcess(const QString &from, const QString &onto);
// Why no child process can mount a file alone here (the test then skips); empty when one can.
QString whyNoFileCanBeMountedAlone();
