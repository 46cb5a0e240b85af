// The redraw after a run: both result windows close, the series model is built for the view and the
// chart window opens on it; curve and plan charts from rows the saves stored.
#include "charts/SeriesModels.h"
#include "charts/windows/ResultWindowTestHost.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "platform/VbTypes.h"

#include "charts/ChartRedraw.h"
#include "charts/ResultWindowRequests.h"
#include "charts/windows/ChartRenderer.h"
#include "charts/windows/frmOlectra.h"
#include "charts/windows/frmTabelle.h"
#include "database/ModdbManagResults.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/modOCcolor.h"

#include "common/TestSupport.h"

#include <QChart>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

class ChartRedraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ModOCcolorSet(gOCFarbe);
        gBestand.KeyFeld = QStringLiteral("F1");
        gBestand.nBArt = 2;
        gBestand.KeyBArt(1) = QStringLiteral("Fi");
        gBestand.KeyBArt(2) = QStringLiteral("Ta");
        gBestand.nAufn = 2;
        gBestand.AufnDatum(1) = Date::fromYmd(1999, 10, 1);
        gBestand.AufnDatum(2) = Date::fromYmd(2004, 10, 1);
        gProgSet.DMin = 10.0f;
        gProgSet.bBArtGruppen = vbTrue;
        gBestand.StufBreite = 4;
        gProgSet.BHDk = 4; // the bar charts' x axis starts one class before the first
        gBestand.nStuf = 8;
        for (int k = 1; k <= 8; ++k)
            gBestand.mBHD(k) = 10.0 + 4 * (k - 1);
        gPlanParameter.PlwDarstellung = curveDisplay::Distribution;
        gPlanParameter.PlwGroesse = curveQuantity::TreeCount;
        gPlanParameter.iPlwVergleich = comparisonSeries::SecondarySpecies;
        gPlanParameter.NTZPeriodenArt = axisScale::Variable;
        gPlanParameter.gwBezug = stockReference::BasalArea;
        gPlanParameter.nPrognose = 2;
        gPlanParameter.PrognoseJahr(1) = 2009;
        gPlanParameter.PrognoseJahr(2) = 2014;
        giAufnAktuell = 2;
        giPrognAktuell = 1;
        gBArtVolDat.ReDim(0, 2);
        for (int s = 1; s <= 2; ++s)
            for (int k = 1; k <= 40; ++k)
                gBArtVolDat(s).vStuf(k) = 0.002 * k * k;
    }

    // The curves of both surveys as the curve run stores them: a falling curve over 8 classes of 4 cm,
    // the observed stand around it.
    void storeCurves()
    {
        createMissingDatabases(folder.path());
        DataEnv1.ConndbtZEF.setDatabasePath(folder.file(dbtZEFFileName));
        VbArray2<Aufnahme> stands(0, 2, 0, 2);
        VbArray2<PLWkurve> curves(0, 2, 0, 2);
        for (int a = 1; a <= 2; ++a)
            for (int s = 1; s <= 2; ++s) {
                stands(a, s).nStuf = 8;
                for (int k = 1; k <= 8; ++k) {
                    stands(a, s).mBHD(k) = static_cast<std::int16_t>(gBestand.mBHD(k));
                    stands(a, s).nBHDvDf(k) = static_cast<std::int16_t>(s * (60 / k + (k % 3) * 4));
                    stands(a, s).nBHDnDf(k) = stands(a, s).nBHDvDf(k);
                    curves(a, s).nPlwk(k) = s * 70.0 * std::exp(-0.35 * (k - 1));
                }
            }
        ASSERT_TRUE(dbPlwkSave(stands, curves));
    }

    // The plan of both forecast periods as the planning run stores it.
    void storePlan()
    {
        createMissingDatabases(folder.path());
        DataEnv1.ConndbtZEF.setDatabasePath(folder.file(dbtZEFFileName));
        VbArray2<Nutzung> plan(0, 2, 0, 2);
        for (int p = 1; p <= 2; ++p)
            for (int s = 1; s <= 2; ++s) {
                Nutzung &r = plan(p, s);
                r.nStuf = 8;
                for (int k = 1; k <= 8; ++k) {
                    r.mBHD(k) = static_cast<float>(gBestand.mBHD(k));
                    r.nRBHD(k) = static_cast<float>(s * (70.0 / k + 5));
                    r.nPBHD(k) = static_cast<float>(s * (65.0 / k + 6 - p));
                    r.nPlwk(k) = static_cast<float>(s * 70.0 * std::exp(-0.35 * (k - 1)));
                    r.nSNTZ(k) = static_cast<float>(k > 5 ? s * 2.5 : 0.0);
                }
            }
        ASSERT_TRUE(dbNTZSave(plan));
    }

    // Draws the chart window's chart into tests/chart-pictures/<name>.png of the build folder.
    void writePicture(const frmOlectra &window, const QString &name)
    {
        QDir dir(QCoreApplication::applicationDirPath());
        dir.cdUp();
        ASSERT_TRUE(dir.mkpath(QStringLiteral("chart-pictures")));
        QImage image(1200, 800, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintChart(window.Chart2D1, painter, QRectF(0, 0, 1200, 800));
        painter.end();
        EXPECT_TRUE(image.save(dir.filePath(QStringLiteral("chart-pictures/%1.png").arg(name))));
    }

    frmOlectra *shownChart() const
    {
        return qobject_cast<frmOlectra *>(host.loadedWindow(QStringLiteral("frmOlectra")));
    }

    TempProgramFolder folder;
    ResultWindowTestHost host;
    VbArray2<xyDat> points;
    VbArray2<ldbPlw> curveRecords;
    VbArray2<ldbNTZ> planRecords;
};

} // namespace

// What the redraw asks of the windows, and when: the old windows close before the series are built,
// the chart window opens on them afterwards, whatever the mode.
TEST_F(ChartRedraw, AsksToCloseBeforeBuildingAndToShowAfter)
{
    class Requests final : public ResultWindowRequests
    {
    public:
        void closeResultWindows() override { log.append(QStringLiteral("close:") + gsXTitel); }
        void showChartWindow() override { log.append(QStringLiteral("show:") + gsXTitel); }
        QStringList log;
    };
    struct Case
    {
        planningMode::Mode mode;
        QStringList log;
    };
    const Case cases[] = {
        {planningMode::HarvestPlanning, {"close:alt", "show:BHD (cm)"}},
        {planningMode::Mode(3), {"close:alt", "show:alt"}}, // no view of its own: nothing is set up
    };
    ResultWindowRequests *windows = &resultWindowRequests();
    for (const Case &c : cases) {
        Requests requests;
        setResultWindowRequests(&requests);
        gsXTitel = QStringLiteral("alt");
        gProgSet.KeyiModell = c.mode;
        gPlanParameter.iAnsicht = resultView::SurveyEvaluation;
        GraphikAktualisieren(points, curveRecords, planRecords);
        EXPECT_EQ(requests.log, c.log) << c.mode;
        setResultWindowRequests(windows);
    }
}

TEST_F(ChartRedraw, BothWindowsCloseBeforeTheNewChartOpens)
{
    gProgSet.KeyiModell = planningMode::HarvestPlanning;
    gPlanParameter.iAnsicht = resultView::SurveyEvaluation;
    ShowFensterUnload(); // neither open: nothing happens
    QPointer<frmOlectra> chart = frmOlectra::load();
    QPointer<frmTabelle> table = frmTabelle::load();
    ASSERT_TRUE(chart && table);
    GraphikAktualisieren(points, curveRecords, planRecords);
    EXPECT_TRUE(chart.isNull());
    EXPECT_TRUE(table.isNull());
    ASSERT_EQ(host.resultArea()->subWindowList().size(), 1);
    EXPECT_NE(shownChart(), nullptr);
    EXPECT_TRUE(shownChart()->subWindow()->isVisible());
}

// Planning mode 2 before a plan exists: the unload has ended the bar mode of the chart on show, no
// series are set up and the chart window opens with the axis titles set.
TEST_F(ChartRedraw, PlanningBeforeAPlanOpensTheChartWithTitlesAndNoSeries)
{
    barModel(3, 1, 5);
    ASSERT_NE(frmOlectra::load(), nullptr);
    gProgSet.KeyiModell = planningMode::HarvestPlanning;
    gPlanParameter.iAnsicht = resultView::SurveyEvaluation;
    GraphikAktualisieren(points, curveRecords, planRecords);
    EXPECT_FALSE(gbBalken);
    EXPECT_EQ(gnBalkenReihen1, 0);
    EXPECT_EQ(gnBalkenReihen2, 0);
    EXPECT_EQ(gsXTitel, QStringLiteral("BHD (cm)"));
    EXPECT_EQ(gsYTitel, QStringLiteral("Baumzahl"));
    ASSERT_NE(shownChart(), nullptr);
    EXPECT_EQ(shownChart()->Chart2D1.group(1).data.numSeries(), 0);
    EXPECT_EQ(shownChart()->Chart2D1.group(2).data.numSeries(), 0);
    EXPECT_FALSE(planRecords.isAllocated()) << "no plan is read";
}

TEST_F(ChartRedraw, CurveChartFromTheStoredCurves)
{
    storeCurves();
    gProgSet.KeyiModell = planningMode::StructureAnalysis;
    gProgSet.bPlwKurve = vbTrue;
    GraphikAktualisieren(points, curveRecords, planRecords);
    ASSERT_EQ(curveRecords.UBound(1), 2);
    frmOlectra *window = shownChart();
    ASSERT_NE(window, nullptr);
    const ChartData &bars = window->Chart2D1.group(1).data;
    const ChartData &line = window->Chart2D1.group(2).data;
    ASSERT_EQ(bars.numPoints(1), 8);
    ASSERT_EQ(line.numSeries(), 1);
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(bars.x(1, k), gBestand.mBHD(k));
        // Both species summed: the observed stems and the curve of survey 2.
        EXPECT_EQ(bars.y(1, k), curveRecords(2, 1).nRBHD(k) + curveRecords(2, 2).nRBHD(k));
        EXPECT_EQ(line.x(1, k), gBestand.mBHD(k));
        EXPECT_NEAR(*line.y(1, k), 210.0 * std::exp(-0.35 * (k - 1)), 1e-9);
    }
    EXPECT_EQ(gsYTitel, QStringLiteral("Baumzahl"));
    writePicture(*window, QStringLiteral("curve_redraw"));
}

TEST_F(ChartRedraw, PlanChartFromTheStoredPlan)
{
    storePlan();
    gProgSet.KeyiModell = planningMode::HarvestPlanning;
    gPlanParameter.iAnsicht = resultView::HarvestPlan;
    giPrognAktuell = 2;
    GraphikAktualisieren(points, curveRecords, planRecords);
    frmOlectra *window = shownChart();
    ASSERT_NE(window, nullptr);
    const ChartData &bars = window->Chart2D1.group(1).data;
    const ChartData &line = window->Chart2D1.group(2).data;
    ASSERT_EQ(bars.numSeries(), 3);
    ASSERT_EQ(bars.numPoints(1), 8);
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(bars.x(1, k), gBestand.mBHD(k));
        EXPECT_NEAR(*bars.y(2, k), 3.0 * (65.0 / k + 4), 1e-4) << "projected stock of period 2";
        EXPECT_EQ(bars.y(3, k).has_value(), k > 5) << "no harvest, no bar";
        EXPECT_NEAR(*line.y(1, k), 210.0 * std::exp(-0.35 * (k - 1)), 1e-4);
    }
    writePicture(*window, QStringLiteral("plan_redraw"));
}

// The stored plan read in part (the user left the failed read, or went on past it) is not drawn: its
// figures are not there, and the error window has told why.
TEST_F(ChartRedraw, APlanReadInPartIsNotDrawn)
{
    storePlan();
    Connection working;
    working.setDatabasePath(folder.file(dbtZEFFileName));
    working.open();
    working.execute(QStringLiteral("ALTER TABLE Nutzung RENAME TO NutzungWeg"));
    gProgSet.KeyiModell = planningMode::HarvestPlanning;
    gPlanParameter.iAnsicht = resultView::HarvestPlan;
    // (Going on, the next species is read and fails as well.)
    for (const auto &[choice, windows] : {std::pair {Trap::Leave, 1}, std::pair {Trap::Next, 2}}) {
        SCOPED_TRACE(choice);
        for (int i = 0; i < windows; ++i)
            scriptedDialogs().answerError(choice);
        GraphikAktualisieren(points, curveRecords, planRecords);
        EXPECT_EQ(shownChart(), nullptr);
        EXPECT_EQ(scriptedDialogs().errors().size(), std::size_t(windows));
        scriptedDialogs().clearErrors();
    }
}
