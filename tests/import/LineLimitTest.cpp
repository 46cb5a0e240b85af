// A line longer than any line of an imported file can be, wherever it stands and however the file is
// encoded: every importer of text files names the file, the line and the limit.
#include "common/TestSupport.h"

#include "foundation/ImportLimits.h"
#include "import/TextImportFiles.h"
#include "import/VolumeTableImport.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray utf16(const QString &text, QStringEncoder::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringEncoder::Flag::Stateless);
    return encoder.encode(text);
}

// The readers of the three kinds of file, each with a line it takes and the message of a line too long.
struct Importer
{
    const char *name;
    QString fileName;
    QString row;
    // The message's own first line, and what the file would be.
    QString head;
    QString ofWhat;
    std::function<QString(const QString &path)> refusal;
};

QString tableRefusal(const QString &path, int keptFields)
{
    TextFileTable table(keptFields);
    const TextFileTable::ReadResult read = table.read(path, QStringLiteral("\t"));
    EXPECT_EQ(read.outcome, TextFileReader::Outcome::LineTooLong);
    EXPECT_EQ(table.lineCount(), 0);
    return read.error;
}

QString volumeTableMessage(const QString &path)
{
    VolumeTableCheck check;
    QString error;
    EXPECT_TRUE(checkVolumeTableFile(path, check, &error)) << error.toStdString();
    EXPECT_EQ(check.code, 3);
    EXPECT_TRUE(check.rows.empty());
    return volumeTableRefusal(QFileInfo(path).fileName(), check);
}

} // namespace

// The line one byte beyond the limit (as UTF-8; the limit is 10 236 bytes, worked out in ImportLimits.h) is
// named as the first, a middle, the last line and a last line without its end, in UTF-8, Windows-1252 and
// UTF-16 of both byte orders, with and without the byte-order mark. The lines before it are rows, so that
// the line too long is the first fault of the file.
TEST(ImportLineLimit, ALineTooLongIsNamedWhereverItStandsAndHoweverTheFileIsEncoded)
{
    QTemporaryDir dir;
    const qint64 limit = longestImportLineBytes(1);
    ASSERT_EQ(limit, 10236);
    const QString fieldOrTreeFile = QStringLiteral("einer Feld- oder Baumdatei");
    const Importer importers[] = {
        {"field file", QStringLiteral("felder.txt"), QStringLiteral("Mühle\t2500"), QString(),
         fieldOrTreeFile, [](const QString &path) { return tableRefusal(path, fieldFileFields); }},
        {"tree file", QStringLiteral("baeume.txt"),
         QStringLiteral("Mühle\t15.09.2004\t1\t\tFi\t30\t30\t\t\t"), QString(), fieldOrTreeFile,
         [](const QString &path) { return tableRefusal(path, treeFileFields); }},
        {"volume table", QStringLiteral("fichte.txt"), QStringLiteral("Fi\tMühle\t30\t40\t1,5"),
         QStringLiteral(" Die ausgewählte Datei order Datenformat falsch !\n"),
         QStringLiteral("einer Massentafel"), volumeTableMessage},
    };
    struct Encoding
    {
        const char *name;
        std::function<QByteArray(const QString &)> encode;
    };
    const Encoding encodings[] = {
        {"UTF-8", [](const QString &t) { return t.toUtf8(); }},
        {"Windows-1252", [](const QString &t) { return encodeCp1252(t); }},
        {"UTF-16 LE after its mark",
         [](const QString &t) { return "\xff\xfe" + utf16(t, QStringEncoder::Utf16LE); }},
        {"UTF-16 BE after its mark",
         [](const QString &t) { return "\xfe\xff" + utf16(t, QStringEncoder::Utf16BE); }},
        {"UTF-16 LE without a mark", [](const QString &t) { return utf16(t, QStringEncoder::Utf16LE); }},
        {"UTF-16 BE without a mark", [](const QString &t) { return utf16(t, QStringEncoder::Utf16BE); }},
    };
    struct Position
    {
        const char *name;
        int line; // of three, from 1
        bool ended; // the file ends with a line end
    };
    const Position positions[]
        = {{"first", 1, true}, {"middle", 2, true}, {"last", 3, true}, {"last, without its end", 3, false}};

    for (const Importer &importer : importers) {
        const QString tooLong = importer.row + QString(limit + 1 - importer.row.toUtf8().size(), u'K');
        ASSERT_EQ(tooLong.toUtf8().size(), limit + 1);
        const auto expected = [&](int line) {
            return importer.head
                + QStringLiteral(
                      "%1, Zeile %2: die Zeile ist länger als 10236 Byte; so lang kann keine Zeile %3 sein.")
                      .arg(importer.fileName)
                      .arg(line)
                      .arg(importer.ofWhat);
        };
        const QString path = dir.filePath(importer.fileName);
        for (const Encoding &encoding : encodings) {
            for (const Position &position : positions) {
                SCOPED_TRACE(std::string(importer.name) + ", " + encoding.name + ", " + position.name);
                QStringList lines(3, importer.row);
                lines[position.line - 1] = tooLong;
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                const QString text = lines.join(QStringLiteral("\r\n"))
                    + (position.ended ? QStringLiteral("\r\n") : QString());
                ASSERT_TRUE(file.write(encoding.encode(text)) > 0);
                file.close();
                ASSERT_EQ(wholeFileLines(path), lines) << "the file is not the text it was to be";
                EXPECT_EQ(importer.refusal(path).toStdString(), expected(position.line).toStdString());
            }
        }
    }
}

// Empty lines before a line too long stand between two lines: they are lines, and a volume table names the
// first of them, which is no row, before the line too long.
TEST(ImportLineLimit, EmptyLinesBeforeALineTooLongAreLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fichte.txt"));
    ASSERT_TRUE(writeTextLines(path,
                               {QStringLiteral("Fi\tAlt\t30\t40\t1,5"), QString(), QString(),
                                QString(longestImportLineBytes(1) + 1, u'K')}));
    EXPECT_EQ(volumeTableMessage(path).toStdString(),
              " Die ausgewählte Datei order Datenformat falsch !\nfichte.txt, Zeile 2: die Zeile ist leer.");

    QStringList passed;
    TextFileReader reader(longestImportLineBytes(1));
    EXPECT_EQ(reader.read(path, [&](QByteArrayView line) { passed << QString::fromUtf8(line); }, {}),
              TextFileReader::Outcome::LineTooLong);
    EXPECT_EQ(reader.tooLongLine(), 4);
    EXPECT_EQ(passed, (QStringList {QStringLiteral("Fi\tAlt\t30\t40\t1,5"), QString(), QString()}));
}
