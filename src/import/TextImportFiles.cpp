/*
 * Reads separated text files into a compact table and turns its lines into checked tree and field
 * records. The table holds the kept cells of the file in one UTF-8 buffer, every cell ended by an
 * LF, with an end offset and a field count per line. Reading fills it line by line through
 * addLine; a failed read leaves it empty. Line hands out views into that buffer, so the table must
 * stay unchanged while they are in use. The tree and field readers convert those views and stop at
 * the first fault, and the tree reader carries its last key, date and known species from line to
 * line.
 */
#include "import/TextImportFiles.h"

#include "foundation/ModDatManag.h"
#include "import/ImportMessages.h"
#include "platform/Conversions.h"
#include "platform/RuntimeError.h"
#include "platform/VbDate.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Cells and their ends are counted in 32 bits.
constexpr qint64 largestTable = std::numeric_limits<std::uint32_t>::max();
// Upper limit, 64 MiB, of the room that read reserves before the first line; a larger file lets
// the buffer grow as its lines arrive.
constexpr qint64 reservedText = qint64(64) << 20;

// Thrown by addLine out of the reader's line callback, because that callback returns nothing;
// TextFileTable::read turns it into a message.
struct TableTooLarge
{
};

// Blank means empty or spaces only. A cell holding a tab is not blank, so it goes on to the
// conversion instead of being reported as "fehlt".
bool isBlankBytes(QByteArrayView cell)
{
    for (const char c : cell)
        if (c != ' ')
            return false;
    return true;
}

QString text(QByteArrayView cell)
{
    // QString::fromUtf8 drops a byte-order mark at the start; inside a file it is a character.
    if (cell.startsWith("\xef\xbb\xbf")) {
        // Stateless, because each cell is decoded by itself: an incomplete sequence at its end is
        // not held back for a later call.
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return utf8.decode(cell);
    }
    return QString::fromUtf8(cell);
}

// Space and the bytes 9 to 13 (tab, LF, VT, FF, CR). This is wider than isBlankBytes: a cell with
// only a tab is trimmed to nothing in fileNumber and then takes the general way.
bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The locale's decimal separator when it is one ASCII character, else '\0': a separator outside ASCII
// never meets the plain form of fileNumber, and such cells take the general way.
char plainSeparator(const QLocale &locale)
{
    // With a decimal comma this gives ',', and a cell "12.5" is then not plain: numberOfText
    // decides what the point means.
    const QString point = locale.decimalPoint();
    return point.size() == 1 && point[0].unicode() < 0x80 ? char(point[0].unicode()) : '\0';
}

// The value of up to 15 digits with a point among them (at `point`, or none when negative), as the
// nearest double: both the digits as a whole number and the power of ten are exact doubles, and one
// division rounds as reading the text does. Nothing for longer numbers.
std::optional<double> shortDecimal(const char *digits, qsizetype used, qsizetype point)
{
    static constexpr double powersOfTen[]
        = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // The point is not counted as a digit. 15 digits stay below 2^53 (about 9.007e15), up to which
    // every whole number is an exact double.
    if (used - (point >= 0) > 15)
        return std::nullopt;
    std::int64_t whole = 0;
    for (qsizetype i = 0; i < used; ++i)
        if (i != point)
            whole = whole * 10 + (digits[i] - '0');
    // The exponent is the number of digits after the point. "12.5" has used 4 and point 2: whole
    // is 125, the exponent 4 - 1 - 2 = 1, the result 125 / 10 = 12.5.
    return point >= 0 ? double(whole) / powersOfTen[used - 1 - point] : double(whole);
}

// Makes a RuntimeError of the conversion an empty result, so that callers can name the place in
// the file; other exceptions pass through.
std::optional<double> numberOfText(QByteArrayView cell, const QLocale &locale)
{
    try {
        return numberFromFileField(text(cell), locale);
    } catch (const RuntimeError &) {
        return std::nullopt;
    }
}

// A number cell as numberFromFileField reads it; nothing when it is no number. Plain cells (ASCII digits
// with one separator between digits) are read without making a string first: this runs for every
// diameter of a file.
std::optional<double> fileNumber(QByteArrayView cell, const QLocale &locale, char separator)
{
    qsizetype begin = 0;
    qsizetype end = cell.size();
    while (begin < end && isAsciiSpace(cell[begin]))
        ++begin;
    while (end > begin && isAsciiSpace(cell[end - 1]))
        --end;
    bool negative = false;
    // One sign at most is taken here. A second one is no digit and ends the plain form, and a sign
    // standing alone leaves nothing to read, which does the same.
    if (begin < end && (cell[begin] == '-' || cell[begin] == '+')) {
        negative = cell[begin] == '-';
        ++begin;
    }
    char digits[32];
    qsizetype used = 0;
    qsizetype separatorAt = -1;
    // The length limit is what keeps the loop below inside digits: it writes one character per
    // byte of the cell, so at most 31.
    bool plain = end - begin < qsizetype(sizeof digits) && end > begin;
    for (qsizetype i = begin; plain && i < end; ++i) {
        const char c = cell[i];
        if (c >= '0' && c <= '9') {
            digits[used++] = c;
        } else if (c == separator && separator != '\0' && separatorAt < 0) {
            // The separator is stored as '.', since std::from_chars knows no locale. Its index is
            // also the number of digits before it, which shortDecimal needs.
            separatorAt = used;
            digits[used++] = '.';
        } else {
            plain = false;
        }
    }
    // Numbers such as ",5" or "5," are left to the general way. Without a separator separatorAt is
    // -1 and passes both tests, as at least one digit was read.
    if (plain && separatorAt != 0 && separatorAt != used - 1) {
        double value = 0.0;
        if (const std::optional<double> exact = shortDecimal(digits, used, separatorAt)) {
            value = *exact;
        } else {
            // Reached by plain numbers of more than 15 digits. Anything but a complete conversion
            // is handed to the general way.
            const auto [ptr, ec] = std::from_chars(digits, digits + used, value);
            if (ec != std::errc() || ptr != digits + used)
                return numberOfText(cell, locale);
        }
        return negative ? -value : value;
    }
    // Gets the untouched cell, with its spaces and sign, not the trimmed part.
    return numberOfText(cell, locale);
}

// The day of a date cell (DateValue); nothing when it is no date.
std::optional<Date> fileDate(QByteArrayView cell)
{
    try {
        return DateValue(text(cell));
    } catch (const RuntimeError &) {
        return std::nullopt;
    }
}

// Concerns the line as a whole, so both line readers report it with field -1 and no value.
QString fieldCountProblem(int count, int expected)
{
    return QStringLiteral("hat %1 %2 statt %3 (Trennzeichen prüfen)")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("Feld") : QStringLiteral("Felder"))
        .arg(expected);
}

const QString missing = QStringLiteral("fehlt");
const QString noDate = QStringLiteral("ist kein Datum");

} // namespace

// ---- The table ----------------------------------------------------------------------------------------

TextFileTable::TextFileTable(int keptFields)
    : m_keptFields(keptFields)
{ }

// The three containers are emptied together: the offsets in m_lineEnd point into m_text, and
// m_fieldCount has one entry for each of them.
void TextFileTable::clear()
{
    m_text.clear();
    m_lineEnd.clear();
    m_fieldCount.clear();
}

// Stores the first m_keptFields cells, each followed by an LF, but counts all fields, so that a
// wrong number can still be reported. "a;b;c" with two kept fields becomes "a", LF, "b", LF with
// the count 3. The line itself must hold no LF, as it would be taken for the end of a cell. The
// size check comes before any change, so a refused line leaves the table as it was.
void TextFileTable::addLine(QByteArrayView utf8, QByteArrayView separator)
{
    // At most the line and an LF per kept field.
    if (qint64(m_text.size()) + utf8.size() + m_keptFields > largestTable)
        throw TableTooLarge();
    qint64 fields = 1;
    // Without a separator the whole line is one field.
    if (separator.isEmpty()) {
        m_text.append(utf8.data(), utf8.size());
        m_text.append('\n');
    } else if (separator.size() == 1) {
        // The usual case, a tab or ";": the kept part taken at once, its separators made the cells' ends (an
        // ASCII byte, which no other character of UTF-8 holds), the others only counted.
        const char sep = separator[0];
        const char *const begin = utf8.data();
        const char *const end = begin + utf8.size();
        const char *keptEnd = end;
        QVarLengthArray<qsizetype, mostFieldsOfALine> ends;
        // (Fields are short: a plain loop finds their ends sooner than a search called per field.)
        for (const char *p = begin; p != end; ++p) {
            if (*p != sep)
                continue;
            // The separator after the last kept field ends the kept part. Counting starts at p and
            // so includes this separator: in "a;b;c" with two kept fields it adds 1 to the 2
            // reached so far.
            if (fields == m_keptFields) {
                keptEnd = p;
                fields += std::count(p, end, sep);
                break;
            }
            ends.append(p - begin);
            ++fields;
        }
        const qsizetype from = m_text.size();
        if (keptEnd != begin)
            m_text.append(begin, keptEnd - begin);
        m_text.append('\n');
        // The pointer is taken only after the appends, which may move the buffer. The offsets in
        // ends count from the start of the line, hence the shift by from.
        char *const cells = m_text.data() + from;
        for (const qsizetype at : ends)
            cells[at] = '\n';
    } else {
        // A separator of several bytes cannot be overwritten by one LF in place, so the cells are
        // copied one at a time. The loop goes on past the kept fields just to count the rest.
        qsizetype start = 0;
        for (;;) {
            const qsizetype at = utf8.indexOf(separator, start);
            const QByteArrayView cell = at < 0 ? utf8.sliced(start) : utf8.sliced(start, at - start);
            if (fields <= m_keptFields) {
                m_text.append(cell.data(), cell.size());
                m_text.append('\n');
            }
            if (at < 0)
                break;
            ++fields;
            start = at + separator.size();
        }
    }
    // Written after the cells, so this is the end of the line and the start of the next one.
    m_lineEnd.push_back(std::uint32_t(m_text.size()));
    // Capped at 65535 instead of wrapping: 65537 fields would otherwise be stored as 1 and could
    // pass for a correct count.
    m_fieldCount.push_back(
        std::uint16_t(std::min<qint64>(fields, std::numeric_limits<std::uint16_t>::max())));
}

void TextFileTable::appendLine(const QString &line, const QString &separator)
{
    // The converted line lives only during this call; addLine copies the bytes it keeps.
    addLine(line.toUtf8(), separator.toUtf8());
}

TextFileTable::ReadResult TextFileTable::read(const QString &path, const QString &separator,
                                              const std::function<bool(qint64, qint64)> &progress)
{
    clear();
    // Every failure leaves through here, so a caller never finds a partly read table beside an
    // error.
    const auto failed = [&](TextFileReader::Outcome outcome, const QString &error) {
        clear();
        return ReadResult {outcome, error};
    };
    const auto unreadable = [&](const QString &reason) {
        return failed(TextFileReader::Outcome::Unreadable,
                      QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2.").arg(path, reason));
    };
    const QByteArray sep = separator.toUtf8();
    // Room for the cells of a large file at once, but not the size of any file: one of a line that never
    // ends is refused after a few pieces.
    m_text.reserve(qsizetype(std::min<qint64>(QFileInfo(path).size(), reservedText)));
    TextFileReader reader(longestImportLineBytes(separator.size()));
    reader.setProgress(progress);
    TextFileReader::Outcome outcome;
    try {
        // The last callback drops the lines taken so far whenever the reader calls it, so the
        // table holds only what came after.
        outcome = reader.read(
            path, [&](QByteArrayView line) { addLine(line, sep); }, [&] { clear(); });
    } catch (const TableTooLarge &) {
        return unreadable(QStringLiteral("sie ist zu groß"));
    }
    switch (outcome) {
    case TextFileReader::Outcome::Read:
        // Gives back reserved room that was not needed, for example because fields beyond the kept
        // ones were not stored.
        m_text.squeeze();
        return {};
    case TextFileReader::Outcome::Unreadable:
        return unreadable(reader.reason());
    case TextFileReader::Outcome::LineTooLong:
        return failed(outcome,
                      importPlaceMessage(QFileInfo(path).fileName(), reader.tooLongLine(), QString(),
                                         QString(),
                                         lineTooLongProblem(reader.longestLine(),
                                                            QStringLiteral("einer Feld- oder Baumdatei"))));
    case TextFileReader::Outcome::Stopped:
        // A stopped read also empties the table but carries no error text.
        break;
    }
    return failed(outcome, QString());
}

QByteArrayView TextFileTable::keptCells(qsizetype line) const
{
    const std::uint32_t begin = line == 0 ? 0 : m_lineEnd[std::size_t(line) - 1];
    return QByteArrayView(m_text.constData() + begin, qsizetype(m_lineEnd[std::size_t(line)] - begin));
}

// The index must be valid. fieldCount is the count found in the file and can exceed the number of
// cells, which stops at m_keptFields.
TextFileTable::Line TextFileTable::line(qsizetype index) const
{
    Line line;
    line.fieldCount = m_fieldCount[std::size_t(index)];
    const QByteArrayView cells = keptCells(index);
    const char *start = cells.data();
    const char *const end = start + cells.size();
    // Cells are short: a plain loop finds their ends sooner than a search called per cell.
    for (const char *p = start; p != end; ++p) {
        if (*p == '\n') {
            line.cells.append(QByteArrayView(start, p));
            start = p + 1;
        }
    }
    return line;
}

QString TextFileTable::Line::text(int i) const
{
    // The :: is needed: inside Line the member of the same name hides the free function.
    return ::text(cell(i));
}

// Gives an empty string for a line outside the table and for a field that the line lacks or that
// was not kept.
QString TextFileTable::cell(qsizetype lineIndex, int field) const
{
    if (lineIndex < 0 || lineIndex >= lineCount() || field < 0)
        return {};
    const QByteArrayView cells = keptCells(lineIndex);
    qsizetype start = 0;
    for (int f = 0; f < field; ++f) {
        start = cells.indexOf('\n', start);
        // Every cell ends in an LF, so standing at the end of the view after an LF means that no
        // further cell exists. In "a", LF, "b", LF (4 bytes) field 2 moves start to 2, then to 4,
        // and the result is empty.
        if (start < 0 || ++start == cells.size())
            return {};
    }
    return text(cells.sliced(start, cells.indexOf('\n', start) - start));
}

// ---- Cells --------------------------------------------------------------------------------------------

QString trimBlanks(const QString &text)
{
    // Removes spaces only, the same character that isBlankBytes accepts, so a blank cell gives an
    // empty string and a tab stays.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

QString collectiveFromCell(const QString &cell)
{
    // Everything except "Z" or "z", an empty cell included, counts as "A_Fuell"; no value is
    // reported as a fault.
    return trimBlanks(cell).compare(QStringLiteral("Z"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("A_Z-Baum")
        : QStringLiteral("A_Fuell");
}

// ---- Tree lines ---------------------------------------------------------------------------------------

QString TreeLineReader::collective(QByteArrayView cell)
{
    // Read from the bytes where they are ASCII: this runs for every line.
    while (!cell.isEmpty() && cell.front() == ' ')
        cell = cell.sliced(1);
    while (!cell.isEmpty() && cell.back() == ' ')
        cell.chop(1);
    if (cell.size() == 1 && (cell.front() == 'Z' || cell.front() == 'z'))
        return QStringLiteral("A_Z-Baum");
    // An ASCII text that is not a single Z cannot match, and an empty cell ends here too. Only
    // cells with other characters need the Unicode comparison.
    if (std::all_of(cell.begin(), cell.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QStringLiteral("A_Fuell");
    return collectiveFromCell(text(cell));
}

// The factor turns the file's unit into mm: with 10, a cell of 23.5 gives 235 mm. The factor 1
// means that the file is in mm already, and the message names its limit in that unit. Message and
// separator are made once here, not for every line.
TreeLineReader::TreeLineReader(int diameterFactor, const QLocale &locale)
    : m_diameterFactor(diameterFactor)
    , m_locale(locale)
    , m_separator(plainSeparator(locale))
    , m_diameterProblem(diameterFactor == 1
                            ? QStringLiteral("ist kein möglicher Durchmesser (mehr als 0 bis %1 mm)")
                                  .arg(largestTreeDiameterCm * 10.0)
                            : QStringLiteral("ist kein möglicher Durchmesser (mehr als 0 bis %1 cm)")
                                  .arg(largestTreeDiameterCm))
{ }

// Checks the cells from left to right and returns the first fault, or nothing when the line is
// good. After a fault, out is only partly overwritten and must not be used. The table must keep at
// least ten fields, since cells 0 to 9 are read.
std::optional<LineFault> TreeLineReader::read(const TextFileTable::Line &line, TreeFileLine &out)
{
    if (line.fieldCount != treeFileFields)
        return LineFault {-1, QString(), fieldCountProblem(line.fieldCount, treeFileFields)};
    // A blank cell is passed as an empty value, for which importPlaceMessage leaves out the
    // quotation.
    const auto fault = [&](int field, const QString &problem) {
        return LineFault {field, isBlankBytes(line.cell(field)) ? QString() : text(line.cell(field)),
                          problem};
    };
    Baumsatz &baum = out.baum;
    Kluppsatz &klupp = out.klupp;

    // Field key, taken as it stands.
    if (const QByteArrayView cell = line.cell(0); !m_key || cell != m_keyBytes) {
        // Following lines with the same bytes reuse the checked key. After a fault m_key stays
        // empty, so the next line is checked whatever its bytes are.
        m_key.reset();
        if (isBlankBytes(cell))
            return fault(0, missing);
        QString key = text(cell);
        if (const auto problem = keyTextProblem(key))
            return fault(0, *problem);
        // Remembered only once the checks have passed, and as a copy of its own, because the view
        // points into the table's buffer.
        m_keyBytes = cell.toByteArray();
        m_key = std::move(key);
    }
    baum.KeyFeld = *m_key;

    // Survey date.
    if (const QByteArrayView cell = line.cell(1); !m_date || cell != m_dateBytes) {
        // Works as for the key. The bytes are compared, not the days, so the same day written
        // differently is simply converted again.
        m_date.reset();
        if (isBlankBytes(cell))
            return fault(1, missing);
        const std::optional<Date> d = fileDate(cell);
        if (!d)
            return fault(1, noDate);
        if (!isPossibleSurveyDate(*d))
            return fault(1, impossibleSurveyDateProblem());
        m_dateBytes = cell.toByteArray();
        m_date = d;
    }
    klupp.KeyAufnahme = *m_date;

    // Tree number: a whole number that fits the 16-bit key, from 1.
    if (isBlankBytes(line.cell(2)))
        return fault(2, missing);
    const std::optional<double> number = fileNumber(line.cell(2), m_locale, m_separator);
    if (!number)
        return fault(2, fileNumberProblem(text(line.cell(2)), m_locale));
    // The range is tested before the cast, as converting a double outside the 16-bit range is
    // undefined. 12.0 passes, 12.5 does not, and NaN fails the first comparison because it equals
    // nothing.
    if (*number != std::floor(*number) || *number < 1.0 || *number > 32767.0)
        return fault(2, QStringLiteral("ist keine Baumnummer (ganze Zahl von 1 bis 32767)"));
    baum.KeyBNr = std::int16_t(*number);

    klupp.KollAnspracheA = collective(line.cell(3));

    // Species: the few of a file are checked once each.
    const QByteArrayView speciesCell = line.cell(4);
    // Compared by the raw bytes: "Fi" and " Fi" take two entries with the same trimmed name.
    const auto known = std::find_if(m_species.cbegin(), m_species.cend(),
                                    [&](const auto &species) { return species.first == speciesCell; });
    if (known != m_species.cend()) {
        baum.Baumart = known->second;
    } else {
        baum.Baumart = trimBlanks(text(speciesCell));
        if (const auto problem = keyTextProblem(baum.Baumart))
            return fault(4, *problem);
        // The limit keeps the search short in a file with very many different species; those
        // beyond it are still read, but checked on each line.
        if (m_species.size() < keptSpecies)
            m_species.emplace_back(speciesCell.toByteArray(), baum.Baumart);
    }

    // Diameters, held in mm.
    const double largestMm = largestTreeDiameterCm * 10.0;
    for (const int field : {5, 6}) {
        if (isBlankBytes(line.cell(field)))
            return fault(field, missing);
        const std::optional<double> value = fileNumber(line.cell(field), m_locale, m_separator);
        if (!value)
            return fault(field, fileNumberProblem(text(line.cell(field)), m_locale));
        const double mm = *value * m_diameterFactor;
        // Written as !(mm > 0.0) so that NaN is refused as well. The last test catches values
        // above 0 that become 0 as a Single, such as 1e-60.
        if (!(mm > 0.0) || mm > largestMm || CSng(mm) <= 0.0f)
            return fault(field, m_diameterProblem);
        (field == 5 ? klupp.D1 : klupp.D2) = CSng(mm);
    }

    // Height: none when empty.
    klupp.HoeheGesamt = 0.0f;
    // The height was set to 0 beforehand because out may still hold that of an earlier line; 0
    // therefore stands for "not measured", and a written 0 is refused below.
    if (!isBlankBytes(line.cell(7))) {
        const std::optional<double> height = fileNumber(line.cell(7), m_locale, m_separator);
        if (!height)
            return fault(7, fileNumberProblem(text(line.cell(7)), m_locale));
        if (!(*height > 0.0) || *height > largestTreeHeightM || CSng(*height) <= 0.0f)
            return fault(7,
                         QStringLiteral("ist keine mögliche Höhe (mehr als 0 bis %1 m, leer wenn nicht "
                                        "gemessen)")
                             .arg(largestTreeHeightM));
        klupp.HoeheGesamt = CSng(*height);
    }

    // Leaving reason and date.
    baum.AusscheideGrund = isBlankBytes(line.cell(8)) ? QString() : trimBlanks(text(line.cell(8)));
    if (!baum.AusscheideGrund.isEmpty())
        if (const auto problem = keyTextProblem(baum.AusscheideGrund))
            return fault(8, *problem);
    // Replaces a date left from an earlier line. leavingDateGiven records whether the cell held
    // one. Reason and date are checked independently, so either may stand without the other.
    baum.AusscheideDatum = Date(0.0);
    out.leavingDateGiven = !isBlankBytes(line.cell(9));
    if (out.leavingDateGiven) {
        const std::optional<Date> leaving = fileDate(line.cell(9));
        if (!leaving)
            return fault(9, noDate);
        if (!isPossibleLeavingDate(*leaving))
            return fault(9, impossibleLeavingDateProblem());
        baum.AusscheideDatum = *leaving;
    }

    // The caliper record gets its copy of the tree's key last, when both parts have passed their
    // checks.
    klupp.KeyFeld = baum.KeyFeld;
    klupp.KeyBNr = baum.KeyBNr;
    return std::nullopt;
}

// ---- Field lines --------------------------------------------------------------------------------------

std::optional<LineFault> readFieldFileLine(const TextFileTable::Line &line, int areaDivisor,
                                           FieldFileLine &out, const QLocale &locale)
{
    // Has to come first, since the cells are addressed by position afterwards.
    if (line.fieldCount != fieldFileFields)
        return LineFault {-1, QString(), fieldCountProblem(line.fieldCount, fieldFileFields)};
    const auto fault = [&](int field, const QString &problem) {
        return LineFault {field, isBlankBytes(line.cell(field)) ? QString() : text(line.cell(field)),
                          problem};
    };
    if (isBlankBytes(line.cell(0)))
        return fault(0, missing);
    // Taken untrimmed, unlike the species of a tree line: spaces around the key belong to it.
    out.KeyFeld = text(line.cell(0));
    if (const auto problem = keyTextProblem(out.KeyFeld))
        return fault(0, *problem);
    // The field's plot is named by the key up to its first separator ("/  3" names none).
    if (const auto problem = keyPlotNameProblem(out.KeyFeld, VflName(out.KeyFeld)))
        return fault(0, *problem);

    if (isBlankBytes(line.cell(1)))
        return fault(1, missing);
    const std::optional<double> area = fileNumber(line.cell(1), locale, plainSeparator(locale));
    if (!area)
        return fault(1, fileNumberProblem(text(line.cell(1)), locale));
    // The divisor leads from the file's unit to hectares: 2500 with a divisor of 10000 gives 0.25
    // ha. The plausibility check uses hectares, while out.area keeps the number in the file's
    // unit.
    const double hectares = *area / areaDivisor;
    if (!isPossiblePlotArea(hectares))
        return fault(1,
                     QStringLiteral("ist keine mögliche Flächengröße (mindestens %1)")
                         .arg(areaDivisor == 1
                                  ? locale.toString(smallestPlotAreaHa, 'f', 4) + QStringLiteral(" ha")
                                  : QStringLiteral("1 m²")));
    // The undivided number needs its own limit, as it is stored as a Single too: 1e39 divided by
    // 10000 would fit, 1e39 itself exceeds the largest Single of about 3.4e38.
    if (*area > double(std::numeric_limits<float>::max()))
        return fault(1, QStringLiteral("ist keine mögliche Flächengröße (zu groß)"));
    out.area = CSng(*area);
    out.hectares = CSng(hectares);
    return std::nullopt;
}
