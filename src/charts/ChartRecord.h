#pragma once

// A chart as plain data: what the chart set-ups, the chart window and the plan evaluation window
// write onto "the chart" (two chart groups, the axes X, Y and Y2, legend, header, frames, labels).
// It knows nothing of how a chart is drawn: the renderer turns it into a Qt chart, and a chart file
// stores it as it is.
//
// The chart component's own codes (line pattern, symbol shape, chart type, data layout, labelling
// mode, legend codes) are kept as the numbers the set-ups write; the renderer maps them (names
// below). Every property that a set-up may leave alone is optional: unset means "as the component
// has it", and the renderer chooses its own default. Colours are &HBBGGRR values (blue in the high
// byte); a value with the high bit set is a system colour by its index (0x80000006 the window
// frame's colour).
//
// Series and points count from 1, as the set-ups and fill routines address them; an index outside
// the dimensioned range raises run-time error 9, a negative count error 5, and the chart keeps
// what it held.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The component's codes as the set-ups write them.
namespace chartCode {
// ChartGroup::chartType
constexpr int chartTypeLines = 1;
constexpr int chartTypeBars = 2;
// SeriesStyle::linePattern and AxisGrid::linePattern
constexpr int linePatternNone = 1;
constexpr int linePatternSolid = 2;
// SeriesStyle::symbolShape: 1 none; 6, 2, 5 and 13 are four distinct markers (series 1, 2, 3, 4+).
constexpr int symbolNone = 1;
// ChartData::layout: every series carries its own x values. Without it (unset) the x values of
// series 1 serve every series of the group.
constexpr int layoutOwnX = 2;
// ChartAxis::annotationMethod: 0 numeric values; 2 the axis's value labels at their x.
constexpr int labelValues = 0;
constexpr int labelValueLabels = 2;
// Frames: 0 no frame.
constexpr int frameNone = 0;
} // namespace chartCode

// The window-frame system colour the header gets.
constexpr std::uint32_t systemColourWindowFrame = 0x80000006u;

// A font as the set-ups write it; unset parts stay as the component has them.
struct ChartFont
{
    std::optional<QString> name;
    std::optional<double> size; // points
    std::optional<bool> bold;
    std::optional<bool> underline;

    bool operator==(const ChartFont &) const = default;
};

// One point of a data object. A value never written is unset: a point without y is a hole (not
// drawn, and it breaks a line).
struct ChartPoint
{
    std::optional<double> x;
    std::optional<double> y;

    bool operator==(const ChartPoint &) const = default;
};

// The data object of a chart group ("NumSeries", "NumPoints", "X", "Y", "IsBatched", layout).
struct ChartData
{
    // Data layout code (chartCode::layoutOwnX), unset until a set-up writes it.
    std::optional<int> layout;
    // The "IsBatched" switch; only the windows' preparation routines set and clear it.
    bool isBatched = false;
    // series[s - 1][p - 1] is point p of series s.
    std::vector<std::vector<ChartPoint>> series;

    // "NumSeries": setting it keeps the first series and their points, adds empty ones or drops
    // the rest (0 and then n gives n empty series).
    int numSeries() const { return static_cast<int>(series.size()); }
    void setNumSeries(int n);
    // "NumPoints"(s): setting it keeps the first points, adds holes or drops the rest.
    int numPoints(int s) const;
    void setNumPoints(int s, int n);
    // "X"(s, p) and "Y"(s, p).
    std::optional<double> x(int s, int p) const;
    std::optional<double> y(int s, int p) const;
    void setX(int s, int p, double value);
    void setY(int s, int p, double value);
    // The x value a point is drawn at: its own, or with a layout other than layoutOwnX the x
    // value of series 1 at that point.
    std::optional<double> plotX(int s, int p) const;

    bool operator==(const ChartData &) const = default;

private:
    const ChartPoint &point(int s, int p) const;
    ChartPoint &point(int s, int p);
};

// The style of one series of a chart group.
struct SeriesStyle
{
    std::optional<int> linePattern; // chartCode::linePattern*
    std::optional<std::uint32_t> lineColor; // bars: the bar colour
    std::optional<int> lineWidth; // pixels
    std::optional<int> symbolShape; // chartCode::symbolNone, or 6, 2, 5, 13
    std::optional<std::uint32_t> symbolColor;
    std::optional<int> symbolSize; // pixels; 0 shows no symbol

    bool operator==(const SeriesStyle &) const = default;
};

// One chart group: group 1 holds the line series (line mode) or the bars (bar mode), group 2 the
// line series drawn over the bars.
struct ChartGroup
{
    std::optional<int> chartType; // chartCode::chartType*; unset draws lines
    ChartData data;
    // styles[s - 1] is the style of series s. Styles exist for every series number and stay unset
    // until written; style(s) makes room for series s.
    std::vector<SeriesStyle> styles;
    // The series labels of the legend, in order (not indexed by series: the legend routine skips
    // series without a label).
    QStringList labels;

    SeriesStyle &style(int s);
    // The style of series s, or an unset style when none was written.
    SeriesStyle styleOf(int s) const;

    bool operator==(const ChartGroup &) const = default;
};

// A text at a position of an axis (the bar set-up's class midpoints).
struct ValueLabel
{
    double value = 0.0;
    QString text;

    bool operator==(const ValueLabel &) const = default;
};

// The grid of one axis.
struct AxisGrid
{
    std::optional<double> spacing; // distance of the grid lines; unset or <= 0: the component's
    std::optional<int> linePattern; // chartCode::linePattern*; unset: no grid
    std::optional<std::uint32_t> lineColor;

    bool operator==(const AxisGrid &) const = default;
};

// One of the axes "X", "Y" and "Y2".
struct ChartAxis
{
    // The data range and the range the axis shows (the Y axis keeps 1/15 headroom above its data).
    std::optional<double> dataMin;
    std::optional<double> dataMax;
    std::optional<double> min;
    std::optional<double> max;
    QString title;
    std::optional<int> annotationMethod; // chartCode::label*
    std::vector<ValueLabel> valueLabels; // shown with labelValueLabels
    bool logarithmic = false;
    std::optional<bool> shown; // display switch; unset: X and Y shown, Y2 not
    AxisGrid grid;
    ChartFont font;
    std::optional<std::uint32_t> lineColor; // axis line
    std::optional<int> lineWidth;
    std::optional<double> factor; // Y2: its scale as a multiple of Y's

    bool operator==(const ChartAxis &) const = default;
};

struct ChartLegend
{
    ChartFont font;
    std::optional<std::uint32_t> color; // the legend's text colour
    std::optional<int> frameCode; // the code written into the legend's frame (0)
    // The two legend codes the legend routine writes, in its order (32, then 2). The renderer puts
    // the legend at the right whatever they hold.
    std::optional<int> placementCode;
    std::optional<int> layoutCode;

    bool operator==(const ChartLegend &) const = default;
};

struct ChartHeader
{
    QString text;
    std::optional<std::uint32_t> color; // the header's text colour (often systemColourWindowFrame)
    ChartFont font;
    std::optional<bool> shown; // unset: shown when it has a text

    bool operator==(const ChartHeader &) const = default;
};

// A label of the label collection: a text at a data point of chart group 1.
struct ChartLabel
{
    std::optional<int> attachMethod; // 1: attached to data coordinates
    double x = 0.0;
    double y = 0.0;
    std::optional<int> anchor; // the component's anchor code: where the text sits beside the point
    QString text;
    ChartFont font;

    bool operator==(const ChartLabel &) const = default;
};

struct ChartRecord
{
    // groups[0] is chart group 1, groups[1] chart group 2; group(g) addresses them from 1.
    std::array<ChartGroup, 2> groups;
    ChartAxis axisX;
    ChartAxis axisY;
    ChartAxis axisY2;
    ChartLegend legend;
    ChartHeader header;
    std::optional<int> chartFrame; // frame of the whole chart (chartCode::frameNone)
    std::optional<int> areaFrame; // frame of the chart area
    std::optional<bool> plotAreaOption; // the chart area's plot-area option (no meaning when drawn)
    std::optional<int> integerOption; // the chart area's integer option (75 in bar charts)
    // The batch-update flag: the set-ups switch it while they write; drawing ignores it.
    bool batched = false;
    std::vector<ChartLabel> labels;

    ChartGroup &group(int g);
    const ChartGroup &group(int g) const;

    bool operator==(const ChartRecord &) const = default;
};
