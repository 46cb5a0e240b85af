// The display of results: the chart or the table of the current view rebuilt from the data already
// computed, the stepping through surveys and forecast periods, the room of the mode bar and printing.
// Nothing here computes anew.
#include "foundation/OpenField.h"
#include "mainwindow/MDIFormZEF.h"
#include "platform/VbTypes.h"

#include "charts/ChartRedraw.h"
#include "charts/ChartSeries.h"
#include "charts/ChartTitles.h"
#include "charts/StructureSeries.h"
#include "charts/StructureTable.h"
#include "charts/windows/ChartRenderer.h"
#include "charts/windows/frmOlectra.h"
#include "charts/windows/frmTabelle.h"
#include "database/ModdbManagResults.h"
#include "foundation/ErrorTrap.h"
#include "foundation/RunMessages.h"
#include "foundation/windows/WindowHelpers.h"
#include "platform/AtomicFile.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/VbDate.h"
#include "platform/windows/Controls.h"

#include <QBuffer>
#include <QChartView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace {

const QString moduleName = QStringLiteral("MDIFormZEF");

// What the mode bar gives the result windows when it is hidden (twips).
constexpr int modeBarRoom = 1000;

// The chart data of the equilibrium curve from the window's curve records (bar mode).
void curveChartData(const VbArray2<ldbPlw> &curves)
{
    OlPlwNTZDefination();
    VbArray<ldbPlw> p;
    PlwSort(curves, p);
    OlPlwGraphDatSet(p);
}

// The chart data of the harvest plan; the plan series only when the plan is the view shown.
void planChartData(const VbArray2<ldbNTZ> &plans)
{
    OlPlwNTZDefination();
    switch (gPlanParameter.iAnsicht) {
    case resultView::HarvestPlan: {
        VbArray<ldbNTZ> q;
        NTZSort(plans, q);
        OlNTZGraphDatSet(giPrognAktuell, q);
        break;
    }
    case resultView::None:
    case resultView::SurveyEvaluation:
        break;
    }
}

// The chart as the PDF document that the printer would write, on the page the print dialog set up;
// empty when it could not be drawn.
QByteArray chartDocument(const ChartRecord &chartRecord, const QPrinter &printer, const QSizeF &shown)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageLayout(printer.pageLayout());
    pdf.setResolution(printer.resolution());
    pdf.setTitle(printer.docName());
    pdf.setCreator(printer.creator());
    QPainter painter;
    if (!painter.begin(&pdf))
        return {};
    printChart(chartRecord, painter, shown);
    if (!painter.end())
        return {};
    return buffer.data();
}

// Whether the interrelation shown is the selected survey's own rather than the run's pairs: a view built
// anew is, as is any other once the selected survey lies outside the run's years (stepped away from the
// survey of a run of one), so that no view names one survey and draws another's pairs. The run's own
// redraw shows the run's years.
bool showsSelectedSurveyPairs(bool builtAnew)
{
    return builtAnew
        || (giAufnAktuell >= 1 && giAufnAktuell <= gBestand.nAufn
            && !interrelationTakesSurvey(giAufnAktuell, interrelationYears()));
}

// Whether the structure view shown is the interrelation of the selected survey's pairs alone.
bool showsSelectedSurveyAlone(bool builtAnew)
{
    return shownResult(gProgSet) == planningMode::Shown::StructureView
        && gAnalyseWahl.BSAIndex == structureView::Interrelation && showsSelectedSurveyPairs(builtAnew);
}

} // namespace

void MDIFormZEF::GraphikShow(bool steppedSurvey)
{
    Trap trap(moduleName, QStringLiteral("GraphikShow"), traceText(moduleName, "Public Sub GraphikShow()"));
    trap.run({
        [&] { shownTitle(steppedSurvey); },
        [&] { shownChartData(steppedSurvey); },
        [&] { unloadWindow(loadedWindow(QStringLiteral("frmTabelle"))); },
        [&] { frmOlectra::load(*this); },
    });
}

void MDIFormZEF::shownTitle(bool selectedSurveyPairs)
{
    ::GraphikTitel(showsSelectedSurveyAlone(selectedSurveyPairs));
}

void MDIFormZEF::shownChartData(bool selectedSurveyPairs)
{
    switch (gProgSet.KeyiModell) {
    case planningMode::StructureAnalysis:
        GTBSADatGet(selectedSurveyPairs);
        if (gProgSet.bPlwKurve)
            curveChartData(xPlwDat);
        break;
    case planningMode::HarvestPlanning:
        planChartData(xNTZDat);
        break;
    case planningMode::None:
        break;
    }
}

void MDIFormZEF::chartBehindTable(QWidget *table)
{
    shownTitle(true);
    shownChartData(true);
    frmOlectra::load(*this);
    if (auto *frame = qobject_cast<QMdiSubWindow *>(table->parentWidget()))
        MDIClient->setActiveSubWindow(frame);
}

bool MDIFormZEF::shownResultCurrent()
{
    if (shownResult(gProgSet) == planningMode::Shown::Nothing)
        return true;
    const ShownResultState state = shownResultState();
    if (state == ShownResultState::Current)
        return true;
    tellNothingToShow(notShownText(state));
    GraphikTablAusblenden();
    return false;
}

bool MDIFormZEF::resultToShow(bool builtAnew)
{
    // A result is shown only for the settings it was computed from, committed and on screen.
    if (!shownResultCurrent())
        return false;
    const bool selectedSurvey = shownResult(gProgSet) == planningMode::Shown::StructureView
        && gAnalyseWahl.BSAIndex == structureView::Interrelation && showsSelectedSurveyPairs(builtAnew);
    // The survey shown may have nothing to show (one without trees of the species, a parameter without
    // values): it says why, as the run's redraw does, instead of an empty chart or table.
    return !tellShownViewEmpty(xBSADat, xPlwDat,
                               selectedSurvey ? selectedSurveyYears() : interrelationYears());
}

void MDIFormZEF::DatDarstellen()
{
    switch (shownResult(gProgSet)) {
    case planningMode::Shown::Curve:
        curveChartData(xPlwDat);
        break;
    case planningMode::Shown::Plan:
        planChartData(xNTZDat);
        break;
    case planningMode::Shown::Nothing:
    case planningMode::Shown::StructureView:
        break;
    }
}

void MDIFormZEF::GTBSADatGet(bool selectedSurveyPairs)
{
    gnGraphPunkte = gOpenField.structure.nGraphPunkte;
    gnGraphReihen = gOpenField.structure.nGraphReihen;
    OlBSADefination(gnGraphPunkte);
    // The interrelation of the selected survey is built apart: the result stays the run's, whatever view
    // of it was shown before.
    VbArray2<xyDat> surveyPairs;
    const VbArray2<xyDat> *shown = &xBSADat;
    switch (gAnalyseWahl.BSAIndex) {
    case structureView::Interrelation:
        if (!showsSelectedSurveyPairs(selectedSurveyPairs))
            break;
        dimensionInterrelationPairs(surveyPairs);
        BSAXYDatGet(surveyPairs);
        shown = &surveyPairs;
        break;
    case structureView::None:
    case structureView::CalendarYear:
    case structureView::Diameter:
    case structureView::Homogeneity:
    case structureView::Curve:
        break;
    }
    OlBSADatSet(*shown);
    OlBSATitelSet();
}

void MDIFormZEF::PlwTabDarstellen()
{
    Trap trap(moduleName, QStringLiteral("PlwTabDarstellen"),
              traceText(moduleName, "Public Sub PlwTabDarstellen()"));
    trap.run({
        [&] {
            frmTabelle::load(*this)->TxtTitel->setText(
                gBestand.KeyFeld + QStringLiteral(" - (")
                + QString::number(Year(gBestand.AufnDatum(giAufnAktuell))) + u')');
        },
        [&] { Warten(0.002); },
        [&] { frmTabelle::load(*this)->PlwTabDatGet(xPlwDat); },
    });
}

void MDIFormZEF::NTZTabDarstellen()
{
    Trap trap(moduleName, QStringLiteral("NTZTabDarstellen"),
              traceText(moduleName, "Public Sub NTZTabDarstellen()"));
    trap.run({
        [&] {
            frmTabelle *table = frmTabelle::load(*this);
            const QString field = gBestand.KeyFeld + QStringLiteral(" - (");
            if (giPrognAktuell == 1)
                table->TxtTitel->setText(field + QString::number(Year(gBestand.AufnDatum(gBestand.nAufn)))
                                         + QStringLiteral(" -> ")
                                         + QString::number(gPlanParameter.PrognoseJahr(1)) + u')');
            else if (giPrognAktuell > 1)
                table->TxtTitel->setText(
                    field + QString::number(gPlanParameter.PrognoseJahr(giPrognAktuell - 1))
                    + QStringLiteral(" -> ") + QString::number(gPlanParameter.PrognoseJahr(giPrognAktuell))
                    + u')');
        },
        [&] { Warten(0.002); },
        [&] {
            if (gPlanParameter.bUserNTZSave)
                dbNTZOpen(xNTZDat);
        },
        [&] { frmTabelle::load(*this)->NTZTabDatGet(xNTZDat); },
    });
}

void MDIFormZEF::FniAufnBack()
{
    Trap trap(moduleName, QStringLiteral("FniAufnBack"), traceText(moduleName, "Public Sub FniAufnBack()"));
    // A step from a result of other settings than those on screen steps nowhere: it says why and closes it.
    if (!shownResultCurrent())
        return;
    bool atEnd = false;
    trap.run({
        [&] { Toolbar1->setButtonEnabled(toolbarPosition::VW, true); },
        [&] {
            std::int16_t *position = nullptr;
            switch (gProgSet.KeyiModell) {
            case planningMode::StructureAnalysis:
                position = &giAufnAktuell;
                break;
            case planningMode::HarvestPlanning:
                if (resultView::showsHarvestPlan(gPlanParameter.iAnsicht))
                    position = &giPrognAktuell;
                break;
            case planningMode::None:
                break;
            }
            if (!position)
                return;
            *position = CInt(*position - 1.0);
            if (*position < 1) {
                *position = 1;
                Toolbar1->setButtonEnabled(toolbarPosition::ZR, false);
                atEnd = true;
            }
        },
    });
    if (trap.left() || atEnd)
        return;
    trap.run({
        [&] { unloadWindow(loadedWindow(QStringLiteral("frmOlectra"))); },
        [&] { showSteppedSurveyYear(xProgSet); },
        [&] { showSteppedResult(); },
    });
}

void MDIFormZEF::FniAufnNext()
{
    Trap trap(moduleName, QStringLiteral("FniAufnNext"), traceText(moduleName, "Public Sub FniAufnNext()"));
    // A step from a result of other settings than those on screen steps nowhere: it says why and closes it.
    if (!shownResultCurrent())
        return;
    bool atEnd = false;
    trap.run({
        [&] { Toolbar1->setButtonEnabled(toolbarPosition::ZR, true); },
        [&] {
            std::int16_t *position = nullptr;
            std::int16_t last = 0;
            switch (gProgSet.KeyiModell) {
            case planningMode::StructureAnalysis:
                position = &giAufnAktuell;
                last = gBestand.nAufn;
                break;
            case planningMode::HarvestPlanning:
                if (resultView::showsHarvestPlan(gPlanParameter.iAnsicht)) {
                    position = &giPrognAktuell;
                    last = gPlanParameter.nPrognose;
                }
                break;
            case planningMode::None:
                break;
            }
            if (!position)
                return;
            *position = CInt(*position + 1.0);
            if (*position > last) {
                *position = last;
                Toolbar1->setButtonEnabled(toolbarPosition::VW, false);
                atEnd = true;
            }
        },
    });
    if (trap.left() || atEnd)
        return;
    trap.run({
        [&] { unloadWindow(loadedWindow(QStringLiteral("frmOlectra"))); },
        [&] { showSteppedSurveyYear(gProgSet); },
        [&] { showSteppedResult(); },
    });
}

void MDIFormZEF::showSteppedResult()
{
    if (!resultToShow(true)) {
        // What is still open shows the survey stepped from.
        GraphikTablAusblenden();
        return;
    }
    switch (gProgSet.Darstellung) {
    case resultForm::Chart:
        GraphikShow(true);
        break;
    case resultForm::Table:
        DatDarstellen();
        showResultTable(true);
        break;
    case resultForm::None:
        break;
    }
}

void MDIFormZEF::showResultTable(bool structureDataAnew)
{
    switch (shownResult(gProgSet)) {
    case planningMode::Shown::StructureView:
        shownTitle(structureDataAnew);
        GTBSADatGet(structureDataAnew);
        BSATabDatGet(*frmTabelle::load(*this));
        break;
    case planningMode::Shown::Curve:
        PlwTabDarstellen();
        break;
    case planningMode::Shown::Plan:
        NTZTabDarstellen();
        break;
    case planningMode::Shown::Nothing:
        break;
    }
}

void MDIFormZEF::GraphikTablAusblenden()
{
    Trap trap(moduleName, QStringLiteral("GraphikTablAusblenden"),
              traceText(moduleName, "Public Sub GraphikTablAusblenden()"));
    trap.run({
        [&] { unloadWindow(loadedWindow(QStringLiteral("frmOlectra"))); },
        [&] { unloadWindow(loadedWindow(QStringLiteral("frmTabelle"))); },
    });
}

void MDIFormZEF::frmGraphikTabelleChange()
{
    Trap trap(moduleName, QStringLiteral("frmGraphikTabelleChange"),
              traceText(moduleName, "Public Sub frmGraphikTabelleChange()"));
    const bool hide = !PicMainComponent->isHidden();
    const int change = hide ? modeBarRoom : -modeBarRoom;
    trap.run({
        [&] {
            if (auto *chart = qobject_cast<frmOlectra *>(loadedWindow(QStringLiteral("frmOlectra"))))
                chart->setHeightTwips(chart->heightTwips() + change);
        },
        [&] {
            if (auto *table = qobject_cast<frmTabelle *>(loadedWindow(QStringLiteral("frmTabelle")))) {
                table->setHeightTwips(table->heightTwips() + change);
                table->setGridHeightTwips(table->gridHeightTwips() + change);
            }
        },
        [&] {
            if (hide) {
                PicMainComponent->hide();
            } else {
                PicMainComponent->show();
                fillSpeciesBox();
            }
        },
    });
}

void MDIFormZEF::OleChartDruck()
{
    // The chart window as it stands: printing brings no window to the front, so a table stays over it.
    auto *window = qobject_cast<frmOlectra *>(loadedWindow(QStringLiteral("frmOlectra")));
    if (!window)
        window = frmOlectra::load(*this);
    // The chart keeps the proportions of its control and fills as much of the printable area as they
    // allow: a chart wider than high is offered on a page across.
    const QSizeF shown(window->chartView()->size());
    QPrinter printer;
    printer.setPageOrientation(shown.width() > shown.height() ? QPageLayout::Landscape
                                                              : QPageLayout::Portrait);
    if (!dialogs().printDialog(printer))
        return;
    const auto notPrinted = [] {
        MsgBox(QStringLiteral("Die Grafik konnte nicht gedruckt werden. Bitte prüfen Sie, ob ein Drucker "
                              "eingerichtet ist."),
               vbOKOnly + vbExclamation);
    };
    // Printed to a file, the document is made first and the file written whole: a full disk or a
    // read-only folder is told plainly, and leaves neither a part of the document nor an earlier file
    // of the name changed.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        const QByteArray document = chartDocument(window->Chart2D1, printer, shown);
        if (document.isEmpty())
            return notPrinted();
        try {
            AtomicFile file(printer.outputFileName());
            file.write(document);
            file.commit();
        } catch (const RuntimeError &e) {
            if (!isFileFailure(e))
                throw;
            MsgBox(e.description(), vbOKOnly + vbExclamation);
        }
        return;
    }
    QPainter painter;
    bool printed = false;
    if (painter.begin(&printer)) {
        printChart(window->Chart2D1, painter, shown);
        printed = painter.end();
    }
    if (!printed)
        notPrinted();
}

void MDIFormZEF::CommDarstellen_Click()
{ }
