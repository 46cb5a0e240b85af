#include "charts/windows/ChartRenderer.h"

#include "foundation/modOCcolor.h"
#include "platform/Geometry.h"
#include "platform/VectorState.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGuiApplication>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPainter>
#include <QPalette>
#include <QScatterSeries>
#include <QSet>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr std::uint32_t darkLegendFill = 0x333333;
constexpr std::uint32_t defaultGridColour = 0xCCCCCC;
constexpr int defaultSymbolSize = 5;
constexpr double symbolScale = 1.5; // pixels per unit of the component's symbol size
constexpr double maxGridLines = 100; // more would only blacken the chart (and take long)

bool isFinite(const std::optional<double> &v)
{
    return v && std::isfinite(*v);
}

QColor chartColour(std::uint32_t value)
{
    // A system colour by its index; the only one the set-ups use is the window frame's.
    if (value & 0x80000000u)
        return QGuiApplication::palette().color(QPalette::WindowText);
    return colorFromBgr(value);
}

// The colour of series s where its style gives none: the program's series colours, in turn.
QColor defaultColour(int s)
{
    static const VbArray<std::int32_t> table = [] {
        VbArray<std::int32_t> colours;
        ModOCcolorSet(colours);
        return colours;
    }();
    return colorFromBgr(static_cast<std::uint32_t>(table((std::max(s, 1) - 1) % 31 + 1)));
}

QFont applyFont(QFont font, const ChartFont &chartRecord)
{
    if (chartRecord.name && !chartRecord.name->isEmpty())
        font.setFamily(*chartRecord.name);
    if (chartRecord.size && *chartRecord.size > 0 && std::isfinite(*chartRecord.size))
        font.setPointSizeF(*chartRecord.size);
    if (chartRecord.bold)
        font.setBold(*chartRecord.bold);
    if (chartRecord.underline)
        font.setUnderline(*chartRecord.underline);
    return font;
}

int defaultSymbolShape(int s)
{
    static constexpr int shapes[] = {6, 2, 5, 13};
    return shapes[std::min(std::max(s, 1), 4) - 1];
}

QScatterSeries::MarkerShape markerShape(int code)
{
    switch (code) {
    case 2:
        return QScatterSeries::MarkerShapeRectangle;
    case 5:
        return QScatterSeries::MarkerShapeTriangle;
    case 13:
        return QScatterSeries::MarkerShapeRotatedRectangle;
    default:
        return QScatterSeries::MarkerShapeCircle;
    }
}

struct Range
{
    double lo = 0.0;
    double hi = 1.0;
};

// The drawn values of one direction, for axes whose range no set-up wrote and for the start of a
// logarithmic axis.
struct Values
{
    std::vector<double> all;

    void add(double v)
    {
        if (std::isfinite(v))
            all.push_back(v);
    }
    // Every drawn value is a whole number (calendar years, whole centimetres, stem counts): the axis
    // then counts whole units and has no tick between two of them (false without values).
    bool allWhole() const
    {
        return !all.empty()
            && std::all_of(all.begin(), all.end(), [](double v) { return v == std::floor(v); });
    }
    std::optional<double> smallestPositive() const
    {
        std::optional<double> result;
        for (double v : all)
            if (v > 0 && (!result || v < *result))
                result = v;
        return result;
    }
};

Range axisRange(const ChartAxis &axis, const Values &values)
{
    const auto [first, last] = std::minmax_element(values.all.begin(), values.all.end());
    const bool any = first != values.all.end();
    Range r;
    r.lo = isFinite(axis.min) ? *axis.min : (any ? *first : 0.0);
    r.hi = isFinite(axis.max) ? *axis.max : (any ? *last : 1.0);
    // No drawn value falls outside a linear axis, one whose set-up range is a single value too.
    if (any && !axis.logarithmic && r.lo <= r.hi) {
        r.lo = std::min(r.lo, *first);
        r.hi = std::max(r.hi, *last);
    }
    if (axis.logarithmic) {
        if (r.lo <= 0) {
            const std::optional<double> smallest = values.smallestPositive();
            r.lo = smallest ? cleanMath::pow(10.0, std::floor(cleanMath::log10(*smallest))) : 1.0;
        }
        if (!(r.hi > r.lo))
            r.hi = r.lo * 10.0;
    } else if (any && r.lo == r.hi && r.lo != 0.0) {
        // Every drawn value is this one: it stands in the middle of the axis.
        r = {r.lo - 1.0, r.hi + 1.0};
    } else if (!(r.lo < r.hi)) {
        r = {0.0, 1.0};
    }
    return r;
}

// The multiple of step next to value, rounded by round (floor or ceil); a value a rounding error off a
// multiple counts as that multiple.
double wholeSteps(double value, double step, double (*round)(double))
{
    const double steps = value / step;
    const double nearest = std::nearbyint(steps);
    return (std::abs(steps - nearest) < 1e-9 ? nearest : round(steps)) * step;
}

// Value labels of a category axis, every n-th of them shown where the plot is too narrow for all:
// Qt Charts shortens a label to "..." when its neighbour stands nearer than its width and some room.
class CategoryLabels : public QObject
{
public:
    // Takes the labels the axis has; the axis is on the chart already.
    CategoryLabels(QCategoryAxis *axis, QChart *chart)
        : QObject(axis)
        , m_axis(axis)
        , m_chart(chart)
    {
        for (const QString &label : axis->categoriesLabels())
            m_labels.emplace_back(label, axis->endValue(label));
        connect(chart, &QChart::plotAreaChanged, this, [this] { fit(); });
    }

private:
    void fit()
    {
        if (m_labels.size() < 2 || !(m_axis->max() > m_axis->min()))
            return;
        const QFontMetricsF metrics(m_axis->labelsFont());
        double widest = 0;
        double nearest = m_axis->max() - m_axis->min();
        for (size_t i = 0; i < m_labels.size(); ++i) {
            widest = std::max(widest, metrics.horizontalAdvance(m_labels[i].first));
            if (i > 0)
                nearest = std::min(nearest, m_labels[i].second - m_labels[i - 1].second);
        }
        const double pixels = m_chart->plotArea().width() * nearest / (m_axis->max() - m_axis->min());
        constexpr double room = 12; // besides the text, as Qt Charts asks
        const int every = pixels > 0 ? std::max(1, int(std::ceil((widest + room) / pixels))) : 1;
        if (every != m_every)
            show(every);
    }

    void show(int every)
    {
        m_every = every;
        for (const QString &label : m_axis->categoriesLabels())
            m_axis->remove(label);
        for (size_t i = 0; i < m_labels.size(); i += size_t(every))
            m_axis->append(m_labels[i].first, m_labels[i].second);
    }

    QCategoryAxis *m_axis;
    QChart *m_chart;
    std::vector<std::pair<QString, double>> m_labels;
    int m_every = 1;
};

QAbstractAxis *makeAxis(const ChartAxis &chartRecord, Range r, bool wholeNumbers)
{
    QAbstractAxis *axis = nullptr;
    if (chartRecord.logarithmic) {
        auto *log = new QLogValueAxis;
        log->setBase(10.0);
        log->setLabelFormat(QStringLiteral("%.6g"));
        log->setRange(r.lo, r.hi);
        axis = log;
    } else if (chartRecord.annotationMethod == chartCode::labelValueLabels) {
        auto *category = new QCategoryAxis;
        category->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        category->setStartValue(r.lo);
        std::vector<ValueLabel> labels = chartRecord.valueLabels;
        std::stable_sort(labels.begin(), labels.end(),
                         [](const ValueLabel &a, const ValueLabel &b) { return a.value < b.value; });
        double last = r.lo;
        QSet<QString> used;
        for (const ValueLabel &label : labels)
            // The axis needs rising values inside its range and distinct texts.
            if (std::isfinite(label.value) && label.value > last && label.value <= r.hi
                && !label.text.isEmpty() && !used.contains(label.text)) {
                used.insert(label.text);
                category->append(label.text, label.value);
                last = label.value;
            }
        category->setRange(r.lo, r.hi);
        axis = category;
    } else {
        // Ticks at the multiples of the set-up's grid spacing, or else of a round step (a whole one on an
        // axis of whole units: a year axis shows no half years).
        auto *value = new QValueAxis;
        value->setLabelFormat(QStringLiteral("%.6g"));
        value->setRange(r.lo, r.hi);
        const std::optional<double> spacing = chartRecord.grid.spacing;
        const bool gridSpacing
            = isFinite(spacing) && *spacing > 0 && (r.hi - r.lo) / *spacing <= maxGridLines;
        value->setTickType(QValueAxis::TicksDynamic);
        value->setTickAnchor(0.0);
        value->setTickInterval(gridSpacing ? *spacing : roundStep(r.lo, r.hi, 8, wholeNumbers));
        axis = value;
    }

    axis->setTitleText(chartRecord.title);
    axis->setLabelsFont(applyFont(axis->labelsFont(), chartRecord.font));
    QPen line(chartColour(chartRecord.lineColor.value_or(0)));
    line.setWidth(std::clamp(chartRecord.lineWidth.value_or(1), 1, 20));
    axis->setLinePen(line);
    const bool grid
        = chartRecord.grid.linePattern && *chartRecord.grid.linePattern != chartCode::linePatternNone;
    axis->setGridLineVisible(grid);
    axis->setMinorGridLineVisible(false);
    if (grid)
        axis->setGridLinePen(QPen(chartColour(chartRecord.grid.lineColor.value_or(defaultGridColour)), 1));
    axis->setVisible(chartRecord.shown.value_or(true));
    return axis;
}

// The header's text as lines that fit the chart's width, joined as rich text; the text itself when it fits
// (or the chart has no width yet).
QString wrappedTitle(const QString &text, const QChart *chart)
{
    const QMarginsF margins = chart->margins();
    // Qt Charts keeps some room at the sides of its title.
    const double room = chart->size().width() - margins.left() - margins.right() - 40;
    const QFontMetricsF metrics(chart->titleFont());
    if (room <= 0 || metrics.horizontalAdvance(text) <= room)
        return text;
    QStringList lines;
    QString line;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > room) {
            lines << line.toHtmlEscaped();
            line = word;
        } else {
            line = longer;
        }
    }
    lines << line.toHtmlEscaped();
    return lines.join(QStringLiteral("<br>"));
}

class ChartBuilder
{
public:
    ChartBuilder(const ChartRecord &chartRecord, QChart *chart)
        : m_record(chartRecord)
        , m_chart(chart)
    { }

    void build()
    {
        // The locale's numbers without group separators: a year reads "1975".
        QLocale locale;
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
        m_chart->setLocalizeNumbers(true);
        m_chart->setLocale(locale);
        m_chart->setBackgroundRoundness(0);
        collectValues();
        const Range xRange = axisRange(m_record.axisX, m_x);
        m_yRange = axisRange(m_record.axisY, m_y);
        m_axisX = makeAxis(m_record.axisX, xRange, m_x.allWhole());
        m_axisY = makeAxis(m_record.axisY, m_yRange, m_y.allWhole());
        m_chart->addAxis(m_axisX, Qt::AlignBottom);
        m_chart->addAxis(m_axisY, Qt::AlignLeft);
        for (QAbstractAxis *axis : {m_axisX, m_axisY})
            if (auto *category = qobject_cast<QCategoryAxis *>(axis))
                new CategoryLabels(category, m_chart);

        m_reference = new QLineSeries;
        m_reference->setObjectName(QStringLiteral("reference"));
        add(m_reference, QString(), false);

        // Bars first, so that the line groups lie over them.
        for (int g = 1; g <= 2; ++g)
            if (isBars(g))
                addBars(g, xRange);
        for (int g = 1; g <= 2; ++g)
            if (!isBars(g))
                addLines(g);

        setLegend();
        setHeader();
        addLabels();
    }

private:
    bool isBars(int g) const { return m_record.group(g).chartType == chartCode::chartTypeBars; }
    bool xLog() const { return m_record.axisX.logarithmic; }
    bool yLog() const { return m_record.axisY.logarithmic; }

    void collectValues()
    {
        for (int g = 1; g <= 2; ++g) {
            const ChartData &data = m_record.group(g).data;
            for (int s = 1; s <= data.numSeries(); ++s)
                for (int p = 1; p <= data.numPoints(s); ++p) {
                    const std::optional<double> x = data.plotX(s, p);
                    const std::optional<double> y = data.y(s, p);
                    if (!isFinite(x) || !isFinite(y))
                        continue;
                    m_x.add(*x);
                    m_y.add(*y);
                }
            if (isBars(g) && data.numSeries() > 0)
                m_y.add(0.0);
        }
    }

    // The legend shows series s with the s-th label of its group; later series get no entry.
    void add(QAbstractSeries *series, const QString &name, bool inLegend)
    {
        series->setName(name);
        m_chart->addSeries(series);
        series->attachAxis(m_axisX);
        series->attachAxis(m_axisY);
        for (QLegendMarker *marker : m_chart->legend()->markers(series))
            marker->setVisible(inLegend);
    }

    void addBars(int g, Range xRange)
    {
        const ChartGroup &group = m_record.group(g);
        const ChartData &data = group.data;
        const int n = data.numSeries();
        if (n == 0)
            return;
        const double width = classWidth(data, xRange);
        const double barWidth = 0.8 * width / n;
        // A logarithmic axis has no 0: its bars rise from the axis minimum.
        const double base = yLog() ? m_yRange.lo : 0.0;
        for (int s = 1; s <= n; ++s) {
            auto *upper = new QLineSeries;
            for (int p = 1; p <= data.numPoints(s); ++p) {
                const std::optional<double> x = data.plotX(s, p);
                const std::optional<double> y = data.y(s, p);
                if (!isFinite(x) || !isFinite(y) || (yLog() && *y <= base))
                    continue;
                const double left = *x - 0.4 * width + (s - 1) * barWidth;
                const double right = left + barWidth;
                upper->append(
                    {QPointF(left, base), QPointF(left, *y), QPointF(right, *y), QPointF(right, base)});
            }
            if (upper->count() == 0)
                upper->append({QPointF(xRange.lo, base), QPointF(xRange.lo, base)});
            auto *lower = new QLineSeries;
            lower->append(upper->at(0).x(), base);
            lower->append(upper->at(upper->count() - 1).x(), base);

            auto *area = new QAreaSeries;
            area->setUpperSeries(upper);
            area->setLowerSeries(lower);
            upper->setParent(area);
            lower->setParent(area);
            const SeriesStyle style = group.styleOf(s);
            const QColor colour = style.lineColor ? chartColour(*style.lineColor) : defaultColour(s + 1);
            area->setBrush(colour);
            area->setPen(QPen(colour.darker(130), 1));
            area->setObjectName(QStringLiteral("bars %1.%2").arg(g).arg(s));
            add(area, group.labels.value(s - 1), s <= group.labels.size());
        }
    }

    // The distance of neighbouring x values of the bars; with one class, its distance from the
    // axis start (the set-ups start the axis one class width before the first class).
    static double classWidth(const ChartData &data, Range xRange)
    {
        std::vector<double> xs;
        for (int s = 1; s <= data.numSeries(); ++s)
            for (int p = 1; p <= data.numPoints(s); ++p)
                if (const std::optional<double> x = data.plotX(s, p); isFinite(x))
                    xs.push_back(*x);
        std::sort(xs.begin(), xs.end());
        double width = 0.0;
        for (size_t i = 1; i < xs.size(); ++i) {
            const double d = xs[i] - xs[i - 1];
            if (d > 0 && (width == 0.0 || d < width))
                width = d;
        }
        if (width > 0)
            return width;
        if (!xs.empty() && xs.front() > xRange.lo)
            return xs.front() - xRange.lo;
        return (xRange.hi - xRange.lo) / 10.0;
    }

    void addLines(int g)
    {
        const ChartGroup &group = m_record.group(g);
        const ChartData &data = group.data;
        for (int s = 1; s <= data.numSeries(); ++s) {
            const SeriesStyle style = group.styleOf(s);
            const QColor colour = style.lineColor ? chartColour(*style.lineColor) : defaultColour(s);
            const bool line
                = style.linePattern.value_or(chartCode::linePatternSolid) != chartCode::linePatternNone;
            const int shape = style.symbolShape.value_or(defaultSymbolShape(s));
            const int size = style.symbolSize.value_or(defaultSymbolSize);
            const bool symbols = shape != chartCode::symbolNone && size > 0;

            // A hole ends a piece of the line.
            std::vector<QList<QPointF>> pieces(1);
            for (int p = 1; p <= data.numPoints(s); ++p) {
                const std::optional<double> x = data.plotX(s, p);
                const std::optional<double> y = data.y(s, p);
                const bool drawn = isFinite(x) && isFinite(y) && (!xLog() || *x > 0) && (!yLog() || *y > 0);
                if (drawn)
                    pieces.back().append(QPointF(*x, *y));
                else if (!pieces.back().isEmpty())
                    pieces.emplace_back();
            }
            if (pieces.back().isEmpty())
                pieces.pop_back();

            const QString name = group.labels.value(s - 1);
            const bool labelled = s <= group.labels.size();
            bool first = true;
            auto addPart = [&](QAbstractSeries *series) {
                add(series, name, labelled && first);
                first = false;
            };
            const QString id = QStringLiteral("%1.%2").arg(g).arg(s);
            QPen pen(colour);
            pen.setWidth(std::clamp(style.lineWidth.value_or(1), 1, 20));
            if (line)
                for (const QList<QPointF> &piece : pieces) {
                    auto *series = new QLineSeries;
                    series->setObjectName(QStringLiteral("line ") + id);
                    series->setPen(pen);
                    series->replace(piece);
                    addPart(series);
                }
            if (symbols && !pieces.empty()) {
                auto *series = new QScatterSeries;
                series->setObjectName(QStringLiteral("symbols ") + id);
                series->setMarkerShape(markerShape(shape));
                series->setMarkerSize(symbolScale * size);
                const QColor symbolColour = style.symbolColor ? chartColour(*style.symbolColor) : colour;
                series->setColor(symbolColour);
                series->setBorderColor(symbolColour);
                for (const QList<QPointF> &piece : pieces)
                    series->append(piece);
                addPart(series);
            }
            if (first) { // nothing drawn: an empty line keeps the series' legend entry
                auto *series = new QLineSeries;
                series->setObjectName(QStringLiteral("line ") + id);
                series->setPen(pen);
                addPart(series);
            }
        }
    }

    void setLegend()
    {
        QLegend *legend = m_chart->legend();
        legend->setVisible(true);
        legend->setAlignment(Qt::AlignRight);
        // Qt Charts gives a legend at the side at most 40 % of the chart and shortens its labels beyond;
        // a chart too narrow for the labels has its legend below the plot.
        QChart *chart = m_chart;
        auto place = [chart] {
            QLegend *legend = chart->legend();
            const QFontMetricsF metrics(legend->font());
            double widest = 0;
            for (QLegendMarker *marker : legend->markers())
                if (marker->isVisible())
                    widest = std::max(widest, metrics.horizontalAdvance(marker->label()));
            constexpr double markerRoom = 40; // the marker and the legend's margins
            const QMarginsF margins = chart->margins();
            const double side = 0.4 * (chart->size().width() - margins.left() - margins.right() - 20);
            const Qt::Alignment wanted = chart->size().width() <= 0 || widest + markerRoom <= side
                ? Qt::AlignRight
                : Qt::AlignBottom;
            if (legend->alignment() != wanted)
                legend->setAlignment(wanted);
        };
        QObject::connect(m_chart, &QGraphicsWidget::geometryChanged, m_chart, place);
        legend->setFont(applyFont(legend->font(), m_record.legend.font));
        const QColor text = m_record.legend.color ? chartColour(*m_record.legend.color) : QColor(Qt::black);
        legend->setLabelColor(text);
        // White text (the harvest plan of the plan evaluation) needs a dark ground to be read.
        if (text == QColor(Qt::white)) {
            legend->setBackgroundVisible(true);
            legend->setBrush(colorFromBgr(darkLegendFill));
            legend->setPen(QPen(colorFromBgr(darkLegendFill)));
        }
    }

    void setHeader()
    {
        const ChartHeader &header = m_record.header;
        m_chart->setTitleFont(applyFont(m_chart->titleFont(), header.font));
        if (header.shown.value_or(!header.text.isEmpty())) {
            // A header wider than the chart wraps at blanks instead of being cut short.
            QChart *chart = m_chart;
            const QString text = header.text;
            auto wrap = [chart, text] { chart->setTitle(wrappedTitle(text, chart)); };
            QObject::connect(m_chart, &QGraphicsWidget::geometryChanged, m_chart, wrap);
            wrap();
        }
        m_chart->setTitleBrush(header.color ? chartColour(*header.color)
                                            : QGuiApplication::palette().color(QPalette::WindowText));
    }

    void addLabels()
    {
        if (m_record.labels.empty())
            return;
        std::vector<std::pair<QGraphicsSimpleTextItem *, QPointF>> items;
        for (const ChartLabel &label : m_record.labels) {
            if (!std::isfinite(label.x) || !std::isfinite(label.y))
                continue;
            auto *item = new QGraphicsSimpleTextItem(label.text, m_chart);
            item->setFont(applyFont(item->font(), label.font));
            item->setZValue(10);
            items.emplace_back(item, QPointF(label.x, label.y));
        }
        // The labels follow their point when the plot area moves (a resized window).
        QChart *chart = m_chart;
        QAbstractSeries *reference = m_reference;
        auto place = [chart, reference, items] {
            for (const auto &[item, point] : items)
                item->setPos(chart->mapToPosition(point, reference)
                             - QPointF(0, item->boundingRect().height()));
        };
        QObject::connect(m_chart, &QChart::plotAreaChanged, m_chart, place);
        place();
    }

    const ChartRecord &m_record;
    QChart *m_chart;
    Values m_x, m_y;
    Range m_yRange;
    QAbstractAxis *m_axisX = nullptr;
    QAbstractAxis *m_axisY = nullptr;
    QLineSeries *m_reference = nullptr;
};

} // namespace

double roundStep(double lo, double hi, int maxSteps, bool wholeNumbers)
{
    if (!(hi > lo) || !std::isfinite(hi - lo))
        return 1.0;
    const double rough = (hi - lo) / std::max(maxSteps, 1);
    double power = cleanMath::pow(10.0, std::floor(cleanMath::log10(rough)));
    if (wholeNumbers)
        power = std::max(power, 1.0);
    for (;;) {
        for (const double factor : {1.0, 2.0, 2.5, 5.0}) {
            const double step = factor * power;
            if (wholeNumbers && step != std::floor(step))
                continue;
            const double steps
                = wholeSteps(hi, step, std::ceil) / step - wholeSteps(lo, step, std::floor) / step;
            if (std::nearbyint(steps) <= maxSteps)
                return step;
        }
        power *= 10.0;
    }
}

QChart *renderChart(const ChartRecord &chartRecord)
{
    auto *chart = new QChart;
    ChartBuilder(chartRecord, chart).build();
    return chart;
}

namespace {

// The chart laid out at layoutSize, drawn scaled into the target.
void renderLaidOut(const ChartRecord &chartRecord, QPainter &painter, const QRectF &target,
                   const QSizeF &layoutSize)
{
    QGraphicsScene scene;
    QChart *chart = renderChart(chartRecord);
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), layoutSize));
    if (QGraphicsLayout *layout = chart->layout())
        layout->activate();
    scene.render(&painter, target, QRectF(QPointF(0, 0), layoutSize));
}

} // namespace

void paintChart(const ChartRecord &chartRecord, QPainter &painter, const QRectF &target)
{
    renderLaidOut(chartRecord, painter, target, target.size());
}

void printChart(const ChartRecord &chartRecord, QPainter &painter, const QSizeF &shownSize)
{
    const QRectF page = painter.viewport();
    const QSizeF layoutSize = shownSize.isEmpty() ? page.size() : shownSize;
    QRectF target(QPointF(0, 0), layoutSize.scaled(page.size(), Qt::KeepAspectRatio));
    target.moveCenter(page.center());
    renderLaidOut(chartRecord, painter, target, layoutSize);
}
