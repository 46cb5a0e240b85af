#include "database/ModdbManagImport.h"

#include "database/ModdbManag.h"
#include "foundation/DataEnv1.h"
#include "foundation/ImportLimits.h"
#include "foundation/LastingState.h"
#include "foundation/modAdoFM.h"
#include "platform/Conversions.h"
#include "platform/RuntimeError.h"
#include "platform/SqlFunctions.h"

#include <QHash>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// One project column and where its value comes from: a department column, or (with no column named)
// a fixed value.
struct ColumnCopy
{
    QString target;
    QString source;
    SqlValue fixed = {};
};

// How the rows of a table are told apart: per key column, the value as the program compares it.
enum class KeyKind {
    Number, // a tree number
    Single, // a diameter class, read as a 32-bit float
    NumberOrText, // a counter: a number when it is one, else a text
    Day, // a survey date: its calendar day, whatever time it is written with
    Text // a key text, without regard to case as the database compares keys
};

// What of its plot a key names. A row whose key names none of the plot's belongs to nothing the program
// reads with the plot: a calipering of a tree without a Baum row, a tally of a collective or species the
// plot does not have, is left out of every evaluation.
enum class PlotPart { None, Survey, Collective, Species, Tree };

// How a message names a part of the plot: none of it (what a key names, what the plot has), one, several.
struct PartWords
{
    const char *none;
    const char *one;
    const char *many;
};

constexpr PartWords partWords(PlotPart part)
{
    switch (part) {
    case PlotPart::Survey:
        return {"keine Aufnahme", "die Aufnahme vom %1", "die Aufnahmen vom %1 und %2"};
    case PlotPart::Collective:
        return {"kein Kollektiv", "das Kollektiv %1", "die Kollektive %1 und %2"};
    case PlotPart::Species:
        return {"keine Baumart", "die Baumart %1", "die Baumarten %1 und %2"};
    case PlotPart::Tree:
        return {"keinen Baum", "den Baum %1", "%1 Bäume mit den Nummern %2 bis %3"};
    case PlotPart::None:
        break;
    }
    return {"", "", ""};
}

struct KeyColumn
{
    const char16_t *column;
    KeyKind kind;
    const char *label; // how a message names the row by it: "Baum %1"
    PlotPart names = PlotPart::None;
};

// In the order a message names a row by them.
constexpr KeyColumn treeKey {u"KeyBNr", KeyKind::Number, "Baum %1", PlotPart::Tree};
constexpr KeyColumn counterKey {u"KeyCounter", KeyKind::NumberOrText, "Höhe Nr. %1"};
constexpr KeyColumn speciesKey {u"KeyBaumart", KeyKind::Text, "Baumart %1", PlotPart::Species};
constexpr KeyColumn collectiveKey {u"KeyKollektiv", KeyKind::Text, "Kollektiv %1", PlotPart::Collective};
constexpr KeyColumn surveyKey {u"KeyAufnahme", KeyKind::Day, "Aufnahme vom %1", PlotPart::Survey};
constexpr KeyColumn classKey {u"KeyDuStufe", KeyKind::Single, "Stufe %1 cm"};
constexpr int longestKey = 4;

struct ImportedTable
{
    QString name;
    // The department columns after IDFeld, in the order of the query; none for DatQuelle, which is
    // not read from the department.
    QStringList query;
    // The project columns after KeyFeld, in the order they are set.
    std::vector<ColumnCopy> columns;
    // A plot holds one row per value of these columns (none: one row in all). Two rows of one key would
    // count twice, or the second would be read in place of the first.
    std::vector<KeyColumn> key;
    const char *repeated = nullptr; // what two rows of one key share, as the refusal says it
    std::vector<const char16_t *> shown; // the columns that tell two such rows apart
    // What of the plot the table's rows are (its surveys, collectives, species, trees), which the keys of
    // the other tables name.
    PlotPart defines = PlotPart::None;
};

const std::vector<ImportedTable> &importedTables()
{
    static const std::vector<ImportedTable> tables = {
        // VflName and FeldNr are read for their checks only: they form the key.
        {QStringLiteral("Feld"),
         {"Hauptbaumart", "Zielsetzung", "VflName", "FeldNr"},
         {{"Hauptbaumart", "Hauptbaumart"},
          {"Zielsetzung", "Zielsetzung"},
          {"dQuelle", {}, std::int16_t(fieldSource::DepartmentDatabase)}},
         {},
         "zwei Zeilen für dieselbe Versuchsfläche",
         {u"Hauptbaumart", u"Zielsetzung", u"VflName", u"FeldNr"}},
        {QStringLiteral("DatQuelle"),
         {},
         {{"dQuelle", {}, std::int16_t(fieldSource::DepartmentDatabase)},
          {"dQuelletext", {}, QStringLiteral("Vfl")}},
         {},
         nullptr,
         {}},
        {QStringLiteral("Kollektiv"),
         {"KeyKollektiv", "KollektivArt", "KollektivName", "Beschreibung"},
         {{"KeyKollektiv", "KeyKollektiv"},
          {"KollektivArt", "KollektivArt"},
          {"KollektivName", "KollektivName"},
          {"Beschreibung", "Beschreibung"}},
         {collectiveKey},
         "zwei Zeilen für dasselbe Kollektiv",
         {u"KollektivArt", u"KollektivName", u"Beschreibung"},
         PlotPart::Collective},
        {QStringLiteral("Aufnahme"),
         {"KeyAufnahme", "Feldgroesse", "Einwuchs", "AufnahmeNr"},
         {{"KeyAufnahme", "KeyAufnahme"},
          {"Feldgroesse", "Feldgroesse"},
          {"Einwuchs", "Einwuchs"},
          {"AufnahmeNr", "AufnahmeNr"}},
         {surveyKey},
         "zwei Zeilen mit demselben Aufnahmedatum",
         {u"Feldgroesse"},
         PlotPart::Survey},
        {QStringLiteral("Baum"),
         {"KeyBNr", "Baumart", "IDAusscheideGrund", "AusscheideDatum", "Keimjahr"},
         {{"KeyBNr", "KeyBNr"},
          {"Baumart", "Baumart"},
          {"AusscheideGrund", "IDAusscheideGrund"},
          {"AusscheideDatum", "AusscheideDatum"},
          {"Keimjahr", "Keimjahr"}},
         {treeKey},
         "zwei Zeilen mit derselben Baumnummer",
         {u"Baumart"},
         PlotPart::Tree},
        {QStringLiteral("Baumarten"),
         {"KeyKollektiv", "KeyBaumart", "Keimjahr"},
         {{"KeyKollektiv", "KeyKollektiv"}, {"KeyBaumart", "KeyBaumart"}, {"Keimjahr", "Keimjahr"}},
         {speciesKey, collectiveKey},
         "zwei Zeilen für dieselbe Baumart im selben Kollektiv",
         {u"Keimjahr"},
         PlotPart::Species},
        {QStringLiteral("FlaechenAuswertung"),
         {"KeyKollektiv", "KeyBaumart", "KeyAufnahme", "GBBGesamt", "GvDfGesamt", "DvDfMin", "DvDfMax",
          "H100BB"},
         {{"KeyKollektiv", "KeyKollektiv"},
          {"KeyBaumart", "KeyBaumart"},
          {"KeyAufnahme", "KeyAufnahme"},
          {"GBBGesamt", "GBBGesamt"},
          {"GvDfGesamt", "GvDfGesamt"},
          {"DvDfMin", "DvDfMin"},
          {"DvDfMax", "DvDfMax"},
          {"H100BB", "H100BB"}},
         {speciesKey, collectiveKey, surveyKey},
         "zwei Zeilen für dieselbe Baumart im selben Kollektiv und in derselben Aufnahme",
         {u"DvDfMin", u"DvDfMax"}},
        {QStringLiteral("HoehenkurvePara"),
         {"KeyKollektiv", "KeyBaumart", "KeyAufnahme", "Param1", "Param2", "Param3", "Dmin", "Dmax"},
         {{"KeyKollektiv", "KeyKollektiv"},
          {"KeyBaumart", "KeyBaumart"},
          {"KeyAufnahme", "KeyAufnahme"},
          {"Param1", "Param1"},
          {"Param2", "Param2"},
          {"Param3", "Param3"},
          {"Dmin", "Dmin"},
          {"Dmax", "Dmax"}},
         {speciesKey, collectiveKey, surveyKey},
         "zwei Zeilen für dieselbe Baumart im selben Kollektiv und in derselben Aufnahme",
         {u"Param1", u"Param2", u"Param3"}},
        {QStringLiteral("HoehenNum"),
         {"KeyAufnahme", "KeyBNr", "HoeheGesamt_m"},
         {{"KeyAufnahme", "KeyAufnahme"}, {"KeyBNr", "KeyBNr"}, {"HoeheGesamt", "HoeheGesamt_m"}},
         {treeKey, surveyKey},
         "zwei Zeilen für denselben Baum in derselben Aufnahme",
         {u"HoeheGesamt_m"}},
        {QStringLiteral("HoehenUnnum"),
         {"KeyAufnahme", "KeyCounter", "Baumart", "Durchmesser_mm", "HoeheGesamt_m"},
         {{"KeyCounter", "KeyCounter"},
          {"KeyAufnahme", "KeyAufnahme"},
          {"Baumart", "Baumart"},
          {"Durchmesser", "Durchmesser_mm"},
          {"HoeheGesamt", "HoeheGesamt_m"}},
         {counterKey, surveyKey},
         "zwei Zeilen mit derselben Höhennummer in derselben Aufnahme",
         {u"Baumart", u"Durchmesser_mm", u"HoeheGesamt_m"}},
        {QStringLiteral("Klupp"),
         {"KeyAufnahme", "KeyBNr", "D1_mm", "D2_mm"},
         {{"KeyAufnahme", "KeyAufnahme"}, {"KeyBNr", "KeyBNr"}, {"D1", "D1_mm"}, {"D2", "D2_mm"}},
         {treeKey, surveyKey},
         "zwei Zeilen für denselben Baum in derselben Aufnahme",
         {u"D1_mm", u"D2_mm"}},
        {QStringLiteral("Strichliste"),
         {"KeyBaumart", "KeyKollektiv", "KeyAufnahme", "KeyDuStufe", "AnzahlBB", "AnzahlAB"},
         {{"KeyKollektiv", "KeyKollektiv"},
          {"KeyBaumart", "KeyBaumart"},
          {"KeyAufnahme", "KeyAufnahme"},
          {"KeyDuStufe", "KeyDuStufe"},
          {"AnzahlBB", "AnzahlBB"},
          {"AnzahlAB", "AnzahlAB"}},
         {speciesKey, collectiveKey, surveyKey, classKey},
         "zwei Zeilen für dieselbe Baumart im selben Kollektiv, in derselben Aufnahme und Stufe",
         {u"AnzahlBB", u"AnzahlAB"}},
    };
    return tables;
}

// The plot's rows of the department table, e.g. " SELECT Feld.IDFeld, Feld.Hauptbaumart, ... From Feld
// WHERE (Feld.IDFeld = ?)".
QString sourceQuery(const ImportedTable &table)
{
    QString sql = QStringLiteral(" SELECT %1.IDFeld").arg(table.name);
    for (const QString &column : table.query)
        sql += QStringLiteral(", %1.%2").arg(table.name, column);
    return sql + QStringLiteral(" From %1 WHERE (%1.IDFeld = ?)").arg(table.name);
}

// What a department column may hold, as every importer bounds it (ImportLimits.h).
enum class Bound {
    SurveyDate,
    LeavingDate,
    TreeNumber,
    PlotName,
    KeyText, // a species or collective key
    Counter, // a number, or else a key text
    DiameterMm,
    DiameterCm,
    HeightM,
    Count
};

struct ColumnBound
{
    const char *table;
    const char *column;
    Bound bound;
    // A missing value: refused, or taken as missing (a tree not measured, a reason not known).
    bool required;
};

// The plot's surveys (area and date) are checked on their own, with the messages of the survey.
constexpr ColumnBound columnBounds[] = {
    {"Feld", "VflName", Bound::PlotName, true},
    {"Feld", "FeldNr", Bound::PlotName, true},
    {"Feld", "Hauptbaumart", Bound::KeyText, false},
    // Every key text alike: a collective's key is named by the rows of its species, evaluations and tallies.
    {"Kollektiv", "KeyKollektiv", Bound::KeyText, true},
    {"Baum", "KeyBNr", Bound::TreeNumber, true},
    // A tree without a species drops out of every run.
    {"Baum", "Baumart", Bound::KeyText, true},
    {"Baum", "AusscheideDatum", Bound::LeavingDate, false},
    {"Baumarten", "KeyBaumart", Bound::KeyText, false},
    {"Baumarten", "KeyKollektiv", Bound::KeyText, false},
    {"FlaechenAuswertung", "KeyBaumart", Bound::KeyText, false},
    {"FlaechenAuswertung", "KeyKollektiv", Bound::KeyText, false},
    {"FlaechenAuswertung", "KeyAufnahme", Bound::SurveyDate, true},
    {"HoehenkurvePara", "KeyBaumart", Bound::KeyText, false},
    {"HoehenkurvePara", "KeyKollektiv", Bound::KeyText, false},
    {"HoehenkurvePara", "KeyAufnahme", Bound::SurveyDate, true},
    {"HoehenNum", "KeyAufnahme", Bound::SurveyDate, true},
    {"HoehenNum", "KeyBNr", Bound::TreeNumber, true},
    {"HoehenNum", "HoeheGesamt_m", Bound::HeightM, false},
    {"HoehenUnnum", "KeyAufnahme", Bound::SurveyDate, true},
    // The heights are counted by their counter: a row without one counts for none.
    {"HoehenUnnum", "KeyCounter", Bound::Counter, true},
    // A height or a tally row without a species drops out of every run, as a tree without one.
    {"HoehenUnnum", "Baumart", Bound::KeyText, true},
    {"HoehenUnnum", "Durchmesser_mm", Bound::DiameterMm, false},
    {"HoehenUnnum", "HoeheGesamt_m", Bound::HeightM, false},
    {"Klupp", "KeyAufnahme", Bound::SurveyDate, true},
    {"Klupp", "KeyBNr", Bound::TreeNumber, true},
    {"Klupp", "D1_mm", Bound::DiameterMm, false},
    {"Klupp", "D2_mm", Bound::DiameterMm, false},
    {"Strichliste", "KeyBaumart", Bound::KeyText, true},
    // The tally is read by its collective: a row without one is read by none.
    {"Strichliste", "KeyKollektiv", Bound::KeyText, true},
    {"Strichliste", "KeyAufnahme", Bound::SurveyDate, true},
    {"Strichliste", "KeyDuStufe", Bound::DiameterCm, false},
    {"Strichliste", "AnzahlBB", Bound::Count, false},
    {"Strichliste", "AnzahlAB", Bound::Count, false},
};

[[noreturn]] void refusePlot(const FeldIDSatz &plot, const QString &problem)
{
    throw PlotRefused(QStringLiteral("Die Versuchsfläche „%1“ (Nummer %2) wird nicht importiert: %3.")
                          .arg(plot.KeyFeld, QString::number(plot.IDFeld), problem));
}

// The value as read: a number in the user's notation, in full; anything else as its text.
QString shownValue(const Field &value)
{
    const SqlValue &v = value.value();
    if (v.type() == SqlValue::Type::Integer || v.type() == SqlValue::Type::Real)
        return numberAsRead(value.toDouble());
    return value.textOrEmpty();
}

// The number a field holds; none for a text that is no number.
std::optional<double> numberOf(const Field &value)
{
    const SqlValue &v = value.value();
    if (v.type() == SqlValue::Type::Integer || v.type() == SqlValue::Type::Real)
        return value.toDouble();
    bool ok = false;
    const double number = value.textOrEmpty().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

std::optional<Date> dateOf(const Field &value)
{
    try {
        return value.toDate();
    } catch (const RuntimeError &) {
        return std::nullopt;
    }
}

// One part of a row's key as the program compares it: what it is (so that a number never meets a text's
// identity number) and its value.
enum class PartKind { Null, Number, Text, Day };
using KeyPart = std::pair<PartKind, double>;

struct KeyPartHash
{
    std::size_t operator()(const KeyPart &part) const
    {
        return std::hash<double>()(part.second) * 31u + std::size_t(part.first);
    }
};

// The plot's collectives, species or trees: each key as the program compares it, and as a message shows it.
struct PlotKeys
{
    std::unordered_set<KeyPart, KeyPartHash> parts;
    QStringList shown; // in the order read, each once
    double lowest = 0.0; // of tree numbers
    double highest = 0.0;
};

// What the checks and the copy of one plot read again and again: the department's dates (a handful of
// survey dates stand in every row), today, the identities and problems of key texts, the plot's surveys,
// collectives, species and trees.
class PlotReading
{
public:
    explicit PlotReading(const FeldIDSatz &plot)
        : plot(plot)
    { }

    const FeldIDSatz &plot;
    const Date today = Today();
    // The plot's surveys by day, each with the date its rows are stored under: the day alone, as the
    // program writes a date without a time, so that every reader finds the survey's rows however the
    // department wrote their dates.
    std::map<int, SqlValue> surveys;

    // The date a field holds, none when it holds none; a text is read once.
    std::optional<Date> dateOf(const Field &value)
    {
        if (value.value().type() != SqlValue::Type::Text)
            return ::dateOf(value);
        const QString &text = value.value().text();
        if (const auto known = m_dates.constFind(text); known != m_dates.cend())
            return *known;
        const std::optional<Date> date = ::dateOf(value);
        m_dates.insert(text, date);
        return date;
    }

    // A number for the key text that is the same exactly for texts the database takes as one key.
    int textIdentity(const QString &text)
    {
        if (const auto known = m_texts.constFind(text); known != m_texts.cend())
            return *known;
        const QString folded = textKeyIdentity(text);
        auto identity = m_identities.constFind(folded);
        if (identity == m_identities.cend())
            identity = m_identities.insert(folded, int(m_identities.size()));
        m_texts.insert(text, *identity);
        return *identity;
    }

    // Why the text cannot be a key (keyTextProblem); a text is judged once.
    std::optional<QString> keyTextProblem(const QString &text)
    {
        if (const auto known = m_textProblems.constFind(text); known != m_textProblems.cend())
            return *known;
        const std::optional<QString> problem = ::keyTextProblem(text);
        m_textProblems.insert(text, problem);
        return problem;
    }

    // The keys of the plot's rows that define collectives, species or trees.
    PlotKeys &keys(PlotPart part) { return m_keys[std::size_t(part)]; }

    // Notes a key of a row that defines a part of the plot (value as read, part as compared).
    void noteKey(PlotPart part, const KeyPart &key, const Field &value)
    {
        PlotKeys &known = keys(part);
        if (key.first == PartKind::Null || !known.parts.insert(key).second)
            return;
        known.shown << shownValue(value);
        if (known.parts.size() == 1 || key.second < known.lowest)
            known.lowest = key.second;
        if (known.parts.size() == 1 || key.second > known.highest)
            known.highest = key.second;
    }

    bool has(PlotPart part, const KeyPart &key) { return keys(part).parts.contains(key); }

    // What the plot has of the part: "die Aufnahmen vom 12.10.1995 und 30.09.2005", "das Kollektiv
    // A_Gesamt", "4 Bäume mit den Nummern 1 bis 4".
    QString list(PlotPart part)
    {
        QStringList shown;
        if (part == PlotPart::Survey) {
            for (const auto &survey : surveys)
                shown << shortDateText(Date(survey.first));
        } else {
            shown = keys(part).shown;
        }
        const PartWords words = partWords(part);
        if (shown.isEmpty())
            return QString::fromUtf8(words.none);
        if (shown.size() == 1)
            return QString::fromUtf8(words.one).arg(shown.front());
        // A plot may have thousands of trees: their count and range.
        if (part == PlotPart::Tree)
            return QString::fromUtf8(words.many)
                .arg(QLocale().toString(shown.size()), numberAsRead(keys(part).lowest),
                     numberAsRead(keys(part).highest));
        const QString last = shown.takeLast();
        return QString::fromUtf8(words.many).arg(shown.join(QStringLiteral(", ")), last);
    }

private:
    QHash<QString, std::optional<Date>> m_dates;
    QHash<QString, int> m_texts;
    QHash<QString, int> m_identities;
    QHash<QString, std::optional<QString>> m_textProblems;
    std::array<PlotKeys, 5> m_keys;
};

// Why the value cannot be true under the bound; nothing when it can.
std::optional<QString> boundProblem(PlotReading &reading, Bound bound, const Field &value)
{
    switch (bound) {
    case Bound::SurveyDate:
        if (const std::optional<Date> day = reading.dateOf(value);
            day && isPossibleSurveyDate(*day, reading.today))
            return std::nullopt;
        return impossibleSurveyDateProblem();
    case Bound::LeavingDate:
        if (const std::optional<Date> day = reading.dateOf(value);
            day && isPossibleLeavingDate(*day, reading.today))
            return std::nullopt;
        return impossibleLeavingDateProblem();
    case Bound::PlotName:
        return plotNameProblem(value.textOrEmpty());
    case Bound::KeyText:
        return reading.keyTextProblem(value.textOrEmpty());
    case Bound::Counter:
        if (numberOf(value))
            return std::nullopt;
        return reading.keyTextProblem(value.textOrEmpty());
    default:
        break;
    }
    const std::optional<double> number = numberOf(value);
    if (!number)
        return QStringLiteral("ist keine Zahl");
    const double x = *number;
    switch (bound) {
    case Bound::TreeNumber:
        if (x == std::floor(x) && x >= 1.0 && x <= 32767.0)
            return std::nullopt;
        return QStringLiteral("ist keine Baumnummer (ganze Zahl von 1 bis 32767)");
    case Bound::DiameterMm:
        if (x > 0.0 && x <= largestTreeDiameterCm * 10.0)
            return std::nullopt;
        return QStringLiteral("ist kein möglicher Durchmesser (mehr als 0 bis %1 mm)")
            .arg(largestTreeDiameterCm * 10.0);
    case Bound::DiameterCm:
        if (x > 0.0 && x <= largestTreeDiameterCm)
            return std::nullopt;
        return QStringLiteral("ist kein möglicher Durchmesser (mehr als 0 bis %1 cm)")
            .arg(largestTreeDiameterCm);
    case Bound::HeightM:
        if (x > 0.0 && x <= largestTreeHeightM)
            return std::nullopt;
        return QStringLiteral("ist keine mögliche Höhe (mehr als 0 bis %1 m)").arg(largestTreeHeightM);
    case Bound::Count:
        if (x == std::floor(x) && x >= 0.0 && x <= 32767.0)
            return std::nullopt;
        return QStringLiteral("ist keine mögliche Anzahl (ganze Zahl von 0 bis 32767)");
    default:
        return std::nullopt;
    }
}

// Where a row of the table lies, as the message names it: "Klupp, Baum 4, Aufnahme vom 30.09.2005" (leaving
// out the column `stated`, whose value the message states).
QString rowPlace(const QString &table, const Recordset &rows, const char16_t *stated = nullptr)
{
    QString place = table;
    const auto has = [&](const char16_t *column) {
        for (int i = 0; i < rows.fieldCount(); ++i)
            if (rows.field(i).name().compare(QStringView(column), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    const auto shows = [&](const char16_t *column) {
        return (!stated || QStringView(column) != QStringView(stated)) && has(column)
            && !rows[column].isNull();
    };
    if (shows(u"KeyBNr"))
        place += QStringLiteral(", Baum %1").arg(shownValue(rows[u"KeyBNr"]));
    else if (shows(u"KeyCounter") && !keyTextProblem(rows[u"KeyCounter"].textOrEmpty()))
        place += QStringLiteral(", Höhe Nr. %1").arg(shownValue(rows[u"KeyCounter"]));
    // A row of a species (a tally, a height curve) is found by it; a species or counter that is itself
    // refused is named as the value.
    if (shows(u"KeyBaumart") && !keyTextProblem(rows[u"KeyBaumart"].textOrEmpty()))
        place += QStringLiteral(", Baumart %1").arg(rows[u"KeyBaumart"].textOrEmpty());
    if (shows(u"KeyAufnahme")) {
        if (const std::optional<Date> day = dateOf(rows[u"KeyAufnahme"]); day && isPossibleSurveyDate(*day))
            place += QStringLiteral(", Aufnahme vom %1").arg(shortDateText(*day));
    }
    return place;
}

// Refuses the plot when a row of the table holds a value that cannot be true: the computations would
// fail on it far from its cause. Names the plot, the row (table, tree, survey) and the value.
void refuseImpossibleValues(PlotReading &reading, const QString &table, Recordset &rows)
{
    struct Check
    {
        const ColumnBound *bound;
        QString column;
        int index;
    };
    std::vector<Check> checks;
    for (const ColumnBound &b : columnBounds)
        if (table == QLatin1String(b.table))
            checks.push_back({&b, QString::fromLatin1(b.column), rows.fieldIndex(QLatin1String(b.column))});
    if (checks.empty() || rows.recordCount() == 0)
        return;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        for (const Check &check : checks) {
            const ColumnBound &b = *check.bound;
            const Field value = check.index >= 0 ? rows.field(check.index) : rows.field(check.column);
            std::optional<QString> problem;
            // (An empty text is a missing key or name, as Jet keeps one.)
            const bool text
                = b.bound == Bound::KeyText || b.bound == Bound::PlotName || b.bound == Bound::Counter;
            const bool missing = value.isNull() || (text && value.textOrEmpty().isEmpty());
            if (missing) {
                if (b.required)
                    problem = QStringLiteral("fehlt");
            } else {
                problem = boundProblem(reading, b.bound, value);
            }
            if (!problem)
                continue;
            const QString shown = missing ? QString() : QStringLiteral(" „%1“").arg(shownValue(value));
            refusePlot(
                reading.plot,
                QStringLiteral("%1: %2%3 %4").arg(rowPlace(table, rows), check.column, shown, *problem));
        }
    }
}

// Refuses the plot when a tree (the source rows of Baum) left before the first survey that calipered it:
// it cannot have been measured after it had gone.
void refuseLeavingBeforeFirstSurvey(PlotReading &reading, Recordset &trees)
{
    if (trees.recordCount() == 0)
        return;
    std::map<double, Date> firstSurvey; // by tree number
    Recordset calipers = departmentRecordset(
        QStringLiteral(" SELECT Klupp.KeyBNr, Klupp.KeyAufnahme From Klupp WHERE (Klupp.IDFeld = ?)"),
        {reading.plot.IDFeld});
    if (calipers.recordCount() > 0) {
        const int treeColumn = calipers.fieldIndex(u"KeyBNr");
        const int dayColumn = calipers.fieldIndex(u"KeyAufnahme");
        for (calipers.moveFirst(); !calipers.eof(); calipers.moveNext()) {
            const std::optional<double> tree = numberOf(calipers.field(treeColumn));
            const std::optional<Date> day = reading.dateOf(calipers.field(dayColumn));
            if (!tree || !day)
                continue;
            const auto [first, added] = firstSurvey.try_emplace(*tree, *day);
            if (!added && *day < first->second)
                first->second = *day;
        }
    }
    calipers.close();
    for (trees.moveFirst(); !trees.eof(); trees.moveNext()) {
        const Field leaving = trees[u"AusscheideDatum"];
        const std::optional<double> tree = numberOf(trees[u"KeyBNr"]);
        const std::optional<Date> day = leaving.isNull() ? std::nullopt : reading.dateOf(leaving);
        if (!tree || !day)
            continue;
        const auto first = firstSurvey.find(*tree);
        if (first == firstSurvey.end())
            continue;
        if (const std::optional<QString> problem = leavingBeforeSurveyProblem(*day, first->second))
            refusePlot(reading.plot,
                       QStringLiteral("%1: AusscheideDatum „%2“ %3")
                           .arg(rowPlace(QStringLiteral("Baum"), trees), shownValue(leaving), *problem));
    }
}

// Refuses the plot when it has no survey, or one of its surveys (the source rows of Aufnahme) has a date or
// an area that cannot be true or no area: every per-hectare value of the field is divided by it.
void refuseImpossibleSurveys(const FeldIDSatz &plot, Recordset &surveys)
{
    // Without a survey, the field has no stand to evaluate and no period to plan from.
    if (surveys.recordCount() == 0)
        refusePlot(plot, QStringLiteral("Aufnahme: die Versuchsfläche hat keine Aufnahme"));
    for (surveys.moveFirst(); !surveys.eof(); surveys.moveNext()) {
        const Field date = surveys[u"KeyAufnahme"];
        const Field area = surveys[u"Feldgroesse"];
        const std::optional<Date> day = date.isNull() ? std::nullopt : dateOf(date);
        if (date.isNull())
            refusePlot(plot, QStringLiteral("eine Aufnahme hat kein Datum"));
        if (!day || !isPossibleSurveyDate(*day))
            refusePlot(plot,
                       QStringLiteral("Aufnahme „%1“ %2").arg(date.toText(), impossibleSurveyDateProblem()));
        if (area.isNull())
            refusePlot(plot,
                       QStringLiteral("die Flächengröße der Aufnahme vom %1 fehlt").arg(shortDateText(*day)));
        const QString impossibleArea
            = QStringLiteral("die Flächengröße „%1“ ha der Aufnahme vom %2 ist nicht möglich (%3)")
                  .arg(shownValue(area), shortDateText(*day));
        const std::optional<double> hectares = numberOf(area);
        if (!hectares || std::isnan(*hectares))
            refusePlot(plot, impossibleArea.arg(QStringLiteral("keine Zahl")));
        // The records hold areas as singles: an infinite one is too large as well.
        if (*hectares > double(std::numeric_limits<float>::max()))
            refusePlot(plot, impossibleArea.arg(QStringLiteral("zu groß")));
        if (!isPossiblePlotArea(*hectares))
            refusePlot(plot,
                       impossibleArea.arg(QStringLiteral("mindestens %1 ha, 1 m²")
                                              .arg(QLocale().toString(smallestPlotAreaHa, 'f', 4))));
    }
}

// The days of the plot's surveys (those that are days: the others are refused with the survey), read
// before any table, so that the rows of every survey are known by it even when the project already holds
// the surveys and the table is skipped.
void readSurveys(PlotReading &reading)
{
    Recordset surveys = departmentRecordset(
        QStringLiteral(" SELECT Aufnahme.KeyAufnahme From Aufnahme WHERE (Aufnahme.IDFeld = ?)"),
        {reading.plot.IDFeld});
    if (surveys.recordCount() > 0) {
        for (surveys.moveFirst(); !surveys.eof(); surveys.moveNext()) {
            const Field date = surveys.field(0);
            if (const std::optional<Date> day = date.isNull() ? std::nullopt : reading.dateOf(date)) {
                const int number = dayNumber(*day);
                reading.surveys.try_emplace(number, SqlValue(Date(number)));
            }
        }
    }
    surveys.close();
}

KeyPart keyPart(PlotReading &reading, KeyKind kind, const Field &value)
{
    if (value.isNull())
        return {PartKind::Null, 0.0};
    switch (kind) {
    case KeyKind::Number:
    case KeyKind::Single:
    case KeyKind::NumberOrText:
        if (const std::optional<double> x = numberOf(value))
            return {PartKind::Number, kind == KeyKind::Single ? double(float(*x)) : *x};
        break;
    case KeyKind::Day:
        if (const std::optional<Date> day = reading.dateOf(value))
            return {PartKind::Day, dayNumber(*day)};
        break;
    case KeyKind::Text:
        break;
    }
    return {PartKind::Text, reading.textIdentity(value.textOrEmpty())};
}

struct RowKey
{
    std::array<KeyPart, longestKey> parts {};
    bool operator==(const RowKey &) const = default;
};

struct RowKeyHash
{
    std::size_t operator()(const RowKey &key) const
    {
        std::size_t h = 0;
        for (const auto &[kind, value] : key.parts)
            h = h * 1000003u ^ (std::hash<double>()(value) + std::size_t(kind));
        return h;
    }
};

// "D1_mm „233“, D2_mm leer": the columns of the current row that tell it from another of its key.
QString shownValues(const ImportedTable &table, const Recordset &rows)
{
    QStringList values;
    for (const char16_t *column : table.shown) {
        const Field value = rows[column];
        values << (value.isNull() ? QStringLiteral("%1 leer").arg(QStringView(column))
                                  : QStringLiteral("%1 „%2“").arg(QStringView(column), shownValue(value)));
    }
    return values.join(QStringLiteral(", "));
}

// The current row by its key: "Strichliste, Baumart Fi, Kollektiv A_Gesamt, Aufnahme vom 12.10.1995, Stufe
// 10 cm".
QString keyPlace(PlotReading &reading, const ImportedTable &table, const Recordset &rows)
{
    QString place = table.name;
    for (const KeyColumn &key : table.key) {
        const Field value = rows[key.column];
        QString shown;
        if (value.isNull())
            shown = QStringLiteral("leer");
        else if (const std::optional<Date> day
                 = key.kind == KeyKind::Day ? reading.dateOf(value) : std::nullopt)
            shown = shortDateText(*day);
        else
            shown = shownValue(value);
        place += QStringLiteral(", ") + QString::fromUtf8(key.label).arg(shown);
    }
    return place;
}

// Refuses the plot for the current row, whose key the row `first` (counted from 0) has already: names both
// by the values that tell them apart. Formatted only here, so that the rows cost nothing more until then.
[[noreturn]] void refuseRepeatedRow(PlotReading &reading, const ImportedTable &table, Recordset &rows,
                                    int first)
{
    const QString place = keyPlace(reading, table, rows);
    const QString second = shownValues(table, rows);
    rows.moveFirst();
    for (int i = 0; i < first; ++i)
        rows.moveNext();
    refusePlot(reading.plot,
               QStringLiteral("%1: %2 (%3 und %4)")
                   .arg(place, QString::fromUtf8(table.repeated), shownValues(table, rows), second));
}

// Refuses the plot for the current row, whose key column `k` names nothing of the plot: names the row, the
// value and what the plot has.
[[noreturn]] void refuseUnknownKey(PlotReading &reading, const ImportedTable &table, const Recordset &rows,
                                   std::size_t k, const Field &value)
{
    const KeyColumn &key = table.key[k];
    refusePlot(reading.plot,
               QStringLiteral("%1: %2 „%3“ nennt %4 der Versuchsfläche (sie hat %5)")
                   .arg(rowPlace(table.name, rows, key.column), QStringView(key.column), shownValue(value),
                        QString::fromUtf8(partWords(key.names).none), reading.list(key.names)));
}

// Notes the keys of the plot's collectives, species or trees from the department's rows of the table, which
// the project already holds (the table is skipped), so that the other tables' rows are checked against them
// as when it is copied.
void readDefinedKeys(PlotReading &reading, const ImportedTable &table)
{
    Recordset rows = departmentRecordset(sourceQuery(table), {reading.plot.IDFeld});
    if (rows.recordCount() > 0) {
        for (std::size_t k = 0; k < table.key.size(); ++k) {
            const KeyColumn &key = table.key[k];
            if (key.names != table.defines)
                continue;
            const int column = rows.fieldIndex(QStringView(key.column));
            for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
                const Field value = rows.field(column);
                reading.noteKey(key.names, keyPart(reading, key.kind, value), value);
            }
        }
    }
    rows.close();
}

// Appends one project row per row of the source (the plot's key first, then the mapped columns), every row
// of a survey under the survey's own date. Refuses the plot, before its row is kept, when a row has the key
// of an earlier one, or names a survey, collective, species or tree the plot does not have. Notes the
// collectives, species or trees the table's rows are. Runs after the rows' values were checked, so that
// each key is a number, a day or a text.
void copyRows(PlotReading &reading, const ImportedTable &table, Recordset *source, Connection &cnnZiel)
{
    Recordset target;
    target.openTable(table.name, cnnZiel);
    std::vector<int> sourceColumns; // of each mapped column, -1 for a fixed value
    int surveyColumn = -1; // the mapped column of the survey date
    for (const ColumnCopy &column : table.columns) {
        if (column.source == QLatin1String("KeyAufnahme"))
            surveyColumn = int(sourceColumns.size());
        sourceColumns.push_back(column.source.isEmpty() || !source ? -1 : source->fieldIndex(column.source));
    }
    const auto addRow = [&](const SqlValue *survey) {
        target.addNew();
        target.setValue(u"KeyFeld", reading.plot.KeyFeld);
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const ColumnCopy &column = table.columns[c];
            if (column.source.isEmpty())
                target.setValue(column.target, column.fixed);
            else if (survey && int(c) == surveyColumn)
                target.setValue(column.target, *survey);
            else
                target.setValue(column.target,
                                sourceColumns[c] >= 0 ? source->field(sourceColumns[c]).value()
                                                      : (*source)[column.source].value());
        }
        target.update();
    };
    if (!source) {
        addRow(nullptr);
        target.close();
        return;
    }
    if (source->recordCount() == 0) {
        target.close();
        return;
    }
    std::vector<int> keyColumns;
    for (const KeyColumn &key : table.key)
        keyColumns.push_back(source->fieldIndex(QStringView(key.column)));
    std::unordered_map<RowKey, int, RowKeyHash> seen; // the first row of each key
    seen.reserve(std::size_t(source->recordCount()));
    int row = 0;
    for (source->moveFirst(); !source->eof(); source->moveNext(), ++row) {
        RowKey key;
        const SqlValue *survey = nullptr;
        for (std::size_t k = 0; k < table.key.size(); ++k) {
            const Field value = source->field(keyColumns[k]);
            const KeyPart &part = key.parts[k] = keyPart(reading, table.key[k].kind, value);
            const PlotPart names = table.key[k].names;
            // (A missing key is refused with the row's values where the table needs one.)
            if (names == PlotPart::None || part.first == PartKind::Null)
                continue;
            if (names == PlotPart::Survey) {
                // The surveys are the days of Aufnahme itself (read before any table).
                if (const auto found = part.first == PartKind::Day ? reading.surveys.find(int(part.second))
                                                                   : reading.surveys.end();
                    found != reading.surveys.end())
                    survey = &found->second;
                else if (table.defines != PlotPart::Survey)
                    refuseUnknownKey(reading, table, *source, k, value);
            } else if (names == table.defines) {
                reading.noteKey(names, part, value);
            } else if (!reading.has(names, part)) {
                refuseUnknownKey(reading, table, *source, k, value);
            }
        }
        if (table.repeated) {
            const auto [first, added] = seen.try_emplace(key, row);
            if (!added)
                refuseRepeatedRow(reading, table, *source, first->second);
        }
        addRow(survey);
    }
    target.close();
}

// Whether the department holds a tally row of the plot: a plot of tally sheets needs no numbered tree.
bool hasTallyRows(const FeldIDSatz &plot)
{
    Recordset tally = departmentRecordset(
        QStringLiteral(" SELECT count(*) AS Zeilen From Strichliste WHERE (Strichliste.IDFeld = ?)"),
        {plot.IDFeld});
    const bool any
        = tally.recordCount() > 0 && !tally[u"Zeilen"].isNull() && tally[u"Zeilen"].toDouble() > 0.0;
    tally.close();
    return any;
}

// One table's share of the bar, as the bar's own 32-bit values give it; kept within its range.
void advanceProgress(ImportProgress &bar)
{
    const float step = float(Divide(double(bar.maximum() / 12.0f), double(gnImportFelder)));
    const float value = bar.value() + step;
    bar.setValue(std::max(bar.minimum(), std::min(value, bar.maximum())));
}

} // namespace

PlotRefused::PlotRefused(const QString &description)
    : RuntimeError(vbErr::InvalidCall, description)
{ }

void ImportConnGet(Connection *&cnnJQ, Connection *&cnnZEF, Connection *&cnnBI)
{
    cnnJQ = &DataEnv1.conndbjq2k;
    cnnZEF = &DataEnv1.ConndbZEF;
    cnnBI = &DataEnv1.ConndbBI;
}

bool IDFeldSuchen(std::int16_t nFeldID, const QString &szfFeld, const VbArray<FeldIDSatz> &xFeldID,
                  FeldIDSatz &yFeldID)
{
    const QString wanted = szfFeld.toLower();
    for (int i = 1; i <= nFeldID; ++i) {
        const FeldIDSatz &plot = xFeldID(i);
        if (plot.KeyFeld.toLower() == wanted) {
            yFeldID.IDFeld = plot.IDFeld;
            yFeldID.KeyFeld = plot.KeyFeld;
            return true;
        }
    }
    return false;
}

bool dbJQFeldImportieren(const FeldIDSatz &xFeldID, Connection &cnnZiel, ImportProgress &PrgBarImport)
{
    // A plot of the list without a name has no key; its rows would belong to no field.
    if (xFeldID.KeyFeld.isEmpty())
        throw PlotRefused(QStringLiteral("Die Versuchsfläche mit der Nummer %1 hat keinen Feldschlüssel und "
                                         "kann nicht importiert werden.")
                              .arg(xFeldID.IDFeld));
    // A key no text import would take (ImportLimits.h) is refused here as well.
    if (const std::optional<QString> problem = keyTextProblem(xFeldID.KeyFeld))
        refusePlot(xFeldID, QStringLiteral("der Feldschlüssel %1").arg(*problem));
    // So is a plot whose name or number shows nothing, whether or not its Feld row is copied below: the key
    // formed from them ("/  3") names no plot.
    PlotReading reading(xFeldID);
    {
        const ImportedTable &feld = importedTables().front();
        Recordset plotRow = departmentRecordset(sourceQuery(feld), {xFeldID.IDFeld});
        refuseImpossibleValues(reading, feld.name, plotRow);
        plotRow.close();
    }
    readSurveys(reading);
    if (cnnZiel.state() == 0)
        cnnZiel.open();

    const float startValue = PrgBarImport.value();
    try {
        Transaction unit(cnnZiel);
        for (const ImportedTable &table : importedTables()) {
            bool failed = false;
            const bool exists = FeldExist(table.name, xFeldID.KeyFeld, cnnZiel, &failed);
            if (failed) {
                // FeldExist has told the user; a table copied blindly could hold the field twice.
                unit.rollback();
                PrgBarImport.setValue(startValue);
                return false;
            }
            if (exists && table.defines != PlotPart::None && table.defines != PlotPart::Survey) {
                readDefinedKeys(reading, table);
            } else if (!exists) {
                if (table.query.isEmpty()) {
                    copyRows(reading, table, nullptr, cnnZiel);
                } else {
                    Recordset source = departmentRecordset(sourceQuery(table), {xFeldID.IDFeld});
                    if (table.name == QLatin1String("Aufnahme"))
                        refuseImpossibleSurveys(xFeldID, source);
                    refuseImpossibleValues(reading, table.name, source);
                    if (table.name == QLatin1String("Baum")) {
                        // A plot with neither trees nor tally sheets has no stand to evaluate.
                        if (source.recordCount() == 0 && !hasTallyRows(xFeldID))
                            refusePlot(xFeldID,
                                       QStringLiteral("Baum, Strichliste: die Versuchsfläche hat "
                                                      "weder einen Baum noch eine Strichliste"));
                        refuseLeavingBeforeFirstSurvey(reading, source);
                    }
                    copyRows(reading, table, &source, cnnZiel);
                    source.close();
                }
            }
            advanceProgress(PrgBarImport);
        }
        unit.commit();
    } catch (...) {
        PrgBarImport.setValue(startValue);
        throw;
    }
    return true;
}

Recordset departmentRecordset(const QString &sql, const SqlParams &params)
{
    Connection &department = DataEnv1.conndbjq2k;
    FnConnOpenDM(department);
    return FnRsOpen(department, sql, params);
}
