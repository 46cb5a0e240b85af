// Reading the text import's tree and field files into their tables, and converting and checking their
// lines.
#include "common/TestSupport.h"

#include "import/TextImportFiles.h"
#include "platform/Conversions.h"
#include "platform/RuntimeError.h"
#include "platform/TextCodec.h"
#include "platform/VbDate.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

#ifdef ZEF_SANITIZERS
#include <sanitizer/allocator_interface.h>
#endif

namespace {

QStringList cellsOf(const TextFileTable &table, qsizetype line)
{
    QStringList cells;
    for (int i = 0; i < table.line(line).cells.size(); ++i)
        cells << table.cell(line, i);
    return cells;
}

// One line split as the table splits it.
TextFileTable::Line lineOf(TextFileTable &table, const QString &text,
                           const QString &separator = QStringLiteral("\t"))
{
    table.clear();
    table.appendLine(text, separator);
    return table.line(0);
}

} // namespace

TEST(TextImportFiles, SplittingEndsAFieldAtEverySeparatorKeepsTenAndCountsAll)
{
    struct Case
    {
        const char *line;
        const char *separator;
        QStringList fields;
        int count;
    };
    const Case cases[] = {
        {"F1\t12.05.2004\t7", "\t", {"F1", "12.05.2004", "7"}, 3},
        {"F1;;7;", ";", {"F1", "", "7", ""}, 4},
        {"F1  12", " ", {"F1", "", "12"}, 3},
        {"F1<->3<-><->x", "<->", {"F1", "3", "", "x"}, 4},
        {"1;2;3;4;5;6;7;8;9;10;11;12", ";", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 12},
        {"\"a;b\";c", ";", {"\"a", "b\"", "c"}, 3},
        {"", "\t", {""}, 1},
        {"Mühle;ä;ö", ";", {"Mühle", "ä", "ö"}, 3},
        {"aübüc", "ü", {"a", "b", "c"}, 3},
        // An empty own separator leaves the line whole.
        {"F1;12", "", {"F1;12"}, 1},
    };
    TextFileTable table;
    for (const Case &c : cases) {
        table.clear();
        table.appendLine(QString::fromUtf8(c.line), QString::fromUtf8(c.separator));
        EXPECT_EQ(cellsOf(table, 0), c.fields) << c.line;
        EXPECT_EQ(table.line(0).fieldCount, c.count) << c.line;
        for (int i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(table.cell(0, i), c.fields[i]);
        EXPECT_EQ(table.cell(0, treeFileFields), QString());
    }
    // A table of two fields keeps two and counts the others.
    TextFileTable fields(fieldFileFields);
    fields.appendLine(QStringLiteral("F1\t2500\tx"), QStringLiteral("\t"));
    EXPECT_EQ(cellsOf(fields, 0), (QStringList {"F1", "2500"}));
    EXPECT_EQ(fields.line(0).fieldCount, 3);
}

// The table reads a file as decoding it whole reads it: the same encodings, the same lines, also where a
// line end, a character or a surrogate pair spans two of the pieces the file is read in.
TEST(TextImportFiles, FilesReadAsTextFilesAreReadInEveryEncodingAndLineEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("baeume.txt"));
    // The size of a piece: a file of that size and more is read in pieces of it.
    constexpr qsizetype piece = qsizetype(1) << 20;
    // `bytes` bytes of lines of 64 (each "a" of `a`, ended by `lf`), the last one cut short.
    const auto lines = [](qsizetype bytes, const QByteArray &a, const QByteArray &lf) {
        const QByteArray line = a.repeated(64 / a.size() - 1) + lf;
        return line.repeated(bytes / line.size()) + a.repeated(bytes % line.size() / a.size());
    };
    const QByteArray utf16le("a\0", 2);
    const QByteArray utf16be("\0a", 2);
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"Windows-1252, CR LF", QByteArray("M\xfchle;1\r\nF2;\x80\r\n")},
        {"UTF-8 with BOM, LF", QByteArray("\xef\xbb\xbfM\xc3\xbchle;1\nF2;2")},
        {"CR alone, empty lines", QByteArray("a;b\r\rc\r\n\r\n")},
        {"UTF-16 LE",
         QByteArray("\xff\xfe"
                    "F\0"
                    "1\0"
                    ";\0"
                    "\xfc\0"
                    "\r\0\n\0"
                    "x\0",
                    16)},
        {"UTF-16 BE, odd end", QByteArray("\xfe\xff\0F\0;\0\xfc\0\n\0", 11)},
        {"UTF-16 LE without a byte-order mark",
         QByteArray("F\0"
                    "1\0"
                    ";\0"
                    "\xfc\0"
                    "\r\0\n\0"
                    "x\0",
                    14)},
        {"UTF-16 BE without a byte-order mark, beyond the first piece",
         lines(piece, utf16be, QByteArray("\0\n", 2)) + QByteArray("\0;\0\xfc\0\n\0b", 8)},
        {"NUL bytes in both positions: no UTF-16", QByteArray("\0a\0;b\0\n", 8)},
        {"invalid UTF-8 late", lines(piece, "a", "\n") + QByteArray("\r\nM\xfchle;2\r\n")},
        {"CR LF across the first piece", lines(piece - 1, "a", "\n") + QByteArray("\r\nb;c")},
        {"UTF-8 across the first piece", lines(piece - 1, "a", "\n") + QByteArray("\xc3\xbc;\xe2\x82\xac\n")},
        {"surrogate pair across a UTF-16 piece",
         QByteArray("\xff\xfe") + lines(piece - 2, utf16le, QByteArray("\n\0", 2))
             + QByteArray("\x3d\xd8\x00\xde;\0b\0", 8)},
        {"byte-order marks: two at the start, one inside",
         QByteArray("\xef\xbb\xbf\xef\xbb\xbf"
                    "F1;1\n\xef\xbb\xbf"
                    "F2;\xef\xbb\xbf"
                    "2\n")},
        {"UTF-16 with a byte-order mark inside",
         QByteArray("\xff\xfe\xff\xfe"
                    "F\0\n\0\xff\xfe"
                    "G\0",
                    10)},
        {"empty file", QByteArray()},
        {"only a line end", QByteArray("\n")},
        {"empty lines at the end", QByteArray("a;b\r\n\r\n\n\r")},
    };
    for (const Case &c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        const QStringList expected = wholeFileLines(path);
        TextFileTable table;
        ASSERT_TRUE(table.read(path, QStringLiteral(";"))) << c.name;
        ASSERT_EQ(table.lineCount(), expected.size()) << c.name;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QStringList fields = expected[i].split(u';');
            fields.resize(std::min<qsizetype>(fields.size(), treeFileFields));
            EXPECT_EQ(cellsOf(table, i), fields) << c.name << " line " << i;
        }
    }
    // Empty lines that end a file are no lines, those between lines are.
    const QByteArray emptyLines = "\r\n\r\nb\n\r\n\r";
    for (const QByteArray &bytes : {QByteArray("a") + emptyLines,
                                    QByteArray("\xef\xbb\xbf"
                                               "a")
                                        + emptyLines,
                                    QByteArray("a\xfc") + emptyLines}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        TextFileTable table;
        ASSERT_TRUE(table.read(path, QStringLiteral(";")));
        ASSERT_EQ(table.lineCount(), 3) << bytes.toStdString();
        EXPECT_EQ(table.cell(1, 0), QString());
        EXPECT_EQ(table.cell(2, 0), QStringLiteral("b"));
    }

    TextFileTable table;
    const TextFileTable::ReadResult missing
        = table.read(dir.filePath(QStringLiteral("fehlt.txt")), QStringLiteral(";"));
    EXPECT_EQ(missing.outcome, TextFileReader::Outcome::Unreadable);
    EXPECT_TRUE(missing.error.contains(QStringLiteral("fehlt.txt"))) << missing.error.toStdString();
}

// A line longer than any line of a field or tree file can be (a file that is no text, a line that never
// ends) refuses the file at once: the message names the file and the line, the table stays empty, and the
// reading stops a few pieces past the line's start, whatever the file's size. Its limit, 10 236 bytes, is
// ten fields of 255 characters and nine one-character separators at 4 bytes a character, worked out by hand.
TEST(TextImportFiles, ALineLongerThanAnyLineCanBeRefusesTheFileAtOnceNamingIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("felder.txt"));
    constexpr qint64 line = 24LL << 20;
    const QByteArray letters(line, 'a');
    struct Case
    {
        const char *name;
        QByteArray head; // written out
        qint64 size; // with a hole of NUL bytes up to it
        int tooLong;
    };
    const Case cases[] = {
        // Even: looked through for the NUL bytes of UTF-16 first.
        {"letters, an even size", QByteArray("F1\t2500\r\nF2\t") + letters, 0, 2},
        {"letters, an odd size", QByteArray("F1\t2500\r\nF2\t") + letters + "b", 0, 2},
        {"Windows-1252, read a second time", QByteArray("M\xfchle\t2500\r\n\r\n") + letters, 0, 3},
        {"UTF-16 after its mark",
         QByteArray("\xff\xfe"
                    "F\0\t\0"
                    "1\0\n\0",
                    10)
             + QByteArray("a\0", 2).repeated(line / 2),
         0, 2},
        // The line of the report: 2 GB of a file's hole.
        {"NUL bytes up to 2 GB", QByteArray("F1\t2500\r\nF2\t"), 2LL << 30, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeSparseFile(path, c.head, std::max<qint64>(c.size, c.head.size())));
        TextFileTable table(fieldFileFields);
        const qint64 before = bytesReadByThisProcess();
        const TextFileTable::ReadResult read = table.read(path, QStringLiteral("\t"));
        const qint64 readBytes = bytesReadByThisProcess() - before;
        ASSERT_EQ(read.outcome, TextFileReader::Outcome::LineTooLong) << read.error.toStdString();
        EXPECT_EQ(
            read.error,
            QStringLiteral("felder.txt, Zeile %1: die Zeile ist länger als 10236 Byte; so lang kann keine "
                           "Zeile einer Feld- oder Baumdatei sein.")
                .arg(c.tooLong));
        EXPECT_EQ(table.lineCount(), 0);
        ASSERT_GE(before, 0) << "the system counts no bytes read";
        EXPECT_LT(readBytes, qint64(8) << 20) << "read of " << QFileInfo(path).size();
    }
}

// The limit leaves room for every line that can be true: ten fields of 255 characters that take 4 bytes
// each in UTF-8, between separators of one's own that take 3, and UTF-16 files of the same; it grows with
// the separator's length. One byte more refuses the line.
TEST(TextImportFiles, TheLongestLineAFileCanHoldIsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("baeume.txt"));
    const QString key = QStringLiteral("🌲").repeated(longestKeyText);
    ASSERT_EQ(key.toUtf8().size(), 4 * longestKeyText);
    const QString separator = QStringLiteral("€€");
    const QString longest = QStringList(treeFileFields, key).join(separator);
    // 10 × 1020 + 9 × 6 bytes, below 4 × (10 × 255 + 9 × 2).
    ASSERT_EQ(longest.toUtf8().size(), 10254);
    ASSERT_EQ(longestImportLineBytes(separator.size()), 10272);
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const QByteArray utf16 = QByteArray("\xff\xfe")
        + QByteArray(reinterpret_cast<const char *>(longest.utf16()), longest.size() * 2);
    for (const Case &c : {Case {"UTF-8", longest.toUtf8() + "\r\nF1"}, Case {"UTF-16", utf16}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        TextFileTable table;
        ASSERT_TRUE(table.read(path, separator)) << c.name;
        EXPECT_EQ(table.cell(0, 9), key) << c.name;
    }
    // A line one byte longer than the limit of a tab.
    const QByteArray tabbed = QByteArray(longestImportLineBytes(1), 'a');
    for (const QByteArray &line : {tabbed, tabbed + 'a'}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("F1\r\n" + line + "\r\n");
        file.close();
        TextFileTable table;
        EXPECT_EQ(bool(table.read(path, QStringLiteral("\t"))), line.size() == longestImportLineBytes(1));
    }
}

#ifdef ZEF_SANITIZERS
namespace {

std::atomic<bool> watching {false};
std::atomic<std::size_t> largestAllocation {0};

void noteAllocation(const volatile void *, std::size_t size)
{
    if (!watching)
        return;
    std::size_t largest = largestAllocation;
    while (size > largest && !largestAllocation.compare_exchange_weak(largest, size)) { }
}

void noteRelease(const volatile void *)
{ }

} // namespace
#endif

// A small file takes no buffer of the size of the largest piece, in none of the ways it is read: under the
// sanitizers each large allocation costs much, and the fuzzer reads thousands of small files.
TEST(TextImportFiles, ASmallFileIsReadWithoutALargeBuffer)
{
#ifndef ZEF_SANITIZERS
    GTEST_SKIP() << "allocations are watched in the sanitizer build";
#else
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteRelease) != 0;
    ASSERT_TRUE(hooked);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("felder.txt"));
    const QByteArray cases[] = {
        QByteArray("F1;2500\r\n"),
        QByteArray("M\xfchle;2500\r\n"), // Windows-1252: read a second time
        QByteArray("F\0;\0"
                   "1\0\n\0",
                   8), // UTF-16 without a byte-order mark: looked through first
        QByteArray("\xff\xfe"
                   "F\0;\0"
                   "1\0",
                   8),
    };
    for (const QByteArray &bytes : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        TextFileTable table(fieldFileFields);
        largestAllocation = 0;
        watching = true;
        const bool read = static_cast<bool>(table.read(path, QStringLiteral(";")));
        watching = false;
        ASSERT_TRUE(read);
        EXPECT_EQ(table.lineCount(), 1) << bytes.toHex().data();
        EXPECT_LT(largestAllocation, std::size_t(64) << 10) << bytes.toHex().data();
    }
#endif
}

TEST(TextImportFiles, CollectiveZMeansTheFutureTreeEverythingElseTheFiller)
{
    for (const char *cell : {"Z", "z", " z ", "  Z"})
        EXPECT_EQ(collectiveFromCell(QString::fromUtf8(cell)), QStringLiteral("A_Z-Baum")) << cell;
    for (const char *cell : {"", "Z-Baum", "A_Z-Baum", "ZZ", "F"})
        EXPECT_EQ(collectiveFromCell(QString::fromUtf8(cell)), QStringLiteral("A_Fuell")) << cell;
}

TEST(TextImportFiles, TreeLineFillsBothRecordsWithUnitsAndDefaults)
{
    TextFileTable table;
    TreeLineReader cm(10);
    TreeFileLine full;
    EXPECT_FALSE(
        cm.read(lineOf(table, " F1\t15.09.2004\t2\t z \t Fi \t31,5\t30\t27,25\t 3 \t01.03.2010"), full));
    EXPECT_EQ(full.baum, (Baumsatz {" F1", 2, "Fi", "3", Date::fromYmd(2010, 3, 1)}));
    EXPECT_EQ(full.klupp,
              (Kluppsatz {" F1", Date::fromYmd(2004, 9, 15), 2, 315.0f, 300.0f, "A_Z-Baum", 27.25f}));

    // Empty optional cells take their defaults, never values of the line before.
    TreeFileLine empty;
    EXPECT_FALSE(cm.read(lineOf(table, "F1\t15.09.2004\t7\t  \tBu\t20\t21\t  \t \t "), empty));
    EXPECT_EQ(empty.baum, (Baumsatz {"F1", 7, "Bu", "", Date(0.0)}));
    EXPECT_EQ(empty.klupp,
              (Kluppsatz {"F1", Date::fromYmd(2004, 9, 15), 7, 200.0f, 210.0f, "A_Fuell", 0.0f}));

    // Millimetres stay as they are; a survey date keeps its day only; the limits themselves are taken.
    TreeLineReader mm(1);
    TreeFileLine line;
    EXPECT_FALSE(mm.read(lineOf(table, "F1\t15.09.2004 14:30\t32767\t\tBu\t5000\t0,5\t100\t\t"), line));
    EXPECT_FLOAT_EQ(line.klupp.D1, 5000.0f);
    EXPECT_FLOAT_EQ(line.klupp.D2, 0.5f);
    EXPECT_FLOAT_EQ(line.klupp.HoeheGesamt, 100.0f);
    EXPECT_FALSE(line.klupp.KeyAufnahme.hasTime());
    EXPECT_EQ(line.baum.KeyBNr, 32767);
}

// Each value that cannot be true refuses its line, naming the field, its text and why.
TEST(TextImportFiles, TreeLinesWithValuesThatCannotBeTrueAreRefused)
{
    const QStringList good = {"F1", "15.09.2004", "7", "", "Fi", "31,5", "30", "27", "", ""};
    // The field, its text, and the problem the refusal names (with the text, unless it is blank).
    struct Case
    {
        int field;
        QString text;
        QString problem;
    };
    const QString missing = QStringLiteral("fehlt");
    const QString noNumber = QStringLiteral("ist keine Zahl");
    const QString pointTaken = noNumber
        + QStringLiteral(" (die Ländereinstellung des Systems erwartet „,“ als Dezimaltrennzeichen)");
    const QString noDate = QStringLiteral("ist kein Datum");
    const QString noTree = QStringLiteral("ist keine Baumnummer (ganze Zahl von 1 bis 32767)");
    const QString noDiameter = QStringLiteral("ist kein möglicher Durchmesser (mehr als 0 bis 500 cm)");
    const QString noHeight
        = QStringLiteral("ist keine mögliche Höhe (mehr als 0 bis 100 m, leer wenn nicht gemessen)");
    const QString tooLong = QStringLiteral("ist zu lang (256 Zeichen, höchstens 255)");
    const QString control = QStringLiteral("enthält Steuerzeichen");
    const QString blank = QStringLiteral("besteht nur aus Leerzeichen");
    const QString invisible = QStringLiteral("enthält das unsichtbare Zeichen U+%1");
    const QString noSurvey
        = QStringLiteral("ist kein mögliches Aufnahmedatum (1800 bis %1)").arg(latestSurveyYear());
    const QString noLeaving = QStringLiteral("ist kein mögliches Ausscheidedatum (1800 bis heute)");
    const QString longKey(longestKeyText + 1, u'K');
    const Case cases[] = {
        {0, "", missing},
        {0, "  ", missing},
        {0, longKey, tooLong},
        {0,
         QStringLiteral("F\u0001"
                        "1"),
         control},
        // Keys that look like none or like another: a no-break space, format characters, a line separator.
        {0, QStringLiteral("\u00A0"), blank},
        {0, QStringLiteral("F\u200B1"), invisible.arg("200B")},
        {0, QStringLiteral("F1\u202E"), invisible.arg("202E")},
        {0, QStringLiteral("F\u20281"), invisible.arg("2028")},
        {1, "", missing},
        {1, "31.02.2004", noDate},
        {1, "gestern", noDate},
        // Dates the calendar has but no survey: before 1800 or after next year.
        {1, "01.01.0100", noSurvey},
        {1, "31.12.1000", noSurvey},
        {1, "31.12.1799", noSurvey},
        {1, QStringLiteral("01.01.%1").arg(latestSurveyYear() + 1), noSurvey},
        {1, "31.12.2104", noSurvey},
        {1, "31.12.9999", noSurvey},
        {2, "", missing},
        {2, "1,5", noTree},
        {2, "-3", noTree},
        {2, "0", noTree},
        {2, "40000", noTree},
        {2, "7a", noNumber},
        {4, " ", missing},
        {4, QStringLiteral("\u00A0\u00A0"), blank},
        {4, longKey, tooLong},
        {5, "", missing},
        {5, "-50", noDiameter},
        {5, "0", noDiameter},
        {5, "500,1", noDiameter},
        {5, "31.5", pointTaken}, // the point, which the German setting the tests run with does not take
        {5, "1.234,5", noNumber},
        {6, "1e3", noNumber},
        {6, "99999999999999999999999999999999999999999", noDiameter},
        {7, "0", noHeight},
        {7, "-1", noHeight},
        {7, "100,5", noHeight},
        {7, "hoch", noNumber},
        {8, "\x7f", control},
        {8, QStringLiteral("A\u200B"), invisible.arg("200B")},
        {9, "kein Datum", noDate},
        // A tree leaves from 1800 on, and not after today: a leaving is recorded once it happened.
        {9, "01.01.0100", noLeaving},
        {9, "31.12.1799", noLeaving},
        {9, QStringLiteral("01.01.%1").arg(latestSurveyYear() + 1), noLeaving},
        {9, QDate::currentDate().addDays(1).toString(u"dd.MM.yyyy"), noLeaving},
        {0, "F1 ", QStringLiteral("endet mit einem Leerzeichen")},
        {0, QStringLiteral("\u3164"), QStringLiteral("enthält kein sichtbares Zeichen")},
    };
    TextFileTable table;
    TreeLineReader reader(10);
    TreeFileLine line;
    EXPECT_EQ(reader.read(lineOf(table, good.join(u'\t')), line), std::nullopt);
    for (const Case &c : cases) {
        QStringList cells = good;
        cells[c.field] = c.text;
        const LineFault fault {c.field, trimBlanks(c.text).isEmpty() ? QString() : c.text, c.problem};
        EXPECT_EQ(reader.read(lineOf(table, cells.join(u'\t')), line), fault)
            << c.field << " " << c.text.left(20).toStdString();
    }

    // The first and the last possible day are taken: of a survey, and of a leaving.
    for (const auto &[field, last] : {std::pair {1, QStringLiteral("31.12.%1").arg(latestSurveyYear())},
                                      std::pair {9, QDate::currentDate().toString(u"dd.MM.yyyy")}}) {
        for (const QString &date : {QStringLiteral("01.01.1800"), last}) {
            QStringList cells = good;
            cells[field] = date;
            EXPECT_EQ(reader.read(lineOf(table, cells.join(u'\t')), line), std::nullopt)
                << date.toStdString();
        }
    }

    // The format has ten fields, no fewer and no more.
    for (const int count : {1, 3, 9, 11}) {
        QStringList cells = good;
        cells.resize(count);
        const QString fields = count == 1 ? QStringLiteral("Feld") : QStringLiteral("Felder");
        EXPECT_EQ(
            reader.read(lineOf(table, cells.join(u'\t')), line),
            (LineFault {-1, QString(),
                        QStringLiteral("hat %1 %2 statt 10 (Trennzeichen prüfen)").arg(count).arg(fields)}))
            << count;
    }

    // In millimetres the limit is 5000.
    TreeLineReader mm(1);
    QStringList cells = good;
    cells[5] = QStringLiteral("5001");
    EXPECT_EQ(mm.read(lineOf(table, cells.join(u'\t')), line),
              (LineFault {5, "5001", "ist kein möglicher Durchmesser (mehr als 0 bis 5000 mm)"}));
}

TEST(TextImportFiles, FieldLinesNeedTwoFieldsAKeyAndAnAreaOfAtLeastOneSquareMetre)
{
    TextFileTable table(fieldFileFields);
    FieldFileLine f;
    EXPECT_EQ(readFieldFileLine(lineOf(table, "F1\t2500"), 10000, f), std::nullopt);
    EXPECT_EQ(f.KeyFeld, QStringLiteral("F1"));
    EXPECT_FLOAT_EQ(f.area, 2500.0f);
    EXPECT_FLOAT_EQ(f.hectares, 0.25f);
    EXPECT_EQ(readFieldFileLine(lineOf(table, " F1\t 0,25 "), 1, f), std::nullopt);
    EXPECT_EQ(f.KeyFeld, QStringLiteral(" F1")) << "the key keeps its blanks";
    EXPECT_FLOAT_EQ(f.hectares, 0.25f);

    const QString commaExpected = QStringLiteral(
        "ist keine Zahl (die Ländereinstellung des Systems erwartet „,“ als Dezimaltrennzeichen)");
    const QString belowSquareMetre = QStringLiteral("ist keine mögliche Flächengröße (mindestens 1 m²)");
    const QString belowInHectares = QStringLiteral("ist keine mögliche Flächengröße (mindestens 0,0001 ha)");
    struct Case
    {
        const char *line;
        int divisor;
        LineFault fault;
    };
    const Case cases[] = {
        {"F1\t ", 10000, {1, "", "fehlt"}},
        {"", 10000, {-1, "", "hat 1 Feld statt 2 (Trennzeichen prüfen)"}},
        {"F1\t2500\t3", 10000, {-1, "", "hat 3 Felder statt 2 (Trennzeichen prüfen)"}},
        {"\t2500", 10000, {0, "", "fehlt"}},
        {"F1\t0", 10000, {1, "0", belowSquareMetre}},
        {"F1\t-2500", 10000, {1, "-2500", belowSquareMetre}},
        // Written with the point, which the German setting the tests run with does not take.
        {"F1\t0.25", 1, {1, "0.25", commaExpected}},
        {"F1\t2.500", 1, {1, "2.500", commaExpected}},
        {"F1\t2.500,5", 1, {1, "2.500,5", "ist keine Zahl"}},
        // Below 1 m²: 0,00001 m² would be 1e-9 ha, beyond what the per-hectare values can hold.
        {"F1\t0,00001", 10000, {1, "0,00001", belowSquareMetre}},
        {"F1\t0,99", 10000, {1, "0,99", belowSquareMetre}},
        {"F1\t0,000099", 1, {1, "0,000099", belowInHectares}},
        {"F1\t0,0000000000000000000000000000000000000000001",
         10000,
         {1, "0,0000000000000000000000000000000000000000001", belowSquareMetre}},
        {"F1\t9999999999999999999999999999999999999999999",
         1,
         {1, "9999999999999999999999999999999999999999999", "ist keine mögliche Flächengröße (zu groß)"}},
        {"\u00A0\t2500", 10000, {0, "\u00A0", "besteht nur aus Leerzeichen"}},
        {"F\u200B\t2500", 10000, {0, "F\u200B", "enthält das unsichtbare Zeichen U+200B"}},
        {"F1 \t2500", 10000, {0, "F1 ", "endet mit einem Leerzeichen"}},
        {"\u2800\t2500", 10000, {0, "\u2800", "enthält kein sichtbares Zeichen"}},
        // The key names the field's plot up to its first separator: a plot without a name is none.
        {"/  3\t2500", 10000, {0, "/  3", "nennt keine Versuchsfläche (der Name vor „/“ fehlt)"}},
        {"_3\t2500", 10000, {0, "_3", "nennt keine Versuchsfläche (der Name vor „_“ fehlt)"}},
        {"   /  3\t2500",
         10000,
         {0, "   /  3", "nennt keine Versuchsfläche (der Name vor „/“ besteht nur aus Leerzeichen)"}},
        {"\u00A0/  3\t2500",
         10000,
         {0, "\u00A0/  3", "nennt keine Versuchsfläche (der Name vor „/“ besteht nur aus Leerzeichen)"}},
        {"\u3164\\3\t2500",
         10000,
         {0, "\u3164\\3", "nennt keine Versuchsfläche (der Name vor „\\“ enthält kein sichtbares Zeichen)"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readFieldFileLine(lineOf(table, QString::fromUtf8(c.line)), c.divisor, f), c.fault)
            << c.line;

    // 1 m² itself is taken, in either unit (in hectares its single lies just below 0.0001).
    EXPECT_EQ(readFieldFileLine(lineOf(table, "F1\t1"), 10000, f), std::nullopt);
    EXPECT_EQ(readFieldFileLine(lineOf(table, " Mühlhalde/  3\t1"), 10000, f), std::nullopt);
    EXPECT_EQ(readFieldFileLine(lineOf(table, "F1\t0,0001"), 1, f), std::nullopt);
    EXPECT_FLOAT_EQ(f.hectares, 0.0001f);
}

// Plain number cells are read without the general conversion; both must agree on every form. The golden
// values are numberFromFileField's.
TEST(TextImportFiles, NumberCellsReadAsTheGeneralConversionReadsThem)
{
    QStringList texts = {"0",
                         "7",
                         "31,5",
                         " 31,5 ",
                         "+2",
                         "-0,25",
                         "0,1",
                         "5,",
                         ",5",
                         "1,2,3",
                         "1e3",
                         "31.5",
                         "١٢",
                         "3 1",
                         "\t4",
                         "-",
                         "+",
                         ",",
                         "00012,50",
                         "0,30000000000000004",
                         "123456789012345678901234567890,5",
                         "9007199254740993"};
    QRandomGenerator random(61);
    for (int i = 0; i < 2000; ++i) {
        QString t = QString::number(random.bounded(5000));
        if (i % 2)
            t += u','
                + QString::number(random.bounded(100000000)).rightJustified(random.bounded(1, 12), u'0');
        texts << t;
    }
    TextFileTable table;
    TreeLineReader reader(1);
    for (const QString &t : texts) {
        std::optional<double> expected;
        try {
            expected = numberFromFileField(t);
        } catch (const RuntimeError &) { }
        // The diameter in mm shows what the reader made of the text, within the limits of a diameter.
        if (!expected || *expected <= 0.0 || *expected > largestTreeDiameterCm * 10.0)
            continue;
        TreeFileLine line;
        ASSERT_EQ(reader.read(lineOf(table, QStringLiteral("F1;15.09.2004;1;;Fi;") + t + ";1;;;",
                                     QStringLiteral(";")),
                              line),
                  std::nullopt)
            << t.toStdString();
        EXPECT_EQ(line.klupp.D1, CSng(*expected)) << t.toStdString();
    }
}
