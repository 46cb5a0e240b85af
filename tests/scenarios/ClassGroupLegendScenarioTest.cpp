// The legend of one class group names the classes of the grid its run built. The panel fills its lists of
// first and last class from the grid of the run before: after a run on 5 cm classes (Demo_Bergmischwald:
// 6 to 81 cm) the group chosen for a run on 4 cm classes ends at 81 cm, a class the new grid (6 to 78 cm)
// does not have. The group takes every class all the same; its chart, the chart built anew and its table
// name it as a fresh start on 4 cm classes does.
#include "ScenarioSupport.h"
#include "foundation/ClassNames.h"
#include "foundation/MainWindowControls.h"
#include "foundation/StructureChoices.h"

namespace {

using ClassGroupLegendScenario = Scenario;

struct GroupView
{
    structureView::View view;
    MDIFormZEF::PanelControl<OptionArray *> MDIFormZEF::*grouping;
    QString legend; // as a fresh start names the group of every class
};

} // namespace

TEST_F(ClassGroupLegendScenario, TheLegendNamesTheGridOfItsRun)
{
    scriptedDialogs().setLenientMsgBoxes(true);
    const GroupView views[] = {
        {structureView::CalendarYear, &MDIFormZEF::OptBSA1dStuf, QStringLiteral("BHD (  6 -  78 )")},
        {structureView::Interrelation, &MDIFormZEF::OptStuf, QStringLiteral("BHD 6- 78")},
    };
    // The legend of the run's chart and of the chart built anew, and the table with its headings.
    const auto shown = [this] {
        QStringList texts;
        if (!chartWindow())
            return QStringList {QStringLiteral("<no chart>")};
        texts << chartWindow()->Chart2D1.group(1).labels.value(0);
        closeByFrame(chartWindow());
        showChart();
        texts << (chartWindow() ? chartWindow()->Chart2D1.group(1).labels.value(0)
                                : QStringLiteral("<none>"));
        showTable();
        texts << (tableWindow() ? shownTableText(*tableWindow()) : QStringLiteral("<no table>"));
        return texts;
    };
    for (const GroupView &v : views) {
        SCOPED_TRACE(v.view);
        ASSERT_NO_FATAL_FAILURE(startAgainAndOpen(mixedForestKey, {"Fi", "Ta", "Bu"}));
        ASSERT_NO_FATAL_FAILURE(menuBSA(v.view));
        ASSERT_NO_FATAL_FAILURE(click(*(w.get()->*v.grouping), classGrouping::ClassGroup));
        ASSERT_NO_FATAL_FAILURE(run());
        const QStringList fresh = shown();
        ASSERT_EQ(fresh.value(0), v.legend);

        ASSERT_NO_FATAL_FAILURE(startAgainAndOpen(mixedForestKey, {"Fi", "Ta", "Bu"}));
        ASSERT_NO_FATAL_FAILURE(menuBSA(v.view));
        ASSERT_NO_FATAL_FAILURE(click(*w->OptBHDk, classWidthOption::Typed));
        w->TxtbStuf->setText(QStringLiteral("5"));
        ASSERT_NO_FATAL_FAILURE(run());
        ASSERT_EQ(className(gBestand.nStuf), 81);
        ASSERT_NO_FATAL_FAILURE(click(*w->OptBHDk, classWidthOption::Fixed));
        ASSERT_NO_FATAL_FAILURE(click(*(w.get()->*v.grouping), classGrouping::StrengthClasses));
        ASSERT_NO_FATAL_FAILURE(click(*(w.get()->*v.grouping), classGrouping::ClassGroup));
        ASSERT_NO_FATAL_FAILURE(run());
        ASSERT_EQ(className(gBestand.nStuf), 78);
        EXPECT_EQ(shown(), fresh);
    }
}
