#pragma once

#include <QString>
#include <cstdint>
#include <exception>

// Run-time error numbers of the original platform that the program raises or traps.
namespace vbErr {
constexpr std::int32_t InvalidCall = 5;
constexpr std::int32_t Overflow = 6;
constexpr std::int32_t SubscriptOutOfRange = 9;
constexpr std::int32_t DivisionByZero = 11;
constexpr std::int32_t TypeMismatch = 13;
constexpr std::int32_t InternalError = 51;
constexpr std::int32_t InvalidUseOfNull = 94;
// A failed action on data (constraint, type, read-only), as the database engine numbers it.
constexpr std::int32_t DatabaseAction = -2147467259;
} // namespace vbErr

// An error as the original platform reports it: number, description and source.
class RuntimeError : public std::exception
{
public:
    RuntimeError(std::int32_t number, const QString &description = {}, const QString &source = {});

    std::int32_t number() const { return m_number; }
    const QString &description() const { return m_description; }
    const QString &source() const { return m_source; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    std::int32_t m_number;
    QString m_description;
    QString m_source;
    QByteArray m_what;
};

// The German description of a run-time error number (empty for numbers without a text of their own).
QString standardErrorDescription(std::int32_t number);

// Raises the run-time error; the description defaults to the standard text of the number.
[[noreturn]] void raiseError(std::int32_t number, const QString &description = {},
                             const QString &source = {});
