#pragma once

// Dates as the original platform counts them: days since 1899-12-30 as a double, the fraction
// being the time of day.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cmath>
#include <optional>

class Date
{
public:
    // The dates the original can hold: 100-01-01 up to 9999-12-31 (the serial before 10000-01-01).
    static constexpr double firstSerial = -657434.0;
    static constexpr double endSerial = 2958466.0;

    Date() = default;
    explicit constexpr Date(double serial)
        : m_serial(serial)
    { }
    static Date fromYmd(int year, int month, int day);
    static Date fromQDate(const QDate &date);

    constexpr double serial() const { return m_serial; }
    // False for a serial that is not finite or lies outside 100-01-01 .. 9999-12-31: no date.
    bool isValid() const;
    // The calendar day, without the time of day; an invalid QDate (year 0) when no date.
    QDate toQDate() const;
    QDateTime toQDateTime() const;
    int year() const { return toQDate().year(); }
    int month() const { return toQDate().month(); }
    int day() const { return toQDate().day(); }
    bool hasTime() const;
    // The same calendar day (the time of day is ignored).
    bool sameDay(const Date &other) const { return toQDate() == other.toQDate(); }

    auto operator<=>(const Date &) const = default;

private:
    double m_serial = 0.0;
};

// Error 5 when the value is no date.
int Year(const Date &d);
int Month(const Date &d);
int Day(const Date &d);
// DateSerial as the original computes it: months and days outside their range roll over; error 5 when
// the result lies outside 100-01-01 .. 9999-12-31.
Date DateSerial(int year, int month, int day);
Date Today();

// Reads the dates users type and files hold: "15.05.1998", "15.5.98", "1998-05-15", with or without
// a time "hh:mm[:ss]". Two-digit years 00-29 are 2000-2029, 30-99 are 1930-1999; four-digit years
// below 100 are no date.
std::optional<Date> parseDate(const QString &text);
// DateValue of the original: the day of a date text; error 13 when the text is no date.
Date DateValue(const QString &text);
// The calendar day of a date as a whole number: its serial without the time of day.
inline int dayNumber(const Date &d)
{
    return int(std::floor(d.serial()));
}

// ISO text for the database: "YYYY-MM-DD", with " HH:MM:SS" only when a time is present.
QString toIsoText(const Date &d);
std::optional<Date> fromIsoText(const QString &text);

// The short-date text of the locale ("ddddd"), with a four-digit year.
QString shortDateText(const Date &d, const QLocale &locale = QLocale());
