/*
 * Turns an error number into a C++ exception: raiseError throws it, and the constructor fills an
 * empty description from the German table.
 */
#include "platform/RuntimeError.h"

RuntimeError::RuntimeError(std::int32_t number, const QString &description, const QString &source)
    : m_number(number)
    , m_description(description.isEmpty() ? standardErrorDescription(number) : description)
    , m_source(source)
{
    // Built here so that what() can hand out a pointer without allocating; number 6 alone gives "6
    // (Überlauf)". The description goes in last, so a "%1" inside it stays as it is.
    m_what = QStringLiteral("%1 (%2)").arg(m_number).arg(m_description).toUtf8();
}

QString standardErrorDescription(std::int32_t number)
{
    switch (number) {
    case vbErr::InvalidCall:
        return QStringLiteral("Unzulässiger Prozeduraufruf oder ungültiges Argument");
    case vbErr::Overflow:
        return QStringLiteral("Überlauf");
    case vbErr::SubscriptOutOfRange:
        return QStringLiteral("Index außerhalb des gültigen Bereichs");
    case vbErr::DivisionByZero:
        return QStringLiteral("Division durch Null");
    case vbErr::TypeMismatch:
        return QStringLiteral("Typen unverträglich");
    case vbErr::InternalError:
        return QStringLiteral("Interner Fehler");
    case vbErr::InvalidUseOfNull:
        return QStringLiteral("Unzulässige Verwendung von Null");
    default:
        // DatabaseAction ends here too: without a description of its own, its what() reads
        // "-2147467259 ()".
        return {};
    }
}

void raiseError(std::int32_t number, const QString &description, const QString &source)
{
    throw RuntimeError(number, description, source);
}
