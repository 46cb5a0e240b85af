#include "import/ImportMessages.h"

QString importPlaceMessage(const QString &fileName, long long line, const QString &column,
                           const QString &value, const QString &problem)
{
    QString text = QStringLiteral("%1, Zeile %2").arg(fileName).arg(line);
    if (!column.isEmpty())
        text += QStringLiteral(", Spalte ") + column;
    text += QStringLiteral(": ");
    if (!value.isEmpty()) {
        QString shown = value.size() > importMessageValueLength
            ? value.left(importMessageValueLength) + QStringLiteral("…")
            : value;
        // Control and format characters of a broken file would garble the message box (U+202E turns
        // the rest of the line around).
        for (QChar &c : shown)
            if (const QChar::Category category = c.category(); category == QChar::Other_Control
                || category == QChar::Other_Format || category == QChar::Separator_Line
                || category == QChar::Separator_Paragraph)
                c = QChar(0xFFFD);
        text += QStringLiteral("„") + shown + QStringLiteral("“ ");
    }
    text += problem;
    // One sentence, which the messages join with others ("… Der Import ist abgebrochen").
    if (!text.endsWith(u'.') && !text.endsWith(u'!') && !text.endsWith(u'?'))
        text += u'.';
    return text;
}

QString lineTooLongProblem(qint64 longestLine, const QString &ofWhat)
{
    return QStringLiteral("die Zeile ist länger als %1 Byte; so lang kann keine Zeile %2 sein")
        .arg(longestLine)
        .arg(ofWhat);
}
