#pragma once

// Number conversions with the original platform's rules: a value stored into an integer is rounded
// to the nearest whole number, halves to the even one, and a value outside the type's range is an
// overflow (run-time error 6). Int is the floor, Fix truncates towards zero.
#include <QLocale>
#include <QString>
#include <cmath>
#include <cstdint>
#include <optional>

std::int16_t CInt(double value);
std::int32_t CLng(double value);
float CSng(double value);

// The leading number of a text, read with "." as the decimal point; blanks are skipped; 0 when the
// text does not start with a number. "&H" and "&O" prefixes read hexadecimal and octal integers.
double Val(const QString &text);

// Floating division that raises the errors the original raises: x / 0 is error 11, 0 / 0 error 6.
double Divide(double numerator, double denominator);
// Integer division and remainder of values rounded to 32-bit integers; error 11 on a zero divisor.
std::int32_t IntDivide(double numerator, double denominator);
std::int32_t Mod(double numerator, double denominator);

inline double Int(double value)
{
    return std::floor(value);
}
inline double Fix(double value)
{
    return std::trunc(value);
}

// A text typed into a number box, or written there by code, as a number: optional leading blanks, then
// digits with at most one decimal separator, a comma or a point under every locale (the boxes take no
// thousands separators, so "45,5" and "45.5" are both 45.5 on a German and on an English desktop).
// Anything else ("", ".", "1.2.3", "1.234,5", "1 2", a letter, a sign) is no number. Unlike Val, "1.2.3"
// is not 1.2.
std::optional<double> numberFromText(const QString &text);
// The same as a 16-bit whole number, rounded halves to even ("4.5" is 4, "5.5" is 6); a number that
// does not fit 16 bits ("70000") is no whole number.
std::optional<std::int16_t> wholeNumberFromText(const QString &text);
// The message for a number box whose text is no number, naming the text; empty when the box is empty or
// holds a number.
QString typedNumberFault(const QString &text);

// A number field of an import file: blanks around it and a leading sign allowed, digits with at most
// one decimal separator, which must be the locale's; no group separators. "31.5" under German settings
// is therefore no number, never 315. A field that is no number raises run-time error 13 (type mismatch).
double numberFromFileField(const QString &text, const QLocale &locale = QLocale());
// Why numberFromFileField refuses a field, as the importers write it after the quoted text: "ist keine
// Zahl", and for a number written with the other decimal separator (a German file on an English
// desktop) also which separator the desktop's setting expects.
QString fileNumberProblem(const QString &text, const QLocale &locale = QLocale());
