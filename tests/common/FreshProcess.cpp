#include "FreshProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testName});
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
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << testName.toStdString() << " wrote no result:\n" << log.toStdString();
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

QString sameResultOfTwoFreshProcesses(const QString &testName)
{
    const QString first = resultOfFreshProcess(testName);
    EXPECT_EQ(resultOfFreshProcess(testName), first) << testName.toStdString();
    return first;
}

WaitingProcess::WaitingProcess(const std::function<void()> &begin, const std::function<int()> &finish)
{
    if (::pipe(m_toChild) != 0 || ::pipe(m_fromChild) != 0) {
        ADD_FAILURE() << "no pipe to a child process";
        return;
    }
    m_pid = ::fork();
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
        if (::testing::Test::HasFatalFailure() || ::write(m_fromChild[1], &c, 1) != 1
            || ::read(m_toChild[0], &c, 1) != 1)
            std::_Exit(2);
        result = finish ? finish() : 0;
    } catch (...) {
        std::_Exit(3);
    }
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
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void WaitingProcess::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

void checkInChildProcess(const std::function<bool()> &check, bool asNobody, unsigned seconds)
{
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
