#pragma once

// Reading the text import's two files: the tree file (one calipering of one tree in one survey per line)
// and the field file (one field and its plot area per line). Pure functions over the texts of a line, so
// that the dialog, the run and the fuzzing harness share them; no widget here.
//
// Numbers follow the user's locale in file mode (numberFromFileField: only the locale's decimal separator,
// no group separators), so "31.5" under German settings is a conversion error, never 315. Dates go through
// DateValue: a survey date keeps its day only.
#include "foundation/ModGlobaldefinition.h"

#include <QLocale>
#include <QString>
#include <QStringList>

// Fields of a line that are read; later ones are ignored.
constexpr int importLineFields = 10;

// The fields of one line: every occurrence of the separator ends a field, so two in a row give an empty
// field; there is no quoting. Fields after the tenth are dropped. An empty separator leaves the line
// whole (one field).
QStringList splitImportLine(const QString &line, const QString &separator);

// The text without leading and trailing blanks (blanks only, as the files' trimming has it).
QString trimBlanks(const QString &text);

// "A_Z-Baum" for a collective cell holding "Z" in either case (blanks around ignored), else "A_Fuell".
QString collectiveFromCell(const QString &cell);

// The records a tree-file line fills. Cells missing from the list count as empty.
struct TreeFileLine
{
    Baumsatz baum;
    Kluppsatz klupp;
};

// Converts the cells of a tree-file line; diameterFactor is 10 for diameters in cm and 1 for mm (the
// records hold mm). Empty cells take their defaults: tree number 0, collective "A_Fuell", empty species,
// diameters and height 0, no leaving reason, the zero date as leaving date. Raises run-time error 13 for
// an empty or invalid survey date, a number cell that is no number or a leaving date that is no date, and
// 6 for a tree number outside 16 bits or a diameter beyond the single range.
TreeFileLine treeFileLine(const QStringList &cells, int diameterFactor, const QLocale &locale = QLocale());

// The plot area of a field-file cell in the file's unit; error 13 when the cell is no number. (An empty
// cell stops the run before it is converted.)
float fieldFileArea(const QString &cell, const QLocale &locale = QLocale());
