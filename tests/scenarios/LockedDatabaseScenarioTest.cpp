// Runs while another program holds the working database locked: the user sees the lock once, with the
// file, and leaving it stops the run, which tells what it could not compute.
#include "ScenarioSupport.h"

#include "foundation/ErrorTrap.h"
#include "foundation/ModGlobaldefinition.h"
#include "platform/DatabaseErrors.h"
#include "platform/ProgramInfo.h"

#include <sqlite3.h>

TEST_F(Scenario, ARunUnderALockStopsAtTheLeftReadAndNamesWhatWasAskedFor)
{
    // The harvest plan builds on the curve, and the curve on the base data, which are read as stored or
    // derived anew.
    struct Case
    {
        const char *name;
        bool plan;
        bool baseDataStored;
        const char *procedure;
        const char *message;
    };
    const char *const noPlan = "Der Nutzungsplan ist unvollständig, weil ein Rechenschritt abgebrochen oder "
                               "übersprungen wurde. Er wurde nicht gespeichert.";
    const Case cases[] = {
        {"plan, base data stored", true, true, "dbAufnahmeDatOpen", noPlan},
        {"plan, base data derived", true, false, "xAufnBArtGet", noPlan},
        {"curve, base data derived", false, false, "xAufnBArtGet",
         "Die Gleichgewichtskurve ist unvollständig, weil ein Rechenschritt abgebrochen oder übersprungen "
         "wurde. Sie wurde nicht gespeichert."},
    };
    openField(mixedForestKey, {"Fi", "Ta", "Bu"});
    menuBSA(1);
    run();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.plan) {
            w->mnuNTZPlanung->trigger();
            QCoreApplication::processEvents();
        } else {
            menuBSA(5);
        }
        gStatusFlags.bBasDatOK = vbBool(c.baseDataStored);
        w->xStatusFlags.bBasDatOK = gStatusFlags.bBasDatOK;
        // (The working connection is open from the run before; its wait for the lock is cut short.)
        ASSERT_TRUE(FnConnOpenDM(DataEnv1.ConndbtZEF));
        sqlite3_busy_timeout(DataEnv1.ConndbtZEF.handle(), 20);
        const qsizetype prompts = scriptedDialogs().prompts().size();
        scriptedDialogs().answerError(Trap::Leave);
        scriptedDialogs().answerMsgBox(vbOK);
        {
            const ExclusiveLock other(programFile(dbtZEFFileName));
            run();
        }

        ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
        const ErrorReport &e = scriptedDialogs().errors()[0];
        EXPECT_EQ(e.number, dbErr::Locked);
        EXPECT_EQ(e.procedure, QString::fromLatin1(c.procedure));
        EXPECT_TRUE(e.description.contains(QStringLiteral("'%1'").arg(programFile(dbtZEFFileName))))
            << e.description.toStdString();
        EXPECT_EQ(scriptedDialogs().prompts().mid(prompts), QStringList {QString::fromUtf8(c.message)});
        EXPECT_FALSE(c.plan ? gStatusFlags.bNTZOK : gStatusFlags.bPlwOK);
        scriptedDialogs().clearErrors();
    }
}
