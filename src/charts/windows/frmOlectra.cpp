/*
 * Fills the chart record Chart2D1 from the global result arrays, shows it in a chart view and
 * reads data values back from the mouse position. load creates the window and runs Form_Load,
 * which lays out the parts and calls GraphVorbereiten; that fills the two chart groups and ends in
 * redraw, where the record becomes a new QChart. Later changes to the record appear only after
 * another redraw. Closing runs Form_Unload, which drops the group pointers, closes the table
 * window and withdraws the registration as chart window.
 */
#include "charts/windows/frmOlectra.h"

#include "charts/ChartDataExport.h"
#include "charts/ChartSetup.h"
#include "charts/windows/ChartRenderer.h"
#include "charts/windows/ResultWindows.h"
#include "foundation/CurveChoices.h"
#include "foundation/FittedFunctions.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "foundation/StandRecords.h"
#include "foundation/StructureChoices.h"
#include "foundation/modGrafOlect.h"
#include "platform/Geometry.h"
#include "platform/RuntimeError.h"
#include "platform/VbFormat.h"
#include "platform/windows/Controls.h"
#include "platform/windows/WidgetBuilders.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <cmath>

namespace {

// The constructor sets this as the object name and load looks the window up by it, so both must
// use the same text.
const QString windowName = QStringLiteral("frmOlectra");

// Sizes of the window and its bottom strip (twips).
constexpr int windowWidth = 21200;
constexpr int windowHeight = 13000;
constexpr int panelHeight = 435;
constexpr int picPanelWidth = 3600;
constexpr int picTextWidth = 9000;

// The pressed buttons as added bits: left 1, right 2, middle 4, so left and middle together give
// 5, and no button gives 0.
std::int16_t mouseButtons(Qt::MouseButtons buttons)
{
    std::int16_t code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

// The modifier keys as added bits: Shift 1, Ctrl 2, Alt 4, so Ctrl with Alt gives 6.
std::int16_t shiftState(Qt::KeyboardModifiers modifiers)
{
    std::int16_t code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= 1;
    if (modifiers & Qt::ControlModifier)
        code |= 2;
    if (modifiers & Qt::AltModifier)
        code |= 4;
    return code;
}

} // namespace

// Writes the bars from gGraphDat2. The x values are written to series 1 only, because the bars of
// a point share them. Without negativeBars a y of 0 or below is left out but keeps its number: if
// point 2 of 3 is 0, the others are still written as 1 and 3.
void fillBarGroup(ChartData &data, bool negativeBars)
{
    // Index 1 holds the point count of the bars, for every bar series alike; index 2 holds that of
    // the lines drawn over them.
    const int n = giBalkenPunkte1(1);
    for (int p = 1; p <= n; ++p) {
        data.setX(1, p, gGraphDat2(1, p).x);
        for (int s = 1; s <= gnBalkenReihen1; ++s) {
            const double y = gGraphDat2(s, p).y;
            if (negativeBars || y > 0)
                data.setY(s, p, y);
        }
    }
}

// Writes the lines from gGraphDat3, limited to gXMin .. gXMax with both ends included. The
// renderer widens an axis to every drawn value, so a point outside would stretch the x axis beyond
// the range of the bars. Points left out are not renumbered.
void fillLinesOverBars(ChartData &data)
{
    for (int s = 1; s <= gnBalkenReihen2; ++s)
        for (int p = 1; p <= giBalkenPunkte1(2); ++p) {
            const xyDat &point = gGraphDat3(s, p);
            if (gXMin <= point.x && point.x <= gXMax) {
                data.setX(s, p, point.x);
                data.setY(s, p, point.y);
            }
        }
}

frmOlectra *frmOlectra::load()
{
    ResultWindowHost *host = resultWindowHost();
    return host ? load(*host) : nullptr;
}

frmOlectra *frmOlectra::load(ResultWindowHost &host)
{
    // A window already loaded is brought to the front as it is, its chart not rebuilt. To show new
    // results the old window has to be unloaded first, as closeResultWindows does.
    if (auto *loaded = qobject_cast<frmOlectra *>(host.loadedWindow(windowName))) {
        if (loaded->m_subWindow) {
            loaded->m_subWindow->show();
            host.resultArea()->setActiveSubWindow(loaded->m_subWindow);
        }
        return loaded;
    }
    auto *window = new frmOlectra(host.resultArea());
    // The chart is built before the frame is shown, so the window does not first appear empty.
    window->Form_Load();
    window->m_subWindow->show();
    return window;
}

frmOlectra::frmOlectra(QMdiArea *area)
{
    setObjectName(windowName);

    m_view = new QChartView(this);
    m_view->setObjectName(QStringLiteral("Chart2D1"));
    m_view->setRenderHint(QPainter::Antialiasing);
    // Without a frame or scroll bars a pixel of the chart control is a pixel of its view.
    m_view->setFrameShape(QFrame::NoFrame);
    // With scroll bars the view could shift its scene, and the pixel passed to pixelToData would
    // no longer match the chart.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tracking delivers moves with no button held, the only ones the read-out uses. The mouse
    // events of a graphics view arrive at its viewport, so the filter is installed there and not
    // on the view.
    m_view->setMouseTracking(true);
    m_view->viewport()->setMouseTracking(true);
    m_view->viewport()->installEventFilter(this);

    PicText = new QFrame(this);
    PicText->setObjectName(QStringLiteral("PicText"));
    PicText->setFrameShape(QFrame::Panel);
    PicText->setFrameShadow(QFrame::Sunken);
    TxtBArt = new QLineEdit(PicText);
    TxtBArt->setObjectName(QStringLiteral("TxtBArt"));
    TxtBArt->setReadOnly(true);
    TxtBArt->setFrame(false);

    picPanel = new QFrame(this);
    picPanel->setObjectName(QStringLiteral("picPanel"));
    picPanel->setFrameShape(QFrame::Panel);
    picPanel->setFrameShadow(QFrame::Sunken);
    // The read-out's captions and values are laid out by twips inside the panel, which grows with them.
    setTwipsSize(picPanel, picPanelWidth, panelHeight);
    lbl1[0] = makeLabel(picPanel, QStringLiteral("lbl1_0"), QStringLiteral("x  ="), 60, 90, 420, 255);
    lblXD = makeLabel(picPanel, QStringLiteral("lblXD"), QString(), 500, 90, 1200, 255);
    lbl1[1] = makeLabel(picPanel, QStringLiteral("lbl1_1"), QStringLiteral("y  = "), 1800, 90, 420, 255);
    lblYH = makeLabel(picPanel, QStringLiteral("lblYH"), QString(), 2240, 90, 1200, 255);

    // The area wraps this widget in a frame that becomes its parent; as the frame deletes itself
    // on close, this window goes with it. All parts exist by now, which layOutParts relies on when
    // a resize calls it.
    m_subWindow = area->addSubWindow(this);
    m_subWindow->setObjectName(QStringLiteral("frmOlectraFrame"));
    m_subWindow->setAttribute(Qt::WA_DeleteOnClose);
}

frmOlectra::~frmOlectra()
{
    // Covers a window destroyed without being closed. The comparison leaves the registration alone
    // if another window has taken it over.
    if (chartWindowChart() == this)
        setChartWindowChart(nullptr);
}

void frmOlectra::Form_Load()
{
    setChartWindowChart(this);
    // At its designed size as far as the free part of the main window allows; the chart takes what the
    // window gives it (layOutParts).
    const QSize size(twipsToPixels(windowWidth), twipsToPixels(windowHeight));
    if (m_subWindow)
        fitResultWindow(*m_subWindow, QPoint(0, 0), size);
    else
        resize(size);
    // This must come before GraphVorbereiten: its redraw takes the chart's size from m_view, which
    // gets its geometry here.
    layOutParts();
    setWindowTitle(gGraphikTitel);
    // The chart is drawn once, when GraphVorbereiten has built it.
    LegendBArt();
    GraphVorbereiten();
}

// Leaves Cancel as it is, so closing always goes ahead. The group pointers are null afterwards,
// and the methods that fill the groups through them may not run until GraphVorbereiten has set
// them again.
void frmOlectra::Form_Unload(std::int16_t &Cancel)
{
    Q_UNUSED(Cancel);
    ChartDaten1 = nullptr;
    ChartDaten2 = nullptr;
    GraphikAufraeumen();
    unloadResultWindow(QStringLiteral("frmTabelle"));
    if (chartWindowChart() == this)
        setChartWindowChart(nullptr);
}

void frmOlectra::closeEvent(QCloseEvent *event)
{
    std::int16_t cancel = 0;
    Form_Unload(cancel);
    event->setAccepted(cancel == 0);
}

// Shows the main species in the bottom strip. With species groups it lists all keys of the stand,
// joined by commas; otherwise it takes the key equal to sBArt regardless of case, in the stand's
// spelling: "ei" finds "Ei" and shows "Ei". Without a match only the caption remains. The text is
// cleared first, so the early return for the survey evaluation leaves it empty.
void frmOlectra::LegendBArt()
{
    TxtBArt->clear();
    layOutParts();
    switch (gProgSet.KeyiModell) {
    case planningMode::HarvestPlanning:
        // The chart of the survey evaluation names no main species.
        switch (gPlanParameter.iAnsicht) {
        case resultView::SurveyEvaluation:
            return;
        case resultView::None:
        case resultView::HarvestPlan:
            break;
        }
        break;
    case planningMode::None:
    case planningMode::StructureAnalysis:
        break;
    }
    QString species;
    if (!gProgSet.bBArtGruppen) {
        for (int i = 1; i <= gBestand.nBArt; ++i)
            if (gBestand.KeyBArt(i).toLower() == gProgSet.sBArt.toLower())
                species = gBestand.KeyBArt(i);
    } else {
        QStringList keys;
        for (int i = 1; i <= gBestand.nBArt; ++i)
            keys << gBestand.KeyBArt(i);
        species = keys.join(QStringLiteral(", "));
    }
    TxtBArt->setText(QStringLiteral(" Hauptbaumart: ") + species);
}

// Rebuilds the whole record in a fixed order: set-up, data, titles, finishing, then one redraw. In
// a bar chart group 1 takes bars from gGraphDat2 and group 2 takes lines from gGraphDat3;
// otherwise the groups come from gGraphDat and gGraphDat2. The same array thus serves as bars in
// one case and as the second group of curves in the other.
void frmOlectra::GraphVorbereiten()
{
    // These point into Chart2D1 itself, so whatever is written through them is in the record that
    // redraw renders.
    ChartDaten1 = &Chart2D1.group(1).data;
    ChartDaten2 = &Chart2D1.group(2).data;
    Chart2D1.batched = true;
    ChartDaten1->isBatched = true;
    ChartDaten2->isBatched = true;
    if (gbBalken) {
        SetupBarChart(Chart2D1);
        CreateBarGroup1(*ChartDaten1);
        CreateLinGroup2(*ChartDaten2);
    } else {
        SetupChart(Chart2D1);
        CreateChartGroup1();
        CreateChartGroup2();
    }
    TitelBeschriften(Chart2D1, true, true);
    FinalizeChart(Chart2D1);
    ChartDaten1->isBatched = false;
    ChartDaten2->isBatched = false;
    Chart2D1.batched = false;
    redraw();
}

void frmOlectra::CreateChartGroup1()
{
    // The Lorenz curve keeps every point; the interrelation and the heights over diameter only those with
    // both values above 0; any other view those with x above 0.
    bool lorenz = false;
    bool positiveOnly = false;
    switch (gProgSet.KeyiModell) {
    case planningMode::StructureAnalysis:
        switch (gAnalyseWahl.BSAIndex) {
        case structureView::Homogeneity:
            lorenz = true;
            break;
        case structureView::Interrelation:
            positiveOnly = true;
            break;
        case structureView::Diameter:
            positiveOnly = structureParameter::isHeight(gAnalyseWahl.BPID);
            break;
        case structureView::None:
        case structureView::CalendarYear:
        case structureView::Curve:
            break;
        }
        break;
    case planningMode::None:
    case planningMode::HarvestPlanning:
        break;
    }
    for (int s = 1; s <= gnKurven; ++s)
        for (int p = 1; p <= giPunkte(s); ++p) {
            const xyDat &point = gGraphDat(s, p);
            // For example, (0, 0) is written for the Lorenz curve only, while (12, 0) is also
            // written in the ordinary views but not where both values must be above 0. A point
            // left out keeps its number p, and the points after it do not move up.
            const bool written = lorenz || (point.x > 0 && (!positiveOnly || point.y > 0));
            if (written) {
                ChartDaten1->setX(s, p, point.x);
                ChartDaten1->setY(s, p, point.y);
            }
        }
}

void frmOlectra::CreateChartGroup2()
{
    // Every series takes the point count of series 1, unlike group 1, where each has its own, and
    // no value is filtered out.
    for (int s = 1; s <= gnKurven2; ++s)
        for (int p = 1; p <= giPunkte2(1); ++p) {
            ChartDaten2->setX(s, p, gGraphDat2(s, p).x);
            ChartDaten2->setY(s, p, gGraphDat2(s, p).y);
        }
}

void frmOlectra::CreateBarGroup1(ChartData &data)
{
    // A difference to the curve is as often below it as above: its bars are drawn whatever their sign,
    // in the curve view of the structure analysis as in harvest planning. The other bar views show
    // counts and stocks, which have no bar at 0 or below.
    bool curveBars = false;
    switch (shownResult(gProgSet)) {
    case planningMode::Shown::Curve:
    case planningMode::Shown::Plan:
        curveBars = true;
        break;
    case planningMode::Shown::Nothing:
    case planningMode::Shown::StructureView:
        break;
    }
    // Both conditions are needed: the display setting may still say difference while another view
    // is shown, and bars at 0 or below are then left out.
    fillBarGroup(data, curveBars && curveDisplay::drawsDifference(gPlanParameter.PlwDarstellung));
}

void frmOlectra::CreateLinGroup2(ChartData &data)
{
    fillLinesOverBars(data);
}

// X and Y arrive in twips and are turned back into pixels; rounding removes the small error of the
// passage through float. While a button is held the read-out stays as it was.
void frmOlectra::Chart2D1_MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y)
{
    Q_UNUSED(Shift);
    const QPointF pixel(std::nearbyint(X / twipsPerPixel), std::nearbyint(Y / twipsPerPixel));
    if (Button != 0)
        return;
    const QPointF value = pixelToData(pixel);
    const double xd = value.x();
    const double yd = value.y();
    // The upper limit hides the read-out only when both values reach it: x = 12000 with y = 5 is
    // still shown, whereas one negative value is enough to hide it.
    if ((xd >= 10000 && yd >= 10000) || xd < 0 || yd < 0) {
        lblXD->clear();
        lblYH->clear();
        picPanel->hide();
    } else {
        picPanel->show();
        lblXD->setText(Format(xd, QStringLiteral("0.0")));
        lblYH->setText(Format(yd, QStringLiteral("0.00")));
        // A longer value widens the read-out, which keeps to the window's right edge.
        layOutParts();
    }
}

// Goes from view pixel to scene to chart to data value. mapToValue is given no series and so uses
// the chart's first one, the renderer's "reference" series on X and Y; a different first series
// could change the scale of the read-out.
QPointF frmOlectra::pixelToData(const QPointF &pixel) const
{
    QChart *chart = m_view->chart();
    const QPointF scenePoint = m_view->mapToScene(pixel.toPoint());
    return chart->mapToValue(chart->mapFromScene(scenePoint));
}

// The pointer is good only until the next redraw, which deletes the chart it replaces.
QChart *frmOlectra::renderedChart() const
{
    return m_view->chart();
}

// Adds an empty label and then fills the one numbered i, counted from 1. Callers number their
// labels in sequence: with two labels present the next is i = 3, while 4 raises the subscript
// error. Each call renders the whole chart again.
void frmOlectra::AddLabelBNr(std::int32_t i, std::int16_t BNrText, double X, double Y, int TheAnchor)
{
    Chart2D1.labels.emplace_back();
    if (i < 1 || i > static_cast<std::int32_t>(Chart2D1.labels.size()))
        raiseError(vbErr::SubscriptOutOfRange);
    ChartLabel &label = Chart2D1.labels[static_cast<size_t>(i - 1)];
    label.attachMethod = 1;
    label.x = X;
    label.y = Y;
    label.anchor = TheAnchor;
    label.text = QString::number(BNrText);
    label.font.name = QStringLiteral("Arial");
    label.font.size = 10;
    label.font.bold = true;
    redraw();
}

// Renders Chart2D1 as it stands and does not go through GraphVorbereiten, which would fill the
// record from the global arrays again.
void frmOlectra::chartReplaced()
{
    redraw();
}

void frmOlectra::redraw()
{
    QChart *previous = m_view->chart();
    QChart *chart = renderChart(Chart2D1);
    // setChart hands the former chart back to the caller, so it has to be deleted here. Doing that
    // after the exchange means the view never holds a deleted chart.
    m_view->setChart(chart);
    delete previous;
    // The view sizes its chart when it is shown; until then the chart takes the control's size here, so
    // that pixels map to data at once.
    const QRectF area(QPointF(0, 0), QSizeF(m_view->size()));
    chart->setGeometry(area);
    // A scene rectangle equal to the view, starting at (0, 0), makes view pixels and scene points
    // coincide.
    m_view->setSceneRect(area);
}

int frmOlectra::heightTwips() const
{
    // Asks the frame rather than this widget, whose own height may lag behind until the window is
    // on screen.
    return pixelsToTwips(m_subWindow ? childContentSize(*m_subWindow).height() : height());
}

// Changes the designed height, which the area may not grant in full; heightTwips can then return
// less than was set here.
void frmOlectra::setHeightTwips(int twips)
{
    if (m_subWindow)
        setResultWindowHeight(*m_subWindow, twipsToPixels(twips));
    else
        resize(width(), twipsToPixels(twips));
}

void frmOlectra::layOutParts()
{
    // The strip at the bottom holds the species caption at the left and the read-out at the right, each
    // as high as designed or as its text needs; the chart fills the rest, so its legend and both axes
    // stay in sight.
    const int margin = twipsToPixels(20);
    // The 4 pixels are the frame line and the one-pixel inset around the text, each counted above
    // and below.
    const QSize panel = picPanel->layout()->minimumSize().expandedTo(
        {twipsToPixels(picPanelWidth),
         std::max(twipsToPixels(panelHeight), TxtBArt->sizeHint().height() + 4)});
    // In a window lower than the strip this is 0: the chart gets no height, but never a negative
    // one.
    const int stripTop = std::max(0, height() - panel.height() - margin);
    m_view->setGeometry(0, 0, width(), stripTop);
    picPanel->setGeometry(width() - panel.width() - twipsToPixels(25), stripTop, panel.width(),
                          panel.height());
    const int textLeft = twipsToPixels(700);
    // The species caption gives way to the read-out, ending a margin before it. picPanel must
    // therefore be placed first, as its x is read here.
    const int textWidth = std::min(twipsToPixels(picTextWidth), picPanel->x() - margin - textLeft);
    PicText->setGeometry(textLeft, stripTop, std::max(0, textWidth), panel.height());
    // contentsRect follows the geometry just given to PicText, so this line has to stay after it.
    TxtBArt->setGeometry(PicText->contentsRect().adjusted(1, 1, -1, -1));
}

void frmOlectra::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No redraw is needed: the chart view fits its existing chart to the new size.
    layOutParts();
}

bool frmOlectra::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: the base class lets it through, so the chart view still handles
    // the move itself.
    if (watched == m_view->viewport() && event->type() == QEvent::MouseMove) {
        const auto *move = static_cast<QMouseEvent *>(event);
        const QPointF at = move->position();
        const std::int16_t button = mouseButtons(move->buttons());
        const std::int16_t shift = shiftState(move->modifiers());
        runUserEvent(QStringLiteral("Chart2D1_MouseMove"), [&] {
            Chart2D1_MouseMove(button, shift, float(at.x() * twipsPerPixel), float(at.y() * twipsPerPixel));
        });
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Taking the chart out ---------------------------------------------------------------------------

void frmOlectra::pbtTextdatei_Click()
{
    exportChartData();
}

void frmOlectra::TextdateiDruckenLin(ReportFile &file)
{
    // This method and the two after it hand on the caller's report file and keep no hold of it.
    writeLineTable(file);
}

void frmOlectra::TextdateiDruckenBar(ReportFile &file)
{
    writeBarTable(file);
}

void frmOlectra::KurvenweiseSichern(ReportFile &file)
{
    writeSeriesBlocks(file);
}

void frmOlectra::pbtGraphSave_Click()
{
    GraphikSpeichern();
}

void frmOlectra::pbtLaden_Click()
{
    GraphikLaden();
}
