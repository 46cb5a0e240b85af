#pragma once

// What a measured value can be. Every importer (text files, volume tables, company inventories, the
// department's plots) refuses what lies beyond these bounds, so that a value no forest holds never
// reaches the computations, which would fail on it far from its cause (a plot of 1e-9 ha overflows the
// per-hectare values of curve and plan).
#include "platform/VbDate.h"

#include <QString>
#include <optional>

// A measured tree: the importers refuse values beyond, and values of 0 or below.
constexpr double largestTreeDiameterCm = 500.0;
constexpr double largestTreeHeightM = 100.0;
// No tree within those bounds holds more than a cylinder of 5 m by 100 m, 1963 m³.
constexpr double largestTreeVolumeM3 = 2000.0;
// The longest text a key column holds: Jet's text columns, as the department database has them,
// hold 255 characters.
constexpr int longestKeyText = 255;

// The longest line of a text file the program imports, in bytes of its text as UTF-8, for a separator of
// `separatorLength` characters: no file has lines of more than ten fields (the tree file's), none of which
// needs more than longestKeyText characters (a key, a number, a date), with the nine separators between
// them, and no character takes more than 4 bytes. A longer line is no line of any importer: the file is
// refused at it, before the rest is read. With a one-character separator, 10 236 bytes.
constexpr int mostFieldsOfALine = 10;
constexpr qint64 longestImportLineBytes(qint64 separatorLength)
{
    return 4
        * (qint64(mostFieldsOfALine) * longestKeyText
           + qint64(mostFieldsOfALine - 1) * (separatorLength > 1 ? separatorLength : 1));
}

// The smallest plot a survey covers: 1 m².
constexpr double smallestPlotAreaHa = 0.0001;
// True for an area of at least smallestPlotAreaHa, compared as the single it is stored as.
bool isPossiblePlotArea(double hectares);

// Survey dates lie from the year 1800 to the year after today (a survey entered ahead of its day).
constexpr int earliestSurveyYear = 1800;
int latestSurveyYear();
bool isPossibleSurveyDate(const Date &date);
// The same against a day read once for many dates (reading the system's day costs more than the test).
bool isPossibleSurveyDate(const Date &date, const Date &today);
// "ist kein mögliches Aufnahmedatum (1800 bis 2027)", the problem as a message states it after the value.
QString impossibleSurveyDateProblem();
// A tree leaves the plot on a day from the year 1800 to today: a leaving is recorded once it happened.
bool isPossibleLeavingDate(const Date &date);
bool isPossibleLeavingDate(const Date &date, const Date &today);
// "ist kein mögliches Ausscheidedatum (1800 bis heute)".
QString impossibleLeavingDateProblem();
// Nor does a tree leave before the first survey that measured it: "liegt vor der ersten Aufnahme des
// Baums (12.10.1995)" when the leaving day lies before that survey's day, nothing otherwise.
std::optional<QString> leavingBeforeSurveyProblem(const Date &leaving, const Date &firstSurvey);
// An SQL condition that is true exactly when the column holds a stored date (ISO text, a real calendar
// day, with or without a valid time) of a possible survey; false or Null otherwise.
QString possibleSurveyDateSql(const QString &column);

// A number as a refusal names the value it read: every digit it holds, in the user's notation ("10.000,01",
// "-5", "40.000"), with an exponent only for a value below 10^-4 or from 10^15 on ("1E-09", "1E+300").
QString numberAsRead(double value);
// A number that names something (a tree's or a height's number, a year) as read: numberAsRead without the
// thousands separator, which no one writes in a year or a tree's number ("1911", "12345", "1,5").
QString namingNumberAsRead(double value);

// Why a text cannot be a key (field, species, table name, leaving reason), or nothing when it can be:
// empty ("fehlt"), only blanks (no-break spaces count), longer than longestKeyText characters, holding
// characters that do not show (control and format characters, line and paragraph separators), only
// characters that show nothing of their own (blanks, the Hangul and Braille blanks, combining marks
// without a letter, private-use characters, the replacement character U+FFFD), or ending with a blank:
// such a key looks like another and cannot be told apart in a list.
std::optional<QString> keyTextProblem(const QString &key);
// Why a text cannot name a plot (the department's plot name, the part of a field key before its number, the
// name a company inventory's pseudo-field is formed from), or nothing when it can: empty ("fehlt"), only
// blanks, or only characters that show nothing of their own, as keyTextProblem finds them. A key formed
// from such a name ("/  3") names no plot a list could show.
std::optional<QString> plotNameProblem(const QString &name);
// Why a field key names no plot: its plot's name, the part before the separator that ends it, has a
// plotNameProblem: "nennt keine Versuchsfläche (der Name vor „/“ fehlt)". Nothing when it names one.
std::optional<QString> keyPlotNameProblem(const QString &key, const QString &name);
