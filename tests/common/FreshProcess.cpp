#include "FreshProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
