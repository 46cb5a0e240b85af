#include "platform/Connection.h"

#include "platform/DatabaseErrors.h"
#include "platform/FileErrors.h"
#include "platform/FolderRights.h"
#include "platform/SqlFunctions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace {

// Prepared statements kept per connection; beyond this the cache starts afresh.
constexpr int maxCachedStatements = 256;

int defaultWaitMs = Connection::defaultLockWaitMs;

// A connection is used only by the thread that opened it (the program's windows' thread), so the engine
// takes no lock of its own around each call on it.
constexpr int ownThread = SQLITE_OPEN_NOMUTEX;

bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

QString fileUri(const QString &path, bool readOnly)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
        + (readOnly ? QLatin1String("?mode=ro") : QLatin1String("?mode=rw"));
}

void bindValue(sqlite3_stmt *stmt, int index, const SqlValue &value)
{
    switch (value.type()) {
    case SqlValue::Type::Null:
        sqlite3_bind_null(stmt, index);
        break;
    case SqlValue::Type::Integer:
        sqlite3_bind_int64(stmt, index, value.integer());
        break;
    case SqlValue::Type::Real:
        sqlite3_bind_double(stmt, index, value.real());
        break;
    case SqlValue::Type::Text: {
        const QByteArray utf8 = value.text().toUtf8();
        sqlite3_bind_text64(stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
        break;
    }
    case SqlValue::Type::Blob:
        sqlite3_bind_blob64(stmt, index, value.blob().constData(), sqlite3_uint64(value.blob().size()),
                            SQLITE_TRANSIENT);
        break;
    }
}

SqlValue columnValue(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return SqlValue(static_cast<std::int64_t>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return SqlValue(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT:
        return SqlValue(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                          sqlite3_column_bytes(stmt, column)));
    case SQLITE_BLOB:
        return SqlValue(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, column)),
                                   sqlite3_column_bytes(stmt, column)));
    default:
        return SqlValue();
    }
}

[[noreturn]] void raiseClosed()
{
    raiseError(dbErr::ObjectClosed,
               QStringLiteral("Der Vorgang ist für ein geschlossenes Objekt nicht zulässig."));
}

[[noreturn]] void raiseUnitLost()
{
    raiseError(dbErr::DiskError,
               QStringLiteral(
                   "Die Transaktion wurde nach einem Fehler abgebrochen; ihre Änderungen sind verworfen."));
}

// True when the database `schema` of the open handle keeps a write-ahead log instead of a rollback journal.
bool writesAheadLog(sqlite3 *db, const QByteArray &schema)
{
    sqlite3_stmt *stmt = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db, QByteArray("PRAGMA " + schema + ".journal_mode").constData(), -1, &stmt,
                           nullptr)
            == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        wal = qstricmp(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)), "wal") == 0;
    sqlite3_finalize(stmt);
    return wal;
}

// Keeps the rollback journal of the database `schema` between units (Connection::setKeepsJournal); a file in
// write-ahead-log mode stays in it. A file that cannot take the setting (another program holds it) works as
// before.
void keepJournalOf(sqlite3 *db, const QByteArray &schema)
{
    if (writesAheadLog(db, schema))
        return;
    const QByteArray pragmas = "PRAGMA " + schema + ".journal_mode = PERSIST; PRAGMA " + schema
        + ".journal_size_limit = " + QByteArray::number(Connection::journalKeptBytes);
    sqlite3_exec(db, pragmas.constData(), nullptr, nullptr, nullptr);
}

// Opening a database whose journal the engine would wait on for ever (it reads a journal it finds
// before the first read of the file) is refused, naming what is in the way.
void refuseBlockedJournal(const QString &path)
{
    if (journalBlocksOpening(path))
        raiseError(dbErr::FileNotFound,
                   QStringLiteral("Die Datenbank '%1' kann nicht geöffnet werden (%2).")
                       .arg(QDir::toNativeSeparators(path), journalProblem(path)),
                   path);
}

// The engine's own access to files, which the program's passes everything on to.
sqlite3_vfs *engineFiles = nullptr;

int openSharingJournals(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    const int rc = engineFiles->xOpen(engineFiles, name, file, flags, outFlags);
    if (rc == SQLITE_OK && name && (flags & SQLITE_OPEN_MAIN_JOURNAL))
        shareLikeItsFolder(QFile::decodeName(name));
    return rc;
}

// The engine as the program uses it, set up once before the first database (a file or in memory) is opened:
// - It counts no memory (nothing here asks how much it holds), which spares every allocation a lock; this
//   can only be set before the engine starts.
// - The engine makes a journal with the rights of its database file, of this user's group: in a folder that
//   several accounts may write, another account could then neither write it nor play it back. So every
//   journal gets its folder's rights as it is made, as the database files the program makes do.
void setUpEngine()
{
    static const bool done = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        static sqlite3_vfs sharing;
        engineFiles = sqlite3_vfs_find(nullptr);
        if (!engineFiles)
            return false;
        sharing = *engineFiles;
        sharing.pNext = nullptr;
        sharing.zName = "zef";
        sharing.xOpen = openSharingJournals;
        return sqlite3_vfs_register(&sharing, 1) == SQLITE_OK;
    }();
    Q_UNUSED(done);
}

// Opens the existing database file at `path` (the handle is to be closed also when this fails) and returns
// the engine's result.
int openFile(const QString &path, bool readOnly, sqlite3 *&db)
{
    setUpEngine();
    if (!QFileInfo(path).isFile())
        raiseMissingDatabase(path);
    refuseBlockedJournal(path);
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_URI | ownThread;
    const int rc = sqlite3_open_v2(fileUri(path, readOnly).toUtf8().constData(), &db, flags, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        // A file another program holds locked at this moment is waited for, as every later statement is.
        sqlite3_busy_timeout(db, defaultWaitMs);
    }
    return rc;
}

} // namespace

// A cached statement with its parameters bound; reset and unbound when the scope ends, so that no
// statement keeps the database locked.
class Connection::Statement
{
public:
    Statement(Connection &connection, const QString &sql, const SqlParams &params)
        : m_connection(connection)
        , m_sql(sql)
        , m_params(params)
        , m_stmt(connection.prepared(sql))
    {
        const int expected = sqlite3_bind_parameter_count(m_stmt);
        if (expected != int(params.size()))
            raiseError(dbErr::Command,
                       QStringLiteral("Die Anweisung erwartet %1 Parameter, übergeben wurden %2.")
                           .arg(expected)
                           .arg(params.size()),
                       sql);
        for (int i = 0; i < expected; ++i)
            bindValue(m_stmt, i + 1, params[std::size_t(i)]);
    }
    ~Statement()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    sqlite3_stmt *get() const { return m_stmt; }

    // One step: true for a row, false when done; raises on failure.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        m_connection.failed(rc, m_sql, m_params);
        return false;
    }

private:
    Connection &m_connection;
    const QString &m_sql;
    const SqlParams &m_params;
    sqlite3_stmt *m_stmt;
};

Connection::Connection(QString name)
    : m_name(std::move(name))
{ }

int Connection::defaultLockWait()
{
    return defaultWaitMs;
}

void Connection::setDefaultLockWait(int milliseconds)
{
    defaultWaitMs = milliseconds;
}

Connection::~Connection()
{
    closeHandle();
}

QString Connection::connectionString() const
{
    QString text = QStringLiteral("Data Source=%1;").arg(m_path);
    if (m_mode == ModeRead)
        text += QLatin1String("Mode=Read;");
    else if (m_mode == ModeWrite)
        text += QLatin1String("Mode=Write;");
    else if (m_mode == ModeReadWrite)
        text += QLatin1String("Mode=ReadWrite;");
    if (!m_user.isEmpty())
        text += QStringLiteral("User ID=%1;").arg(m_user);
    if (!m_workgroupFile.isEmpty())
        text += QStringLiteral("Jet OLEDB:System database=%1;").arg(m_workgroupFile);
    return text;
}

void Connection::setConnectionString(const QString &text)
{
    QString path;
    int mode = ModeUnknown;
    QString user;
    QString password;
    QString workgroup;
    for (const QString &piece : text.split(u';')) {
        const qsizetype eq = piece.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = piece.left(eq).trimmed().toLower();
        const QString value = piece.mid(eq + 1).trimmed();
        if (key == QLatin1String("data source")) {
            path = value;
        } else if (key == QLatin1String("mode")) {
            const QString m = value.toLower();
            if (m == QLatin1String("read"))
                mode = ModeRead;
            else if (m == QLatin1String("write"))
                mode = ModeWrite;
            else if (m == QLatin1String("readwrite"))
                mode = ModeReadWrite;
            else
                mode = value.toInt();
        } else if (key == QLatin1String("user id")) {
            user = value;
        } else if (key == QLatin1String("password")) {
            password = value;
        } else if (key == QLatin1String("jet oledb:system database")) {
            workgroup = value;
        }
    }
    // Given again what it holds, an open connection stays as it is (a step repeated after a failure sets it
    // up anew); anything else would not hold for the file it has open.
    if (m_open) {
        if (path == m_path && mode == m_mode && user == m_user && password == m_password
            && workgroup == m_workgroupFile)
            return;
        raiseError(dbErr::ObjectOpen,
                   QStringLiteral("Der Vorgang ist für ein geöffnetes Objekt nicht zulässig."));
    }
    setDatabasePath(path);
    m_mode = mode;
    m_user = user;
    m_password = password;
    m_workgroupFile = workgroup;
}

void Connection::setDatabasePath(const QString &path)
{
    // Open (or kept open by a unit), the connection belongs to its file; pointing it at the same file
    // changes nothing.
    if ((m_open || m_db) && path != m_path)
        raiseError(dbErr::ObjectOpen,
                   QStringLiteral("Der Vorgang ist für ein geöffnetes Objekt nicht zulässig."));
    // Pointed elsewhere, the connection no longer keeps the file it led to.
    if (path != m_path)
        m_useLock.release();
    m_path = path;
}

void Connection::setCredentials(const QString &user, const QString &password)
{
    m_user = user;
    m_password = password;
}

sqlite3 *Connection::openSqliteFile(const QString &path, bool readOnly)
{
    if (path.isEmpty())
        raiseError(dbErr::FileNotFound, QStringLiteral("Es ist keine Datenbank angegeben."));
    if (path == QLatin1String(":memory:")) {
        setUpEngine();
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(":memory:", &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | ownThread, nullptr)
            != SQLITE_OK) {
            sqlite3_close(db);
            raiseError(7, QStringLiteral("Nicht genügend Speicher"));
        }
        return db;
    }
    sqlite3 *db = nullptr;
    int rc = openFile(path, readOnly, db);
    if (rc == SQLITE_OK) {
        // Reading the schema tells a database from any other file.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        const RuntimeError error = (rc & 0xff) == SQLITE_NOTADB
            ? unopenableDatabase(dbErr::NotADatabase, path, FileCause::NotADatabase)
            : openingError(sqliteError(db, rc, path), path);
        sqlite3_close(db);
        throw error;
    }
    return db;
}

void Connection::open()
{
    if (m_open)
        return;
    if (m_db) {
        // Closed inside a unit: the handle was kept, the connection is open again.
        m_open = true;
        return;
    }
    if (m_keptToThisProgram) {
        const QString shown = QDir::toNativeSeparators(m_path);
        switch (m_useLock.take(m_path)) {
        case FileUseLock::Outcome::Taken:
        case FileUseLock::Outcome::NoFile: // (the opening says what is missing)
            break;
        case FileUseLock::Outcome::Held:
            raiseError(
                dbErr::FileInUse,
                QStringLiteral("Die Datenbank '%1' wird schon von einem anderen laufenden ZEF benutzt, "
                               "das sie unter einem anderen Namen erreicht (etwa über eine Verknüpfung "
                               "aus seinem Datenordner); zwei Programme auf ihr mischten ihre Daten.")
                    .arg(shown),
                m_path);
        case FileUseLock::Outcome::Unusable:
            raiseError(dbErr::FileInUse,
                       QStringLiteral("Die Datenbank '%1' lässt sich nicht für dieses Programm sperren (%2), "
                                      "so dass ein zweites ZEF auf ihr unbemerkt bliebe.")
                           .arg(shown, writeErrorReason(m_useLock.error())),
                       m_path);
        }
    }
    sqlite3 *db = m_opener ? m_opener(m_path, opensReadOnly()) : openSqliteFile(m_path, opensReadOnly());
    takeHandle(db, !m_opener);
    if (m_openingCheck) {
        try {
            m_openingCheck(*this);
        } catch (...) {
            closeHandle();
            throw;
        }
    }
}

void Connection::setUpLike(const Connection &other)
{
    setDatabasePath(other.m_path);
    m_mode = other.m_mode;
    m_user = other.m_user;
    m_password = other.m_password;
    m_workgroupFile = other.m_workgroupFile;
    m_alwaysReadOnly = other.m_alwaysReadOnly;
    m_opener = other.m_opener;
    m_openingCheck = other.m_openingCheck;
    m_keptToThisProgram = other.m_keptToThisProgram;
}

void Connection::openInMemory()
{
    if (m_open || m_db)
        close();
    m_path = QStringLiteral(":memory:");
    takeHandle(openSqliteFile(m_path, false), true);
}

void Connection::adoptHandle(sqlite3 *db)
{
    if (m_open || m_db)
        close();
    takeHandle(db, false);
}

sqlite3 *Connection::releaseHandle()
{
    if (m_unitDepth > 0)
        raiseError(dbErr::ObjectOpen,
                   QStringLiteral("Der Vorgang ist für ein geöffnetes Objekt nicht zulässig."));
    sqlite3 *db = m_db;
    // The wait for locks must not lead back to this connection.
    if (db)
        sqlite3_busy_timeout(db, defaultWaitMs);
    // Without the handle, closing finalizes the statements and forgets the state, nothing more.
    m_db = nullptr;
    closeHandle();
    return db;
}

void Connection::takeHandle(sqlite3 *db, bool uriEnabled)
{
    m_db = db;
    m_uriEnabled = uriEnabled;
    sqlite3_extended_result_codes(db, 1);
    m_lockWaitedMs = 0;
    sqlite3_busy_handler(db, &Connection::waitForLock, this);
    registerSqlExtensions(db);
    // A file another program switched to write-ahead logging keeps its log: the mode is the file's, and
    // only the program's own rollback journal is kept.
    if (m_keepsJournal && !opensReadOnly())
        keepJournalOf(db, "main");
    m_open = true;
}

void Connection::close()
{
    if (m_unitDepth > 0) {
        // The unit keeps the handle; it closes when the outermost unit ends.
        m_open = false;
        return;
    }
    closeHandle();
}

void Connection::closeHandle()
{
    for (sqlite3_stmt *stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    m_statements.clear();
    m_attached.clear();
    m_pendingDetach.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_open = false;
    m_unitDepth = 0;
    m_unitLost = false;
    m_waitSpent = false;
    m_spillStopped = false;
    m_cacheEnlarged = false;
}

void Connection::requireOpen() const
{
    if (!m_open || !m_db)
        raiseClosed();
    if (m_unitLost)
        raiseUnitLost();
}

void Connection::spillOnlyUnderLock()
{
    // Once a unit has spent its wait, its cache full of changed pages would try the file's lock again for
    // every page the unit reads or writes beyond it (failing at once while the other program holds the
    // file) and read each page anew: the rest of a large unit took several times as long. Until the unit
    // ends, its changed pages stay in the cache, with room beside them for what it reads; its commit meets
    // the lock as before.
    if (!m_waitSpent || m_spillStopped || m_unitDepth == 0)
        return;
    m_spillStopped = true;
    sqlite3_exec(m_db, "PRAGMA main.cache_spill = OFF", nullptr, nullptr, nullptr);
    enlargeCacheForUnit();
}

void Connection::keepPagesUntilUnitEnds()
{
    if (m_unitDepth > 0 && m_db)
        enlargeCacheForUnit();
}

void Connection::enlargeCacheForUnit()
{
    if (m_cacheEnlarged)
        return;
    m_cacheEnlarged = true;
    m_cacheSizeBefore = -2000; // the engine's default, 2 MB
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA main.cache_size", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        m_cacheSizeBefore = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    // (A negative size counts KiB; a cache as large as that of bulk writes stays.)
    if (m_cacheSizeBefore >= 0 || m_cacheSizeBefore > -unitCacheKiB)
        sqlite3_exec(m_db,
                     QByteArray("PRAGMA main.cache_size = -" + QByteArray::number(unitCacheKiB)).constData(),
                     nullptr, nullptr, nullptr);
}

sqlite3_stmt *Connection::prepared(const QString &sql)
{
    spillOnlyUnderLock();
    if (sqlite3_stmt *cached = m_statements.value(sql))
        return cached;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt, &tail);
    if (rc != SQLITE_OK) {
        // (A lock can meet the statement already here, when the engine reads the schema.)
        if ((rc & 0xff) == SQLITE_BUSY)
            m_lockWaitedMs = 0;
        RuntimeError error = statementError(m_db, rc, sql, m_path, false);
        sqlite3_finalize(stmt);
        throw error;
    }
    if (!stmt)
        raiseError(dbErr::Command, QStringLiteral("Die SQL-Anweisung ist leer."), sql);
    // One statement per call: nothing but blanks and semicolons may follow it.
    for (const char *p = tail; p && *p; ++p) {
        if (*p != ';' && !QChar::isSpace(uchar(*p))) {
            sqlite3_finalize(stmt);
            raiseError(dbErr::Command, QStringLiteral("Je Aufruf ist nur eine SQL-Anweisung zulässig."), sql);
        }
    }
    if (m_statements.size() >= maxCachedStatements) {
        for (sqlite3_stmt *old : std::as_const(m_statements))
            sqlite3_finalize(old);
        m_statements.clear();
    }
    m_statements.insert(sql, stmt);
    return stmt;
}

int Connection::waitForLock(void *connection, int attempt)
{
    auto *c = static_cast<Connection *>(connection);
    // Outside a unit each lock is waited for on its own, as the engine's own wait does.
    if (attempt == 0 && c->m_unitDepth == 0)
        c->m_lockWaitedMs = 0;
    const qint64 left = c->lockWait() - c->m_lockWaitedMs;
    if (left <= 0) {
        // Spent inside a unit: the unit's pages stay in its cache until its end (see spillOnlyUnderLock).
        if (c->m_unitDepth > 0)
            c->m_waitSpent = true;
        return 0;
    }
    // Short pauses first: most locks are let go within milliseconds.
    static constexpr int pauses[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int pause
        = int(std::min<qint64>(left, pauses[std::min<std::size_t>(attempt, std::size(pauses) - 1)]));
    QElapsedTimer clock;
    clock.start();
    sqlite3_sleep(pause);
    c->m_lockWaitedMs += std::max<qint64>(clock.elapsed(), pause);
    return 1;
}

void Connection::failed(int code, const QString &sql, const SqlParams &params)
{
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
        m_lockWaitedMs = 0;
    const QString shown = displayStatement(sql, params);
    RuntimeError error
        = statementError(m_db, code, shown, m_path, statementSaves(m_statements.value(sql)), m_attaching);
    // Some failures (a full disk, an I/O error) make the engine roll back the whole transaction;
    // the unit must not go on as if its earlier statements were still pending.
    if (m_unitDepth > 0 && sqlite3_get_autocommit(m_db))
        m_unitLost = true;
    throw error;
}

int Connection::execute(const QString &sql, const SqlParams &params)
{
    requireOpen();
    const sqlite3_int64 before = sqlite3_total_changes64(m_db);
    Statement statement(*this, sql, params);
    while (statement.step()) { }
    return int(sqlite3_total_changes64(m_db) - before);
}

SqlValue SqlView::value() const
{
    switch (m_type) {
    case SqlValue::Type::Integer:
        return SqlValue(m_integer);
    case SqlValue::Type::Real:
        return SqlValue(m_real);
    case SqlValue::Type::Text:
        return SqlValue(QString::fromUtf8(m_text));
    default:
        return SqlValue();
    }
}

int Connection::executeViews(const QString &sql, std::initializer_list<SqlView> values)
{
    requireOpen();
    sqlite3_stmt *const stmt = prepared(sql);
    const auto params = [&] {
        SqlParams params;
        for (const SqlView &v : values)
            params.push_back(v.value());
        return params;
    };
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != int(values.size()))
        raiseError(dbErr::Command,
                   QStringLiteral("Die Anweisung erwartet %1 Parameter, übergeben wurden %2.")
                       .arg(expected)
                       .arg(values.size()),
                   sql);
    // Reset and unbound however the statement ends, so that the cache keeps no pointer into the values.
    const struct Reset
    {
        sqlite3_stmt *stmt;
        ~Reset()
        {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    } reset {stmt};
    int index = 0;
    for (const SqlView &v : values) {
        ++index;
        switch (v.type()) {
        case SqlValue::Type::Integer:
            sqlite3_bind_int64(stmt, index, v.integer());
            break;
        case SqlValue::Type::Real:
            sqlite3_bind_double(stmt, index, v.real());
            break;
        case SqlValue::Type::Text:
            // (An empty view may have no data: the engine would take a null pointer for Null.)
            sqlite3_bind_text64(stmt, index, v.utf8().isEmpty() ? "" : v.utf8().data(),
                                sqlite3_uint64(v.utf8().size()), SQLITE_STATIC, SQLITE_UTF8);
            break;
        default:
            sqlite3_bind_null(stmt, index);
            break;
        }
    }
    const sqlite3_int64 before = sqlite3_total_changes64(m_db);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) { }
    if (rc != SQLITE_DONE)
        failed(rc, sql, params());
    return int(sqlite3_total_changes64(m_db) - before);
}

Connection::Rows Connection::fetchAll(const QString &sql, const SqlParams &params)
{
    requireOpen();
    Statement statement(*this, sql, params);
    Rows rows;
    const int columns = sqlite3_column_count(statement.get());
    for (int c = 0; c < columns; ++c)
        rows.names.append(QString::fromUtf8(sqlite3_column_name(statement.get(), c)));
    // Keys and dates repeat down a column: a text equal to the one above shares its string instead of
    // allocating a copy.
    std::vector<QByteArray> previousText(static_cast<std::size_t>(columns));
    std::vector<std::size_t> previousCell(static_cast<std::size_t>(columns), 0);
    while (statement.step()) {
        for (int c = 0; c < columns; ++c) {
            sqlite3_stmt *stmt = statement.get();
            const auto column = static_cast<std::size_t>(c);
            if (sqlite3_column_type(stmt, c) == SQLITE_TEXT) {
                const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                const int bytes = sqlite3_column_bytes(stmt, c);
                const QByteArray &before = previousText[column];
                if (rows.count > 0 && !before.isNull() && before.size() == bytes
                    && std::memcmp(before.constData(), text, std::size_t(bytes)) == 0) {
                    rows.cells.push_back(rows.cells[previousCell[column]]);
                } else {
                    previousText[column] = QByteArray(text, bytes);
                    rows.cells.push_back(SqlValue(QString::fromUtf8(text, bytes)));
                }
                previousCell[column] = rows.cells.size() - 1;
            } else {
                rows.cells.push_back(columnValue(stmt, c));
            }
        }
        ++rows.count;
    }
    return rows;
}

int Connection::RowView::columns() const
{
    return sqlite3_column_count(m_stmt);
}

SqlValue::Type Connection::RowView::type(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return SqlValue::Type::Integer;
    case SQLITE_FLOAT:
        return SqlValue::Type::Real;
    case SQLITE_TEXT:
        return SqlValue::Type::Text;
    case SQLITE_BLOB:
        return SqlValue::Type::Blob;
    default:
        return SqlValue::Type::Null;
    }
}

std::int64_t Connection::RowView::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double Connection::RowView::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QByteArrayView Connection::RowView::utf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

SqlValue Connection::RowView::value(int column) const
{
    return columnValue(m_stmt, column);
}

void Connection::forEachRow(const QString &sql, const SqlParams &params,
                            const std::function<void(const RowView &)> &read)
{
    requireOpen();
    Statement statement(*this, sql, params);
    const RowView row(statement.get());
    while (statement.step())
        read(row);
}

void Connection::attach(const QString &path, const QString &alias, bool readOnly)
{
    requireOpen();
    if (!isPlainName(alias))
        raiseError(dbErr::Command,
                   QStringLiteral("Ungültiger Name für eine angefügte Datenbank: '%1'.").arg(alias));
    if (int &count = m_attached[alias]; count > 0) {
        ++count;
        m_pendingDetach.removeAll(alias);
        return;
    }
    if (!QFileInfo(path).isFile() || journalBlocksOpening(path)) {
        m_attached.remove(alias);
        if (!QFileInfo(path).isFile())
            raiseMissingDatabase(path);
        refuseBlockedJournal(path);
    }
    const QString target = m_uriEnabled ? fileUri(path, readOnly) : QFileInfo(path).absoluteFilePath();
    m_attaching = QFileInfo(path).absoluteFilePath();
    try {
        execute(QStringLiteral("ATTACH DATABASE ? AS %1").arg(alias), {target});
    } catch (...) {
        m_attaching.clear();
        m_attached.remove(alias);
        throw;
    }
    m_attaching.clear();
    m_attached[alias] = 1;
}

void Connection::keepJournal(const QString &alias)
{
    requireOpen();
    if (!m_attached.contains(alias))
        raiseError(dbErr::Command, QStringLiteral("Keine angefügte Datenbank '%1'.").arg(alias));
    keepJournalOf(m_db, alias.toUtf8());
}

void Connection::detach(const QString &alias)
{
    auto it = m_attached.find(alias);
    if (it == m_attached.end())
        return;
    if (--it.value() > 0)
        return;
    if (m_unitDepth > 0) {
        // The engine refuses to detach inside a transaction.
        m_pendingDetach.append(alias);
        return;
    }
    m_attached.erase(it);
    if (m_db)
        execute(QStringLiteral("DETACH DATABASE %1").arg(alias));
}

SchemaGaps Connection::schemaGaps(const std::vector<TableColumns> &shape)
{
    requireOpen();
    return ::schemaGaps(m_db, shape);
}

bool Connection::tableExists(const QString &table)
{
    return !tableColumns(table).isEmpty();
}

QStringList Connection::tableColumns(const QString &table)
{
    const qsizetype dot = table.indexOf(u'.');
    const QString schema = dot >= 0 ? table.left(dot) : QStringLiteral("main");
    const QString name = dot >= 0 ? table.mid(dot + 1) : table;
    if (!isPlainName(schema))
        return {};
    const Rows rows = fetchAll(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"), {name, schema});
    QStringList columns;
    for (const SqlValue &v : rows.cells)
        columns.append(v.text());
    return columns;
}

void Connection::unitEnded()
{
    if (m_unitDepth > 0)
        return;
    m_unitLost = false;
    m_waitSpent = false;
    if (m_spillStopped && m_db)
        sqlite3_exec(m_db, "PRAGMA main.cache_spill = ON", nullptr, nullptr, nullptr);
    if (m_cacheEnlarged && m_db)
        sqlite3_exec(
            m_db, QByteArray("PRAGMA main.cache_size = " + QByteArray::number(m_cacheSizeBefore)).constData(),
            nullptr, nullptr, nullptr);
    m_spillStopped = false;
    m_cacheEnlarged = false;
    const QStringList pending = std::exchange(m_pendingDetach, {});
    for (const QString &alias : pending) {
        auto it = m_attached.find(alias);
        if (it == m_attached.end() || it.value() > 0)
            continue;
        m_attached.erase(it);
        try {
            execute(QStringLiteral("DETACH DATABASE %1").arg(alias));
        } catch (const RuntimeError &) {
            // The file stays attached until the connection closes.
        }
    }
    if (!m_open)
        closeHandle();
}

Transaction::Transaction(Connection &connection, Begin begin)
    : m_connection(connection)
{
    if (!connection.isOpen())
        connection.open();
    connection.requireOpen();
    const int level = connection.m_unitDepth + 1;
    if (level == 1) {
        connection.m_lockWaitedMs = 0;
        connection.execute(begin == Begin::Immediate ? QStringLiteral("BEGIN IMMEDIATE")
                                                     : QStringLiteral("BEGIN"));
    } else {
        connection.execute(QStringLiteral("SAVEPOINT unit%1").arg(level));
    }
    connection.m_unitDepth = level;
    m_level = level;
}

Transaction::~Transaction()
{
    if (m_state != State::Open)
        return;
    try {
        end(false);
    } catch (...) {
        // Nothing more can be done; the engine drops an unfinished transaction when the handle closes.
    }
}

void Transaction::commit()
{
    end(true);
}

void Transaction::rollback()
{
    end(false);
}

void Transaction::end(bool commit)
{
    if (m_state == State::Committed)
        return;
    if (m_state == State::RolledBack) {
        if (commit)
            raiseUnitLost();
        return;
    }
    Connection &c = m_connection;
    if (m_level != c.m_unitDepth)
        raiseError(vbErr::InternalError, QStringLiteral("Eine innere Transaktion ist noch offen."));
    const bool lost = c.m_unitLost;
    // The unit's own statements run even while the connection is marked closed.
    const bool wasOpen = c.m_open;
    c.m_open = true;
    c.m_unitLost = false;
    auto finish = [&](State state) {
        m_state = state;
        c.m_open = wasOpen;
        c.m_unitDepth = m_level - 1;
        // Once the engine dropped the transaction, the outer units cannot go on either.
        c.m_unitLost = lost && c.m_unitDepth > 0;
        c.unitEnded();
    };
    try {
        if (!lost) {
            if (m_level == 1) {
                c.execute(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
            } else {
                if (!commit)
                    c.execute(QStringLiteral("ROLLBACK TO unit%1").arg(m_level));
                c.execute(QStringLiteral("RELEASE unit%1").arg(m_level));
            }
        }
    } catch (...) {
        if (commit && m_level == 1 && c.m_db && !sqlite3_get_autocommit(c.m_db)) {
            // The engine keeps the transaction (another program still reads the file): the unit stays
            // open, to be committed again or rolled back.
            c.m_open = wasOpen;
            throw;
        }
        // Nothing of the unit is kept: undo what the engine left open.
        if (m_level == 1 && c.m_db && !sqlite3_get_autocommit(c.m_db))
            sqlite3_exec(c.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        finish(State::RolledBack);
        throw;
    }
    finish(commit && !lost ? State::Committed : State::RolledBack);
    if (lost && commit)
        raiseUnitLost();
}

QString quotedSqlName(QString name)
{
    return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

namespace {

bool hasColumn(sqlite3 *db, const char *table, const char *column)
{
    return sqlite3_table_column_metadata(db, "main", table, column, nullptr, nullptr, nullptr, nullptr,
                                         nullptr)
        == SQLITE_OK;
}

// The columns of the view `view` of the main database as the engine gives them; none when it cannot read it.
QList<QByteArray> viewColumns(sqlite3 *db, const QByteArray &view)
{
    QList<QByteArray> columns;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1, 'main')", -1, &stmt, nullptr)
        == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, view.constData(), int(view.size()), SQLITE_STATIC);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            columns.append(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
    }
    sqlite3_finalize(stmt);
    return columns;
}

// The views of the main database.
QList<QByteArray> viewNames(sqlite3 *db)
{
    QList<QByteArray> views;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM main.sqlite_master WHERE type = 'view'", -1, &stmt, nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            views.append(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
    }
    sqlite3_finalize(stmt);
    return views;
}

} // namespace

SchemaGaps schemaGaps(sqlite3 *db, const std::vector<TableColumns> &shape)
{
    SchemaGaps gaps;
    std::optional<QList<QByteArray>> views; // asked once, when a table seems absent
    for (const TableColumns &expected : shape) {
        const char *table = expected.table.constData();
        QList<QByteArray> absent;
        for (const QByteArray &column : expected.columns)
            if (!hasColumn(db, table, column.constData()))
                absent.append(column);
        // (A table without columns to check is looked up by its name.)
        if (absent.isEmpty() && (!expected.columns.isEmpty() || hasColumn(db, table, nullptr)))
            continue;
        if (absent.size() == expected.columns.size() && !hasColumn(db, table, nullptr)) {
            // No table of the name: a view of it serves, with the columns it gives.
            if (!views)
                views = viewNames(db);
            const auto view = std::find_if(views->cbegin(), views->cend(), [&](const QByteArray &name) {
                return sqlite3_stricmp(name.constData(), table) == 0;
            });
            if (view == views->cend()) {
                gaps.tables.append(QString::fromUtf8(expected.table));
                continue;
            }
            const QList<QByteArray> given = viewColumns(db, *view);
            absent.removeIf([&](const QByteArray &column) {
                return std::any_of(given.cbegin(), given.cend(), [&](const QByteArray &name) {
                    return sqlite3_stricmp(name.constData(), column.constData()) == 0;
                });
            });
        }
        for (const QByteArray &column : absent)
            gaps.columns.append(QString::fromUtf8(expected.table + '.' + column));
    }
    return gaps;
}

void createDatabaseFile(const QString &path, const QString &script)
{
    if (QFileInfo::exists(path))
        raiseError(dbErr::Command, QStringLiteral("Die Datei '%1' ist schon vorhanden.").arg(path), path);
    const QString partial = path + QLatin1String(".partial");
    QFile::remove(partial);
    setUpEngine();
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(partial.toUtf8().constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | ownThread, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        registerSqlExtensions(db);
        const QByteArray sql = (QLatin1String("BEGIN;\n") + script + QLatin1String("\nCOMMIT;")).toUtf8();
        rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        RuntimeError error = sqliteError(db, rc, path);
        sqlite3_close(db);
        QFile::remove(partial);
        throw error;
    }
    sqlite3_close(db);
    // Another account that may write the folder may work on the database too.
    shareLikeItsFolder(partial);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        raiseError(dbErr::DiskError,
                   QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.").arg(path), path);
    }
}

namespace {

// The names of the tables and views of the open database, and whether each is a table: the engine's
// result code.
int schemaTables(sqlite3 *db, QStringList &names, std::vector<bool> &isTable)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(
        db, "SELECT type = 'table', name FROM main.sqlite_master WHERE type IN ('table', 'view')", -1, &stmt,
        nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        isTable.push_back(sqlite3_column_int(stmt, 0) != 0);
        names.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1))));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The frame of the open database file (see DamageCheck::Frame): what is found damaged, empty when nothing
// is. `rc` is the engine's result code of a read that failed; the finding is then the engine's message, and
// the table it was reading. (Reading the schema the engine compares the page count of the file's header
// with the file's size.)
QString damageOfFrame(sqlite3 *db, const QStringList &names, const std::vector<bool> &isTable, int &rc)
{
    // Each table's first rows: the pages from its first page down to its first leaf.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!isTable[std::size_t(i)])
            continue;
        const QByteArray sql
            = (QLatin1String("SELECT 1 FROM main.") + quotedSqlName(names[i]) + QLatin1String(" LIMIT 1"))
                  .toUtf8();
        if ((rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr)) != SQLITE_OK)
            return QStringLiteral("die Tabelle „%1“ lässt sich nicht lesen: %2")
                .arg(names[i], QString::fromUtf8(sqlite3_errmsg(db)));
    }
    return {};
}

} // namespace

QString damageOfDatabaseFile(const QString &path, DamageCheck check, const std::vector<TableColumns> *shape,
                             SchemaGaps *gaps)
{
    sqlite3 *db = nullptr;
    QString finding;
    QStringList names;
    std::vector<bool> isTable;
    int rc = openFile(path, false, db);
    if (rc == SQLITE_OK) {
        // A check that waits would only hold up the message about the program holding the file.
        sqlite3_busy_timeout(db, 0);
        rc = schemaTables(db, names, isTable);
    }
    if (rc == SQLITE_OK) {
        if (check == DamageCheck::Frame) {
            finding = damageOfFrame(db, names, isTable, rc);
        } else {
            // (The check compares the indexes in the order of their collation.)
            registerSqlExtensions(db);
            rc = sqlite3_exec(
                db, check == DamageCheck::EveryIndex ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)",
                [](void *text, int, char **values, char **) {
                    *static_cast<QString *>(text) = QString::fromUtf8(values[0] ? values[0] : "");
                    return 0;
                },
                &finding, nullptr);
        }
    }
    const int primary = (db ? sqlite3_extended_errcode(db) : rc) & 0xff;
    if (rc != SQLITE_OK) {
        if (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB) {
            RuntimeError error = openingError(sqliteError(db, rc, path), path);
            sqlite3_close(db);
            throw error;
        }
        if (finding.isEmpty())
            finding = QString::fromUtf8(sqlite3_errmsg(db));
    }
    if (finding == QLatin1String("ok"))
        finding.clear();
    if (rc == SQLITE_OK && finding.isEmpty() && shape && gaps)
        *gaps = schemaGaps(db, *shape);
    sqlite3_close(db);
    return finding;
}
