#include "foundation/ImportLimits.h"

#include <cmath>

bool isPossiblePlotArea(double hectares)
{
    // The records hold areas as singles: 1 m² typed in hectares is stored just below 0.0001.
    return std::isfinite(hectares) && static_cast<float>(hectares) >= static_cast<float>(smallestPlotAreaHa);
}

int latestSurveyYear()
{
    return Today().year() + 1;
}

bool isPossibleSurveyDate(const Date &date)
{
    if (!date.isValid())
        return false;
    const int year = date.year();
    return year >= earliestSurveyYear && year <= latestSurveyYear();
}

QString impossibleSurveyDateProblem()
{
    return QStringLiteral("ist kein mögliches Aufnahmedatum (%1 bis %2)")
        .arg(earliestSurveyYear)
        .arg(latestSurveyYear());
}

QString possibleSurveyDateSql(const QString &column)
{
    // CASE, not AND: SQLite does not promise to test IsDate before Year(), which stops on no date.
    return QStringLiteral("(CASE WHEN IsDate(%1) THEN Year(%1) BETWEEN %2 AND %3 ELSE 0 END)")
        .arg(column)
        .arg(earliestSurveyYear)
        .arg(latestSurveyYear());
}

std::optional<QString> keyTextProblem(const QString &key)
{
    if (key.isEmpty())
        return QStringLiteral("fehlt");
    if (key.size() > longestKeyText)
        return QStringLiteral("ist zu lang (%1 Zeichen, höchstens %2)").arg(key.size()).arg(longestKeyText);
    bool blank = true;
    for (const char32_t c : key.toUcs4()) {
        switch (QChar::category(c)) {
        case QChar::Other_Control:
            return QStringLiteral("enthält Steuerzeichen");
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return QStringLiteral("enthält das unsichtbare Zeichen U+%1")
                .arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
        default:
            blank = blank && QChar::isSpace(c);
        }
    }
    if (blank)
        return QStringLiteral("besteht nur aus Leerzeichen");
    return std::nullopt;
}
