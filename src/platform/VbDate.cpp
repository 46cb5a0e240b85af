/*
 * Converts between calendar days and serials, doubles that count days from 1899-12-30 with the
 * time of day as the fraction, and reads and writes them as text. QDate does the calendar work,
 * and a fixed Julian-day offset links the two counts. floor() splits a serial into day and time,
 * so the time counts forward from midnight for negative serials too. parseDate() answers a text
 * that is no date with an empty optional, while DateValue(), DateSerial() and the Year() group
 * raise numbered errors.
 */
#include "platform/VbDate.h"
#include "platform/RuntimeError.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdio>

namespace {
constexpr qint64 julianDayOfZeroDate = 2415019; // 1899-12-30

// Only a year written with one or two digits gets a century: 29 becomes 2029, 30 becomes 1930. The
// digit count comes separately, so "0098" stays 98 and parseDate() then refuses it.
int expandYear(int year, int digits)
{
    if (digits > 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}
} // namespace

Date Date::fromYmd(int year, int month, int day)
{
    return fromQDate(QDate(year, month, day));
}

Date Date::fromQDate(const QDate &date)
{
    return Date(static_cast<double>(date.toJulianDay() - julianDayOfZeroDate));
}

bool Date::isValid() const
{
    // Also false for NaN, so that no cast below sees a value outside its type.
    return m_serial >= firstSerial && m_serial < endSerial;
}

QDate Date::toQDate() const
{
    if (!isValid())
        return {};
    return QDate::fromJulianDay(static_cast<qint64>(std::floor(m_serial)) + julianDayOfZeroDate);
}

QDateTime Date::toQDateTime() const
{
    if (!isValid())
        return {};
    const double fraction = m_serial - std::floor(m_serial);
    // A fraction less than half a second before midnight rounds to 86400, which addSecs() wraps to
    // 00:00 of the same day; hasTime() takes the remainder by 86400 to agree with that.
    const int secs = static_cast<int>(std::lround(fraction * 86400.0));
    return QDateTime(toQDate(), QTime(0, 0).addSecs(secs));
}

bool Date::hasTime() const
{
    if (!isValid())
        return false;
    return std::lround((m_serial - std::floor(m_serial)) * 86400.0) % 86400 != 0;
}

namespace {
// Hands back the reference it was given, here to a caller's temporary that lives only until the
// end of the caller's full expression.
const QDate &checkedDay(const QDate &date)
{
    if (!date.isValid())
        raiseError(vbErr::InvalidCall);
    return date;
}
} // namespace

int Year(const Date &d)
{
    return checkedDay(d.toQDate()).year();
}
int Month(const Date &d)
{
    return checkedDay(d.toQDate()).month();
}
int Day(const Date &d)
{
    return checkedDay(d.toQDate()).day();
}

Date DateSerial(int year, int month, int day)
{
    if (year >= 0 && year < 100)
        year = expandYear(year, 2);
    // Roll months outside 1..12 into the year, then add the days to the first of the month; in 64 bits,
    // as any int month or day is allowed.
    qint64 m0 = qint64(month) - 1;
    // Division rounding down, where C++ rounds towards zero: month 0 gives m0 = -1, so one year
    // back and, below, m0 = 11 for December; month 14 gives m0 = 13, so one year on and February.
    const qint64 y = qint64(year) + (m0 >= 0 ? m0 / 12 : -((11 - m0) / 12));
    m0 = ((m0 % 12) + 12) % 12;
    if (y < 100 || y > 9999)
        raiseError(vbErr::InvalidCall);
    const Date first = Date::fromQDate(QDate(int(y), int(m0) + 1, 1));
    // Day 0 lands on the last day of the month before, day 32 of a 31-day month on the first of
    // the next.
    const Date result(first.serial() + (double(day) - 1.0));
    if (!result.isValid())
        raiseError(vbErr::InvalidCall);
    return result;
}

Date Today()
{
    return Date::fromQDate(QDate::currentDate());
}

std::optional<Date> parseDate(const QString &input)
{
    const QString text = input.trimmed();
    static const QRegularExpression german(
        QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{2}|\d{4})(?:[ T]+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    static const QRegularExpression iso(
        QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T]+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    int y = 0, m = 0, d = 0;
    // Both patterns put hour, minute and second into groups 4 to 6, so one piece of code reads the
    // time whichever matched.
    int timeGroup = 4;
    QRegularExpressionMatch match = german.match(text);
    if (match.hasMatch()) {
        d = match.captured(1).toInt();
        m = match.captured(2).toInt();
        y = expandYear(match.captured(3).toInt(), match.captured(3).size());
    } else {
        match = iso.match(text);
        if (!match.hasMatch())
            return std::nullopt;
        y = match.captured(1).toInt();
        m = match.captured(2).toInt();
        d = match.captured(3).toInt();
    }
    // QDate refuses days the calendar lacks, such as 31.2., which the patterns let through.
    const QDate date(y, m, d);
    if (!date.isValid() || y < 100)
        return std::nullopt;
    double serial = Date::fromQDate(date).serial();
    if (match.hasCaptured(timeGroup)) {
        const int hh = match.captured(timeGroup).toInt();
        const int mm = match.captured(timeGroup + 1).toInt();
        const int ss = match.hasCaptured(timeGroup + 2) ? match.captured(timeGroup + 2).toInt() : 0;
        if (hh > 23 || mm > 59 || ss > 59)
            return std::nullopt;
        serial += (hh * 3600 + mm * 60 + ss) / 86400.0;
    }
    return Date(serial);
}

Date DateValue(const QString &text)
{
    const auto d = parseDate(text);
    if (!d)
        raiseError(vbErr::TypeMismatch);
    return Date(std::floor(d->serial()));
}

QString toIsoText(const Date &d)
{
    const QDate date = d.toQDate();
    // Written directly: this runs for every date bound to a statement, and the locale's formatter is slow.
    QString text;
    if (const int year = date.year(); date.isValid() && year >= 1 && year <= 9999) {
        char digits[11];
        std::snprintf(digits, sizeof digits, "%04d-%02d-%02d", year, date.month(), date.day());
        text = QString::fromLatin1(digits, 10);
    } else {
        text = date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (d.hasTime())
        text += u' ' + d.toQDateTime().time().toString(QStringLiteral("HH:mm:ss"));
    return text;
}

std::optional<Date> fromIsoText(const QString &text)
{
    return parseDate(text);
}

QString shortDateText(const Date &d, const QLocale &locale)
{
    QString pattern = locale.dateFormat(QLocale::ShortFormat);
    // The program shows survey years: always four digits, as the original's regional settings did.
    if (!pattern.contains(QLatin1String("yyyy")))
        pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return locale.toString(d.toQDate(), pattern);
}
