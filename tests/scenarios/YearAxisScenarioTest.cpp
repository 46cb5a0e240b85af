// The axis of calendar years as the user sees it: the company inventory of three inventories ten years
// apart (tests/fixtures/inventory/repeated.sql: 1995, 2005, 2015), "Über Kalenderjahr" computed, and the
// chart window's axis read off the screen.
#include "ImportSupport.h"
#include "common/windows/ChartTexts.h"

#include "foundation/StructureChoices.h"

#include <QChart>
#include <QChartView>
#include <QValueAxis>

namespace {

class YearAxisScenario : public ImportedInventoryScenario
{
};

} // namespace

// The years of the three inventories span 20 years: the axis has its ticks every five years, where it had
// them every two and a half ("1997,5", "2002,5").
TEST_F(YearAxisScenario, OverCalendarYearsTheCompanyInventoryShowsWholeYears)
{
    ASSERT_NO_FATAL_FAILURE(openField(inventoryKey, {"Fi", "Ta", "Bu"}));
    ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::CalendarYear));
    ASSERT_NO_FATAL_FAILURE(run());
    frmOlectra *window = chartWindow();
    ASSERT_NE(window, nullptr);
    QChart *chart = window->chartView()->chart();
    auto *years = qobject_cast<QValueAxis *>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_NE(years, nullptr);
    EXPECT_EQ(years->titleText(), QStringLiteral("Kalenderjahr"));
    EXPECT_EQ(years->min(), 1995);
    EXPECT_EQ(years->max(), 2015);
    EXPECT_EQ(years->tickInterval(), 5);
    const QStringList texts = shownTexts(*chart);
    for (const char *year : {"1995", "2000", "2005", "2010", "2015"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(year))) << year;
    const QString all = texts.join(u'|');
    for (const char *half : {"1997,5", "1997.5", "2002,5", "2002.5"})
        EXPECT_FALSE(all.contains(QString::fromLatin1(half))) << half << " in " << all.toStdString();
}
