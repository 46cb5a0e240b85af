#include "charts/windows/frmTabelle.h"

#include "charts/windows/ResultWindows.h"
#include "equilibrium/CurveTargets.h"
#include "foundation/ClassNames.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "foundation/StandRecords.h"
#include "platform/Conversions.h"
#include "platform/Geometry.h"
#include "platform/RuntimeError.h"
#include "platform/VbFormat.h"
#include "platform/windows/Controls.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <functional>
#include <vector>

namespace {

const QString windowName = QStringLiteral("frmTabelle");

// A number cell: the value formatted by its column's pattern, read back as a number and written in the
// Str form as the user reads it (" 12,5", " 0,03", "-3", " 0").
QString numberCell(double value, const QString &pattern)
{
    const double shown = numberFromFileField(Format(value, pattern));
    return shownStr(shown == 0.0 ? 0.0 : shown);
}

// The "Nr." column: the grid row index plus one in the same form.
QString rowNumber(int row)
{
    return shownStr(double(row + 1));
}

double basalArea(double stems, int k)
{
    return basalAreaFactor * stems * gBestand.mBHD(k) * gBestand.mBHD(k);
}

// What differs between the two tables; the block layout is common: per species its class rows, a sum
// row without text in columns 0 to 2 and an empty row; after the last species the grand-total row with
// its label in column 0. Column 0 of a class row is its number.
struct TableLayout
{
    std::int16_t cols = 0;
    QStringList headers; // row 0, columns 0 to cols - 1
    std::vector<int> summedColumns;
    QString sumPattern; // of the species sums and the totals
    QString totalLabel;
    std::vector<int> classCounts; // per species 1 to nBArt
    // Writes columns 1 and up of class k of species i into grid row `row`; returns the values of the
    // summed columns in their order.
    std::function<std::vector<double>(int i, int k, int row)> classRow;
    // Runs once the grid is set up and cleared.
    std::function<void()> afterClear;
};

void fillBlocks(frmTabelle &table, const TableLayout &layout)
{
    int rows = 0;
    for (int n : layout.classCounts)
        rows += n + 2;
    table.MSFlexGridSet(layout.cols, CInt(rows));
    table.clear();
    if (layout.afterClear)
        layout.afterClear();

    const int nBArt = static_cast<int>(layout.classCounts.size());
    std::vector<double> totals(layout.summedColumns.size(), 0.0);
    int r = 0;
    for (int i = 1; i <= nBArt; ++i) {
        if (i == 1)
            for (int c = 0; c < layout.cols; ++c)
                table.setCellText(0, c, layout.headers.value(c));
        const int n = layout.classCounts[static_cast<size_t>(i - 1)];
        std::vector<double> sums(layout.summedColumns.size(), 0.0);
        for (int k = 1; k <= n; ++k) {
            const int row = r + k;
            table.setCellText(row, 0, rowNumber(row));
            const std::vector<double> values = layout.classRow(i, k, row);
            for (size_t j = 0; j < sums.size(); ++j)
                sums[j] += values[j];
        }
        for (size_t j = 0; j < sums.size(); ++j) {
            table.setCellText(r + n + 1, layout.summedColumns[j], numberCell(sums[j], layout.sumPattern));
            totals[j] += sums[j];
        }
        r += n + 2;
        if (i == nBArt) {
            table.setCellText(r + 1, 0, layout.totalLabel);
            for (size_t j = 0; j < totals.size(); ++j)
                table.setCellText(r + 1, layout.summedColumns[j], numberCell(totals[j], layout.sumPattern));
        }
    }
}

} // namespace

frmTabelle *frmTabelle::load()
{
    ResultWindowHost *host = resultWindowHost();
    return host ? load(*host) : nullptr;
}

frmTabelle *frmTabelle::load(ResultWindowHost &host)
{
    if (auto *loaded = qobject_cast<frmTabelle *>(host.loadedWindow(windowName)))
        return loaded;
    auto *window = new frmTabelle(host.resultArea());
    window->Form_Load();
    window->m_subWindow->show();
    return window;
}

frmTabelle::frmTabelle(QMdiArea *area)
    : m_foreColor(Qt::black)
{
    setObjectName(windowName);

    TxtTitel = new QLineEdit(this);
    TxtTitel->setObjectName(QStringLiteral("TxtTitel"));

    MSFlexGrid1 = new QTableWidget(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    // Row 0 and column 0 are the grid's own fixed cells; the widget's headers stay hidden.
    MSFlexGrid1->horizontalHeader()->hide();
    MSFlexGrid1->verticalHeader()->hide();
    // The grid's rows are 250 twips high, lower than the header's default minimum under some styles.
    MSFlexGrid1->verticalHeader()->setMinimumSectionSize(1);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setForeColor(m_foreColor);

    m_subWindow = area->addSubWindow(this);
    m_subWindow->setObjectName(QStringLiteral("frmTabelleFrame"));
    m_subWindow->setAttribute(Qt::WA_DeleteOnClose);
}

void frmTabelle::Form_Load()
{
    // At its designed size as far as the free part of the main window allows; the grid scrolls.
    const QSize size(twipsToPixels(20680), twipsToPixels(13000));
    if (m_subWindow)
        fitResultWindow(*m_subWindow, QPoint(twipsToPixels(20), 0), size);
    else
        resize(size);
    layOutParts();
}

void frmTabelle::layOutParts()
{
    TxtTitel->setGeometry(0, 0, width(), TxtTitel->sizeHint().height());
    const int top = TxtTitel->height() + twipsToPixels(20);
    MSFlexGrid1->setGeometry(0, top, width(), std::max(0, height() - top));
}

void frmTabelle::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutParts();
}

void frmTabelle::Form_Unload(std::int16_t &Cancel)
{
    Q_UNUSED(Cancel);
}

void frmTabelle::closeEvent(QCloseEvent *event)
{
    std::int16_t cancel = 0;
    Form_Unload(cancel);
    event->setAccepted(cancel == 0);
}

void frmTabelle::MSFlexGridSet(std::int16_t Cols, std::int16_t Rows)
{
    MSFlexGrid1->clear();
    MSFlexGrid1->setColumnCount(Cols);
    MSFlexGrid1->setRowCount(Rows + 5);
    const QBrush fixedBack = palette().brush(QPalette::Button);
    for (int row = 0; row < MSFlexGrid1->rowCount(); ++row)
        for (int col = 0; col < Cols; ++col) {
            auto *item = new QTableWidgetItem;
            if (row == 0 || col == 0) {
                item->setBackground(fixedBack);
                item->setForeground(palette().brush(QPalette::ButtonText));
            }
            MSFlexGrid1->setItem(row, col, item);
        }

    int first = 0;
    int other = 0;
    switch (shownResult(gProgSet)) {
    case planningMode::Shown::StructureView:
        first = 850;
        other = 2100;
        break;
    case planningMode::Shown::Curve:
    case planningMode::Shown::Plan:
        first = 900;
        other = 930;
        break;
    case planningMode::Shown::Nothing:
        break;
    }
    if (first > 0)
        for (int col = 0; col < Cols; ++col)
            MSFlexGrid1->setColumnWidth(col, twipsToPixels(col == 0 ? first : other));
    for (int row = 0; row < MSFlexGrid1->rowCount(); ++row)
        MSFlexGrid1->setRowHeight(row, twipsToPixels(row == 0 ? 300 : 250));
}

void frmTabelle::clear()
{
    for (int row = 0; row < MSFlexGrid1->rowCount(); ++row)
        for (int col = 0; col < MSFlexGrid1->columnCount(); ++col)
            if (QTableWidgetItem *item = MSFlexGrid1->item(row, col))
                item->setText(QString());
}

void frmTabelle::setTitle(const QString &text)
{
    TxtTitel->setText(text);
}

void frmTabelle::setCellText(int row, int col, const QString &text)
{
    QTableWidgetItem *item = row >= 0 && col >= 0 ? MSFlexGrid1->item(row, col) : nullptr;
    if (!item)
        raiseError(vbErr::SubscriptOutOfRange);
    item->setText(text);
    fitColumnToText(*MSFlexGrid1, col, text);
}

QString frmTabelle::cellText(int row, int col) const
{
    const QTableWidgetItem *item = MSFlexGrid1->item(row, col);
    if (!item)
        raiseError(vbErr::SubscriptOutOfRange);
    return item->text();
}

void frmTabelle::setForeColor(const QColor &color)
{
    m_foreColor = color;
    QPalette pal = MSFlexGrid1->palette();
    pal.setColor(QPalette::Text, color);
    MSFlexGrid1->setPalette(pal);
}

int frmTabelle::heightTwips() const
{
    return pixelsToTwips(m_subWindow ? childContentSize(*m_subWindow).height() : height());
}

void frmTabelle::setHeightTwips(int twips)
{
    if (m_subWindow)
        setResultWindowHeight(*m_subWindow, twipsToPixels(twips));
    else
        resize(width(), twipsToPixels(twips));
}

int frmTabelle::gridHeightTwips() const
{
    return pixelsToTwips(MSFlexGrid1->height());
}

void frmTabelle::setGridHeightTwips(int twips)
{
    // The grid fills the window below the title, whatever height it is asked for: the caller changes both
    // by the same amount, and a grid reaching beyond the window would hide its last rows.
    Q_UNUSED(twips);
    layOutParts();
}

void frmTabelle::PlwTabDatGet(const VbArray2<ldbPlw> &xPlwk)
{
    // Columns 3 and 4 show the quantity chosen; with none chosen, stems under an empty header.
    bool volumes = false;
    QString quantity;
    switch (gPlanParameter.PlwGroesse) {
    case curveQuantity::TreeCount:
        quantity = QStringLiteral("N");
        break;
    case curveQuantity::Volume:
        quantity = QStringLiteral("V");
        volumes = true;
        break;
    case curveQuantity::None:
        break;
    }
    QString comparison;
    switch (gPlanParameter.iPlwVergleich) {
    case comparisonSeries::SecondarySpecies:
        comparison = QStringLiteral("N(Nb)");
        break;
    case comparisonSeries::LeavingTrees:
        comparison = QStringLiteral("N(Nutz.)");
        break;
    case comparisonSeries::None:
        break;
    }
    // Columns 6 and 7 follow the reference alone, in header, cells and sums, so each sum adds up the
    // cells above it whatever quantity columns 3 and 4 show: volumes, or basal area with any other
    // reference (none chosen too).
    const bool volumeReference = stockReference::usesVolumes(gPlanParameter.gwBezug);

    TableLayout layout;
    layout.cols = 10;
    layout.headers = {QStringLiteral("Nr."),
                      QStringLiteral("Baumart"),
                      QStringLiteral("BHD"),
                      quantity,
                      QStringLiteral("N(GGK)"),
                      comparison,
                      volumeReference ? QStringLiteral("V") : QStringLiteral("G"),
                      volumeReference ? QStringLiteral("V(GGK)") : QStringLiteral("G(GGK)")};
    layout.summedColumns = {6, 7};
    layout.sumPattern = QStringLiteral("#####.00");
    layout.totalLabel = QStringLiteral("Summe");
    for (int i = 1; i <= gBestand.nBArt; ++i)
        layout.classCounts.push_back(xPlwk(giAufnAktuell, i).nStuf);
    layout.classRow = [&](int i, int k, int row) {
        const ldbPlw &c = xPlwk(giAufnAktuell, i);
        const QString pattern = QStringLiteral("#####.00");
        setCellText(row, 1, c.KeyBArt);
        setCellText(row, 2, numberCell(className(k), QStringLiteral("###.00")));
        setCellText(row, 3, numberCell(volumes ? c.vRBHD(k) : c.nRBHD(k), pattern));
        setCellText(row, 4, numberCell(volumes ? c.vPlwk(k) : c.nPlwk(k), pattern));
        setCellText(row, 5, numberCell(c.nNb(k), pattern));
        const double stock = volumeReference ? c.vRBHD(k) : basalArea(c.nRBHD(k), k);
        const double curve = volumeReference ? c.vPlwk(k) : basalArea(c.nPlwk(k), k);
        setCellText(row, 6, numberCell(stock, pattern));
        setCellText(row, 7, numberCell(curve, pattern));
        return std::vector<double> {stock, curve};
    };

    layout.afterClear = [this] { setForeColor(colorFromBgr(0xFF0000)); };
    fillBlocks(*this, layout);
}

void frmTabelle::NTZTabDatGet(const VbArray2<ldbNTZ> &xNTZDat)
{
    const bool basal = stockReference::showsBasalArea(gPlanParameter.gwBezug);
    const QString g = basal ? QStringLiteral("G") : QStringLiteral("V");

    TableLayout layout;
    layout.cols = 14;
    layout.headers = {QStringLiteral("Nr."),         QStringLiteral("Baumart"),
                      QStringLiteral("BHD"),         QStringLiteral("N"),
                      QStringLiteral("N(Prog.)"),    QStringLiteral("N(GGK)"),
                      QStringLiteral("N(Nutz.)"),    g,
                      g + QStringLiteral("(Prog.)"), g + QStringLiteral("(GGK)"),
                      g + QStringLiteral("(Nutz.)")};
    layout.summedColumns = {3, 4, 5, 6, 7, 8, 9, 10};
    layout.sumPattern = QStringLiteral("#######.00");
    layout.totalLabel = QStringLiteral("Sum");
    for (int i = 1; i <= gBestand.nBArt; ++i)
        layout.classCounts.push_back(xNTZDat(giPrognAktuell, i).nStuf);
    layout.classRow = [&](int i, int k, int row) {
        const ldbNTZ &h = xNTZDat(giPrognAktuell, i);
        const auto stock = [&](double stems, double volume) { return basal ? basalArea(stems, k) : volume; };
        const std::vector<double> values = {h.nRBHD(k),
                                            h.nPBHD(k),
                                            h.nPlwk(k),
                                            h.nSNTZ(k),
                                            stock(h.nRBHD(k), h.vRBHD(k)),
                                            stock(h.nPBHD(k), h.vPBHD(k)),
                                            stock(h.nPlwk(k), h.vPlwk(k)),
                                            stock(h.nSNTZ(k), h.vSNTZ(k))};
        setCellText(row, 1, h.KeyBArt);
        setCellText(row, 2, numberCell(className(k), QStringLiteral("###.00")));
        for (size_t j = 0; j < values.size(); ++j)
            setCellText(row, static_cast<int>(j) + 3, numberCell(values[j], QStringLiteral("#####.00")));
        return values;
    };
    fillBlocks(*this, layout);
}
