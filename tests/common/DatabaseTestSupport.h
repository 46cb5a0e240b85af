#pragma once

// Reading databases and fixture files in tests.
#include "TestSupport.h"

#include "platform/Recordset.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

struct sqlite3;

// The whole text of a UTF-8 file (a failure to open it fails the test).
QString readFile(const QString &path);
// The bytes of the file; empty when there is none.
QByteArray readBytes(const QString &path);
// Writes the file anew with the bytes.
void writeBytes(const QString &path, const QByteArray &bytes);

// The number of rows of a query.
int countRows(Connection &c, const QString &sql, const SqlParams &params = {});
// The first field of the query's first row.
double scalar(Connection &c, const QString &sql, const SqlParams &params = {});
int intScalar(Connection &c, const QString &sql, const SqlParams &params = {});

// Every row of a query as its cells' literals joined by "|", sorted, to compare table contents.
QStringList sortedRows(Connection &c, const QString &sql, const SqlParams &params = {});
// The same for the columns of a table, with an optional "WHERE ..." clause.
QStringList tableRows(Connection &c, const QString &table, const QStringList &columns,
                      const QString &where = {}, const SqlParams &params = {});

// The program's databases in `folder` as the program makes them at its first start, with the project and
// inventory databases filled from the named test fixtures (an empty name leaves that one empty), and
// prepared as at start (FnInitDB); a failure fails the test.
void makeProgramDatabases(const TempProgramFolder &folder, const QString &projectFixture,
                          const QString &inventoryFixture);

// A temporary program folder with the program's empty databases, as it makes them at its first start,
// and a connection of the test's own open on the working one: tables to work on for the tests of the
// database layer, which lies below the code that makes them.
class ProgramDatabasesTest : public ::testing::Test
{
protected:
    void SetUp() override;

    TempProgramFolder folder;
    Connection work {QStringLiteral("work")};
};

// The page (counted from 1) on which the table or index of the database file begins, read by a connection
// of the test's own.
int rootPage(const QString &path, const QString &name);
// Fills the page (of the database's 4096 bytes, counted from 1) with what no database page holds.
void overwritePage(const QString &path, int page);

// Another program holds the working database locked when the program next opens it, and lets go right
// after: that opening fails as a lock makes it fail (error 3218 naming the file), at once instead of after
// the engine's wait. The working connection is closed first, so that the next read opens it.
void lockWorkingDatabaseForOneOpening();

// Every connection waits the given time for another program's lock while this lives, instead of the
// program's 5 s: for tests of what happens after the wait.
class ShortLockWait
{
public:
    explicit ShortLockWait(int milliseconds = 200);
    ~ShortLockWait();
    ShortLockWait(const ShortLockWait &) = delete;
    ShortLockWait &operator=(const ShortLockWait &) = delete;

private:
    int m_before;
};

// Answers the next message box, which must be the message of another program's lock, with vbCancel or
// vbRetry.
void answerTheLock(int answer = vbCancel);
// The messages of another program's lock shown so far.
QStringList lockMessages();

// A connection of the test's own that holds the database file locked (BEGIN EXCLUSIVE) while it lives, as
// another program would; the program's connections meet the lock as that program's (the engine keeps the
// locks of one process apart).
class ExclusiveLock
{
public:
    explicit ExclusiveLock(const QString &path);
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock &) = delete;
    ExclusiveLock &operator=(const ExclusiveLock &) = delete;

private:
    sqlite3 *m_db = nullptr;
};

// Another program on a database: the sqlite3 program (package sqlite3) with the program's SQL functions
// loaded, handed one piece of SQL after the other. It stops at the first statement that fails, and tells
// why on its error channel. It waits for a lock up to 10 s, as programs do.
class OtherProgram
{
public:
    explicit OtherProgram(const QString &database);
    ~OtherProgram();
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    // Hands the SQL over (at once: this program may block next) without waiting for it to run.
    void send(const QString &sql);
    // Waits until the SQL handed over last has run: true when it ran through, false when a statement
    // failed.
    bool finished();
    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
    QByteArray m_output;
};

// Another program that reads the database and holds its read transaction open from its construction until
// release() or its end: meanwhile no program can commit a change to the file (in its rollback journal).
class ReadingProgram
{
public:
    explicit ReadingProgram(const QString &database);
    ~ReadingProgram() { release(); }
    ReadingProgram(const ReadingProgram &) = delete;
    ReadingProgram &operator=(const ReadingProgram &) = delete;

    // Ends the read transaction and waits until it has ended.
    void release();
    // Answers the message of the lock with vbRetry or vbCancel; "Wiederholen" once this program has let
    // go, so that the repeated statement goes through.
    void answerTheLockWith(int answer);
    qint64 processId() const { return m_program.processId(); }

private:
    OtherProgram m_program;
    bool m_reading = false;
};

// Another program that writes into the database: from its construction it holds the write lock (its unit
// has changed a row of the table, which must exist), so that no other program can begin to write until it
// commits. commitAfterAMoment() has it commit about a second later, without waiting for it: a program
// that waits for the lock then goes on, one that does not has failed meanwhile.
class WritingProgram
{
public:
    WritingProgram(const QString &database, const QString &table);
    WritingProgram(const WritingProgram &) = delete;
    WritingProgram &operator=(const WritingProgram &) = delete;

    void commitAfterAMoment();
    // Waits until it has committed; true when it did.
    bool committed() { return m_program.finished(); }

private:
    OtherProgram m_program;
};

// Another program that holds a lock on the database from its construction until release() or its end, as
// the sqlite3 program takes it: a write lock (BEGIN IMMEDIATE: others may read, none may write) or an
// exclusive one (BEGIN EXCLUSIVE: none may read either).
class LockingProgram
{
public:
    enum class Lock { Write, Exclusive };
    LockingProgram(const QString &database, Lock lock);
    ~LockingProgram() { release(); }
    LockingProgram(const LockingProgram &) = delete;
    LockingProgram &operator=(const LockingProgram &) = delete;

    // Lets go of the lock and waits until it has.
    void release();
    qint64 processId() const { return m_program.processId(); }

private:
    OtherProgram m_program;
    bool m_holding = false;
};

// A new start (FnInitDB) on the program folder that keeps the database file `name` closed until the next
// start: beside it lies a journal that would be played back, and there is no temporary folder to check it
// in. The journal goes again afterwards (the next start would open the database). Returns what the start
// told the user about the database (any other message of the start is answered as well).
QString startKeepingClosed(const TempProgramFolder &folder, const QString &name);

// Points the settings file at the department database and reads it, as the program does at start; a
// department connection left open is closed first.
void useDepartmentDatabase(const QString &path);
