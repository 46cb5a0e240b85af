#include "platform/JetReader.h"
#include "platform/DatabaseErrors.h"
#include "platform/SqlFunctions.h"
#include "platform/VbDate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mdbtools.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

// Values are read straight from libmdb's page buffer, which holds the file's little-endian bytes.
static_assert(std::endian::native == std::endian::little, "Jet pages are read in place");

namespace {

// Row and long-value offsets carry flags in their top bits.
constexpr int offsetMask = 0x1fff;
// Memo and OLE fields start with a 12-byte header: length and kind, then where the value lies.
constexpr int longValueHeaderSize = 12;
constexpr quint32 longValueInline = 0x80000000u;
constexpr quint32 longValueSinglePage = 0x40000000u;
constexpr quint32 longValueKindMask = 0xc0000000u;

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void raiseUnreadable(const QString &path, const QString &description)
{
    raiseError(dbErr::NotADatabase, description, path);
}

struct MdbCloser
{
    void operator()(MdbHandle *mdb) const { mdb_close(mdb); }
};
using MdbPtr = std::unique_ptr<MdbHandle, MdbCloser>;

struct TableDefFreer
{
    void operator()(MdbTableDef *table) const { mdb_free_tabledef(table); }
};
using TableDefPtr = std::unique_ptr<MdbTableDef, TableDefFreer>;

struct GFreer
{
    void operator()(void *p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<char, GFreer>;

struct StatementFinalizer
{
    void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

quint16 readU16(const unsigned char *p)
{
    return quint16(p[0] | (p[1] << 8));
}
quint32 readU32(const unsigned char *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
template<typename T> T readRaw(const unsigned char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

enum class Header { Unreadable, NotJet, Jet };

Header readHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Header::Unreadable;
    // Jet 3 and Jet 4 files begin with this magic and name, followed by the version (0 or 1).
    static const QByteArray magic("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    const QByteArray head = file.read(magic.size() + 4);
    if (head.size() < magic.size() + 4 || !head.startsWith(magic))
        return Header::NotJet;
    const quint32 version = readU32(reinterpret_cast<const unsigned char *>(head.constData()) + magic.size());
    return version == MDB_VER_JET3 || version == MDB_VER_JET4 ? Header::Jet : Header::NotJet;
}

QByteArray quotedName(const char *name)
{
    QByteArray quoted(name);
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

const char *declaredType(int jetType)
{
    switch (jetType) {
    case MDB_BOOL:
        return "BOOLEAN";
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX:
        return "INTEGER";
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return "REAL";
    case MDB_DATETIME:
        return "DATETIME";
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_REPID:
        return "TEXT";
    default:
        return "BLOB";
    }
}

// The bytes a stored value of the type needs at least; a shorter field is damaged.
int minimumSize(int jetType)
{
    switch (jetType) {
    case MDB_BYTE:
        return 1;
    case MDB_INT:
        return 2;
    case MDB_LONGINT:
    case MDB_COMPLEX:
    case MDB_FLOAT:
        return 4;
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_DATETIME:
        return 8;
    case MDB_MEMO:
    case MDB_OLE:
        return longValueHeaderSize;
    case MDB_REPID:
        return 16;
    case MDB_NUMERIC:
        return 17;
    default:
        return 0;
    }
}

// A Jet date as ISO text; nothing when the number is no date Jet can hold.
std::optional<QString> jetDateText(double serial)
{
    // Jet stores the dates 100-01-01 .. 9999-12-31 23:59:59, as Date holds them.
    if (!std::isfinite(serial) || serial < Date::firstSerial || serial >= Date::endSerial)
        return std::nullopt;
    // Before 1899-12-30 the whole part counts days back while the fraction is still the time of day.
    const double days = std::trunc(serial);
    const double linear = days + std::fabs(serial - days);
    const qint64 seconds = std::llround(linear * 86400.0);
    const qint64 day = seconds >= 0 ? seconds / 86400 : -((86399 - seconds) / 86400);
    const qint64 second = seconds - day * 86400;
    return toIsoText(Date(double(day) + double(second) / 86400.0));
}

// One open Jet file: its catalog and the rows of its tables, read with every offset checked against
// the page it points into.
class JetFile
{
public:
    JetFile(const QString &path, MdbHandle *mdb, qint64 fileSize)
        : m_path(path)
        , m_mdb(mdb)
        , m_pageSize(int(mdb->fmt->pg_size))
        , m_pageCount(fileSize / mdb->fmt->pg_size + 1)
    { }

    std::vector<std::unique_ptr<MdbCatalogEntry>> userTables();
    void copyTable(MdbCatalogEntry &entry, sqlite3 *target, JetTexts texts);

private:
    [[noreturn]] void raiseDamaged(const QString &detail) const;
    [[noreturn]] void raiseTarget(sqlite3 *target) const;
    TableDefPtr readTable(MdbCatalogEntry &entry, std::vector<const MdbColumn *> &columns) const;
    void requireAllRows(const MdbTableDef &table, quint64 rowsRead) const;
    bool nextRow(MdbTableDef *table, std::vector<MdbField> &fields) const;
    const unsigned char *fieldBytes(const MdbField &field, int needed) const;
    QByteArray longValue(const unsigned char *header, int size) const;
    QByteArrayView text(const char *bytes, size_t size);
    void bindValue(sqlite3_stmt *stmt, int index, const MdbColumn &column, const MdbField &field);

    QString m_path;
    MdbHandle *m_mdb;
    int m_pageSize;
    qint64 m_pageCount;
    QString m_table; // the table being read; empty while reading the catalog
    std::vector<char> m_text;
};

void JetFile::raiseDamaged(const QString &detail) const
{
    if (m_table.isEmpty())
        raiseUnreadable(m_path,
                        QStringLiteral("Die Datenbank '%1' ist beschädigt und kann nicht gelesen werden.")
                            .arg(shownPath(m_path)));
    raiseUnreadable(m_path,
                    QStringLiteral("Die Tabelle '%1' der Datenbank '%2' kann nicht gelesen werden: %3")
                        .arg(m_table, shownPath(m_path), detail));
}

void JetFile::raiseTarget(sqlite3 *target) const
{
    raiseDamaged(
        QStringLiteral("Die Kopie ist fehlgeschlagen (%1).").arg(QString::fromUtf8(sqlite3_errmsg(target))));
}

TableDefPtr JetFile::readTable(MdbCatalogEntry &entry, std::vector<const MdbColumn *> &columns) const
{
    TableDefPtr table(mdb_read_table(&entry));
    if (!table)
        raiseDamaged(QStringLiteral("Die Tabellenbeschreibung ist beschädigt."));
    const GPtrArray *columnArray = mdb_read_columns(table.get());
    if (!columnArray || columnArray->len == 0 || columnArray->len != table->num_cols)
        raiseDamaged(QStringLiteral("Die Spaltenbeschreibung ist beschädigt."));
    columns.resize(table->num_cols);
    for (unsigned i = 0; i < table->num_cols; ++i)
        columns[i] = static_cast<const MdbColumn *>(g_ptr_array_index(columnArray, i));
    mdb_rewind_table(table.get());
    return table;
}

// Reads the next row into `fields` (one per column, in column order); false after the last row.
bool JetFile::nextRow(MdbTableDef *table, std::vector<MdbField> &fields) const
{
    if (!mdb_fetch_row(table))
        return false;
    // libmdb tells a flag and an empty text from Null only through the row's own null bits, so the
    // row it has just read (still on its page) is taken apart once more here.
    int rowStart = 0;
    size_t rowSize = 0;
    if (table->cur_row == 0 || mdb_find_row(m_mdb, int(table->cur_row) - 1, &rowStart, &rowSize) != 0)
        raiseDamaged(QStringLiteral("Ein Datensatz ist beschädigt."));
    rowStart &= offsetMask;
    if (mdb_crack_row(table, rowStart, rowSize, fields.data()) < 0)
        raiseDamaged(QStringLiteral("Ein Datensatz ist beschädigt."));
    for (unsigned i = 0; i < fields.size(); ++i)
        if (fields[i].colnum != int(i))
            raiseDamaged(QStringLiteral("Ein Datensatz ist beschädigt."));
    return true;
}

// The user tables, read from the catalog table MSysObjects. libmdb's own catalog reader also parses
// each object's properties, and loops without end on some damaged files; the copy needs none of them.
std::vector<std::unique_ptr<MdbCatalogEntry>> JetFile::userTables()
{
    m_table.clear();
    MdbCatalogEntry catalog {};
    catalog.mdb = m_mdb;
    catalog.object_type = MDB_TABLE;
    catalog.table_pg = 2;
    std::strcpy(catalog.object_name, "MSysObjects");
    std::vector<const MdbColumn *> columns;
    const TableDefPtr table = readTable(catalog, columns);

    const auto columnIndex = [&](const char *name, int type) {
        for (unsigned i = 0; i < columns.size(); ++i)
            if (g_ascii_strcasecmp(columns[i]->name, name) == 0 && columns[i]->col_type == type)
                return i;
        raiseDamaged({});
    };
    const unsigned id = columnIndex("Id", MDB_LONGINT);
    const unsigned name = columnIndex("Name", MDB_TEXT);
    const unsigned type = columnIndex("Type", MDB_INT);
    const unsigned flags = columnIndex("Flags", MDB_LONGINT);

    std::vector<std::unique_ptr<MdbCatalogEntry>> tables;
    std::vector<MdbField> fields(columns.size());
    quint64 rowsRead = 0;
    while (nextRow(table.get(), fields)) {
        ++rowsRead;
        if (fields[id].is_null || fields[name].is_null || fields[type].is_null)
            continue;
        if (qint16(readU16(fieldBytes(fields[type], 2))) != MDB_TABLE)
            continue;
        auto entry = std::make_unique<MdbCatalogEntry>();
        std::memset(entry.get(), 0, sizeof(MdbCatalogEntry));
        entry->mdb = m_mdb;
        entry->object_type = MDB_TABLE;
        // A table's id is its first page.
        entry->table_pg = readU32(fieldBytes(fields[id], 4)) & 0x00ffffff;
        entry->flags = fields[flags].is_null ? 0 : int(readU32(fieldBytes(fields[flags], 4)));
        const QByteArrayView objectName
            = text(reinterpret_cast<const char *>(fieldBytes(fields[name], 0)), size_t(fields[name].siz));
        if (objectName.isEmpty() || objectName.size() > MDB_MAX_OBJ_NAME)
            raiseDamaged({});
        std::memcpy(entry->object_name, objectName.data(), size_t(objectName.size()));
        if (mdb_is_user_table(entry.get()))
            tables.push_back(std::move(entry));
    }
    requireAllRows(*table, rowsRead);
    return tables;
}

// libmdb ends a table at the first page it cannot read; only the table's own count tells that rows
// are missing.
void JetFile::requireAllRows(const MdbTableDef &table, quint64 rowsRead) const
{
    if (rowsRead == table.num_rows)
        return;
    const QString where = m_table.isEmpty() ? QStringLiteral("im Verzeichnis der Tabellen")
                                            : QStringLiteral("in der Tabelle '%1'").arg(m_table);
    raiseUnreadable(m_path,
                    QStringLiteral("Die Datenbank '%1' ist beschädigt: %2 sind %3 von %4 Datensätzen "
                                   "lesbar.")
                        .arg(shownPath(m_path), where)
                        .arg(rowsRead)
                        .arg(table.num_rows));
}

// The field's bytes on the current page, checked to lie inside it.
const unsigned char *JetFile::fieldBytes(const MdbField &field, int needed) const
{
    if (field.start < 0 || field.siz < needed || field.start + field.siz > m_pageSize)
        raiseDamaged(QStringLiteral("Ein Datensatz ist beschädigt."));
    return m_mdb->pg_buf + field.start;
}

// The bytes of a memo or OLE value, which may lie in the row or on pages of their own.
QByteArray JetFile::longValue(const unsigned char *header, int size) const
{
    const quint32 lengthAndKind = readU32(header);
    const quint32 length = lengthAndKind & ~longValueKindMask;
    if (lengthAndKind & longValueInline)
        return QByteArray(reinterpret_cast<const char *>(header) + longValueHeaderSize,
                          size - longValueHeaderSize);

    const auto damaged
        = [this] { raiseDamaged(QStringLiteral("Ein langer Text oder ein Objekt ist beschädigt.")); };
    // Finds a value row on another page; libmdb reads that page into its second buffer.
    const auto valueRow = [&](int pageRow, size_t minimum) {
        void *page = nullptr;
        int start = 0;
        size_t rowSize = 0;
        if (mdb_find_pg_row(m_mdb, pageRow, &page, &start, &rowSize) != 0 || !page)
            damaged();
        start &= offsetMask;
        if (rowSize < minimum || start + rowSize > size_t(m_pageSize))
            damaged();
        return QByteArray(static_cast<const char *>(page) + start, qsizetype(rowSize));
    };

    int pageRow = qint32(readU32(header + 4));
    if ((lengthAndKind & longValueKindMask) == longValueSinglePage)
        return valueRow(pageRow, 0);
    if (lengthAndKind & longValueKindMask)
        damaged();

    // Spread over pages: each piece starts with the place of the next one. A damaged chain could
    // loop, so it may visit each page once and must not grow past the stated length.
    QByteArray value;
    for (qint64 visited = 0; pageRow != 0; ++visited) {
        if (visited > m_pageCount)
            damaged();
        const QByteArray piece = valueRow(pageRow, 4);
        value.append(piece.constData() + 4, piece.size() - 4);
        if (quint32(value.size()) > length)
            damaged();
        pageRow = qint32(readU32(reinterpret_cast<const unsigned char *>(piece.constData())));
    }
    return value;
}

// Jet text (Jet 3: Windows-1252; Jet 4: UCS-2, perhaps compressed) as UTF-8, valid until the next call.
QByteArrayView JetFile::text(const char *bytes, size_t size)
{
    // UTF-8 needs at most three bytes for each byte of Jet's text.
    m_text.resize(size * 3 + 16);
    const int written = mdb_unicode2ascii(m_mdb, bytes, size, m_text.data(), m_text.size());
    return QByteArrayView(m_text.data(), std::clamp(written, 0, int(m_text.size()) - 1));
}

void JetFile::bindValue(sqlite3_stmt *stmt, int index, const MdbColumn &column, const MdbField &field)
{
    // A flag lives in the row's null bits: set is true.
    if (column.col_type == MDB_BOOL) {
        sqlite3_bind_int(stmt, index, field.is_null ? 0 : -1);
        return;
    }
    if (field.is_null) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    const unsigned char *p = fieldBytes(field, minimumSize(column.col_type));
    const auto bindUtf8 = [&](QByteArrayView utf8) {
        sqlite3_bind_text(stmt, index, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT);
    };
    switch (column.col_type) {
    case MDB_BYTE:
        sqlite3_bind_int(stmt, index, p[0]);
        break;
    case MDB_INT:
        sqlite3_bind_int(stmt, index, qint16(readU16(p)));
        break;
    case MDB_LONGINT:
    case MDB_COMPLEX:
        sqlite3_bind_int(stmt, index, qint32(readU32(p)));
        break;
    case MDB_MONEY:
        // Currency is a 64-bit count of ten-thousandths.
        sqlite3_bind_double(stmt, index, double(readRaw<qint64>(p)) / 10000.0);
        break;
    case MDB_FLOAT:
        sqlite3_bind_double(stmt, index, readRaw<float>(p));
        break;
    case MDB_DOUBLE:
        sqlite3_bind_double(stmt, index, readRaw<double>(p));
        break;
    case MDB_DATETIME: {
        const auto date = jetDateText(readRaw<double>(p));
        if (!date)
            raiseDamaged(QStringLiteral("Die Spalte '%1' enthält ein ungültiges Datum.")
                             .arg(QString::fromUtf8(column.name)));
        bindUtf8(date->toUtf8());
        break;
    }
    case MDB_TEXT:
        bindUtf8(text(reinterpret_cast<const char *>(p), size_t(field.siz)));
        break;
    case MDB_MEMO: {
        const QByteArray bytes = longValue(p, field.siz);
        bindUtf8(text(bytes.constData(), size_t(bytes.size())));
        break;
    }
    case MDB_OLE: {
        const QByteArray bytes = longValue(p, field.siz);
        sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    case MDB_REPID:
        bindUtf8(QString::asprintf("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", readU32(p),
                                   readU16(p + 4), readU16(p + 6), p[8], p[9], p[10], p[11], p[12], p[13],
                                   p[14], p[15])
                     .toLatin1());
        break;
    case MDB_NUMERIC: {
        const GCharPtr number(mdb_numeric_to_string(m_mdb, field.start, column.col_scale, column.col_prec));
        bool ok = false;
        const double value = number ? QByteArray(number.get()).toDouble(&ok) : 0.0;
        if (!ok)
            raiseDamaged(QStringLiteral("Die Spalte '%1' enthält eine ungültige Zahl.")
                             .arg(QString::fromUtf8(column.name)));
        sqlite3_bind_double(stmt, index, value);
        break;
    }
    default:
        // Binary and unknown kinds are kept as their bytes.
        sqlite3_bind_blob(stmt, index, p, field.siz, SQLITE_TRANSIENT);
        break;
    }
}

void JetFile::copyTable(MdbCatalogEntry &entry, sqlite3 *target, JetTexts texts)
{
    m_table = QString::fromUtf8(entry.object_name);
    std::vector<const MdbColumn *> columns;
    const TableDefPtr table = readTable(entry, columns);

    const QByteArray name = quotedName(entry.object_name);
    QByteArray create = "CREATE TABLE " + name + " (";
    QByteArray insert = "INSERT INTO " + name + " VALUES (";
    for (unsigned i = 0; i < columns.size(); ++i) {
        const char *type = declaredType(columns[i]->col_type);
        create += (i ? ", " : "") + quotedName(columns[i]->name) + ' ' + type;
        if (texts == JetTexts::TextKey && std::strcmp(type, "TEXT") == 0)
            create += QByteArray(" COLLATE ") + textKeyCollation;
        insert += i ? ", ?" : "?";
    }
    if (sqlite3_exec(target, (create + ')').constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        raiseTarget(target);
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(target, (insert + ')').constData(), -1, &raw, nullptr) != SQLITE_OK)
        raiseTarget(target);
    const StatementPtr stmt(raw);

    std::vector<MdbField> fields(columns.size());
    quint64 rowsRead = 0;
    while (nextRow(table.get(), fields)) {
        ++rowsRead;
        for (unsigned i = 0; i < fields.size(); ++i)
            bindValue(stmt.get(), int(i) + 1, *columns[i], fields[i]);
        if (sqlite3_step(stmt.get()) != SQLITE_DONE)
            raiseTarget(target);
        sqlite3_reset(stmt.get());
    }
    requireAllRows(*table, rowsRead);
}

// Everything copied is one unit: a failure takes back every table already written.
class Savepoint
{
public:
    explicit Savepoint(sqlite3 *db)
        : m_db(db)
    {
        m_open = sqlite3_exec(m_db, "SAVEPOINT jet_copy", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Savepoint()
    {
        if (m_open)
            sqlite3_exec(m_db, "ROLLBACK TO jet_copy; RELEASE jet_copy", nullptr, nullptr, nullptr);
    }
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;

    bool isOpen() const { return m_open; }
    bool release()
    {
        m_open = sqlite3_exec(m_db, "RELEASE jet_copy", nullptr, nullptr, nullptr) != SQLITE_OK;
        return !m_open;
    }

private:
    sqlite3 *m_db;
    bool m_open = false;
};

} // namespace

bool isJetFile(const QString &path)
{
    return readHeader(path) == Header::Jet;
}

void copyJetDatabase(const QString &mdbPath, sqlite3 *target, JetTexts texts)
{
    if (!target)
        raiseError(vbErr::InvalidCall);
    const QFileInfo info(mdbPath);
    if (!info.exists())
        raiseMissingDatabase(shownPath(mdbPath));
    switch (readHeader(mdbPath)) {
    case Header::Unreadable:
        raiseUnreadable(
            mdbPath,
            QStringLiteral("Die Datenbank '%1' kann nicht geöffnet werden.").arg(shownPath(mdbPath)));
    case Header::NotJet:
        raiseUnreadable(
            mdbPath,
            QStringLiteral("Die Datei '%1' ist keine Jet-Datenbank (.mdb) und kann nicht gelesen werden.")
                .arg(shownPath(mdbPath)));
    case Header::Jet:
        break;
    }

    const MdbPtr mdb(mdb_open(QFile::encodeName(mdbPath).constData(), MDB_NOFLAGS));
    if (!mdb)
        raiseUnreadable(mdbPath,
                        QStringLiteral("Die Datenbank '%1' ist beschädigt und kann nicht gelesen werden.")
                            .arg(shownPath(mdbPath)));
    // A file cut short, or grown by stray bytes, ends inside a page.
    if (info.size() % mdb->fmt->pg_size != 0)
        raiseUnreadable(
            mdbPath,
            QStringLiteral("Die Datenbank '%1' ist beschädigt: die Dateigröße ist kein Vielfaches der "
                           "Seitengröße (%2 Byte).")
                .arg(shownPath(mdbPath))
                .arg(mdb->fmt->pg_size));
    JetFile file(mdbPath, mdb.get(), info.size());
    const auto tables = file.userTables();

    Savepoint savepoint(target);
    if (savepoint.isOpen()) {
        for (const auto &entry : tables)
            file.copyTable(*entry, target, texts);
        if (savepoint.release())
            return;
    }
    raiseUnreadable(mdbPath,
                    QStringLiteral("Die Tabellen der Datenbank '%1' können nicht übernommen werden (%2).")
                        .arg(shownPath(mdbPath), QString::fromUtf8(sqlite3_errmsg(target))));
}
