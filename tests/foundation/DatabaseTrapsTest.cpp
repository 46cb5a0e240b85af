// Database errors through the trap: a read or save of the database layer that fails is a failing step,
// and the error window's choice decides what the procedure and its unit do.
#include "common/DatabaseTestSupport.h"
#include "common/TestSupport.h"

#include "foundation/ErrorTrap.h"
#include "platform/DatabaseErrors.h"
#include "platform/Recordset.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

class DatabaseTraps : public ProgramDatabasesTest
{
};

} // namespace

TEST_F(DatabaseTraps, NullReadAsANumberRaisesError94ThroughTheTrap)
{
    work.execute(QStringLiteral("INSERT INTO Aufnahme (KeyFeld) VALUES (?)"), {"A"});
    Recordset rs;
    rs.open(QStringLiteral("SELECT Feldgroesse, KeyAufnahme FROM Aufnahme"), work);

    const std::function<void()> reads[]
        = {[&] { rs[u"Feldgroesse"].toDouble(); }, [&] { rs[u"Feldgroesse"].toInt16(); },
           [&] { rs[u"Feldgroesse"].toBool(); }, [&] { rs[u"KeyAufnahme"].toDate(); }};
    for (const auto &read : reads) {
        scriptedDialogs().answerError(Trap::Leave);
        Trap trap(QStringLiteral("moddbManag"), QStringLiteral("dbAufnahmeDatOpen"));
        EXPECT_FALSE(trap.step(read));
    }
    ASSERT_EQ(scriptedDialogs().errors().size(), 4u);
    for (const ErrorReport &report : scriptedDialogs().errors()) {
        EXPECT_EQ(report.number, vbErr::InvalidUseOfNull);
        EXPECT_EQ(report.procedure, QStringLiteral("dbAufnahmeDatOpen"));
    }
}

TEST_F(DatabaseTraps, AFailingStatementInsideAUnitFollowsTheErrorWindowChoice)
{
    // A save that empties the table and adds three rows, each statement a step of the trap; the
    // second row is refused by the table.
    auto save = [&](int choice) {
        scriptedDialogs().answerError(choice);
        Trap trap(QStringLiteral("moddbManag"), QStringLiteral("dbSave"));
        Transaction unit(work);
        if (!trap.step([&] { work.execute(QStringLiteral("DELETE FROM Aufnahme")); }))
            return;
        for (const char *area : {"1", "gross", "3"})
            if (!trap.step([&] {
                    work.execute(QStringLiteral("INSERT INTO Aufnahme (KeyFeld, Feldgroesse) VALUES (?, ?)"),
                                 {"A", area});
                }))
                return;
        unit.commit();
    };
    work.execute(QStringLiteral("INSERT INTO Aufnahme (KeyFeld, Feldgroesse) VALUES (?, ?)"), {"Alt", 9});
    save(Trap::Leave);
    EXPECT_EQ(countRows(work, QStringLiteral("SELECT * FROM Aufnahme")), 1)
        << "leaving keeps the old content";
    EXPECT_EQ(countRows(work, QStringLiteral("SELECT * FROM Aufnahme WHERE KeyFeld = 'Alt'")), 1);

    EXPECT_THROW(save(Trap::End), ProgramEnded);
    EXPECT_EQ(countRows(work, QStringLiteral("SELECT * FROM Aufnahme WHERE KeyFeld = 'Alt'")), 1)
        << "ending rolls back";

    save(Trap::Next); // the user skips the refused row; the others are written
    EXPECT_EQ(countRows(work, QStringLiteral("SELECT Feldgroesse FROM Aufnahme WHERE KeyFeld = 'A'")), 2);
    EXPECT_EQ(countRows(work, QStringLiteral("SELECT * FROM Aufnahme")), 2);
    for (const ErrorReport &report : scriptedDialogs().errors())
        EXPECT_EQ(report.number, dbErr::DataAction);
    EXPECT_EQ(work.unitDepth(), 0);
}
