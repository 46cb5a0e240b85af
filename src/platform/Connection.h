#pragma once

// The database layer: a Connection to one SQLite database, Recordsets (Recordset.h) read from it,
// and Transactions that make a group of statements one unit. It replaces the connections and
// recordsets the original program reached through ADO.
//
// Rules every user keeps:
// - Every value from data or from the user is a bound parameter ("?"), never spliced into the text.
//   Table and column names come only from fixed lists of the program.
// - Dates go in as Date values (stored as ISO text "YYYY-MM-DD"); compare a date column with
//   "KeyAufnahme = DateValue(?)" or "DateValue(KeyAufnahme) = DateValue(?)" when it may hold a time.
// - "/" of two whole numbers divides without remainder in SQLite: write "(D1 + D2) / 20.0".
// - Reserved words used as names are quoted: "Alter".
// - Text columns of the schema compare without regard to case, umlauts included (collation TEXTKEY).
// - A connection is used by the thread that opened it, and by no other: the engine takes no lock around
//   the calls on it (the windows' thread holds every connection of the program).
//
// Opening, querying, reading fields:
//
//     Connection conn(QStringLiteral("ConndbZEF"));
//     conn.setDatabasePath(programFile(QStringLiteral("dbZEF.sqlite")));
//     conn.open();                                    // an existing file only; never created
//     Recordset rs;
//     rs.open(QStringLiteral("SELECT KeyAufnahme, Feldgroesse FROM Aufnahme WHERE KeyFeld = ?"
//                            " ORDER BY KeyAufnahme"), conn, {key});
//     for (; !rs.eof(); rs.moveNext()) {              // a static snapshot, read whole at open
//         const Date d = rs[u"KeyAufnahme"].toDate();  // field names without regard to case
//         if (!rs[u"Feldgroesse"].isNull())            // reading Null as a number raises error 94
//             area = rs[u"Feldgroesse"].toFloat();
//     }
//
// Changing rows, appending through a table, one unit:
//
//     Transaction unit(conn);                          // BEGIN IMMEDIATE (a savepoint when a unit is open)
//     conn.execute(QStringLiteral("DELETE FROM Bestand"));          // returns the changed rows
//     Recordset table;
//     table.openTable(QStringLiteral("Bestand"), conn);              // appends only
//     for (...) {
//         table.addNew();
//         table.setValue(u"KeyFeld", gBestand.KeyFeld);
//         table.setValue(u"mBHD", rec.mBHD(k));
//         table.update();                              // one prepared INSERT, reused for every row
//     }
//     unit.commit();                                   // without it the unit rolls back
//
// Inside a trapped procedure run each statement as a step: the error window's "repeat" runs the
// failing statement again, "continue" goes on with the next one in the same unit, "leave" returns
// and the Transaction's destructor rolls back (ending the program leaves the unit uncommitted, which
// the engine rolls back). A connection closed inside a unit stays open until the outermost unit ends.
//
// Another file: conn.attach(path, u"t") ... "INSERT INTO t.Feld (...) SELECT ... FROM Feld WHERE ..."
// ... conn.detach(u"t"). Inside a unit the detach waits for the unit's end.
#include "platform/FileUseLock.h"
#include "platform/SqlValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class Recordset;

// A table and the columns a database must hold of it, named in UTF-8 as the engine's schema names them.
struct TableColumns
{
    QByteArray table;
    QList<QByteArray> columns;
};

// What a database lacks of the tables and columns it must hold: the tables it lacks (neither a table nor a
// view of the name), and the columns it lacks of the others ("Feld.KeyFeld"), each in the order given.
struct SchemaGaps
{
    QStringList tables;
    QStringList columns;
    bool isEmpty() const { return tables.isEmpty() && columns.isEmpty(); }
};

// What the main database of the open handle lacks of `shape`. Names compare as the engine compares them (the
// case of ASCII letters aside). A look each into the schema the opening has read, without a statement, so
// that the check of every opening pays little for it; only a table that seems absent is asked after as a
// view, whose columns the engine gives (a view it cannot read lacks them all).
SchemaGaps schemaGaps(sqlite3 *db, const std::vector<TableColumns> &shape);

// A value bound to a statement as it stands: Null, a whole or a floating-point number (stored as execute
// stores them from SqlValue), or UTF-8 text that stays valid until the statement has run.
class SqlView
{
public:
    SqlView(std::nullptr_t = nullptr) { }
    template<std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) SqlView(T value)
        : m_type(SqlValue::Type::Integer)
        , m_integer(static_cast<std::int64_t>(value))
    { }
    template<std::floating_point T>
    SqlView(T value)
        : m_type(SqlValue::Type::Real)
        , m_real(static_cast<double>(value))
    { }
    static SqlView text(QByteArrayView utf8)
    {
        SqlView view;
        view.m_type = SqlValue::Type::Text;
        view.m_text = utf8;
        return view;
    }

    SqlValue::Type type() const { return m_type; }
    std::int64_t integer() const { return m_integer; }
    double real() const { return m_real; }
    QByteArrayView utf8() const { return m_text; }
    // The value as execute takes it (for messages).
    SqlValue value() const;

private:
    SqlValue::Type m_type = SqlValue::Type::Null;
    std::int64_t m_integer = 0;
    double m_real = 0.0;
    QByteArrayView m_text;
};

class Connection
{
public:
    // ADO's connection modes that the program sets.
    enum Mode { ModeUnknown = 0, ModeRead = 1, ModeWrite = 2, ModeReadWrite = 3 };
    // Opens the database at `path` and returns its handle, or raises. The default opens SQLite files.
    using Opener = std::function<sqlite3 *(const QString &path, bool readOnly)>;

    explicit Connection(QString name = {});
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const QString &name() const { return m_name; }

    // Where the connection leads. The text form reads and writes "Data Source", "Mode", "User ID",
    // "Password" and "Jet OLEDB:System database" (other keys such as "Provider" are ignored); it is
    // given back without the password. Changing it is refused while the connection is open (error 3705);
    // setting what it holds already changes nothing, so that a step that sets the connection up and opens it
    // can be repeated.
    QString connectionString() const;
    void setConnectionString(const QString &text);
    const QString &databasePath() const { return m_path; }
    void setDatabasePath(const QString &path);
    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }
    // Kept for the department database; SQLite needs neither.
    void setCredentials(const QString &user, const QString &password);
    const QString &user() const { return m_user; }
    const QString &workgroupFile() const { return m_workgroupFile; }
    void setWorkgroupFile(const QString &path) { m_workgroupFile = path; }
    // A connection marked read only opens read only whatever its mode says.
    void setAlwaysReadOnly(bool readOnly) { m_alwaysReadOnly = readOnly; }
    bool opensReadOnly() const { return m_alwaysReadOnly || m_mode == ModeRead; }
    // Replaces the way the file is opened (e.g. a Jet file read into memory); empty restores the default.
    void setOpener(Opener opener) { m_opener = std::move(opener); }
    // What a file must hold to serve the connection (the tables and columns of the program), checked by every
    // opening of the file, whatever opens it: a file that fails raises what the check raises, and is closed
    // again unread and unwritten. Empty: any database serves.
    using OpeningCheck = std::function<void(Connection &)>;
    void setOpeningCheck(OpeningCheck check) { m_openingCheck = std::move(check); }
    // Leads where `other` leads and opens as it does: its path, mode, credentials, workgroup file, read-only
    // mark, opener, opening check and whether the file is kept to this program. A second connection to a
    // file opens it only as the first would. Refused while this one is open.
    void setUpLike(const Connection &other);
    // The engine's rollback journal stays beside the file between write units (its header cleared at
    // the end of each), up to journalKeptBytes: a unit that rewrites most of a large file then writes
    // into space the file system already holds instead of a new file. A file in write-ahead-log mode
    // (switched by another program) stays in it.
    void setKeepsJournal(bool keeps) { m_keepsJournal = keeps; }
    static constexpr int journalKeptBytes = 64 * 1024 * 1024;
    // The file is this program's alone (the working database, its scratch copy): each opening first takes
    // the lock of FileUseLock on the file the path leads to, which the connection keeps when it closes (so
    // that no other program takes the file between two openings) until it opens another file, is pointed
    // to another path or ends. An opening of a file that another program holds so raises error 3045,
    // naming the file.
    void setKeptToThisProgram(bool kept) { m_keptToThisProgram = kept; }
    bool keptToThisProgram() const { return m_keptToThisProgram; }
    // Takes that lock on the file the path leads to now, without opening it (at the start, and after the
    // file was made again).
    FileUseLock::Outcome keepFileToThisProgram() { return m_useLock.take(m_path); }
    // The system's error number when the lock could not be taken.
    int useLockError() const { return m_useLock.error(); }
    // How long the connection waits for another program's lock before a statement fails with error 3218.
    // The statements of a unit share that wait: once it is spent, the unit's next lock (at the latest its
    // commit) fails at once. (The engine takes the lock of the file in the middle of a large unit too,
    // when it writes pages that no longer fit its cache, and goes on unchanged when another program holds
    // it: each of the unit's statements would otherwise wait the whole time again. Once the wait is spent,
    // the unit keeps its changed pages in memory until it ends, with a cache of 64 MB beside them, so that
    // it goes on at its pace instead of trying the lock for every page.) The wait begins anew once a
    // failure has been raised, so that a repeated statement waits as long as the first.
    // A connection that sets none (or a negative wait) waits the default, as does the opening of a file.
    void setLockWait(int milliseconds) { m_lockWaitMs = milliseconds; }
    int lockWait() const { return m_lockWaitMs >= 0 ? m_lockWaitMs : defaultLockWait(); }
    static constexpr int defaultLockWaitMs = 5000;
    // The default wait of every connection (tests of what happens after the wait shorten it).
    static int defaultLockWait();
    static void setDefaultLockWait(int milliseconds);

    // 0 closed, 1 open.
    int state() const { return m_open ? 1 : 0; }
    bool isOpen() const { return m_open; }
    // Opens the database file; a missing file is an error, never created.
    void open();
    // Opens a new, empty database in memory (tests, copies of other files).
    void openInMemory();
    // Takes over an open handle (the connection closes it).
    void adoptHandle(sqlite3 *db);
    // Hands the open handle on without closing it (to an opener, for another connection to adopt) and
    // is closed itself; nullptr when closed. Not inside a unit.
    sqlite3 *releaseHandle();
    void close();

    // Runs one statement and returns the number of rows it inserted, changed or deleted.
    int execute(const QString &sql, const SqlParams &params = {});
    // The same with the values bound as they stand (SqlView), without a copy of each: for the statements a
    // bulk write runs once a row. Fails as execute fails, naming the values.
    int executeViews(const QString &sql, std::initializer_list<SqlView> values);

    // Makes the database file at `path` reachable as `alias` (a plain name) in this connection's
    // statements. Attaching an alias again counts; each attach needs its detach.
    void attach(const QString &path, const QString &alias, bool readOnly = false);
    void detach(const QString &alias);
    // Keeps the rollback journal of the attached file between units, as setKeepsJournal does for the
    // connection's own file (for the working database reached from another connection).
    void keepJournal(const QString &alias);

    bool tableExists(const QString &table);
    // What the database of the main file lacks of `shape` (see schemaGaps).
    SchemaGaps schemaGaps(const std::vector<TableColumns> &shape);
    // The columns of a table ("alias.table" for an attached file), in their order.
    QStringList tableColumns(const QString &table);

    // Units open on this connection (0 outside any).
    int unitDepth() const { return m_unitDepth; }
    // For a unit that writes many rows: until it ends, the connection keeps up to unitCacheKiB of pages in
    // memory, so that the commit writes each page once instead of the engine spilling pages into the file
    // (syncing the journal first) and reading them back. Beyond that the pages spill as before. Outside a
    // unit it does nothing.
    void keepPagesUntilUnitEnds();
    // The handle, for the database helpers of the platform layer; nullptr when closed.
    sqlite3 *handle() const { return m_db; }

    // A row source for recordsets: the names of the columns and every row's values, in order.
    struct Rows
    {
        QStringList names;
        std::vector<SqlValue> cells;
        int count = 0;
    };
    Rows fetchAll(const QString &sql, const SqlParams &params = {});

    // One row of a query while it is being read, valid only inside the reader's call: for readers that
    // keep what they need in a compact form of their own instead of a cell per value.
    class RowView
    {
    public:
        int columns() const;
        SqlValue::Type type(int column) const;
        bool isNull(int column) const { return type(column) == SqlValue::Type::Null; }
        std::int64_t integer(int column) const;
        // A whole or a floating-point number as a double.
        double real(int column) const;
        // The bytes of a text (UTF-8), valid until the next row.
        QByteArrayView utf8(int column) const;
        // The value as fetchAll holds it.
        SqlValue value(int column) const;

    private:
        friend class Connection;
        explicit RowView(sqlite3_stmt *stmt)
            : m_stmt(stmt)
        { }
        sqlite3_stmt *m_stmt;
    };
    // Runs the query and hands its rows to `read` one after the other; nothing is kept.
    void forEachRow(const QString &sql, const SqlParams &params,
                    const std::function<void(const RowView &)> &read);

    // The default opener: an existing SQLite file, read only or read/write.
    static sqlite3 *openSqliteFile(const QString &path, bool readOnly);

private:
    friend class Transaction;
    class Statement;

    void requireOpen() const;
    void takeHandle(sqlite3 *db, bool uriEnabled);
    void closeHandle();
    sqlite3_stmt *prepared(const QString &sql);
    void failed(int code, const QString &sql, const SqlParams &params);
    void unitEnded();
    void spillOnlyUnderLock();
    void enlargeCacheForUnit();
    static int waitForLock(void *connection, int attempt);

    QString m_name;
    QString m_path;
    QString m_user;
    QString m_password;
    QString m_workgroupFile;
    int m_mode = ModeUnknown;
    bool m_alwaysReadOnly = false;
    bool m_keepsJournal = false;
    bool m_keptToThisProgram = false;
    FileUseLock m_useLock;
    Opener m_opener;
    OpeningCheck m_openingCheck;

    sqlite3 *m_db = nullptr;
    bool m_open = false;
    bool m_uriEnabled = false;
    QHash<QString, sqlite3_stmt *> m_statements;
    QHash<QString, int> m_attached;
    QStringList m_pendingDetach;
    // The file an ATTACH under way opens: its failure concerns that file.
    QString m_attaching;

    int m_unitDepth = 0;
    bool m_unitLost = false;
    int m_lockWaitMs = -1; // the default
    // Waited for locks since the unit began, or since the last failure was raised.
    qint64 m_lockWaitedMs = 0;
    // The unit has spent its wait; its cache no longer spills changed pages into the file (which needs the
    // lock) until it ends.
    bool m_waitSpent = false;
    bool m_spillStopped = false;
    // The unit's cache is enlarged; m_cacheSizeBefore is restored when it ends.
    bool m_cacheEnlarged = false;
    int m_cacheSizeBefore = 0;
    // The cache of a unit that spent its wait or writes many rows (64 MB).
    static constexpr int unitCacheKiB = 65536;
};

// One unit of work on a connection (RAII): begun by the constructor, ended by commit(); destroyed
// without commit it rolls back. A unit begun while another is open on the same connection becomes a
// savepoint of it: its commit keeps its work for the outer unit, its rollback undoes only its own
// work, and everything is written or undone with the outer unit.
//
// A commit that fails raises, and the unit is then not committed. While the engine keeps the
// transaction open (another program still reads the file), the unit stays active: commit() tries
// again, and the destructor rolls it back. Once the engine has dropped it, the unit is over: every
// later commit() raises as well, so that a repeated commit never passes for a stored one.
class Transaction
{
public:
    // Immediate (a unit's default): the write lock is taken at once, so that a unit waits for another
    // program's writing (or is refused after the wait) before it reads anything. Deferred: the lock is taken
    // by the first change; for units that only read. (The engine refuses a unit that has read the lock at
    // once, without the wait, when another program writes: it would otherwise wait on a program that
    // waits on it.)
    enum class Begin { Deferred, Immediate };

    explicit Transaction(Connection &connection, Begin begin = Begin::Immediate);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    // Still open: neither committed nor rolled back.
    bool active() const { return m_state == State::Open; }
    bool committed() const { return m_state == State::Committed; }

private:
    enum class State { Open, Committed, RolledBack };

    void end(bool commit);

    Connection &m_connection;
    int m_level = 0;
    State m_state = State::Open;
};

// How much of a database file its check reads. The frame reads a few pages per table, however large the
// file: the schema (where the engine also compares the page count of the file's header with its size, which
// finds a file cut short, as a journal of another database played back leaves it) and each table's first
// rows. Every page reads the whole file (the engine's quick check); every index also compares each index
// with its table (the engine's integrity check).
enum class DamageCheck { Frame, EveryPage, EveryIndex };

// What the check finds damaged in the database file at `path`: the engine's words where it finds it
// ("file is not a database", "database disk image is malformed", the first finding of its check), with
// the table the frame could not read ("die Tabelle „Feld“ lässt sich nicht lesen: ..."); empty when it
// finds the file whole.
// Opening the file plays a journal of an unfinished unit back, as any opening does. Another program's
// lock is not waited for. Raises when the file cannot be checked for another reason (missing, locked,
// unreadable).
// `shape`, when given, is looked up in a file found whole: `gaps` receives what the file lacks of it.
QString damageOfDatabaseFile(const QString &path, DamageCheck check = DamageCheck::Frame,
                             const std::vector<TableColumns> *shape = nullptr, SchemaGaps *gaps = nullptr);

// A name of the schema (table, index, column) as SQL text: in double quotes, a quote in it doubled.
QString quotedSqlName(QString name);

// Writes a new database file from an SQL script; the file must not exist yet. The file appears only
// when the whole script ran.
void createDatabaseFile(const QString &path, const QString &script);
