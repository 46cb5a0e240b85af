/*
 * Renders values and whole statements as readable SQL for messages: displayStatement() walks the
 * statement once and puts displayText() of the next parameter where a placeholder stands.
 */
#include "platform/SqlValue.h"

QString SqlValue::displayText() const
{
    switch (type()) {
    case Type::Null:
        return QStringLiteral("Null");
    case Type::Integer:
        return QString::number(integer());
    case Type::Real:
        return QString::number(real(), 'g', 15);
    case Type::Text: {
        QString quoted = text();
        quoted.replace(u'\'', QLatin1String("''"));
        return u'\'' + quoted + u'\'';
    }
    case Type::Blob:
        return QStringLiteral("<%1 Bytes>").arg(blob().size());
    }
    return {};
}

QString displayStatement(const QString &sql, const SqlParams &params)
{
    QString result;
    result.reserve(sql.size() + 16 * int(params.size()));
    std::size_t next = 0;
    QChar quote;
    for (const QChar c : sql) {
        // Placeholders inside quoted literals or names are text, not parameters.
        if (!quote.isNull()) {
            // A doubled quote closes the literal and reopens it at once, so the question mark in
            // 'it''s ?' still counts as text.
            if (c == quote)
                quote = QChar();
            result += c;
        } else if (c == u'\'' || c == u'"' || c == u'[') {
            quote = c == u'[' ? QChar(u']') : c;
            result += c;
        } else if (c == u'?' && next < params.size()) {
            // Reached only while parameters remain; a placeholder beyond the last one stays "?".
            result += params[next++].displayText();
        } else {
            result += c;
        }
    }
    return result;
}
