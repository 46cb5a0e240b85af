/*
 * Converts between QString and the bytes of text files, and writes such files whole. decodeText()
 * tries the encodings from the most telling to the least: byte-order mark, pattern of NUL bytes,
 * valid UTF-8, then Windows-1252, which accepts every byte. Both writers encode with
 * encodeCp1252() and replace the target only on commit.
 */
#include "platform/TextCodec.h"
#include "platform/FileErrors.h"

#include "platform/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <optional>

namespace {
// Code points of 0x80..0x9F in Windows-1252; 0 where the code page leaves the byte undefined.
constexpr char16_t high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
} // namespace

QByteArray encodeCp1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        char b = '?';
        // The index in the table gives the byte: U+2122 stands at index 25 and becomes 0x80 + 25 =
        // 0x99.
        for (int i = 0; i < 32; ++i) {
            if (high[i] != 0 && high[i] == u) {
                b = static_cast<char>(0x80 + i);
                break;
            }
        }
        out += b;
    }
    return out;
}

QString decodeCp1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // A byte the code page leaves undefined keeps its number as code point, so 0x81 becomes
        // U+0081 and no byte is dropped.
        if (b >= 0x80 && b < 0xA0)
            out += QChar(high[b - 0x80] ? high[b - 0x80] : b);
        else
            out += QChar(b);
    }
    return out;
}

std::optional<QStringDecoder::Encoding> utf16ByNulBytes(qint64 size, qint64 nulEven, qint64 nulOdd)
{
    // Without this check an empty text would pass the first test below, as 0 >= 0.
    if (size < 2 || size % 2 != 0)
        return std::nullopt;
    const qint64 characters = size / 2;
    // The bytes 41 00 62 00 hold 2 characters and 2 NULs at odd offsets, so they are
    // little-endian. With no NULs at all both tests fail, since there is at least one character.
    if (nulEven == 0 && nulOdd * 2 >= characters)
        return QStringDecoder::Utf16LE;
    if (nulOdd == 0 && nulEven * 2 >= characters)
        return QStringDecoder::Utf16BE;
    return std::nullopt;
}

namespace {

std::optional<QStringDecoder::Encoding> utf16WithoutMark(const QByteArray &bytes)
{
    // An even size also keeps bytes[i + 1] inside the array.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    qsizetype nulEven = 0;
    qsizetype nulOdd = 0;
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        nulEven += bytes[i] == 0;
        nulOdd += bytes[i + 1] == 0;
    }
    return utf16ByNulBytes(bytes.size(), nulEven, nulOdd);
}

} // namespace

QString decodeText(const QByteArray &bytes)
{
    // Editors on Windows save "Unicode" as UTF-16 with a byte-order mark; some programs leave it out.
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) {
        QStringDecoder utf16(bytes.startsWith("\xff\xfe") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        return utf16.decode(QByteArrayView(bytes).sliced(2));
    }
    // This must come before UTF-8: a NUL byte is valid there, so unmarked UTF-16 of plain ASCII
    // letters would pass as UTF-8 with a NUL beside each letter.
    if (const auto encoding = utf16WithoutMark(bytes)) {
        QStringDecoder utf16(*encoding, QStringDecoder::Flag::Stateless);
        return utf16.decode(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // The decoding runs when its result is turned into a QString, so the error state counts only
    // from here on. Being stateless, the decoder also reports a sequence cut off at the end.
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    return decodeCp1252(bytes);
}

bool writeTextLines(const QString &path, const QStringList &lines, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2.")
                         .arg(path, fileWriteFailureReason(path));
        return false;
    }
    for (const QString &line : lines) {
        // Results are not checked here: QSaveFile remembers a failed write, and commit() then
        // returns false and leaves the earlier file.
        file.write(encodeCp1252(line));
        file.write("\r\n", 2);
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2.")
                         .arg(path, fileWriteFailureReason(path));
        return false;
    }
    return true;
}

ReportFile::ReportFile(QString path, Mode mode)
    : m_file(std::move(path))
    , m_mode(mode)
{ }

void ReportFile::open()
{
    m_file.open(m_mode == Mode::Append);
}

void ReportFile::write(const QStringList &lines, const QString &unfinished)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += encodeCp1252(line) + "\r\n";
    // Without a line ending, the first line of the next write() continues this text.
    bytes += encodeCp1252(unfinished);
    m_file.write(bytes);
}

void ReportFile::close()
{
    // Closing a report that is not open does nothing.
    if (m_file.isOpen())
        m_file.commit();
}
