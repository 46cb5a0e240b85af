#pragma once

// Volume-table text files: one table per file, one row of Massentafel per line, five fields separated
// by one Tab each (species key, table name, height in m, diameter in cm, single-tree volume in m³), no
// header. Numbers are read in the form of the user's locale; height and diameter are stored as whole
// numbers (halves to the even one). These functions only read text; the dialog reads the file and
// writes the database.
//
// A line is a row only when every value can be true: keys as keyTextProblem allows them; a height of 1
// to 100 m and a diameter of 1 to 500 cm once rounded to the whole numbers stored; a volume of at least 0
// (merchantable volume is 0 below its threshold diameter) and at most largestTreeVolumeM3
// (ImportLimits.h). Every line names the species and table of the first line (keys compared as the
// database compares them): the import replaces that one table.
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// One row of Massentafel.
struct VolumeTableRow
{
    QString KeyBaumart;
    QString KeyMataName;
    std::int16_t KeyHoehe = 0;
    std::int16_t KeyDurchmesser = 0;
    double Volumen = 0.0;

    bool operator==(const VolumeTableRow &) const = default;
};

// Why a line is no row: the field (1 to 5; 0 when the line as a whole is wrong), its text, and the
// German problem that follows the quoted text in a message ("ist keine Zahl").
struct VolumeTableFault
{
    int column = 0;
    QString value;
    QString problem;

    bool operator==(const VolumeTableFault &) const = default;
};

// A line read: its row, or the first fault of its fields.
struct VolumeTableLine
{
    std::optional<VolumeTableRow> row;
    VolumeTableFault fault;
};
VolumeTableLine readVolumeTableLine(const QString &line, const QLocale &locale = QLocale());

// "3 (Höhe)": the field as a message names its column.
QString volumeTableColumnName(int column);

// What the check of a file's lines finds.
struct VolumeTableCheck
{
    std::int16_t code = 0; // 0 accepted; 3 wrong format: no line, a line that is no row or of another table
    std::int32_t lineCount = 0; // lines read, a failing line included
    VolumeTableFault fault; // of the failing line
    // The table the file names: species key and table name of its first line.
    QString KeyBaumart;
    QString KeyMataName;
    // Smallest and largest diameter of the lines read.
    std::int16_t DMin = 0;
    std::int16_t DMax = 0;
    // The rows of an accepted file, in line order.
    std::vector<VolumeTableRow> rows;
};

// Checks the lines in order and stops at the first line that is no row.
VolumeTableCheck checkVolumeTableLines(const QStringList &lines, const QLocale &locale = QLocale());
// Reads the file as text files are read (TextFileReader) and checks its lines. A line longer than
// longestImportLineBytes (tab-separated) is no row: the check stops there without reading the rest of the
// file. False, with the German reason naming the file, when the file cannot be read.
bool checkVolumeTableFile(const QString &path, VolumeTableCheck &check, QString *error = nullptr,
                          const QLocale &locale = QLocale());

// The message of a refused file: the check's own first line, then the file, the line, the column, the
// value and the problem ("fi.txt, Zeile 3, Spalte 3 (Höhe): „-5“ ist keine mögliche Höhe …").
QString volumeTableRefusal(const QString &fileName, const VolumeTableCheck &check);
