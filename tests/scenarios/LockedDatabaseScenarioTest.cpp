// Runs while another program holds the working database locked: the run's unit takes the file's write lock
// before it reads anything, so the run meets the lock at its beginning. The user sees it once, with the
// file; breaking off stops the run before it computes anything, and the results of the run before stay.
#include "ScenarioSupport.h"
#include "platform/VbTypes.h"

#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "foundation/StandRecords.h"
#include "platform/DatabaseErrors.h"
#include "platform/ProgramInfo.h"

#include <sqlite3.h>

TEST_F(Scenario, ARunUnderALockMeetsItAtItsBeginningOnceAndKeepsTheResultsBefore)
{
    // The harvest plan builds on the curve, and the curve on the base data, which are read as stored or
    // derived anew.
    struct Case
    {
        const char *name;
        bool plan;
        bool baseDataStored;
    };
    const Case cases[] = {
        {"plan, base data stored", true, true},
        {"plan, base data derived", true, false},
        {"curve, base data derived", false, false},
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
        const StatusFlags before = gStatusFlags;
        const bool curveBefore = curveIsCurrent();
        const bool planBefore = planIsCurrent();
        // (The working connection is open from the run before; its wait for the lock is cut short.)
        ASSERT_TRUE(FnConnOpenDM(DataEnv1.ConndbtZEF));
        sqlite3_busy_timeout(DataEnv1.ConndbtZEF.handle(), 20);
        const qsizetype prompts = scriptedDialogs().prompts().size();
        answerTheLock();
        {
            const ExclusiveLock other(programFile(dbtZEFFileName));
            run();
        }

        const QStringList told = scriptedDialogs().prompts().mid(prompts);
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("'%1'").arg(programFile(dbtZEFFileName))))
            << told[0].toStdString();
        EXPECT_EQ(gStatusFlags.bBasDatOK, before.bBasDatOK);
        EXPECT_EQ(curveIsCurrent(), curveBefore);
        EXPECT_EQ(planIsCurrent(), planBefore);
    }
}

// The structure view chosen while another program holds the working database: breaking off at the lock's
// message ends the choice, which neither reads on nor judges a class count from diameters that were not
// read (" Anzahl der BHD-Stufen isr zu hoch"), and the view chosen once the lock is gone derives the grid.
TEST_F(Scenario, AViewChosenUnderALockEndsAtItAndJudgesNothingItDidNotRead)
{
    openField(mixedForestKey, {"Fi", "Ta", "Bu"});
    ASSERT_TRUE(FnConnOpenDM(DataEnv1.ConndbtZEF));
    sqlite3_busy_timeout(DataEnv1.ConndbtZEF.handle(), 20);
    const qsizetype prompts = scriptedDialogs().prompts().size();
    answerTheLock();
    {
        const ExclusiveLock other(programFile(dbtZEFFileName));
        menuBSA(1);
    }
    const QStringList told = scriptedDialogs().prompts().mid(prompts);
    ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("'%1'").arg(programFile(dbtZEFFileName))));
    EXPECT_FALSE(gStatusFlags.bStufFest);
    menuBSA(1);
    EXPECT_TRUE(gStatusFlags.bStufFest);
    run();
}
