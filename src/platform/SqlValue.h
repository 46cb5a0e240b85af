#pragma once

// One value as the database layer moves it: Null, a whole number, a floating-point number, a text or
// bytes. Statement parameters are SqlValues, and so is every cell of a recordset.
//
// Conversions follow the database conventions of the program: flags (bool) go in as -1 / 0, dates as
// ISO text "YYYY-MM-DD" (with " HH:MM:SS" only when a time is present), 16/32-bit integers as whole
// numbers, singles and doubles as floating-point numbers.
#include "platform/VbDate.h"

#include <QByteArray>
#include <QString>
#include <concepts>
#include <cstdint>
#include <variant>
#include <vector>

class SqlValue
{
public:
    enum class Type { Null, Integer, Real, Text, Blob };

    SqlValue() = default;
    SqlValue(std::nullptr_t) { }
    SqlValue(bool flag)
        : m_value(static_cast<std::int64_t>(flag ? -1 : 0))
    { }
    template<std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) SqlValue(T value)
        : m_value(static_cast<std::int64_t>(value))
    { }
    template<std::floating_point T>
    SqlValue(T value)
        : m_value(static_cast<double>(value))
    { }
    SqlValue(const QString &text)
        : m_value(text)
    { }
    SqlValue(const char *text)
        : m_value(QString::fromUtf8(text))
    { }
    SqlValue(const Date &date)
        : m_value(toIsoText(date))
    { }
    SqlValue(const QByteArray &bytes)
        : m_value(bytes)
    { }

    Type type() const { return static_cast<Type>(m_value.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Raw access; only valid for the matching type.
    std::int64_t integer() const { return std::get<std::int64_t>(m_value); }
    double real() const { return std::get<double>(m_value); }
    const QString &text() const { return std::get<QString>(m_value); }
    const QByteArray &blob() const { return std::get<QByteArray>(m_value); }

    // The value as an SQL literal, for messages only (never to build statements).
    QString displayText() const;

    bool operator==(const SqlValue &) const = default;

private:
    std::variant<std::monostate, std::int64_t, double, QString, QByteArray> m_value;
};

// The parameters of one statement, in the order of its "?" placeholders.
using SqlParams = std::vector<SqlValue>;

// The statement with its parameters written in place, for error messages only.
QString displayStatement(const QString &sql, const SqlParams &params);
