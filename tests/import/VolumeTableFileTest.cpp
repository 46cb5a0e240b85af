// The check of a volume-table file's lines and the message of a refusal.
#include "common/DatabaseTestSupport.h"
#include "common/TestSupport.h"

#include "import/VolumeTableImport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(VolumeTableFile, LinesAreCheckedInTheLocalesNumberForm)
{
    struct Case
    {
        const char *what;
        QStringList lines;
        std::int16_t code;
        std::int32_t lineCount;
    };
    const QString row = QStringLiteral("Fi\tStandard\t12\t20\t0,35");
    const std::vector<Case> cases = {
        {"one row", {row}, 0, 1},
        {"a header line", {QStringLiteral("Baumart\tName\tHoehe\tBHD\tVolumen"), row}, 3, 1},
        {"a trailing Tab", {row, row + u'\t'}, 3, 2},
        {"four fields", {QStringLiteral("Fi\tStandard\t12\t20")}, 3, 1},
        {"an empty line", {row, QString(), row}, 3, 2},
        {"an empty line last among the lines read", {row, row, QString()}, 3, 3},
        // One table a file: the import replaces the table of the first line only.
        {"a second table", {row, QStringLiteral("Fi\tNeu\t12\t20\t0,35")}, 3, 2},
        {"a second species", {row, row, QStringLiteral("Ta\tStandard\t12\t20\t0,35")}, 3, 3},
        {"the same table in other letters", {row, QStringLiteral("FI\tstandard\t13\t20\t0,4")}, 0, 2},
        {"no line", {}, 3, 0},
        {"a point under German settings", {QStringLiteral("Fi\tStandard\t12.5\t20\t0,35")}, 3, 1},
        {"height 40000", {QStringLiteral("Fi\tStandard\t40000\t20\t0,35")}, 3, 1},
        {"diameter 40000", {QStringLiteral("Fi\tStandard\t12\t40000\t0,35")}, 3, 1},
        {"halves and signs", {QStringLiteral("Fi\tStandard\t12,5\t+13,5\t+1,25")}, 0, 1},
    };
    for (const Case &c : cases) {
        const VolumeTableCheck check = checkVolumeTableLines(c.lines);
        EXPECT_EQ(check.code, c.code) << c.what;
        EXPECT_EQ(check.lineCount, c.lineCount) << c.what;
        EXPECT_EQ(check.rows.size(), c.code == 0 ? std::size_t(c.lines.size()) : 0u) << c.what;
    }

    // Keys and names unchanged, blanks included; numbers rounded halves to even.
    EXPECT_EQ(readVolumeTableLine(QStringLiteral(" Fi\tAlt 1\t12,5\t13,5\t0,5")).row,
              (VolumeTableRow {QStringLiteral(" Fi"), QStringLiteral("Alt 1"), 12, 14, 0.5}));

    // The summary: the file's table, the diameter range from the first line's value.
    QStringList lines;
    for (int d = 130; d >= 120; --d)
        lines << QStringLiteral("Fi\tAlt\t30\t%1\t1,5").arg(d);
    const VolumeTableCheck check = checkVolumeTableLines(lines);
    EXPECT_EQ(check.code, 0);
    EXPECT_EQ(check.lineCount, 11);
    EXPECT_EQ(check.KeyMataName, QStringLiteral("Alt"));
    EXPECT_EQ(check.DMin, 120);
    EXPECT_EQ(check.DMax, 130);

    // A line of another table is named with the table of the first line.
    const VolumeTableCheck twoTables = checkVolumeTableLines(lines + QStringList {"Fi\tNeu\t30\t125\t1,5"});
    EXPECT_EQ(twoTables.fault,
              (VolumeTableFault {2, "Neu",
                                 "nennt eine andere Massentafel als Zeile 1 („Alt“); eine Datei enthält nur "
                                 "eine Massentafel"}));
    EXPECT_EQ(checkVolumeTableLines({lines[0], "Ta\tAlt\t30\t125\t1,5"}).fault,
              (VolumeTableFault {1, "Ta",
                                 "nennt eine andere Baumart als Zeile 1 („Fi“); eine Datei enthält nur eine "
                                 "Massentafel"}));
}

// Values that cannot be true, each refused with the column, the value and why. The bounds: keys of 1 to
// 255 characters (a Jet text column), heights of 1 to 100 m and diameters of 1 to 500 cm as stored
// (rounded), volumes of 0 to 2000 m³ (a cylinder of 5 m by 100 m holds 1963 m³).
TEST(VolumeTableFile, ValuesThatCannotBeTrueAreRefusedWithTheirColumn)
{
    struct Case
    {
        QString line;
        VolumeTableFault fault; // column 0 and no problem: accepted
    };
    const QString longKey(256, u'K');
    const QString longestKey(255, u'K');
    const std::vector<Case> cases = {
        {"Fi\tStandard\t-12\t20\t0,35",
         {3, "-12", "ist keine mögliche Höhe (auf ganze Meter gerundet 1 bis 100 m)"}},
        {"Fi\tStandard\t0,5\t20\t0,35",
         {3, "0,5", "ist keine mögliche Höhe (auf ganze Meter gerundet 1 bis 100 m)"}},
        {"Fi\tStandard\t100,6\t20\t0,35",
         {3, "100,6", "ist keine mögliche Höhe (auf ganze Meter gerundet 1 bis 100 m)"}},
        {"Fi\tStandard\t100,5\t20\t0,35", {}}, // 100 as stored
        {"Fi\tStandard\t12\t-13,5\t0,35",
         {4, "-13,5", "ist kein möglicher Durchmesser (auf ganze Zentimeter gerundet 1 bis 500 cm)"}},
        {"Fi\tStandard\t12\t0\t0,35",
         {4, "0", "ist kein möglicher Durchmesser (auf ganze Zentimeter gerundet 1 bis 500 cm)"}},
        {"Fi\tStandard\t12\t501\t0,35",
         {4, "501", "ist kein möglicher Durchmesser (auf ganze Zentimeter gerundet 1 bis 500 cm)"}},
        {"Fi\tStandard\t100\t500\t2000", {}},
        {"Fi\tStandard\t12\t20\t-0,35", {5, "-0,35", "ist kein mögliches Volumen (0 bis 2000 m³)"}},
        {"Fi\tStandard\t12\t20\t2000,5", {5, "2000,5", "ist kein mögliches Volumen (0 bis 2000 m³)"}},
        {"Fi\tStandard\t12\t5\t0", {}}, // merchantable volume below its threshold diameter
        {"Fi\tStandard\t12\tabc\t0,35", {4, "abc", "ist keine Zahl"}},
        {longKey + "\tStandard\t12\t20\t0,35", {1, longKey, "ist zu lang (256 Zeichen, höchstens 255)"}},
        {"Fi\t" + longKey + "\t12\t20\t0,35", {2, longKey, "ist zu lang (256 Zeichen, höchstens 255)"}},
        {longestKey + "\t" + longestKey + "\t12\t20\t0,35", {}},
        {"\tStandard\t12\t20\t0,35", {1, "", "fehlt"}},
        // Keys the text import refuses too: only blanks, or characters that do not show.
        {"   \tStandard\t12\t20\t0,35", {1, "   ", "besteht nur aus Leerzeichen"}},
        {"Fi\t\u00A0\t12\t20\t0,35", {2, "\u00A0", "besteht nur aus Leerzeichen"}},
        {"F\u200Bi\tStandard\t12\t20\t0,35", {1, "F\u200Bi", "enthält das unsichtbare Zeichen U+200B"}},
        {"Fi\tStandard\u2028\t12\t20\t0,35", {2, "Standard\u2028", "enthält das unsichtbare Zeichen U+2028"}},
        {"\u3164\tStandard\t12\t20\t0,35", {1, "\u3164", "enthält kein sichtbares Zeichen"}},
        {"Fi \tStandard\t12\t20\t0,35", {1, "Fi ", "endet mit einem Leerzeichen"}},
        {"Fi\tStandard \t12\t20\t0,35", {2, "Standard ", "endet mit einem Leerzeichen"}},
        {"Fi\tStan\x01"
         "dard\t12\t20\t0,35",
         {2,
          "Stan\x01"
          "dard",
          "enthält Steuerzeichen"}},
        {"", {0, "", "die Zeile ist leer"}},
        {"Fi\tStandard\t12\t20", {0, "", "die Zeile hat 4 statt 5 durch Tabulatoren getrennte Felder"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.left(60).toStdString());
        const VolumeTableLine read = readVolumeTableLine(c.line);
        EXPECT_EQ(read.row.has_value(), c.fault.problem.isEmpty());
        EXPECT_EQ(read.fault, c.fault);
    }

    // The message: the check's own line first, then file, line (from 1), column, value and problem.
    const VolumeTableCheck check = checkVolumeTableLines(
        {QStringLiteral("Fi\tStandard\t12\t20\t0,35"), QStringLiteral("Fi\tStandard\t12\t20\t-0,35")});
    EXPECT_EQ(volumeTableRefusal(QStringLiteral("fi.txt"), check),
              QStringLiteral(" Die ausgewählte Datei order Datenformat falsch !\nfi.txt, Zeile 2, Spalte 5 "
                             "(Volumen): „-0,35“ ist kein mögliches Volumen (0 bis 2000 m³)."));
    EXPECT_EQ(volumeTableRefusal(QStringLiteral("leer.txt"), checkVolumeTableLines({})),
              QStringLiteral(" Die ausgewählte Datei order Datenformat falsch !\nleer.txt: die Datei enthält "
                             "keine Zeile."));
}

// The dialog with its file choice shown, on the project database of fields_to_open.sql.
// The README's volume-table section: its example line is a row, and the message it quotes for a point in
// place of the decimal comma is the one the program gives.
TEST(VolumeTableFile, TheReadmeExampleAndMessageHold)
{
    const QString readme = readFile(testFixture(QStringLiteral("../../README.md")));
    const qsizetype start = readme.indexOf(QStringLiteral("## Volume tables from text files"));
    ASSERT_GE(start, 0);
    const QString section = readme.mid(start, readme.indexOf(QStringLiteral("\n## "), start + 1) - start);
    const QRegularExpressionMatch example
        = QRegularExpression(QStringLiteral("\n    (\\S.*<Tab>.*)\n")).match(section);
    ASSERT_TRUE(example.hasMatch());
    const QString line = example.captured(1).replace(QStringLiteral("<Tab>"), QStringLiteral("\t"));
    const VolumeTableCheck accepted = checkVolumeTableLines({line});
    EXPECT_EQ(accepted.code, 0) << line.toStdString();

    const QRegularExpressionMatch quoted
        = QRegularExpression(QStringLiteral("e\\.g\\. \"(fichte\\.txt[^\"]*)\"")).match(section);
    ASSERT_TRUE(quoted.hasMatch());
    QStringList lines = {line, line, line};
    lines[2].replace(QStringLiteral(","), QStringLiteral("."));
    const QString message = volumeTableRefusal(QStringLiteral("fichte.txt"), checkVolumeTableLines(lines));
    EXPECT_TRUE(message.endsWith(quoted.captured(1).simplified())) << message.toStdString();
}

} // namespace
