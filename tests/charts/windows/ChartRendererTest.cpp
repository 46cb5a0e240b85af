#include "charts/windows/ChartRenderer.h"
#include "charts/ChartSetup.h"
#include "foundation/CurveChoices.h"
#include "foundation/FittedFunctions.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "foundation/StructureChoices.h"
#include "foundation/modGrafOlect.h"
#include "foundation/modOCcolor.h"
#include "platform/Geometry.h"

#include "common/TestSupport.h"
#include "common/windows/ChartTexts.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QDir>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGuiApplication>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPainter>
#include <QPalette>
#include <QScatterSeries>
#include <QValueAxis>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The chart as the chart window builds it: set-up, fill, header, axis alignment.
ChartRecord buildChart()
{
    ChartRecord chart;
    if (gbBalken) {
        SetupBarChart(chart);
        ChartData &bars = chart.group(1).data;
        for (int p = 1; p <= giBalkenPunkte1(1); ++p) {
            bars.setX(1, p, gGraphDat2(1, p).x);
            for (int s = 1; s <= gnBalkenReihen1; ++s)
                if (gGraphDat2(s, p).y > 0)
                    bars.setY(s, p, gGraphDat2(s, p).y);
        }
        for (int s = 1; s <= gnBalkenReihen2; ++s)
            for (int p = 1; p <= giBalkenPunkte1(2); ++p) {
                chart.group(2).data.setX(s, p, gGraphDat3(s, p).x);
                chart.group(2).data.setY(s, p, gGraphDat3(s, p).y);
            }
    } else {
        SetupChart(chart);
        for (int s = 1; s <= gnKurven; ++s)
            for (int p = 1; p <= giPunkte(s); ++p)
                if (gGraphDat(s, p).x > 0 || gAnalyseWahl.BSAIndex == structureView::Homogeneity) {
                    chart.group(1).data.setX(s, p, gGraphDat(s, p).x);
                    chart.group(1).data.setY(s, p, gGraphDat(s, p).y);
                }
    }
    TitelBeschriften(chart, true, true);
    FinalizeChart(chart);
    return chart;
}

void barModel(int bars, int lines, const std::vector<std::vector<double>> &values)
{
    const int points = static_cast<int>(values[0].size());
    gbBalken = -1;
    gnBalkenReihen1 = static_cast<std::int16_t>(bars);
    gnBalkenReihen2 = static_cast<std::int16_t>(lines);
    giBalkenPunkte1.ReDim(0, bars);
    gsBalkenLegende1.ReDim(0, bars);
    gGraphDat2.ReDim(0, bars, 0, points);
    giBalkenPunkte2.ReDim(0, lines);
    gsBalkenLegende2.ReDim(0, lines);
    gGraphDat3.ReDim(0, lines, 0, points);
    gBestand.nStuf = static_cast<std::int16_t>(points);
    gXMin = gYMin = 99999;
    gXMax = gYMax = 0;
    for (int p = 1; p <= points; ++p) {
        gBestand.mBHD(p) = 10 + 4 * (p - 1);
        gXMin = std::min(gXMin, gBestand.mBHD(p));
        gXMax = std::max(gXMax, gBestand.mBHD(p));
    }
    for (int s = 1; s <= bars + lines; ++s)
        for (int p = 1; p <= points; ++p) {
            const xyDat point {gBestand.mBHD(p),
                               values[static_cast<size_t>(s - 1)][static_cast<size_t>(p - 1)]};
            (s <= bars ? gGraphDat2(s, p) : gGraphDat3(s - bars, p)) = point;
            gYMin = std::min(gYMin, point.y);
            gYMax = std::max(gYMax, point.y);
        }
    for (int s = 1; s <= bars; ++s)
        giBalkenPunkte1(s) = static_cast<std::int16_t>(points);
    for (int s = 1; s <= lines; ++s) {
        giBalkenPunkte2(s) = static_cast<std::int16_t>(points);
        gsBalkenLegende2(s) = QStringLiteral("Gleichgewichtskurve");
    }
}

void lineModel(const std::vector<std::vector<xyDat>> &series)
{
    const int n = static_cast<int>(series.size());
    int points = 0;
    for (const auto &s : series)
        points = std::max(points, static_cast<int>(s.size()));
    gbBalken = 0;
    gnKurven = static_cast<std::int16_t>(n);
    giPunkte.ReDim(0, n);
    gsLegende.ReDim(0, n);
    gbReiheLinie.ReDim(0, n);
    gbReiheSymbol.ReDim(0, n);
    glReiheFarbe.ReDim(0, n);
    gGraphDat.ReDim(0, n, 0, points);
    gXMin = gYMin = 99999;
    gXMax = gYMax = 0;
    for (int s = 1; s <= n; ++s) {
        giPunkte(s) = static_cast<std::int16_t>(series[static_cast<size_t>(s - 1)].size());
        for (int p = 1; p <= giPunkte(s); ++p) {
            const xyDat d = series[static_cast<size_t>(s - 1)][static_cast<size_t>(p - 1)];
            gGraphDat(s, p) = d;
            gXMin = std::min(gXMin, d.x);
            gXMax = std::max(gXMax, d.x);
            gYMin = std::min(gYMin, d.y);
            gYMax = std::max(gYMax, d.y);
        }
    }
}

// The rendered chart laid out in a scene, as a chart view shows it (legend markers, label
// positions and visibility exist only then).
struct LaidOut
{
    explicit LaidOut(const ChartRecord &chartRecord, QSizeF size = {800, 500})
        : chart(renderChart(chartRecord))
    {
        scene.addItem(chart);
        chart->setGeometry(QRectF(QPointF(0, 0), size));
        chart->layout()->activate();
        // Labels and header fitted to the plot lay the chart out once more.
        QCoreApplication::processEvents();
        chart->layout()->activate();
    }
    QChart *operator->() const { return chart; }
    QChart &operator*() const { return *chart; }

    QGraphicsScene scene;
    QChart *chart;
};

template<class T> QList<T *> seriesNamed(QChart &chart, const QString &name)
{
    QList<T *> found;
    for (QAbstractSeries *s : chart.series())
        if (s->objectName() == name)
            if (auto *t = qobject_cast<T *>(s))
                found << t;
    return found;
}

QStringList legendTexts(QChart &chart)
{
    QStringList texts;
    for (QLegendMarker *m : chart.legend()->markers())
        if (m->isVisible())
            texts << m->label();
    return texts;
}

// Writes the chart as a picture a reviewer can open (tests' build folder, chart-pictures/) and
// returns it.
QImage savePicture(const ChartRecord &chartRecord, const QString &name)
{
    QImage image(1000, 650, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintChart(chartRecord, painter, QRectF(0, 0, image.width(), image.height()));
    }
    QDir().mkpath(QStringLiteral("chart-pictures"));
    EXPECT_TRUE(image.save(QStringLiteral("chart-pictures/%1.png").arg(name)));
    return image;
}

int pixelsOf(const QImage &image, const QColor &colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

class ChartRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ModOCcolorSet(gOCFarbe);
        gProgSet.KeyiModell = planningMode::StructureAnalysis;
        gProgSet.BHDk = 4;
        gAnalyseWahl.BSAIndex = structureView::Diameter;
        gBestand.KeyFeld = QStringLiteral("Demo");
    }
};

TEST_F(ChartRendererTest, HarvestPlanBarsStandAtTheClassMidpointsUnderTheCurve)
{
    gProgSet.KeyiModell = planningMode::HarvestPlanning;
    barModel(3, 1,
             {{120, 90, 70, 52, 40, 30, 22, 15, 10, 6},
              {110, 84, 66, 50, 38, 28, 20, 14, 9, 5},
              {10, 6, 4, 2, 2, 2, 2, 1, 1, 1},
              {115, 88, 67, 51, 39, 29, 21, 15, 10, 7}});
    gsBalkenLegende1(1) = QStringLiteral("Baumzahl ( 2005 )");
    gsBalkenLegende1(2) = QStringLiteral("Baumzahl ( 2010 )");
    gsBalkenLegende1(3) = QStringLiteral("Nutzung");
    gGraphikTitel = QStringLiteral("Nutzungsplanung -- Demo");
    gsXTitel = QStringLiteral("BHD (cm)");
    gsYTitel = QStringLiteral("Baumzahl (N/ha)");
    const ChartRecord chartRecord = buildChart();
    LaidOut chart(chartRecord);

    for (int p = 1; p <= 10; ++p) {
        double centres = 0;
        for (int s = 1; s <= 3; ++s) {
            const auto bars = seriesNamed<QAreaSeries>(*chart, QStringLiteral("bars 1.%1").arg(s));
            ASSERT_EQ(bars.size(), 1) << s;
            const QList<QPointF> outline = bars[0]->upperSeries()->points();
            ASSERT_EQ(outline.size(), 40) << s;
            const QPointF left = outline[4 * (p - 1) + 1];
            const QPointF right = outline[4 * (p - 1) + 2];
            EXPECT_DOUBLE_EQ(left.y(), gGraphDat2(s, p).y);
            EXPECT_GT(right.x(), left.x());
            centres += (left.x() + right.x()) / 2;
        }
        EXPECT_NEAR(centres / 3, gBestand.mBHD(p), 1e-9) << p; // the group of bars centred on the class
    }
    const auto curve = seriesNamed<QLineSeries>(*chart, QStringLiteral("line 2.1"));
    ASSERT_EQ(curve.size(), 1);
    EXPECT_EQ(curve[0]->count(), 10);
    EXPECT_EQ(curve[0]->pen().width(), 3);
    EXPECT_EQ(curve[0]->pen().color(), colorFromBgr(std::uint32_t(gOCFarbe(1))));

    auto *x = qobject_cast<QCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->min(), 6); // gXMin minus the class width
    EXPECT_EQ(x->max(), 46);
    EXPECT_EQ(x->categoriesLabels().first(), QStringLiteral("10"));
    EXPECT_EQ(x->endValue(QStringLiteral("46")), 46);
    auto *y = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->min(), 0);
    EXPECT_DOUBLE_EQ(y->max(), 120 + 120 / 15.0);
    // Round ticks, not a quarter of the maximum: 128 / 8 steps = 16, rounded up to 20.
    EXPECT_EQ(y->tickType(), QValueAxis::TicksDynamic);
    EXPECT_EQ(y->tickAnchor(), 0);
    EXPECT_EQ(y->tickInterval(), 20);
    EXPECT_EQ(legendTexts(*chart),
              (QStringList {"Baumzahl ( 2005 )", "Baumzahl ( 2010 )", "Nutzung", "Gleichgewichtskurve"}));
    EXPECT_EQ(chart->title(), gGraphikTitel);
    EXPECT_EQ(chart->titleBrush().color(), QGuiApplication::palette().color(QPalette::WindowText));

    const QImage image = savePicture(chartRecord, QStringLiteral("harvest_plan"));
    EXPECT_GT(pixelsOf(image, colorFromBgr(std::uint32_t(gOCFarbe(3)))), 500); // the red bars are drawn
}

TEST_F(ChartRendererTest, LogarithmicBarAxisStartsAtAPowerOfTen)
{
    gProgSet.bPlwKurve = -1;
    gPlanParameter.YAchsenSkala = curveAxis::Logarithmic;
    barModel(2, 0, {{3.5, 120, 60, 30, 14, 7}, {0, 20, 15, 8, 5, 3.5}});
    gsBalkenLegende1(1) = QStringLiteral("Fi + Ta + Bu");
    gsBalkenLegende1(2) = QStringLiteral("Alle Nutzung");
    gsYTitel = QStringLiteral("Baumzahl (N/ha)");
    const ChartRecord chartRecord = buildChart();
    ASSERT_EQ(chartRecord.axisY.min, 0.0); // FinalizeChart's floor
    LaidOut chart(chartRecord);
    auto *y = qobject_cast<QLogValueAxis *>(chart->axes(Qt::Vertical).value(0));
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->min(), 1);
    EXPECT_DOUBLE_EQ(y->max(), 128);
    // The bars rise from the axis start; the empty class gets no bar.
    const auto bars = seriesNamed<QAreaSeries>(*chart, QStringLiteral("bars 1.2"));
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(bars[0]->upperSeries()->count(), 20);
    EXPECT_EQ(bars[0]->upperSeries()->at(0).y(), 1);
    savePicture(chartRecord, QStringLiteral("logarithmic_bars"));
}

TEST_F(ChartRendererTest, InterrelationShowsSymbolsWithoutLinesAndTheFittedLine)
{
    gAnalyseWahl.BSAIndex = structureView::Interrelation;
    std::vector<xyDat> pairs, fitted;
    for (int i = 1; i <= 12; ++i) {
        pairs.push_back({10.0 + 3 * i, 8 + 1.4 * i + (i % 3) * 2.0});
        fitted.push_back({10.0 + 3 * i, 8.5 + 1.5 * i});
    }
    lineModel({pairs, fitted});
    gbNurLinien = -1;
    gbReiheSymbol(1) = -1;
    glReiheFarbe(1) = gOCFarbe(3);
    gbReiheLinie(2) = -1;
    gsLegende(1) = QStringLiteral("BHD 8- 20");
    gsLegende(2) = QStringLiteral("Funktion");
    const ChartRecord chartRecord = buildChart();
    LaidOut chart(chartRecord);
    EXPECT_TRUE(seriesNamed<QLineSeries>(*chart, QStringLiteral("line 1.1")).isEmpty());
    const auto symbols = seriesNamed<QScatterSeries>(*chart, QStringLiteral("symbols 1.1"));
    ASSERT_EQ(symbols.size(), 1);
    EXPECT_EQ(symbols[0]->count(), 12);
    EXPECT_EQ(symbols[0]->markerShape(), QScatterSeries::MarkerShapeCircle);
    EXPECT_EQ(symbols[0]->color(), colorFromBgr(std::uint32_t(gOCFarbe(3))));
    EXPECT_EQ(seriesNamed<QLineSeries>(*chart, QStringLiteral("line 1.2")).size(), 1);
    EXPECT_TRUE(seriesNamed<QScatterSeries>(*chart, QStringLiteral("symbols 1.2")).isEmpty()); // size 0
    auto *x = qobject_cast<QValueAxis *>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->min(), 13); // kind 3: from gXMin
    EXPECT_EQ(legendTexts(*chart), (QStringList {"BHD 8- 20", "Funktion"}));
    savePicture(chartRecord, QStringLiteral("interrelation"));
}

TEST_F(ChartRendererTest, LorenzCurveTwoLinesFromTheOrigin)
{
    gAnalyseWahl.BSAIndex = structureView::Homogeneity;
    lineModel({{{0, 0}, {20, 5}, {40, 14}, {60, 28}, {80, 50}, {100, 100}},
               {{0, 0}, {20, 20}, {40, 40}, {60, 60}, {80, 80}, {100, 100}}});
    for (int s = 1; s <= 2; ++s) {
        gbReiheLinie(s) = -1;
        glReiheFarbe(s) = gOCFarbe(s);
    }
    gsLegende(1) = QStringLiteral("H = .42");
    gsLegende(2) = QStringLiteral("Maximale Homogenität");
    gsXTitel = QStringLiteral("Kum. N/BHD-Klass(%)");
    const ChartRecord chartRecord = buildChart();
    LaidOut chart(chartRecord);
    for (int s = 1; s <= 2; ++s) {
        const auto line = seriesNamed<QLineSeries>(*chart, QStringLiteral("line 1.%1").arg(s));
        ASSERT_EQ(line.size(), 1);
        EXPECT_EQ(line[0]->count(), 6); // the origin is drawn in the Lorenz view
        EXPECT_EQ(line[0]->pen().color(), colorFromBgr(std::uint32_t(gOCFarbe(s))));
    }
    auto *x = qobject_cast<QValueAxis *>(chart->axes(Qt::Horizontal).value(0));
    EXPECT_EQ(x->min(), 0);
    EXPECT_EQ(x->max(), 100);
    auto *y = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
    EXPECT_DOUBLE_EQ(y->max(), 100 + 100 / 15.0);
    EXPECT_EQ(y->tickType(), QValueAxis::TicksDynamic);
    EXPECT_EQ(y->tickInterval(), 50); // FnGridLineSpace(100)
    const QImage image = savePicture(chartRecord, QStringLiteral("lorenz"));
    EXPECT_GT(pixelsOf(image, colorFromBgr(std::uint32_t(gOCFarbe(1)))), 100);
}

TEST_F(ChartRendererTest, HoleSplitsALine)
{
    ChartRecord chartRecord;
    ChartData &data = chartRecord.group(1).data;
    data.layout = chartCode::layoutOwnX;
    data.setNumSeries(1);
    data.setNumPoints(1, 5);
    for (int p : {1, 2, 4, 5}) {
        data.setX(1, p, p);
        data.setY(1, p, p * p);
    }
    chartRecord.group(1).labels << QStringLiteral("Reihe");
    chartRecord.group(1).style(1).symbolShape = chartCode::symbolNone;
    LaidOut chart(chartRecord);
    const auto pieces = seriesNamed<QLineSeries>(*chart, QStringLiteral("line 1.1"));
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(pieces[0]->points(), (QList<QPointF> {{1, 1}, {2, 4}}));
    EXPECT_EQ(pieces[1]->points(), (QList<QPointF> {{4, 16}, {5, 25}}));
    EXPECT_EQ(legendTexts(*chart), QStringList {"Reihe"}); // one entry for both pieces
}

TEST_F(ChartRendererTest, DegenerateChartsRenderWithoutError)
{
    struct Case
    {
        const char *name;
        std::function<ChartRecord()> make;
    };
    const Case cases[] = {
        {"empty record", [] { return ChartRecord {}; }},
        {"no series",
         [] {
             gnKurven = 0;
             gXMin = gYMin = 99999; // a writer that saw no point
             gXMax = gYMax = 0;
             return buildChart();
         }},
        {"minimum above maximum",
         [] {
             ChartRecord s;
             s.axisX.min = 5;
             s.axisX.max = 2;
             s.axisY.min = 3;
             s.axisY.max = 3;
             return s;
         }},
        {"grid spacing 0",
         [] {
             ChartRecord s;
             s.axisY.min = 0;
             s.axisY.max = 10;
             s.axisY.grid = {0.0, chartCode::linePatternSolid, 0xCCCCCCu};
             return s;
         }},
        {"logarithmic without values",
         [] {
             ChartRecord s;
             s.axisY.logarithmic = true;
             s.axisY.min = 0;
             s.axisY.max = 0;
             return s;
         }},
    };
    for (const Case &c : cases) {
        const ChartRecord chartRecord = c.make();
        LaidOut chart(chartRecord);
        ASSERT_EQ(chart->axes(Qt::Horizontal).size(), 1) << c.name;
        QImage image(300, 200, QImage::Format_ARGB32);
        QPainter painter(&image);
        paintChart(chartRecord, painter, QRectF(0, 0, 300, 200));
        if (QString(c.name) == u"minimum above maximum") {
            auto *x = qobject_cast<QValueAxis *>(chart->axes(Qt::Horizontal).value(0));
            auto *y = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
            EXPECT_EQ(x->min(), 0);
            EXPECT_EQ(x->max(), 1);
            EXPECT_EQ(y->max(), 1);
        }
        if (QString(c.name) == u"grid spacing 0") {
            // No spacing of the set-up: a round step of its own (0 .. 10 in 5 steps of 2).
            auto *y = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
            EXPECT_EQ(y->tickType(), QValueAxis::TicksDynamic);
            EXPECT_EQ(y->tickInterval(), 2);
        }
        if (QString(c.name) == u"logarithmic without values") {
            auto *y = qobject_cast<QLogValueAxis *>(chart->axes(Qt::Vertical).value(0));
            EXPECT_EQ(y->min(), 1);
            EXPECT_EQ(y->max(), 10);
        }
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST_F(ChartRendererTest, WhiteLegendGetsADarkGroundAndLabelsStandAtTheirPoint)
{
    ChartRecord chartRecord;
    chartRecord.axisX.min = 0;
    chartRecord.axisX.max = 10;
    chartRecord.axisY.min = 0;
    chartRecord.axisY.max = 10;
    chartRecord.legend.color = 0xFFFFFF;
    chartRecord.labels.push_back(
        {1, 4, 6, 1, QStringLiteral("117"), {QStringLiteral("Arial"), 10.0, true, std::nullopt}});
    LaidOut chart(chartRecord, {600, 400});
    EXPECT_TRUE(chart->legend()->isBackgroundVisible());
    EXPECT_EQ(chart->legend()->brush().color(), colorFromBgr(0x333333));
    EXPECT_EQ(chart->legend()->labelColor(), QColor(Qt::white));
    QGraphicsSimpleTextItem *label = nullptr;
    for (QGraphicsItem *item : chart->childItems())
        if (auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item); text && text->text() == u"117")
            label = text;
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->font().bold());
    const QPointF at = chart->mapToPosition(QPointF(4, 6));
    EXPECT_NEAR(label->pos().x(), at.x(), 0.5);
    EXPECT_NEAR(label->pos().y() + label->boundingRect().height(), at.y(), 0.5);
}

} // namespace

// A printed chart fills the printable area as far as its proportions allow, centred: a chart shown at
// 1400 x 850 on an A4 page across (1123 x 794 at 96 dpi) takes the full width and 1123 * 850 / 1400 = 682
// of the height; on a page upright the full width of 794 and 482 of the height. The chart's ground lies a
// few pixels inside its rectangle.
TEST_F(ChartRendererTest, PrintedChartFillsThePageKeepingItsProportions)
{
    lineModel({{{10, 5}, {20, 8}, {30, 4}}});
    gbReiheLinie(1) = -1;
    const ChartRecord chartRecord = buildChart();
    struct Case
    {
        QSize page;
        QRect chart;
    };
    const Case cases[] = {{{1123, 794}, {0, 56, 1123, 682}}, {{794, 1123}, {0, 320, 794, 482}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page.width());
        QImage page(c.page, QImage::Format_ARGB32);
        page.fill(Qt::transparent);
        {
            QPainter painter(&page);
            printChart(chartRecord, painter, QSizeF(1400, 850));
        }
        QRect painted;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qAlpha(page.pixel(x, y)) != 0)
                    painted |= QRect(x, y, 1, 1);
        const int inset = c.page.width() / 100;
        EXPECT_LE(std::abs(painted.left() - c.chart.left()), inset) << painted.left();
        EXPECT_LE(std::abs(painted.right() - c.chart.right()), inset) << painted.right();
        EXPECT_LE(std::abs(painted.top() - c.chart.top()), inset) << painted.top();
        EXPECT_LE(std::abs(painted.bottom() - c.chart.bottom()), inset) << painted.bottom();
    }
}

// Tick steps of 1, 2, 2.5 or 5 times a power of ten, the smallest whose whole steps around the range are at
// most 8. Golden values by hand: range / 8 gives the least step, the next round step up whose steps from
// the multiple below lo to the one above hi number at most 8.
TEST(RoundStep, IsTheSmallestRoundStepWithAtMostEightSteps)
{
    struct Case
    {
        double lo, hi, step;
    };
    const Case cases[] = {
        {0, 209.481, 50}, // 26.2 least; 25 would need 9 steps (0 .. 225)
        {0, 128, 20}, // 16 least
        {1975, 2015, 5}, // 5 least; 1975 .. 2015 in 8 steps
        {13, 46, 5}, // 4.1 least; 2.5 needs 14 steps (12.5 .. 47.5), 5 needs 8 (10 .. 50)
        {0, 17, 2.5}, // 2.1 least; 2 needs 9 steps (0 .. 18)
        {0, 0.9, 0.2}, // 0.1 needs 9 steps
        {-3, 7, 2}, // 1.25 least; 2 from -4 to 8 needs 6
        {3, 3, 1}, // no range
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(roundStep(c.lo, c.hi), c.step) << c.lo << " .. " << c.hi;
}

// An axis of whole units (calendar years) takes the smallest whole round step: no 2.5 below 10 and nothing
// below 1. Golden values by hand as above, the non-whole steps skipped.
TEST(RoundStep, OfWholeUnitsIsAWholeNumber)
{
    struct Case
    {
        double lo, hi, step, anyStep;
    };
    const Case cases[] = {
        {1995, 2015, 5, 2.5}, // 2.5 least; 2 needs 11 steps (1994 .. 2016), 5 needs 4
        {1990, 2007, 5, 2.5}, // 2.125 least; 2 needs 9 steps (1990 .. 2008)
        {2003, 2005, 1, 0.25}, // one survey's axis, a year to either side
        {2004, 2009, 1, 1}, // 0.625 least: 1 is whole already
        {0, 17, 5, 2.5}, // 2 needs 9 steps (0 .. 18)
        {1900, 2100, 25, 25}, // 25 is whole
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(roundStep(c.lo, c.hi, 8, true), c.step) << c.lo << " .. " << c.hi;
        EXPECT_DOUBLE_EQ(roundStep(c.lo, c.hi), c.anyStep) << c.lo << " .. " << c.hi;
    }
}

// A time axis writes its years without group separator ("1975", never "1.975"), its other numbers with the
// locale's decimal comma, and no value falls outside the axis.
TEST_F(ChartRendererTest, TimeAxisShowsYearsWithoutSeparatorAndEveryValue)
{
    gAnalyseWahl.BSAIndex = structureView::CalendarYear;
    lineModel({{{1975, 2.5}, {1985, 3.25}, {1995, 4.0}, {2005, 4.75}, {2015, 5.5}}});
    gbReiheLinie(1) = -1;
    gsLegende(1) = QStringLiteral("H = 3,33");
    ChartRecord chartRecord = buildChart();
    chartRecord.axisY.max = 5.0; // a set-up range below the largest value
    LaidOut chart(chartRecord);
    const QStringList texts = shownTexts(*chart);
    EXPECT_TRUE(texts.contains(QStringLiteral("1975"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("2015"))) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.join(u'|').contains(QStringLiteral("1.9"))) << texts.join(u'|').toStdString();
    auto *y = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
    ASSERT_NE(y, nullptr);
    EXPECT_GE(y->max(), 5.5);
    EXPECT_TRUE(texts.contains(QStringLiteral("0,5")) || texts.contains(QStringLiteral("2,5"))
                || texts.contains(QStringLiteral("1,5")))
        << texts.join(u'|').toStdString();
}

// The view over calendar years labels whole years only, in the desktop's form: the three inventories of a
// company inventory, ten years apart, once gave ticks every 2.5 years ("1997,5", "2002,5"). So does any
// axis whose values are all whole; one of other values keeps its finer step.
TEST_F(ChartRendererTest, AYearAxisLabelsWholeYearsOnly)
{
    struct Case
    {
        const char *name;
        std::vector<double> years;
        QStringList labels; // the years the axis names, by hand from the step of RoundStep's cases
    };
    const Case cases[] = {
        {"three inventories", {1995, 2005, 2015}, {"1995", "2000", "2005", "2010", "2015"}},
        {"surveys 17 years apart", {1990, 1998, 2007}, {"1990", "1995", "2000", "2005"}},
        {"one survey", {2004}, {"2003", "2004", "2005"}},
    };
    gAnalyseWahl.BSAIndex = structureView::CalendarYear;
    const QLocale locale;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<xyDat> points;
        for (const double year : c.years)
            points.push_back({year, 40.0 + 0.37 * (year - 1990)});
        lineModel({points});
        gbReiheLinie(1) = -1;
        gsLegende(1) = QStringLiteral("Schwachholz");
        LaidOut chart(buildChart());
        auto *x = qobject_cast<QValueAxis *>(chart->axes(Qt::Horizontal).value(0));
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->tickInterval(), std::floor(x->tickInterval()));
        EXPECT_GE(x->tickInterval(), 1.0);
        const QStringList texts = shownTexts(*chart);
        for (const QString &year : c.labels)
            EXPECT_TRUE(texts.contains(year))
                << year.toStdString() << " in " << texts.join(u'|').toStdString();
        // No year between two: neither in the desktop's form nor in the other one.
        for (int year = int(x->min()); year < int(x->max()); ++year)
            for (const QString &half :
                 {locale.toString(year + 0.5), QString::number(year + 0.5), locale.toString(year + 0.25)})
                EXPECT_FALSE(texts.contains(half)) << half.toStdString();
    }

    // Diameters of half centimetres keep the finer step: the axis from 0.5 (a class width below the first
    // class) to 17.5 cm has 2.5 cm between its ticks, as RoundStep's case of 0 .. 17.
    gAnalyseWahl.BSAIndex = structureView::Diameter;
    lineModel({{{4.5, 3}, {8.5, 5}, {12.5, 4}, {17.5, 2}}});
    LaidOut chart(buildChart());
    auto *x = qobject_cast<QValueAxis *>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->min(), 0.5);
    EXPECT_EQ(x->tickInterval(), 2.5);
}

// A set-up range of a single value (the years of the surveys with trees, when only the last survey has
// them) hides no point: the axis takes in every drawn value, and a lone value stands inside it.
TEST_F(ChartRendererTest, AnAxisSetUpOnOneValueShowsEveryPoint)
{
    struct Case
    {
        const char *name;
        std::vector<QPointF> points;
        double lo, hi; // the x axis expected
    };
    const Case cases[] = {
        {"three surveys", {{1995, 0}, {2005, 0}, {2015, 82}}, 1995, 2015},
        {"one survey", {{2015, 82}}, 2014, 2016},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChartRecord chartRecord;
        chartRecord.axisX.min = 2015;
        chartRecord.axisX.max = 2015;
        chartRecord.axisY.min = 0;
        chartRecord.axisY.max = 90;
        ChartData &data = chartRecord.group(1).data;
        data.setNumSeries(1);
        data.setNumPoints(1, int(c.points.size()));
        for (int p = 1; p <= int(c.points.size()); ++p) {
            data.setX(1, p, c.points[size_t(p - 1)].x());
            data.setY(1, p, c.points[size_t(p - 1)].y());
        }
        LaidOut chart(chartRecord);
        auto *x = qobject_cast<QValueAxis *>(chart->axes(Qt::Horizontal).value(0));
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->min(), c.lo);
        EXPECT_EQ(x->max(), c.hi);
    }
}

// In a narrow chart nothing is shortened to "...": the class labels thin out to every n-th, the header
// wraps at blanks.
TEST_F(ChartRendererTest, NarrowChartShortensNoText)
{
    std::vector<double> stems;
    for (int p = 0; p < 18; ++p)
        stems.push_back(100.0 / (p + 1));
    barModel(1, 0, {stems});
    gsBalkenLegende1(1) = QStringLiteral("Verbleibender Bestand");
    gGraphikTitel
        = QStringLiteral("Bestandesparameter über Durchmesser - Demo_Bergmischwald -- 2015 (Baumzahl "
                         "(N) -Demo_Bergmischwald");
    gsXTitel = QStringLiteral("BHD (cm)");
    gsYTitel = QStringLiteral("Baumzahl (N/ha)");
    const ChartRecord chartRecord = buildChart();
    for (const QSizeF size : {QSizeF(480, 400), QSizeF(1400, 800)}) {
        LaidOut chart(chartRecord, size);
        const QStringList texts = shownTexts(*chart);
        for (const QString &text : texts)
            EXPECT_FALSE(text.contains(QStringLiteral("...")) || text.contains(QChar(0x2026)))
                << size.width() << ": " << text.toStdString();
        const QString all = texts.join(u' ');
        for (const QString &word : gGraphikTitel.split(u' '))
            EXPECT_TRUE(all.contains(word)) << word.toStdString();
        auto *x = qobject_cast<QCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->categoriesLabels().first(), QStringLiteral("10"));
        if (size.width() > 1000)
            EXPECT_EQ(x->count(), 18) << "room for every class";
        else
            EXPECT_LT(x->count(), 18);
    }
}
