/*
 * Shows one forecast period of the stored plan as a grid and a chart, and lets the user change its
 * harvests, re-project and save. The computing is left to the PlanEvaluation base; the window
 * moves texts between its table and the grid and draws the global Chart2D2. An evaluation reads
 * the grid, checks it, re-projects the period and refills grid and chart, while the arrows change
 * giPrognAktuell and re-project without reading the grid. Form_Load must run before the window is
 * used, and Form_Unload runs once on either way of closing. Flags in gPlanParameter carry the
 * outcome out of the window.
 */
#include "harvest/windows/FrmBenutzerNTZEvaluate.h"

#include "charts/ChartSetup.h"
#include "charts/windows/ChartRenderer.h"
#include "charts/windows/frmOlectra.h"
#include "foundation/ErrorTrap.h"
#include "foundation/modGrafOlect.h"
#include "platform/MousePointer.h"
#include "platform/VbFormat.h"
#include "platform/VbTypes.h"
#include "platform/windows/Controls.h"

#include <QAbstractItemView>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <array>

namespace {

const QString moduleName = QStringLiteral("FrmBenutzerNTZEvaluate");

// Counted from 0, and the same in TblDat and in the grid, so a column inserted before it must move
// this index in step.
constexpr int harvestColumn = 6;

// The captions of columns 4 and 5 stand only until dbGridFill replaces them with the years of the
// shown period.
const std::array<QString, 8> columnCaptions = {
    QStringLiteral("Nr. "),    QStringLiteral("Baumart "),  QStringLiteral("BHD"),
    QStringLiteral("GGK"),     QStringLiteral("Baumzahl"),  QStringLiteral("Prognose"),
    QStringLiteral("Nutzung"), QStringLiteral("Differenz"),
};
// The number formats of the columns; the cells hold the table's texts, the grid shows them so.
const std::array<QString, 8> columnFormats = {
    QString(),
    QString(),
    QStringLiteral("####"),
    QStringLiteral("####.0"),
    QStringLiteral("####"),
    QStringLiteral("####.0"),
    QStringLiteral("####"),
    QStringLiteral("####.0"),
};

// Shows each cell by its column's format in the user's locale, and gives the harvest column an editor
// with the grid's key filter.
class EvaluationGridDelegate : public QStyledItemDelegate
{
public:
    EvaluationGridDelegate(FrmBenutzerNTZEvaluate *window, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_window(window)
    { }

    // Only the painted text changes. The cell keeps the table's text with its decimal point, which
    // is what NTZAktualisieren reads back, so rounding on the screen does not reach the plan.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call fills option->text from the cell, so it has to come before the text is
        // parsed.
        QStyledItemDelegate::initStyleOption(option, index);
        const int column = index.column();
        if (column < 0 || column >= int(columnFormats.size()) || columnFormats[column].isEmpty())
            return;
        // A text that is no number is left as it is, so the user sees what was typed.
        const std::optional<double> value = PlanEvaluation::tableValue(option->text);
        if (value)
            option->text = shownFormat(*value, columnFormats[column]);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Keys typed during an edit go to the editor and not to the grid, so the editor needs the
        // filter too. An editor of another kind is returned without one.
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            // The handler captures the window itself, so it does not depend on the delegate.
            FrmBenutzerNTZEvaluate *window = m_window;
            setKeyPressHandler(
                line, [window](std::int16_t &KeyAscii) { window->SSOleGridEvaluate_KeyPress(KeyAscii); });
        }
        return editor;
    }

private:
    FrmBenutzerNTZEvaluate *m_window;
};

} // namespace

FrmBenutzerNTZEvaluate::FrmBenutzerNTZEvaluate(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBenutzerNTZEvaluate"));
    setWindowTitle(QStringLiteral("Nutzung"));

    chartView = new QChartView(this);
    chartView->setObjectName(QStringLiteral("Chart2D2"));
    chartView->setRenderHint(QPainter::Antialiasing);

    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture2 = new QFrame(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Image1 = new QLabel(Picture2);
    Image1->setObjectName(QStringLiteral("Image1"));

    gridCaption = new QLabel(QStringLiteral("Nutzungskalkulation"), this);
    SSOleGridEvaluate = new DataGrid(this);
    SSOleGridEvaluate->setObjectName(QStringLiteral("SSOleGridEvaluate"));
    QStringList captions;
    for (const QString &caption : columnCaptions)
        captions << caption;
    SSOleGridEvaluate->setColumnCaptions(captions);
    // setItemDelegate does not take ownership; the grid as parent deletes the delegate.
    SSOleGridEvaluate->setItemDelegate(new EvaluationGridDelegate(this, SSOleGridEvaluate));
    // Eight narrow number columns side by side in the grid's width.
    SSOleGridEvaluate->horizontalHeader()->setDefaultSectionSize(56);
    // With AnyKeyPressed, typing on a cell opens its editor. Cells other than the harvest stay
    // closed because dbGridFill takes their editable flag away.
    SSOleGridEvaluate->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                       | QAbstractItemView::EditKeyPressed
                                       | QAbstractItemView::AnyKeyPressed);
    // The key that opens an editor reaches the grid first, so the grid gets the same filter as the
    // editor.
    setKeyPressHandler(SSOleGridEvaluate,
                       [this](std::int16_t &KeyAscii) { SSOleGridEvaluate_KeyPress(KeyAscii); });

    // Shows the year of the period; the text is set by Form_Load and the arrows, and nothing here
    // reads it back.
    TxtProg = new TextBox(this);
    TxtProg->setObjectName(QStringLiteral("TxtProg"));
    TxtProg->onKeyPress([this](std::int16_t &KeyAscii) { TxtProg_KeyPress(KeyAscii); });

    ImageBack = new QToolButton(this);
    ImageBack->setObjectName(QStringLiteral("ImageBack"));
    ImageBack->setArrowType(Qt::LeftArrow);
    ImageNext = new QToolButton(this);
    ImageNext->setObjectName(QStringLiteral("ImageNext"));
    ImageNext->setArrowType(Qt::RightArrow);

    ComEvaluate = new QPushButton(QStringLiteral("E&valuieren"), this);
    ComEvaluate->setObjectName(QStringLiteral("ComEvaluate"));
    ComSave = new QPushButton(QStringLiteral("&Speichern"), this);
    ComSave->setObjectName(QStringLiteral("ComSave"));
    ComAbbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    ComAbbrechen->setObjectName(QStringLiteral("ComAbbrechen"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter after typing a
    // harvest could then press one of them.
    for (QPushButton *button : {ComEvaluate, ComSave, ComAbbrechen})
        button->setAutoDefault(false);

    connect(ImageBack, &QToolButton::clicked, this,
            [this] { runUserEvent(QStringLiteral("ImageBack_Click"), [this] { ImageBack_Click(); }); });
    connect(ImageNext, &QToolButton::clicked, this,
            [this] { runUserEvent(QStringLiteral("ImageNext_Click"), [this] { ImageNext_Click(); }); });
    connect(ComEvaluate, &QPushButton::clicked, this,
            [this] { runUserEvent(QStringLiteral("ComEvaluate_Click"), [this] { ComEvaluate_Click(); }); });
    connect(ComSave, &QPushButton::clicked, this,
            [this] { runUserEvent(QStringLiteral("ComSave_Click"), [this] { ComSave_Click(); }); });
    connect(ComAbbrechen, &QPushButton::clicked, this,
            [this] { runUserEvent(QStringLiteral("ComAbbrechen_Click"), [this] { ComAbbrechen_Click(); }); });
}

FrmBenutzerNTZEvaluate::~FrmBenutzerNTZEvaluate() = default;

int FrmBenutzerNTZEvaluate::periodYear(std::int16_t p)
{
    // Period 0 stands for the state at the last survey, which has no forecast year; from period 1
    // on the year comes from the plan.
    return p < 1 ? Year(gBestand.AufnDatum(gBestand.nAufn)) : gPlanParameter.PrognoseJahr(p);
}

void FrmBenutzerNTZEvaluate::Form_Load()
{
    Trap trap(moduleName, QStringLiteral("Form_Load"), traceText(moduleName, "Private Sub Form_Load()"));
    // Arms done and closeEvent again, so that a window loaded a second time is also unloaded.
    m_unloaded = false;
    // The order matters: the table is made from the loaded records, the grid from the table, and
    // the chart from the series that NTZEvalDatGet fills.
    trap.run({
        [&] {
            // The numbers are twips, 1440 to the inch. At 15 twips to the pixel the grid's 7080
            // make 472 pixels, enough for eight columns of 56 (448).
            placeTwips(this, 2000, 2100, 9385, 9100);
            placeTwips(chartView, 0, 0, 9000, 5800);
            placeTwips(gridCaption, 120, 5880, 3000, 255);
            placeTwips(SSOleGridEvaluate, 120, 6150, 7080, 2535);
            placeTwips(TxtProg, 7440, 6150, 1440, 315);
            placeTwips(ImageBack, 7440, 6600, 480, 480);
            placeTwips(ImageNext, 8400, 6600, 480, 480);
            placeTwips(ComEvaluate, 7440, 7200, 1440, 375);
            placeTwips(ComSave, 7440, 7680, 1440, 375);
            placeTwips(ComAbbrechen, 7440, 8160, 1440, 375);
            placeTwips(Picture1, 0, 5800, 9385, 60);
            placeTwips(Picture2, 7320, 6100, 60, 2600);
        },
        [&] { TxtProg->setText(QString::number(periodYear(0))); },
        [&] { NTZEvalDatGet(); },
        [&] { TblEingabe(); },
        [&] { dbGridFill(); },
        [&] { GraphikCall(); },
        [&] { gPlanParameter.bUserNTZSave = vbFalse; },
    });
}

void FrmBenutzerNTZEvaluate::Form_Unload(std::int16_t &Cancel)
{
    // Unloading is not refused here; the callers still test Cancel, so a refusal added later would
    // keep the window open.
    Cancel = 0;
    // Both point into the global Chart2D2, which they do not own, so they are cleared and not
    // deleted.
    ChartDaten1 = nullptr;
    ChartDaten2 = nullptr;
    // The records go with the window: the next one must load the plan again.
    gPlanParameter.bNTZEval = vbFalse;
    m_unloaded = true;
}

void FrmBenutzerNTZEvaluate::done(int result)
{
    // QDialog::closeEvent itself ends in done by way of reject. The flag keeps Form_Unload from
    // running a second time on that path, and a direct call of done still unloads.
    if (!m_unloaded) {
        std::int16_t Cancel = 0;
        Form_Unload(Cancel);
        if (Cancel)
            return;
    }
    QDialog::done(result);
}

void FrmBenutzerNTZEvaluate::closeEvent(QCloseEvent *event)
{
    if (!m_unloaded) {
        std::int16_t Cancel = 0;
        Form_Unload(Cancel);
        // Ignoring the event keeps the window open; returning before the base call keeps the
        // dialog from being rejected.
        if (Cancel) {
            event->ignore();
            return;
        }
    }
    QDialog::closeEvent(event);
}

void FrmBenutzerNTZEvaluate::ComEvaluate_Click()
{
    Trap trap(moduleName, QStringLiteral("ComEvaluate_Click"),
              traceText(moduleName, "Private Sub ComEvaluate_Click()"));
    std::int16_t ErrIn = 0;
    // The typed harvests must be in the records before the re-projection, which computes from the
    // records and not from the grid.
    if (!trap.step([&] { NTZAktualisieren(ErrIn); }))
        return;
    // A refused correction or a text that is no number stops here. The grid is not refilled, so
    // the user finds the entries as typed and can correct them.
    if (ErrIn >= 1)
        return;
    evaluateAndShow(trap);
}

void FrmBenutzerNTZEvaluate::ReEvaluate()
{
    // The grid is not read on this path: giPrognAktuell already names the new period while the
    // grid still shows the rows of the old one, whose texts would land in the wrong records.
    Trap trap(moduleName, QStringLiteral("ReEvaluate"), traceText(moduleName, "Private Sub ReEvaluate()"));
    evaluateAndShow(trap);
}

void FrmBenutzerNTZEvaluate::evaluateAndShow(Trap &trap)
{
    // Working copy, projection and copy back come first, because the table is built from the
    // display records. NTZEvalDatGet runs again for the chart series; the plan is already held, so
    // the edits are not overwritten by the stored one. The trap is the caller's, so an error is
    // reported under the caller's name.
    trap.run({
        [&] { NTZDatChange(); },
        [&] { NTZEvaluate(); },
        [&] { NTZDatReChange(); },
        [&] { TblEingabe(); },
        [&] { dbGridFill(); },
        [&] { NTZEvalDatGet(); },
        [&] { GraphikCall(); },
    });
}

void FrmBenutzerNTZEvaluate::NTZAktualisieren(std::int16_t &ErrIn)
{
    // The grid's harvest texts as they stand (an editor still open is taken first).
    if (auto *editor = SSOleGridEvaluate->viewport()->findChild<QLineEdit *>()) {
        // commitData and closeEditor are protected slots of the view, so they are called by name.
        // The commit has to come first, or the text in the open editor would be lost.
        QMetaObject::invokeMethod(SSOleGridEvaluate, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(SSOleGridEvaluate, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    QStringList texts;
    const int n = SSOleGridEvaluate->rows();
    if (n > 0) {
        // The texts are read by moving the grid's current row, so the walk must start at the first
        // row. Entry 0 of the list then belongs to table row 1.
        SSOleGridEvaluate->moveFirst();
        for (int r = 1; r <= n; ++r) {
            texts << SSOleGridEvaluate->cellText(harvestColumn);
            SSOleGridEvaluate->moveNext();
        }
    }
    // The qualified name is needed: this method hides the base's overload, which does the parsing
    // and checking.
    PlanEvaluation::NTZAktualisieren(texts, ErrIn);
}

void FrmBenutzerNTZEvaluate::dbGridFill()
{
    Trap trap(moduleName, QStringLiteral("dbGridFill"), traceText(moduleName, "Private Sub dbGridFill()"));
    const std::int16_t p = giPrognAktuell;
    trap.run({
        [&] { SSOleGridEvaluate->removeAll(); },
        [&] {
            QStringList captions;
            for (const QString &caption : columnCaptions)
                captions << caption;
            // The two captions name the start and the end of the period: for period 3 the years of
            // periods 2 and 3, for period 1 the year of the last survey and that of period 1.
            captions[4] = QStringLiteral("N(") + QString::number(periodYear(p == 1 ? 0 : p - 1))
                + QStringLiteral(")");
            captions[5] = QStringLiteral("N(") + QString::number(periodYear(p)) + QStringLiteral(")");
            SSOleGridEvaluate->setColumnCaptions(captions);
        },
        [&] {
            // Table rows count from 1 because row 0 is empty, while grid rows count from 0; hence
            // r - 1 for the cell below.
            for (int r = 1; r <= nTblZeilen; ++r) {
                QStringList cells;
                for (int c = 0; c <= 7; ++c)
                    cells << TblDat(c, r);
                // The tab separates the cells of a row, so a table text must not contain one.
                SSOleGridEvaluate->addItem(cells.join(QLatin1Char('\t')));
                // Only the harvest is the user's to change.
                for (int c = 0; c < SSOleGridEvaluate->columnCount(); ++c)
                    if (QTableWidgetItem *cell = SSOleGridEvaluate->item(r - 1, c);
                        cell && c != harvestColumn)
                        cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            }
        },
        [&] { SSOleGridEvaluate->viewport()->update(); },
    });
}

void FrmBenutzerNTZEvaluate::dbGrid6fill()
{
    Trap trap(moduleName, QStringLiteral("dbGrid6fill"), traceText(moduleName, "Private Sub dbGrid6fill()"));
    trap.run({
        [&] { SSOleGridEvaluate->removeAll(); },
        [&] {
            for (int r = 1; r <= nTblZeilen; ++r)
                SSOleGridEvaluate->addItem(QString(12, QLatin1Char('\t')) + TblDat(harvestColumn, r));
        },
        [&] { SSOleGridEvaluate->viewport()->update(); },
    });
}

void FrmBenutzerNTZEvaluate::GraphikCall()
{
    Trap trap(moduleName, QStringLiteral("GraphikCall"), traceText(moduleName, "Private Sub GraphikCall()"));
    trap.run({
        [&] {
            // The later steps go through these pointers, so they are set first. Group 1 takes the
            // bars and group 2 the lines.
            ChartDaten1 = &Chart2D2.group(1).data;
            ChartDaten2 = &Chart2D2.group(2).data;
        },
        [&] {
            // The chart and both data groups stay marked as batched while they are filled; the
            // marks are taken back before the redraw.
            Chart2D2.batched = true;
            ChartDaten1->isBatched = true;
            ChartDaten2->isBatched = true;
        },
        [&] { SetupBarChart(Chart2D2); },
        [&] { CreateBarGroup1(*ChartDaten1); },
        [&] { CreateLinGroup2(*ChartDaten2); },
        [&] { FinalizeChart(Chart2D2); },
        [&] {
            ChartDaten1->isBatched = false;
            ChartDaten2->isBatched = false;
            Chart2D2.batched = false;
        },
        [&] { redrawChart(); },
    });
}

void FrmBenutzerNTZEvaluate::redrawChart()
{
    // The view does not delete a chart it is made to give up, so the old one is deleted here, and
    // only after the new one has replaced it. Without this each redraw would leave a chart behind.
    QChart *old = chartView->chart();
    chartView->setChart(renderChart(Chart2D2));
    delete old;
}

void FrmBenutzerNTZEvaluate::CreateBarGroup1(ChartData &data)
{
    Trap trap(moduleName, QStringLiteral("CreateBarGroup1"),
              traceText(moduleName, "Private Sub CreateBarGroup1(ChartDaten As Object)"));
    // Only bars above 0 are written.
    trap.step([&] { fillBarGroup(data, false); });
}

void FrmBenutzerNTZEvaluate::CreateLinGroup2(ChartData &data)
{
    Trap trap(moduleName, QStringLiteral("CreateLinGroup2"),
              traceText(moduleName, "Private Sub CreateLinGroup2(ChartDaten As Object)"));
    trap.step([&] { fillLinesOverBars(data); });
}

void FrmBenutzerNTZEvaluate::ImageNext_Click()
{
    Trap trap(moduleName, QStringLiteral("ImageNext_Click"),
              traceText(moduleName, "Private Sub ImageNext_Click()"));
    trap.step([&] {
        // The arrow is disabled by the click that finds no further period, not on reaching the
        // last one. With 4 periods, a click in period 4 leaves the period and the grid alone and
        // only disables the arrow.
        if (giPrognAktuell + 1 <= gPlanParameter.nPrognose) {
            ImageBack->setEnabled(true);
            ++giPrognAktuell;
            TxtProg->setText(QString::number(gPlanParameter.PrognoseJahr(giPrognAktuell)));
            // The period must be changed before this call, as the re-projection and the grid both
            // follow giPrognAktuell.
            ReEvaluate();
        } else {
            ImageNext->setEnabled(false);
        }
    });
}

void FrmBenutzerNTZEvaluate::ImageBack_Click()
{
    Trap trap(moduleName, QStringLiteral("ImageBack_Click"),
              traceText(moduleName, "Private Sub ImageBack_Click()"));
    trap.step([&] {
        // Period 1 is the lowest shown. Index 0 is not a forecast period, so a click there only
        // disables the arrow, until ImageNext enables it again.
        if (giPrognAktuell - 1 < 1) {
            ImageBack->setEnabled(false);
            return;
        }
        --giPrognAktuell;
        ImageNext->setEnabled(true);
        TxtProg->setText(QString::number(gPlanParameter.PrognoseJahr(giPrognAktuell)));
        ReEvaluate();
    });
}

void FrmBenutzerNTZEvaluate::ComSave_Click()
{
    Trap trap(moduleName, QStringLiteral("ComSave_Click"),
              traceText(moduleName, "Private Sub ComSave_Click()"));
    trap.step([&] {
        // The guard lives as long as this step, so the hourglass goes away on every way out of it,
        // an error included.
        MousePointerGuard pointer(MousePointerShape::Hourglass);
        switch (saveEditedPlan()) {
        case SaveResult::Stored:
            // The flag tells code outside the window that the plan in the table is now the user's;
            // Form_Load cleared it.
            gPlanParameter.bUserNTZSave = vbTrue;
            break;
        case SaveResult::Failed:
            // The window stays open with the edits; the stored plan is the one before.
            gPlanParameter.bUserNTZSave = vbFalse;
            break;
        // Nothing was evaluated, so the flag keeps its value, whether cleared on loading or set by
        // an earlier save.
        case SaveResult::NothingToStore:
            break;
        }
    });
}

void FrmBenutzerNTZEvaluate::ComAbbrechen_Click()
{
    // Set before close, which runs Form_Unload and drops the hold on the loaded plan; edits not
    // saved by then are not stored.
    gPlanParameter.bNTZGraphik = vbFalse;
    close();
}

void FrmBenutzerNTZEvaluate::ComButtonsSet()
{
    ComSave->setEnabled(true);
    ComEvaluate->setEnabled(true);
}

void FrmBenutzerNTZEvaluate::SSOleGridEvaluate_KeyPress(std::int16_t &KeyAscii)
{
    // A comma and a point are both the decimal separator (PlanEvaluation::tableValue); a harvest is kept
    // as typed, so that one that is no number is named as typed.
    filterKeyAscii(KeyAscii, KeySet::Numeric);
}

void FrmBenutzerNTZEvaluate::TxtProg_KeyPress(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::None);
}

void FrmBenutzerNTZEvaluate::KeyPressNumFilter(std::int16_t &KeyAscii)
{
    filterKeyAscii(KeyAscii, KeySet::Numeric);
}

void FrmBenutzerNTZEvaluate::SSOleGridEvaluate_AfterUpdate(std::int16_t &RtnDispErrMsg)
{
    Q_UNUSED(RtnDispErrMsg);
}

// Judges a text by the position of its characters, not by its value. A nonzero first digit is
// enough, as in "12"; otherwise a point in second place needs a nonzero digit after it, so "0.5"
// passes and "0.0" does not. A text with none of the three marks passes too, such as "0" or an
// empty one.
bool FrmBenutzerNTZEvaluate::Valuecheck(const QString &zVariante)
{
    Trap trap(moduleName, QStringLiteral("Valuecheck"),
              traceText(moduleName, "Private Function Valuecheck(zVariante As String) As Boolean"));
    // A point is no digit.
    auto nonZeroDigit = [](QChar c) { return c.isDigit() && c != QLatin1Char('0'); };
    // Stays false when the step fails, so an error reads as a text that did not pass.
    bool result = false;
    trap.step([&] {
        const bool A = !zVariante.isEmpty() && nonZeroDigit(zVariante.at(0));
        const bool B = zVariante.size() >= 2 && zVariante.at(1) == QLatin1Char('.');
        bool C = false;
        // Starts at the third character, since the first two are covered by A and B.
        for (int i = 2; i < zVariante.size(); ++i)
            C = C || nonZeroDigit(zVariante.at(i));
        result = A || (B && C) || (!A && !B && !C);
    });
    return result;
}
