// Every result view on fields that lack some of their data: the demo fields, an invented field whose
// species mostly hold no tree, and a department plot whose stand summary names one species only. Each
// structure view, the equilibrium curve and the harvest plan is run and shown as chart and as table;
// a view shows what there is, or says plainly that it has nothing to show, and no error window appears.
#include "ScenarioSupport.h"
#include "foundation/LastingState.h"
#include "foundation/OpenField.h"

#include "database/ModdbManagImport.h"
#include "import/windows/FrmdbAuswahl.h"

#include <functional>

namespace {

class EveryViewScenario : public Scenario
{
protected:
    // The table, then the chart of the result just computed: each window opens, or the user hears that
    // the view has nothing to show.
    void showTableAndChart()
    {
        for (const bool chart : {false, true}) {
            const qsizetype prompts = scriptedDialogs().prompts().size();
            ASSERT_NO_FATAL_FAILURE(chart ? showChart() : showTable());
            const QStringList told = scriptedDialogs().prompts().mid(prompts);
            const bool shown = chart ? chartWindow() != nullptr : tableWindow() != nullptr;
            EXPECT_TRUE(told.isEmpty() ? shown : told == QStringList {nothingToShow})
                << (chart ? "chart: " : "table: ") << told.join(u'|').toStdString();
        }
    }

    // Each structure view, the curve and the plan, run and shown.
    void runEveryView()
    {
        for (const int view : structureView::all) {
            SCOPED_TRACE(view);
            ASSERT_NO_FATAL_FAILURE(menuBSA(view));
            ASSERT_NO_FATAL_FAILURE(run());
            ASSERT_NO_FATAL_FAILURE(showTableAndChart());
        }
        SCOPED_TRACE("plan");
        w->mnuNTZPlanung->trigger();
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(run());
        ASSERT_NO_FATAL_FAILURE(showTableAndChart());
    }

    const QString nothingToShow = QStringLiteral(
        " Diese Darstellung hat nichts zu zeigen: Die letzte Berechnung hat kein Ergebnis für sie ergeben.");
};

} // namespace

TEST_F(EveryViewScenario, NoViewFailsOnAFieldThatLacksSomeOfItsData)
{
    scriptedDialogs().setLenientMsgBoxes(true);
    InventedFieldOptions invented;
    invented.trees = 3;
    invented.surveys = 3;
    invented.species = 10;
    invented.area = 1.0;
    const struct
    {
        const char *name;
        std::function<QString()> place;
    } fields[] = {
        {"the five surveys of the mixed forest", [] { return mixedForestKey; }},
        {"the one survey of the selection forest", [] { return selectionForestKey; }},
        {"ten species, three trees",
         [&] {
             addInventedField(folder.file(dbZEFFileName), invented);
             return inventedFieldKey(invented);
         }},
        {"a plot whose stand summary holds spruce only",
         [&] {
             useDepartment();
             gnImportFelder = 1;
             struct Bar : ImportProgress
             {
                 float minimum() const override { return 0.0f; }
                 float maximum() const override { return 120.0f; }
                 float value() const override { return 0.0f; }
                 void setValue(float) override { }
             } bar;
             const QString key = QStringLiteral("Mühlhalde/  3");
             EXPECT_TRUE(dbJQFeldImportieren(FeldIDSatz {101, key}, DataEnv1.ConndbZEF, bar));
             return key;
         }},
    };
    for (const auto &field : fields) {
        SCOPED_TRACE(field.name);
        const std::size_t errors = scriptedDialogs().errors().size();
        ASSERT_NO_FATAL_FAILURE(openWithEverySpecies(field.place()));
        ASSERT_NO_FATAL_FAILURE(runEveryView());
        for (std::size_t i = errors; i < scriptedDialogs().errors().size(); ++i) {
            const ErrorReport &e = scriptedDialogs().errors()[i];
            ADD_FAILURE() << "error window: " << e.number << " " << e.module.toStdString() << "."
                          << e.procedure.toStdString() << ": " << e.description.toStdString();
        }
    }
    // The plot's fir and beech have no stand summary: their stand tables come from their trees all the
    // same. The trees of each species in all surveys, before the intervention, by hand from
    // tests/fixtures/department/plots.sql: spruce 1 + 2 calipered (tree 4 lacks a diameter in 1995) and 14
    // tallied; fir 2 calipered and 6 + 2 tallied; beech 1 calipered.
    Connection working;
    working.setDatabasePath(folder.file(dbtZEFFileName));
    working.open();
    EXPECT_EQ(
        sortedRows(working, QStringLiteral("SELECT KeyBArt, sum(nBHDvDf) FROM Bestand GROUP BY KeyBArt")),
        QStringList({"'Bu'|1", "'Fi'|17", "'Ta'|10"}));
    scriptedDialogs().clearErrors();
}
