// The database layer: opening files, snapshots and fields, statements and their errors, units,
// attached files, the key collation and the SQL functions.
#include "common/DatabaseTestSupport.h"
#include "common/FreshProcess.h"
#include "common/TestSupport.h"

#include "platform/DatabaseErrors.h"
#include "platform/Recordset.h"
#include "platform/SqlFunctions.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace {

// The number of the run-time error the call raises (0 when none).
template<class F> std::int32_t errorOf(F &&f)
{
    try {
        f();
    } catch (const RuntimeError &e) {
        return e.number();
    }
    return 0;
}

class DatabaseLayer : public ProgramDatabasesTest
{
};

} // namespace

TEST_F(DatabaseLayer, MissingOrForeignFilesAreReportedAndNeverCreated)
{
    Connection c;
    const QString missing = folder.file(QStringLiteral("fehlt.sqlite"));
    c.setDatabasePath(missing);
    try {
        c.open();
        FAIL() << "a missing database opened";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), dbErr::FileNotFound);
        EXPECT_TRUE(e.description().contains(missing)) << e.description().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(c.state(), 0);

    QFile text(folder.file(QStringLiteral("text.sqlite")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("KeyFeld;D1;D2\nA;1;2\n").repeated(50));
    text.close();
    c.setDatabasePath(text.fileName());
    EXPECT_EQ(errorOf([&] { c.open(); }), dbErr::NotADatabase);

    EXPECT_EQ(errorOf([&] { work.attach(missing, QStringLiteral("m")); }), dbErr::FileNotFound);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// An opening that fails names its cause as the one table of causes words it, with who holds the file, and
// what to do, in a sentence of its own (not the engine's "kann nicht geöffnet werden" a second time). (A lock
// meets the opening only after the engine's wait of 5 s: its error is handed over as the opening hands it.)
TEST_F(DatabaseLayer, AnOpeningThatFailsNamesItsCauseAndWhatToDo)
{
    const QString missing = folder.file(QStringLiteral("fehlt.sqlite"));
    const QString text = folder.file(QStringLiteral("text.sqlite"));
    writeBytes(text, QByteArray("KeyFeld;D1;D2\nA;1;2\n").repeated(50));
    const QString held = folder.file(QStringLiteral("dbZEF.sqlite"));
    OtherProgram other(held);
    other.send(QStringLiteral("BEGIN EXCLUSIVE;"));
    ASSERT_TRUE(other.finished());
    const auto opening = [](const QString &path) {
        Connection c;
        c.setDatabasePath(path);
        try {
            c.open();
        } catch (const RuntimeError &e) {
            return e;
        }
        return RuntimeError(0, {});
    };
    const struct
    {
        const char *name;
        RuntimeError error;
        std::int32_t number;
        QString expected;
    } cases[] = {
        {"missing", opening(missing), dbErr::FileNotFound,
         QStringLiteral(
             "Die Datenbank '%1' kann nicht geöffnet werden: die Datei ist nicht vorhanden. Bitte die "
             "Datei an diesen Ort legen, etwa aus einer Sicherung.")
             .arg(missing)},
        {"no database", opening(text), dbErr::NotADatabase,
         QStringLiteral(
             "Die Datenbank '%1' kann nicht geöffnet werden: die Datei ist keine Datenbank. Bitte an "
             "ihre Stelle die Datenbank legen, die hierher gehört, etwa aus einer Sicherung.")
             .arg(text)},
        {"held by another program", openingError(sqliteError(nullptr, SQLITE_BUSY, held), held),
         dbErr::Locked,
         QStringLiteral(
             "Die Datenbank '%1' kann nicht geöffnet werden: gesperrt von „sqlite3“ (Prozess %2). Bitte "
             "das andere Programm beenden.")
             .arg(held)
             .arg(other.processId())},
        // (A cause the file system does not show: the engine's words.)
        {"refused by the engine alone", openingError(sqliteError(nullptr, SQLITE_CANTOPEN, text), text),
         dbErr::FileNotFound,
         QStringLiteral("Die Datenbank '%1' kann nicht geöffnet werden (unable to open database file).")
             .arg(text)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.error.number(), c.number);
        EXPECT_EQ(c.error.description(), c.expected);
    }
    other.send(QStringLiteral("COMMIT;"));
    ASSERT_TRUE(other.finished());
}

TEST_F(DatabaseLayer, AFileLockedWhileItOpensIsWaitedFor)
{
    // Another program holds the project database locked while it is opened, and lets go after a while.
    const QString path = folder.file(QStringLiteral("dbZEF.sqlite"));
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    QElapsedTimer waited;
    waited.start();
    Connection c;
    c.setDatabasePath(path);
    const std::int32_t error = errorOf([&] { c.open(); });
    release.join();
    sqlite3_close(other);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(c.state(), 1);
    EXPECT_GE(waited.elapsed(), 300);
}

TEST_F(DatabaseLayer, ReadOnlyConnectionRefusesChangesAsAFailedDataAction)
{
    Connection dept;
    dept.setAlwaysReadOnly(true);
    dept.setMode(Connection::ModeReadWrite);
    dept.setDatabasePath(folder.file(QStringLiteral("dbtZEF.sqlite")));
    dept.open();
    EXPECT_EQ(countRows(dept, QStringLiteral("SELECT * FROM gEinstellen")), 1);
    EXPECT_EQ(errorOf([&] { dept.execute(QStringLiteral("DELETE FROM gEinstellen")); }), dbErr::DataAction);
    EXPECT_EQ(countRows(work, QStringLiteral("SELECT * FROM gEinstellen")), 1);
}

TEST_F(DatabaseLayer, FailuresCarryTheirNumbers)
{
    struct Case
    {
        const char *sql;
        SqlParams params;
        std::int32_t number;
    };
    const Case cases[] = {
        {"SELECT * FROM Unbekannt", {}, dbErr::NoTable},
        {"SELECT Unbekannt FROM Feld", {}, dbErr::NoColumn},
        {"INSERT INTO Feld (KeyFeld, Unbekannt) VALUES (?, ?)", {"A", 1}, dbErr::NoColumn},
        {"SELEC KeyFeld FROM Feld", {}, dbErr::Command},
        {"SELECT KeyFeld FROM Feld WHERE KeyFeld = ?", {}, dbErr::Command}, // parameter missing
        {"DELETE FROM Feld; DROP TABLE Klupp", {}, dbErr::Command}, // one statement per call
        {"INSERT INTO Aufnahme (KeyFeld, Feldgroesse) VALUES (?, ?)", {"A", "gross"}, dbErr::DataAction},
        {"INSERT INTO Aufnahme (KeyFeld, KeyAufnahme) VALUES (?, ?)", {"A", "15.05.1998"}, dbErr::DataAction},
        {"INSERT INTO Baum (KeyFeld, KeyBNr) VALUES (?, ?)", {"A", 12.5}, dbErr::DataAction},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorOf([&] { work.execute(QString::fromUtf8(c.sql), c.params); }), c.number) << c.sql;
    EXPECT_TRUE(work.tableExists(QStringLiteral("Klupp")));
    EXPECT_EQ(countRows(work, QStringLiteral("SELECT * FROM Aufnahme")), 0);
}

// A save that fails at the file (read only, full disk, locked, also at the commit) names the database,
// and not the file attached for reading only; one refused for its data does not. Each case fails before
// anything is stored.
TEST_F(DatabaseLayer, SaveErrorsNameTheDatabaseFile)
{
    const QString path = folder.file(QStringLiteral("dbtZEF.sqlite"));
    const QString named
        = QStringLiteral("Die Daten konnten nicht in der Datenbank '%1' gespeichert werden. ").arg(path);
    const QString insert = QStringLiteral("INSERT INTO Feld (KeyFeld) VALUES (?)");
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    struct Case
    {
        const char *what;
        std::function<void(Connection &)> save;
        const char *otherHolds; // SQL the other program runs first, or nothing
        std::int32_t number;
        bool namesFile;
    };
    const Case cases[] = {
        {"a read-only file", [&](Connection &c) { c.execute(insert, {"A"}); }, nullptr, dbErr::DataAction,
         true},
        {"a full disk",
         [&](Connection &c) {
             c.execute(QStringLiteral("PRAGMA max_page_count = %1")
                           .arg(intScalar(c, QStringLiteral("PRAGMA page_count"))));
             c.execute(insert, {QString(100000, u'x')});
         },
         nullptr, dbErr::DiskFull, true},
        {"a lock", [&](Connection &c) { c.execute(insert, {"A"}); }, "BEGIN EXCLUSIVE", dbErr::Locked, true},
        {"a reader at the commit",
         [&](Connection &c) {
             Transaction unit(c);
             c.execute(insert, {"A"});
             unit.commit();
         },
         "BEGIN; SELECT count(*) FROM sqlite_master", dbErr::Locked, true},
        {"a value of the wrong type",
         [&](Connection &c) {
             c.execute(QStringLiteral("INSERT INTO Aufnahme (KeyFeld, Feldgroesse) VALUES (?, ?)"),
                       {"A", "gross"});
         },
         nullptr, dbErr::DataAction, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Connection save;
        save.setAlwaysReadOnly(QLatin1String(c.what) == QLatin1String("a read-only file"));
        save.setDatabasePath(path);
        save.open();
        save.attach(folder.file(QStringLiteral("dbZEF.sqlite")), QStringLiteral("projekt"), true);
        sqlite3_busy_timeout(save.handle(), 20);
        if (c.otherHolds) {
            ASSERT_EQ(sqlite3_exec(other, c.otherHolds, nullptr, nullptr, nullptr), SQLITE_OK);
        }
        try {
            c.save(save);
            ADD_FAILURE() << "saved";
        } catch (const RuntimeError &e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.description().startsWith(named), c.namesFile) << e.description().toStdString();
            // (The folder to make room in.)
            if (c.number == dbErr::DiskFull)
                EXPECT_EQ(e.source(), folder.path());
        }
        if (c.otherHolds)
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        save.close();
        EXPECT_EQ(countRows(work, QStringLiteral("SELECT * FROM Feld")), 0);
        EXPECT_EQ(countRows(work, QStringLiteral("SELECT * FROM Aufnahme")), 0);
    }
    sqlite3_close(other);
}

TEST_F(DatabaseLayer, AReadMeetingALockNamesTheDatabaseFile)
{
    // The connection is open already, so the lock meets the query, not the opening.
    const QString path = folder.file(QStringLiteral("dbtZEF.sqlite"));
    EXPECT_EQ(countRows(work, QStringLiteral("SELECT * FROM Feld")), 0);
    const ExclusiveLock other(path);
    sqlite3_busy_timeout(work.handle(), 20);
    for (const char *query : {"SELECT * FROM Feld", "SELECT * FROM Klupp"}) {
        try {
            countRows(work, QString::fromLatin1(query));
            ADD_FAILURE() << "read under the lock";
        } catch (const RuntimeError &e) {
            EXPECT_EQ(e.number(), dbErr::Locked);
            EXPECT_TRUE(e.description().startsWith(
                QStringLiteral("Auf die Datenbank '%1' kann nicht zugegriffen werden. ").arg(path)))
                << e.description().toStdString();
        }
    }
}

// Another program holds an attached file locked (the company-inventory database that a deletion attaches
// to the project connection): the error names that file and the program, whether the lock meets the attach
// or a statement on the attached file, and not the connection's own file, which nobody holds.
TEST_F(DatabaseLayer, ALockOnAnAttachedFileNamesThatFileAndItsHolder)
{
    const QString inventory = folder.file(QStringLiteral("dbBI.sqlite"));
    const QString own = folder.file(QStringLiteral("dbtZEF.sqlite"));
    work.setLockWait(50);
    const auto lockError = [&](const std::function<void()> &statement) {
        try {
            statement();
        } catch (const RuntimeError &e) {
            return e;
        }
        return RuntimeError(0, {});
    };
    struct Case
    {
        const char *name;
        bool attachedBefore;
        std::function<void()> statement;
    };
    const Case cases[] = {
        {"the attach", false, [&] { work.attach(inventory, QStringLiteral("bi")); }},
        {"a change of the attached file", true,
         [&] { work.execute(QStringLiteral("DELETE FROM bi.BI_DataBase WHERE KeyFeld = 'F'")); }},
        {"a read of the attached file", true,
         [&] { countRows(work, QStringLiteral("SELECT * FROM bi.BI_DataBase")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.attachedBefore)
            work.attach(inventory, QStringLiteral("bi"));
        OtherProgram other(inventory);
        other.send(QStringLiteral("BEGIN EXCLUSIVE;"));
        ASSERT_TRUE(other.finished());
        const RuntimeError e = lockError(c.statement);
        EXPECT_EQ(e.number(), dbErr::Locked);
        EXPECT_TRUE(e.description().contains(QStringLiteral("'%1' ").arg(inventory)))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(
            QStringLiteral("(gesperrt von „sqlite3“ (Prozess %1))").arg(other.processId())))
            << e.description().toStdString();
        EXPECT_FALSE(e.description().contains(own)) << e.description().toStdString();
        other.send(QStringLiteral("COMMIT;"));
        ASSERT_TRUE(other.finished());
        work.detach(QStringLiteral("bi"));
    }
}

TEST_F(DatabaseLayer, SnapshotNavigationAndFields)
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM Feld"), work);
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(errorOf([&] { rs.moveFirst(); }), dbErr::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs[u"KeyFeld"].toText(); }), dbErr::NoCurrentRecord);

    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(
            work.execute(
                QStringLiteral("INSERT INTO Aufnahme (KeyFeld, KeyAufnahme, Feldgroesse) VALUES (?, ?, ?)"),
                {"A", Date::fromYmd(1990 + i, 5, 15), i == 2 ? SqlValue() : SqlValue(0.25f * i)}),
            1);
    rs.open(QStringLiteral("SELECT KeyAufnahme, Feldgroesse AS Höhe FROM Aufnahme ORDER BY KeyAufnahme"),
            work);
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs[u"keyaufnahme"].toDate(), Date::fromYmd(1991, 5, 15));
    EXPECT_EQ(rs[u"HÖHE"].toFloat(), 0.25f) << "names are found without regard to case, umlauts included";
    rs.moveNext();
    EXPECT_TRUE(rs.isNull(u"höhe"));
    EXPECT_EQ(rs[u"Höhe"].textOrEmpty(), QString());
    rs.moveLast();
    EXPECT_EQ(rs.field(1).toFloat(), 0.75f) << "singles come back exactly";
    EXPECT_EQ(rs[u"KeyAufnahme"].toText(), QStringLiteral("1993-05-15"));
    EXPECT_EQ(rs.value(0), SqlValue(QStringLiteral("1993-05-15"))) << "the value without its field";
    EXPECT_EQ(errorOf([&] { rs.value(2); }), dbErr::ItemNotFound);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(errorOf([&] { rs.value(0); }), dbErr::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.moveNext(); }), dbErr::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.field(u"Unbekannt"); }), dbErr::ItemNotFound);
    rs.close();
    EXPECT_EQ(rs.state(), 0);
    EXPECT_EQ(errorOf([&] { rs.recordCount(); }), dbErr::ObjectClosed);
    EXPECT_EQ(errorOf([&] { Recordset().recordCount(); }), dbErr::ObjectNotSet);
}

TEST_F(DatabaseLayer, RowsReadWholeKeepEveryTextOfAColumnThatRepeats)
{
    // Texts equal to the one above, after a Null, an empty text, one differing only in case or length.
    const std::vector<SqlValue> keys {"Fi", "Fi", SqlValue(), "Fi", "", "", "fi", "Fi ", "Ta", "Tanne", "Ta"};
    for (const SqlValue &key : keys)
        work.execute(QStringLiteral("INSERT INTO Baum (KeyFeld, Baumart) VALUES ('A', ?)"), {key});
    const Connection::Rows rows
        = work.fetchAll(QStringLiteral("SELECT KeyFeld, Baumart FROM Baum ORDER BY rowid"));
    ASSERT_EQ(rows.count, int(keys.size()));
    for (int r = 0; r < rows.count; ++r) {
        SCOPED_TRACE(r);
        const SqlValue &cell = rows.cells[std::size_t(r) * 2 + 1];
        EXPECT_EQ(cell.type(), keys[std::size_t(r)].type());
        if (cell.type() == SqlValue::Type::Text) {
            EXPECT_EQ(cell.text(), keys[std::size_t(r)].text());
        }
        EXPECT_EQ(rows.cells[std::size_t(r) * 2].text(), QStringLiteral("A"));
    }
}

TEST_F(DatabaseLayer, FieldConversionsFollowTheOriginalRules)
{
    work.execute(
        QStringLiteral("INSERT INTO Bestand (KeyFeld, nBaum, nStrichklass, cmGfl) VALUES (?, ?, ?, ?)"),
        {"A", "12,5", 40000, 2.5});
    Recordset rs;
    rs.open(QStringLiteral("SELECT nBaum, nStrichklass, cmGfl, KeyFeld FROM Bestand"), work);
    EXPECT_DOUBLE_EQ(rs[u"nBaum"].toDouble(), 12.5) << "text in the user's number format";
    EXPECT_EQ(rs[u"cmGfl"].toInt16(), 2) << "halves round to the even number";
    EXPECT_EQ(errorOf([&] { rs[u"nStrichklass"].toInt16(); }), vbErr::Overflow);
    EXPECT_EQ(rs[u"nStrichklass"].toInt32(), 40000);
    EXPECT_EQ(errorOf([&] { rs[u"KeyFeld"].toDouble(); }), vbErr::TypeMismatch);
    EXPECT_EQ(rs[u"cmGfl"].toText(), QStringLiteral("2,5"));
}

TEST_F(DatabaseLayer, TextKeysCompareWithoutRegardToCaseUmlautsIncluded)
{
    const QStringList keys {QStringLiteral("Höhe/  1"),    QStringLiteral("HÖHE/  1"),
                            QStringLiteral("höhe/  1"),    QStringLiteral("Hohe/  1"),
                            QStringLiteral("O'Brien/  2"), QStringLiteral("o'brien/  2")};
    for (const QString &k : keys)
        work.execute(QStringLiteral("INSERT INTO Feld (KeyFeld) VALUES (?)"), {k});

    struct Case
    {
        QString key;
        int rows;
    };
    const Case cases[] = {{QStringLiteral("HÖHE/  1"), 3},
                          {QStringLiteral("höhe/  1"), 3},
                          {QStringLiteral("Hohe/  1"), 1},
                          {QStringLiteral("Höhe/ 1"), 0}, // the blanks are part of the key
                          {QStringLiteral("O'BRIEN/  2"), 2}};
    for (const Case &c : cases) {
        EXPECT_EQ(countRows(work, QStringLiteral("SELECT * FROM Feld WHERE KeyFeld = ?"), {c.key}), c.rows)
            << c.key.toStdString();
        EXPECT_EQ(work.execute(QStringLiteral("UPDATE Feld SET dQuelle = 1 WHERE ? = KeyFeld"), {c.key}),
                  c.rows);
    }
    EXPECT_EQ(countRows(work, QStringLiteral("SELECT DISTINCT KeyFeld FROM Feld")), 3);

    Recordset rs;
    rs.open(QStringLiteral("SELECT KeyFeld FROM Feld WHERE KeyFeld = ?"), work,
            {QStringLiteral("o'brien/  2")});
    EXPECT_EQ(rs[u"KeyFeld"].toText(), QStringLiteral("O'Brien/  2")) << "a quote round-trips";
}

TEST(TextKeyCollation, SortsInGermanDictionaryOrder)
{
    QStringList words {QStringLiteral("Zeder"),  QStringLiteral("bär"),   QStringLiteral("Bar"),
                       QStringLiteral("Äsche"),  QStringLiteral("adler"), QStringLiteral("Strasse"),
                       QStringLiteral("Straße"), QStringLiteral("Öl"),    QStringLiteral("Ol")};
    std::sort(words.begin(), words.end(),
              [](const QString &a, const QString &b) { return compareTextKeys(a, b) < 0; });
    EXPECT_EQ(words.join(u' '), QStringLiteral("adler Äsche Bar bär Ol Öl Strasse Straße Zeder"));
    EXPECT_EQ(compareTextKeys(QStringLiteral("STRASSE"), QStringLiteral("strasse")), 0);
    EXPECT_NE(compareTextKeys(QStringLiteral("Strasse"), QStringLiteral("Straße")), 0);
}

// Keys kept outside the database are equal exactly when the collation finds them equal.
TEST_F(DatabaseLayer, TextKeyIdentitiesAreEqualExactlyWhenTheKeysAre)
{
    const QStringList keys {QStringLiteral("Höhe"),   QStringLiteral("HÖHE"),    QStringLiteral("Hohe"),
                            QStringLiteral("Straße"), QStringLiteral("STRASSE"), QStringLiteral("strasse"),
                            QStringLiteral("k"),      QStringLiteral("\u212A"),  QStringLiteral("ǅ"),
                            QStringLiteral("ǆ"),      QStringLiteral("Ǆ"),       QStringLiteral("Fi "),
                            QStringLiteral("fi"),     QStringLiteral("ΣΑΣ"),     QStringLiteral("σας")};
    for (const QString &a : keys)
        for (const QString &b : keys) {
            const int inSql = countRows(work, QStringLiteral("SELECT 1 WHERE ? = ? COLLATE TEXTKEY"), {a, b});
            EXPECT_EQ(textKeyIdentity(a) == textKeyIdentity(b), inSql == 1)
                << a.toStdString() << " " << b.toStdString();
        }
}

// The collation orders keys as compareTextKeys does, its shortcut for ASCII included: random keys of
// letters in both cases, digits, blanks, umlauts, "ß", a combining accent and the Kelvin sign, every pair.
TEST_F(DatabaseLayer, TheCollationOrdersAsTheKeyComparisonDoes)
{
    const QStringList pieces = {"a", "A", "k", "K", "s", "S",       "z", "Z",      "1",
                                " ", "/", "ä", "Ä", "ß", "e\u0301", "é", "\u212A", "ss"};
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed of the keys: " << seed);
    QRandomGenerator random(seed);
    QStringList keys = {QString()};
    for (int i = 0; i < 120; ++i) {
        QString key;
        for (int n = random.bounded(1, 6); n > 0; --n)
            key += pieces[random.bounded(int(pieces.size()))];
        keys << key;
    }
    const QString sql = QStringLiteral("SELECT CASE WHEN ?1 = ?2 COLLATE TEXTKEY THEN 0 WHEN ?1 < ?2 COLLATE "
                                       "TEXTKEY THEN -1 ELSE 1 END");
    for (const QString &a : keys)
        for (const QString &b : keys) {
            const int expected = compareTextKeys(a, b);
            ASSERT_EQ(work.fetchAll(sql, {a, b}).cells.at(0).integer(), expected)
                << a.toStdString() << " | " << b.toStdString();
        }
}

TEST_F(DatabaseLayer, WholeNumbersInNumberColumnsDivideWithFractions)
{
    // The readers form the diameter in cm as (D1 + D2) / 20; in SQLite two whole numbers would
    // divide without remainder, so the diameter columns store floating-point numbers.
    work.execute(QStringLiteral("INSERT INTO Klupp (KeyFeld, KeyBNr, D1, D2) VALUES (?, ?, ?, ?)"),
                 {"A", 1, 345, 351});
    Recordset rs;
    rs.open(QStringLiteral("SELECT (D1 + D2) / 20 AS BHD, KeyBNr / 2 AS Halb FROM Klupp"), work);
    EXPECT_DOUBLE_EQ(rs[u"BHD"].toDouble(), 34.8);
    EXPECT_EQ(rs[u"Halb"].toDouble(), 0.0) << "whole-number columns keep SQLite's division: write / 2.0";
}

TEST_F(DatabaseLayer, TableAppendsReuseOnePreparedInsert)
{
    Recordset table;
    table.openTable(QStringLiteral("Klupp"), work);
    EXPECT_TRUE(table.eof());
    {
        Transaction unit(work);
        for (int i = 1; i <= 500; ++i) {
            table.addNew();
            EXPECT_EQ(table.editMode(), Recordset::EditAdd);
            table.setValue(u"keyfeld", QStringLiteral("A"));
            table.setValue(u"KeyBNr", i);
            table.setValue(u"D1", i * 10);
            table.update();
        }
        unit.commit();
    }
    EXPECT_EQ(table.editMode(), Recordset::EditNone);
    EXPECT_EQ(countRows(work, QStringLiteral("SELECT * FROM Klupp WHERE KeyFeld = 'a' AND D2 IS NULL")), 500);
    EXPECT_EQ(errorOf([&] { table.setValue(u"Unbekannt", 1); }), dbErr::ItemNotFound);
    table.cancelUpdate();
    EXPECT_EQ(errorOf([&] { Recordset().openTable(QStringLiteral("Unbekannt"), work); }), dbErr::NoTable);

    Recordset query;
    query.open(QStringLiteral("SELECT KeyBNr FROM Klupp"), work);
    EXPECT_EQ(errorOf([&] { query.addNew(); }), vbErr::InvalidCall);
}

TEST_F(DatabaseLayer, UnitsCommitRollBackAndNest)
{
    auto feldCount = [&] { return countRows(work, QStringLiteral("SELECT * FROM Feld")); };
    auto add = [&](const char *key) {
        work.execute(QStringLiteral("INSERT INTO Feld (KeyFeld) VALUES (?)"), {key});
    };
    {
        Transaction unit(work);
        add("A");
    }
    EXPECT_EQ(feldCount(), 0) << "a unit without commit rolls back";
    {
        Transaction outer(work);
        add("A");
        {
            Transaction inner(work);
            EXPECT_EQ(work.unitDepth(), 2);
            add("B");
        } // the inner unit undoes only its own work
        {
            Transaction inner(work);
            add("C");
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(feldCount(), 2);
    EXPECT_EQ(countRows(work, QStringLiteral("SELECT * FROM Feld WHERE KeyFeld IN ('A', 'C')")), 2);
    {
        Transaction outer(work);
        {
            Transaction inner(work);
            add("D");
            inner.commit();
        }
    } // the inner unit's work goes with the outer unit
    EXPECT_EQ(feldCount(), 2);
    EXPECT_EQ(work.unitDepth(), 0);

    // Closing inside a unit keeps the handle until the unit ends, then leaves the connection closed.
    {
        Transaction unit(work);
        add("E");
        work.close();
        EXPECT_EQ(work.state(), 0);
        work.open();
        add("F");
        work.close();
        unit.commit();
    }
    EXPECT_EQ(work.state(), 0);
    work.open();
    EXPECT_EQ(feldCount(), 4);
}

// Another program switched the working database to a write-ahead log: the program keeps that mode (the
// file's header says it), and keeps a rollback journal only for a file that has one.
TEST(KeptJournal, AFileInWriteAheadLogModeKeepsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dbtZEF.sqlite"));
    createDatabaseFile(path, QStringLiteral("CREATE TABLE t (x INTEGER);"));
    {
        OtherProgram other(path);
        other.send(QStringLiteral("PRAGMA journal_mode = WAL;"));
        ASSERT_TRUE(other.finished());
    }
    // Bytes 18 and 19 of the header: 2 for a write-ahead log, 1 for a rollback journal.
    auto modeBytes = [&] {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.read(20).mid(18);
    };
    ASSERT_EQ(modeBytes(), QByteArray("\x02\x02", 2));
    {
        Connection writer;
        writer.setDatabasePath(path);
        writer.setKeepsJournal(true);
        writer.open();
        Transaction unit(writer);
        writer.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        unit.commit();
        EXPECT_EQ(writer.fetchAll(QStringLiteral("PRAGMA journal_mode")).cells.front().text(),
                  QStringLiteral("wal"));
    }
    EXPECT_EQ(modeBytes(), QByteArray("\x02\x02", 2));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
}

// Another program reading the file keeps a unit from committing: the unit stays open, its changes
// pending, until it commits once the reader has let go or it is rolled back; the error names the reader.
// A unit the engine has dropped at its commit, or one rolled back, never commits afterwards.
// A connection that keeps its journal leaves it beside the file after each unit, its header cleared, so
// that the next connection takes nothing back; another connection removes its journal.
TEST(KeptJournal, StaysClearedAndTakesNothingBack)
{
    for (const bool keeps : {false, true}) {
        SCOPED_TRACE(keeps ? "kept" : "removed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("w.sqlite"));
        {
            QFile empty(path);
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        }
        Connection writer;
        writer.setDatabasePath(path);
        writer.setKeepsJournal(keeps);
        writer.open();
        writer.execute(QStringLiteral("CREATE TABLE t (x INTEGER)"));
        for (int round = 0; round < 2; ++round) {
            Transaction unit(writer);
            for (int i = 0; i < 500; ++i)
                writer.execute(QStringLiteral("INSERT INTO t VALUES (?)"), {i});
            unit.commit();
        }
        const QString journal = path + QStringLiteral("-journal");
        ASSERT_EQ(QFileInfo::exists(journal), keeps);
        if (keeps) {
            QFile file(journal);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.read(8), QByteArray(8, '\0')) << "the header of a finished unit is cleared";
        }
        writer.close();
        Connection reader;
        reader.setDatabasePath(path);
        reader.open();
        EXPECT_EQ(reader.fetchAll(QStringLiteral("SELECT count(*) FROM t")).cells.front().integer(), 1000);
    }
}

TEST_F(DatabaseLayer, ACommitThatFailsIsNeverTakenForStored)
{
    const QString path = folder.file(QStringLiteral("dbtZEF.sqlite"));
    auto feldCount = [&] { return countRows(work, QStringLiteral("SELECT * FROM Feld")); };
    auto add = [&](const char *key) {
        work.execute(QStringLiteral("INSERT INTO Feld (KeyFeld) VALUES (?)"), {key});
    };
    auto commitError = [](Transaction &unit) {
        try {
            unit.commit();
        } catch (const RuntimeError &e) {
            return e;
        }
        return RuntimeError(0, {});
    };
    sqlite3_busy_timeout(work.handle(), 0);
    {
        ReadingProgram reader(path);
        Transaction unit(work);
        add("A");
        for (int attempt = 0; attempt < 2; ++attempt) {
            const RuntimeError e = commitError(unit);
            EXPECT_EQ(e.number(), dbErr::Locked);
            EXPECT_TRUE(e.description().contains(
                QStringLiteral("gesperrt von „sqlite3“ (Prozess %1)").arg(reader.processId())))
                << e.description().toStdString();
            EXPECT_TRUE(unit.active());
            EXPECT_FALSE(unit.committed());
        }
        // An opening that meets the lock names the reader too.
        EXPECT_TRUE(
            openingError(sqliteError(nullptr, SQLITE_BUSY), path)
                .description()
                .contains(QStringLiteral("gesperrt von „sqlite3“ (Prozess %1)").arg(reader.processId())));
        reader.release();
        unit.commit();
        EXPECT_TRUE(unit.committed());
    }
    EXPECT_EQ(feldCount(), 1);
    {
        ReadingProgram reader(path);
        Transaction unit(work);
        add("B");
        EXPECT_EQ(commitError(unit).number(), dbErr::Locked);
    } // left after the failure: rolled back
    EXPECT_EQ(feldCount(), 1);
    EXPECT_EQ(work.unitDepth(), 0);

    // The engine drops the unit at its commit (a commit hook that refuses it).
    sqlite3_commit_hook(
        work.handle(), [](void *) { return 1; }, nullptr);
    {
        Transaction unit(work);
        add("C");
        EXPECT_NE(commitError(unit).number(), 0);
        sqlite3_commit_hook(work.handle(), nullptr, nullptr);
        EXPECT_FALSE(unit.active());
        EXPECT_NE(commitError(unit).number(), 0) << "a repeated commit after the drop";
        EXPECT_FALSE(unit.committed());
    }
    {
        Transaction unit(work);
        add("D");
        unit.rollback();
        EXPECT_NE(commitError(unit).number(), 0) << "a commit after the rollback";
    }
    EXPECT_EQ(feldCount(), 1);
    EXPECT_EQ(work.unitDepth(), 0);
}

// A unit that changes more than the engine's cache holds writes pages into the file before its commit,
// which takes the file's lock: under another program's reader each of its statements met the lock and
// waited the whole time, so that a large unit waited as long as the reader read. Every unit tells after
// the same wait as one that meets the reader at its commit only; a repeated commit waits as long again.
TEST(LockWait, ALargeUnitTellsAfterTheSameWaitAsASmallOne)
{
    constexpr int wait = 500;
    constexpr int largeStatements = 40;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.sqlite"));
    createDatabaseFile(path, QStringLiteral("CREATE TABLE t (x BLOB);"));
    Connection writer;
    writer.setDatabasePath(path);
    writer.open();
    writer.setLockWait(wait);
    // A cache of a few pages: each statement of the large unit writes more than it holds (40 KB).
    writer.execute(QStringLiteral("PRAGMA cache_size = 10"));
    const QString insert = QStringLiteral("WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r "
                                          "WHERE i < 40) INSERT INTO t SELECT randomblob(1000) FROM r");
    // The time from the unit's beginning until its commit is refused (or stored), and the error.
    auto unitOf = [&](int statements, Transaction &unit) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < statements; ++i)
            writer.execute(insert);
        const std::int32_t error = errorOf([&] { unit.commit(); });
        return std::pair {clock.elapsed(), error};
    };
    qint64 unhindered = 0;
    {
        Transaction unit(writer);
        const auto [took, error] = unitOf(largeStatements, unit);
        ASSERT_EQ(error, 0);
        unhindered = took;
    }
    ReadingProgram reader(path);
    qint64 small = 0;
    {
        Transaction unit(writer);
        const auto [took, error] = unitOf(1, unit);
        EXPECT_EQ(error, dbErr::Locked);
        EXPECT_GE(took, wait);
        small = took;
    }
    Transaction unit(writer);
    const auto [took, error] = unitOf(largeStatements, unit);
    EXPECT_EQ(error, dbErr::Locked);
    // Waiting per statement took largeStatements times the wait; a busy machine adds far less than a quarter.
    EXPECT_LT(took - unhindered, small + largeStatements * wait / 4)
        << "waited " << took - unhindered << " ms; a unit with one statement " << small << " ms";
    QElapsedTimer again;
    again.start();
    EXPECT_EQ(errorOf([&] { unit.commit(); }), dbErr::Locked);
    EXPECT_GE(again.elapsed(), wait) << "a repeated commit waits as long again";
    reader.release();
    unit.commit();
    EXPECT_EQ(intScalar(writer, QStringLiteral("SELECT count(*) FROM t")), 2 * largeStatements * 40);
}

// Once its wait is spent, a large unit goes on with its work as fast as without the reader: its cache
// full of changed pages, every page it read beyond the cache tried the file's lock again (and failed at once),
// which made the rest of a base-data run of a large field take as long again as the wait. It tells after the
// one wait.
TEST(LockWait, ALargeUnitSpendsItsWaitOnceAndGoesOnAtItsPace)
{
    constexpr int wait = 300;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.sqlite"));
    // A table of 2 MB that the unit reads again and again, one it writes.
    createDatabaseFile(path,
                       QStringLiteral("CREATE TABLE t (x BLOB); CREATE TABLE r (x BLOB); "
                                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                      "WHERE i < 2000) INSERT INTO r SELECT randomblob(1000) FROM n;"));
    Connection writer;
    writer.setDatabasePath(path);
    writer.open();
    writer.setLockWait(wait);
    // A cache of a few pages, which the unit's first statement fills with changed pages (40 KB).
    writer.execute(QStringLiteral("PRAGMA cache_size = 10"));
    const QString insert = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                          "WHERE i < 40) INSERT INTO t SELECT randomblob(1000) FROM n");
    const QString read = QStringLiteral("SELECT count(*), sum(length(x)) FROM r");
    const auto unitTime = [&](std::int32_t &error) {
        QElapsedTimer clock;
        clock.start();
        Transaction unit(writer);
        writer.execute(insert);
        for (int i = 0; i < 200; ++i)
            writer.fetchAll(read);
        error = errorOf([&] { unit.commit(); });
        return clock.elapsed();
    };
    // A busy machine only ever adds to a time: the unit's pace is the median of three runs without the
    // reader and the fastest of three with it (a unit that tried the lock for every page is slower in each).
    std::int32_t error = 0;
    std::vector<qint64> runs;
    for (int i = 0; i < 3; ++i) {
        runs.push_back(unitTime(error));
        ASSERT_EQ(error, 0);
        writer.execute(QStringLiteral("DELETE FROM t"));
    }
    std::sort(runs.begin(), runs.end());
    const qint64 unhindered = runs[1];
    ReadingProgram reader(path);
    qint64 took = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 3; ++i) {
        took = std::min(took, unitTime(error));
        EXPECT_EQ(error, dbErr::Locked);
    }
    // The wait, and then the work no slower than without the reader (which reads every page anew from the
    // file, its cache being of a few pages).
    EXPECT_LT(took, wait + unhindered)
        << "unhindered " << unhindered << " ms, with the reader " << took << " ms";
    // Its commit, when the reader has let go, stores it.
    reader.release();
    writer.execute(QStringLiteral("DELETE FROM t"));
    unitTime(error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(intScalar(writer, QStringLiteral("SELECT count(*) FROM t")), 40);
}

// A unit that writes many rows keeps its pages in memory: the engine spills none into the file (syncing the
// journal and reading them back) before the commit, committed or rolled back the connection's cache is as it
// was, and outside a unit nothing changes.
TEST(UnitCache, AUnitThatKeepsItsPagesWritesThemAtItsEndAndLeavesTheCacheAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.sqlite"));
    createDatabaseFile(path, QStringLiteral("CREATE TABLE t (x BLOB);"));
    Connection writer;
    writer.setDatabasePath(path);
    writer.open();
    // A cache of ten pages, which 400 KB of rows overflow many times.
    writer.execute(QStringLiteral("PRAGMA cache_size = 10"));
    const QString insert = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                          "WHERE i < 400) INSERT INTO t SELECT randomblob(1000) FROM n");
    const auto fileSize = [&] { return QFileInfo(path).size(); };
    writer.keepPagesUntilUnitEnds();
    EXPECT_EQ(intScalar(writer, QStringLiteral("PRAGMA cache_size")), 10) << "outside a unit";
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        const qint64 before = fileSize();
        {
            Transaction unit(writer);
            writer.keepPagesUntilUnitEnds();
            writer.execute(insert);
            writer.execute(insert);
            EXPECT_EQ(fileSize(), before) << "pages spilled into the file before the unit's end";
            if (commit)
                unit.commit();
        }
        EXPECT_EQ(intScalar(writer, QStringLiteral("PRAGMA cache_size")), 10);
        EXPECT_EQ(intScalar(writer, QStringLiteral("SELECT count(*) FROM t")), commit ? 800 : 0);
    }
    EXPECT_GT(fileSize(), 800 * 1000);
    // Without it the same unit spills (which is what the test above tells apart).
    const qint64 before = fileSize();
    Transaction unit(writer);
    writer.execute(insert);
    writer.execute(insert);
    EXPECT_GT(fileSize(), before);
}

TEST_F(DatabaseLayer, AppendIntoAnotherFileThroughAttachWhileItsConnectionIsOpen)
{
    Connection project;
    project.setDatabasePath(folder.file(QStringLiteral("dbZEF.sqlite")));
    project.open();
    for (const char *key : {"F1", "F1", "F2"})
        project.execute(QStringLiteral("INSERT INTO Klupp (KeyFeld, KeyBNr, D1) VALUES (?, 1, 300)"), {key});

    // The working connection stays open (and reads) while the project connection writes its file.
    EXPECT_EQ(countRows(work, QStringLiteral("SELECT * FROM Klupp")), 0);
    {
        Transaction unit(project);
        project.attach(work.databasePath(), QStringLiteral("t"));
        EXPECT_EQ(project.execute(QStringLiteral("INSERT INTO t.Klupp (KeyFeld, KeyBNr, D1) "
                                                 "SELECT KeyFeld, KeyBNr, D1 FROM Klupp WHERE KeyFeld = ?"),
                                  {"f1"}),
                  2);
        Recordset table;
        table.openTable(QStringLiteral("t.Feld"), project);
        table.setValue(u"KeyFeld", QStringLiteral("F1"));
        table.update();
        project.detach(QStringLiteral("t")); // waits for the unit's end
        EXPECT_EQ(countRows(project, QStringLiteral("SELECT * FROM t.Feld")), 1);
        unit.commit();
    }
    EXPECT_EQ(errorOf([&] { project.execute(QStringLiteral("SELECT * FROM t.Feld")); }), dbErr::NoTable);
    EXPECT_EQ(countRows(work, QStringLiteral("SELECT * FROM Klupp WHERE KeyFeld = 'F1'")), 2);
    EXPECT_EQ(countRows(work, QStringLiteral("SELECT * FROM Feld")), 1);
}

TEST_F(DatabaseLayer, DateAndTextFunctions)
{
    work.execute(QStringLiteral("INSERT INTO Aufnahme (KeyFeld, KeyAufnahme) VALUES (?, ?)"),
                 {"A", QStringLiteral("1998-05-15 10:30:00")});
    Recordset rs;
    rs.open(QStringLiteral("SELECT DateValue(KeyAufnahme) AS Tag, Year(KeyAufnahme) AS J, Month(?) AS M, "
                           "Day(?) AS T, DateValue(?) AS Null_, LCase('ÄÖÜ') AS k, UCase('straße') AS g "
                           "FROM Aufnahme WHERE DateValue(KeyAufnahme) = DateValue(?)"),
            work, {QStringLiteral("15.07.1998"), 36000, SqlValue(), Date::fromYmd(1998, 5, 15)});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs[u"Tag"].toText(), QStringLiteral("1998-05-15"));
    EXPECT_EQ(rs[u"J"].toInt16(), 1998);
    EXPECT_EQ(rs[u"M"].toInt16(), 7);
    EXPECT_EQ(rs[u"T"].toInt16(), Date(36000).day());
    EXPECT_TRUE(rs.isNull(u"Null_"));
    EXPECT_EQ(rs[u"k"].toText(), QStringLiteral("äöü"));
    EXPECT_EQ(rs[u"g"].toText(), QStringLiteral("STRASSE"));
    EXPECT_EQ(errorOf([&] { work.execute(QStringLiteral("SELECT Year('kein Datum')")); }), dbErr::Command);
    // Numbers outside the dates the program holds are no dates either.
    for (const char *sql : {"SELECT Year(1e300)", "SELECT Month(-1e300)", "SELECT Day(2958466)",
                            "SELECT DateValue(-657435)", "SELECT Year(9e999)"})
        EXPECT_EQ(errorOf([&] { work.execute(QString::fromLatin1(sql)); }), dbErr::Command) << sql;
    EXPECT_EQ(scalar(work, QStringLiteral("SELECT Year(2958465)")), 9999);
}

TEST(ConnectionString, DepartmentTextGivesThePathAndKeepsNoPassword)
{
    Connection c;
    c.setConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source= /daten/jqVFL.mdb;"
                       "Persist Security Info=True;Jet OLEDB:System database=/daten/System.mdw"));
    EXPECT_EQ(c.databasePath(), QStringLiteral("/daten/jqVFL.mdb"));
    EXPECT_EQ(c.workgroupFile(), QStringLiteral("/daten/System.mdw"));
    c.setConnectionString(
        QStringLiteral("Mode= ReadWrite ;Password=geheim;User ID=Admin;Data Source=/a/b.sqlite;"));
    EXPECT_EQ(c.mode(), Connection::ModeReadWrite);
    EXPECT_EQ(c.user(), QStringLiteral("Admin"));
    EXPECT_FALSE(c.connectionString().contains(QLatin1String("geheim")));
    Connection copy;
    copy.setConnectionString(c.connectionString());
    EXPECT_EQ(copy.databasePath(), QStringLiteral("/a/b.sqlite"));
    EXPECT_EQ(copy.mode(), Connection::ModeReadWrite);

    EXPECT_EQ(displayStatement(QStringLiteral("DELETE FROM Feld WHERE KeyFeld = ? AND x = '?' AND y = ?"),
                               {QStringLiteral("O'Brien"), 2.5}),
              QStringLiteral("DELETE FROM Feld WHERE KeyFeld = 'O''Brien' AND x = '?' AND y = 2.5"));
}

// A step that sets a connection up and opens it can be repeated: given what it holds, the open connection
// stays open as it is; pointed at another file it is refused (error 3705) and stays on its own.
TEST(ConnectionString, AnOpenConnectionTakesItsOwnSettingsAgainAndRefusesOthers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dbZEF.sqlite"));
    createDatabaseFile(path, QStringLiteral("CREATE TABLE t (x INTEGER);"));
    Connection c;
    c.setConnectionString(QStringLiteral("Data Source=%1;Mode=ReadWrite;User ID=Admin;").arg(path));
    c.open();
    const QString settings = c.connectionString();
    c.setConnectionString(settings);
    c.setDatabasePath(path);
    EXPECT_TRUE(c.isOpen());
    EXPECT_EQ(c.execute(QStringLiteral("INSERT INTO t VALUES (1)")), 1);
    for (const QString &other :
         {QStringLiteral("Data Source=%1;").arg(dir.filePath(QStringLiteral("x.sqlite"))),
          QStringLiteral("Data Source=%1;Mode=Read;User ID=Admin;").arg(path)}) {
        try {
            c.setConnectionString(other);
            ADD_FAILURE() << "changed while open: " << other.toStdString();
        } catch (const RuntimeError &error) {
            EXPECT_EQ(error.number(), dbErr::ObjectOpen);
        }
    }
    EXPECT_EQ(c.connectionString(), settings);
    EXPECT_TRUE(c.isOpen());
}

// A connection kept to this program (the working database) takes the file itself, whichever name leads to
// it, and keeps it between its openings: another program's kept connection is refused with error 3045
// naming the file, and only once the holder has ended may it open. The engine's own locks are not touched:
// the holder's engine closing the file (which drops the process's record locks on it) leaves the file held,
// a connection that is not kept (another program such as sqlite3) still opens it, and within one program
// every kept connection shares it.
TEST(KeptToThisProgram, AFileIsHeldWhicheverNameLeadsToItUntilItsProgramEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dbtZEF.sqlite"));
    const QString link = dir.filePath(QStringLiteral("anderer-Ordner.sqlite"));
    createDatabaseFile(path, QStringLiteral("CREATE TABLE t (x INTEGER);"));
    ASSERT_TRUE(QFile::link(path, link));
    const auto kept = [](const QString &file) {
        auto connection = std::make_unique<Connection>();
        connection->setDatabasePath(file);
        connection->setKeptToThisProgram(true);
        return connection;
    };
    WaitingProcess holder([&] {
        // (Alive until the process ends, as the program's connection.)
        Connection *const connection = kept(path).release();
        connection->open();
        connection->close();
        Connection engine;
        engine.setDatabasePath(path);
        engine.open();
        engine.fetchAll(QStringLiteral("SELECT count(*) FROM t"));
        engine.close();
    });
    ASSERT_TRUE(holder.begun());
    for (const QString &name : {path, link}) {
        SCOPED_TRACE(name.toStdString());
        const auto other = kept(name);
        try {
            other->open();
            ADD_FAILURE() << "another program's working database opened";
        } catch (const RuntimeError &e) {
            EXPECT_EQ(e.number(), dbErr::FileInUse);
            EXPECT_EQ(
                e.description(),
                QStringLiteral("Die Datenbank '%1' wird schon von einem anderen laufenden ZEF benutzt, das "
                               "sie unter einem anderen Namen erreicht (etwa über eine Verknüpfung aus "
                               "seinem Datenordner); zwei Programme auf ihr mischten ihre Daten.")
                    .arg(name));
        }
        EXPECT_EQ(other->state(), 0);
    }
    Connection notKept;
    notKept.setDatabasePath(link);
    EXPECT_NO_THROW(notKept.open());
    notKept.close();

    holder.kill();
    const auto one = kept(path);
    const auto another = kept(link);
    EXPECT_NO_THROW(one->open());
    EXPECT_NO_THROW(another->open());
}
