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

// The Str form: a leading blank for values >= 0, always "." as the decimal point, no leading zero
// before the point (" .5"), up to 15 significant digits (7 for singles), exponent form outside
// the plain range.
QString Str(double value);
QString Str(float value);

// The general number form: up to 15 significant digits (7 for singles) without trailing zeros,
// no leading blank, the locale's decimal separator.
QString generalNumber(double value, const QLocale &locale = QLocale());
QString generalNumber(float value, const QLocale &locale = QLocale());
