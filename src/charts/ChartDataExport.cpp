/*
 * Writes the data of the current chart as tab-separated text, taking it from the global series
 * arrays and their point counts. The export asks for a path, opens the file for appending, writes
 * a title block, lets the bar flag choose between the two table writers, and closes the file. The
 * line table hands over to the series blocks as soon as the x values do not match. The arrays are
 * read through small helpers that check the bounds, so a missing entry comes out as zero or as
 * empty text.
 */
#include "charts/ChartDataExport.h"

#include "foundation/ErrorTrap.h"
#include "foundation/FittedFunctions.h"
#include "foundation/OpenField.h"
#include "foundation/modGrafOlect.h"
#include "platform/DialogService.h"
#include "platform/TextCodec.h"
#include "platform/VbFormat.h"

#include <QDir>

namespace {

const QChar tab = u'\t';

// A stored point; the store holds 0 where nothing was written, so outside the array it is 0 too.
xyDat stored(const VbArray2<xyDat> &store, int s, int p)
{
    // The allocation test stands first, so the bounds are asked only of an array that has them.
    if (!store.isAllocated() || s < store.LBound(1) || s > store.UBound(1) || p < store.LBound(2)
        || p > store.UBound(2))
        return {};
    return store(s, p);
}

int countOf(const VbArray<std::int16_t> &counts, int s)
{
    // A series without a stored count has no points, so the loops and tests that use this value
    // write no values for it.
    if (!counts.isAllocated() || s < counts.LBound() || s > counts.UBound())
        return 0;
    return counts(s);
}

QString labelOf(const VbArray<QString> &labels, int s)
{
    if (!labels.isAllocated() || s < labels.LBound() || s > labels.UBound())
        return {};
    return labels(s);
}

QString cell(double value)
{
    return generalNumber(value);
}

QString printed(double value)
{
    // The leading blank takes the place of the sign: 3 gives " 3 " and -3 gives "-3 ". Zero gets
    // the blank too.
    return (value < 0 ? QString() : QStringLiteral(" ")) + generalNumber(value) + u' ';
}

// The longest series (the first one wins a tie) and its point count.
std::pair<int, int> longestSeries(const VbArray<std::int16_t> &counts, int series)
{
    // Counts of 3, 5, 5 give series 2 with 5 points. If no series has points the result is series
    // 0 with 0 points, and the helpers accept that index.
    int most = 0;
    int which = 0;
    for (int s = 1; s <= series; ++s)
        if (countOf(counts, s) > most) {
            most = countOf(counts, s);
            which = s;
        }
    return {which, most};
}

} // namespace

void writeSeriesBlocks(ReportFile &file)
{
    // The blocks are gathered first and handed over in one write.
    QStringList lines;
    for (int s = 1; s <= gnKurven; ++s) {
        lines << labelOf(gsLegende, s);
        for (int p = 1; p <= countOf(giPunkte, s); ++p) {
            const xyDat point = stored(gGraphDat, s, p);
            if (point.x != 0 && point.y != 0)
                lines << printed(point.x) + tab + printed(point.y);
        }
        lines << QString();
    }
    file.write(lines);
}

void writeLineTable(ReportFile &file)
{
    if (gnKurven < 1)
        return;
    // The longest series supplies the x values and the number of rows. Row 0 is the heading, so a
    // store without points still gets its titles.
    const auto [sM, M] = longestSeries(giPunkte, gnKurven);
    for (int j = 0; j <= M; ++j) {
        QString row;
        for (int s = 1; s <= gnKurven; ++s) {
            if (j == 0) {
                if (s == 1)
                    row = QStringLiteral("x-Werte");
                row += tab + labelOf(gsLegende, s);
                continue;
            }
            // The comparison runs for each series before the row is written, so nothing of a
            // mismatching row reaches the file. A shorter series usually ends the table as well:
            // if it has two points and x is 3 in row 3, its unwritten third point reads as 0,
            // which differs.
            const double x = stored(gGraphDat, sM, j).x;
            if (stored(gGraphDat, s, j).x != x) {
                writeSeriesBlocks(file);
                return;
            }
            if (s == 1 && j <= countOf(giPunkte, 1))
                row = cell(x);
            // The tab is added even without a value, otherwise the cells of later series would
            // move one column to the left.
            row += tab;
            if (j <= countOf(giPunkte, s))
                row += cell(stored(gGraphDat, s, j).y);
        }
        file.write({row});
    }
}

void writeBarTable(ReportFile &file)
{
    if (gnBalkenReihen1 < 1)
        return;
    // Unlike the line table, the bar series are not compared with each other in x; the longest one
    // speaks for them all.
    const auto [sM, M] = longestSeries(giBalkenPunkte1, gnBalkenReihen1);
    for (int j = 0; j <= M; ++j) {
        const double x = stored(gGraphDat2, sM, j).x;
        QString row;
        if (j == 0)
            row = QStringLiteral("x-Werte");
        else if (j <= countOf(giBalkenPunkte1, 1))
            row = cell(x);
        // A series that has ended leaves an empty cell. With counts of 3 and 2, row 3 holds x, the
        // first value and a closing tab.
        for (int s = 1; s <= gnBalkenReihen1; ++s) {
            row += tab;
            if (j == 0)
                row += labelOf(gsBalkenLegende1, s);
            else if (j <= countOf(giBalkenPunkte1, s))
                row += cell(stored(gGraphDat2, s, j).y);
        }
        if (gnBalkenReihen2 > 0 && j <= countOf(giBalkenPunkte1, 2)) {
            for (int s2 = 1; s2 <= gnBalkenReihen2; ++s2) {
                if (j == 0)
                    row += tab + labelOf(gsBalkenLegende2, s2);
                // A row whose x differs from the line's gets no cell for it.
                if (x != stored(gGraphDat3, 1, j).x)
                    continue;
                row += tab;
                if (j >= 1 && j <= countOf(giBalkenPunkte1, s2))
                    row += cell(stored(gGraphDat3, s2, j).y);
            }
        }
        file.write({row});
    }
}

void exportChartData()
{
    Trap trap(QStringLiteral("frmOlectra"), QStringLiteral("pbtTextdatei_Click"),
              QStringLiteral("[frmOlectra] Private Sub pbtTextdatei_Click()"));
    FileDialogRequest request;
    request.title = QStringLiteral("Speichere aktuelle Grafikdaten");
    request.filter = QStringLiteral("txt Files (*.txt)|*.txt|All Files (*.*)|*.*");
    request.initialName = QStringLiteral("*.txt");
    request.initialFolder = QDir::tempPath();
    request.defaultExtension = QStringLiteral(".txt");
    // The data are appended to a chosen file, so choosing an existing one needs no question.
    request.overwritePrompt = false;
    // An empty path means the dialog was cancelled, and the return comes before a report file is
    // set up.
    const QString path = dialogs().saveFileName(request);
    if (path.isEmpty())
        return;

    // A full disk or a read-only folder is the user's to mend, and told plainly. The lines are appended
    // to a copy of the chosen file, which takes its place only when all are written.
    trap.tellFileFailuresPlainly();
    ReportFile file(path, ReportFile::Mode::Append);
    trap.run({
        [&] { file.open(); },
        [&] {
            file.write({gGraphikTitel, QStringLiteral(" "), QStringLiteral("x: y: "), QString(), QString()});
        },
        [&] {
            // The flag picks one table, never both. If the chosen mode has no series, the title
            // block is all that is appended.
            if (gbBalken) {
                if (gnBalkenReihen1 > 0)
                    writeBarTable(file);
            } else if (gnKurven > 0) {
                writeLineTable(file);
            }
        },
        [&] { file.close(); },
    });
}
