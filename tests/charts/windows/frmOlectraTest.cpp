// The chart window: which points of the series model it draws, its species caption, the read-out of the
// data coordinates under the pointer, its tree-number labels and its unload.
#include "charts/SeriesModels.h"
#include "charts/windows/ResultWindowTestHost.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "foundation/StructureChoices.h"
#include "platform/VbTypes.h"

#include "charts/ChartFiles.h"
#include "charts/windows/frmOlectra.h"
#include "charts/windows/frmTabelle.h"
#include "foundation/modOCcolor.h"
#include "platform/Geometry.h"
#include "platform/TextCodec.h"

#include "common/TestSupport.h"

#include <QChart>
#include <QChartView>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Fixture for the chart window tests. gtest builds a new object for each test, so each one gets
// its own host, while the model and the choices are globals that outlive a test. SetUp therefore
// rewrites the settings that the tests share, and each test fills the model itself before it calls
// load().
class ChartWindow : public ::testing::Test
{
protected:
    // Runs after the host member is constructed, so the host is already registered when a test
    // loads a window. The X range of 10 to 30 set here is the one that the line-over-bars test
    // probes at its limits, and the title is compared again in the window, the header and the
    // exported text.
    void SetUp() override
    {
        ModOCcolorSet(gOCFarbe);
        gProgSet.KeyiModell = planningMode::StructureAnalysis;
        gGraphikTitel = QStringLiteral("Bestandesparameter über Durchmesser - Drei -- 1990");
        gXMin = 10;
        gXMax = 30;
        gYMin = 0;
        gYMax = 30;
    }

    // The chart window loaded on the model as it stands.
    frmOlectra &load()
    {
        frmOlectra *window = frmOlectra::load();
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // Destroyed after the test body: its destructor first withdraws the registration, then the
    // child-window area goes, taking along the windows still in it. A test that loads only one
    // window need not unload it.
    ResultWindowTestHost host;
};

// Line mode: one series whose point 1 lies at (0, 0), point 2 at (12, 0) and point 3 at (16, 5).
void lineSeries()
{
    // The model gets its counts first, one series of three points, and the 1-based indices below
    // stay within them. The points are chosen to tell the filters apart: both values 0, only Y 0,
    // neither 0.
    lineModel(1, 3);
    gGraphDat(1, 1) = {0.0, 0.0};
    gGraphDat(1, 2) = {12.0, 0.0};
    gGraphDat(1, 3) = {16.0, 5.0};
}

} // namespace

// Checks the loaded window from the outside in: its size, the placing of its parts, the chart's
// state, and its registration as the current chart window.
TEST_F(ChartWindow, LoadingLaysOutTheWindowAndInstallsItsChart)
{
    lineSeries();
    frmOlectra &window = load();
    EXPECT_EQ(window.windowTitle(), gGraphikTitel);
    // The expected height takes the way through whole pixels and back. With 15 twips to a pixel,
    // for instance, 13000 twips would lie between 866 and 867 pixels, so a comparison with 13000
    // itself would fail.
    EXPECT_EQ(window.heightTwips(), pixelsToTwips(twipsToPixels(13000)));
    // The chart fills the window above the strip of the species caption and the read-out.
    EXPECT_EQ(window.chartView()->geometry(), QRect(0, 0, window.width(), window.picPanel->y()));
    EXPECT_EQ(window.PicText->y(), window.picPanel->y());
    // Qt's bottom() and right() name the last pixel inside a rectangle, one less than top plus
    // height, hence the comparison with height and width less 1.
    EXPECT_LE(window.picPanel->geometry().bottom(), window.height() - 1);
    EXPECT_LE(window.picPanel->geometry().right(), window.width() - 1);
    EXPECT_LT(window.PicText->geometry().right(), window.picPanel->x());
    EXPECT_EQ(window.Chart2D1.header.text, gGraphikTitel);
    // Loading must leave batch mode both on the chart and on the data of group 1.
    EXPECT_FALSE(window.Chart2D1.batched);
    EXPECT_FALSE(window.Chart2D1.group(1).data.isBatched);
    EXPECT_EQ(chartWindowChart(), &window);
    EXPECT_NE(window.renderedChart(), nullptr);
    EXPECT_EQ(frmOlectra::load(), &window) << "one chart window at a time";
}

// Which points of line group 1 each view writes: (0, 0), (12, 0), (16, 5).
TEST_F(ChartWindow, LineGroupWritesThePointsTheViewDraws)
{
    // The two flags are the expected outcome: origin for the point (0, 0), zeroY for (12, 0). The
    // point (16, 5) has no flag because it is expected in each case.
    struct Case
    {
        structureView::View bsaIndex;
        structureParameter::Parameter bpid;
        bool origin, zeroY;
    };
    // Three outcomes occur: both zero points kept, only (12, 0) kept, or neither. In the diameter
    // view the parameter decides: the cumulative basal area keeps (12, 0), while height and the
    // height-diameter ratio drop it.
    for (const Case c :
         {Case {structureView::Homogeneity, structureParameter::TreeCount, true, true},
          Case {structureView::CalendarYear, structureParameter::TreeCount, false, true},
          Case {structureView::Interrelation, structureParameter::TreeCount, false, false},
          Case {structureView::Diameter, structureParameter::Height, false, false},
          Case {structureView::Diameter, structureParameter::HeightDiameterRatio, false, false},
          Case {structureView::Diameter, structureParameter::CumulativeBasalArea, false, true}}) {
        SCOPED_TRACE(testing::Message() << "view " << c.bsaIndex << ", parameter " << c.bpid);
        gAnalyseWahl.BSAIndex = c.bsaIndex;
        gAnalyseWahl.BPID = c.bpid;
        // The model and both choices have to stand before load(), as the window's points are
        // checked straight after it with no further call.
        lineSeries();
        frmOlectra &window = load();
        const ChartData &data = window.Chart2D1.group(1).data;
        // A point left out keeps its place as a missing value. The count stays 3 and (16, 5) is
        // still read at index 3, even where points 1 and 2 are absent.
        ASSERT_EQ(data.numPoints(1), 3);
        EXPECT_EQ(data.y(1, 1).has_value(), c.origin);
        EXPECT_EQ(data.x(1, 1).has_value(), c.origin);
        EXPECT_EQ(data.y(1, 2).has_value(), c.zeroY);
        EXPECT_EQ(data.x(1, 3), 16.0);
        EXPECT_EQ(data.y(1, 3), 5.0);
        // load() hands back a window that is already there, so each case must end by unloading its
        // own.
        host.unloadWindow(&window);
    }
}

// With no series at all, loading must still succeed and set the header; both chart groups then
// hold zero series.
TEST_F(ChartWindow, AnEmptyLineModelGivesTheSetUpWithoutPoints)
{
    lineModel(0, 0);
    frmOlectra &window = load();
    EXPECT_EQ(window.Chart2D1.group(1).data.numSeries(), 0);
    EXPECT_EQ(window.Chart2D1.group(2).data.numSeries(), 0);
    EXPECT_EQ(window.Chart2D1.header.text, gGraphikTitel);
}

// Bars of 0 or below are left out except in a view of the differences to the equilibrium curve, of the
// structure analysis as of harvest planning; a difference setting left over from the curve view does not
// reach the structure analysis' own bar views.
TEST_F(ChartWindow, BarGroupWritesNegativeBarsInEveryDifferenceView)
{
    // The field negative is the expected outcome, and it covers bars of exactly 0 as well as those
    // below.
    struct Case
    {
        planningMode::Mode keyiModell;
        bool curve;
        curveDisplay::Display plwDarstellung;
        bool negative;
    };
    const planningMode::Mode analysis = planningMode::StructureAnalysis,
                             harvest = planningMode::HarvestPlanning;
    // The third case is the left-over setting: Difference is still chosen, but the curve flag is
    // off, so the structure analysis drops the bars. Harvest planning shows them in its difference
    // view with the same flag off.
    for (const Case c : {Case {analysis, true, curveDisplay::Distribution, false},
                         Case {analysis, true, curveDisplay::Difference, true},
                         Case {analysis, false, curveDisplay::Difference, false},
                         Case {harvest, false, curveDisplay::Distribution, false},
                         Case {harvest, false, curveDisplay::Difference, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.keyiModell << ", curve " << c.curve << ", view " << c.plwDarstellung);
        gProgSet.KeyiModell = c.keyiModell;
        gProgSet.bPlwKurve = c.curve ? vbTrue : vbFalse;
        gPlanParameter.PlwDarstellung = c.plwDarstellung;
        // Two bar series of three points. Series 1 has X values 10, 14 and 18 and a constant
        // height of 5; series 2 has the heights 0, -2.5 and 3, one for each side of the rule and
        // one on its limit.
        barModel(2, 1, 3);
        for (int p = 1; p <= 3; ++p) {
            gGraphDat2(1, p) = {10.0 + 4 * (p - 1), 5.0};
            gGraphDat2(2, p) = {0.0, p == 1 ? 0.0 : (p == 2 ? -2.5 : 3.0)};
        }
        // Reference data filled by the free function with the expected flag. It is given its
        // series and point counts by hand first, then compared as a whole with what the window
        // shows.
        ChartData data;
        data.setNumSeries(2);
        data.setNumPoints(1, 3);
        data.setNumPoints(2, 3);
        fillBarGroup(data, c.negative);
        frmOlectra &window = load();
        const ChartData &shown = window.Chart2D1.group(1).data;
        EXPECT_EQ(shown.series, data.series) << "the window fills its bars as the free function does";
        EXPECT_EQ(shown.x(1, 2), 14.0);
        EXPECT_FALSE(shown.x(2, 2).has_value()) << "only series 1 carries the x values";
        EXPECT_EQ(shown.y(1, 2), 5.0);
        EXPECT_EQ(shown.y(2, 3), 3.0);
        // Point 2 is -2.5 and point 1 is 0. Both must share one fate, which shows that 0 counts
        // among the bars to be left out.
        EXPECT_EQ(shown.y(2, 2).has_value(), c.negative);
        EXPECT_EQ(shown.y(2, 1).has_value(), c.negative);
        host.unloadWindow(&window);
    }
}

TEST_F(ChartWindow, LineOverTheBarsKeepsToTheXRange)
{
    barModel(2, 1, 4);
    // One value just outside each limit of SetUp's range and one exactly on each. 10 and 30 belong
    // to the range; 9.999 and 30.001 do not.
    const double xs[] = {9.999, 10.0, 30.0, 30.001};
    for (int p = 1; p <= 4; ++p) {
        gGraphDat2(1, p) = {xs[p - 1], 1.0};
        // The line's heights are 2, 4, 6 and 8, so the 4 and 6 expected below identify points 2
        // and 3. The outer two become missing values without shortening the series, whose count
        // remains 4.
        gGraphDat3(1, p) = {xs[p - 1], 2.0 * p};
    }
    frmOlectra &window = load();
    const ChartData &line = window.Chart2D1.group(2).data;
    ASSERT_EQ(line.numPoints(1), 4);
    EXPECT_FALSE(line.y(1, 1).has_value());
    EXPECT_EQ(line.y(1, 2), 4.0);
    EXPECT_EQ(line.y(1, 3), 6.0);
    EXPECT_FALSE(line.y(1, 4).has_value());
}

TEST_F(ChartWindow, SpeciesCaptionNamesTheSpeciesShown)
{
    lineSeries();
    gBestand.nBArt = 3;
    gBestand.KeyBArt(1) = QStringLiteral("Fi");
    gBestand.KeyBArt(2) = QStringLiteral("Ta");
    gBestand.KeyBArt(3) = QStringLiteral("Bu");
    frmOlectra &window = load();
    // Each case sets the globals and expects the caption that LegendBArt() builds from them.
    struct Case
    {
        bool grouped;
        const char *sBArt;
        planningMode::Mode keyiModell;
        resultView::View iAnsicht;
        const char *caption;
    };
    const planningMode::Mode analysis = planningMode::StructureAnalysis,
                             harvest = planningMode::HarvestPlanning;
    const resultView::View none = resultView::None, plan = resultView::HarvestPlan;
    // Grouped species are listed in stand order. A single key is matched without regard to case
    // and shown in the stand's spelling, so "ta" gives "Ta". A key that the stand lacks leaves
    // only the prefix. The last case must clear the caption that the case before it wrote.
    for (const Case c : {Case {true, "", analysis, none, " Hauptbaumart: Fi, Ta, Bu"},
                         Case {false, "ta", analysis, none, " Hauptbaumart: Ta"},
                         Case {false, "Ki", analysis, none, " Hauptbaumart: "},
                         Case {false, "Fi", harvest, plan, " Hauptbaumart: Fi"},
                         Case {true, "", harvest, resultView::SurveyEvaluation, ""}}) {
        gProgSet.bBArtGruppen = c.grouped ? vbTrue : vbFalse;
        gProgSet.sBArt = QString::fromLatin1(c.sBArt);
        gProgSet.KeyiModell = c.keyiModell;
        gPlanParameter.iAnsicht = c.iAnsicht;
        // The caption is rebuilt from the globals at each call, so one loaded window serves all
        // cases.
        window.LegendBArt();
        EXPECT_EQ(window.TxtBArt->text(), QString::fromUtf8(c.caption)) << c.sBArt;
    }
}

// The read-out shows the data coordinates under the pointer. The plot area is fixed so that whole
// pixels fall on the values looked for: X 0 to 100000 and Y 0 to 100 over 1000 pixels each.
TEST_F(ChartWindow, ReadOutShowsTheDataCoordinatesUnderThePointer)
{
    lineSeries();
    frmOlectra &window = load();
    window.Chart2D1.axisX.min = 0;
    window.Chart2D1.axisX.max = 100000;
    window.Chart2D1.axisY.min = 0;
    window.Chart2D1.axisY.max = 100;
    // The order matters: chartReplaced() comes after the axis limits are changed, and the plot
    // area is then set on the chart that renderedChart() returns from that point on.
    window.chartReplaced();
    window.renderedChart()->setPlotArea(QRectF(100, 20, 1000, 1000));
    // Takes data coordinates, finds their pixel and passes it on in twips, the unit the handler
    // expects. One pixel is 100 in X and 0.1 in Y: the point (20000, 20) lies at pixel (300, 820),
    // since Y grows upwards from the plot's lower edge at 1020.
    const auto move = [&](double x, double y, std::int16_t button = 0) {
        const QPointF pixel = window.renderedChart()->mapToPosition(QPointF(x, y));
        window.Chart2D1_MouseMove(button, 0, float(pixel.x() * twipsPerPixel),
                                  float(pixel.y() * twipsPerPixel));
    };
    EXPECT_EQ(window.pixelToData(window.renderedChart()->mapToPosition(QPointF(20000, 20))),
              QPointF(20000, 20));

    move(20000, 20);
    EXPECT_FALSE(window.picPanel->isHidden());
    EXPECT_EQ(window.lblXD->text(), QStringLiteral("20000,0"));
    EXPECT_EQ(window.lblYH->text(), QStringLiteral("20,00"));

    // Y 20000 is far above the axis maximum of 100. Leaving the plot hides the panel and also
    // empties both fields, so no old value remains.
    move(20000, 20000);
    EXPECT_TRUE(window.picPanel->isHidden());
    EXPECT_EQ(window.lblXD->text(), QString());
    EXPECT_EQ(window.lblYH->text(), QString());

    // The lower limits themselves still count as inside.
    move(0, 0);
    EXPECT_FALSE(window.picPanel->isHidden());
    EXPECT_EQ(window.lblXD->text(), QStringLiteral("0,0"));
    EXPECT_EQ(window.lblYH->text(), QStringLiteral("0,00"));

    // -0.1 is just one pixel below the X axis, which is enough to hide the read-out.
    move(5, -0.1);
    EXPECT_TRUE(window.picPanel->isHidden());

    // Brings the panel back with known values. The two moves with a button held would otherwise
    // change the text or hide the panel, so unchanged contents show that they were ignored.
    move(20000, 20);
    move(50000, 50, 1);
    EXPECT_FALSE(window.picPanel->isHidden()) << "a move with a button held changes nothing";
    EXPECT_EQ(window.lblXD->text(), QStringLiteral("20000,0"));
    move(5, -0.1, 2);
    EXPECT_FALSE(window.picPanel->isHidden());
}

TEST_F(ChartWindow, TreeNumberLabelStandsAtItsDataPoint)
{
    lineSeries();
    frmOlectra &window = load();
    // The arguments are the label's position in the collection, the tree number, X, Y and the
    // anchor. Positions count from 1, whereas labels[] counts from 0.
    window.AddLabelBNr(1, 417, 16.0, 5.0, 4);
    window.AddLabelBNr(2, -3, 20.5, 7.25, 2);
    ASSERT_EQ(window.Chart2D1.labels.size(), 2u);
    const ChartLabel &label = window.Chart2D1.labels[0];
    EXPECT_EQ(label.text, QStringLiteral("417"));
    EXPECT_EQ(label.attachMethod, 1);
    EXPECT_EQ(label.x, 16.0);
    EXPECT_EQ(label.y, 5.0);
    EXPECT_EQ(label.anchor, 4);
    EXPECT_EQ(label.font.name, QStringLiteral("Arial"));
    EXPECT_EQ(label.font.size, 10.0);
    EXPECT_EQ(label.font.bold, true);
    EXPECT_EQ(window.Chart2D1.labels[1].text, QStringLiteral("-3"));
    // A label number beyond the collection is error 9 (the new label is added first).
    EXPECT_EQ(errorNumberOf([&] { window.AddLabelBNr(5, 1, 0, 0, 1); }), 9);
}

// Unloading the chart window must also destroy the table window and reset the global bar state, so
// that nothing of it reaches the next chart.
TEST_F(ChartWindow, UnloadingEndsBarModeAndClosesTheTableWindow)
{
    barModel(2, 1, 3);
    frmOlectra &window = load();
    QPointer<frmTabelle> table = frmTabelle::load();
    // Guarded pointers are needed because the reference window dangles once unloadWindow() has
    // deleted the frame. A QPointer turns null when its object is destroyed, which proves deletion
    // and not mere hiding.
    QPointer<frmOlectra> chart = &window;
    host.unloadWindow(&window);
    EXPECT_TRUE(chart.isNull());
    EXPECT_TRUE(table.isNull());
    EXPECT_EQ(host.resultArea()->subWindowList().size(), 0);
    EXPECT_FALSE(gbBalken);
    EXPECT_EQ(gnBalkenReihen1, 0);
    EXPECT_EQ(gnBalkenReihen2, 0);
    EXPECT_EQ(chartWindowChart(), nullptr);
}

// The window's export handlers: the chart data appended as text, the chart saved and loaded as a file.
TEST_F(ChartWindow, ExportHandlersWriteTheChartDataAndTheChartFile)
{
    lineSeries();
    frmOlectra &window = load();
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("daten.txt"));
    // The answer is queued before the click, since the handler asks for the file name while it
    // runs.
    scriptedDialogs().answerSaveFile(text);
    window.pbtTextdatei_Click();
    QFile written(text);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Compared byte for byte in Latin-1, where the title's umlaut is one byte, with CR LF line
    // ends. The export lists all three points, those with a zero included.
    EXPECT_EQ(written.readAll(),
              (gGraphikTitel
               + QStringLiteral("\r\n \r\nx: y: \r\n\r\n\r\nx-Werte\tReihe 1\r\n0\t0\r\n"
                                "12\t0\r\n16\t5\r\n"))
                  .toLatin1());

    const QString chart = dir.filePath(QStringLiteral("grafik.oc2"));
    scriptedDialogs().answerSaveFile(chart);
    window.pbtGraphSave_Click();
    EXPECT_TRUE(QFile::exists(chart));
    // Loads the very file that was just saved, so saving and loading are checked against each
    // other.
    scriptedDialogs().answerOpenFile(chart);
    window.pbtLaden_Click();
    EXPECT_EQ(window.Chart2D1.header.text, gGraphikTitel);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

// The three writers no control calls: each writes its table into the open file. The expected lines are
// the tables of the chart-data export's tests (its golden file for the bars).
TEST_F(ChartWindow, UncalledWritersWriteTheirTableIntoTheOpenFile)
{
    QTemporaryDir dir;
    // Runs one writer on a newly created file and returns the bytes written. The report is closed
    // before it is read back, and the "<missing>" text keeps a file that cannot be opened apart
    // from one that is rightly empty.
    const auto written = [&](const std::function<void(ReportFile &)> &write) {
        const QString path = dir.filePath(QStringLiteral("tabelle.txt"));
        QFile::remove(path);
        ReportFile file(path);
        file.open();
        write(file);
        file.close();
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    lineSeries();
    frmOlectra &window = load();
    EXPECT_EQ(written([&](ReportFile &f) { window.TextdateiDruckenLin(f); }),
              "x-Werte\tReihe 1\r\n0\t0\r\n12\t0\r\n16\t5\r\n");
    // Only the point with x and y both not 0, each value between blanks.
    EXPECT_EQ(written([&](ReportFile &f) { window.KurvenweiseSichern(f); }), "Reihe 1\r\n 16 \t 5 \r\n\r\n");
    // A line store has no bars to write.
    EXPECT_EQ(written([&](ReportFile &f) { window.TextdateiDruckenBar(f); }), "");

    // The store changes to bars while the window stays loaded: the writer must take its table from
    // the model as it stands at the call.
    barModel(2, 0, 3);
    gsBalkenLegende1(1) = QStringLiteral("Bestand");
    gsBalkenLegende1(2) = QStringLiteral("Nutzung");
    const double bars[2][3] = {{1, 2, 3}, {0.5, 0, 1}};
    for (int s = 1; s <= 2; ++s)
        for (int p = 1; p <= 3; ++p)
            gGraphDat2(s, p) = {6.0 + 4 * p, bars[s - 1][p - 1]};
    QFile golden(testFixture(QStringLiteral("chartexport/bars.txt")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray table = golden.readAll();
    // The golden file holds a whole export. Only the part from the column heading on is this
    // writer's output, so the text before it is cut off.
    EXPECT_EQ(written([&](ReportFile &f) { window.TextdateiDruckenBar(f); }),
              table.mid(table.indexOf("x-Werte")));
}
