#pragma once

// Number conversions with the original platform's rules: a value stored into an integer is rounded
// to the nearest whole number, halves to the even one, and a value outside the type's range is an
// overflow (run-time error 6). Int is the floor, Fix truncates towards zero.
#include <QString>
#include <cmath>
#include <cstdint>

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

inline double Int(double value) { return std::floor(value); }
inline double Fix(double value) { return std::trunc(value); }
