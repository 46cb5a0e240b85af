// Handing a connection's open database on to another connection: what an opener that prepares a
// database through a connection of its own returns.
#include "platform/Connection.h"
#include "platform/DatabaseErrors.h"
#include "platform/Recordset.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ConnectionHandle, ReleasedDatabaseStaysOpenForTheConnectionThatAdoptsIt)
{
    Connection first;
    first.openInMemory();
    first.execute(QStringLiteral("CREATE TABLE Feld (KeyFeld TEXT COLLATE TEXTKEY)"));
    // A statement the connection keeps prepared must not keep the handle from its next owner.
    first.execute(QStringLiteral("INSERT INTO Feld VALUES (?)"), {QStringLiteral("Buche")});
    first.execute(QStringLiteral("INSERT INTO Feld VALUES (?)"), {QStringLiteral("Übelhof")});

    sqlite3 *db = first.releaseHandle();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(first.state(), 0);
    EXPECT_EQ(first.handle(), nullptr);
    EXPECT_EQ(first.releaseHandle(), nullptr) << "nothing left to hand on";

    Connection second;
    second.adoptHandle(db);
    Recordset rs;
    rs.open(QStringLiteral("SELECT KeyFeld FROM Feld WHERE KeyFeld = ?"), second,
            {QStringLiteral("übelhof")});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs[u"KeyFeld"].toText(), QStringLiteral("Übelhof"));
}

TEST(ConnectionHandle, InsideAUnitTheDatabaseIsNotHandedOn)
{
    Connection connection;
    connection.openInMemory();
    connection.execute(QStringLiteral("CREATE TABLE t (x INTEGER)"));
    Transaction unit(connection);
    connection.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    try {
        connection.releaseHandle();
        FAIL() << "released inside a unit";
    } catch (const RuntimeError &error) {
        EXPECT_EQ(error.number(), dbErr::ObjectOpen);
    }
    unit.commit();
    EXPECT_EQ(connection.fetchAll(QStringLiteral("SELECT x FROM t")).count, 1);
}

// A connection that keeps its journal leaves it beside the file after each unit, its header cleared, so
// that the next connection takes nothing back; another connection removes its journal.
TEST(ConnectionHandle, AKeptJournalStaysClearedAndTakesNothingBack)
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
