/*
 * Turns doubles and text into numbers, and refuses what does not fit instead of wrapping or
 * saturating. The arithmetic helpers report a bad value through raiseError and rely on it not
 * returning, since the cast or division stands right behind the check. IntDivide and Mod pass both
 * operands through CLng first. Text takes one of two ways: Val scans leniently and falls back to
 * 0, while the number box and file field readers share the strict plainDecimal, which accepts the
 * whole text or nothing. No state is kept between calls; the whole-number conversions depend only
 * on the thread's rounding mode.
 */
#include "platform/Conversions.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <limits>

namespace {

double roundHalfEven(double value)
{
    // nearbyint rounds in the current rounding mode, which the program never changes from "to nearest".
    return std::nearbyint(value);
}

} // namespace

std::int16_t CInt(double value)
{
    // NaN compares false with both bounds below, so without this test it would reach the cast,
    // which is undefined for it.
    if (std::isnan(value))
        raiseError(vbErr::Overflow);
    const double r = roundHalfEven(value);
    // The range is tested after rounding: 32767.4 becomes 32767 and fits, 32767.5 becomes 32768
    // and overflows, -32768.5 becomes -32768 and fits.
    if (r < -32768.0 || r > 32767.0)
        raiseError(vbErr::Overflow);
    return static_cast<std::int16_t>(r);
}

std::int32_t CLng(double value)
{
    if (std::isnan(value))
        raiseError(vbErr::Overflow);
    const double r = roundHalfEven(value);
    if (r < -2147483648.0 || r > 2147483647.0)
        raiseError(vbErr::Overflow);
    return static_cast<std::int32_t>(r);
}

float CSng(double value)
{
    // Infinity fails the magnitude test too; values too small for a float pass and lose precision
    // or become 0.
    if (std::isnan(value) || std::fabs(value) > static_cast<double>(FLT_MAX))
        raiseError(vbErr::Overflow);
    return static_cast<float>(value);
}

double Val(const QString &text)
{
    QString digits;
    int i = 0;
    const int n = text.size();
    auto skipBlanks = [&] {
        while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
            ++i;
    };
    skipBlanks();
    if (i + 1 < n && text[i] == u'&') {
        const QChar kind = text[i + 1].toUpper();
        // With any other letter after "&" the base stays 0 and the decimal scan below stops at the
        // "&", giving 0.
        int base = kind == u'H' ? 16 : (kind == u'O' ? 8 : 0);
        if (base) {
            i += 2;
            QString num;
            while (i < n) {
                const QChar c = text[i];
                bool ok = false;
                // Each character is tried alone as a digit of the base, so a blank ends the number
                // here: "&H1F" gives 31, "&H1 F" gives 1.
                QString(c).toInt(&ok, base);
                if (!ok)
                    break;
                num += c;
                ++i;
            }
            bool ok = false;
            const qlonglong v = num.toLongLong(&ok, base);
            return ok ? static_cast<double>(v) : 0.0;
        }
    }
    // Sign, digits, one decimal point, optional exponent; blanks between digits are ignored.
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        digits += text[i];
        ++i;
    }
    bool point = false;
    bool anyDigit = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        // isDigit also accepts digits of other scripts, hence the ASCII limit.
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            anyDigit = true;
        } else if (c == u'.' && !point) {
            digits += c;
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return 0.0;
    if (i < n && (text[i] == u'E' || text[i] == u'e' || text[i] == u'D' || text[i] == u'd')) {
        int j = i + 1;
        QString exponent;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            exponent += text[j++];
        while (j < n && text[j].isDigit() && text[j].unicode() < 128)
            exponent += text[j++];
        // An exponent without digits is dropped: "1E+" reads as 1.
        if (!exponent.isEmpty() && exponent != u"+" && exponent != u"-")
            digits += u'e' + exponent;
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0.0;
}

double Divide(double numerator, double denominator)
{
    if (denominator == 0.0)
        raiseError(numerator == 0.0 ? vbErr::Overflow : vbErr::DivisionByZero);
    const double r = numerator / denominator;
    // Finite operands can still overflow, as in 1e308 / 1e-10.
    if (std::isinf(r))
        raiseError(vbErr::Overflow);
    return r;
}

std::int32_t IntDivide(double numerator, double denominator)
{
    // Rounding comes before the zero test: 7.5 by 2.5 is 8 / 2 = 4, and a divisor of 0.5 counts as
    // zero.
    const std::int32_t a = CLng(numerator);
    const std::int32_t b = CLng(denominator);
    if (b == 0)
        raiseError(vbErr::DivisionByZero);
    // The quotient 2147483648 has no 32-bit form, and the division would be undefined.
    if (a == std::numeric_limits<std::int32_t>::min() && b == -1)
        raiseError(vbErr::Overflow);
    return a / b;
}

std::int32_t Mod(double numerator, double denominator)
{
    const std::int32_t a = CLng(numerator);
    const std::int32_t b = CLng(denominator);
    if (b == 0)
        raiseError(vbErr::DivisionByZero);
    // Any remainder by -1 is 0; answering here avoids the undefined smallest value % -1.
    if (b == -1)
        return 0;
    // The sign follows the numerator: -7 by 3 gives -1.
    return a % b;
}

namespace {

// Digits with at most one separator out of `separators`, at least one digit; the text read in C form.
std::optional<double> plainDecimal(QStringView text, std::initializer_list<QChar> separators)
{
    QString c;
    bool digit = false;
    bool separator = false;
    for (const QChar ch : text) {
        if (ch >= u'0' && ch <= u'9') {
            digit = true;
            // A second separator, even a different one, falls through to the refusal.
            c += ch;
        } else if (std::find(separators.begin(), separators.end(), ch) != separators.end() && !separator) {
            separator = true;
            c += u'.';
        } else {
            return std::nullopt;
        }
    }
    if (!digit)
        return std::nullopt;
    bool ok = false;
    const double v = c.toDouble(&ok);
    // A digit string too long for a double is refused rather than returned as infinity.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

std::optional<double> numberFromText(const QString &text)
{
    qsizetype i = 0;
    // Only leading spaces are skipped; a trailing one makes plainDecimal refuse the text.
    while (i < text.size() && text[i] == u' ')
        ++i;
    return plainDecimal(QStringView(text).mid(i), {QChar(u'.'), QChar(u',')});
}

std::optional<std::int16_t> wholeNumberFromText(const QString &text)
{
    const auto v = numberFromText(text);
    if (!v)
        return std::nullopt;
    const double r = std::nearbyint(*v);
    if (r < -32768.0 || r > 32767.0)
        return std::nullopt;
    return static_cast<std::int16_t>(r);
}

QString typedNumberFault(const QString &text)
{
    // The optional is tested for presence, not value, so "0" is no fault, but a text of blanks
    // alone is.
    if (text.isEmpty() || numberFromText(text))
        return QString();
    return QStringLiteral("„%1“ ist keine Zahl. Bitte nur Ziffern und höchstens ein Komma oder einen Punkt "
                          "als Dezimaltrennzeichen eingeben, ohne Tausendertrennzeichen.")
        .arg(text);
}

namespace {

QChar decimalSeparatorOf(const QLocale &locale)
{
    return locale.decimalPoint().isEmpty() ? QChar(u'.') : locale.decimalPoint().at(0);
}

// A number field without its blanks and sign; nothing when it holds no digits with at most one of the
// separators.
std::optional<double> unsignedField(const QString &text, std::initializer_list<QChar> separators)
{
    QStringView t = QStringView(text).trimmed();
    // One sign is removed and nothing trimmed after it, so "- 5" and "--5" are refused.
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+'))
        t = t.mid(1);
    return plainDecimal(t, separators);
}

} // namespace

double numberFromFileField(const QString &text, const QLocale &locale)
{
    const std::optional<double> v = unsignedField(text, {decimalSeparatorOf(locale)});
    if (!v)
        raiseError(vbErr::TypeMismatch);
    // unsignedField dropped the sign, so it is looked up again in the text.
    return QStringView(text).trimmed().startsWith(u'-') ? -*v : *v;
}

QString fileNumberProblem(const QString &text, const QLocale &locale)
{
    const QString noNumber = QStringLiteral("ist keine Zahl");
    const QChar expected = decimalSeparatorOf(locale);
    const QChar other = expected == u',' ? QChar(u'.') : QChar(u',');
    if (expected != u'.' && expected != u',')
        return noNumber;
    // Meant for a field already refused: "315" would pass here too and wrongly get the separator
    // hint. With "," expected, "31.5" passes with "." and earns it.
    if (!unsignedField(text, {other}))
        return noNumber;
    return noNumber
        + QStringLiteral(" (die Ländereinstellung des Systems erwartet „%1“ als Dezimaltrennzeichen)")
              .arg(expected);
}
