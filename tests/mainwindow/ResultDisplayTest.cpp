// The display of results in the main window: the survey stepping, chart and table display with the enable
// rules of the result keys, the room of the mode bar, printing and the copy for the save dialog, on the
// field 'Drei' with a computed structure analysis and on a stored harvest plan.
#include "mainwindow/MDIFormZEF.h"
#include "foundation/EntriesOnScreen.h"
#include "platform/VbTypes.h"

#include "charts/ChartRedraw.h"
#include "charts/ChartTitles.h"
#include "charts/windows/FrmSpeichern.h"
#include "charts/windows/frmOlectra.h"
#include "charts/windows/frmTabelle.h"
#include "evaluation/StructureAnalysis.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/StructureEntries.h"
#include "foundation/modOCcolor.h"
#include "import/windows/FrmFeldAusWahl.h"
#include "platform/Geometry.h"
#include "platform/windows/Controls.h"
#include "simulation/windows/FrmHolzernte.h"

#include "common/FieldFixtures.h"
#include "common/SmallDisks.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Tool-bar positions and file-menu entries.
constexpr int keySave = 3;
constexpr int keyPrint = 4;
constexpr int keyBack = 9;
constexpr int keyForward = 10;
constexpr int keyChart = 12;
constexpr int keyTable = 13;

class ResultDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openFixtureField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"});
        runWorkingScript(QStringLiteral("structure/three_surveys_results.sql"));
        gStatusFlags.bFeldGeladen = vbTrue;
        gStatusFlags.bBasDatOK = vbTrue;
        // Stem numbers need no volumes: the run takes them as computed.
        gStatusFlags.bMassenOK = vbTrue;
        gBArtVolDat.ReDim(0, 3);
        ModOCcolorSet(gOCFarbe);
        // The results are set up in the records, not through the panels: the entries committed are those
        // on screen.
        removeEntriesOnScreenReader(&w);
        w.show();
    }
    void TearDown() override { resetDataEnvironment(); }

    // The structure analysis of stems over diameter for one survey, shown as after a run.
    void structureRun(std::int16_t survey)
    {
        gProgSet.KeyiModell = planningMode::StructureAnalysis;
        gProgSet.bPlwKurve = vbFalse;
        gProgSet.Darstellung = resultForm::Chart;
        gAnalyseWahl.BSAIndex = structureView::Diameter;
        gAnalyseWahl.BPID = structureParameter::TreeCount;
        giAufnAktuell = survey;
        w.xProgSet = gProgSet;
        std::int16_t err = 0;
        FnBSAnalyse(w.xBSADat, err);
        ASSERT_EQ(err, 0);
        redraw();
        structureResultOfTheCommittedEntry();
    }

    // The structure analysis in the series as the result of the entry committed now, as a run that came to
    // its redraw leaves it.
    static void structureResultOfTheCommittedEntry()
    {
        gOpenField.structureEntry = structureEntryOf(gProgSet, gAnalyseWahl, gBestand);
        gOpenField.structure.entry = gOpenField.structureEntry;
        gOpenField.structure.computed = true;
        gOpenField.structure.nGraphPunkte = gnGraphPunkte;
        gOpenField.structure.nGraphReihen = gnGraphReihen;
    }

    // A harvest plan of two periods (2009, 2014) after the last survey (2000) as the window holds it.
    void planRun(resultView::View iAnsicht)
    {
        gProgSet.KeyiModell = planningMode::HarvestPlanning;
        gProgSet.Darstellung = resultForm::Chart;
        gPlanParameter.iAnsicht = iAnsicht;
        gPlanParameter.nPrognose = 2;
        gPlanParameter.PrognoseJahr(1) = 2009;
        gPlanParameter.PrognoseJahr(2) = 2014;
        giPrognAktuell = 1;
        // The plan was computed for the settings committed.
        commitRunEntries(&gPlanParameter);
        gOpenField.planResult.emplace().entry = gOpenField.planEntry;
        gBestand.nStuf = 4; // the run's class grid
        w.xNTZDat.ReDim(0, 2, 0, 3);
        for (int p = 1; p <= 2; ++p)
            for (int s = 1; s <= 3; ++s) {
                ldbNTZ &r = w.xNTZDat(p, s);
                r.KeyBArt = gBestand.KeyBArt(s);
                r.nStuf = 4;
                for (int k = 1; k <= 4; ++k) {
                    r.mBHD(k) = gBestand.mBHD(k);
                    r.nRBHD(k) = 10.0 * p + s + k;
                    r.nPlwk(k) = 5.0;
                }
            }
        w.xProgSet = gProgSet;
    }

    void redraw()
    {
        GraphikTitel();
        GraphikAktualisieren(w.xBSADat, w.xPlwDat, w.xNTZDat);
    }

    frmOlectra *chartWindow() const
    {
        return qobject_cast<frmOlectra *>(w.loadedWindow(QStringLiteral("frmOlectra")));
    }
    frmTabelle *tableWindow() const
    {
        return qobject_cast<frmTabelle *>(w.loadedWindow(QStringLiteral("frmTabelle")));
    }
    bool key(int position) const { return w.Toolbar1->buttonEnabled(position); }
    void press(const char *keyText) { w.Toolbar1_ButtonClick(QString::fromLatin1(keyText)); }

    TempProgramFolder folder;
    MDIFormZEF w;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Stepping through the surveys and forecast periods

TEST_F(ResultDisplay, SteppingBackFromTheFirstSurveyStopsThere)
{
    structureRun(1);
    w.Toolbar1->setButtonEnabled(keyBack, true);
    w.Toolbar1->setButtonEnabled(keyForward, false);
    QPointer<frmOlectra> chart = chartWindow();
    ASSERT_TRUE(chart);
    press("ZR");
    EXPECT_EQ(giAufnAktuell, 1);
    EXPECT_FALSE(key(keyBack));
    EXPECT_TRUE(key(keyForward));
    EXPECT_EQ(chartWindow(), chart.data()) << "nothing redrawn";
}

TEST_F(ResultDisplay, SteppingForwardShowsTheNextSurveyUntilTheLast)
{
    structureRun(2);
    QPointer<frmOlectra> chart = chartWindow();
    press("VW");
    EXPECT_EQ(giAufnAktuell, 3);
    EXPECT_TRUE(chart.isNull()) << "the chart window is loaded anew";
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_TRUE(chartWindow()->windowTitle().endsWith(QStringLiteral("-- 2000")))
        << chartWindow()->windowTitle().toStdString();
    EXPECT_EQ(w.CombAufnJahr[1]->text(), QStringLiteral("2000"));
    EXPECT_TRUE(key(keyBack));

    chart = chartWindow();
    press("VW");
    EXPECT_EQ(giAufnAktuell, 3);
    EXPECT_FALSE(key(keyForward));
    EXPECT_EQ(chartWindow(), chart.data());
}

// The table opens over the chart; a step unloads the chart window, which takes the table with it, and the
// table of the new survey opens.
TEST_F(ResultDisplay, SteppingAStructureTableShowsTheTableOfTheNewSurvey)
{
    structureRun(2);
    press("TaShow");
    ASSERT_NE(tableWindow(), nullptr);
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_TRUE(tableWindow()->TxtTitel->text().contains(QStringLiteral("1990")));
    press("ZR");
    EXPECT_EQ(giAufnAktuell, 1);
    EXPECT_EQ(chartWindow(), nullptr);
    ASSERT_NE(tableWindow(), nullptr);
    EXPECT_TRUE(tableWindow()->TxtTitel->text().contains(QStringLiteral("1985")))
        << tableWindow()->TxtTitel->text().toStdString();
    EXPECT_EQ(w.CombAufnJahr[1]->text(), QStringLiteral("1985"));
}

TEST_F(ResultDisplay, SteppingWithoutAPlanShownReloadsTheChartOnly)
{
    planRun(resultView::SurveyEvaluation);
    redraw();
    giAufnAktuell = 2;
    for (const char *k : {"ZR", "VW"}) {
        QPointer<frmOlectra> chart = chartWindow();
        ASSERT_TRUE(chart);
        press(k);
        EXPECT_EQ(giAufnAktuell, 2) << k;
        EXPECT_EQ(giPrognAktuell, 1) << k;
        EXPECT_TRUE(chart.isNull()) << k;
        EXPECT_NE(chartWindow(), nullptr) << k;
    }
}

TEST_F(ResultDisplay, PlanTableTitlesNameThePeriodsYears)
{
    gBestand.KeyFeld = QStringLiteral("F1");
    gBestand.AufnDatum(3) = Date::fromYmd(2004, 6, 1);
    planRun(resultView::HarvestPlan);
    w.NTZTabDarstellen();
    ASSERT_NE(tableWindow(), nullptr);
    EXPECT_EQ(tableWindow()->TxtTitel->text(), QStringLiteral("F1 - (2004 -> 2009)"));
    EXPECT_EQ(tableWindow()->cellText(1, 3), QStringLiteral(" 12"));
    gProgSet.Darstellung = resultForm::Table;
    press("VW");
    EXPECT_EQ(giPrognAktuell, 2);
    EXPECT_EQ(tableWindow()->TxtTitel->text(), QStringLiteral("F1 - (2009 -> 2014)"));
    EXPECT_EQ(tableWindow()->cellText(1, 3), QStringLiteral(" 22"));
}

// ---------------------------------------------------------------------------------------------
// Chart and table

TEST_F(ResultDisplay, GraphikShowReplacesTheTableAndKeepsAnOpenChart)
{
    structureRun(2);
    press("TaShow");
    ASSERT_NE(tableWindow(), nullptr);
    w.GraphikShow();
    EXPECT_EQ(tableWindow(), nullptr);
    QPointer<frmOlectra> chart = chartWindow();
    ASSERT_TRUE(chart);

    giAufnAktuell = 3;
    gGraphikTitel.clear();
    w.GraphikShow();
    EXPECT_EQ(chartWindow(), chart.data()) << "not loaded anew";
    EXPECT_TRUE(gGraphikTitel.endsWith(QStringLiteral("-- 2000"))) << "the data are prepared again";
    EXPECT_EQ(w.MDIClient->activeSubWindow(), chart->subWindow());
}

// The structure table is built from the result, not from the chart window's series: closing the chart
// (as a refused run does) erases its bar series, and another view may have left other counts. The table of
// both ways to it equals the one shown over the chart right after the run.
TEST_F(ResultDisplay, AStructureTableAfterTheChartClosedShowsTheResult)
{
    structureRun(2);
    press("TaShow");
    ASSERT_NE(tableWindow(), nullptr);
    const auto cells = [this] {
        QStringList texts;
        const QTableWidget &grid = *tableWindow()->MSFlexGrid1;
        for (int r = 0; r < grid.rowCount(); ++r)
            for (int c = 0; c < grid.columnCount(); ++c)
                texts << tableWindow()->cellText(r, c);
        return texts;
    };
    const QStringList afterRun = cells();
    ASSERT_EQ(tableWindow()->cellText(0, 1), QStringLiteral("  BHD  "));

    const std::vector<std::pair<const char *, std::function<void()>>> ways {
        {"tool bar", [this] { press("TaShow"); }},
        {"menu", [this] { w.mnuDarstellen_Click(resultForm::Table); }},
    };
    for (const auto &[name, show] : ways) {
        SCOPED_TRACE(name);
        w.GraphikTablAusblenden();
        ASSERT_EQ(chartWindow(), nullptr);
        gnGraphReihen = 7; // left by another view
        show();
        ASSERT_NE(tableWindow(), nullptr);
        EXPECT_EQ(cells(), afterRun);
    }
}

// A result the last run did not compute (the run stopped with its message: one survey for the stand
// development, a species without heights) is not shown from what the series happen to hold: chart, table
// and the survey steps say that the view has nothing to show.
// A result the last run did not compute is not shown, and the view says why: none was computed, or the one
// there was computed from other settings than those committed since.
TEST_F(ResultDisplay, AResultTheLastRunDidNotComputeIsNotShownButNamed)
{
    const QString nothing = QStringLiteral(" Diese Darstellung hat nichts zu zeigen: ");
    const QString noResult = nothing + "Die letzte Berechnung hat kein Ergebnis für sie ergeben.";
    const QString changed = nothing
        + "Die Einstellungen wurden seit der letzten Berechnung geändert. Bitte die Berechnung neu starten.";
    structureRun(2);
    press("TaShow");
    const struct
    {
        const char *name;
        std::function<void()> stop;
        QString told;
    } stopped[] = {
        {"structure view", [&] { gOpenField.structure.computed = false; }, noResult},
        {"curve",
         [&] {
             gProgSet.bPlwKurve = vbTrue;
             gOpenField.curveResult.reset();
         },
         noResult},
        {"curve of other settings",
         [&] {
             gProgSet.bPlwKurve = vbTrue;
             gOpenField.curveResult.emplace().entry = gOpenField.curveEntry;
             gProgSet.BHDk = 2;
             commitRunEntries(nullptr);
         },
         changed},
        {"plan",
         [&] {
             planRun(resultView::HarvestPlan);
             gOpenField.planResult.reset();
         },
         noResult},
        {"plan of another start survey",
         [&] {
             planRun(resultView::HarvestPlan);
             gBestand.AufnDatum(gBestand.nAufn) = DateSerial(2001, 6, 1);
             commitRunEntries(&gPlanParameter);
         },
         changed},
    };
    for (const auto &c : stopped) {
        SCOPED_TRACE(c.name);
        c.stop();
        giAufnAktuell = 2;
        w.unloadWindow(tableWindow());
        w.unloadWindow(chartWindow());
        for (const char *keyText : {"Graph", "TaShow", "VW"}) {
            scriptedDialogs().answerMsgBox(vbOK);
            press(keyText);
            EXPECT_EQ(scriptedDialogs().prompts().last(), c.told) << keyText;
        }
        EXPECT_EQ(chartWindow(), nullptr);
        EXPECT_EQ(tableWindow(), nullptr);
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

// A view over diameter with nothing to show of its surveys says why, after the run and when asked for
// again, and opens no chart. On 'Drei': Bu has no trees in 1985 and no ingrowth in 2000; Fi's height curve
// of 1990 gives more than 100 m, and Bu has none.
TEST_F(ResultDisplay, AViewWithNothingToShowOfItsSurveysSaysWhy)
{
    const QString nothing = QStringLiteral(" Diese Darstellung hat nichts zu zeigen: ");
    const struct
    {
        const char *name;
        structureParameter::Parameter parameter;
        const char *species; // the species shown alone; heights: the species of the curves
        heightSurveys::Surveys heights;
        std::int16_t survey;
        QString told; // empty: the chart is drawn
    } cases[] = {
        {"stems of Bu, 1985", structureParameter::TreeCount, "Bu", heightSurveys::Selected, 1,
         nothing + "Die Aufnahme vom 01.06.1985 enthält keine Bäume der Baumart Bu."},
        {"stems of Bu, 1990", structureParameter::TreeCount, "Bu", heightSurveys::Selected, 2, {}},
        {"ingrowth of Bu, 2000", structureParameter::IngrowthRate, "Bu", heightSurveys::Selected, 3,
         nothing
             + "Der gewählte Parameter hat in der Aufnahme vom 01.06.2000 in keiner BHD-Stufe einen Wert "
               "über 0."},
        {"heights of Fi, 1990", structureParameter::Height, "Fi", heightSurveys::Selected, 2,
         nothing + "Für die Aufnahme vom 01.07.1990 liegt keine brauchbare Höhenkurve der Baumart Fi vor."},
        {"heights of Fi, 1985", structureParameter::Height, "Fi", heightSurveys::Selected, 1, {}},
        {"h/d of Bu, every survey", structureParameter::HeightDiameterRatio, "Bu", heightSurveys::All, 3,
         nothing
             + "Für die Aufnahmen vom 01.06.1985 bis 01.06.2000 liegt keine brauchbare Höhenkurve der "
               "Baumart "
               "Bu vor."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gProgSet.KeyiModell = planningMode::StructureAnalysis;
        gProgSet.bPlwKurve = vbFalse;
        gProgSet.Darstellung = resultForm::Chart;
        gProgSet.bBArtGruppen = vbFalse;
        gProgSet.sBArt = QString::fromUtf8(c.species);
        gAnalyseWahl.BSAIndex = structureView::Diameter;
        gAnalyseWahl.BPID = c.parameter;
        gAnalyseWahl.aktBArt = QString::fromUtf8(c.species);
        gAnalyseWahl.HWert = c.heights;
        giAufnAktuell = c.survey;
        w.xProgSet = gProgSet;
        std::int16_t err = 0;
        FnBSAnalyse(w.xBSADat, err);
        ASSERT_EQ(err, 0);
        structureResultOfTheCommittedEntry();
        const qsizetype before = scriptedDialogs().prompts().size();
        const auto toldSince
            = [before] { return scriptedDialogs().prompts().mid(before).join(u'|').toStdString(); };
        const QStringList once = c.told.isEmpty() ? QStringList() : QStringList {c.told};
        if (!c.told.isEmpty())
            scriptedDialogs().answerMsgBox(vbOK);
        redraw();
        EXPECT_EQ(toldSince(), once.join(u'|').toStdString()) << "after the run";
        EXPECT_EQ(chartWindow() != nullptr, c.told.isEmpty()) << "after the run";
        w.unloadWindow(chartWindow());
        if (!c.told.isEmpty())
            scriptedDialogs().answerMsgBox(vbOK);
        press("Graph");
        EXPECT_EQ(toldSince(), (once + once).join(u'|').toStdString()) << "asked for again";
        EXPECT_EQ(chartWindow() != nullptr, c.told.isEmpty()) << "asked for again";
        w.unloadWindow(chartWindow());
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST_F(ResultDisplay, ChartAndTableSwitchTheSaveAndPrintEntries)
{
    structureRun(2);
    struct Step
    {
        const char *key; // a tool-bar key, or "menu 1"/"menu 2" for "&Ergebnis"
        bool table;
    };
    for (const Step s :
         {Step {"menu 2", true}, Step {"menu 1", false}, Step {"TaShow", true}, Step {"Graph", false}}) {
        SCOPED_TRACE(s.key);
        const QString k = QString::fromLatin1(s.key);
        if (k.startsWith(QStringLiteral("menu")))
            w.mnuDarstellen_Click(std::int16_t(k.back().digitValue()));
        else
            press(s.key);
        EXPECT_EQ(gProgSet.Darstellung, s.table ? resultForm::Table : resultForm::Chart);
        EXPECT_EQ(key(keySave), s.table);
        EXPECT_EQ(key(keyPrint), !s.table);
        EXPECT_EQ(w.mnuDatei->isEnabled(fileMenu::Save), s.table);
        // The menu prints the chart of a table too; the tool bar's key only a chart shown.
        EXPECT_TRUE(w.mnuDatei->isEnabled(fileMenu::Print));
        EXPECT_EQ(tableWindow() != nullptr, s.table) << "the chart closes the table; the table opens over it";
        EXPECT_NE(chartWindow(), nullptr);
    }
}

// "BSA" and "UbFg" disable the stepping and result keys only when the planning mode changes.
TEST_F(ResultDisplay, AnalysisKeysDisableTheResultKeysOnAChangeOfPlanningMode)
{
    struct Case
    {
        const char *key;
        planningMode::Mode committedMode;
        bool disabled;
    };
    for (const Case c : {Case {"BSA", planningMode::HarvestPlanning, true},
                         Case {"BSA", planningMode::StructureAnalysis, false},
                         Case {"UbFg", planningMode::StructureAnalysis, true},
                         Case {"UbFg", planningMode::HarvestPlanning, false}}) {
        SCOPED_TRACE(testing::Message() << c.key << " after mode " << c.committedMode);
        gProgSet.KeyiModell = c.committedMode;
        for (int position : {keyBack, keyForward, keyChart, keyTable})
            w.Toolbar1->setButtonEnabled(position, true);
        press(c.key);
        for (int position : {keyBack, keyForward, keyChart, keyTable})
            EXPECT_EQ(key(position), !c.disabled) << position;
        const bool structure = QString::fromLatin1(c.key) == QLatin1String("BSA");
        EXPECT_EQ(w.xProgSet.KeyiModell,
                  structure ? planningMode::StructureAnalysis : planningMode::HarvestPlanning);
        EXPECT_EQ(w.xProgSet.bPlwAktiv, vbTrue);
        EXPECT_EQ(w.OptBArtGruppen->selectedIndex(), speciesOption::Together);
        EXPECT_EQ(w.LbMod->text(),
                  structure ? QStringLiteral("Strukturanalyse") : QStringLiteral("Nutzungsplanung"));
        if (!structure) {
            EXPECT_EQ(w.xPlanParameter.iAnsicht, resultView::HarvestPlan);
        }
    }
}

TEST_F(ResultDisplay, AnalysisKeysCloseTheResultWindows)
{
    structureRun(2);
    ASSERT_NE(chartWindow(), nullptr);
    press("UbFg");
    EXPECT_EQ(chartWindow(), nullptr);
    frmTabelle::load(w);
    press("BSA");
    EXPECT_EQ(tableWindow(), nullptr);
    EXPECT_EQ(w.xAnalyseWahl.BSAIndex, structureView::CalendarYear);
    EXPECT_EQ(w.OptBSA->selectedIndex(), structureView::CalendarYear);
}

TEST_F(ResultDisplay, WithoutAFieldOnlyDaOfActs)
{
    gStatusFlags.bFeldGeladen = vbFalse;
    w.FrameTZ->show();
    w.PicMainComponent->show();
    for (const char *k : {"EST", "BSA", "Graph", "Save"}) {
        press(k);
        EXPECT_TRUE(w.FrameTZ->isHidden()) << k;
        EXPECT_FALSE(w.PicMainComponent->isHidden()) << k;
        EXPECT_EQ(gStatusFlags.bParameterGeladen, 0) << k;
    }
    EXPECT_EQ(chartWindow(), nullptr);
    EXPECT_FALSE(gNTZTabDat.isAllocated());

    w.xPlanParameter.iAnsicht = resultView::HarvestPlan;
    // No project database in this window's test: the dialog says so instead of opening.
    scriptedDialogs().answerMsgBox();
    press("DaOf");
    EXPECT_EQ(w.xPlanParameter.iAnsicht, resultView::None);
    EXPECT_EQ(
        scriptedDialogs().prompts().last(),
        QStringLiteral("„Datei öffnen“ ist nicht möglich: die Projektdatenbank ist nicht geöffnet.\n\nEs ist "
                       "keine Datenbank angegeben."));
}

TEST_F(ResultDisplay, TheFirstKeyAfterOpeningAFieldTakesTheFlagsOnce)
{
    gStatusFlags.bHkurveOK = vbTrue;
    gProgSet.AuswertModus = analysisMode::OneSurvey;
    w.kBArt = 0;
    press("EST");
    EXPECT_EQ(w.kBArt, 1);
    EXPECT_EQ(gStatusFlags.bParameterGeladen, vbTrue);
    EXPECT_EQ(w.xStatusFlags.bParameterGeladen, 0);
    EXPECT_EQ(w.xStatusFlags.bHkurveOK, vbTrue);
    EXPECT_EQ(w.xProgSet.AuswertModus, analysisMode::OneSurvey);

    gStatusFlags.bStufFest = vbTrue;
    gProgSet.AuswertModus = analysisMode::OtherSpeciesSurveys;
    press("EST");
    EXPECT_EQ(w.xStatusFlags.bStufFest, 0) << "the copies are taken once";
    EXPECT_EQ(w.xProgSet.AuswertModus, analysisMode::OneSurvey);
}

TEST_F(ResultDisplay, EstGivesTheModeBarsRoomToTheResultWindowsAndBack)
{
    structureRun(2);
    frmOlectra *chart = chartWindow();
    frmTabelle *table = frmTabelle::load(w);
    // The program's start size: the windows fill the free part of the area below the mode bar.
    w.resize(1032, 761);
    w.PicMainComponent->show();
    QCoreApplication::processEvents();
    const int chartHeight = chart->heightTwips();
    const int tableHeight = table->heightTwips();
    const int gridHeight = table->gridHeightTwips();

    // The windows fill the free part of the area, which grows by the mode bar once laid out.
    press("EST");
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.PicMainComponent->isHidden());
    EXPECT_NEAR(chart->heightTwips(), chartHeight + 1000, 15);
    EXPECT_NEAR(table->heightTwips(), tableHeight + 1000, 15);
    EXPECT_NEAR(table->gridHeightTwips(), gridHeight + 1000, 15);

    w.CombBArt->clearList();
    press("EST");
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.PicMainComponent->isHidden());
    EXPECT_EQ(chart->heightTwips(), chartHeight);
    EXPECT_EQ(table->heightTwips(), tableHeight);
    EXPECT_EQ(table->gridHeightTwips(), gridHeight);
    EXPECT_EQ(w.CombBArt->listCount(), 3) << "the species box is filled again";
}

// ---------------------------------------------------------------------------------------------
// Printing and the copy for the save dialog

TEST_F(ResultDisplay, PrintingWritesTheChartThroughThePrintDialog)
{
    const QString pdf = folder.file(QStringLiteral("grafik.pdf"));
    // Without a chart window neither asks for a printer.
    press("Druck");
    w.mnuDatei_Click(7);
    EXPECT_EQ(scriptedDialogs().printRequests(), 0);

    structureRun(2);
    scriptedDialogs().answerPrint(QString());
    press("Druck");
    EXPECT_FALSE(QFileInfo::exists(pdf)) << "cancel prints nothing";

    for (const bool menu : {false, true}) {
        QFile::remove(pdf);
        scriptedDialogs().answerPrint(pdf);
        if (menu)
            w.mnuDatei_Click(7);
        else
            press("Druck");
        EXPECT_GT(QFileInfo(pdf).size(), 1000) << (menu ? "menu" : "key");
    }
    EXPECT_EQ(scriptedDialogs().printRequests(), 3);
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
    // The chart is wider than high: the dialog offers a page across, which it fills.
    EXPECT_EQ(scriptedDialogs().lastPrintOrientation(), QPageLayout::Landscape);
}

// In table view "Graphik drucken..." prints the chart of the table shown: the one behind the table, or,
// after a step to another survey closed it, the chart of that survey built behind the table, which stays in
// front.
TEST_F(ResultDisplay, TheMenuPrintsTheChartOfTheTableShown)
{
    structureRun(3);
    w.mnuDarstellen_Click(resultForm::Table);
    ASSERT_NE(tableWindow(), nullptr);
    ASSERT_TRUE(w.mnuDatei->isEnabled(fileMenu::Print));
    const QString behind = folder.file(QStringLiteral("hinter.pdf"));
    scriptedDialogs().answerPrint(behind);
    w.mnuDatei->member(fileMenu::Print)->trigger();
    EXPECT_GT(QFileInfo(behind).size(), 1000);

    press("ZR");
    ASSERT_EQ(giAufnAktuell, 2);
    ASSERT_EQ(chartWindow(), nullptr) << "the step closed the chart";
    ASSERT_NE(tableWindow(), nullptr);
    const QString stepped = folder.file(QStringLiteral("zurueck.pdf"));
    scriptedDialogs().answerPrint(stepped);
    w.mnuDatei->member(fileMenu::Print)->trigger();
    EXPECT_GT(QFileInfo(stepped).size(), 1000);
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_TRUE(chartWindow()->windowTitle().contains(QStringLiteral("1990")))
        << chartWindow()->windowTitle().toStdString();
    ASSERT_NE(tableWindow(), nullptr);
    EXPECT_EQ(w.MDIClient->activeSubWindow(), tableWindow()->parentWidget()) << "the table stays in front";
    EXPECT_EQ(gProgSet.Darstellung, resultForm::Table);
    EXPECT_EQ(scriptedDialogs().printRequests(), 2);
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

// Printed to a file that cannot be written: a plain message names the file and the cause, and no file
// is left.
TEST_F(ResultDisplay, SaveFailuresOfAPrintToAFileAreToldPlainlyAndLeaveNoFile)
{
    structureRun(2);
    FullDisk disk;
    disk.fill();
    ReadOnlyFolder readOnly;
    const std::vector<FailingPlace> places
        = failingPlaces(disk, readOnly,
                        {{"missing folder", folder.file(QStringLiteral("kein/Ordner")),
                          QStringLiteral("Der Ordner ist nicht vorhanden")}});
    for (const FailingPlace &place : places) {
        SCOPED_TRACE(place.name);
        const QStringList before = filesIn(place.folder);
        const QString pdf = QDir(place.folder).filePath(QStringLiteral("grafik.pdf"));
        scriptedDialogs().answerPrint(pdf);
        scriptedDialogs().answerMsgBox(vbOK);
        press("Druck");
        ASSERT_FALSE(scriptedDialogs().msgBoxes().empty());
        EXPECT_EQ(scriptedDialogs().msgBoxes().back().prompt,
                  QStringLiteral("Die Datei „%1“ kann nicht gespeichert werden: %2.").arg(pdf, place.cause));
        EXPECT_EQ(filesIn(place.folder), before);
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

// After a harvest run the plan is the view shown (iAnsicht 2): "Save" copies the plan, as the menu does.
TEST_F(ResultDisplay, SaveCopiesTheTableShown)
{
    planRun(resultView::HarvestPlan);
    QStringList captions;
    const auto saveDialog = [&](QWidget &dialog) {
        auto *save = qobject_cast<FrmSpeichern *>(&dialog);
        EXPECT_NE(save, nullptr);
        if (save)
            captions << save->FramAufnahme->title();
        return 0;
    };
    scriptedDialogs().answerModal(saveDialog);
    press("Save");
    ASSERT_TRUE(gNTZTabDat.isAllocated());
    EXPECT_EQ(gNTZTabDat(2, 3), w.xNTZDat(2, 3));
    EXPECT_EQ(w.shownTableForSave(), QStringLiteral("Nutzungsplannung"));

    gNTZTabDat.Erase();
    gPlanParameter.iAnsicht = resultView::SurveyEvaluation;
    w.xPlwDat.ReDim(0, 3, 0, 3);
    w.xPlwDat(2, 1).nRBHD(1) = 42;
    scriptedDialogs().answerModal(saveDialog);
    w.mnuDatei_Click(6);
    EXPECT_FALSE(gNTZTabDat.isAllocated());
    ASSERT_TRUE(gPlwTabDat.isAllocated());
    EXPECT_EQ(gPlwTabDat(2, 1).nRBHD(1), 42);
    EXPECT_EQ(w.shownTableForSave(), QStringLiteral("Aufnahme"));
    EXPECT_EQ(captions, (QStringList {"Nutzungsplannung", "Aufnahme"}));
}

TEST_F(ResultDisplay, HarvestHandOffOpensModelessFromTheMenuAndItsKey)
{
    w.mnuHolzernte->trigger();
    auto *handOff = qobject_cast<FrmHolzernte *>(w.loadedWindow(QStringLiteral("FrmHolzernte")));
    ASSERT_NE(handOff, nullptr);
    EXPECT_TRUE(handOff->isVisible());
    EXPECT_FALSE(handOff->isModal());
    EXPECT_EQ(handOff->windowTitle(), QStringLiteral("zum Programm Rozezeduz "));
    handOff->hide();
    press("Rozezeduz");
    EXPECT_EQ(w.loadedWindow(QStringLiteral("FrmHolzernte")), handOff);
    EXPECT_TRUE(handOff->isVisible());
}
