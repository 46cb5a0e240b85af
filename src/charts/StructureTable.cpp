/*
 * Turns the series data held in the global chart arrays into a titled, numbered table through the
 * ResultTable interface. BSATabDatGet clears the table, sets title and grid size, then writes the
 * header row and the data rows. The interrelation takes its own path over pooled pairs with a
 * fitted value; the other views go point by point through valueCells. The helpers read the globals
 * directly, so gAnalyseWahl, the arrays and the counts gnGraphReihen and gnGraphPunkte must be
 * filled beforehand. An empty optional stands for a cell that is not written.
 */
#include "charts/StructureTable.h"

#include "foundation/ErrorTrap.h"
#include "foundation/FittedFunctions.h"
#include "foundation/OpenField.h"
#include "foundation/StructureChoices.h"
#include "foundation/modGrafOlect.h"
#include "numerics/CurveFits.h"
#include "platform/Conversions.h"
#include "platform/VbFormat.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

const QString moduleName = QStringLiteral("StructureTable");

bool barView(structureParameter::Parameter bpid)
{
    return structureParameter::isStock(bpid);
}

bool heightView(structureParameter::Parameter bpid)
{
    return structureParameter::isHeight(bpid);
}

// The parameter's caption with its unit parenthesis open, as the title closes it. The shares of the
// strength classes over calendar years are percentages: their unit is "%", not the parameter's.
QString parameterCaption(structureView::View view)
{
    const QString &caption = gBPText1(gAnalyseWahl.BPID);
    if (view != structureView::CalendarYear || !classScale::inPercent(gAnalyseWahl.dStufScale))
        return caption;
    // Cuts the caption at its first " (" and appends the percent unit: "Volume (m3" becomes
    // "Volume (%". A caption without a unit keeps its whole text in front of " (%".
    const qsizetype unit = caption.indexOf(QStringLiteral(" ("));
    return (unit < 0 ? caption : caption.left(unit)) + QStringLiteral(" (%");
}

QString title(structureView::View view)
{
    switch (view) {
    case structureView::Interrelation:
        return gGraphikTitel + u'-' + gBestand.KeyFeld;
    case structureView::Homogeneity:
        return gGraphikTitel + QStringLiteral(" - ") + gBestand.KeyFeld;
    case structureView::None:
    case structureView::CalendarYear:
    case structureView::Diameter:
    case structureView::Curve:
        break;
    }
    return gGraphikTitel + QStringLiteral(" (") + parameterCaption(view) + QStringLiteral(") -")
        + gBestand.KeyFeld;
}

// Gives the header text of column i, counted from 0; nullopt tells the caller to leave that header
// cell alone. Columns 0 and 1 are settled first, so the second switch sees only value columns,
// from 2 on.
std::optional<QString> header(structureView::View view, int i)
{
    const structureParameter::Parameter bpid = gAnalyseWahl.BPID;
    if (i == 0)
        return QStringLiteral("Nr.");
    if (i == 1) {
        switch (view) {
        case structureView::CalendarYear:
            return QStringLiteral("Aufnahmedatum");
        case structureView::Diameter:
            return QStringLiteral("  BHD  ");
        case structureView::Interrelation:
            return gsXTitel;
        case structureView::None:
        case structureView::Homogeneity:
        case structureView::Curve:
            break;
        }
        return QStringLiteral("Kum. N/BHD-Klass(%)");
    }
    switch (view) {
    case structureView::Diameter:
        if (barView(bpid)) {
            // Columns 2 and 3 take labels 1 and 2 of gsBalkenLegende1, column 4 the first label of
            // gsBalkenLegende2; further columns get no header.
            if (i == 2 || i == 3)
                return gsBalkenLegende1(i - 1);
            if (i == 4)
                return gsBalkenLegende2(1);
            return std::nullopt;
        }
        if (heightView(bpid)) {
            // In the single-survey case the year comes from giAufnAktuell whatever the column;
            // otherwise column 2 stands for survey 1, column 3 for survey 2 and so on.
            const int survey
                = heightSurveys::showsSelectedSurveyOnly(gAnalyseWahl.HWert) ? giAufnAktuell : i - 1;
            return gBPText1(bpid) + QStringLiteral(" (") + shownStr(double(Year(gBestand.AufnDatum(survey))))
                + u')';
        }
        return gBPText1(bpid);
    case structureView::Interrelation:
        if (i == 2)
            return gsYTitel;
        if (i == 3)
            return QStringLiteral("Fitted");
        return std::nullopt;
    case structureView::None:
    case structureView::CalendarYear:
    case structureView::Homogeneity:
    case structureView::Curve:
        break;
    }
    // Labels count from 1 and value columns from 2, so column 2 shows gsLegende(1).
    return gsLegende(i - 1);
}

QString pattern(double value, const char *format)
{
    return Format(value, QString::fromLatin1(format));
}

// The pattern text of a value above 0; `otherwise` for any other value (nullopt: the cell stays empty).
std::optional<QString> positiveOr(double value, const char *format, std::optional<QString> otherwise)
{
    // NaN fails this comparison too and yields `otherwise`.
    if (value > 0.0)
        return pattern(value, format);
    return otherwise;
}

// The value cells (columns 1 .. gnGraphReihen + 1) of point j in views 1, 2 and 4.
std::vector<std::optional<QString>> valueCells(structureView::View view, int j)
{
    const structureParameter::Parameter bpid = gAnalyseWahl.BPID;
    // Index of the last column. BSATabDatGet sizes the grid to gnGraphReihen + 2 columns, so both
    // expressions must change together: a count of 3 gives columns 0 to 4.
    const int last = gnGraphReihen + 1;
    // The index is the column number; element 0 stays empty because the caller writes the row
    // number itself. The indexing below is unchecked and needs gnGraphReihen to be at least 1, so
    // that column 2 exists.
    std::vector<std::optional<QString>> cells(size_t(last + 1));
    auto diameter = [](double x) -> std::optional<QString> {
        if (x > 0.0)
            return generalNumber(x);
        return std::nullopt;
    };
    switch (view) {
    case structureView::CalendarYear: {
        const char *format = bpid == structureParameter::TreeCount ? "###0" : "###0.00";
        cells[1] = generalNumber(gGraphDat(1, j).x);
        // Column i shows series i - 1. With gnGraphReihen = 3 the loop fills columns 2 and 3;
        // series 3 goes to column 4 separately, where a 0 leaves the cell empty instead of being
        // printed.
        for (int i = 2; i < last; ++i)
            cells[size_t(i)] = pattern(gGraphDat(i - 1, j).y, format);
        cells[size_t(last)] = positiveOr(gGraphDat(last - 1, j).y, format, std::nullopt);
        break;
    }
    case structureView::Diameter:
        // Tested before barView, so that tree counts get whole-number patterns and their last
        // column comes from the line series in gGraphDat3.
        if (bpid == structureParameter::TreeCount) {
            cells[1] = diameter(gGraphDat2(1, j).x);
            for (int i = 2; i < last; ++i)
                cells[size_t(i)] = pattern(gGraphDat2(i - 1, j).y, "###0");
            cells[size_t(last)] = pattern(gGraphDat3(1, j).y, "###0");
        } else if (barView(bpid)) {
            cells[1] = diameter(gGraphDat2(1, j).x);
            for (int i = 2; i < last; ++i)
                cells[size_t(i)] = positiveOr(gGraphDat2(i - 1, j).y, "###0.00", QStringLiteral("0"));
            cells[size_t(last)] = positiveOr(gGraphDat2(2, j).y, "###0.00", QStringLiteral("0"));
        } else if (heightView(bpid)) {
            cells[1] = diameter(gGraphDat(1, j).x);
            // Unlike the loops above, this one includes the last column. A height that is not
            // above 0 leaves its cell empty.
            for (int i = 2; i <= last; ++i)
                cells[size_t(i)] = positiveOr(gGraphDat(i - 1, j).y, "###0.00", std::nullopt);
        } else {
            cells[1] = diameter(gGraphDat(1, j).x);
            cells[size_t(last)] = positiveOr(gGraphDat(1, j).y, "###0.00", QStringLiteral("0"));
        }
        break;
    case structureView::None:
    case structureView::Interrelation:
    case structureView::Homogeneity:
    case structureView::Curve:
        // Column 2 takes the y of series 1, the last column the y of series 2. The interrelation
        // is listed for completeness of the switch; its rows are written from the pooled pairs
        // instead.
        cells[1] = pattern(gGraphDat(1, j).x, "###");
        cells[2] = positiveOr(gGraphDat(1, j).y, "###0.00", std::nullopt);
        cells[size_t(last)] = positiveOr(gGraphDat(2, j).y, "###0", std::nullopt);
        break;
    }
    return cells;
}

// The interrelation lists the pairs of its data series with the fitted value; the other views a row per
// point.
bool listsPairs(structureView::View view)
{
    switch (view) {
    case structureView::Interrelation:
        return true;
    case structureView::None:
    case structureView::CalendarYear:
    case structureView::Diameter:
    case structureView::Homogeneity:
    case structureView::Curve:
        return false;
    }
    return false;
}

// The pairs of the interrelation's data series, points in the outer loop and series in the inner one.
std::vector<xyDat> pooledPairs()
{
    // The last series, number gnGraphReihen, is left out. With gnGraphReihen = 3 and two points
    // the order is series 1 and 2 of point 1, then series 1 and 2 of point 2.
    std::vector<xyDat> pairs;
    for (int j = 1; j <= gnGraphPunkte; ++j)
        for (int i = 1; i < gnGraphReihen; ++i)
            if (gGraphDat(i, j).x > 0.0)
                pairs.push_back(gGraphDat(i, j));
    return pairs;
}

} // namespace

void BSATabDatGet(ResultTable &table)
{
    Trap trap(moduleName, QStringLiteral("BSATabDatGet"),
              QStringLiteral("[StructureTable] Public Sub BSATabDatGet()"));
    const structureView::View view = gAnalyseWahl.BSAIndex;
    const structureParameter::Parameter bpid = gAnalyseWahl.BPID;
    // Clearing comes before the view test, so a view without a structure result ends with an empty
    // grid, not with the cells of the previous table.
    if (!trap.step([&] { table.clear(); }) || !structureView::showsStructureResult(view))
        return;

    const bool pairsTable = listsPairs(view);
    std::vector<xyDat> pairs;
    int cols = 0;
    // The second step also sets cols and pairs, on which the loops below depend.
    const bool ok = trap.run({
        [&] { table.setTitle(title(view)); },
        [&] {
            int rows = 0;
            if (pairsTable) {
                pairs = pooledPairs();
                // Number, x, y and fitted value occupy columns 0 to 3, so four columns are the
                // minimum.
                cols = gnGraphReihen < 4 ? 4 : gnGraphReihen;
                // Leaves ten rows beyond the pairs. The grid size is passed as a 16-bit integer,
                // which holds at most 32757 pairs (32757 + 10 = 32767).
                rows = int(pairs.size()) + 10;
            } else {
                cols = gnGraphReihen + 2;
                rows = gnGraphPunkte;
            }
            table.MSFlexGridSet(CInt(cols), CInt(rows));
        },
    });
    if (!ok)
        return;
    for (int i = 0; i < cols; ++i) {
        if (!trap.step([&] {
                if (const std::optional<QString> text = header(view, i))
                    table.setCellText(0, i, *text);
            }))
            return;
    }

    if (pairsTable) {
        const bool diameterX = interrelationX::isDiameter(gAnalyseWahl.xWert);
        for (int k = 1; k <= int(pairs.size()); ++k) {
            if (!trap.step([&] {
                    const xyDat &p = pairs[size_t(k - 1)];
                    // Evaluated before the first cell is written, so an error in the fit leaves no
                    // half-filled row.
                    const QString fitted
                        = pattern(hugershoffValue(gWBFunktion, p.x, HugershoffError::Overflow), "###0.0000");
                    table.setCellText(k, 0, shownStr(double(k)));
                    table.setCellText(k, 1, pattern(p.x, diameterX ? "###0" : "###0.0000"));
                    table.setCellText(k, 2, pattern(p.y, "###0.0000"));
                    table.setCellText(k, 3, fitted);
                }))
                return;
        }
        return;
    }

    // One row per numbered point. A point that gets no number (no diameter or year; in the Lorenz view
    // a share beyond the first 100 %) writes no cell. Heights and h/d over diameter keep a row per class.
    int r = 1;
    // Set once a share of exactly 100 is reached in the Lorenz view; later points are then
    // skipped. Shares of 40, 100, 100 and 0 give two rows.
    bool complete = false;
    for (int j = 1; j <= gnGraphPunkte; ++j) {
        if (!trap.step([&] {
                bool rowPerClass = false;
                switch (view) {
                case structureView::Homogeneity: {
                    const double share = gGraphDat(1, j).y;
                    // The negated comparison drops NaN as well as shares above 100. The return
                    // ends this point's step before r advances, so the numbering has no gap.
                    if (share == 0.0 || !(share <= 100.0) || complete)
                        return;
                    if (share == 100.0)
                        complete = true;
                    break;
                }
                case structureView::Diameter:
                    if (heightView(bpid))
                        rowPerClass = true;
                    else if (!((barView(bpid) ? gGraphDat2(1, j).x : gGraphDat(1, j).x) > 0.0))
                        return;
                    break;
                case structureView::None:
                case structureView::CalendarYear:
                case structureView::Interrelation:
                case structureView::Curve:
                    if (!(gGraphDat(1, j).x > 0.0))
                        return;
                    break;
                }
                // With diameters 0, 12 and 16, points 2 and 3 normally become rows 1 and 2, while
                // the height view keeps rows 1 to 3. Since r never exceeds j, the gnGraphPunkte
                // rows requested above are enough.
                const int number = rowPerClass ? j : r;
                const std::vector<std::optional<QString>> cells = valueCells(view, j);
                table.setCellText(number, 0, shownStr(double(number)));
                for (size_t i = 1; i < cells.size(); ++i)
                    if (cells[i])
                        table.setCellText(number, int(i), *cells[i]);
                if (!rowPerClass)
                    ++r;
            }))
            return;
    }
}
