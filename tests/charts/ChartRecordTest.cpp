/*
 * Checks the chart record by itself: resizing series and points, refusing bad indexes, choosing
 * the x a series is drawn at, and optional styles. Series, points and groups count from 1, and a
 * missing value is an empty optional.
 */
#include "charts/ChartRecord.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ChartData, CountsKeepWhatRemainsAndAddHoles)
{
    ChartData data;
    data.setNumSeries(2);
    data.setNumPoints(1, 3);
    data.setX(1, 2, 10);
    data.setY(1, 2, 5);
    // Growing from 3 to 4 points keeps point 2 and adds point 4 as a hole.
    data.setNumPoints(1, 4);
    EXPECT_EQ(data.x(1, 2), 10.0);
    EXPECT_FALSE(data.y(1, 4).has_value());
    EXPECT_EQ(data.numPoints(2), 0);

    data.setNumSeries(0);
    data.setNumSeries(1);
    EXPECT_EQ(data.numPoints(1), 0); // 0 and then n gives fresh series
}

TEST(ChartData, BadIndicesRaiseAndKeepTheData)
{
    ChartData data;
    data.setNumSeries(1);
    data.setNumPoints(1, 2);
    data.setY(1, 1, 3);
    // An index outside the present counts gives error 9, a negative count error 5.
    EXPECT_EQ(errorNumberOf([&] { data.setY(1, 3, 1); }), 9);
    EXPECT_EQ(errorNumberOf([&] { data.x(0, 1); }), 9);
    EXPECT_EQ(errorNumberOf([&] { data.setNumPoints(2, 1); }), 9);
    EXPECT_EQ(errorNumberOf([&] { data.setNumSeries(-1); }), 5);
    EXPECT_EQ(errorNumberOf([&] { data.setNumPoints(1, -1); }), 5);
    // The refused calls must not have resized or overwritten anything.
    EXPECT_EQ(data.numSeries(), 1);
    EXPECT_EQ(data.y(1, 1), 3.0);
    ChartRecord chart;
    EXPECT_EQ(errorNumberOf([&] { chart.group(3); }), 9);
    EXPECT_EQ(errorNumberOf([&] { chart.group(1).style(0); }), 9);
}

TEST(ChartData, SeriesShareTheFirstSeriesXUnlessTheyCarryTheirOwn)
{
    ChartData data;
    data.setNumSeries(2);
    data.setNumPoints(1, 1);
    data.setNumPoints(2, 2);
    data.setX(1, 1, 10);
    data.setX(2, 1, 99);
    // In the default layout the series' own 99 is ignored in favour of series 1.
    EXPECT_EQ(data.plotX(2, 1), 10.0);
    EXPECT_FALSE(data.plotX(2, 2).has_value()); // series 1 has no second point
    data.layout = chartCode::layoutOwnX;
    EXPECT_EQ(data.plotX(2, 1), 99.0);
}

TEST(ChartGroup, StylesStayUnsetUntilWritten)
{
    ChartGroup group;
    EXPECT_EQ(group.styleOf(3), SeriesStyle {});
    // Writing style 3 extends the list to three entries; the two before it stay unset.
    group.style(3).lineWidth = 2;
    EXPECT_EQ(group.styles.size(), 3u);
    EXPECT_EQ(group.styleOf(3).lineWidth, 2);
    EXPECT_FALSE(group.styleOf(2).lineWidth.has_value());
}

} // namespace
