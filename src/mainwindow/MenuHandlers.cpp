// The menus and the tool bar: opening a field, the result as chart or table, the survey stepping, the
// analysis panels, printing and the enable rules of the result keys.
#include "foundation/OpenField.h"
#include "mainwindow/MDIFormZEF.h"
#include "platform/VbTypes.h"

#include "charts/ChartTitles.h"
#include "charts/StructureTable.h"
#include "charts/windows/FrmSpeichern.h"
#include "charts/windows/frmTabelle.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/modAdoFM.h"
#include "import/windows/FrmEntfernen.h"
#include "import/windows/FrmFeldAusWahl.h"
#include "import/windows/FrmdbAuswahl.h"
#include "mainwindow/frmAbout.h"
#include "platform/DialogService.h"
#include "platform/windows/Controls.h"
#include "simulation/windows/FrmHolzernte.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <memory>

namespace {

const QString moduleName = QStringLiteral("MDIFormZEF");

// File-menu entries whose state the handlers switch.
constexpr int menuSave = 6;
constexpr int menuPrint = 7;

// The views of the structure analysis whose table is the structure table: all but the curve (with no
// view chosen the table stays empty).
bool hasStructureTable(structureView::View view)
{
    switch (view) {
    case structureView::None:
    case structureView::CalendarYear:
    case structureView::Diameter:
    case structureView::Interrelation:
    case structureView::Homogeneity:
        return true;
    case structureView::Curve:
        return false;
    }
    return false;
}

} // namespace

QString MDIFormZEF::shownTableForSave()
{
    // The curve records while the survey evaluation is the view shown, else the plan: a harvest run
    // always leaves the plan view (resultView::HarvestPlan), so the plan is what the user sees after it.
    switch (gPlanParameter.iAnsicht) {
    case resultView::SurveyEvaluation:
        gPlwTabDat = xPlwDat;
        return QStringLiteral("Aufnahme");
    case resultView::None:
    case resultView::HarvestPlan:
        break;
    }
    gNTZTabDat = xNTZDat;
    return QStringLiteral("Nutzungsplannung");
}

void MDIFormZEF::printShownChart()
{
    // Nothing without a result window; a window of a result of other settings is not printed.
    if (!loadedWindow(QStringLiteral("frmOlectra")) && !loadedWindow(QStringLiteral("frmTabelle")))
        return;
    if (!shownResultCurrent())
        return;
    // In table view the chart of the table shown is printed. A step through the surveys there closed the
    // chart that stood behind the table: it is built again behind it, the table staying in front.
    if (!loadedWindow(QStringLiteral("frmOlectra"))) {
        QWidget *table = loadedWindow(QStringLiteral("frmTabelle"));
        if (!table || gProgSet.Darstellung != resultForm::Table)
            return;
        chartBehindTable(table);
        if (!loadedWindow(QStringLiteral("frmOlectra")))
            return;
    }
    OleChartDruck();
}

void MDIFormZEF::showResultAsChart()
{
    gProgSet.Darstellung = resultForm::Chart;
    Toolbar1->setButtonEnabled(toolbarPosition::Save, false);
    Toolbar1->setButtonEnabled(toolbarPosition::Druck, true);
    mnuDatei->setEnabled(menuSave, false);
    mnuDatei->setEnabled(menuPrint, true);
    // The chart built anew shows the run's series, as its redraw did.
    if (resultToShow(false))
        GraphikShow(false);
}

void MDIFormZEF::mnuDatei_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("mnuDatei_Click"),
              QStringLiteral("[MDIFormZEF] Private Sub mnuDatei_Click(Index As Integer)"));
    // Saving and printing act on the result shown: the settings panel stays as it is (putting it back to
    // its general frame would leave the harvest panel without its targets until the menu sets it up
    // again, which closes the results).
    if (Index != menuSave && Index != menuPrint && !trap.step([&] { oflNewOpen(); }))
        return;
    switch (Index) {
    case fileMenu::Open: // "Datei öffnen..."
        if (!trap.step([&] { obflAusblenden(); }))
            return;
        trap.step([&] { fieldSelectionDialog()->showDialog(FrmFeldAusWahl::ShowMode::Modeless); });
        break;
    case fileMenu::Import: // "Daten importieren": modeless; a loaded one is shown again.
        // Every source is imported into the project database.
        trap.run({[&] { obflAusblenden(); },
                  [&] {
                      if (!databasesOpenFor(QStringLiteral("Daten importieren"), {&DataEnv1.ConndbZEF}))
                          return;
                      QWidget *window = loadedWindow(QStringLiteral("FrmdbAuswahl"));
                      if (!window) {
                          // A plot list that another program's lock (or a full disk) kept from being read
                          // is no window to import from: the next try loads it anew.
                          const PassedErrorWatch watch;
                          auto made = std::make_unique<FrmdbAuswahl>(this);
                          if (watch.brokenOff())
                              return;
                          window = made.release();
                          window->setAttribute(Qt::WA_DeleteOnClose);
                      }
                      window->show();
                      window->raise();
                      window->activateWindow();
                  }});
        break;
    case fileMenu::Delete: // "Daten löschen": modal.
        // A field goes from the project database and its inventory rows from the inventory database.
        trap.run({[&] { obflAusblenden(); },
                  [&] {
                      if (!databasesOpenFor(QStringLiteral("Daten löschen"),
                                            {&DataEnv1.ConndbZEF, &DataEnv1.ConndbBI}))
                          return;
                      // A field list that another program's lock (or a full disk) kept from being read is
                      // no list to delete from.
                      const PassedErrorWatch watch;
                      FrmEntfernen dialog(this);
                      if (!watch.brokenOff())
                          showModalWindow(dialog);
                  }});
        break;
    case fileMenu::Save: // "Daten speichern..."
        trap.step([&] {
            if (shownResultCurrent())
                openSaveDialog(this, shownTableForSave());
        });
        break;
    case fileMenu::Print: // "Graphik drucken..."
        trap.step([&] { printShownChart(); });
        break;
    case fileMenu::Exit: // "Ende": only the project connection is closed; the unload handler does not run.
        if (!trap.step([&] {
                if (DataEnv1.ConndbZEF.state() == 1)
                    DataEnv1.ConndbZEF.close();
            }))
            return;
        trap.step([&] { endProgram(); });
        break;
    default:
        break;
    }
}

void MDIFormZEF::mnuDarstellen_Click(std::int16_t Index)
{
    Trap trap(moduleName, QStringLiteral("mnuDarstellen_Click"),
              QStringLiteral("[MDIFormZEF] Private Sub mnuDarstellen_Click(Index As Integer)"));
    switch (resultForm::Form(Index)) {
    case resultForm::Chart:
        trap.step([&] { showResultAsChart(); });
        break;
    case resultForm::Table:
        trap.run({
            [&] {
                gProgSet.Darstellung = resultForm::Table;
                // The tool bar prints a chart shown only; the menu's entry prints the table's chart as well.
                Toolbar1->setButtonEnabled(toolbarPosition::Save, true);
                Toolbar1->setButtonEnabled(toolbarPosition::Druck, false);
                mnuDatei->setEnabled(menuSave, true);
                mnuDatei->setEnabled(menuPrint, true);
            },
            [&] {
                if (!resultToShow(false))
                    return;
                showResultTable(false);
            },
        });
        break;
    case resultForm::None:
        break;
    }
}

void MDIFormZEF::mnuHolzernte_Click()
{
    FrmHolzernte::showModeless(this);
}

void MDIFormZEF::mnuInfo_Click()
{
    if (!m_about)
        m_about = new frmAbout(this);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void MDIFormZEF::Toolbar1_ButtonClick(const QString &Key)
{
    Trap trap(
        moduleName, QStringLiteral("Toolbar1_ButtonClick"),
        QStringLiteral("[MDIFormZEF] Private Sub Toolbar1_ButtonClick(ByVal Button As MSComctlLib.Button)"));
    // Every click first runs the common steps: without a field only "DaOf" acts; the first key after a
    // field was opened takes the working copies of the flags and settings.
    if (Key != QLatin1String("DaOf")) {
        bool stop = false;
        if (!trap.run({
                [&] { FrameTZ->hide(); },
                [&] { stop = !gStatusFlags.bFeldGeladen; },
            })
            || stop)
            return;
        if (!trap.run({
                [&] {
                    if (kBArt == 0)
                        kBArt = 1;
                },
                [&] { firstUseLoad(); },
            }))
            return;
    } else {
        if (!trap.run({
                [&] { oflNewOpen(); },
                [&] { xPlanParameter.iAnsicht = resultView::None; },
            }))
            return;
    }

    // Then by key (compared exactly).
    if (Key == QLatin1String("DaOf")) {
        if (!trap.step([&] { obflAusblenden(); }))
            return;
        trap.step([&] { fieldSelectionDialog()->showDialog(FrmFeldAusWahl::ShowMode::Modal); });
    } else if (Key == QLatin1String("Save")) {
        trap.step([&] {
            if (shownResultCurrent())
                openSaveDialog(this, shownTableForSave());
        });
    } else if (Key == QLatin1String("Druck")) {
        trap.step([&] { printShownChart(); });
    } else if (Key == QLatin1String("BSA")) {
        trap.run({
            [&] {
                LbMod->setText(QStringLiteral("Strukturanalyse"));
                FrameBSA1Einstellen->show();
                FrmBP->show();
            },
            [&] {
                xAnalyseWahl.BSAIndex = structureView::CalendarYear;
                OptBSA->setValue(structureView::CalendarYear, true);
            },
            [&] {
                FrameBArt->setEnabled(true);
                OptBArtGruppen->setValue(speciesOption::Together, true);
            },
            [&] {
                xProgSet.KeyiModell = planningMode::StructureAnalysis;
                xProgSet.bPlwAktiv = vbTrue;
            },
            [&] {
                if (!planningMode::ofStructureAnalysis(shownResult(gProgSet)))
                    resultKeysOff();
            },
            [&] { GraphikTablAusblenden(); },
            [&] {
                if (xStatusFlags.bFeldGeladen)
                    obflBSAAktiv();
            },
        });
    } else if (Key == QLatin1String("UbFg")) {
        trap.run({
            [&] {
                xProgSet.KeyiModell = planningMode::HarvestPlanning;
                xProgSet.bPlwAktiv = vbTrue;
                xPlanParameter.iAnsicht = resultView::HarvestPlan;
            },
            [&] {
                FrameBArt->setEnabled(true);
                if (!OptBArtGruppen->isEnabled(speciesOption::Together))
                    OptBArtGruppen->setEnabled(speciesOption::Together, true);
                OptBArtGruppen->setValue(speciesOption::Together, true);
            },
            [&] {
                if (!planningMode::isPlan(shownResult(gProgSet)))
                    resultKeysOff();
            },
            [&] { showHarvestUnitLabel(); },
            [&] { GraphikTablAusblenden(); },
            [&] {
                if (gStatusFlags.bFeldGeladen) {
                    obflNTZAktiv();
                    NTZDefination();
                }
            },
        });
    } else if (Key == QLatin1String("ZR")) {
        trap.step([&] { FniAufnBack(); });
    } else if (Key == QLatin1String("VW")) {
        trap.step([&] { FniAufnNext(); });
    } else if (Key == QLatin1String("Graph")) {
        trap.step([&] { showResultAsChart(); });
    } else if (Key == QLatin1String("TaShow")) {
        trap.run({
            [&] {
                Toolbar1->setButtonEnabled(toolbarPosition::Save, true);
                Toolbar1->setButtonEnabled(toolbarPosition::Druck, false);
                mnuDatei->setEnabled(menuSave, true);
                mnuDatei->setEnabled(menuPrint, true);
                gProgSet.Darstellung = resultForm::Table;
            },
            [&] {
                if (!resultToShow(false))
                    return;
                switch (gProgSet.KeyiModell) {
                case planningMode::StructureAnalysis:
                    if (hasStructureTable(gAnalyseWahl.BSAIndex)) {
                        shownTitle(false);
                        GTBSADatGet(false);
                        BSATabDatGet(*frmTabelle::load(*this));
                    } else if (gProgSet.bPlwKurve) {
                        PlwTabDarstellen();
                    }
                    break;
                case planningMode::HarvestPlanning:
                    NTZTabDarstellen();
                    break;
                case planningMode::None:
                    break;
                }
            },
            [&] { mnuDatei->setEnabled(menuSave, true); },
        });
    } else if (Key == QLatin1String("Rozezeduz")) {
        trap.step([&] { FrmHolzernte::showModeless(this); });
    } else if (Key == QLatin1String("EST")) {
        trap.step([&] { frmGraphikTabelleChange(); });
    } else if (Key == QLatin1String("TabAus")) {
        trap.step([&] { unloadWindow(loadedWindow(QStringLiteral("frmTabelle"))); });
    }
}
