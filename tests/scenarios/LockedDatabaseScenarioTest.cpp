// Runs while another program holds the working database locked: the user sees the lock once, with the
// file, and leaving it stops the run, which tells what it could not compute.
#include "ScenarioSupport.h"

#include "foundation/ErrorTrap.h"
#include "foundation/ModGlobaldefinition.h"
#include "platform/DatabaseErrors.h"
#include "platform/ProgramInfo.h"

#include <sqlite3.h>

TEST_F(Scenario, APlanRunUnderALockStopsAtTheLeftReadAndNamesThePlan)
{
    // The harvest plan builds on the curve, which reads the stored base data or derives them anew.
    struct Case
    {
        const char *name;
        bool baseDataStored;
        const char *procedure;
    };
    const Case cases[]
        = {{"base data stored", true, "dbAufnahmeDatOpen"}, {"base data derived", false, "xAufnBArtGet"}};
    openField(mixedForestKey, {"Fi", "Ta", "Bu"});
    menuBSA(1);
    run();
    w->mnuNTZPlanung->trigger();
    QCoreApplication::processEvents();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gStatusFlags.bBasDatOK = vbBool(c.baseDataStored);
        w->xStatusFlags.bBasDatOK = gStatusFlags.bBasDatOK;
        // (The working connection is open from the run before; its wait for the lock is cut short.)
        ASSERT_TRUE(FnConnOpenDM(DataEnv1.ConndbtZEF));
        sqlite3_busy_timeout(DataEnv1.ConndbtZEF.handle(), 20);
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(programFile(dbtZEFFileName).toUtf8().constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        const qsizetype prompts = scriptedDialogs().prompts().size();
        scriptedDialogs().answerError(Trap::Leave);
        scriptedDialogs().answerMsgBox(vbOK);
        run();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);

        ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
        const ErrorReport &e = scriptedDialogs().errors()[0];
        EXPECT_EQ(e.number, dbErr::Locked);
        EXPECT_EQ(e.procedure, QString::fromLatin1(c.procedure));
        EXPECT_TRUE(e.description.contains(QStringLiteral("'%1'").arg(programFile(dbtZEFFileName))))
            << e.description.toStdString();
        EXPECT_EQ(scriptedDialogs().prompts().mid(prompts),
                  QStringList {QStringLiteral("Der Nutzungsplan ist unvollständig, weil ein Rechenschritt "
                                              "abgebrochen oder übersprungen wurde. Er wurde nicht "
                                              "gespeichert.")});
        EXPECT_FALSE(gStatusFlags.bNTZOK);
        scriptedDialogs().clearErrors();
    }
}
