/*
 * Helpers that tests share: objects that change process state and put it back in their
 * destructors, readers and writers of files, wrappers that turn a RuntimeError into a value, and
 * ways to wait for Qt events. The waiting helpers and EventCount need the Qt application to exist
 * already.
 */
#include "TestSupport.h"

#include "platform/ProgramInfo.h"
#include "platform/RuntimeError.h"
#include "platform/TextCodec.h"
#include "platform/VectorState.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

EventCount::EventCount()
{
    // A filter on the application object sees the events of all objects in the main thread, not
    // just its own.
    QCoreApplication::instance()->installEventFilter(this);
}

EventCount::~EventCount()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool EventCount::eventFilter(QObject *, QEvent *)
{
    ++delivered;
    // False passes the event on, so counting changes nothing about its delivery.
    return false;
}

TempProgramFolder::TempProgramFolder()
{
    setProgramFolderOverride(m_dir.path());
}

TempProgramFolder::~TempProgramFolder()
{
    // Runs before m_dir is destroyed, so the override does not point to a deleted folder.
    setProgramFolderOverride({});
}

ScopedEnvironment::ScopedEnvironment(std::initializer_list<std::pair<const char *, const char *>> values)
{
    for (const auto &[name, value] : values) {
        // Saved before the change, with a flag of its own because an unset variable and an empty
        // one both read as empty.
        m_before.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
}

ScopedEnvironment::~ScopedEnvironment()
{
    // Backwards, in case a name is listed twice. If A was 0 and is set to 1 and then 2, the saved
    // values are 0 and 1; restoring 1 first and 0 last ends at the original.
    for (auto saved = m_before.rbegin(); saved != m_before.rend(); ++saved)
        if (saved->set)
            qputenv(saved->name, saved->value);
        else
            qunsetenv(saved->name);
}

QStringList wholeFileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = decodeText(file.readAll());
    // Pairs must go first, or each would become two line ends and add an empty line.
    // "a\r\n\r\nb\r\n" gives "a", "" and "b": inner empty lines stay, those at the end are
    // dropped.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool writeSparseFile(const QString &path, const QByteArray &head, qint64 size)
{
    QFile file(path);
    // resize() extends the file without writing the bytes in between; a size below that of head
    // would cut head off.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(head) == head.size()
        && file.resize(size);
}

// Counts what read calls returned, even from the cache, since the process began. Compare two
// results to measure a step; -1 means the count is not available.
qint64 bytesReadByThisProcess()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

QString testFixture(const QString &relative)
{
    return QDir(QStringLiteral(ZEF_TEST_FIXTURES)).filePath(relative);
}

QString schemaDir()
{
    return QStringLiteral(ZEF_SCHEMA_DIR);
}

QString demoDataFolder()
{
    return QDir::cleanPath(QDir(schemaDir()).filePath(QStringLiteral("../../../tools/demo")));
}

QString preparedDatabasesDir()
{
    return QStringLiteral(ZEF_PREPARED_DATABASES);
}

int errorNumberOf(const std::function<void()> &f)
{
    // Catches only RuntimeError; other exceptions reach the test. Without an error the result is
    // 0.
    try {
        f();
    } catch (const RuntimeError &e) {
        return e.number();
    }
    return 0;
}

QString errorDescriptionOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const RuntimeError &e) {
        return e.description();
    }
    return {};
}

VbArray<double> vec(const std::vector<double> &values)
{
    // Counts from 1 as the program's arrays do: {5, 7} gives v(1) = 5 and v(2) = 7, with element 0
    // left alone.
    VbArray<double> v(0, static_cast<int>(values.size()));
    for (int i = 1; i <= static_cast<int>(values.size()); ++i)
        v(i) = values[static_cast<size_t>(i - 1)];
    return v;
}

bool putUpperHalvesInUse()
{
    if (!vectorState::avxUsable() || !vectorState::upperHalvesInUse().has_value())
        return false;
#if defined(__x86_64__)
    // Predicate 15 is true for any operands, so all 256 bits of the register become ones, whatever
    // it held. The return below reads the state again to confirm it.
    asm volatile("vcmpps $15, %%ymm0, %%ymm0, %%ymm0" ::: "xmm0", "memory");
#endif
    return vectorState::upperHalvesInUse().value_or(false);
}

void settleEvents(int timeoutMs)
{
    EventCount events;
    const QDeadlineTimer deadline(timeoutMs);
    // Handlers may post new events, so passes repeat until one delivers nothing. At least one pass
    // runs, even with a timeout of 0.
    do {
        events.delivered = 0;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (events.delivered == 0)
            return;
    } while (!deadline.hasExpired());
    ADD_FAILURE() << "the events did not settle within " << timeoutMs << " ms";
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    // Events are processed between the checks, so the condition may depend on them; false means
    // the time ran out.
    return QTest::qWaitFor(condition, timeoutMs);
}
