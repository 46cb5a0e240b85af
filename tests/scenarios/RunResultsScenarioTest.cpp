// The results of one run are stored together: a program that dies between two of the tables a harvest
// plan stores (stand tables, periods, coefficients, curve, plan) leaves those of the run before, whole,
// never a table of the new run beside one of the old.
#include "ScenarioSupport.h"
#include "platform/VbTypes.h"

#include "common/FreshProcess.h"

#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "foundation/modAdoFM.h"
#include "platform/DatabaseErrors.h"
#include "platform/ProgramInfo.h"

#include <cstring>
#include <sqlite3.h>

namespace {

const char *dyingTable = nullptr;

// Every connection opened from now on ends the process at the first row it adds to `table`, telling the
// parent that it died there.
void dieAtTheFirstRowOf(const char *table)
{
    dyingTable = table;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(+[](sqlite3 *db, char **, const void *) {
        sqlite3_update_hook(
            db,
            [](void *, int operation, const char *, const char *name, sqlite3_int64) {
                if (operation != SQLITE_INSERT || std::strcmp(name, dyingTable) != 0)
                    return;
                writeFreshProcessResult(QStringLiteral("gestorben vor %1").arg(QLatin1String(dyingTable)));
                std::_Exit(0);
            },
            nullptr);
        return SQLITE_OK;
    }));
}

// A harvest plan of the mixed forest with other main species than the first run's: every table anew.
const QStringList otherSpecies = {"Ta", "Bu", "BAh", "Es"};

class RunResultsScenario : public Scenario
{
protected:
    // A child process works on the parent's files ("folder|table").
    void placeFiles() override
    {
        if (const QString parent = freshProcessInput().section(u'|', 0, 0); !parent.isEmpty())
            setProgramFolderOverride(parent);
        else
            Scenario::placeFiles();
    }

    void planHarvest()
    {
        w->mnuNTZPlanung->trigger();
        QCoreApplication::processEvents();
        run();
    }
};

} // namespace

// Run by the next test in a process of its own, on the parent's files: the plan of the other species,
// which dies at the first row of the table named.
TEST_F(RunResultsScenario, FreshProcessDiesInItsRun)
{
    if (!inFreshProcess())
        GTEST_SKIP() << "runs as a child process of "
                        "RunResultsScenario.AKillBetweenTheTablesOfARunLeavesThoseOfTheRunBefore";
    const QByteArray table = freshProcessInput().section(u'|', 1).toLatin1();
    openField(mixedForestKey, otherSpecies);
    CloseConnDb(DataEnv1.ConndbtZEF);
    dieAtTheFirstRowOf(table.constData());
    planHarvest();
}

TEST_F(RunResultsScenario, AKillBetweenTheTablesOfARunLeavesThoseOfTheRunBefore)
{
    openField(mixedForestKey, {"Fi", "Ta", "Bu"});
    planHarvest();
    ASSERT_TRUE(planIsCurrent());
    const QStringList planned = storedResults(programFile(dbtZEFFileName));
    // The child opens the field again, which takes the results of the field before out, and dies in its
    // run: the file holds what the opening left, nothing of the run.
    openField(mixedForestKey, otherSpecies);
    const QStringList before = storedResults(programFile(dbtZEFFileName));
    for (const char *table : {"Period", "Matrix", "Gleichgewichtskurve", "Nutzung"}) {
        SCOPED_TRACE(table);
        // The working database is one program's: this one lets it go while the other works on it.
        const QString working = DataEnv1.ConndbtZEF.databasePath();
        CloseConnDb(DataEnv1.ConndbtZEF);
        DataEnv1.ConndbtZEF.setDatabasePath({});
        EXPECT_EQ(resultOfFreshProcess(QStringLiteral("RunResultsScenario.FreshProcessDiesInItsRun"),
                                       folder.path() + u'|' + QLatin1String(table)),
                  QStringLiteral("gestorben vor %1").arg(QLatin1String(table)));
        DataEnv1.ConndbtZEF.setDatabasePath(working);
        const QString difference
            = firstDifference(storedResults(programFile(dbtZEFFileName)).join(u'\n'), before.join(u'\n'));
        EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    }
    // Not killed, the same run stores every table of its own.
    openField(mixedForestKey, otherSpecies);
    planHarvest();
    ASSERT_TRUE(planIsCurrent());
    const QStringList after = storedResults(programFile(dbtZEFFileName));
    for (const char *table : {"Bestand:", "Period:", "Matrix:", "Gleichgewichtskurve:", "Nutzung:"})
        EXPECT_TRUE(after.filter(QLatin1String(table)) != planned.filter(QLatin1String(table))) << table;
}

// Another program reads the working database when the run commits its results: the message names the
// lock; "Wiederholen", once the reader has let go, stores them; "Abbrechen" keeps the previous run's tables
// and flags, so that the next run computes everything again.
TEST_F(RunResultsScenario, ARunWhoseCommitMeetsAReaderStoresItsResultsOnlyOnRepeat)
{
    openField(mixedForestKey, {"Fi", "Ta", "Bu"});
    const QStringList before = storedResults(programFile(dbtZEFFileName));
    for (const int answer : {vbCancel, vbRetry}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(FnConnOpenDM(DataEnv1.ConndbtZEF));
        sqlite3_busy_timeout(DataEnv1.ConndbtZEF.handle(), 0);
        ReadingProgram reader(programFile(dbtZEFFileName));
        reader.answerTheLockWith(answer);
        planHarvest();
        reader.release();
        ASSERT_TRUE(scriptedDialogs().allAnswersUsed());
        if (answer == vbRetry) {
            EXPECT_TRUE(planIsCurrent());
            EXPECT_NE(gStatusFlags.bBasDatOK, vbFalse);
            EXPECT_FALSE(
                storedResults(programFile(dbtZEFFileName)).filter(QStringLiteral("Nutzung:")).isEmpty());
        } else {
            for (const bool there : {gStatusFlags.bBasDatOK != vbFalse, gStatusFlags.bMassenOK != vbFalse,
                                     curveIsCurrent(), planIsCurrent()})
                EXPECT_FALSE(there);
            EXPECT_TRUE(storedResults(programFile(dbtZEFFileName)) == before);
        }
    }
    scriptedDialogs().clearErrors();
}

// A plan made anew with simulated transitions (a field of one survey) whose commit meets a reader, broken off
// there: the plan before stays, and so do the transitions it was made with, which its evaluation re-projects
// it with. Those of the plan not stored go with it.
TEST_F(RunResultsScenario, ARunBrokenOffAtItsCommitKeepsTheTransitionsOfThePlanBefore)
{
    openField(selectionForestKey, {"Fi", "Ta", "Bu"});
    planHarvest();
    ASSERT_TRUE(planIsCurrent());
    const SimulatedCoefficients before = gOpenField.simulated;
    ASSERT_EQ(before.KeyFeld, selectionForestKey);
    ASSERT_NO_FATAL_FAILURE(click(*w->OptBHDk, classWidthOption::Typed));
    w->TxtbStuf->setText(QStringLiteral("5"));
    ASSERT_TRUE(FnConnOpenDM(DataEnv1.ConndbtZEF));
    sqlite3_busy_timeout(DataEnv1.ConndbtZEF.handle(), 0);
    ReadingProgram reader(programFile(dbtZEFFileName));
    reader.answerTheLockWith(vbCancel);
    run();
    reader.release();
    ASSERT_TRUE(scriptedDialogs().allAnswersUsed());
    EXPECT_FALSE(planIsCurrent());
    EXPECT_TRUE(gOpenField.simulated == before);
}
