// Database errors through the trap: a read or save of the database layer that fails is a failing step,
// and the error window's choice decides what the procedure and its unit do.
#include "common/DatabaseTestSupport.h"
#include "common/TestSupport.h"

#include "foundation/ErrorTrap.h"
#include "foundation/TrappedUnit.h"
#include "foundation/modAdoFM.h"
#include "platform/DatabaseErrors.h"
#include "platform/DialogService.h"
#include "platform/Recordset.h"

#include <QFileInfo>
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

// A disk without room for what a unit saves is no fault of the program, and a repeat of the statement would
// meet it again (the engine has dropped the unit with it): instead of the error window, one plain message
// names the file, the full disk and the folder, and the command ends there, every trapped procedure it was
// called from left at the step that called it, whatever their handlers make of other errors. The unit is
// rolled back whole, and the connection serves the next command once there is room.
TEST_F(DatabaseTraps, ADiskWithoutRoomEndsTheCommandWithOnePlainMessage)
{
    const QString path = QFileInfo(folder.file(QStringLiteral("dbtZEF.sqlite"))).canonicalFilePath();
    const QString insert = QStringLiteral("INSERT INTO Aufnahme (KeyFeld, Feldgroesse) VALUES (?, ?)");
    work.execute(insert, {"Alt", 9});
    struct Case
    {
        const char *name;
        // The procedure that saves, as a step of its caller.
        std::function<void()> save;
    };
    const Case cases[] = {
        {"a unit of a trapped procedure",
         [&] {
             Trap trap(QStringLiteral("moddbManag"), QStringLiteral("dbSave"));
             runUnit(trap, work, [&] {
                 return trap.step([&] { work.execute(QStringLiteral("DELETE FROM Aufnahme")); })
                     && trap.step([&] {
                            work.execute(insert, {QString(100000, u'x'), 1});
                        });
             });
         }},
        // Its handler deals with refused rows in place and hands every other error to the error window.
        {"a statement whose handler passes it on",
         [&] {
             QString message;
             ADOConnExecuteMsg(insert, work, message, {QString(100000, u'x'), 1});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file may not grow: the engine fails as on a full disk.
        work.execute(QStringLiteral("PRAGMA max_page_count = %1")
                         .arg(intScalar(work, QStringLiteral("PRAGMA page_count"))));
        const std::size_t before = scriptedDialogs().msgBoxes().size();
        scriptedDialogs().answerMsgBox(vbOK);
        const PassedErrorWatch watch;
        int stepsAfter = 0;
        Trap command(QStringLiteral("MDIFormZEF"), QStringLiteral("ZEFBerechnen"));
        EXPECT_FALSE(command.run({[&] {
                                      Trap middle(QStringLiteral("modRun"), QStringLiteral("Run"));
                                      middle.run({c.save, [&] { ++stepsAfter; }});
                                  },
                                  [&] { ++stepsAfter; }}));

        EXPECT_TRUE(scriptedDialogs().errors().empty());
        ASSERT_EQ(scriptedDialogs().msgBoxes().size(), before + 1);
        const ScriptedDialogs::MsgBoxCall &told = scriptedDialogs().msgBoxes().back();
        EXPECT_TRUE(told.prompt.contains(QStringLiteral("'%1'").arg(path))) << told.prompt.toStdString();
        EXPECT_TRUE(told.prompt.contains(QStringLiteral("'%1'").arg(QFileInfo(path).path())))
            << told.prompt.toStdString();
        EXPECT_TRUE(told.prompt.contains(QStringLiteral("Der Datenträger ist voll")))
            << told.prompt.toStdString();
        EXPECT_EQ(told.buttons, vbOKOnly | vbExclamation);
        EXPECT_EQ(stepsAfter, 0);
        EXPECT_TRUE(watch.left());
        EXPECT_EQ(work.unitDepth(), 0);
        EXPECT_EQ(sortedRows(work, QStringLiteral("SELECT KeyFeld, Feldgroesse FROM Aufnahme")),
                  QStringList {QStringLiteral("'Alt'|9")});

        // Room again: the same connection saves.
        work.execute(QStringLiteral("PRAGMA max_page_count = 1000000"));
        Transaction unit(work);
        work.execute(insert, {QString(100000, u'x'), 1});
        unit.rollback();
    }
}
