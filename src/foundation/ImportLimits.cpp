#include "foundation/ImportLimits.h"

#include <QList>
#include <QLocale>
#include <algorithm>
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
    return isPossibleSurveyDate(date, Today());
}

bool isPossibleSurveyDate(const Date &date, const Date &today)
{
    if (!date.isValid())
        return false;
    const int year = date.year();
    return year >= earliestSurveyYear && year <= today.year() + 1;
}

QString impossibleSurveyDateProblem()
{
    return QStringLiteral("ist kein mögliches Aufnahmedatum (%1 bis %2)")
        .arg(earliestSurveyYear)
        .arg(latestSurveyYear());
}

bool isPossibleLeavingDate(const Date &date)
{
    return isPossibleLeavingDate(date, Today());
}

bool isPossibleLeavingDate(const Date &date, const Date &today)
{
    return date.isValid() && date.year() >= earliestSurveyYear && dayNumber(date) <= dayNumber(today);
}

QString impossibleLeavingDateProblem()
{
    return QStringLiteral("ist kein mögliches Ausscheidedatum (%1 bis heute)").arg(earliestSurveyYear);
}

std::optional<QString> leavingBeforeSurveyProblem(const Date &leaving, const Date &firstSurvey)
{
    if (dayNumber(leaving) >= dayNumber(firstSurvey))
        return std::nullopt;
    return QStringLiteral("liegt vor der ersten Aufnahme des Baums (%1)").arg(shortDateText(firstSurvey));
}

namespace {

QString asRead(double value, const QLocale &locale)
{
    const double size = std::abs(value);
    const bool plain = value == 0.0 || (size >= 1e-4 && size < 1e15);
    return locale.toString(value, plain ? 'f' : 'g', QLocale::FloatingPointShortest);
}

} // namespace

QString numberAsRead(double value)
{
    return asRead(value, QLocale());
}

QString namingNumberAsRead(double value)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return asRead(value, locale);
}

QString possibleSurveyDateSql(const QString &column)
{
    // CASE, not AND: SQLite does not promise to test IsDate before Year(), which stops on no date.
    return QStringLiteral("(CASE WHEN IsDate(%1) THEN Year(%1) BETWEEN %2 AND %3 ELSE 0 END)")
        .arg(column)
        .arg(earliestSurveyYear)
        .arg(latestSurveyYear());
}

namespace {

// A character that shows nothing of its own where a key is listed: a blank, a filler that is drawn blank,
// a mark that only combines with a letter, a character of private use (no font shows it as anything) or
// the replacement character of text that could not be read.
bool showsNothingOfItsOwn(char32_t c)
{
    switch (c) {
    case U'\u115F': // Hangul choseong filler
    case U'\u1160': // Hangul jungseong filler
    case U'\u2800': // Braille pattern blank
    case U'\u3164': // Hangul filler
    case U'\uFFA0': // halfwidth Hangul filler
    case U'\uFFFD': // replacement character
        return true;
    default:
        break;
    }
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_PrivateUse:
        return true;
    default:
        return QChar::isSpace(c);
    }
}

// A text that shows nothing where it is listed: "fehlt", "besteht nur aus Leerzeichen" or "enthält kein
// sichtbares Zeichen"; nothing for a text with a character that shows.
std::optional<QString> showsNothingProblem(const QList<uint> &characters)
{
    if (characters.isEmpty())
        return QStringLiteral("fehlt");
    if (std::all_of(characters.begin(), characters.end(), [](char32_t c) { return QChar::isSpace(c); }))
        return QStringLiteral("besteht nur aus Leerzeichen");
    if (std::all_of(characters.begin(), characters.end(), showsNothingOfItsOwn))
        return QStringLiteral("enthält kein sichtbares Zeichen");
    return std::nullopt;
}

} // namespace

std::optional<QString> keyTextProblem(const QString &key)
{
    if (key.isEmpty())
        return QStringLiteral("fehlt");
    if (key.size() > longestKeyText)
        return QStringLiteral("ist zu lang (%1 Zeichen, höchstens %2)").arg(key.size()).arg(longestKeyText);
    const QList<uint> characters = key.toUcs4();
    for (const char32_t c : characters) {
        switch (QChar::category(c)) {
        case QChar::Other_Control:
            return QStringLiteral("enthält Steuerzeichen");
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return QStringLiteral("enthält das unsichtbare Zeichen U+%1")
                .arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
        default:
            break;
        }
    }
    if (const std::optional<QString> problem = showsNothingProblem(characters))
        return problem;
    if (QChar::isSpace(characters.last()))
        return QStringLiteral("endet mit einem Leerzeichen");
    return std::nullopt;
}

std::optional<QString> plotNameProblem(const QString &name)
{
    return showsNothingProblem(name.toUcs4());
}

std::optional<QString> keyPlotNameProblem(const QString &key, const QString &name)
{
    const std::optional<QString> problem = plotNameProblem(name);
    if (!problem)
        return std::nullopt;
    if (name.size() >= key.size() || !key.startsWith(name))
        return QStringLiteral("nennt keine Versuchsfläche (der Name %1)").arg(*problem);
    return QStringLiteral("nennt keine Versuchsfläche (der Name vor „%1“ %2)")
        .arg(key.at(name.size()), *problem);
}
