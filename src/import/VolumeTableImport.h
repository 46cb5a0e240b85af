#pragma once

// Volume-table text files: one table per file, one row of Massentafel per line, five fields separated
// by one Tab each (species key, table name, height in m, diameter in cm, single-tree volume in m³), no
// header. Numbers are read in the form of the user's locale; height and diameter are stored as 16-bit
// whole numbers (halves to the even one). These functions only read text; the dialog reads the file
// and writes the database.
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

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

// The row of a line. Raises run-time error 9 when the line does not hold exactly five fields, 13 when
// field 3, 4 or 5 is no number, 6 when the height or the diameter rounds outside -32768..32767.
VolumeTableRow volumeTableRowOf(const QString &line, const QLocale &locale = QLocale());
// The same without raising: nothing when the line is no row.
std::optional<VolumeTableRow> parseVolumeTableLine(const QString &line, const QLocale &locale = QLocale());

// What the check of a file's lines finds.
struct VolumeTableCheck
{
    std::int16_t code = 0; // 0 accepted; 3 wrong format: no line at all, or a line that is no row
    std::int32_t lineCount = 0; // lines read, a failing line included
    // The table the file names: species key and table name of its last line.
    QString KeyBaumart;
    QString KeyMataName;
    // Smallest and largest diameter of the lines read.
    std::int16_t DMin = 0;
    std::int16_t DMax = 0;
};

// Checks the lines in order and stops at the first line that is no row.
VolumeTableCheck checkVolumeTableLines(const QStringList &lines, const QLocale &locale = QLocale());
