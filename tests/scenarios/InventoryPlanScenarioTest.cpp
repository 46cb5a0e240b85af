// The plan of a company inventory is the one its entry gives, whatever ran before it: a plan after one with a
// target diameter, or after one of another period, stores the stand tables and the plan that a fresh start
// stores with the same entry. The inventory's stand tables class the trees on their own grid (class 1 begins
// at the lowest diameter less half the class width, halves to the even number: 4 cm at 5 cm classes), and
// every run classes on that grid, whether it derives the stand tables anew or reads them.
#include "ImportSupport.h"

#include "foundation/SharedChoices.h"

#include <functional>

namespace {

class InventoryPlanScenario : public ImportedInventoryScenario
{
protected:
    // The inventory opened anew, 5 cm classes, per hectare, harvest planning chosen.
    void openWithFiveCentimetreClasses()
    {
        ASSERT_NO_FATAL_FAILURE(openWithEverySpecies(inventoryKey));
        planning();
        ASSERT_NO_FATAL_FAILURE(selectOption(*w->OptBHDk, classWidthOption::Typed));
        w->TxtbStuf->setText(QStringLiteral("5"));
        ASSERT_NO_FATAL_FAILURE(selectOption(*w->OptInHektar, areaOption::PerHectare));
        ASSERT_NO_FATAL_FAILURE(selectOption(*w->OptGV, stockReference::BasalArea));
    }

    // What the plan's run stored and shows, and the lower class limits it leaves for the next computations.
    struct Plan
    {
        QString standTables;
        QString plan;
        QString table;
        QString lowerLimits;
    };
    Plan planRun()
    {
        run();
        showTable();
        const frmTabelle *table = tableWindow();
        EXPECT_NE(table, nullptr) << scriptedDialogs().prompts().join(u'|').toStdString();
        QStringList limits;
        for (int i = 1; i <= gBestand.nBArt; ++i)
            limits << QString::number(gBestand.BArtDMin(i));
        return {workingRows(QStringLiteral("Bestand")), workingRows(QStringLiteral("Nutzung")),
                table ? shownTableText(*table) : QString(), limits.join(u' ')};
    }

    FromResetRandomNumbers computations;
};

} // namespace

TEST_F(InventoryPlanScenario, ThePlanIsTheOneOfItsEntryWhateverRanBefore)
{
    struct Case
    {
        const char *name;
        std::function<void()> before; // a run of other settings, then the entry set
    };
    const auto typeTargets = [this](const QString &diameter, const QString &value) {
        harvestTarget(w->CheckNTZBHD, w->TxtNTZZBHD, diameter);
        harvestTarget(w->CheckNTZGV, w->TxtNTZZV, value);
    };
    const Case cases[] = {
        // The target diameter widened every group's class range to 70 cm; the plan without it classes the
        // trees on the grid of their largest diameter again.
        {"nach Zieldurchmesser 70",
         [&] {
             typeTargets(QStringLiteral("70"), QStringLiteral("25"));
             run();
             typeTargets(QString(), QStringLiteral("25"));
         }},
        // The run of another period reads the stand tables of the run before.
        {"nach 10 Jahren",
         [&] {
             typeTargets(QString(), QStringLiteral("25"));
             choose(*w->CombzRaum, QStringLiteral("10"));
             run();
             choose(*w->CombzRaum, QStringLiteral("5"));
         }},
    };
    // A fresh start: the entry set, one run. The golden figures are the fresh start's.
    ASSERT_NO_FATAL_FAILURE(openWithFiveCentimetreClasses());
    typeTargets(QString(), QStringLiteral("25"));
    const Plan fresh = planRun();
    ASSERT_FALSE(fresh.plan.isEmpty());
    ASSERT_FALSE(fresh.table.isEmpty());
    EXPECT_EQ(fresh.lowerLimits.toStdString(), "4 4 4 4"); // 6 cm less 2,5 taken to 2

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startAgain());
        ASSERT_NO_FATAL_FAILURE(openWithFiveCentimetreClasses());
        c.before();
        const Plan after = planRun();
        for (const auto &[what, a, b] : {std::tuple {"stand tables", after.standTables, fresh.standTables},
                                         std::tuple {"plan", after.plan, fresh.plan},
                                         std::tuple {"table", after.table, fresh.table},
                                         std::tuple {"lower limits", after.lowerLimits, fresh.lowerLimits}})
            EXPECT_TRUE(a == b) << what << ": " << firstDifference(a, b).toStdString();
    }
}
