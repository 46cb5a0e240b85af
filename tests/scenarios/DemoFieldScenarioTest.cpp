// The demo fields as a user meets them: opened through the field selection, the structure views, the
// equilibrium curve and the harvest plan run by the run button, results shown as chart and table,
// saved and printed.
#include "ScenarioSupport.h"
#include "platform/VbTypes.h"

#include "charts/windows/FrmSpeichern.h"
#include "foundation/FittedFunctions.h"
#include "foundation/OpenField.h"
#include "foundation/StructureChoices.h"
#include "platform/windows/Controls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>

namespace {

constexpr int menuSave = 6;
constexpr int menuPrint = 7;
constexpr int keySave = 3;
constexpr int keyPrint = 4;

using DemoFieldScenario = Scenario;

// The frames the settings panel shows.
std::string shownFrames(const MDIFormZEF &w)
{
    QStringList names;
    for (const QGroupBox *frame : w.PicEinstellen->findChildren<QGroupBox *>())
        if (frame->isVisibleTo(w.PicEinstellen))
            names << frame->objectName();
    return names.join(u' ').toStdString();
}

// After a run the result is a chart: printing is offered, saving is not.
void expectChartKeys(MDIFormZEF &w)
{
    EXPECT_TRUE(w.mnuDatei->member(menuPrint)->isEnabled());
    EXPECT_TRUE(w.Toolbar1->buttonEnabled(keyPrint));
    EXPECT_FALSE(w.mnuDatei->member(menuSave)->isEnabled());
    EXPECT_FALSE(w.Toolbar1->buttonEnabled(keySave));
}

// A table is saved; its chart is printed from the menu, the tool bar prints a chart shown only.
void expectTableKeys(MDIFormZEF &w)
{
    EXPECT_TRUE(w.mnuDatei->member(menuSave)->isEnabled());
    EXPECT_TRUE(w.Toolbar1->buttonEnabled(keySave));
    EXPECT_TRUE(w.mnuDatei->member(menuPrint)->isEnabled());
    EXPECT_FALSE(w.Toolbar1->buttonEnabled(keyPrint));
}

// The first bytes of a file.
QByteArray fileStart(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
}

TEST_F(DemoFieldScenario, FiveSurveys)
{
    openField(mixedForestKey, {"Fi", "Ta", "Bu"});
    EXPECT_EQ(gBestand.nAufn, 5);
    EXPECT_TRUE(w->mnuBSAAnalyse->menuAction()->isEnabled());

    // The four structure views, each with its chart.
    for (int view = structureView::CalendarYear; view < structureView::Curve; ++view) {
        SCOPED_TRACE(view);
        menuBSA(view);
        run();
        ASSERT_NE(chartWindow(), nullptr);
        // Series of groups 1 and 2: the three strength classes; remaining and leaving bars with the
        // Weibull line; three classes and the fitted line; the Lorenz curve and the line of equality.
        const std::pair<int, int> series[] = {{3, 0}, {2, 1}, {4, 0}, {2, 0}};
        EXPECT_EQ(seriesPerGroup(), series[view - 1]);
        expectChartKeys(*w);
        // Stepping through surveys is offered unless the view shows all surveys at once.
        if (view != structureView::Interrelation) {
            EXPECT_EQ(w->Toolbar1->buttonEnabled(9), view != structureView::CalendarYear);
            EXPECT_EQ(w->Toolbar1->buttonEnabled(10), view != structureView::CalendarYear);
        }
        EXPECT_FALSE(w->mnuHolzernte->isEnabled());
    }

    // View 2, stems of spruce alone in 1975, before and after the harvest.
    menuBSA(2);
    click(*w->OptBP, 1);
    click(*w->OptBArtGruppen, 2);
    choose(*w->CombBArt, QStringLiteral("Fi"));
    choose(*w->CombAufnJahr(1), QStringLiteral("1975"));
    click(*w->OptnBHDvDf, 1);
    run();
    showTable();
    ASSERT_NE(tableWindow(), nullptr);
    expectTableKeys(*w);
    int col = tableColumn(*tableWindow(), QStringLiteral("Verbleibender Bestand"));
    ASSERT_GE(col, 0);
    EXPECT_DOUBLE_EQ(columnSum(*tableWindow(), col), 144.0);

    // The table's chart printed from the menu, also after a step to the next survey closed the chart.
    w->Toolbar1->click(10);
    QCoreApplication::processEvents();
    ASSERT_NE(tableWindow(), nullptr);
    ASSERT_EQ(chartWindow(), nullptr);
    expectTableKeys(*w);
    const QString tableChart = folder.file(QStringLiteral("tabelle.pdf"));
    scriptedDialogs().answerPrint(tableChart);
    w->mnuDatei->member(menuPrint)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(fileStart(tableChart), "%PDF");
    ASSERT_NE(tableWindow(), nullptr);
    EXPECT_EQ(w->MDIClient->activeSubWindow(), tableWindow()->parentWidget());

    click(*w->OptnBHDvDf, 2);
    run();
    showTable();
    col = tableColumn(*tableWindow(), QStringLiteral("Verbleibender Bestand"));
    ASSERT_GE(col, 0);
    EXPECT_DOUBLE_EQ(columnSum(*tableWindow(), col), 72.0);

    click(*w->OptBArtGruppen, 1);
    click(*w->OptnBHDvDf, 1);

    // The equilibrium curve, run twice: the second run finds it computed and keeps its functions.
    menuBSA(5);
    run();
    const Regression curveFunction = gCurveDerived.PlwKoeff(1);
    EXPECT_NE(curveFunction.coef(1), 0.0);
    run();
    EXPECT_EQ(gCurveDerived.PlwKoeff(1).coef(1), curveFunction.coef(1));
    EXPECT_EQ(gCurveDerived.PlwKoeff(1).coef(2), curveFunction.coef(2));
    ASSERT_NE(chartWindow(), nullptr);
    // Observed and comparison bars with the curve over them.
    EXPECT_EQ(seriesPerGroup(), std::make_pair(2, 1));

    // The harvest plan and its table.
    ASSERT_TRUE(w->mnuNTZPlanung->isEnabled());
    w->mnuNTZPlanung->trigger();
    QCoreApplication::processEvents();
    run();
    ASSERT_NE(chartWindow(), nullptr);
    // Remaining, harvest and projected bars with the curve over them.
    EXPECT_EQ(seriesPerGroup(), std::make_pair(3, 1));
    EXPECT_TRUE(w->mnuHolzernte->isEnabled());
    EXPECT_TRUE(w->Toolbar1->buttonEnabled(15));
    showTable();
    ASSERT_NE(tableWindow(), nullptr);
    // The first forecast period after the last survey (2015).
    EXPECT_EQ(tableWindow()->TxtTitel->text(), mixedForestKey + QStringLiteral(" - (2015 -> 2020)"));
    EXPECT_GT(rowsWithValues(*tableWindow()), 0);
    expectTableKeys(*w);

    // Saving and printing leave the harvest panel with its targets as it is.
    const std::string harvestPanel = shownFrames(*w);
    ASSERT_NE(harvestPanel.find("FrmNutzung"), std::string::npos) << harvestPanel;

    // "Daten speichern..." opens the save dialog on the plan; the report is written into the folder.
    scriptedDialogs().answerModal([&](QWidget &window) {
        auto *save = qobject_cast<FrmSpeichern *>(&window);
        EXPECT_NE(save, nullptr);
        if (!save)
            return 0;
        EXPECT_EQ(save->FramAufnahme->title(), QStringLiteral("Nutzungsplannung"));
        // The first report starts in the user's home folder, not beside the databases.
        EXPECT_EQ(save->Dir1->path(), QDir::cleanPath(QDir::homePath()));
        save->Dir1->setPath(folder.path());
        save->TxtFilename->setText(QStringLiteral("plan"));
        save->CommSave_Click();
        return 0;
    });
    scriptedDialogs().answerMsgBox();
    w->mnuDatei->member(menuSave)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(scriptedDialogs().prompts().last(), QStringLiteral(" Daten gespeichert !"));
    EXPECT_GT(QFileInfo(folder.file(QStringLiteral("plan.txt"))).size(), 0);
    EXPECT_EQ(shownFrames(*w), harvestPanel);

    // The chart again, printed to PDF.
    showChart();
    expectChartKeys(*w);
    const QString pdf = folder.file(QStringLiteral("plan.pdf"));
    scriptedDialogs().answerPrint(pdf);
    w->mnuDatei->member(menuPrint)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(fileStart(pdf), "%PDF");
    EXPECT_EQ(shownFrames(*w), harvestPanel);
}

// The curve is computed for every survey and shown for the survey chosen last in another view, or stepped
// to; the curve's panel names that survey, as the other views' panels name theirs.
TEST_F(DemoFieldScenario, TheCurvePanelNamesTheSurveyTheCurveIsShownFor)
{
    ASSERT_NO_FATAL_FAILURE(openField(mixedForestKey, {"Fi", "Ta", "Bu"}));
    const auto shownSurvey = [&]() -> std::string {
        const auto *label = w->FramePLWEinstellen->findChild<QLabel *>(QStringLiteral("curveSurvey"));
        if (!label || !label->isVisibleTo(w->PicEinstellen))
            return "<none>";
        return label->text().toStdString();
    };
    // Nothing chosen yet: the curve takes the last survey.
    ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Curve));
    EXPECT_EQ(shownSurvey(), "Aufnahmejahr 2015");

    // The Lorenz view stepped back one survey (the surveys of 1975, 1984, 1995, 2004 and 2015).
    ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Homogeneity));
    ASSERT_NO_FATAL_FAILURE(run());
    w->Toolbar1->click(toolbarPosition::ZR);
    QCoreApplication::processEvents();
    ASSERT_EQ(giAufnAktuell, 4);
    ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Curve));
    EXPECT_EQ(shownSurvey(), "Aufnahmejahr 2004");
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_TRUE(gGraphikTitel.endsWith(QStringLiteral(" -- 2004"))) << gGraphikTitel.toStdString();
    EXPECT_EQ(shownSurvey(), "Aufnahmejahr 2004");

    // Stepped in the curve view itself.
    w->Toolbar1->click(toolbarPosition::ZR);
    QCoreApplication::processEvents();
    EXPECT_TRUE(gGraphikTitel.endsWith(QStringLiteral(" -- 1995"))) << gGraphikTitel.toStdString();
    EXPECT_EQ(shownSurvey(), "Aufnahmejahr 1995");

    // Another field opened: its last survey again.
    ASSERT_NO_FATAL_FAILURE(openField(selectionForestKey, {"Fi", "Ta", "Bu"}));
    ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Curve));
    EXPECT_EQ(shownSurvey(), "Aufnahmejahr 2022");
}

TEST_F(DemoFieldScenario, OneSurvey)
{
    openField(selectionForestKey, {"Fi", "Ta", "Bu"});
    EXPECT_EQ(gBestand.nAufn, 1);

    // One survey: the curve comes from the growth simulation.
    menuBSA(5);
    run();
    ASSERT_NE(chartWindow(), nullptr);
    // Observed and comparison bars with the curve over them.
    EXPECT_EQ(seriesPerGroup(), std::make_pair(2, 1));
    showTable();
    ASSERT_NE(tableWindow(), nullptr);
    EXPECT_GT(rowsWithValues(*tableWindow()), 0);

    ASSERT_TRUE(w->mnuNTZPlanung->isEnabled());
    w->mnuNTZPlanung->trigger();
    QCoreApplication::processEvents();
    run();
    ASSERT_NE(chartWindow(), nullptr);
    showTable();
    ASSERT_NE(tableWindow(), nullptr);
    EXPECT_EQ(tableWindow()->TxtTitel->text(), selectionForestKey + QStringLiteral(" - (2022 -> 2027)"));
    EXPECT_GT(rowsWithValues(*tableWindow()), 0);
}

// Every class of the grid of both demo fields has a volume for each species, the smallest too: there the
// height curves give less than 6 m (fir of the Bergmischwald 4.758 m, spruce of the Plenterwald 5.532 m
// at 6 cm), which the demo tables must reach. Worked by hand: Brandel's spruce function at 6 cm gives
// 7.870, 8.971 and 10.282 dm3 at 4, 5 and 6 m, and the table is read linearly between whole metres:
// 7.870 + 0.758 * 1.101 = 8.704 dm3 for the fir, 8.971 + 0.532 * 1.311 = 9.668 dm3 for the spruce.
TEST_F(DemoFieldScenario, EveryClassHasAVolume)
{
    // (The simulated curve of the single survey finds too few data for the other broadleaves.)
    scriptedDialogs().setLenientMsgBoxes(true);
    struct Case
    {
        QString key;
        QStringList mainSpecies;
        QString smallSpecies; // the species whose 6 cm class lies below 6 m
        double smallVolume; // m3
    };
    const Case cases[] = {
        {mixedForestKey, {"Fi", "Ta", "Bu"}, "Ta", 0.008704},
        {mixedForestKey, {"Ta", "Bu", "BAh", "Es"}, "Ta", 0.008704},
        {selectionForestKey, {"Fi", "Ta", "Bu", "sLb"}, "Fi", 0.009668},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.key + u' ' + c.mainSpecies.join(u',')).toStdString());
        ASSERT_NO_FATAL_FAILURE(openField(c.key, c.mainSpecies));
        ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Curve));
        ASSERT_NO_FATAL_FAILURE(run());
        ASSERT_EQ(gStatusFlags.bMassenOK, vbTrue);
        ASSERT_EQ(gBestand.mBHD(1), 6.0);
        for (int s = 1; s <= gBestand.nBArt; ++s)
            for (int k = 1; k <= gBestand.nStuf; ++k)
                EXPECT_GT(gBArtVolDat(s).vStuf(k), 0.0)
                    << gBestand.KeyBArt(s).toStdString() << ", " << gBestand.mBHD(k) << " cm";
        for (int s = 1; s <= gBestand.nBArt; ++s) {
            if (gBestand.KeyBArt(s) == c.smallSpecies) {
                EXPECT_NEAR(gBArtVolDat(s).vStuf(1), c.smallVolume, 0.000001);
            }
        }
    }
}

// Main species beyond the three usual ones widen the class grid to 126 cm (the default upper diameter
// of 120 cm) and carry the height curves up to 54 m (fir of the Bergmischwald) and 64 m (the other
// broadleaves of the Plenterwald): the demo volume tables answer every view, the curve and the plan there
// without the message that the table falls short. Spruce of the Bergmischwald stays out of the wide grid:
// its height curve falls back to an exponential that passes 70 m, the top of every volume table, at
// 120 cm.
TEST_F(DemoFieldScenario, VolumeTablesCoverEveryRun)
{
    scriptedDialogs().setLenientMsgBoxes(true);
    const std::pair<QString, QStringList> runs[] = {
        {mixedForestKey, {"Fi", "Ta", "Bu"}},
        {mixedForestKey, {"Ta", "Bu", "BAh", "Es"}},
        {selectionForestKey, {"Fi", "Ta", "Bu"}},
        {selectionForestKey, {"Fi", "Ta", "Bu", "sLb"}},
    };
    for (const auto &[key, mainSpecies] : runs) {
        SCOPED_TRACE((key + u' ' + mainSpecies.join(u',')).toStdString());
        ASSERT_NO_FATAL_FAILURE(openField(key, mainSpecies));
        for (const int view : structureView::all) {
            ASSERT_NO_FATAL_FAILURE(menuBSA(view));
            ASSERT_NO_FATAL_FAILURE(run());
        }
        w->mnuNTZPlanung->trigger();
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(run());
    }
    for (const QString &prompt : scriptedDialogs().prompts())
        EXPECT_FALSE(prompt.contains(QStringLiteral("Massentafel"))) << prompt.toStdString();
}

} // namespace
