#pragma once

// Reading the text import's two files: the tree file (one calipering of one tree in one survey per line,
// ten fields) and the field file (one field and its plot area per line, two fields). No widget here: the
// dialog shows the tables, the run and the fuzzing harness read them.
//
// A file is read once into a TextFileTable: its lines split at the separator into cells kept as UTF-8
// back to back, with no object per cell and two numbers per line, so that a file of a million lines takes
// little more memory than its size.
//
// A line is converted and checked as a whole: it is taken only when every value can be true (limits
// below); otherwise the first faulty cell is named. Numbers follow the user's locale in file mode
// (numberFromFileField: only the locale's decimal separator, no group separators), so "31.5" under
// German settings is no number, never 315. Dates are read as DateValue reads them: the day only.
#include "foundation/ImportLimits.h"
#include "foundation/ImportRecords.h"
#include "platform/TextFileReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Fields a line of the tree file and of the field file has.
constexpr int treeFileFields = 10;
constexpr int fieldFileFields = 2;
static_assert(treeFileFields <= mostFieldsOfALine && fieldFileFields <= mostFieldsOfALine);

// The lines of a text file, each split at the separator. Every occurrence of the separator ends a field,
// so two in a row give an empty field; there is no quoting; an empty separator leaves the line whole.
// Lines end at CR LF, LF or CR, so no line holds either; an empty line is a line of one empty field. (A
// lone surrogate of a broken UTF-16 file is kept as "?", as every text the database stores.)
class TextFileTable
{
public:
    // The fields of one line, UTF-8; valid while the table is unchanged.
    struct Line
    {
        // Fields the line has in the file, also beyond the kept ones.
        int fieldCount = 0;
        QVarLengthArray<QByteArrayView, treeFileFields> cells; // the kept fields
        QByteArrayView cell(int i) const { return i < cells.size() ? cells[i] : QByteArrayView(); }
        // The field as text.
        QString text(int i) const;
    };

    // Keeps the first `keptFields` fields of each line (the others are only counted).
    explicit TextFileTable(int keptFields = treeFileFields);

    // How a read ended: the reader's outcome, and for a file that cannot be read or holds a line too long the
    // German message (the file and why; the file and the line).
    struct ReadResult
    {
        TextFileReader::Outcome outcome = TextFileReader::Outcome::Read;
        QString error;

        explicit operator bool() const { return outcome == TextFileReader::Outcome::Read; }
    };
    // Empties the table and reads the file as TextFileReader reads text files (UTF-16 after a byte-order mark
    // or told by its NUL bytes, UTF-8 when the bytes are valid UTF-8, otherwise Windows-1252). A line longer
    // than longestImportLineBytes for the separator refuses the file at once. `progress` is told the bytes
    // read and may stop the reading. A file not read whole leaves the table empty.
    ReadResult read(const QString &path, const QString &separator,
                    const std::function<bool(qint64, qint64)> &progress = {});
    // Adds one line of text split at the separator (for lines that do not come from a file; like those, it
    // holds no CR or LF).
    void appendLine(const QString &line, const QString &separator);
    void clear();

    qsizetype lineCount() const { return qsizetype(m_fieldCount.size()); }
    Line line(qsizetype index) const;
    // A kept field of a line (from 0); empty beyond them.
    QString cell(qsizetype line, int field) const;

private:
    void addLine(QByteArrayView utf8, QByteArrayView separator);
    // The kept cells of a line, each ended by LF.
    QByteArrayView keptCells(qsizetype line) const;

    int m_keptFields;
    // The kept cells of every line, UTF-8, each ended by an LF, which no line holds.
    QByteArray m_text;
    std::vector<std::uint32_t> m_lineEnd; // end of each line's cells in m_text
    std::vector<std::uint16_t> m_fieldCount; // fields of each line (saturating)
};

// The text without leading and trailing blanks (blanks only, as the files' trimming has it).
QString trimBlanks(const QString &text);

// "A_Z-Baum" for a collective cell holding "Z" in either case (blanks around ignored), else "A_Fuell".
QString collectiveFromCell(const QString &cell);

// Why a line cannot be imported: the field (from 0; -1 for the line as a whole), its text, and the German
// problem, written after the quoted text ("ist keine Zahl").
struct LineFault
{
    int field = -1;
    QString value;
    QString problem;

    bool operator==(const LineFault &) const = default;
};

// The records a tree-file line fills.
struct TreeFileLine
{
    Baumsatz baum;
    Kluppsatz klupp;
    bool leavingDateGiven = false; // baum.AusscheideDatum is the line's, not the zero date of none
};

// Converts and checks the lines of a tree file; diameterFactor is 10 for diameters in cm and 1 for mm (the
// records hold mm). A line is taken when it has its ten fields; the field key, the species and a leaving
// reason are keys as keyTextProblem allows them (the field key with its blanks kept, the others trimmed);
// the survey date is a possible survey date (ImportLimits.h); the tree number a whole number from 1 to
// 32767; diameters are above 0 and at most largestTreeDiameterCm; a height is empty or above 0 and at
// most largestTreeHeightM; a leaving date, when given, is a date.
// Empty cells take their defaults: collective "A_Fuell", height 0, no leaving reason, the zero date.
// Repeated cells of consecutive lines (field key, survey date) are converted once.
class TreeLineReader
{
public:
    TreeLineReader(int diameterFactor, const QLocale &locale = QLocale());
    // The fault of the line's first cell that cannot be true, or nothing when `out` holds the line.
    std::optional<LineFault> read(const TextFileTable::Line &line, TreeFileLine &out);

private:
    // collectiveFromCell of the cell.
    static QString collective(QByteArrayView cell);

    // Accepted species cells are kept, as many as a file of the usual species has.
    static constexpr std::size_t keptSpecies = 32;

    int m_diameterFactor;
    QLocale m_locale;
    char m_separator; // the decimal separator, for the plain form of number cells
    QString m_diameterProblem;
    QByteArray m_keyBytes;
    std::optional<QString> m_key;
    QByteArray m_dateBytes;
    std::optional<Date> m_date;
    std::vector<std::pair<QByteArray, QString>> m_species; // a cell and the species it names
};

// A field-file line: the field key (blanks kept) and its plot area, in the file's unit and in hectares.
struct FieldFileLine
{
    QString KeyFeld;
    float area = 0.0f; // in the file's unit
    float hectares = 0.0f;
};

// Converts and checks a field-file line; areaDivisor is 10000 for m², 1 for ha. Taken when the line has
// its two fields, the key is one as in the tree file and the area a number of at least 1 m²
// (isPossiblePlotArea). An area left empty is the fault with no value and the problem "fehlt".
std::optional<LineFault> readFieldFileLine(const TextFileTable::Line &line, int areaDivisor,
                                           FieldFileLine &out, const QLocale &locale = QLocale());
