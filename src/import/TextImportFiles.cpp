#include "import/TextImportFiles.h"

#include "foundation/ModDatManag.h"
#include "platform/Conversions.h"
#include "platform/FileErrors.h"
#include "platform/RuntimeError.h"
#include "platform/TextCodec.h"
#include "platform/VbDate.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Cells and their ends are counted in 32 bits.
constexpr qint64 largestTable = std::numeric_limits<std::uint32_t>::max();
constexpr qint64 chunkBytes = qint64(1) << 20;

struct TableTooLarge
{
};

// Checks UTF-8 as it arrives in pieces, by the table of well-formed byte sequences (no overlong forms,
// no surrogates, nothing above U+10FFFF), as Qt's decoder judges it.
class Utf8Check
{
public:
    bool feed(QByteArrayView bytes)
    {
        const char *p = bytes.data();
        const char *const end = p + bytes.size();
        while (p < end) {
            // Runs of ASCII, eight bytes at a time.
            if (m_need == 0) {
                while (end - p >= 8 && isAsciiWord(p))
                    p += 8;
                if (p == end)
                    break;
            }
            const auto b = static_cast<unsigned char>(*p++);
            if (m_need == 0) {
                if (b < 0x80)
                    continue;
                m_low = 0x80;
                m_high = 0xBF;
                if (b >= 0xC2 && b <= 0xDF) {
                    m_need = 1;
                } else if (b == 0xE0) {
                    m_need = 2;
                    m_low = 0xA0;
                } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
                    m_need = 2;
                } else if (b == 0xED) {
                    m_need = 2;
                    m_high = 0x9F;
                } else if (b == 0xF0) {
                    m_need = 3;
                    m_low = 0x90;
                } else if (b >= 0xF1 && b <= 0xF3) {
                    m_need = 3;
                } else if (b == 0xF4) {
                    m_need = 3;
                    m_high = 0x8F;
                } else {
                    return false;
                }
            } else {
                if (b < m_low || b > m_high)
                    return false;
                --m_need;
                m_low = 0x80;
                m_high = 0xBF;
            }
        }
        return true;
    }
    // True when no sequence is left unfinished.
    bool complete() const { return m_need == 0; }

private:
    static bool isAsciiWord(const char *p)
    {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return (word & 0x8080808080808080ULL) == 0;
    }

    int m_need = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
};

// Cuts UTF-8 text arriving in pieces into lines at CR LF, LF or CR. Empty lines that end the text are no
// lines, as readTextLines has it: an empty line is passed on only once a line with text follows it.
class LineCutter
{
public:
    explicit LineCutter(std::function<void(QByteArrayView)> line)
        : m_line(std::move(line))
    { }

    void feed(QByteArrayView bytes)
    {
        qsizetype i = 0;
        const qsizetype n = bytes.size();
        if (m_afterCr && n > 0) {
            if (bytes[0] == '\n')
                i = 1;
            m_afterCr = false;
        }
        const char *data = bytes.data();
        while (i < n) {
            // The first line end: LF, or a CR before it.
            const auto *lf = static_cast<const char *>(std::memchr(data + i, '\n', std::size_t(n - i)));
            const qsizetype upTo = lf ? lf - data : n;
            const auto *cr = static_cast<const char *>(std::memchr(data + i, '\r', std::size_t(upTo - i)));
            qsizetype j = cr ? cr - data : upTo;
            if (j == n) {
                m_pending.append(bytes.sliced(i));
                return;
            }
            if (m_pending.isEmpty()) {
                pass(bytes.sliced(i, j - i));
            } else {
                m_pending.append(bytes.sliced(i, j - i));
                pass(m_pending);
                m_pending.resize(0);
            }
            if (bytes[j] == '\r') {
                if (j + 1 < n) {
                    if (bytes[j + 1] == '\n')
                        ++j;
                } else {
                    m_afterCr = true;
                }
            }
            i = j + 1;
        }
    }
    // The text after the last line end is a line when it is not empty.
    void finish()
    {
        if (!m_pending.isEmpty())
            pass(m_pending);
        m_pending.clear();
        m_emptyLines = 0;
    }

private:
    void pass(QByteArrayView line)
    {
        if (line.isEmpty()) {
            ++m_emptyLines;
            return;
        }
        for (; m_emptyLines > 0; --m_emptyLines)
            m_line(QByteArrayView());
        m_line(line);
    }

    std::function<void(QByteArrayView)> m_line;
    QByteArray m_pending;
    bool m_afterCr = false;
    qint64 m_emptyLines = 0; // empty lines held back
};

// Reads a file in pieces into one buffer, sized to the file up to a limit: one allocation per file, not
// one per piece (a large one each time costs much under the sanitizers).
class PieceReader
{
public:
    explicit PieceReader(QFile &file)
        : m_file(file)
        // Even, so that UTF-16 comes in whole units; some room for a file whose size is not known.
        , m_buffer(qsizetype((std::clamp<qint64>(file.size(), 4096, chunkBytes) + 1) & ~qint64(1)),
                   Qt::Uninitialized)
    { }

    // The next piece, valid until the next call; empty at the file's end or on a read error.
    QByteArrayView next()
    {
        const qint64 n = m_file.read(m_buffer.data(), m_buffer.size());
        return n > 0 ? QByteArrayView(m_buffer.constData(), qsizetype(n)) : QByteArrayView();
    }

private:
    QFile &m_file;
    QByteArray m_buffer;
};

// UTF-16 saved without a byte-order mark, told by the NUL bytes of the whole file as decodeText tells it.
// Reads the file to its end (or to the first NULs in both byte positions).
std::optional<QStringDecoder::Encoding> utf16WithoutMark(QFile &file, PieceReader &reader)
{
    const qint64 size = file.size();
    if (size < 2 || size % 2 != 0)
        return std::nullopt;
    qint64 nul[2] = {0, 0};
    qint64 offset = 0;
    QByteArrayView piece;
    while (!(piece = reader.next()).isEmpty()) {
        const char *const begin = piece.data();
        const char *const end = begin + piece.size();
        for (const char *p = begin; (p = static_cast<const char *>(std::memchr(p, 0, std::size_t(end - p))));
             ++p)
            ++nul[(offset + (p - begin)) % 2];
        offset += piece.size();
        if (nul[0] > 0 && nul[1] > 0)
            break;
    }
    return utf16ByNulBytes(size, nul[0], nul[1]);
}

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
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return utf8.decode(cell);
    }
    return QString::fromUtf8(cell);
}

bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The locale's decimal separator when it is one ASCII character, else '\0': a separator outside ASCII
// never meets the plain form of fileNumber, and such cells take the general way.
char plainSeparator(const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    return point.size() == 1 && point[0].unicode() < 0x80 ? char(point[0].unicode()) : '\0';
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
    if (begin < end && (cell[begin] == '-' || cell[begin] == '+')) {
        negative = cell[begin] == '-';
        ++begin;
    }
    char digits[32];
    qsizetype used = 0;
    qsizetype separatorAt = -1;
    bool plain = end - begin < qsizetype(sizeof digits) && end > begin;
    for (qsizetype i = begin; plain && i < end; ++i) {
        const char c = cell[i];
        if (c >= '0' && c <= '9') {
            digits[used++] = c;
        } else if (c == separator && separator != '\0' && separatorAt < 0) {
            separatorAt = used;
            digits[used++] = '.';
        } else {
            plain = false;
        }
    }
    if (plain && separatorAt != 0 && separatorAt != used - 1) {
        double value = 0.0;
        const auto [ptr, ec] = std::from_chars(digits, digits + used, value);
        if (ec == std::errc() && ptr == digits + used)
            return negative ? -value : value;
    }
    try {
        return numberFromFileField(text(cell), locale);
    } catch (const RuntimeError &) {
        return std::nullopt;
    }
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

void TextFileTable::clear()
{
    m_text.clear();
    m_cellEnd.clear();
    m_firstCell.clear();
    m_fieldCount.clear();
}

void TextFileTable::addLine(QByteArrayView utf8, QByteArrayView separator)
{
    if (qint64(m_cellEnd.size()) + m_keptFields > largestTable)
        throw TableTooLarge();
    m_firstCell.push_back(std::uint32_t(m_cellEnd.size()));
    qint64 fields = 0;
    const auto take = [&](QByteArrayView cell) {
        if (fields < m_keptFields) {
            if (qint64(m_text.size()) + cell.size() > largestTable)
                throw TableTooLarge();
            m_text.append(cell.data(), cell.size());
            m_cellEnd.push_back(std::uint32_t(m_text.size()));
        }
        ++fields;
    };
    if (separator.isEmpty()) {
        take(utf8);
    } else if (separator.size() == 1) {
        // The usual case, a tab or ";": the cells found by memchr.
        const char *start = utf8.data();
        const char *const end = start + utf8.size();
        for (;;) {
            // An empty line may come without any bytes behind it, and memchr takes no null pointer.
            const auto *at = start == end
                ? nullptr
                : static_cast<const char *>(std::memchr(start, separator[0], std::size_t(end - start)));
            take(QByteArrayView(start, at ? at : end));
            if (!at)
                break;
            start = at + 1;
        }
    } else {
        qsizetype start = 0;
        for (;;) {
            const qsizetype at = utf8.indexOf(separator, start);
            if (at < 0) {
                take(utf8.sliced(start));
                break;
            }
            take(utf8.sliced(start, at - start));
            start = at + separator.size();
        }
    }
    m_fieldCount.push_back(
        std::uint16_t(std::min<qint64>(fields, std::numeric_limits<std::uint16_t>::max())));
}

void TextFileTable::appendLine(const QString &line, const QString &separator)
{
    addLine(line.toUtf8(), separator.toUtf8());
}

bool TextFileTable::read(const QString &path, const QString &separator, QString *error)
{
    clear();
    QFile file(path);
    const auto failed = [&](const QString &reason) {
        clear();
        if (error)
            *error = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2.").arg(path, reason);
        return false;
    };
    if (!file.open(QIODevice::ReadOnly))
        return failed(fileReadFailureReason(path));
    const QByteArray sep = separator.toUtf8();
    m_text.reserve(qsizetype(std::min<qint64>(file.size(), largestTable)));
    LineCutter cutter([&](QByteArrayView line) { addLine(line, sep); });
    const QByteArray head = file.peek(3);
    const bool marked = head.startsWith("\xff\xfe") || head.startsWith("\xfe\xff");
    std::optional<QStringDecoder::Encoding> encoding;
    PieceReader reader(file);
    if (marked) {
        encoding = head.startsWith("\xff\xfe") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE;
    } else {
        encoding = utf16WithoutMark(file, reader);
        if (file.error() != QFileDevice::NoError || !file.seek(0))
            return failed(fileReadFailureReason(path));
    }
    QByteArrayView piece;
    try {
        if (encoding) {
            // UTF-16 in even pieces; a high surrogate at the end of a piece waits for its partner.
            const bool little = *encoding == QStringDecoder::Utf16LE;
            // The decoder drops a byte-order mark at the start of the text, as text files are read, and
            // keeps one that starts a later piece.
            QStringDecoder first(*encoding, QStringDecoder::Flag::Stateless);
            QStringDecoder later(*encoding,
                                 QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            QStringDecoder *utf16 = &first;
            if (marked)
                file.skip(2);
            QByteArray carry;
            QByteArray joined;
            while (!(piece = reader.next()).isEmpty()) {
                if (!carry.isEmpty()) {
                    joined = carry;
                    joined.append(piece);
                    piece = joined;
                    carry.clear();
                }
                if (piece.size() % 2 == 0 && piece.size() >= 2) {
                    const auto high = static_cast<unsigned char>(little ? piece[piece.size() - 1]
                                                                        : piece[piece.size() - 2]);
                    if (high >= 0xD8 && high <= 0xDB) {
                        carry = piece.last(2).toByteArray();
                        piece.chop(2);
                    }
                }
                cutter.feed(QString(utf16->decode(piece)).toUtf8());
                utf16 = &later;
            }
            if (!carry.isEmpty())
                cutter.feed(QString(utf16->decode(carry)).toUtf8());
        } else {
            // UTF-8 as long as the bytes are valid UTF-8; else the whole file again as Windows-1252.
            Utf8Check check;
            bool utf8 = true;
            // Text files are read without the byte-order marks that start them (one or two).
            if (const QByteArray start = file.peek(6); start.startsWith("\xef\xbb\xbf"))
                file.skip(start.mid(3).startsWith("\xef\xbb\xbf") ? 6 : 3);
            while (!(piece = reader.next()).isEmpty()) {
                if (!check.feed(piece)) {
                    utf8 = false;
                    break;
                }
                cutter.feed(piece);
            }
            if (utf8 && !check.complete())
                utf8 = false;
            if (!utf8) {
                clear();
                m_text.reserve(qsizetype(std::min<qint64>(file.size(), largestTable)));
                cutter = LineCutter([&](QByteArrayView line) { addLine(line, sep); });
                if (!file.seek(0))
                    return failed(fileReadFailureReason(path));
                while (!(piece = reader.next()).isEmpty())
                    cutter.feed(decodeCp1252(QByteArray::fromRawData(piece.data(), piece.size())).toUtf8());
            }
        }
    } catch (const TableTooLarge &) {
        return failed(QStringLiteral("sie ist zu groß"));
    }
    if (file.error() != QFileDevice::NoError)
        return failed(fileReadFailureReason(path));
    cutter.finish();
    m_text.squeeze();
    return true;
}

QByteArrayView TextFileTable::cellAt(std::uint32_t index) const
{
    const std::uint32_t begin = index == 0 ? 0 : m_cellEnd[index - 1];
    return QByteArrayView(m_text.constData() + begin, qsizetype(m_cellEnd[index] - begin));
}

TextFileTable::Line TextFileTable::line(qsizetype index) const
{
    Line line;
    line.fieldCount = m_fieldCount[std::size_t(index)];
    const std::uint32_t first = m_firstCell[std::size_t(index)];
    const std::uint32_t end = std::size_t(index) + 1 < m_firstCell.size()
        ? m_firstCell[std::size_t(index) + 1]
        : std::uint32_t(m_cellEnd.size());
    for (std::uint32_t c = first; c < end; ++c)
        line.cells.append(cellAt(c));
    return line;
}

QString TextFileTable::Line::text(int i) const
{
    return ::text(cell(i));
}

QString TextFileTable::cell(qsizetype lineIndex, int field) const
{
    if (lineIndex < 0 || lineIndex >= lineCount() || field < 0)
        return {};
    const std::uint32_t first = m_firstCell[std::size_t(lineIndex)];
    const std::uint32_t end = std::size_t(lineIndex) + 1 < m_firstCell.size()
        ? m_firstCell[std::size_t(lineIndex) + 1]
        : std::uint32_t(m_cellEnd.size());
    if (first + std::uint32_t(field) >= end)
        return {};
    return text(cellAt(first + std::uint32_t(field)));
}

// ---- Cells --------------------------------------------------------------------------------------------

QString trimBlanks(const QString &text)
{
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
    return trimBlanks(cell).compare(QStringLiteral("Z"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("A_Z-Baum")
        : QStringLiteral("A_Fuell");
}

// ---- Tree lines ---------------------------------------------------------------------------------------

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

std::optional<LineFault> TreeLineReader::read(const TextFileTable::Line &line, TreeFileLine &out)
{
    if (line.fieldCount != treeFileFields)
        return LineFault {-1, QString(), fieldCountProblem(line.fieldCount, treeFileFields)};
    const auto fault = [&](int field, const QString &problem) {
        return LineFault {field, isBlankBytes(line.cell(field)) ? QString() : text(line.cell(field)),
                          problem};
    };
    Baumsatz &baum = out.baum;
    Kluppsatz &klupp = out.klupp;

    // Field key, taken as it stands.
    if (const QByteArrayView cell = line.cell(0); !m_key || cell != m_keyBytes) {
        m_key.reset();
        if (isBlankBytes(cell))
            return fault(0, missing);
        QString key = text(cell);
        if (const auto problem = keyTextProblem(key))
            return fault(0, *problem);
        m_keyBytes = cell.toByteArray();
        m_key = std::move(key);
    }
    baum.KeyFeld = *m_key;

    // Survey date.
    if (const QByteArrayView cell = line.cell(1); !m_date || cell != m_dateBytes) {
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
    if (*number != std::floor(*number) || *number < 1.0 || *number > 32767.0)
        return fault(2, QStringLiteral("ist keine Baumnummer (ganze Zahl von 1 bis 32767)"));
    baum.KeyBNr = std::int16_t(*number);

    klupp.KollAnspracheA = collectiveFromCell(text(line.cell(3)));

    // Species.
    baum.Baumart = trimBlanks(text(line.cell(4)));
    if (const auto problem = keyTextProblem(baum.Baumart))
        return fault(4, *problem);

    // Diameters, held in mm.
    const double largestMm = largestTreeDiameterCm * 10.0;
    for (const int field : {5, 6}) {
        if (isBlankBytes(line.cell(field)))
            return fault(field, missing);
        const std::optional<double> value = fileNumber(line.cell(field), m_locale, m_separator);
        if (!value)
            return fault(field, fileNumberProblem(text(line.cell(field)), m_locale));
        const double mm = *value * m_diameterFactor;
        if (!(mm > 0.0) || mm > largestMm || CSng(mm) <= 0.0f)
            return fault(field, m_diameterProblem);
        (field == 5 ? klupp.D1 : klupp.D2) = CSng(mm);
    }

    // Height: none when empty.
    klupp.HoeheGesamt = 0.0f;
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

    klupp.KeyFeld = baum.KeyFeld;
    klupp.KeyBNr = baum.KeyBNr;
    return std::nullopt;
}

// ---- Field lines --------------------------------------------------------------------------------------

std::optional<LineFault> readFieldFileLine(const TextFileTable::Line &line, int areaDivisor,
                                           FieldFileLine &out, const QLocale &locale)
{
    if (line.fieldCount != fieldFileFields)
        return LineFault {-1, QString(), fieldCountProblem(line.fieldCount, fieldFileFields)};
    const auto fault = [&](int field, const QString &problem) {
        return LineFault {field, isBlankBytes(line.cell(field)) ? QString() : text(line.cell(field)),
                          problem};
    };
    if (isBlankBytes(line.cell(0)))
        return fault(0, missing);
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
    const double hectares = *area / areaDivisor;
    if (!isPossiblePlotArea(hectares))
        return fault(1,
                     QStringLiteral("ist keine mögliche Flächengröße (mindestens %1)")
                         .arg(areaDivisor == 1
                                  ? locale.toString(smallestPlotAreaHa, 'f', 4) + QStringLiteral(" ha")
                                  : QStringLiteral("1 m²")));
    if (*area > double(std::numeric_limits<float>::max()))
        return fault(1, QStringLiteral("ist keine mögliche Flächengröße (zu groß)"));
    out.area = CSng(*area);
    out.hectares = CSng(hectares);
    return std::nullopt;
}
