/*
 * Runs parts of a test in other processes, by two routes. The result functions start the test
 * program again with a filter for one test, hand it input and a result path in two environment
 * variables and read the file it leaves. The other helpers fork the running test, so the child
 * begins with a copy of its memory and must end without returning into the parent's tests.
 * WaitingProcess steers such a child over two pipes, and the journal, mount and folder helpers
 * prepare files whose access the system refuses or redirects.
 */
#include "FreshProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The presence of this variable marks a child, and its value is the path of the result file.
const QString outputVariable = QStringLiteral("ZEF_FRESH_PROCESS_OUTPUT");
const QString inputVariable = QStringLiteral("ZEF_FRESH_PROCESS_INPUT");

} // namespace

bool inFreshProcess()
{
    return qEnvironmentVariableIsSet(qPrintable(outputVariable));
}

QString freshProcessInput()
{
    return qEnvironmentVariable(qPrintable(inputVariable));
}

void writeFreshProcessResult(const QString &text)
{
    QFile file(qEnvironmentVariable(qPrintable(outputVariable)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.fileName().toStdString();
    file.write(text.toUtf8());
}

QString resultOfFreshProcess(const QString &testName, const QString &input)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("result.txt"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(outputVariable, target);
    environment.insert(inputVariable, input);
    child.setProcessEnvironment(environment);
    // Both output channels go into one log, so a failure message shows everything the child
    // printed.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testName});
    // The limit is in milliseconds, thus two minutes; after it the child is killed and waited for
    // before the return.
    if (!child.waitForFinished(120000)) {
        ADD_FAILURE() << testName.toStdString() << " did not finish";
        child.kill();
        child.waitForFinished();
        return {};
    }
    const QByteArray log = child.readAll();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        ADD_FAILURE() << testName.toStdString() << " failed:\n" << log.toStdString();
        return {};
    }
    QFile file(target);
    // Exit code 0 alone does not prove that the test ran: a filter that matches nothing, or a
    // skipped test, also ends with 0, and the missing file reveals it.
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << testName.toStdString() << " wrote no result:\n" << log.toStdString();
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

QString sameResultOfTwoFreshProcesses(const QString &testName)
{
    const QString first = resultOfFreshProcess(testName);
    // The second run starts only after the first has ended.
    EXPECT_EQ(resultOfFreshProcess(testName), first) << testName.toStdString();
    return first;
}

WaitingProcess::WaitingProcess(const std::function<void()> &begin, const std::function<int()> &finish)
{
    // The pipes must exist before the fork for both processes to share them. On failure m_pid
    // stays -1, so begun returns false, finish returns -1 and kill does nothing.
    if (::pipe(m_toChild) != 0 || ::pipe(m_fromChild) != 0) {
        ADD_FAILURE() << "no pipe to a child process";
        return;
    }
    m_pid = ::fork();
    // Only the parent, or a failed fork, returns from the constructor; the child stays below until
    // it exits.
    if (m_pid != 0) {
        if (m_pid < 0)
            ADD_FAILURE() << "no child process";
        return;
    }
    // (Left to the exception, the child would go on with the parent's tests.)
    int result = 0;
    try {
        begin();
        char c = 'b';
        // An ASSERT that fails in begin merely returns from it, so the failure is asked for here.
        // The read then blocks until finish writes its byte.
        if (::testing::Test::HasFatalFailure() || ::write(m_fromChild[1], &c, 1) != 1
            || ::read(m_toChild[0], &c, 1) != 1)
            std::_Exit(2);
        result = finish ? finish() : 0;
    } catch (...) {
        std::_Exit(3);
    }
    // _Exit runs no destructors or exit handlers, which would act on the child's copies of the
    // parent's objects. The parent sees only the low eight bits: a result of 256 arrives as 0.
    std::_Exit(result);
}

WaitingProcess::~WaitingProcess()
{
    kill();
    for (const int fd : {m_toChild[0], m_toChild[1], m_fromChild[0], m_fromChild[1]})
        if (fd >= 0)
            ::close(fd);
}

bool WaitingProcess::begun()
{
    // The child's end of the pipe is closed in this process, so that its death ends the read.
    if (m_fromChild[1] >= 0) {
        ::close(m_fromChild[1]);
        // With -1 neither a second call nor the destructor closes the descriptor again.
        m_fromChild[1] = -1;
    }
    char c = 0;
    return m_pid > 0 && ::read(m_fromChild[0], &c, 1) == 1;
}

int WaitingProcess::finish()
{
    int status = 0;
    if (m_pid <= 0 || ::write(m_toChild[1], "w", 1) != 1 || ::waitpid(m_pid, &status, 0) != m_pid)
        return -1;
    // The child has been waited for and its number may be given to another process, so the
    // destructor must not signal it.
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void WaitingProcess::kill()
{
    // A process number of 0 or -1 would make the system call signal a whole group or every process
    // it may reach.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

void checkInChildProcess(const std::function<bool()> &check, bool asNobody, unsigned seconds)
{
    // The group is changed first, since after setuid the process lacks the right to change it. A
    // child ended by the alarm dies of a signal and so does not match exit code 0.
    EXPECT_EXIT(
        {
            ::alarm(seconds);
            if (asNobody && (::setgid(nobodyUser) != 0 || ::setuid(nobodyUser) != 0))
                std::_Exit(2);
            bool passed = false;
            try {
                passed = check();
            } catch (...) { }
            std::_Exit(passed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

void makeUnwritableJournal(const QString &journal, const QStringList &handedOver)
{
    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << journal.toStdString();
    ASSERT_EQ(file.write(QByteArray(512, '\0')), 512);
    file.close();
    if (::geteuid() != 0) {
        ASSERT_TRUE(QFile::setPermissions(journal, QFile::ReadOwner));
        return;
    }
    for (const QString &path : handedOver)
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), nobodyUser, nobodyUser), 0)
            << path.toStdString();
}

namespace {

bool writeProcFile(const char *path, const QByteArray &text)
{
    // The kernel takes an id map in one write only, so the text is not sent in pieces.
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

QString systemError(const char *what)
{
    // Reads errno, so call it directly after the failed call.
    return QStringLiteral("%1: %2").arg(QString::fromUtf8(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

QString mountFileAloneInThisProcess(const QString &from, const QString &onto)
{
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0)
            return systemError("unshare(CLONE_NEWNS)");
    } else {
        // The ids are read before unshare, because in the new namespace they show as the overflow
        // id until the maps are written.
        const QByteArray user = QByteArray::number(::geteuid());
        const QByteArray group = QByteArray::number(::getegid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return systemError("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
        // Without privileges the kernel accepts gid_map only after setgroups is denied. User 1000
        // gives the map "0 1000 1": that one user appears as root inside.
        if (!writeProcFile("/proc/self/setgroups", "deny")
            || !writeProcFile("/proc/self/uid_map", "0 " + user + " 1")
            || !writeProcFile("/proc/self/gid_map", "0 " + group + " 1"))
            return systemError("the user namespace's maps");
    }
    // (Nothing of it reaches the test's namespace.)
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return systemError("mount --make-rprivate /");
    if (::mount(QFile::encodeName(from).constData(), QFile::encodeName(onto).constData(), nullptr, MS_BIND,
                nullptr)
        != 0)
        return systemError("mount --bind");
    return {};
}

QString whyNoFileCanBeMountedAlone()
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("von"));
    const QString onto = dir.filePath(QStringLiteral("auf"));
    for (const QString &path : {from, onto}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QStringLiteral("no file can be made in %1").arg(dir.path());
    }
    int channel[2];
    if (::pipe(channel) != 0)
        return systemError("pipe");
    // The attempt is made in a child, so the test's own process keeps its namespaces.
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return systemError("fork");
    }
    if (child == 0) {
        ::close(channel[0]);
        const QByteArray why = mountFileAloneInThisProcess(from, onto).toUtf8();
        [[maybe_unused]] const ssize_t written = ::write(channel[1], why.constData(), size_t(why.size()));
        // A normal return would destroy the child's copy of dir and delete the folder the parent
        // still uses.
        std::_Exit(0);
    }
    ::close(channel[1]);
    QByteArray why;
    char buffer[512];
    // The read ends when the child exits, as the parent has closed its own writing end.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        why.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return QString::fromUtf8(why);
}

FolderNotToEnter::FolderNotToEnter()
    : asNobody(::geteuid() == 0)
{
    const QString folder = QDir(m_dir.path()).filePath(QStringLiteral("zu"));
    // The outer folder is opened to others so that nobodyUser is stopped at "zu" and not before
    // it.
    if (!QDir(m_dir.path()).mkpath(QStringLiteral("zu/innen"))
        || ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) != 0
        || ::chmod(QFile::encodeName(folder).constData(), asNobody ? 0700 : 0) != 0)
        return;
    // Set only after every step succeeded, since made() relies on it.
    closed = folder;
    told = asNobody
        ? QStringLiteral("Der Ordner „%1“ darf nicht betreten werden. Bitte sich von dem Besitzer des Ordners "
                         "oder dem Verwalter des Rechners erlauben lassen, den Ordner zu betreten.")
              .arg(closed)
        : QStringLiteral("Der Ordner „%1“ darf nicht betreten werden (er gehört diesem Benutzer selbst). Als "
                         "sein Besitzer darf sich der Benutzer das Betreten des Ordners selbst erlauben, in den "
                         "Eigenschaften des Ordners oder mit „chmod u+rx“.")
              .arg(closed);
}

FolderNotToEnter::~FolderNotToEnter()
{
    // This runs before m_dir is destroyed, which must enter the folder to remove its content.
    if (made())
        ::chmod(QFile::encodeName(closed).constData(), 0700);
}
