// Text import files: the first bytes choose the separator and the units as the dialog's options do, the
// rest is a file's bytes, read into the table as the dialog reads a file and checked line by line as a
// tree line and as a field line. Besides crashes it looks for wrong results: a table that does not hold
// the lines of the file decoded whole (or refuses it at the first line too long), fields that do not rebuild the line, a line taken with a value that
// cannot be true (a key that is empty, blank, too long or holds control or format characters, a survey
// date before 1800 or after next year, a tree number outside 1 to 32767, a diameter not above 0, an area
// below 1 m², a diameter or height beyond its limit, a field count other than the format's), empty cells
// that do not take their defaults, a refusal that names nothing.
//
// Input layout: byte 0 the separator option (mod 4: tab, ";", blank, own text), byte 1 the units (bit 0
// millimetres, bit 1 hectares), byte 2 the length of the own separator (mod 4) followed by its bytes
// (Windows-1252), then the file.
#include "FuzzSupport.h"

#include "import/TextImportFiles.h"
#include "platform/TextCodec.h"

#include <QLocale>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

struct Options
{
    QString separator;
    int diameterFactor = 10;
    int areaDivisor = 10000;
};

Options optionsOf(const QByteArray &head, qsizetype &used)
{
    Options options;
    used = 0;
    const auto byteAt
        = [&](qsizetype i) { return i < head.size() ? std::uint8_t(head[i]) : std::uint8_t(0); };
    const int option = byteAt(0) % 4;
    const std::uint8_t units = byteAt(1);
    options.diameterFactor = units & 1 ? 1 : 10;
    options.areaDivisor = units & 2 ? 1 : 10000;
    used = std::min<qsizetype>(head.size(), 3);
    switch (option) {
    case 0:
        options.separator = QStringLiteral("\t");
        break;
    case 1:
        options.separator = QStringLiteral(";");
        break;
    case 2:
        options.separator = QStringLiteral(" ");
        break;
    default: {
        const qsizetype length = std::min<qsizetype>(byteAt(2) % 4, head.size() - used);
        options.separator = decodeText(head.mid(used, length));
        used += length;
        break;
    }
    }
    return options;
}

// The text as the table keeps it, in UTF-8: a lone surrogate of a broken UTF-16 file is "?", as in every
// text the database stores; a byte-order mark stays.
QString asKept(const QString &text)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(text.toUtf8());
}

void checkSplit(const QString &storedLine, const QString &separator, const TextFileTable &table,
                qsizetype index)
{
    const QString line = asKept(storedLine);
    const TextFileTable::Line cells = table.line(index);
    if (cells.cells.isEmpty() || cells.cells.size() > treeFileFields || cells.fieldCount < cells.cells.size())
        fuzzFinding(QStringLiteral("%1 fields kept of %2").arg(cells.cells.size()).arg(cells.fieldCount));
    QStringList fields;
    for (int i = 0; i < cells.cells.size(); ++i)
        fields << table.cell(index, i);
    if (separator.isEmpty()) {
        if (fields != QStringList {line})
            fuzzFinding(QStringLiteral("an empty separator split the line"));
        return;
    }
    // No field holds the separator, and the fields rebuild the line, up to the fields that were dropped.
    for (const QString &field : fields)
        if (field.contains(separator))
            fuzzFinding(QStringLiteral("a field holds the separator"));
    const QString rebuilt = fields.join(separator);
    const bool dropped = cells.fieldCount > treeFileFields;
    if (dropped ? !line.startsWith(rebuilt + separator) : rebuilt != line)
        fuzzFinding(QStringLiteral("the fields do not rebuild the line"));
}

bool blank(const TextFileTable::Line &line, int i)
{
    return trimBlanks(line.text(i)).isEmpty();
}

bool isKey(const QString &key)
{
    if (trimBlanks(key).isEmpty() || key.size() > longestKeyText)
        return false;
    bool blank = true;
    for (const uint c : key.toUcs4()) {
        const QChar::Category category = QChar::category(char32_t(c));
        if (category == QChar::Other_Control || category == QChar::Other_Format
            || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            return false;
        blank = blank && QChar::isSpace(char32_t(c));
    }
    return !blank;
}

void checkFault(const LineFault &fault, int fields)
{
    if (fault.field < -1 || fault.field >= fields || fault.problem.isEmpty())
        fuzzFinding(QStringLiteral("a refusal that names no field or no problem"));
}

void checkTreeLine(TreeLineReader &reader, const TextFileTable::Line &cells)
{
    TreeFileLine line;
    if (const auto fault = reader.read(cells, line)) {
        checkFault(*fault, treeFileFields);
        return;
    }
    fuzzAccepted();
    const Baumsatz &b = line.baum;
    const Kluppsatz &k = line.klupp;
    if (cells.fieldCount != treeFileFields)
        fuzzFinding(QStringLiteral("a tree line of %1 fields taken").arg(cells.fieldCount));
    if (b.KeyFeld != cells.text(0) || k.KeyFeld != b.KeyFeld || k.KeyBNr != b.KeyBNr)
        fuzzFinding(QStringLiteral("keys of the two records differ from the line"));
    if (!isKey(b.KeyFeld) || !isKey(b.Baumart) || (!b.AusscheideGrund.isEmpty() && !isKey(b.AusscheideGrund)))
        fuzzFinding(QStringLiteral("a key that cannot be one"));
    if (!k.KeyAufnahme.isValid() || k.KeyAufnahme.hasTime())
        fuzzFinding(QStringLiteral("a survey date that is no day"));
    if (k.KeyAufnahme.year() < 1800 || k.KeyAufnahme.year() > QDate::currentDate().year() + 1)
        fuzzFinding(QStringLiteral("a survey in the year %1").arg(k.KeyAufnahme.year()));
    if (b.KeyBNr < 1)
        fuzzFinding(QStringLiteral("tree number %1").arg(b.KeyBNr));
    if (k.KollAnspracheA != QLatin1String("A_Z-Baum") && k.KollAnspracheA != QLatin1String("A_Fuell"))
        fuzzFinding(QStringLiteral("collective ") + k.KollAnspracheA);
    if (b.Baumart != trimBlanks(b.Baumart) || b.AusscheideGrund != trimBlanks(b.AusscheideGrund))
        fuzzFinding(QStringLiteral("blanks left around a key"));
    const float largest = float(largestTreeDiameterCm * 10.0);
    if (!(k.D1 > 0.0f && k.D1 <= largest) || !(k.D2 > 0.0f && k.D2 <= largest))
        fuzzFinding(QStringLiteral("diameters %1 and %2 mm").arg(k.D1).arg(k.D2));
    if (!(k.HoeheGesamt == 0.0f || (k.HoeheGesamt > 0.0f && k.HoeheGesamt <= float(largestTreeHeightM))))
        fuzzFinding(QStringLiteral("height %1 m").arg(k.HoeheGesamt));
    // Empty optional cells take their defaults, never anything else.
    if ((blank(cells, 7) && k.HoeheGesamt != 0.0f)
        || (blank(cells, 3) && k.KollAnspracheA != QLatin1String("A_Fuell"))
        || (blank(cells, 8) && !b.AusscheideGrund.isEmpty())
        || (blank(cells, 9) && b.AusscheideDatum != Date(0.0)))
        fuzzFinding(QStringLiteral("an empty cell did not take its default"));
}

void checkFieldLine(const TextFileTable::Line &cells, int areaDivisor)
{
    FieldFileLine field;
    if (const auto fault = readFieldFileLine(cells, areaDivisor, field)) {
        checkFault(*fault, fieldFileFields);
        return;
    }
    fuzzAccepted();
    if (cells.fieldCount != fieldFileFields)
        fuzzFinding(QStringLiteral("a field line of %1 fields taken").arg(cells.fieldCount));
    if (!isKey(field.KeyFeld))
        fuzzFinding(QStringLiteral("a field key that cannot be one"));
    // At least 1 m², as the single 0.0001 ha is kept in.
    if (!(field.area > 0.0f) || !std::isfinite(field.area) || !(field.hectares >= 0.0001f)
        || !std::isfinite(field.hectares))
        fuzzFinding(QStringLiteral("an area of %1 (%2 ha)").arg(field.area).arg(field.hectares));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    prepareFuzzing();
    const QByteArray bytes = fuzzBytes(data, size);
    qsizetype used = 0;
    const Options options = optionsOf(bytes.left(6), used);
    const QString path = writeFuzzFile(QStringLiteral("baeume.txt"), bytes.mid(used));
    const QStringList lines = wholeFileLines(path);
    TextFileTable trees;
    TextFileTable fields(fieldFileFields);
    const TextFileTable::ReadResult treesRead = trees.read(path, options.separator);
    const TextFileTable::ReadResult fieldsRead = fields.read(path, options.separator);
    // The first line longer than the limit, as UTF-8, refuses the file there, naming it.
    const qint64 longest = longestImportLineBytes(options.separator.size());
    const auto tooLong = std::find_if(lines.begin(), lines.end(),
                                      [&](const QString &line) { return line.toUtf8().size() > longest; });
    if (tooLong != lines.end()) {
        const QString place = QStringLiteral("baeume.txt, Zeile %1: ").arg(tooLong - lines.begin() + 1);
        for (const auto &[table, read] : {std::pair {&trees, &treesRead}, std::pair {&fields, &fieldsRead}})
            if (read->outcome != TextFileReader::Outcome::LineTooLong || !read->error.startsWith(place)
                || table->lineCount() != 0)
                fuzzFinding(QStringLiteral("a line too long was not refused as such: ") + read->error);
        return 0;
    }
    if (!treesRead || !fieldsRead)
        fuzzFinding(QStringLiteral("the written file cannot be read: ") + treesRead.error + fieldsRead.error);
    if (trees.lineCount() != lines.size() || fields.lineCount() != lines.size())
        fuzzFinding(QStringLiteral("%1 lines read into the table, %2 by decoding the file whole")
                        .arg(trees.lineCount())
                        .arg(lines.size()));
    TreeLineReader reader(options.diameterFactor);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        checkSplit(lines[i], options.separator, trees, i);
        checkTreeLine(reader, trees.line(i));
        checkFieldLine(fields.line(i), options.areaDivisor);
    }
    return 0;
}
