/*
 * Copies two Jet fixtures into in-memory SQLite databases and compares what arrives with values
 * known beforehand. Where a test needs a file the fixtures don't offer, it reads a fixture as
 * bytes, patches or cuts them, writes the result to a temporary folder and hands that path to the
 * reader. Failures are caught as RuntimeError and checked for number, wording and an untouched
 * target. A test or case that copies uses a fresh database, so table lists can be compared whole.
 */
#include "platform/JetReader.h"
#include "platform/DatabaseErrors.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <random>

namespace {

QString dateTestFile()
{
    return testFixture(QStringLiteral("jet/DateTestDatabase.mdb"));
}
QString nwindFile()
{
    return testFixture(QStringLiteral("jet/nwind.mdb"));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // EXPECT instead of ASSERT, because ASSERT returns without a value and needs a void function.
    // When the file can't be opened, the test is marked failed and goes on with empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A name used before is overwritten from its start, which the test of damaged files relies on
    // when it reuses its numbered names for the second fixture.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    // The bytes may still be in the buffer of QFile here. Its destructor closes the file as the
    // function returns, so the caller can open the path at once.
    return path;
}

QByteArray doubleBytes(double value)
{
    // The eight bytes of the double as this machine keeps them in memory. The tests search for
    // this pattern in a fixture and put another of equal length in its place, so nothing behind it
    // moves.
    QByteArray bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// An in-memory SQLite database with small query helpers.
class MemoryDb
{
public:
    MemoryDb() { sqlite3_open(":memory:", &m_db); }
    ~MemoryDb() { sqlite3_close(m_db); }
    sqlite3 *get() const { return m_db; }

    void exec(const char *sql) const
    {
        // ASSERT leaves only this helper when it fails; the calling test is marked failed but runs
        // on with its next statement.
        ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

    // The rows of a query, each cell as a QVariant (Null as an invalid one), texts as QString.
    QList<QVariantList> rows(const QString &sql) const
    {
        // Stays null when the statement can't be prepared. The loop below then ends before its
        // first step, unique_ptr doesn't call its deleter on null, and the caller gets an empty
        // list beside the recorded failure.
        sqlite3_stmt *raw = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &raw, nullptr), SQLITE_OK)
            << sql.toStdString() << ": " << sqlite3_errmsg(m_db);
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> stmt(raw, sqlite3_finalize);
        QList<QVariantList> result;
        while (raw && sqlite3_step(raw) == SQLITE_ROW) {
            QVariantList row;
            for (int i = 0; i < sqlite3_column_count(raw); ++i) {
                switch (sqlite3_column_type(raw, i)) {
                case SQLITE_INTEGER:
                    row << QVariant(qint64(sqlite3_column_int64(raw, i)));
                    break;
                case SQLITE_FLOAT:
                    row << QVariant(sqlite3_column_double(raw, i));
                    break;
                case SQLITE_TEXT:
                    // SQLite's pointers to texts and blobs are valid only until the next step or
                    // the finalizing, so both are copied into Qt types here.
                    row << QVariant(
                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, i))));
                    break;
                case SQLITE_BLOB:
                    row << QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(raw, i)),
                                               sqlite3_column_bytes(raw, i)));
                    break;
                default:
                    row << QVariant();
                }
            }
            result << row;
        }
        return result;
    }
    QVariant value(const QString &sql) const
    {
        const auto all = rows(sql);
        // No row at all and a Null in the first cell both come back as an invalid QVariant, which
        // toInt() turns into 0 and toString() into an empty text.
        return all.isEmpty() || all.first().isEmpty() ? QVariant() : all.first().first();
    }
    QStringList tables() const
    {
        // SQLite compares these names byte by byte, so expected lists must be in that order:
        // "Order Details" stands before "Orders", as a space sorts before an "s".
        QStringList names;
        for (const auto &row :
             rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
            names << row.first().toString();
        return names;
    }

private:
    sqlite3 *m_db = nullptr;
};

// The error copyJetDatabase raises, or none.
std::optional<RuntimeError> copyError(const QString &path, sqlite3 *target)
{
    // Only RuntimeError is turned into a result. An exception of another type passes through and
    // fails the test in GoogleTest.
    try {
        copyJetDatabase(path, target);
    } catch (const RuntimeError &error) {
        return error;
    }
    return std::nullopt;
}

TEST(JetReader, TellsJetFilesByTheirHeader)
{
    QTemporaryDir dir;
    const QByteArray jet4 = readAll(dateTestFile());
    QByteArray ace = jet4;
    // The new name has the 15 characters of the replaced stretch, so the version byte at 0x14
    // stays where it was and the name alone decides this case.
    ace.replace(4, 15, "Standard ACE DB");
    QByteArray jetVersion2 = jet4;
    jetVersion2[0x14] = 2;
    // The two cut headers mark the limit: 0x18 (24) bytes are enough to be recognized, 0x17 (23)
    // are not. The SQLite sample has 116 bytes, so it isn't refused for being short. A missing
    // path and a folder must answer false, not raise an error.
    const struct
    {
        QString path;
        bool jet;
    } cases[] = {
        {dateTestFile(), true},
        {nwindFile(), true},
        {writeFile(dir, "header-only.mdb", jet4.left(0x18)), true},
        {writeFile(dir, "text.mdb", "Dies ist keine Datenbank.\r\n"), false},
        {writeFile(dir, "empty.mdb", {}), false},
        {writeFile(dir, "short.mdb", jet4.left(0x17)), false},
        {writeFile(dir, "ace.accdb", ace), false},
        {writeFile(dir, "version2.mdb", jetVersion2), false},
        {writeFile(dir, "sqlite.sqlite", QByteArray("SQLite format 3\0", 16) + QByteArray(100, '\0')), false},
        {dir.filePath("missing.mdb"), false},
        {dir.path(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isJetFile(c.path), c.jet) << c.path.toStdString();
}

TEST(JetReader, CopiesDateTestWithItsDates)
{
    MemoryDb db;
    copyJetDatabase(dateTestFile(), db.get());
    EXPECT_EQ(db.tables(), QStringList {QStringLiteral("DateTest")});
    // The stored day numbers, counted by hand from 1899-12-30: 44532, 2958101, -728, -363, 2, -463126 ...
    const QList<QVariantList> expected = {
        {1, "2021-12-02", "2021-12-02", "2021-12-02", "Hello", "Hello"},
        {2, "9999-01-01", "9999-01-01", "9999-01-01", "Year 9999", "Year 1999"},
        {3, "1898-01-01", "1899-01-01", "1900-01-01", "Pre-1900 years", "Pre-1900 years"},
        {4, "0632-01-01", "0633-01-01", "0634-01-01", "Pre-1000 years", "Pre-1000 years"},
        {5, "2021-12-02", "2021-12-02", "2021-12-02", "Escaped new line \\r\\n in field",
         "Escaped new line \\r\\n in field"},
        {6, "2021-12-02", "2021-12-02", "2021-12-02", "New line\r\nin field", "No new line"},
    };
    const auto rows
        = db.rows(QStringLiteral("SELECT IDCol, DateTimeCol, DateCol, TimeCol, LongTextCol, ShortTextCol "
                                 "FROM DateTest ORDER BY IDCol"));
    // Stops the test on a differing row count, since the loops below index both lists by the same
    // row number.
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < expected[r].size(); ++c)
            EXPECT_EQ(rows[r][c].toString(), expected[r][c].toString()) << "row " << r + 1 << " column " << c;
    // With DISTINCT the types of all rows shrink to one word only if they agree; a single date
    // stored as a number would add a second one to the text.
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT group_concat(DISTINCT typeof(DateCol)) FROM DateTest")).toString(),
        QStringLiteral("text"));
    // The dates answer SQL as the same dates in an SQLite file do.
    EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM DateTest WHERE DateCol = '2021-12-02'")).toInt(),
              3);
}

TEST(JetReader, TimesOfDayAndTimesBeforeTheZeroDate)
{
    // The fixture holds whole days only; give two of them a time of day in a copy. Before 1899-12-30
    // Jet counts the days back but the fraction still runs forward: -728.25 is 1898-01-01 06:00.
    QTemporaryDir dir;
    QByteArray bytes = readAll(dateTestFile());
    // The pattern must occur exactly once. Otherwise the replacement would miss the date or change
    // other bytes that happen to look like it.
    ASSERT_EQ(bytes.count(doubleBytes(-728.0)), 1);
    bytes.replace(doubleBytes(-728.0), doubleBytes(-728.25));
    // 18.5 / 24 is 18:30 and 7 / 86400 adds seven seconds. Every 44532 in the file is replaced, so
    // rows 1, 5 and 6 all change, and the DISTINCT query below gives a single text only if the
    // three agree.
    bytes.replace(doubleBytes(44532.0), doubleBytes(44532.0 + 18.5 / 24.0 + 7.0 / 86400.0));
    const QString path = writeFile(dir, "times.mdb", bytes);

    MemoryDb db;
    copyJetDatabase(path, db.get());
    EXPECT_EQ(db.value(QStringLiteral("SELECT DateTimeCol FROM DateTest WHERE IDCol = 3")).toString(),
              QStringLiteral("1898-01-01 06:00:00"));
    EXPECT_EQ(db.value(QStringLiteral(
                           "SELECT group_concat(DISTINCT DateCol) FROM DateTest WHERE IDCol IN (1, 5, 6)"))
                  .toString(),
              QStringLiteral("2021-12-02 18:30:07"));
    // The neighbouring date of the same row was not patched: a whole day is written without a
    // time, even where other values of the table have one.
    EXPECT_EQ(db.value(QStringLiteral("SELECT DateCol FROM DateTest WHERE IDCol = 3")).toString(),
              QStringLiteral("1899-01-01"));
}

TEST(JetReader, CopiesEveryUserTableOfNwindUnderItsName)
{
    MemoryDb db;
    copyJetDatabase(nwindFile(), db.get());
    // Row counts as mdb-count gives them; no system table comes along.
    const struct
    {
        const char *table;
        int rows;
    } cases[] = {
        {"Categories", 8}, {"Customers", 91}, {"Employees", 9},  {"Order Details", 2155}, {"Orders", 830},
        {"Products", 77},  {"Shippers", 3},   {"Suppliers", 29}, {"Umsätze", 830},
    };
    // Collected in the order of the cases, which therefore have to stay sorted as SQLite sorts
    // names. Comparing the complete list below also shows that no further table was copied.
    QStringList names;
    for (const auto &c : cases) {
        const QString table = QString::fromUtf8(c.table);
        names << table;
        EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInt(), c.rows)
            << c.table;
    }
    EXPECT_EQ(db.tables(), names);
    // The statement is compared literally, so a change in the quoting, the column order or the
    // choice between INTEGER and REAL shows here.
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Order Details'")).toString(),
        QStringLiteral("CREATE TABLE \"Order Details\" (\"OrderID\" INTEGER, \"ProductID\" INTEGER, "
                       "\"UnitPrice\" REAL, \"Quantity\" INTEGER, \"Discount\" REAL)"));
}

TEST(JetReader, UmsaetzeKeepsItsValuesAndNulls)
{
    MemoryDb db;
    copyJetDatabase(nwindFile(), db.get());
    // Expected values as mdb-export shows the rows; the Null counts are its empty cells.
    const auto row = db.rows(QStringLiteral("SELECT * FROM \"Umsätze\" WHERE OrderID = 10332")).value(0);
    const QVariantList expected = {10332,        "MEREP",  3,         "1994-11-17",     "1994-12-29",
                                   "1994-11-21", 2,        52.84,     "Mère Paillarde", "43 rue St. Laurent",
                                   "Montréal",   "Québec", "H1J 1C3", "Canada"};
    // When the query finds no row, value(0) gives an empty list and the test stops here. The check
    // also keeps the loop below from indexing beyond the expected values.
    ASSERT_EQ(row.size(), expected.size());
    for (qsizetype c = 0; c < row.size(); ++c)
        EXPECT_EQ(row[c].toString(), expected[c].toString()) << "column " << c;

    // An IS NULL test yields 1 or 0, so its sum counts the Nulls. The dates are texts written year
    // first, so min and max order them as dates. Rounding lets the sum of floating-point freights
    // be compared as text.
    const auto summary = db.rows(QStringLiteral(
        "SELECT count(*), sum(ShipRegion IS NULL), sum(ShippedDate IS NULL), sum(ShipPostalCode IS NULL), "
        "round(sum(Freight), 2), min(OrderDate), max(OrderDate), typeof(OrderID), typeof(Freight), "
        "typeof(OrderDate) FROM \"Umsätze\""));
    const QVariantList expectedSummary
        = {830, 507, 21, 19, 64942.69, "1994-08-04", "1996-06-05", "integer", "real", "text"};
    for (qsizetype c = 0; c < expectedSummary.size(); ++c)
        EXPECT_EQ(summary.value(0).value(c).toString(), expectedSummary[c].toString()) << "column " << c;
    // A Null has to arrive as an SQL Null; an empty text in its place would not count as null
    // here.
    EXPECT_TRUE(
        db.value(QStringLiteral("SELECT ShipRegion FROM \"Umsätze\" WHERE OrderID = 10331")).isNull());
}

TEST(JetReader, FlagsMemosAndObjects)
{
    MemoryDb db;
    copyJetDatabase(nwindFile(), db.get());
    const auto flags
        = db.rows(QStringLiteral("SELECT Discontinued, count(*) FROM Products GROUP BY 1 ORDER BY 1"));
    // A true flag arrives as -1, not 1, and so sorts before 0. The two groups, 8 and 69, add up to
    // the 77 products.
    ASSERT_EQ(flags.size(), 2);
    EXPECT_EQ(flags[0], (QVariantList {-1, 8}));
    EXPECT_EQ(flags[1], (QVariantList {0, 69}));
    // Memo and OLE values spread over pages of their own; sizes and bytes as mdb-export -b hex shows them.
    const auto employee = db.rows(QStringLiteral("SELECT length(Notes), substr(Notes, 1, 38), length(Photo), "
                                                 "BirthDate FROM Employees WHERE EmployeeID = 3"));
    // SQLite's length() counts characters for the memo but bytes for the photo, so 239 and 21722
    // are different units.
    EXPECT_EQ(employee.value(0),
              (QVariantList {239, "Janet has a BS degree in chemistry fro", 21722, "1963-08-30"}));
    const QByteArray picture
        = db.value(QStringLiteral("SELECT Picture FROM Categories WHERE CategoryID = 1")).toByteArray();
    // 10746 bytes fill more than five of this file's 2048-byte pages. The first and last bytes are
    // checked besides the size, so that a value put together from wrong pages at either end is
    // noticed.
    EXPECT_EQ(picture.size(), 10746);
    EXPECT_EQ(picture.left(8).toHex().toUpper(), QByteArray("151C2F0002000000"));
    EXPECT_EQ(picture.right(4).toHex().toUpper(), QByteArray("C7AD05FE"));
}

TEST(JetReader, JoinsTheCallersTransaction)
{
    MemoryDb db;
    // SQLite allows no BEGIN inside a transaction, so the copy has to work within the one already
    // open. If it committed, the ROLLBACK below would fail for want of a transaction and the table
    // would stay.
    db.exec("BEGIN");
    copyJetDatabase(dateTestFile(), db.get());
    EXPECT_EQ(db.tables(), QStringList {QStringLiteral("DateTest")});
    db.exec("ROLLBACK");
    EXPECT_TRUE(db.tables().isEmpty());
}

TEST(JetReader, BadFilesGiveAGermanMessageNamingThePath)
{
    QTemporaryDir dir;
    QByteArray badDate = readAll(dateTestFile());
    // -463126 is the DateTimeCol of row 4, 0632-01-01. 1e300 has the same eight bytes of room but
    // lies far beyond any calendar date, so the file stays well formed and only this value is
    // refused.
    badDate.replace(doubleBytes(-463126.0), doubleBytes(1e300));
    // The 0x40 bytes of "kopf.mdb" include the whole header that is checked first, so that file
    // counts as damaged rather than as no Jet database. A folder exists, and so must not be
    // reported as a missing file.
    const struct
    {
        QString path;
        std::int32_t number;
        const char *text;
    } cases[] = {
        {dir.filePath("fehlt.mdb"), dbErr::FileNotFound, "die Datei ist nicht vorhanden"},
        {writeFile(dir, "text.mdb", "Feld;Baum\r\n1;2\r\n"), dbErr::NotADatabase, "ist keine Jet-Datenbank"},
        {dir.path(), dbErr::NotADatabase, "kann nicht geöffnet werden"},
        {writeFile(dir, "kopf.mdb", readAll(nwindFile()).left(0x40)), dbErr::NotADatabase, "ist beschädigt"},
        {writeFile(dir, "datum.mdb", badDate), dbErr::NotADatabase,
         "Die Tabelle 'DateTest' der Datenbank '%1' kann nicht gelesen werden: Die Spalte 'DateTimeCol' "
         "enthält "
         "ein ungültiges Datum."},
    };
    for (const auto &c : cases) {
        MemoryDb db;
        const auto error = copyError(c.path, db.get());
        ASSERT_TRUE(error) << c.path.toStdString();
        EXPECT_EQ(error->number(), c.number) << c.path.toStdString();
        EXPECT_NE(error->number(), vbErr::DatabaseAction);
        EXPECT_TRUE(error->description().contains(QStringLiteral("'%1'").arg(c.path)))
            << error->description().toStdString();
        QString text = QString::fromUtf8(c.text);
        // Only the texts with a marker get the path; QString::arg prints a warning when there is
        // no marker to replace.
        if (text.contains(QLatin1String("%1")))
            text = text.arg(c.path);
        EXPECT_TRUE(error->description().contains(text)) << error->description().toStdString();
        EXPECT_TRUE(db.tables().isEmpty()) << c.path.toStdString();
    }
}

TEST(JetReader, AFailedCopyLeavesTheTargetAsItWas)
{
    // Umsätze comes last; the tables copied before it are taken back, the target's own table stays.
    MemoryDb db;
    // The table already there has the name of one in the file, which makes the copy fail at that
    // table.
    db.exec("CREATE TABLE \"Umsätze\" (Eigenes TEXT); INSERT INTO \"Umsätze\" VALUES ('bleibt')");
    const auto error = copyError(nwindFile(), db.get());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), dbErr::NotADatabase);
    EXPECT_TRUE(error->description().startsWith(
        QStringLiteral("Die Tabelle 'Umsätze' der Datenbank '%1'").arg(nwindFile())))
        << error->description().toStdString();
    // The file's eight other tables would be listed here too if a failed copy kept those it had
    // finished.
    EXPECT_EQ(db.tables(), QStringList {QStringLiteral("Umsätze")});
    EXPECT_EQ(db.value(QStringLiteral("SELECT group_concat(Eigenes) FROM \"Umsätze\"")).toString(),
              QStringLiteral("bleibt"));
}

TEST(JetReader, CutOrSpoiledCopiesAreRefusedNotReadInPart)
{
    // libmdb ends a table (or the list of tables) at the first page it cannot read. Each of these copies
    // was once copied "successfully" with tables or rows missing.
    QTemporaryDir dir;
    const QByteArray dateTest = readAll(dateTestFile());
    const QByteArray nwind = readAll(nwindFile());
    // Takes the bytes by value, so the fixture stays whole for the other cases. Pages count from
    // 0: page 19 of 4096 bytes begins at 77824. The length doesn't change, so such a copy still is
    // a multiple of the page size and must be refused for its content.
    const auto zeroPage = [](QByteArray bytes, int pageSize, int page) {
        return bytes.replace(qsizetype(page) * pageSize, pageSize, QByteArray(pageSize, '\0'));
    };
    // 36 * 4096 + 2048 is 149504 bytes, which is 36 and a half pages. The copies cut after 6 and
    // 600 pages have whole pages only, so the size can't give them away; the list of tables must.
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *text;
    } cases[] = {
        // Cut inside page 36, a page of long values: libmdb's own catalog reader never returns on it.
        {"halbe-seite.mdb", dateTest.left(36 * 4096 + 2048), "kein Vielfaches der Seitengröße (4096 Byte)"},
        {"ein-byte-mehr.mdb", nwind + QByteArray(1, '\0'), "kein Vielfaches der Seitengröße (2048 Byte)"},
        {"sechs-seiten.mdb", dateTest.left(6 * 4096), "im Verzeichnis der Tabellen sind"},
        {"seite-19.mdb", zeroPage(dateTest, 4096, 19), "in der Tabelle 'DateTest' sind 0 von 6 Datensätzen"},
        {"600-seiten.mdb", nwind.left(600 * 2048), "im Verzeichnis der Tabellen sind"},
        {"seite-475.mdb", zeroPage(nwind, 2048, 475), "Datensätzen lesbar"},
    };
    for (const auto &c : cases) {
        const QString path = writeFile(dir, QString::fromUtf8(c.name), c.bytes);
        MemoryDb db;
        const auto error = copyError(path, db.get());
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->number(), dbErr::NotADatabase) << c.name;
        const QString text = error->description();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Die Datenbank '%1' ist beschädigt: ").arg(path)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.text))) << text.toStdString();
        EXPECT_TRUE(db.tables().isEmpty()) << c.name;
    }
}

TEST(JetReader, TruncatedAndCorruptedFilesNeverCrash)
{
    // Each damaged copy is either read or refused with the message; nothing may crash or hang.
    QTemporaryDir dir;
    // A fixed seed repeats the same damage in each run with the same standard library, so a
    // failing copy can be made again.
    std::mt19937 random(20240508);
    for (const QString &original : {dateTestFile(), nwindFile()}) {
        const QByteArray bytes = readAll(original);
        QList<QByteArray> variants;
        // Cuts after the bare header, after one page of either size, within a page, at half the
        // file, and one byte before its end.
        for (const qsizetype size : {qsizetype(0x18), qsizetype(2048), qsizetype(4096),
                                     qsizetype(3 * 4096 + 100), bytes.size() / 2, bytes.size() - 1})
            variants << bytes.left(size);
        for (int v = 0; v < 40; ++v) {
            QByteArray damaged = bytes;
            // Keep the header so that the reader gets past the first check, then spoil pages.
            std::uniform_int_distribution<qsizetype> position(0x20, damaged.size() - 1);
            // Evaluates as 1 + ((v % 4) * 40): 1, 41, 81 or 121 spoiled bytes, ten copies of each.
            // A position may be drawn twice, so fewer bytes may differ.
            const int changes = 1 + v % 4 * 40;
            for (int i = 0; i < changes; ++i)
                damaged[position(random)] = char(random() & 0xff);
            variants << damaged;
        }
        for (qsizetype v = 0; v < variants.size(); ++v) {
            const QString path = writeFile(dir, QStringLiteral("kaputt-%1.mdb").arg(v), variants[v]);
            MemoryDb db;
            const auto error = copyError(path, db.get());
            // A copy without an error is accepted whatever it contains, as the damage may have hit
            // bytes that don't matter. A refusal must have the right number, name the path and
            // leave no table behind.
            if (error) {
                EXPECT_EQ(error->number(), dbErr::NotADatabase) << path.toStdString();
                EXPECT_TRUE(error->description().contains(path)) << error->description().toStdString();
                EXPECT_TRUE(db.tables().isEmpty()) << path.toStdString();
            }
        }
    }
}

} // namespace
