#include "platform/TextFileReader.h"

#include "platform/FileErrors.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr qint64 pieceBytes = qint64(1) << 20;

struct LineTooLong
{
    qint64 line;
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
// lines: an empty line is passed on only once a line follows it. A line longer than `longest` bytes throws
// LineTooLong as soon as its length is known to exceed it, so that no more of it is kept, after the empty
// lines before it are passed on: it follows them.
class LineCutter
{
public:
    LineCutter(const std::function<void(QByteArrayView)> &line, qint64 longest)
        : m_line(&line)
        , m_longest(longest)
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
            if (m_pending.size() + (j - i) > m_longest) {
                // The empty lines held back stand before a line: they are lines.
                passEmptyLines();
                throw LineTooLong {m_ended + 1};
            }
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
        ++m_ended;
        if (line.isEmpty()) {
            ++m_emptyLines;
            return;
        }
        passEmptyLines();
        (*m_line)(line);
    }
    void passEmptyLines()
    {
        for (; m_emptyLines > 0; --m_emptyLines)
            (*m_line)(QByteArrayView());
    }

    const std::function<void(QByteArrayView)> *m_line;
    qint64 m_longest;
    QByteArray m_pending;
    bool m_afterCr = false;
    qint64 m_ended = 0; // lines ended so far, empty ones too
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
        , m_buffer(qsizetype((std::clamp<qint64>(file.size(), 4096, pieceBytes) + 1) & ~qint64(1)),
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

// The bytes read of all the passes will read, told to the progress function.
class ReadProgress
{
public:
    ReadProgress(const std::function<bool(qint64, qint64)> &function, qint64 total)
        : m_function(function)
        , m_total(total)
    { }

    // False when the reading is to stop.
    bool read(qint64 bytes)
    {
        m_done += bytes;
        return !m_function || m_function(m_done, std::max(m_done, m_total));
    }
    void changeTotal(qint64 bytes) { m_total += bytes; }

private:
    const std::function<bool(qint64, qint64)> &m_function;
    qint64 m_total;
    qint64 m_done = 0;
};

// Whether the piece, following `run` bytes without a CR or LF byte, holds such a run of more than `longest`
// bytes; `run` then counts the bytes after the piece's last CR or LF. Each window searched reaches as far
// as the run may, and the next starts after the last line end found in it, so the piece is searched about
// once, however short its lines are.
bool holdsLongerRun(QByteArrayView piece, qint64 &run, qint64 longest)
{
    const char *p = piece.data();
    const char *const end = p + piece.size();
    while (p < end) {
        const qint64 room = longest - run;
        const char *const windowEnd = end - p > room ? p + room + 1 : end;
        const std::size_t window = std::size_t(windowEnd - p);
        const auto *lf = static_cast<const char *>(memrchr(p, '\n', window));
        const auto *cr = static_cast<const char *>(memrchr(p, '\r', window));
        const char *last = lf && cr ? std::max(lf, cr) : lf ? lf : cr;
        if (!last) {
            if (qint64(window) > room)
                return true;
            run += qint64(window);
            return false;
        }
        run = 0;
        p = last + 1;
    }
    return false;
}

// UTF-16 saved without a byte-order mark, told by the NUL bytes of the whole file as decodeText tells it.
// Reads the file to its end, to the first NULs in both byte positions (no UTF-16), or to a run of more than
// `longestRun` bytes without a CR or LF byte: no line of any encoding ends there, so the file holds a line
// too long whatever it is, and the bytes read so far tell the encoding in which the lines are then cut and
// that line named. Stopping the progress leaves `stopped` set.
std::optional<QStringDecoder::Encoding> utf16WithoutMark(QFile &file, PieceReader &reader, qint64 longestRun,
                                                         ReadProgress &progress, bool &stopped)
{
    const qint64 size = file.size();
    if (size < 2 || size % 2 != 0)
        return std::nullopt;
    qint64 nul[2] = {0, 0};
    qint64 offset = 0;
    qint64 run = 0;
    QByteArrayView piece;
    while (!(piece = reader.next()).isEmpty()) {
        const char *const begin = piece.data();
        const char *const end = begin + piece.size();
        for (const char *p = begin; (p = static_cast<const char *>(std::memchr(p, 0, std::size_t(end - p))));
             ++p)
            ++nul[(offset + (p - begin)) % 2];
        offset += piece.size();
        if (!progress.read(piece.size())) {
            stopped = true;
            return std::nullopt;
        }
        if (nul[0] > 0 && nul[1] > 0)
            break;
        if (holdsLongerRun(piece, run, longestRun)) {
            progress.changeTotal(offset - size);
            return utf16ByNulBytes(offset & ~qint64(1), nul[0], nul[1]);
        }
    }
    progress.changeTotal(offset - size);
    return utf16ByNulBytes(size, nul[0], nul[1]);
}

} // namespace

TextFileReader::TextFileReader(qint64 longestLine)
    : m_longestLine(longestLine)
{ }

TextFileReader::Outcome TextFileReader::read(const QString &path,
                                             const std::function<void(QByteArrayView)> &line,
                                             const std::function<void()> &startAgain)
{
    m_reason.clear();
    m_tooLongLine = 0;
    QFile file(path);
    const auto unreadable = [&] {
        m_reason = fileReadFailureReason(path);
        return Outcome::Unreadable;
    };
    if (!file.open(QIODevice::ReadOnly))
        return unreadable();
    const qint64 size = file.size();
    const QByteArray head = file.peek(3);
    const bool marked = head.startsWith("\xff\xfe") || head.startsWith("\xfe\xff");
    std::optional<QStringDecoder::Encoding> encoding;
    PieceReader reader(file);
    // A file without a byte-order mark may be looked through once before its lines are read.
    const bool lookedThrough = !marked && size >= 2 && size % 2 == 0;
    ReadProgress progress(m_progress, lookedThrough ? 2 * size : size);
    if (marked) {
        encoding = head.startsWith("\xff\xfe") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE;
    } else {
        bool stopped = false;
        // A UTF-16 line of more than longestLine bytes as UTF-8 takes more than twice as many in the file
        // only where its characters are ASCII; beyond it, every encoding gives a line too long.
        encoding = utf16WithoutMark(file, reader, 2 * m_longestLine + 2, progress, stopped);
        if (stopped)
            return Outcome::Stopped;
        if (file.error() != QFileDevice::NoError || !file.seek(0))
            return unreadable();
    }
    LineCutter cutter(line, m_longestLine);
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
                if (!progress.read(piece.size()))
                    return Outcome::Stopped;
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
            qint64 readAsUtf8 = 0;
            // Text files are read without the byte-order marks that start them (one or two).
            if (const QByteArray start = file.peek(6); start.startsWith("\xef\xbb\xbf"))
                file.skip(start.mid(3).startsWith("\xef\xbb\xbf") ? 6 : 3);
            while (!(piece = reader.next()).isEmpty()) {
                if (!progress.read(piece.size()))
                    return Outcome::Stopped;
                readAsUtf8 += piece.size();
                if (!check.feed(piece)) {
                    utf8 = false;
                    break;
                }
                cutter.feed(piece);
            }
            if (utf8 && !check.complete())
                utf8 = false;
            if (!utf8) {
                if (startAgain)
                    startAgain();
                progress.changeTotal(readAsUtf8);
                cutter = LineCutter(line, m_longestLine);
                if (!file.seek(0))
                    return unreadable();
                while (!(piece = reader.next()).isEmpty()) {
                    if (!progress.read(piece.size()))
                        return Outcome::Stopped;
                    cutter.feed(decodeCp1252(QByteArray::fromRawData(piece.data(), piece.size())).toUtf8());
                }
            }
        }
    } catch (const LineTooLong &tooLong) {
        m_tooLongLine = tooLong.line;
        return Outcome::LineTooLong;
    }
    if (file.error() != QFileDevice::NoError)
        return unreadable();
    cutter.finish();
    return Outcome::Read;
}
