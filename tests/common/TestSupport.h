#pragma once

// Helpers shared by the tests. Every test starts from reset globals, a reset random generator,
// a German locale and a fresh scripted dialog service (see TestRunner.cpp).
#include "ScriptedDialogs.h"

#include "platform/Arrays.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// A temporary program folder for the duration of a test: the program's files (databases,
// settings, protocols) are looked for and written there.
class TempProgramFolder
{
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Sets (or, given nullptr, removes) variables of the environment for its scope and puts back what was there
// before.
class ScopedEnvironment
{
public:
    ScopedEnvironment(std::initializer_list<std::pair<const char *, const char *>> values);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    struct Saved
    {
        const char *name;
        bool set;
        QByteArray value;
    };
    std::vector<Saved> m_before;
};

// Paths of test data.
QString testFixture(const QString &relative); // tests/fixtures/...
QString schemaDir(); // src/database/schema
QString demoDataFolder(); // tools/demo, the demo project's source files
QString preparedDatabasesDir(); // the build's share/zef/databases, which a first start copies

// The lines of a text file as decoding it whole gives them (decodeText, then cut at CR LF, LF or CR, the
// empty lines that end it dropped): what the program's line reader must pass on, found another way.
QStringList wholeFileLines(const QString &path);
// Writes a file of `size` bytes: `head`, then a hole that reads as NUL bytes and takes no room on the disk.
bool writeSparseFile(const QString &path, const QByteArray &head, qint64 size);
// The bytes this process has read from files so far, as the kernel counts them ("rchar" of /proc/self/io).
qint64 bytesReadByThisProcess();

// Counts the events delivered to any object while it lives.
class EventCount final : public QObject
{
public:
    EventCount();
    ~EventCount() override;
    int delivered = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Processes events until a round of them delivers none: what the last steps posted (layouts, queued
// calls, zero timers, and what those post in turn) is done, however slow the machine. Fails the test when
// the events do not settle within the timeout.
void settleEvents(int timeoutMs = 60000);
// Handles events until the condition holds, as QTRY_VERIFY does for QTest; false when it does not hold
// within the timeout.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 60000);

// The number of the run-time error that f raises; 0 when it raises none.
int errorNumberOf(const std::function<void()> &f);
// The description of the runtime error `f` raises; empty when it raises none.
QString errorDescriptionOf(const std::function<void()> &f);
// A 1-based array of the values (index 0 stays 0), as the numerical routines take their points.
VbArray<double> vec(const std::vector<double> &values);

// Puts the upper halves of the vector registers in use, as a 256-bit AVX instruction (or Qt's string
// hashing on some processors) leaves them (platform/VectorState.h); false where the processor has no AVX or
// cannot tell whether they are in use, so that the test has nothing to check.
bool putUpperHalvesInUse();
