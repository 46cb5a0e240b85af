// Volume-table files: the input is a file's bytes, read as the import reads a file and checked line by
// line. Besides crashes it looks for wrong results: the check must agree with the line reader, a refused
// line must say where and why, a row of a second table must refuse the file, and an accepted row must
// hold only values that can be true, tested here against the bounds written out anew.
#include "FuzzSupport.h"

#include "foundation/ImportLimits.h"
#include "import/VolumeTableImport.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

bool keyCanBeStored(const QString &key)
{
    const QList<uint> points = key.toUcs4();
    const auto invisible = [](uint c) {
        const QChar::Category category = QChar::category(char32_t(c));
        return category == QChar::Other_Control || category == QChar::Other_Format
            || category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
    };
    return !key.isEmpty() && key.size() <= 255 && std::none_of(points.begin(), points.end(), invisible)
        && !std::all_of(points.begin(), points.end(), [](uint c) { return QChar::isSpace(char32_t(c)); });
}

void checkRow(const VolumeTableRow &row, qsizetype line)
{
    if (!keyCanBeStored(row.KeyBaumart) || !keyCanBeStored(row.KeyMataName))
        fuzzFinding(QStringLiteral("line %1: a key that cannot be stored was taken").arg(line));
    if (row.KeyHoehe < 1 || row.KeyHoehe > 100 || row.KeyDurchmesser < 1 || row.KeyDurchmesser > 500
        || !std::isfinite(row.Volumen) || row.Volumen < 0.0 || row.Volumen > 2000.0)
        fuzzFinding(QStringLiteral("line %1: height %2, diameter %3, volume %4 taken")
                        .arg(line)
                        .arg(row.KeyHoehe)
                        .arg(row.KeyDurchmesser)
                        .arg(row.Volumen));
}

void checkAgreesWithReader(const QStringList &lines, const QLocale &locale)
{
    const VolumeTableCheck check = checkVolumeTableLines(lines, locale);
    if (check.code != 0 && check.code != 3)
        fuzzFinding(QStringLiteral("check code %1").arg(check.code));
    if (lines.isEmpty()) {
        if (check.code != 3 || check.lineCount != 0)
            fuzzFinding(QStringLiteral("a file without lines was not refused"));
        return;
    }
    if (check.lineCount < 1 || check.lineCount > lines.size())
        fuzzFinding(QStringLiteral("line count %1 of %2 lines").arg(check.lineCount).arg(lines.size()));

    std::optional<VolumeTableRow> first;
    std::optional<VolumeTableRow> last;
    std::int16_t dMin = 0, dMax = 0;
    for (qsizetype i = 0; i < check.lineCount; ++i) {
        const VolumeTableLine read = readVolumeTableLine(lines[i], locale);
        const bool lastChecked = i + 1 == check.lineCount;
        // A row of another table than the first line's refuses the file.
        if (read.row && first
            && (read.row->KeyBaumart.toCaseFolded() != first->KeyBaumart.toCaseFolded()
                || read.row->KeyMataName.toCaseFolded() != first->KeyMataName.toCaseFolded())) {
            if (!lastChecked || check.code != 3 || check.fault.column < 1 || check.fault.column > 2)
                fuzzFinding(QStringLiteral("line %1 names a second table, yet the check went on").arg(i + 1));
            return;
        }
        if (!read.row) {
            if (!lastChecked || check.code != 3)
                fuzzFinding(QStringLiteral("line %1 is no row, yet the check went on").arg(i + 1));
            if (read.fault.problem.isEmpty() || read.fault.column < 0 || read.fault.column > 5
                || !(read.fault == check.fault))
                fuzzFinding(QStringLiteral("line %1 is refused without saying where and why").arg(i + 1));
            if (!volumeTableRefusal(QStringLiteral("massentafel.txt"), check)
                     .contains(QStringLiteral("massentafel.txt, Zeile %1").arg(i + 1)))
                fuzzFinding(QStringLiteral("the message does not name line %1").arg(i + 1));
            return;
        }
        checkRow(*read.row, i + 1);
        if (!first)
            first = read.row;
        dMin = last ? std::min(dMin, read.row->KeyDurchmesser) : read.row->KeyDurchmesser;
        dMax = last ? std::max(dMax, read.row->KeyDurchmesser) : read.row->KeyDurchmesser;
        last = read.row;
    }
    if (check.code != 0 || check.lineCount != lines.size())
        fuzzFinding(QStringLiteral("every line is a row, yet the file was refused"));
    if (check.rows.size() != static_cast<std::size_t>(lines.size()) || !(check.rows.back() == *last))
        fuzzFinding(QStringLiteral("the check's rows are not the lines' rows"));
    if (check.KeyBaumart != first->KeyBaumart || check.KeyMataName != first->KeyMataName)
        fuzzFinding(QStringLiteral("the table is not the first line's"));
    if (check.DMin != dMin || check.DMax != dMax)
        fuzzFinding(QStringLiteral("diameter range %1..%2, lines give %3..%4")
                        .arg(check.DMin)
                        .arg(check.DMax)
                        .arg(dMin)
                        .arg(dMax));
}

// The check of the file agrees with the check of its lines, up to the first line longer than the limit,
// which is refused as a line that is no row unless a line before it is no row. An accepted file and a file
// without lines have no fault.
void checkFileAgreesWithLines(const QString &path, const QStringList &lines)
{
    VolumeTableCheck file;
    if (!checkVolumeTableFile(path, file))
        fuzzFinding(QStringLiteral("the written file cannot be read"));
    const qint64 longest = longestImportLineBytes(1);
    const auto tooLong = std::find_if(lines.begin(), lines.end(),
                                      [&](const QString &line) { return line.toUtf8().size() > longest; });
    VolumeTableCheck expected = checkVolumeTableLines(lines.mid(0, tooLong - lines.begin()));
    if (tooLong != lines.end() && (expected.code == 0 || tooLong == lines.begin())) {
        expected = VolumeTableCheck {};
        expected.code = 3;
        expected.lineCount = std::int32_t(tooLong - lines.begin() + 1);
        expected.fault = {0, QString(),
                          QStringLiteral("die Zeile ist länger als %1 Byte; so lang kann keine Zeile einer "
                                         "Massentafel sein")
                              .arg(longest)};
    }
    if (file.code != expected.code || file.lineCount != expected.lineCount || file.rows != expected.rows
        || !(file.fault == expected.fault) || file.KeyBaumart != expected.KeyBaumart
        || file.KeyMataName != expected.KeyMataName || file.DMin != expected.DMin
        || file.DMax != expected.DMax)
        fuzzFinding(QStringLiteral("the file's check (code %1, line %2, %3 rows) is not its lines' (code %4, "
                                   "line %5, %6 rows)")
                        .arg(file.code)
                        .arg(file.lineCount)
                        .arg(file.rows.size())
                        .arg(expected.code)
                        .arg(expected.lineCount)
                        .arg(expected.rows.size()));
    if (file.code == 0)
        fuzzAccepted();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    prepareFuzzing();
    const QString path = writeFuzzFile(QStringLiteral("massentafel.txt"), fuzzBytes(data, size));
    const QStringList lines = wholeFileLines(path);
    checkFileAgreesWithLines(path, lines);
    checkAgreesWithReader(lines, QLocale());
    // Users with English settings write the point.
    checkAgreesWithReader(lines, QLocale(QLocale::English, QLocale::UnitedStates));
    return 0;
}
