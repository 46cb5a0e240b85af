// Volume-table files: the input is a file's bytes, read as the import reads a file and checked line by
// line. Besides crashes it looks for wrong results: the check must agree with the line parser, and the
// parser must refuse a line only with the errors it names (9, 13, 6).
#include "FuzzSupport.h"

#include "import/VolumeTableImport.h"
#include "platform/RuntimeError.h"
#include "platform/TextCodec.h"

#include <QLocale>
#include <algorithm>

namespace {

// The line's row, or nothing; a refusal with another error is a finding.
std::optional<VolumeTableRow> rowOf(const QString &line, const QLocale &locale)
{
    try {
        return volumeTableRowOf(line, locale);
    } catch (const RuntimeError &error) {
        if (error.number() != 9 && error.number() != 13 && error.number() != 6)
            fuzzFinding(QStringLiteral("line refused with error %1").arg(error.number()));
        return std::nullopt;
    }
}

void checkAgreesWithParser(const QStringList &lines, const QLocale &locale)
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

    std::optional<VolumeTableRow> last;
    std::int16_t dMin = 0, dMax = 0;
    for (qsizetype i = 0; i < check.lineCount; ++i) {
        const std::optional<VolumeTableRow> row = rowOf(lines[i], locale);
        if (row.has_value() != parseVolumeTableLine(lines[i], locale).has_value())
            fuzzFinding(QStringLiteral("the two parsers disagree on line %1").arg(i + 1));
        const bool lastChecked = i + 1 == check.lineCount;
        if (!row) {
            if (!lastChecked || check.code != 3)
                fuzzFinding(QStringLiteral("line %1 is no row, yet the check went on").arg(i + 1));
            return;
        }
        dMin = last ? std::min(dMin, row->KeyDurchmesser) : row->KeyDurchmesser;
        dMax = last ? std::max(dMax, row->KeyDurchmesser) : row->KeyDurchmesser;
        last = row;
    }
    if (check.code != 0 || check.lineCount != lines.size())
        fuzzFinding(QStringLiteral("every line is a row, yet the file was refused"));
    if (check.KeyBaumart != last->KeyBaumart || check.KeyMataName != last->KeyMataName)
        fuzzFinding(QStringLiteral("the table is not the last line's"));
    if (check.DMin != dMin || check.DMax != dMax)
        fuzzFinding(QStringLiteral("diameter range %1..%2, lines give %3..%4")
                        .arg(check.DMin)
                        .arg(check.DMax)
                        .arg(dMin)
                        .arg(dMax));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    prepareFuzzing();
    QStringList lines;
    if (!readTextLines(writeFuzzFile(QStringLiteral("massentafel.txt"), fuzzBytes(data, size)), lines))
        fuzzFinding(QStringLiteral("the written file cannot be read"));
    checkAgreesWithParser(lines, QLocale());
    // Users with English settings write the point.
    checkAgreesWithParser(lines, QLocale(QLocale::English, QLocale::UnitedStates));
    return 0;
}
