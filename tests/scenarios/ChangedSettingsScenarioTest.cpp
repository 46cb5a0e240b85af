// The general settings "Vor/Nach Eingriff" and "Je Hektar/Je Bestand" as a user changes them between runs on
// the demo fields: the run after a change stores and shows what a fresh start with the new settings stores
// and shows, and a run with the settings of the last one computes and writes nothing.
#include "ScenarioSupport.h"
#include "foundation/RunChoices.h"
#include "foundation/StructureChoices.h"

namespace {

struct Settings
{
    int intervention; // OptnBHDvDf: 1 "Vor Eingriff", 2 "Nach Eingriff"
    int area; // OptInHektar: 1 "Je Hektar", 2 "Je Bestand"

    std::string name() const
    {
        return std::string(intervention == interventionOption::Before ? "Vor Eingriff" : "Nach Eingriff")
            + ", " + (area == areaOption::PerHectare ? "Je Hektar" : "Je Bestand");
    }
};

// What a run leaves: the stored curve and plan, and the table of its result as shown.
struct Results
{
    QString curve;
    QString plan;
    QString table;
};

class ChangedSettingsScenario : public Scenario
{
protected:
    // The analysis of a case: the harvest plan ("Gruppen", 5 years) or the curve view.
    void chooseAnalysis(bool plan)
    {
        if (plan) {
            w->mnuNTZPlanung->trigger();
            QCoreApplication::processEvents();
        } else {
            ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Curve));
        }
    }

    void set(const Settings &s)
    {
        ASSERT_NO_FATAL_FAILURE(click(*w->OptnBHDvDf, s.intervention));
        ASSERT_NO_FATAL_FAILURE(click(*w->OptInHektar, s.area));
    }

    // A run with the settings, and what it leaves (the plan only in harvest planning: the curve view leaves
    // the stored plan as it was).
    Results runWith(const Settings &s)
    {
        Results r;
        set(s);
        const qsizetype prompts = scriptedDialogs().prompts().size();
        run();
        EXPECT_EQ(scriptedDialogs().prompts().mid(prompts).join(u'|').toStdString(), "");
        r.curve = workingRows(QStringLiteral("Gleichgewichtskurve"));
        if (w->xProgSet.KeyiModell == planningMode::HarvestPlanning)
            r.plan = workingRows(QStringLiteral("Nutzung"));
        showTable();
        if (const frmTabelle *table = tableWindow())
            r.table = shownTableText(*table);
        return r;
    }

    static void expectSame(const Results &after, const Results &fresh)
    {
        for (const auto &[what, a, b] :
             {std::tuple {"curve", after.curve, fresh.curve}, std::tuple {"plan", after.plan, fresh.plan},
              std::tuple {"table", after.table, fresh.table}}) {
            const QString difference = firstDifference(a, b);
            EXPECT_TRUE(difference.isEmpty()) << what << ": " << difference.toStdString();
        }
    }

    FromResetRandomNumbers computations;
};

TEST_F(ChangedSettingsScenario, AChangedSettingIsComputedAsAFreshStartComputesIt)
{
    struct Field
    {
        QString key;
        QStringList species;
        bool interventions; // surveys after an intervention (the selection forest has one survey)
    };
    const Field fields[] = {{mixedForestKey, {"BAh", "Bu", "Es", "Fi", "Ta"}, true},
                            {selectionForestKey, {"Fi", "Ta", "Bu"}, false}};
    // One setting changed at a time: the intervention, then the area.
    const Settings steps[] = {{interventionOption::After, areaOption::PerHectare},
                              {interventionOption::Before, areaOption::PerHectare},
                              {interventionOption::Before, areaOption::PerStand}};
    for (const Field &field : fields) {
        for (const bool plan : {true, false}) {
            SCOPED_TRACE(field.key.toStdString() + (plan ? ", harvest plan" : ", curve view"));
            // What a fresh start with the settings of each step after the first leaves.
            std::vector<Results> fresh(std::size(steps));
            for (size_t i = 1; i < std::size(steps); ++i) {
                ASSERT_NO_FATAL_FAILURE(startAgainAndOpen(field.key, field.species));
                ASSERT_NO_FATAL_FAILURE(chooseAnalysis(plan));
                fresh[i] = runWith(steps[i]);
                ASSERT_FALSE(fresh[i].curve.isEmpty());
                ASSERT_EQ(fresh[i].plan.isEmpty(), !plan);
            }

            // One session through the steps, each run again with its settings.
            ASSERT_NO_FATAL_FAILURE(startAgainAndOpen(field.key, field.species));
            ASSERT_NO_FATAL_FAILURE(chooseAnalysis(plan));
            for (size_t i = 0; i < std::size(steps); ++i) {
                SCOPED_TRACE(steps[i].name());
                const quint32 writes = workingDatabaseWrites();
                const Results after = runWith(steps[i]);
                EXPECT_NE(workingDatabaseWrites(), writes) << "computed and stored";
                if (i == 0)
                    fresh[0] = after; // the first run of a fresh start
                else
                    expectSame(after, fresh[i]);
                // The same settings again: nothing to compute, nothing written.
                const quint32 stored = workingDatabaseWrites();
                expectSame(runWith(steps[i]), fresh[i]);
                EXPECT_EQ(workingDatabaseWrites(), stored);
            }
            // The settings differ in what they give.
            if (field.interventions) {
                EXPECT_NE(fresh[0].curve, fresh[1].curve);
            }
            EXPECT_NE(fresh[1].table, fresh[2].table);
        }
    }
}

} // namespace
