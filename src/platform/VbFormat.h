#pragma once

// Number and date texts as the original platform writes them.
#include "platform/VbDate.h"

#include <QLocale>
#include <QString>

// Format(value, pattern) for digit patterns such as "###0.00", "0.0", "#######.00", "#,##0":
// "0" is a digit always written, "#" a digit written only when needed (so ",25" for 0.25 with
// "#######.00"), "," in the integer part groups thousands, "%" multiplies by 100; other characters
// are copied. An empty pattern gives the general number form. The decimal separator and the
// grouping character are the locale's. Halves round away from zero on the value's decimal digits.
QString Format(double value, const QString &pattern, const QLocale &locale = QLocale());
// Dates: "ddddd" (and an empty pattern) is the short date; other patterns use Qt's date letters.
QString Format(const Date &value, const QString &pattern, const QLocale &locale = QLocale());

// Format for what the user reads or saves: the same digits, with at least one before the decimal
// separator. The original's patterns with only "#" before the point wrote ",25" for 0.25 and ",00" for 0;
// here they give "0,25" and "0,00". Whole-number patterns ("###") write as Format, nothing for 0. Patterns
// that write stored files keep Format.
QString shownFormat(double value, const QString &pattern, const QLocale &locale = QLocale());

// The Str form as the user reads it: a leading blank for values >= 0, then the general number form with
// the locale's decimal separator and a zero before it (" 0,03", " 12,5", "-3", " 0").
QString shownStr(double value, const QLocale &locale = QLocale());
QString shownStr(float value, const QLocale &locale = QLocale());

// The Str form: a leading blank for values >= 0, always "." as the decimal point, no leading zero
// before the point (" .5"), up to 15 significant digits (7 for singles), exponent form outside
// the plain range.
QString Str(double value);
QString Str(float value);

// The general number form: up to 15 significant digits (7 for singles) without trailing zeros,
// no leading blank, the locale's decimal separator.
QString generalNumber(double value, const QLocale &locale = QLocale());
QString generalNumber(float value, const QLocale &locale = QLocale());
