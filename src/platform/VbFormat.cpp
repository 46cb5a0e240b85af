#include "platform/VbFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The decimal digits of a finite value rounded to `significant` significant digits, without sign
// or point, and the decimal exponent of the first. std::to_chars writes the digits of printf's "%e"
// in the C form whatever the C library's locale: QApplication sets LC_NUMERIC from the environment,
// and under a German one printf writes a comma where the point was expected.
struct ScientificDigits
{
    QString digits;
    int exponent = 0;
};

ScientificDigits scientificDigits(double value, int significant)
{
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                         std::chars_format::scientific, significant - 1);
    Q_ASSERT(ec == std::errc());
    // buf: d[.ddd]e±XX
    const char *e = std::find(buf, end, 'e');
    ScientificDigits out;
    for (const char *p = buf; p != e; ++p)
        if (*p != '.')
            out.digits += QChar::fromLatin1(*p);
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, out.exponent);
    return out;
}

// A value without digits: Qt's C text ("inf", "-inf", "nan").
QString nonFiniteText(double value)
{
    return QString::number(value);
}

// Decimal digits of |value| with exactly `decimals` places, rounded half away from zero on the
// value's 15 significant digits (so 2.675 gives 2.68, as the original shows it).
QString fixedDigits(double value, int decimals)
{
    // mantissa holds 15 digits; the first digit has weight 10^exponent.
    const auto [mantissa, exponent] = scientificDigits(value, 15);
    // Build the digit string with the point after position (exponent + 1).
    QString digits = mantissa;
    int pointPos = exponent + 1; // number of digits before the point
    if (pointPos <= 0) {
        digits = QString(-pointPos + 1, u'0') + digits;
        pointPos = 1;
    }
    if (digits.size() < pointPos)
        digits += QString(pointPos - digits.size(), u'0');
    // Round to `decimals` places.
    const int keep = pointPos + decimals;
    if (digits.size() > keep) {
        const bool up = digits[keep] >= u'5';
        digits.truncate(keep);
        if (up) {
            int k = keep - 1;
            for (; k >= 0; --k) {
                if (digits[k] == u'9') {
                    digits[k] = u'0';
                } else {
                    digits[k] = QChar(digits[k].unicode() + 1);
                    break;
                }
            }
            if (k < 0) {
                digits.prepend(u'1');
                ++pointPos;
            }
        }
    } else {
        digits += QString(keep - digits.size(), u'0');
    }
    QString intPart = digits.left(pointPos);
    // Strip leading zeros of the integer part (keep at least nothing; caller pads).
    int nz = 0;
    while (nz < intPart.size() && intPart[nz] == u'0')
        ++nz;
    intPart = intPart.mid(nz);
    const QString frac = digits.mid(pointPos);
    return intPart + u'.' + frac;
}

// Significant-digit text: `precision` significant digits, trailing zeros removed, "." as point.
// Returns the mantissa text and whether the exponent form is needed.
QString significantText(double value, int precision, bool leadingZero)
{
    if (value == 0.0)
        return QStringLiteral("0");
    if (!std::isfinite(value))
        return nonFiniteText(value);
    auto [mant, exponent] = scientificDigits(value, precision);
    const bool negative = value < 0;
    while (mant.size() > 1 && mant.endsWith(u'0'))
        mant.chop(1);
    QString out;
    if (exponent >= precision || exponent < -4) {
        // Exponent form: d.dddE+XX
        out = mant.left(1);
        if (mant.size() > 1)
            out += u'.' + mant.mid(1);
        out += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        out += QString::number(std::abs(exponent)).rightJustified(2, u'0');
    } else if (exponent < 0) {
        out = (leadingZero ? QStringLiteral("0.") : QStringLiteral(".")) + QString(-exponent - 1, u'0')
            + mant;
    } else {
        if (mant.size() <= exponent + 1) {
            out = mant + QString(exponent + 1 - mant.size(), u'0');
        } else {
            out = mant.left(exponent + 1) + u'.' + mant.mid(exponent + 1);
        }
    }
    return negative ? u'-' + out : out;
}

QString namedPattern(const QString &pattern)
{
    const QString p = pattern.toLower();
    if (p == QLatin1String("fixed"))
        return QStringLiteral("0.00");
    if (p == QLatin1String("standard"))
        return QStringLiteral("#,##0.00");
    if (p == QLatin1String("percent"))
        return QStringLiteral("0.00%");
    return pattern;
}

} // namespace

QString Format(double value, const QString &patternIn, const QLocale &locale)
{
    if (patternIn.isEmpty() || patternIn.compare(QLatin1String("General Number"), Qt::CaseInsensitive) == 0)
        return generalNumber(value, locale);
    QString pattern = namedPattern(patternIn);

    // Sections: positive;negative;zero.
    const QStringList sections = pattern.split(u';');
    bool negativeSection = false;
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        pattern = sections[1];
        negativeSection = true;
    } else if (value == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
        pattern = sections[2];
    } else {
        pattern = sections[0];
    }

    // Analyse the digit placeholders.
    int pointIndex = -1;
    int intZeros = 0, intPlaces = 0, decZeros = 0, decPlaces = 0;
    bool grouping = false, percent = false;
    int firstPlaceholder = -1, lastPlaceholder = -1;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\\' || c == u'"') {
            if (c == u'\\')
                ++i;
            else
                while (++i < pattern.size() && pattern[i] != u'"') { }
            continue;
        }
        if (c == u'%')
            percent = true;
        if (c == u'0' || c == u'#') {
            if (firstPlaceholder < 0)
                firstPlaceholder = i;
            lastPlaceholder = i;
            if (pointIndex < 0) {
                ++intPlaces;
                intZeros += c == u'0';
            } else {
                ++decPlaces;
                decZeros += c == u'0';
            }
        } else if (c == u'.' && pointIndex < 0) {
            pointIndex = i;
            if (firstPlaceholder < 0)
                firstPlaceholder = i;
            lastPlaceholder = std::max(lastPlaceholder, i);
        } else if (c == u',' && pointIndex < 0 && firstPlaceholder >= 0) {
            grouping = true;
        }
    }
    if (firstPlaceholder < 0) // no digits at all: the literal text
        return pattern;

    const double v = percent ? value * 100.0 : value;
    if (!std::isfinite(v))
        return nonFiniteText(v);
    const QString digits = fixedDigits(v, decPlaces);
    const int dot = digits.indexOf(u'.');
    QString intDigits = digits.left(dot);
    QString decDigits = digits.mid(dot + 1);
    // Optional decimal places drop their trailing zeros.
    while (decDigits.size() > decZeros && decDigits.endsWith(u'0'))
        decDigits.chop(1);
    if (intDigits.size() < intZeros)
        intDigits = QString(intZeros - intDigits.size(), u'0') + intDigits;
    const bool isZero
        = !std::any_of(digits.begin(), digits.end(), [](QChar ch) { return ch >= u'1' && ch <= u'9'; });
    if (grouping && intDigits.size() > 3) {
        const QString sep = locale.groupSeparator();
        QString grouped;
        int count = 0;
        for (int i = intDigits.size() - 1; i >= 0; --i) {
            grouped.prepend(intDigits[i]);
            if (++count % 3 == 0 && i > 0)
                grouped.prepend(sep);
        }
        intDigits = grouped;
    }

    QString number = intDigits;
    if (pointIndex >= 0)
        number += locale.decimalPoint() + decDigits;

    // Literal prefix and suffix around the placeholders.
    QString prefix, suffix;
    auto literal = [&](int from, int to, QString &out) {
        for (int i = from; i < to; ++i) {
            const QChar c = pattern[i];
            if (c == u'\\' && i + 1 < to) {
                out += pattern[++i];
            } else if (c == u'"') {
                while (++i < to && pattern[i] != u'"')
                    out += pattern[i];
            } else if (c == u'0' || c == u'#' || c == u',' || c == u'.') {
                // placeholders inside the literal ranges do not occur
            } else {
                out += c;
            }
        }
    };
    literal(0, firstPlaceholder, prefix);
    literal(lastPlaceholder + 1, pattern.size(), suffix);
    const bool minus = value < 0 && !negativeSection && !isZero;
    return (minus ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

QString Format(const Date &value, const QString &pattern, const QLocale &locale)
{
    if (pattern.isEmpty() || pattern == QLatin1String("ddddd")
        || pattern.compare(QLatin1String("Short Date"), Qt::CaseInsensitive) == 0)
        return shortDateText(value, locale);
    return locale.toString(value.toQDate(), pattern);
}

QString Str(double value)
{
    const QString s = significantText(value, 15, false);
    return value >= 0 ? u' ' + s : s;
}

QString Str(float value)
{
    const QString s = significantText(static_cast<double>(value), 7, false);
    return value >= 0 ? u' ' + s : s;
}

QString generalNumber(double value, const QLocale &locale)
{
    QString s = significantText(value, 15, true);
    s.replace(u'.', locale.decimalPoint());
    return s;
}

QString generalNumber(float value, const QLocale &locale)
{
    QString s = significantText(static_cast<double>(value), 7, true);
    s.replace(u'.', locale.decimalPoint());
    return s;
}

namespace {

// The pattern with its last "#" before the decimal point made a "0" when no "0" stands there, in each of
// its sections with a decimal point; quoted and escaped literals stay as they are. A whole-number pattern
// ("###") keeps writing nothing for 0.
QString withLeadingDigit(const QString &pattern)
{
    QStringList sections = pattern.split(u';');
    for (QString &section : sections) {
        int lastOptional = -1;
        bool required = false;
        bool point = false;
        for (int i = 0; i < section.size() && !point; ++i) {
            const QChar c = section[i];
            if (c == u'\\') {
                ++i;
            } else if (c == u'"') {
                while (++i < section.size() && section[i] != u'"') { }
            } else if (c == u'.') {
                point = true;
            } else if (c == u'0') {
                required = true;
            } else if (c == u'#') {
                lastOptional = i;
            }
        }
        if (point && !required && lastOptional >= 0)
            section[lastOptional] = u'0';
    }
    return sections.join(u';');
}

} // namespace

QString shownFormat(double value, const QString &pattern, const QLocale &locale)
{
    return Format(value, withLeadingDigit(pattern), locale);
}

QString shownStr(double value, const QLocale &locale)
{
    const QString number = generalNumber(value, locale);
    return value >= 0 ? u' ' + number : number;
}

QString shownStr(float value, const QLocale &locale)
{
    const QString number = generalNumber(value, locale);
    return value >= 0 ? u' ' + number : number;
}
