// Reading text files line by line: the limit on a line's length in every encoding, and the progress of a
// reading, which may stop it.
#include "platform/TextFileReader.h"

#include "common/TestSupport.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

QByteArray utf16le(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes += char(c.unicode() & 0xff), bytes += char(c.unicode() >> 8);
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

struct Lines
{
    TextFileReader::Outcome outcome;
    QStringList lines;
};

Lines readLines(TextFileReader &reader, const QString &path)
{
    Lines read;
    read.outcome = reader.read(
        path, [&](QByteArrayView line) { read.lines << QString::fromUtf8(line); },
        [&] { read.lines.clear(); });
    return read;
}

} // namespace

// The limit counts a line's bytes as UTF-8, whatever the file's encoding: a line of exactly that many is
// passed on, one byte more refuses the file at that line, after the lines before it (empty ones too).
TEST(TextFileReader, ALineOfTheLimitIsReadAndOneByteMoreRefusesTheFileThere)
{
    constexpr qint64 limit = 100;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    struct Case
    {
        const char *name;
        QString atLimit; // `limit` bytes as UTF-8
        std::function<QByteArray(const QString &)> encode;
    };
    const Case cases[] = {
        {"UTF-8", QString(100, u'x'), [](const QString &t) { return t.toUtf8(); }},
        {"UTF-8 of two bytes a character", QString(50, u'ü'), [](const QString &t) { return t.toUtf8(); }},
        // "€" is one byte in the file and three as UTF-8.
        {"Windows-1252", QString(33, u'€') + u'a', [](const QString &t) { return encodeCp1252(t); }},
        {"UTF-16 after its mark", QString(100, u'a'),
         [](const QString &t) { return QByteArray("\xff\xfe") + utf16le(t); }},
        // Twice as many bytes in the file as UTF-8 gives: no line end for 200 bytes.
        {"UTF-16 without a mark", QString(100, u'a'), [](const QString &t) { return utf16le(t); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.atLimit.toUtf8().size(), limit);
        for (const QStringList &before : {QStringList {QStringLiteral("erste")},
                                          QStringList {QStringLiteral("erste"), QString(), QString()}})
            for (const QString &line : {c.atLimit, c.atLimit + u'a'}) {
                const QStringList written = before + QStringList {line, QStringLiteral("letzte")};
                ASSERT_NO_FATAL_FAILURE(writeFile(path, c.encode(written.join(QStringLiteral("\r\n")))));
                TextFileReader reader(limit);
                const Lines read = readLines(reader, path);
                if (line.toUtf8().size() == limit) {
                    EXPECT_EQ(read.outcome, TextFileReader::Outcome::Read);
                    EXPECT_EQ(read.lines, written);
                } else {
                    EXPECT_EQ(read.outcome, TextFileReader::Outcome::LineTooLong);
                    EXPECT_EQ(reader.tooLongLine(), before.size() + 1);
                    EXPECT_EQ(read.lines, before);
                }
            }
    }
}

// The progress is told the bytes read of all the bytes the reading will read, a file looked through for
// UTF-16 first or read again as Windows-1252 counting twice; it ends at the whole. Told to stop, the reading
// stops at once.
TEST(TextFileReader, ProgressCountsEveryPassToTheWholeAndMayStopTheReading)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    // Three pieces of short lines; an odd size is not looked through for UTF-16.
    const QByteArray lines = QByteArray("F1;15.09.2004;1;;Fi;30;30;;;\r\n").repeated(100000);
    ASSERT_EQ(lines.size() % 2, 0);
    struct Case
    {
        const char *name;
        QByteArray bytes;
        int passes;
    };
    const Case cases[] = {
        {"an odd size", lines + "x", 1},
        {"an even size, looked through first", lines, 2},
        {"Windows-1252 met in the last piece, read again", lines + "M\xfchle", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(writeFile(path, c.bytes));
        TextFileReader reader(100);
        std::vector<std::pair<qint64, qint64>> told;
        reader.setProgress([&](qint64 done, qint64 total) {
            told.emplace_back(done, total);
            return true;
        });
        const Lines read = readLines(reader, path);
        ASSERT_EQ(read.outcome, TextFileReader::Outcome::Read);
        EXPECT_EQ(read.lines.size(), 100001 - (c.bytes.size() == lines.size()));
        ASSERT_GE(told.size(), 3u);
        for (std::size_t i = 1; i < told.size(); ++i)
            EXPECT_LT(told[i - 1].first, told[i].first);
        for (const auto &[done, total] : told)
            EXPECT_LE(done, total);
        EXPECT_EQ(told.back(),
                  std::pair(qint64(c.passes) * c.bytes.size(), qint64(c.passes) * c.bytes.size()));

        reader.setProgress([](qint64, qint64) { return false; });
        const qint64 before = bytesReadByThisProcess();
        EXPECT_EQ(readLines(reader, path).outcome, TextFileReader::Outcome::Stopped);
        EXPECT_LE(bytesReadByThisProcess() - before, qint64(1) << 21);
    }
}
