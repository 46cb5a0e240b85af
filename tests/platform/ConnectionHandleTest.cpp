// Handing a connection's open database on to another connection: what an opener that prepares a
// database through a connection of its own returns.
#include "platform/Connection.h"
#include "platform/DatabaseErrors.h"
#include "platform/Recordset.h"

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
