#include "import/VolumeTableImport.h"

#include "foundation/ImportLimits.h"
#include "import/ImportMessages.h"
#include "platform/Conversions.h"
#include "platform/RuntimeError.h"
#include "platform/SqlFunctions.h"
#include "platform/TextFileReader.h"

#include <QStringDecoder>
#include <algorithm>
#include <cmath>

namespace {

constexpr int fieldsPerLine = 5;

VolumeTableLine faulty(int column, const QString &value, const QString &problem)
{
    return {std::nullopt, {column, value, problem}};
}

// Turns the exception of the conversion into an empty result; the caller then asks
// fileNumberProblem for the wording.
std::optional<double> number(const QString &text, const QLocale &locale)
{
    try {
        return numberFromFileField(text, locale);
    } catch (const RuntimeError &) {
        return std::nullopt;
    }
}

// The fault of a row that names another table than the file's first line, as the database compares keys.
std::optional<VolumeTableFault> anotherTable(const VolumeTableCheck &check, const VolumeTableRow &row)
{
    const auto differs = [&](int column, const QString &first, const QString &key, const QString &what) {
        return std::optional(VolumeTableFault {
            column, key,
            QStringLiteral("nennt %1 als Zeile 1 („%2“); eine Datei enthält nur eine Massentafel")
                .arg(what, first)});
    };
    // The species is compared first, so a row that differs in both keys is reported at column 1.
    if (compareTextKeys(row.KeyBaumart, check.KeyBaumart) != 0)
        return differs(1, check.KeyBaumart, row.KeyBaumart, QStringLiteral("eine andere Baumart"));
    if (compareTextKeys(row.KeyMataName, check.KeyMataName) != 0)
        return differs(2, check.KeyMataName, row.KeyMataName, QStringLiteral("eine andere Massentafel"));
    return std::nullopt;
}

} // namespace

// Column 0, the fault of a whole line, gives an empty name, as does a number above 5.
QString volumeTableColumnName(int column)
{
    static const char *const names[] = {"Baumart", "Massentafel", "Höhe", "Durchmesser", "Volumen"};
    if (column < 1 || column > fieldsPerLine)
        return {};
    return QStringLiteral("%1 (%2)").arg(column).arg(QString::fromUtf8(names[column - 1]));
}

VolumeTableLine readVolumeTableLine(const QString &line, const QLocale &locale)
{
    const QStringList fields = line.split(u'\t');
    // Splitting an empty line still gives one empty field, so without this test the message would
    // speak of 1 field instead of 5.
    if (line.isEmpty())
        return faulty(0, {}, QStringLiteral("die Zeile ist leer"));
    // The split keeps empty fields: a Tab after the volume makes a sixth field, and the line is
    // refused.
    if (fields.size() != fieldsPerLine)
        return faulty(0, {},
                      QStringLiteral("die Zeile hat %1 statt %2 durch Tabulatoren getrennte Felder")
                          .arg(fields.size())
                          .arg(fieldsPerLine));
    for (int column : {1, 2})
        if (const auto problem = keyTextProblem(fields[column - 1]))
            return faulty(column, fields[column - 1], *problem);

    // Columns 3, 4 and 5 go to values[0], values[1] and values[2].
    double values[3] = {};
    for (int column = 3; column <= fieldsPerLine; ++column) {
        const std::optional<double> v = number(fields[column - 1], locale);
        if (!v)
            return faulty(column, fields[column - 1], fileNumberProblem(fields[column - 1], locale));
        values[column - 3] = *v;
    }
    // Height and diameter are bounded as stored, rounded to whole numbers.
    const double height = std::nearbyint(values[0]);
    // The test is on the rounded value: in the default rounding mode 0.5 becomes 0 and is refused,
    // while 1.5 becomes 2 and passes.
    if (height < 1.0 || height > largestTreeHeightM)
        return faulty(3, fields[2],
                      QStringLiteral("ist keine mögliche Höhe (auf ganze Meter gerundet 1 bis %1 m)")
                          .arg(largestTreeHeightM));
    const double diameter = std::nearbyint(values[1]);
    if (diameter < 1.0 || diameter > largestTreeDiameterCm)
        return faulty(
            4, fields[3],
            QStringLiteral("ist kein möglicher Durchmesser (auf ganze Zentimeter gerundet 1 bis %1 cm)")
                .arg(largestTreeDiameterCm));
    // The volume is tested and stored unrounded.
    if (values[2] < 0.0 || values[2] > largestTreeVolumeM3)
        return faulty(5, fields[4],
                      QStringLiteral("ist kein mögliches Volumen (0 bis %1 m³)").arg(largestTreeVolumeM3));

    VolumeTableLine read;
    // The keys are taken over exactly as they stand in the line. Height and diameter are already
    // whole and within their bounds here, so CInt has nothing left to round.
    read.row = VolumeTableRow {fields[0], fields[1], CInt(height), CInt(diameter), values[2]};
    return read;
}

VolumeTableCheck checkVolumeTableLines(const QStringList &lines, const QLocale &locale)
{
    VolumeTableCheck check;
    if (lines.isEmpty()) {
        // lineCount stays 0 here, by which volumeTableRefusal tells a file without lines from one
        // with a faulty line.
        check.code = 3;
        return check;
    }
    check.rows.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString &line : lines) {
        // Counted before the line is read, so that on a refusal lineCount is the number of the
        // failing line.
        ++check.lineCount;
        VolumeTableLine read = readVolumeTableLine(line, locale);
        if (!read.row) {
            check.code = 3;
            check.fault = std::move(read.fault);
            check.rows.clear();
            return check;
        }
        // The reference points into check.rows and holds only until the next row is added or the
        // rows are cleared.
        const VolumeTableRow &row = check.rows.emplace_back(std::move(*read.row));
        if (check.lineCount == 1) {
            check.KeyBaumart = row.KeyBaumart;
            check.KeyMataName = row.KeyMataName;
        } else if (const auto fault = anotherTable(check, row)) {
            // The import replaces the one table the file names: rows of a second one would be appended
            // to it without the question whether to replace it.
            check.code = 3;
            // The fault has its own copies of the texts, so clearing the rows does not touch it.
            check.fault = *fault;
            check.rows.clear();
            return check;
        }
        // The range starts from the first line's diameter.
        if (check.lineCount == 1 || row.KeyDurchmesser < check.DMin)
            check.DMin = row.KeyDurchmesser;
        // Diameters 20, 8 and 35 give DMin 20, 8, 8 and DMax 20, 20, 35.
        if (check.lineCount == 1 || row.KeyDurchmesser > check.DMax)
            check.DMax = row.KeyDurchmesser;
    }
    return check;
}

// True says only that the file could be read; whether its lines were accepted is in check.code.
// When it returns false, check is left as the caller passed it.
bool checkVolumeTableFile(const QString &path, VolumeTableCheck &check, QString *error, const QLocale &locale)
{
    QStringList lines;
    // (A byte-order mark that starts a later line is a character of it.)
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    TextFileReader reader(longestImportLineBytes(1));
    // The second callback drops what was collected so far, so only lines delivered after it are
    // checked and counted.
    const TextFileReader::Outcome outcome = reader.read(
        path, [&](QByteArrayView line) { lines << QString(utf8.decode(line)); }, [&] { lines.clear(); });
    if (outcome == TextFileReader::Outcome::Unreadable) {
        if (error)
            *error = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2.").arg(path, reader.reason());
        return false;
    }
    check = checkVolumeTableLines(lines, locale);
    // The lines before a line too long are checked first: the first line that is no row is named. A line
    // too long that is the first is named too, not taken for a file without lines.
    if (outcome == TextFileReader::Outcome::LineTooLong && (check.code == 0 || lines.isEmpty())) {
        // Starting from a fresh check drops the rows, keys and diameter range of the good lines
        // before.
        check = VolumeTableCheck {};
        check.code = 3;
        check.lineCount = std::int32_t(reader.tooLongLine());
        check.fault
            = {0, QString(), lineTooLongProblem(reader.longestLine(), QStringLiteral("einer Massentafel"))};
    }
    return true;
}

// Meant for a check with code 3: for an accepted one the fault is empty and the message would name
// the last line.
QString volumeTableRefusal(const QString &fileName, const VolumeTableCheck &check)
{
    QString text = QStringLiteral(" Die ausgewählte Datei order Datenformat falsch !\n");
    if (check.lineCount == 0)
        return text + QStringLiteral("%1: die Datei enthält keine Zeile.").arg(fileName);
    return text
        + importPlaceMessage(fileName, check.lineCount, volumeTableColumnName(check.fault.column),
                             check.fault.value, check.fault.problem);
}
