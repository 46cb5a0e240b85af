/*
 * Checks how the chart functions turn the global chart model into a ChartRecord: grid spacing,
 * axis ranges, series styles, legend and header, and how the model is cleared when a chart closes.
 * A test typically has lineModel or barModel fill the globals, changes a few of them, runs one
 * function and compares the record. The order matters, because the functions take their input from
 * those globals: builder first, then the changes, then the call. Failures go to scripted dialogs,
 * so a test that expects one queues the answer beforehand and reads the recorded error afterwards.
 */
#include "SeriesModels.h"

#include "charts/ChartSetup.h"
#include "foundation/CurveChoices.h"
#include "foundation/ErrorTrap.h"
#include "foundation/FittedFunctions.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "foundation/StructureChoices.h"
#include "foundation/modGrafOlect.h"
#include "foundation/modOCcolor.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Fixture for the tests that rely on the colour table, the planning mode and the axis ranges. The
// tests of FnGridLineSpace, FinalizeChart and TitelBeschriften do without it and set what they
// need themselves.
class ChartSetupTest : public ::testing::Test
{
protected:
    // Runs before each test body, so a test overrides a value by assigning it afterwards. The
    // numbers return in the expectations: gXMin 10 less the class width 4 starts the X axis at 6,
    // and gYMax 30 leads to a Y axis up to 32 with a grid spacing of 5.
    void SetUp() override
    {
        // Has to come before any set-up call, since line and bar colours are looked up in
        // gOCFarbe.
        ModOCcolorSet(gOCFarbe);
        gProgSet.KeyiModell = planningMode::StructureAnalysis;
        gProgSet.BHDk = 4;
        gAnalyseWahl.BSAIndex = structureView::Diameter;
        gXMin = 10;
        gXMax = 90;
        gYMin = 0;
        gYMax = 30;
    }
};

// ---------------------------------------------------------------------------------------------
// Grid spacing and axis alignment

TEST(FnGridLineSpace, SpacingFollowsTheDecadeOfTheLargestValue)
{
    const struct
    {
        // Above 0.1 the spacing is half the power of ten that lies strictly below the value: 250
        // is above 100, so 100 / 2 = 50, and 5 is above 1, which gives 0.5. An exact power still
        // counts with the decade beneath it, so 1000 also gives 50 and 1e6 gives 100000 / 2 =
        // 50000. Zero has no decade and gives 0.
        double max, spacing;
    } cases[] = {{0, 0}, {250, 50}, {5, 0.5}, {0.5, 0.05}, {0.05, 0.1}, {0.1, 1}, {1000, 50}, {1e6, 50000}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(FnGridLineSpace(c.max), c.spacing) << c.max;
}

TEST(FnGridLineSpace, NegativeValueReportsInvalidCallAndGivesZero)
{
    // The answer must be waiting before the call, because the error window opens inside it. Answer
    // 2 leaves the function, and the caller then receives 0.
    scriptedDialogs().answerError(2);
    EXPECT_EQ(FnGridLineSpace(-5), 0.0);
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, 5);
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("FnGridLineSpace"));
}

// Both axes must end with one common range, whatever Y2 held before. In bar mode Y2 sets the
// maximum if it is above Y's but less than 100 times as large. With Y at 100, a Y2 of 150 lifts
// both to 150, while 10000 is exactly 100 * 100 and no longer qualifies, so both end at 100. A Y2
// of 80 gives way to Y as well.
TEST(FinalizeChart, AlignsBothYAxes)
{
    const struct
    {
        bool bars;
        double yMin, yMax, y2Max;
        double expMin, expMax;
    } cases[] = {
        {false, 5, 100, 150, 0, 100}, // a minimum at or above 0 becomes 0; line mode takes Y's maximum
        {false, -3, 100, 20, -3, 100}, {true, 0, 100, 150, 0, 150}, // Y2 above Y, less than 100 times: Y is raised
        {true, 0, 100, 10000, 0, 100}, // exactly 100 times: Y2 is lowered
        {true, 0, 100, 20000, 0, 100}, {true, 0, 100, 80, 0, 100},  {true, 0, 100, 100, 0, 100},
    };
    for (const auto &c : cases) {
        // -1 is VB's True. The mode reaches FinalizeChart through this global and not through the
        // chart, so each row has to set it.
        gbBalken = c.bars ? -1 : 0;
        ChartRecord chart;
        chart.axisY.min = c.yMin;
        // A value that no row expects: the check on axisY2.min fails unless Y's minimum replaces
        // it.
        chart.axisY2.min = 42;
        chart.axisY.max = c.yMax;
        chart.axisY2.max = c.y2Max;
        FinalizeChart(chart);
        EXPECT_EQ(chart.axisY.min, c.expMin) << c.yMin << " " << c.y2Max;
        EXPECT_EQ(chart.axisY2.min, c.expMin) << c.yMin << " " << c.y2Max;
        EXPECT_EQ(chart.axisY.max, c.expMax) << c.yMin << " " << c.y2Max;
        EXPECT_EQ(chart.axisY2.max, c.expMax) << c.yMin << " " << c.y2Max;
    }
}

// ---------------------------------------------------------------------------------------------
// Line-chart set-up

TEST_F(ChartSetupTest, LineSetUpSizesGroupsAndSetsAxes)
{
    lineModel(2, 3);
    // Makes the series uneven, 3 points in the first and 1 in the second, so the group must take
    // its size from giPunkte for each series and cannot use one common count.
    giPunkte(2) = 1;
    gsXTitel = QStringLiteral("Durchmesser (cm)");
    gsYTitel = QStringLiteral("Höhe (m)");
    ChartRecord chart;
    SetupChart(chart);

    const ChartData &data = chart.group(1).data;
    EXPECT_EQ(data.layout, chartCode::layoutOwnX);
    EXPECT_EQ(chart.group(2).data.layout, chartCode::layoutOwnX);
    ASSERT_EQ(data.numSeries(), 2);
    EXPECT_EQ(data.numPoints(1), 3);
    EXPECT_EQ(data.numPoints(2), 1);
    EXPECT_FALSE(data.y(1, 3).has_value()); // sized, not filled
    EXPECT_EQ(chart.group(2).data.numSeries(), 0);
    // The labels are there although the test makes no legend call of its own, so SetupChart has to
    // supply them.
    EXPECT_EQ(chart.group(1).labels, (QStringList {"Reihe 1", "Reihe 2"}));

    EXPECT_EQ(chart.chartFrame, 0);
    EXPECT_EQ(chart.areaFrame, 0);
    EXPECT_EQ(chart.plotAreaOption, false);
    EXPECT_EQ(chart.axisY2.shown, false);
    EXPECT_EQ(chart.axisX.min, 6); // kind 2: gXMin minus the class width
    EXPECT_EQ(chart.axisX.dataMin, 6);
    EXPECT_EQ(chart.axisX.max, 90);
    EXPECT_EQ(chart.axisY.min, 0);
    // The axis ends a fifteenth above the data: 30 + 30 / 15 = 32. dataMax keeps the true 30, so
    // the headroom belongs to the axis alone.
    EXPECT_DOUBLE_EQ(*chart.axisY.max, 32);
    EXPECT_EQ(chart.axisY.dataMax, 30);
    EXPECT_EQ(chart.axisX.title, gsXTitel);
    EXPECT_EQ(chart.axisY.title, gsYTitel);
    EXPECT_EQ(chart.axisX.lineColor, 0u);
    EXPECT_EQ(chart.axisY.lineWidth, 1);
    EXPECT_EQ(chart.axisX.annotationMethod, chartCode::labelValues);
    EXPECT_EQ(chart.axisY.grid.spacing, 5.0); // FnGridLineSpace(30)
    EXPECT_EQ(chart.axisY.grid.lineColor, 0xCCCCCCu);
    EXPECT_EQ(chart.axisX.grid.linePattern, chartCode::linePatternSolid);
    EXPECT_EQ(chart.axisX.font, (ChartFont {QStringLiteral("Arial"), 9.0, false, std::nullopt}));
    EXPECT_FALSE(chart.batched);
    EXPECT_EQ(callTrace().filter("[frmOlectra] Public Sub SetupChart()").size(), 1);
}

// The line and symbol flags decide which style fields are written; std::nullopt in a row means
// that the field must stay unset. gbNurLinien turns the first field from 2 to 1 in both rows that
// switch it on. With neither flag the number of series counts: several series get symbol shape 1,
// a single one gets the symbol colour instead, and with gbNurLinien a single one gets neither.
TEST_F(ChartSetupTest, LineSetUpStylesSeriesByTheirFlags)
{
    const std::uint32_t colour1 = 0xFF0000; // gOCFarbe(1)
    const std::uint32_t symbol1 = 0x100; // glReiheFarbe(1)
    const struct
    {
        const char *name;
        int series;
        bool line, symbol, onlyLines;
        SeriesStyle expected;
    } cases[] = {
        {"line only", 2, true, false, false, {2, colour1, 1, 1, std::nullopt, 0}},
        {"symbol only, interrelation", 2, false, true, true, {1, std::nullopt, std::nullopt, 6, symbol1, 8}},
        {"symbol only", 2, false, true, false, {2, std::nullopt, std::nullopt, 6, symbol1, 8}},
        {"both", 2, true, true, false, {2, colour1, 1, 6, symbol1, 8}},
        {"neither, several series",
         2,
         false,
         false,
         false,
         {2, std::nullopt, std::nullopt, 1, std::nullopt, std::nullopt}},
        {"neither, one series",
         1,
         false,
         false,
         false,
         {2, std::nullopt, std::nullopt, std::nullopt, symbol1, std::nullopt}},
        {"neither, interrelation",
         1,
         false,
         false,
         true,
         {1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const auto &c : cases) {
        // The builder runs first in each pass, so that the flags set after it are the ones
        // SetupChart sees. Only series 1 is flagged here and checked.
        lineModel(c.series, 4);
        gbReiheLinie(1) = c.line ? -1 : 0;
        gbReiheSymbol(1) = c.symbol ? -1 : 0;
        gbNurLinien = c.onlyLines ? -1 : 0;
        ChartRecord chart;
        SetupChart(chart);
        EXPECT_EQ(chart.group(1).styleOf(1), c.expected) << c.name;
    }
}

TEST_F(ChartSetupTest, SymbolShapeAndSizeFollowTheSeriesNumber)
{
    lineModel(5, 2);
    for (int s = 1; s <= 5; ++s)
        gbReiheSymbol(s) = -1;
    ChartRecord chart;
    SetupChart(chart);
    // The first three series have a shape of their own, the fourth and fifth share 13. Size 8 goes
    // to series 1 and the others get 5. The expected colour is 0x100 times the series number, so
    // series 3 needs 0x300.
    const int shapes[] = {6, 2, 5, 13, 13};
    const int sizes[] = {8, 5, 5, 5, 5};
    for (int s = 1; s <= 5; ++s) {
        const SeriesStyle style = chart.group(1).styleOf(s);
        EXPECT_EQ(style.symbolShape, shapes[s - 1]) << s;
        EXPECT_EQ(style.symbolSize, sizes[s - 1]) << s;
        EXPECT_EQ(style.symbolColor, std::uint32_t(0x100 * s)) << s;
    }
}

// One class width is taken off gXMin where the X axis carries diameter classes: 10 - 4 = 6.
// Calendar years and interrelations have no such classes and start at 10 itself. The axis minimum
// and the data minimum must agree in each case.
TEST_F(ChartSetupTest, LineSetUpRangesByViewAndYFloor)
{
    const planningMode::Mode analysis = planningMode::StructureAnalysis,
                             harvest = planningMode::HarvestPlanning;
    const structureView::View diameter = structureView::Diameter, lorenz = structureView::Homogeneity;
    const struct
    {
        planningMode::Mode mode;
        structureView::View kind;
        double yMin;
        double expXMin, expYMin;
    } cases[] = {
        {analysis, diameter, 3.5, 6, 0}, // positive minimum raised to 0, in the global too
        {analysis, diameter, -2, 6, -2},
        {analysis, structureView::CalendarYear, 0, 10, 0}, // over calendar years: from gXMin
        {analysis, structureView::Interrelation, 0, 10, 0},
        {analysis, lorenz, 0, 0, 0}, // Lorenz curve: from 0
        {harvest, lorenz, 0, 6, 0}, // harvest planning ignores the structure kind
    };
    for (const auto &c : cases) {
        lineModel(1, 2);
        gProgSet.KeyiModell = c.mode;
        gAnalyseWahl.BSAIndex = c.kind;
        // Needed in each row, because SetupChart writes the raised minimum back: after the first
        // row the global holds 0 and no longer 3.5.
        gYMin = c.yMin;
        ChartRecord chart;
        SetupChart(chart);
        EXPECT_EQ(chart.axisX.min, c.expXMin) << c.mode << "/" << c.kind;
        EXPECT_EQ(chart.axisX.dataMin, c.expXMin) << c.mode << "/" << c.kind;
        EXPECT_EQ(chart.axisY.min, c.expYMin) << c.yMin;
        EXPECT_EQ(chart.axisY.dataMin, c.expYMin) << c.yMin;
        EXPECT_EQ(gYMin, c.expYMin) << c.yMin;
    }
}

TEST_F(ChartSetupTest, EmptyModelStillSetsAxes)
{
    // A writer that saw no point leaves the reset ranges; gnKurven 0 gives no series at all.
    gnKurven = 0;
    // X takes the reset value like any other, so 99999 - 4 = 99995 becomes a minimum above the
    // maximum of 0. On Y the positive minimum is raised to 0, which leaves the range 0 to 0 and a
    // grid spacing of 0.
    gXMin = gYMin = 99999.0;
    gXMax = gYMax = 0.0;
    ChartRecord chart;
    // With no series to go through, the label list is neither cleared nor extended, so this entry
    // has to survive.
    chart.group(1).labels << QStringLiteral("alt");
    SetupChart(chart);
    EXPECT_EQ(chart.group(1).data.numSeries(), 0);
    EXPECT_EQ(chart.group(2).data.numSeries(), 0);
    EXPECT_EQ(chart.group(1).labels, QStringList {"alt"});
    EXPECT_EQ(chart.axisX.min, 99995);
    EXPECT_EQ(chart.axisX.max, 0);
    EXPECT_EQ(chart.axisY.min, 0);
    EXPECT_EQ(chart.axisY.max, 0);
    EXPECT_EQ(chart.axisY.grid.spacing, 0);
    EXPECT_EQ(chart.axisX.font.name, QStringLiteral("Arial"));
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

// The line colour is looked up by series number, and 32 lies outside the table, which raises error
// 9, VB's subscript out of range. The report must name the procedure where it happened and come
// only once, even though the set-up carries on.
TEST_F(ChartSetupTest, LineSeriesBeyondTheColourTableReachesTheErrorWindow)
{
    lineModel(32, 1);
    gbReiheLinie(32) = -1;
    scriptedDialogs().answerError(1); // go on with the next step
    ChartRecord chart;
    SetupChart(chart);
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, 9);
    EXPECT_EQ(scriptedDialogs().errors()[0].module, QStringLiteral("frmOlectra"));
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("SetupChart"));
    EXPECT_EQ(chart.axisX.font.name, QStringLiteral("Arial")); // the later steps ran
}

// ---------------------------------------------------------------------------------------------
// Bar-chart set-up

TEST_F(ChartSetupTest, BarSetUpGroupsColoursAndRanges)
{
    // Three bar series and one line series with five points each. Bars go to group 1 and the line
    // to group 2, so each group can have its own chart type.
    barModel(3, 1, 5);
    gYMin = 3.5;
    gYMax = 150;
    ChartRecord chart;
    SetupBarChart(chart);

    EXPECT_EQ(chart.group(1).chartType, chartCode::chartTypeBars);
    EXPECT_EQ(chart.group(2).chartType, chartCode::chartTypeLines);
    EXPECT_FALSE(chart.group(1).data.layout.has_value());
    ASSERT_EQ(chart.group(1).data.numSeries(), 3);
    for (int s = 1; s <= 3; ++s) {
        EXPECT_EQ(chart.group(1).data.numPoints(s), 5);
        // Bar s takes colour s + 1, because colour 1 belongs to the curve in group 2; the three
        // bars use colours 2, 3 and 4.
        EXPECT_EQ(chart.group(1).styleOf(s).lineColor, std::uint32_t(gOCFarbe(s + 1))) << s;
    }
    ASSERT_EQ(chart.group(2).data.numSeries(), 1);
    EXPECT_EQ(chart.group(2).data.numPoints(1), 5);
    EXPECT_EQ(chart.group(2).styleOf(1),
              (SeriesStyle {2, std::uint32_t(gOCFarbe(1)), 3, 1, std::nullopt, std::nullopt}));
    EXPECT_EQ(chart.group(1).labels, (QStringList {"Balken 1", "Balken 2", "Balken 3"}));
    EXPECT_EQ(chart.group(2).labels, QStringList {"Gleichgewichtskurve"});

    EXPECT_EQ(chart.plotAreaOption, true);
    EXPECT_EQ(chart.axisY2.shown, false);
    EXPECT_EQ(chart.axisY2.factor, 1.0);
    EXPECT_EQ(chart.axisX.min, 6);
    EXPECT_EQ(chart.axisX.max, 90);
    EXPECT_EQ(chart.axisY.min, 3.5); // kept: the floor comes from FinalizeChart
    EXPECT_EQ(chart.axisY.dataMin, 3.5);
    EXPECT_EQ(chart.axisY2.dataMin, 3.5);
    EXPECT_FALSE(chart.axisY2.min.has_value());
    // SetupBarChart leaves the global minimum alone, whereas SetupChart would have put 0 here.
    EXPECT_EQ(gYMin, 3.5);
    // The same headroom as in a line chart, 150 + 150 / 15 = 160, applied to both Y axes.
    EXPECT_DOUBLE_EQ(*chart.axisY.max, 160);
    EXPECT_DOUBLE_EQ(*chart.axisY2.max, 160);
    EXPECT_EQ(chart.axisY.dataMax, 150);
    EXPECT_EQ(chart.axisY2.dataMax, 150);
    EXPECT_EQ(chart.axisX.lineColor, 0u);
    EXPECT_FALSE(chart.axisX.lineWidth.has_value());
    EXPECT_FALSE(chart.axisY.grid.linePattern.has_value()); // no grid in bar charts
    EXPECT_EQ(chart.integerOption, 75);
    EXPECT_FALSE(chart.batched);
    EXPECT_EQ(callTrace().filter("[frmOlectra] Public Sub SetupBarChart()").size(), 1);
}

// A class is labelled by its name, its mid diameter to the whole centimetre (a half to the even one), where
// the bars of the class stand.
TEST_F(ChartSetupTest, BarSetUpLabelsTheClassesByTheirNames)
{
    barModel(2, 0, 4);
    // 14.5 and 23.5 both lie halfway between two centimetres and go to the even neighbour, 14 and
    // 24. Rounding halves up would label this class 15. The bar itself stands at the rounded
    // position too.
    gBestand.mBHD(2) = 14.5;
    gBestand.mBHD(3) = 0; // no label for it
    gBestand.mBHD(4) = 23.5;
    ChartRecord chart;
    // A leftover label that must be gone afterwards: the set-up replaces the list and does not add
    // to it.
    chart.axisX.valueLabels.push_back({1, QStringLiteral("alt")});
    SetupBarChart(chart);
    EXPECT_EQ(chart.axisX.annotationMethod, chartCode::labelValueLabels);
    EXPECT_EQ(chart.axisX.valueLabels,
              (std::vector<ValueLabel> {
                  {10, QStringLiteral("10")}, {14, QStringLiteral("14")}, {24, QStringLiteral("24")}}));
    EXPECT_EQ(chart.group(2).data.numSeries(), 0); // the curve's difference view: no line
    EXPECT_EQ(chart.axisX.font.size, 9.0);
}

// Three conditions must hold together: structure analysis, the curve view and the logarithmic
// scale. Each row after the first breaks exactly one of them, so none can be dropped unnoticed.
TEST_F(ChartSetupTest, LogarithmicOnlyForTheCurveViewOnRequest)
{
    const planningMode::Mode analysis = planningMode::StructureAnalysis,
                             harvest = planningMode::HarvestPlanning;
    const struct
    {
        planningMode::Mode mode;
        bool curve;
        curveAxis::Scale scale;
        bool logarithmic;
    } cases[] = {{analysis, true, curveAxis::Logarithmic, true},
                 {harvest, true, curveAxis::Logarithmic, false},
                 {analysis, false, curveAxis::Logarithmic, false},
                 {analysis, true, curveAxis::Decimal, false}};
    for (const auto &c : cases) {
        barModel(2, 1, 3);
        gProgSet.KeyiModell = c.mode;
        gProgSet.bPlwKurve = c.curve ? -1 : 0;
        gPlanParameter.YAchsenSkala = c.scale;
        ChartRecord chart;
        // Starts from the opposite of the expected value, so the row passes only if the set-up
        // writes the flag, for off as well as for on.
        chart.axisY.logarithmic = !c.logarithmic;
        SetupBarChart(chart);
        EXPECT_EQ(chart.axisY.logarithmic, c.logarithmic) << c.mode << c.curve << c.scale;
        EXPECT_EQ(chart.axisY2.logarithmic, c.logarithmic) << c.mode << c.curve << c.scale;
    }
}

// The 41st point exceeds what a bar series may hold and raises error 9. SetupBarChart keeps
// batched on while it works and turns it off at its normal end; leaving through the error window
// skips that end, so the flag stays on.
TEST_F(ChartSetupTest, MoreThanFortyBarPointsReachTheErrorWindow)
{
    barModel(2, 0, 41);
    scriptedDialogs().answerError(2); // leave
    ChartRecord chart;
    SetupBarChart(chart);
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, 9);
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("SetupBarChart"));
    EXPECT_TRUE(chart.batched); // left in the middle: what was set stays
}

// ---------------------------------------------------------------------------------------------
// Legend and header

TEST_F(ChartSetupTest, LineLegendAppendsLabelledSeriesWithPoints)
{
    // The two groups filter differently. Group 1 wants both a label and points, so only the first
    // of three series gets an entry. Group 2 looks at the points alone: series 1 has 4 and gets an
    // entry, while series 2 keeps the count 0 from ReDim and gets none in spite of its label.
    lineModel(3, 2);
    gsLegende(2).clear(); // no label: no entry
    giPunkte(3) = 0; // no points: no entry
    gnKurven2 = 2;
    giPunkte2.ReDim(0, 2);
    gsLegende2.ReDim(0, 2);
    giPunkte2(1) = 4; // with points but no label: an empty entry
    gsLegende2(2) = QStringLiteral("ohne Punkte");
    ChartRecord chart;
    chart.group(1).labels << QStringLiteral("alt");
    LegendeFormatieren(chart);
    EXPECT_EQ(chart.group(1).labels, (QStringList {"alt", "Reihe 1"}));
    EXPECT_EQ(chart.group(2).labels, QStringList {QString()});
}

// In bar mode group 1 is emptied first and passes over series without a label. Group 2 keeps its
// old entries and adds one even when the label is empty.
TEST_F(ChartSetupTest, BarLegendClearsGroupOneOnly)
{
    barModel(2, 1, 3);
    gsBalkenLegende1(2).clear();
    gsBalkenLegende2(1).clear();
    ChartRecord chart;
    chart.group(1).labels << QStringLiteral("alt 1");
    chart.group(2).labels << QStringLiteral("alt 2");
    LegendeFormatieren(chart);
    EXPECT_EQ(chart.group(1).labels, QStringList {"Balken 1"});
    EXPECT_EQ(chart.group(2).labels, (QStringList {"alt 2", QString()}));
}

// The legend turns to 0xFFFFFF only if harvest planning is active, a plan result exists and
// bNTZGraphik is set. Each other row lacks one of these and gets 0.
TEST_F(ChartSetupTest, LegendFormatAndColour)
{
    const planningMode::Mode analysis = planningMode::StructureAnalysis,
                             harvest = planningMode::HarvestPlanning;
    const struct
    {
        planningMode::Mode mode;
        bool computed, shown;
        std::uint32_t colour;
    } cases[] = {{harvest, true, true, 0xFFFFFF},
                 {harvest, false, true, 0},
                 {harvest, true, false, 0},
                 {analysis, true, true, 0}};
    for (const auto &c : cases) {
        gProgSet.KeyiModell = c.mode;
        // The result outlives a pass, so it is emptied first; otherwise the one from the first row
        // would make the second row count as computed.
        gOpenField.planResult.reset();
        if (c.computed)
            gOpenField.planResult.emplace().entry = gOpenField.planEntry;
        gPlanParameter.bNTZGraphik = c.shown ? -1 : 0;
        ChartRecord chart;
        chart.batched = true;
        LegendeFormatieren(chart);
        EXPECT_EQ(chart.legend.color, c.colour) << c.mode << c.computed << c.shown;
        EXPECT_EQ(chart.legend.font, (ChartFont {QStringLiteral("Arial"), 9.0, false, std::nullopt}));
        EXPECT_EQ(chart.legend.frameCode, 0);
        EXPECT_EQ(chart.legend.placementCode, 32);
        EXPECT_EQ(chart.legend.layoutCode, 2);
        EXPECT_FALSE(chart.batched); // off on return, also when the caller had it on
    }
}

// With both flags on, the header shows the chart title; with both off, it holds the Y title and is
// hidden. The second call reuses the same chart, so it must overwrite what the first one left.
TEST(TitelBeschriften, HeaderTextFontAndVisibility)
{
    gGraphikTitel = QStringLiteral("Baumzahl -- Demo");
    gsYTitel = QStringLiteral("N/ha");
    ChartRecord chart;
    TitelBeschriften(chart, true, true);
    EXPECT_EQ(chart.header.text, gGraphikTitel);
    EXPECT_EQ(chart.header.shown, true);
    EXPECT_EQ(chart.header.color, systemColourWindowFrame);
    EXPECT_EQ(chart.header.font, (ChartFont {std::nullopt, 12.0, true, false}));

    TitelBeschriften(chart, false, false);
    EXPECT_EQ(chart.header.text, gsYTitel);
    EXPECT_EQ(chart.header.shown, false);
}

// ---------------------------------------------------------------------------------------------
// Clean-up when the chart window closes

TEST_F(ChartSetupTest, CleanUpAfterALineChartChangesNothing)
{
    lineModel(2, 3);
    barModel(2, 1, 3);
    // Set after both builders, so nothing they write can change it again. This flag decides
    // whether GraphikAufraeumen acts at all: at 0, even allocated bar arrays stay.
    gbBalken = 0;
    gbNurLinien = -1;
    GraphikAufraeumen();
    EXPECT_EQ(gbNurLinien, -1);
    EXPECT_EQ(gnBalkenReihen1, 2);
    EXPECT_EQ(gnBalkenReihen2, 1);
    EXPECT_TRUE(gGraphDat2.isAllocated());
    EXPECT_TRUE(gsBalkenLegende2.isAllocated());
}

// The series counts must drop to 0 together with the arrays, because a count above 0 would send a
// later loop into an array that is no longer allocated. The line model shares none of this and has
// to survive.
TEST_F(ChartSetupTest, CleanUpAfterABarChartEndsBarMode)
{
    lineModel(2, 3);
    // A recognisable point in the last place of the line data, which shows afterwards that the
    // content was kept and not just the size.
    gGraphDat(2, 3) = {7, 8};
    barModel(3, 1, 3);
    gbNurLinien = -1;
    GraphikAufraeumen();
    EXPECT_EQ(gbBalken, 0);
    EXPECT_EQ(gbNurLinien, 0);
    EXPECT_EQ(gnBalkenReihen1, 0);
    EXPECT_EQ(gnBalkenReihen2, 0);
    EXPECT_FALSE(gGraphDat2.isAllocated());
    EXPECT_FALSE(giBalkenPunkte1.isAllocated());
    EXPECT_FALSE(gsBalkenLegende1.isAllocated());
    EXPECT_FALSE(gGraphDat3.isAllocated());
    EXPECT_FALSE(giBalkenPunkte2.isAllocated());
    EXPECT_FALSE(gsBalkenLegende2.isAllocated());
    EXPECT_EQ(gnKurven, 2); // the line chart stays
    EXPECT_EQ(giPunkte(2), 3);
    EXPECT_EQ(gGraphDat(2, 3), (xyDat {7, 8}));
    EXPECT_EQ(callTrace().filter("[modGrafOlect] Public Sub GraphikAufraeumen()").size(), 1);
}

} // namespace
