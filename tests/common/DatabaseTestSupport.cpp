/*
 * Helpers for tests that work on real SQLite files: some read files and query results, some build,
 * damage or lock the program's databases, and some run the sqlite3 program as a second process.
 * That process gets its SQL through standard input, and a marker row printed after each batch
 * tells when the batch has run. Each send() therefore has to be matched by one finished(), and the
 * reading, writing and locking classes are built on that pair. The scripted answers, the working
 * connection's opener and the settings file stay changed after the call that changes them, while
 * ShortLockWait puts the old wait back.
 */
#include "DatabaseTestSupport.h"

#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/modAdoFM.h"
#include "platform/DatabaseErrors.h"
#include "platform/ProgramInfo.h"

#include <QFile>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

QString readFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

int countRows(Connection &c, const QString &sql, const SqlParams &params)
{
    Recordset rs;
    rs.open(sql, c, params);
    return rs.recordCount();
}

// The query has to give at least one row: the field is read without a test for an empty result.
double scalar(Connection &c, const QString &sql, const SqlParams &params)
{
    Recordset rs;
    rs.open(sql, c, params);
    rs.moveFirst();
    return rs.field(0).toDouble();
}

int intScalar(Connection &c, const QString &sql, const SqlParams &params)
{
    Recordset rs;
    rs.open(sql, c, params);
    rs.moveFirst();
    return rs.field(0).toInt32();
}

QStringList sortedRows(Connection &c, const QString &sql, const SqlParams &params)
{
    Recordset rs;
    rs.open(sql, c, params);
    QStringList result;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.fieldCount(); ++i)
            cells.append(rs.field(i).value().displayText());
        result.append(cells.join(u'|'));
    }
    // The order is that of the joined text, not of the numbers in it: "10|x" comes before "9|x".
    // Expected rows have to be listed in the same order.
    result.sort();
    return result;
}

QStringList tableRows(Connection &c, const QString &table, const QStringList &columns, const QString &where,
                      const SqlParams &params)
{
    // arg() with three strings fills the places in one pass, so a "%1" inside the clause, as in
    // LIKE '%1', stays as it is.
    return sortedRows(c, QStringLiteral("SELECT %1 FROM %2 %3").arg(columns.join(u','), table, where),
                      params);
}

void lockWorkingDatabaseForOneOpening()
{
    Connection &working = DataEnv1.ConndbtZEF;
    working.close();
    // The opener outlives this function, so its flag lives on the heap. Copies of the lambda share
    // the one flag, which keeps the failure to a single opening.
    auto locked = std::make_shared<bool>(true);
    working.setOpener([locked](const QString &path, bool readOnly) {
        // The flag falls before the throw, so the next attempt opens the real file. The opener
        // stays installed afterwards and just passes each call on.
        if (*locked) {
            *locked = false;
            throw openingError(sqliteError(nullptr, SQLITE_BUSY, path), path);
        }
        return Connection::openSqliteFile(path, readOnly);
    });
}

int rootPage(const QString &path, const QString &name)
{
    Connection c;
    c.setDatabasePath(path);
    c.open();
    // Page 1 holds sqlite_master itself, so a table or an index begins on page 2 or later. A view
    // or a trigger has 0 here and fails the check.
    const int page
        = intScalar(c, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {name});
    EXPECT_GT(page, 1) << name.toStdString();
    return page;
}

void overwritePage(const QString &path, int page)
{
    QFile file(path);
    // ReadWrite keeps the file's contents; WriteOnly alone would empty it and leave no database
    // around the damaged page.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    // Page 3, for example, begins at byte 2 * 4096 = 8192. The widening to 64 bits comes before
    // the multiplication, so a high page number does not overflow.
    ASSERT_TRUE(file.seek(qint64(page - 1) * 4096));
    ASSERT_EQ(file.write(QByteArray(4096, char(0xff))), 4096);
}

namespace {

// This set of buttons is how a lock's message is recognised: the two answering functions check it
// and lockMessages() filters by it.
constexpr int lockMessageButtons = vbRetryCancel | vbExclamation;

} // namespace

// The old value is taken before the new one is set, so guards can be nested: 5000, then 200, then
// 50 goes back to 200 and then to 5000, as long as they end in reverse order.
ShortLockWait::ShortLockWait(int milliseconds)
    : m_before(Connection::defaultLockWait())
{
    Connection::setDefaultLockWait(milliseconds);
}

ShortLockWait::~ShortLockWait()
{
    Connection::setDefaultLockWait(m_before);
}

void answerTheLock(int answer)
{
    // A box with other buttons fails the test but still gets the answer, so the code under test
    // runs on instead of hanging.
    scriptedDialogs().answerMsgBox([answer](const ScriptedDialogs::MsgBoxCall &box) {
        EXPECT_EQ(box.buttons, lockMessageButtons) << box.prompt.toStdString();
        return answer;
    });
}

QStringList lockMessages()
{
    QStringList messages;
    for (const ScriptedDialogs::MsgBoxCall &box : scriptedDialogs().msgBoxes())
        if (box.buttons == lockMessageButtons)
            messages << box.prompt;
    return messages;
}

ExclusiveLock::ExclusiveLock(const QString &path)
{
    // Without SQLITE_OPEN_CREATE a wrong path fails here instead of leaving a new, empty file.
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock at once, not at the first write. This handle has no busy
    // timeout, so a lock already held by someone else fails the check immediately.
    EXPECT_EQ(sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK)
        << path.toStdString();
}

ExclusiveLock::~ExclusiveLock()
{
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
}

void makeProgramDatabases(const TempProgramFolder &folder, const QString &projectFixture,
                          const QString &inventoryFixture)
{
    // Schema and fixture run as one script; the line break keeps the schema's last line apart from
    // the fixture's first. The filled files are made before createMissingDatabases(), which is
    // left with the rest.
    const auto fill = [&](const QString &name, DatabaseKind kind, const QString &fixture) {
        if (!fixture.isEmpty())
            createDatabaseFile(folder.file(name),
                               databaseSchema(kind) + u'\n' + readFile(testFixture(fixture)));
    };
    fill(dbZEFFileName, DatabaseKind::Project, projectFixture);
    fill(dbBIFileName, DatabaseKind::Inventory, inventoryFixture);
    createMissingDatabases(folder.path());
    ASSERT_TRUE(FnInitDB());
}

QString startKeepingClosed(const TempProgramFolder &folder, const QString &name)
{
    resetDataEnvironment();
    // A journal header of the engine: the start checks such a journal before the engine may play it back.
    const QString journal = journalPath(folder.file(name));
    writeBytes(journal, QByteArray::fromHex("d9d505f920a163d7") + QByteArray(504, '\0'));
    // The temporary folder below a file: no copy can be made there, not even by root.
    const QString noFolder = folder.file(QStringLiteral("keinOrdner"));
    writeBytes(noFolder, "x");
    // An unset variable and an empty one both read as empty bytes, so the flag is kept as well to
    // restore the right one of the two.
    const QByteArray temporary = qgetenv("TMPDIR");
    const bool hadTemporary = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(noFolder + QStringLiteral("/tmp")));
    // Prompts of earlier steps stay in the list; only those from this position on belong to this
    // start.
    const qsizetype before = scriptedDialogs().prompts().size();
    scriptedDialogs().setLenientMsgBoxes(true);
    // The result is not looked at: what counts here is the message, which is checked below.
    FnInitDB();
    scriptedDialogs().setLenientMsgBoxes(false);
    if (hadTemporary)
        qputenv("TMPDIR", temporary);
    else
        qunsetenv("TMPDIR");
    QFile::remove(journal);
    QFile::remove(noFolder);
    // Only messages naming this very file count, and there has to be exactly one. With none,
    // value(0) gives an empty string instead of reading past the end.
    const QStringList told = scriptedDialogs().prompts().mid(before).filter(
        QStringLiteral("Neben der Datenbank '%1'").arg(folder.file(name)));
    EXPECT_EQ(told.size(), 1) << scriptedDialogs().prompts().mid(before).join(u'|').toStdString();
    return told.value(0);
}

void ProgramDatabasesTest::SetUp()
{
    // This makes the file that the test's own connection then opens.
    createMissingDatabases(folder.path());
    work.setDatabasePath(folder.file(QStringLiteral("dbtZEF.sqlite")));
    work.open();
}

void useDepartmentDatabase(const QString &path)
{
    CloseConnDb(DataEnv1.conndbjq2k);
    QFile ini(programFile(programName() + QStringLiteral(".ini")));
    // The whole settings file is replaced, so any other setting in it is gone afterwards. A
    // failure here ends only this function, not the calling test.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write((QStringLiteral("[datenbanken]\r\nDB_URDA=") + path + QStringLiteral("\r\n")).toUtf8());
    // Closing writes out the buffered text; read before that, the file could still be empty.
    ini.close();
    IniDatenbankenGet();
}

OtherProgram::OtherProgram(const QString &database)
{
#ifdef ZEF_SANITIZER_RUNTIME
    // The extension is built with the sanitizers, whose runtime the sqlite3 program lacks.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ZEF_SANITIZER_RUNTIME));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    m_process.setProcessEnvironment(environment);
#endif
    // With -bail the program ends at the first error and never prints the marker, which is how
    // finished() notices a failure. The -cmd parts run before any SQL from standard input, so the
    // functions and the lock timeout are there for the first batch.
    m_process.start(QStringLiteral("sqlite3"),
                    {QStringLiteral("-bail"), QStringLiteral("-cmd"),
                     QStringLiteral(".load %1").arg(QStringLiteral(ZEF_SQL_EXTENSION)),
                     QStringLiteral("-cmd"), QStringLiteral(".timeout 10000"), database});
    EXPECT_TRUE(m_process.waitForStarted()) << "the sqlite3 program (package sqlite3)";
}

OtherProgram::~OtherProgram()
{
    // End of input makes sqlite3 quit, and a transaction still open is rolled back. Only a program
    // that hangs for 10 s is killed.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
}

void OtherProgram::send(const QString &sql)
{
    // The SQL has to end with a semicolon, or the marker's SELECT would become part of its last
    // statement. The line break before it also ends a dot command.
    m_process.write((sql + QStringLiteral("\nSELECT 'fertig';\n")).toUtf8());
    // QProcess only buffers the text; without an event loop this wait is what passes it on.
    m_process.waitForBytesWritten();
}

bool OtherProgram::finished()
{
    for (;;) {
        m_output += m_process.readAllStandardOutput();
        if (const qsizetype at = m_output.indexOf("fertig\n"); at >= 0) {
            // Removes the batch's own output and the marker, 7 bytes with its line break: for
            // "12\nfertig\n" the marker is at 3 and 10 bytes go. What follows stays for the next
            // call.
            m_output.remove(0, at + 7);
            return true;
        }
        // The 30 s are longer than the 10 s that sqlite3 waits for a lock, so a lock it cannot get
        // shows as its error and not as silence.
        if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(30000)) {
            // Output may have come in between the last read and the program's end, so it is read
            // once more before the batch counts as failed.
            m_output += m_process.readAllStandardOutput();
            if (m_output.contains("fertig\n"))
                continue;
            ADD_FAILURE() << "the other program: " << m_process.readAllStandardError().toStdString();
            return false;
        }
    }
}

ReadingProgram::ReadingProgram(const QString &database)
    : m_program(database)
{
    // BEGIN alone takes no lock. The SELECT takes the shared lock, and the open transaction keeps
    // it after the statement is done.
    m_program.send(QStringLiteral("BEGIN; SELECT count(*) FROM sqlite_master;"));
    m_reading = m_program.finished();
    EXPECT_TRUE(m_reading) << "the other program holds no read transaction";
}

void ReadingProgram::release()
{
    if (!m_reading)
        return;
    // Cleared before the COMMIT is sent, so the destructor does not send a second one, even when
    // this one fails.
    m_reading = false;
    m_program.send(QStringLiteral("COMMIT;"));
    EXPECT_TRUE(m_program.finished());
}

WritingProgram::WritingProgram(const QString &database, const QString &table)
    : m_program(database)
{
    // (Writing a row again takes the write lock without changing what the tests read.)
    m_program.send(QStringLiteral("BEGIN IMMEDIATE; UPDATE %1 SET rowid = rowid;").arg(table));
    EXPECT_TRUE(m_program.finished()) << "the other program holds no write lock";
}

void WritingProgram::commitAfterAMoment()
{
    // A dot command takes up its whole line, so COMMIT needs a line of its own. sqlite3 reads it
    // only after the sleep has ended; committed() then waits for the marker.
    m_program.send(QStringLiteral(".shell sleep 1\nCOMMIT;"));
}

LockingProgram::LockingProgram(const QString &database, Lock lock)
    : m_program(database)
{
    m_program.send(lock == Lock::Write ? QStringLiteral("BEGIN IMMEDIATE;")
                                       : QStringLiteral("BEGIN EXCLUSIVE;"));
    m_holding = m_program.finished();
    EXPECT_TRUE(m_holding) << "the other program holds no lock";
}

void LockingProgram::release()
{
    if (!m_holding)
        return;
    // As in ReadingProgram, a second call or the destructor finds nothing left to do.
    m_holding = false;
    m_program.send(QStringLiteral("ROLLBACK;"));
    EXPECT_TRUE(m_program.finished());
}

void ReadingProgram::answerTheLockWith(int answer)
{
    // The lock is let go inside the answer, so it is gone before the program sees vbRetry and
    // repeats its statement. The answer keeps a pointer to this object, which has to live until
    // the box has been shown.
    scriptedDialogs().answerMsgBox([this, answer](const ScriptedDialogs::MsgBoxCall &box) {
        EXPECT_EQ(box.buttons, lockMessageButtons) << box.prompt.toStdString();
        if (answer == vbRetry)
            release();
        return answer;
    });
}
