// Runs while another program holds the working database locked: the run's unit takes the file's write lock
// before it reads anything, so the run meets the lock at its beginning. The user sees it once, with the
// file; leaving stops the run before it computes anything, and the results of the run before stay.
#include "ScenarioSupport.h"

#include "foundation/ErrorTrap.h"
#include "foundation/ModGlobaldefinition.h"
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
        // (The working connection is open from the run before; its wait for the lock is cut short.)
        ASSERT_TRUE(FnConnOpenDM(DataEnv1.ConndbtZEF));
        sqlite3_busy_timeout(DataEnv1.ConndbtZEF.handle(), 20);
        const qsizetype prompts = scriptedDialogs().prompts().size();
        scriptedDialogs().answerError(Trap::Leave);
        {
            const ExclusiveLock other(programFile(dbtZEFFileName));
            run();
        }

        ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
        const ErrorReport &e = scriptedDialogs().errors()[0];
        EXPECT_EQ(e.number, dbErr::Locked);
        EXPECT_EQ(e.procedure, QStringLiteral("ZEFBerechnen"));
        EXPECT_TRUE(e.description.contains(QStringLiteral("'%1'").arg(programFile(dbtZEFFileName))))
            << e.description.toStdString();
        EXPECT_EQ(scriptedDialogs().prompts().mid(prompts), QStringList {});
        EXPECT_EQ(gStatusFlags.bBasDatOK, before.bBasDatOK);
        EXPECT_EQ(gStatusFlags.bPlwOK, before.bPlwOK);
        EXPECT_EQ(gStatusFlags.bNTZOK, before.bNTZOK);
        scriptedDialogs().clearErrors();
    }
}

// The structure view chosen while another program holds the working database: leaving the first read that
// meets the lock ends the choice; going on past each read reads on, as the user chose. Either way no class
// count is judged from diameters that were not read (" Anzahl der BHD-Stufen isr zu hoch"), and the view
// chosen once the lock is gone derives the grid.
TEST_F(Scenario, AViewChosenUnderALockEndsAtTheLeftReadAndJudgesNothingItDidNotRead)
{
    openField(mixedForestKey, {"Fi", "Ta", "Bu"});
    struct Case
    {
        int choice;
        std::size_t windows; // the stored settings, then the diameters of each species
    };
    for (const Case c : {Case {Trap::Leave, 1}, Case {Trap::Next, 1 + 3}}) {
        SCOPED_TRACE(c.choice);
        ASSERT_TRUE(FnConnOpenDM(DataEnv1.ConndbtZEF));
        sqlite3_busy_timeout(DataEnv1.ConndbtZEF.handle(), 20);
        const qsizetype prompts = scriptedDialogs().prompts().size();
        for (std::size_t i = 0; i < c.windows; ++i)
            scriptedDialogs().answerError(c.choice);
        {
            const ExclusiveLock other(programFile(dbtZEFFileName));
            menuBSA(1);
        }
        EXPECT_EQ(scriptedDialogs().errors().size(), c.windows);
        for (const ErrorReport &e : scriptedDialogs().errors())
            EXPECT_EQ(e.number, dbErr::Locked);
        EXPECT_EQ(scriptedDialogs().prompts().mid(prompts), QStringList {});
        EXPECT_FALSE(gStatusFlags.bStufFest);
        scriptedDialogs().clearErrors();
    }
    menuBSA(1);
    EXPECT_TRUE(gStatusFlags.bStufFest);
    run();
}
