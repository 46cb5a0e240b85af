// A run on a full disk: the working database lies on a disk without room (a small file system of its own
// under onSmallDisks.sh, which fills it; in the ordinary run a limit on the size of the files the program
// writes). No error window, whose "Befehl wiederholen" would meet the full disk again and again: the run
// stops with one plain message that names the file, the full disk and the folder, and stores nothing. The
// working database holds the results of the run before, whole, and the program keeps that result with the
// entry it was computed from. Once there is room, the same run stores its results.
#include "ScenarioSupport.h"
#include "platform/VbTypes.h"

#include "common/SmallDisks.h"

#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "platform/DatabaseErrors.h"
#include "platform/ProgramInfo.h"

namespace {

class FullDiskScenario : public Scenario
{
protected:
    void planHarvest()
    {
        w->mnuNTZPlanung->trigger();
        QCoreApplication::processEvents();
        run();
    }
};

} // namespace

TEST_F(FullDiskScenario, ARunStopsWithOnePlainMessageAndKeepsTheResultsBefore)
{
    FullDisk disk;
    openField(mixedForestKey, {"Fi", "Ta", "Bu"});
    planHarvest();
    ASSERT_TRUE(planIsCurrent());

    // The working database moves onto the disk, which then fills up. The journal the program keeps beside it
    // goes along: the run's journal fits there, and the file meets the full disk where it grows, at the commit
    // (on the stand-in its first write fails).
    ASSERT_TRUE(CloseConnDb(DataEnv1.ConndbtZEF));
    const QString working = disk.file(dbtZEFFileName);
    ASSERT_TRUE(QFile::copy(programFile(dbtZEFFileName), working));
    ASSERT_TRUE(QFile::copy(journalPath(programFile(dbtZEFFileName)), journalPath(working)));
    DataEnv1.ConndbtZEF.setDatabasePath(working);
    const QStringList planned = storedResults(working);
    disk.fill();

    // A narrower class width: the run derives the stand tables, the curve and the plan anew, with more rows
    // than the file holds now, and stores them all.
    ASSERT_NO_FATAL_FAILURE(click(*w->OptBHDk, classWidthOption::Typed));
    w->TxtbStuf->setText(QStringLiteral("3"));
    const qsizetype before = scriptedDialogs().msgBoxes().size();
    scriptedDialogs().answerMsgBox(vbOK);
    run();
    const std::vector<ScriptedDialogs::MsgBoxCall> told(scriptedDialogs().msgBoxes().begin() + before,
                                                        scriptedDialogs().msgBoxes().end());
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    ASSERT_EQ(told.size(), 1u);
    const QString &message = told[0].prompt;
    const QString file = QFileInfo(working).canonicalFilePath();
    const QString diskFolder = QFileInfo(disk.folder()).canonicalFilePath();
    EXPECT_TRUE(message.contains(QStringLiteral("'%1'").arg(file))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("'%1'").arg(diskFolder))) << message.toStdString();
    EXPECT_TRUE(message.contains(disk.cause(), Qt::CaseInsensitive)) << message.toStdString();
    // One answer, which Return gives too: nothing that would meet the full disk once more.
    EXPECT_EQ(told[0].buttons, vbOKOnly | vbExclamation);
    EXPECT_FALSE(planIsCurrent());
    EXPECT_FALSE(curveIsCurrent());
    EXPECT_EQ(w->xStatusFlags, gStatusFlags);

    // Nothing of the run is stored, and the plan before still stands for its own settings: back on them, a
    // run computes nothing (so stores nothing, which the full disk would refuse) and shows that plan.
    const QString difference = firstDifference(storedResults(working).join(u'\n'), planned.join(u'\n'));
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    w->TxtbStuf->setText(QStringLiteral("4"));
    run();
    EXPECT_TRUE(planIsCurrent());
    EXPECT_EQ(scriptedDialogs().msgBoxes().size(), std::size_t(before) + 1);
    EXPECT_TRUE(scriptedDialogs().errors().empty());

    // With room again, the run of the other class width stores its results.
    disk.makeRoom();
    w->TxtbStuf->setText(QStringLiteral("3"));
    run();
    EXPECT_TRUE(planIsCurrent());
    const QStringList stored = storedResults(working);
    for (const char *table : {"Bestand:", "Period:", "Matrix:", "Gleichgewichtskurve:", "Nutzung:"})
        EXPECT_NE(stored.filter(QLatin1String(table)), planned.filter(QLatin1String(table))) << table;
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    CloseConnDb(DataEnv1.ConndbtZEF);
}
