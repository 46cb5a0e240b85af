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
#include <functional>
#include <limits>
#include <map>
#include <memory_resource>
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

// How a message names a part of the plot: as what a row is not, as what a key does not name, one of it,
// several, and a single one by its key.
struct PartWords
{
    const char *isNone;
    const char *namesNone;
    const char *one;
    const char *many;
    const char *label;
};

constexpr PartWords partWords(PlotPart part)
{
    switch (part) {
    case PlotPart::Survey:
        return {"keine Aufnahme", "keine Aufnahme", "die Aufnahme vom %1", "die Aufnahmen vom %1 und %2",
                "Aufnahme vom %1"};
    case PlotPart::Collective:
        return {"kein Kollektiv", "kein Kollektiv", "das Kollektiv %1", "die Kollektive %1 und %2",
                "Kollektiv %1"};
    case PlotPart::Species:
        return {"keine Baumart", "keine Baumart", "die Baumart %1", "die Baumarten %1 und %2", "Baumart %1"};
    case PlotPart::Tree:
        return {"kein Baum", "keinen Baum", "den Baum %1", "%1 Bäume mit den Nummern %2 bis %3", "Baum %1"};
    case PlotPart::None:
        break;
    }
    return {"", "", "", "", "%1"};
}

constexpr KeyKind keyKindOf(PlotPart part)
{
    switch (part) {
    case PlotPart::Survey:
        return KeyKind::Day;
    case PlotPart::Tree:
        return KeyKind::Number;
    case PlotPart::Collective:
    case PlotPart::Species:
        return KeyKind::Text;
    case PlotPart::None:
        break;
    }
    return KeyKind::NumberOrText;
}

struct KeyColumn
{
    const char16_t *column;
    KeyKind kind;
    const char *label; // how a message names the row by it: "Baum %1"
};

// In the order a message names a row by them.
constexpr KeyColumn treeKey {u"KeyBNr", KeyKind::Number, "Baum %1"};
constexpr KeyColumn counterKey {u"KeyCounter", KeyKind::NumberOrText, "Höhe Nr. %1"};
constexpr KeyColumn speciesKey {u"KeyBaumart", KeyKind::Text, "Baumart %1"};
constexpr KeyColumn collectiveKey {u"KeyKollektiv", KeyKind::Text, "Kollektiv %1"};
constexpr KeyColumn surveyKey {u"KeyAufnahme", KeyKind::Day, "Aufnahme vom %1"};
constexpr KeyColumn classKey {u"KeyDuStufe", KeyKind::Single, "Stufe %1 cm"};
constexpr int longestKey = 4;

// What the plot's results lack when a row of the table is left out, said after the row; none for a table
// whose rows hold no trees of their own.
enum class RowHolds { Other, Tree, TalliedTrees };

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
    RowHolds holds = RowHolds::Other;
};

// In the order they are imported: a table after those whose parts its rows name (Baumarten, the species,
// before Baum, whose trees name them), within the plot's one transaction.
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
         {u"KollektivArt", u"KollektivName", u"Beschreibung"}},
        {QStringLiteral("Aufnahme"),
         {"KeyAufnahme", "Feldgroesse", "Einwuchs", "AufnahmeNr"},
         {{"KeyAufnahme", "KeyAufnahme"},
          {"Feldgroesse", "Feldgroesse"},
          {"Einwuchs", "Einwuchs"},
          {"AufnahmeNr", "AufnahmeNr"}},
         {surveyKey},
         "zwei Zeilen mit demselben Aufnahmedatum",
         {u"Feldgroesse"}},
        {QStringLiteral("Baumarten"),
         {"KeyKollektiv", "KeyBaumart", "Keimjahr"},
         {{"KeyKollektiv", "KeyKollektiv"}, {"KeyBaumart", "KeyBaumart"}, {"Keimjahr", "Keimjahr"}},
         {speciesKey, collectiveKey},
         "zwei Zeilen für dieselbe Baumart im selben Kollektiv",
         {u"Keimjahr"}},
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
         RowHolds::Tree},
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
         {u"AnzahlBB", u"AnzahlAB"},
         RowHolds::TalliedTrees},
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

// The values of a row that belongs to its plot. A key column of departmentKeys() needs no bound where it names
// a part of the plot (the part is bounded where it is one): a missing key, or one that names nothing, leaves
// the row out instead. Where a key is a part (a collective's key, a tree's number), it is bounded when it is
// there. The plot's surveys (area and date) are checked on their own, with the messages of the survey.
constexpr ColumnBound columnBounds[] = {
    {"Feld", "VflName", Bound::PlotName, true},
    {"Feld", "FeldNr", Bound::PlotName, true},
    {"Feld", "Hauptbaumart", Bound::KeyText, false},
    // Every key text alike: a collective's key is named by the rows of its species, evaluations and tallies.
    {"Kollektiv", "KeyKollektiv", Bound::KeyText, false},
    {"Baum", "KeyBNr", Bound::TreeNumber, false},
    {"Baum", "AusscheideDatum", Bound::LeavingDate, false},
    {"Baumarten", "KeyBaumart", Bound::KeyText, false},
    {"HoehenNum", "HoeheGesamt_m", Bound::HeightM, false},
    {"HoehenUnnum", "KeyCounter", Bound::Counter, false},
    {"HoehenUnnum", "Durchmesser_mm", Bound::DiameterMm, false},
    {"HoehenUnnum", "HoeheGesamt_m", Bound::HeightM, false},
    {"Klupp", "D1_mm", Bound::DiameterMm, false},
    {"Klupp", "D2_mm", Bound::DiameterMm, false},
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

// A tree's number as the bounds of every importer allow it (a whole number from 1 to 32767), or -1.
constexpr int largestTreeNumber = 32767;

int treeNumberOf(const KeyPart &key)
{
    const double x = key.second;
    return key.first == PartKind::Number && x == std::floor(x) && x >= 1.0 && x <= largestTreeNumber ? int(x)
                                                                                                     : -1;
}

// The plot's collectives, species or trees: each key as the program compares it, and the collectives and
// species as a message shows them (a plot may have thousands of trees: a message gives their count and
// range). Also the keys of rows left out that would have been such parts, as a message shows them.
struct PlotKeys
{
    std::unordered_set<KeyPart, KeyPartHash> parts; // of collectives and species
    std::vector<bool> numbers; // of trees, by number: every calipering looks its tree up
    std::size_t count = 0;
    QStringList shown; // in the order read, each once
    double lowest = 0.0; // of tree numbers
    double highest = 0.0;
    std::unordered_map<KeyPart, QString, KeyPartHash> leftOut;
};

// How a key column ties its row to the plot (DepartmentKey::Role), or None for a key column that only tells
// the table's rows apart (a tally's class).
enum class Tie { None, Is, Names, Numbers };

// A row left out, as read; its message is formed once the plot's parts are all known.
struct LeftOut
{
    QString place; // "Klupp, Aufnahme vom 12.10.1995 (D1_mm „412“, D2_mm „418“)"
    QString column;
    QString value; // as read, empty for a missing one
    QString problem; // why a missing or unfit key names nothing: "fehlt", "endet mit einem Leerzeichen"
    Tie tie = Tie::Names;
    PlotPart part = PlotPart::None;
    QString leftOutPart; // "Baum 4" when the key names a part whose own row was left out
    RowHolds holds = RowHolds::Other;
};

// A tree that left the plot: it cannot have been measured after it had gone.
struct LeavingTree
{
    Date leaving;
    QString place; // "Baum, Baum 3"
    QString shown; // the leaving date as read
    int firstSurvey = std::numeric_limits<int>::max(); // the day of its first calipering imported
};

// What the checks and the copy of one plot read again and again: the department's dates (a handful of
// survey dates stand in every row), today, the identities and problems of key texts, the plot's surveys,
// collectives, species and trees, and the rows left out.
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
    std::vector<LeftOut> leftOut;
    // The trees imported that left the plot, by their number, in the order of Baum.
    std::vector<LeavingTree> leavingTrees;
    std::unordered_map<double, std::size_t> leavingTreeIndex;
    // Rows imported of Aufnahme, Baum and Strichliste; -1 for a table skipped (the project holds its rows).
    int surveysImported = -1;
    int treesImported = -1;
    int tallyRowsImported = -1;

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

    // The keys of the plot's collectives, species or trees.
    PlotKeys &keys(PlotPart part) { return m_keys[std::size_t(part)]; }

    // Notes a key of a row imported that is a part of the plot (value as read, part as compared).
    void noteKey(PlotPart part, const KeyPart &key, const SqlValue &value)
    {
        PlotKeys &known = keys(part);
        if (key.first == PartKind::Null)
            return;
        if (part == PlotPart::Tree) {
            // (A number no tree can have refuses the plot, or is the department's where it is only read.)
            const int number = treeNumberOf(key);
            if (number < 0)
                return;
            known.numbers.resize(largestTreeNumber + 1);
            if (known.numbers[std::size_t(number)])
                return;
            known.numbers[std::size_t(number)] = true;
        } else {
            if (!known.parts.insert(key).second)
                return;
            known.shown << shownValue(Field(QString(), value));
        }
        ++known.count;
        if (known.count == 1 || key.second < known.lowest)
            known.lowest = key.second;
        if (known.count == 1 || key.second > known.highest)
            known.highest = key.second;
    }

    bool has(PlotPart part, const KeyPart &key)
    {
        const PlotKeys &known = keys(part);
        if (part != PlotPart::Tree)
            return known.parts.contains(key);
        const int number = treeNumberOf(key);
        return number >= 0 && std::size_t(number) < known.numbers.size()
            && known.numbers[std::size_t(number)];
    }

    // What the plot has of the part: "die Aufnahmen vom 12.10.1995 und 30.09.2005", "das Kollektiv
    // A_Gesamt", "4 Bäume mit den Nummern 1 bis 4".
    QString list(PlotPart part)
    {
        const PartWords words = partWords(part);
        if (part == PlotPart::Tree) {
            const PlotKeys &trees = keys(part);
            if (trees.count == 0)
                return QString::fromUtf8(words.namesNone);
            if (trees.count == 1)
                return QString::fromUtf8(words.one).arg(numberAsRead(trees.lowest));
            return QString::fromUtf8(words.many)
                .arg(QLocale().toString(qulonglong(trees.count)), numberAsRead(trees.lowest),
                     numberAsRead(trees.highest));
        }
        QStringList shown;
        if (part == PlotPart::Survey) {
            for (const auto &survey : surveys)
                shown << shortDateText(Date(survey.first));
        } else {
            shown = keys(part).shown;
        }
        if (shown.isEmpty())
            return QString::fromUtf8(words.namesNone);
        if (shown.size() == 1)
            return QString::fromUtf8(words.one).arg(shown.front());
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

// Whether a number can be true under a bound of numbers; nothing for a bound of dates or texts.
std::optional<bool> isPossibleNumber(Bound bound, double x)
{
    switch (bound) {
    case Bound::TreeNumber:
        return x == std::floor(x) && x >= 1.0 && x <= largestTreeNumber;
    case Bound::DiameterMm:
        return x > 0.0 && x <= largestTreeDiameterCm * 10.0;
    case Bound::DiameterCm:
        return x > 0.0 && x <= largestTreeDiameterCm;
    case Bound::HeightM:
        return x > 0.0 && x <= largestTreeHeightM;
    case Bound::Count:
        return x == std::floor(x) && x >= 0.0 && x <= 32767.0;
    case Bound::LeavingDate:
    case Bound::PlotName:
    case Bound::KeyText:
    case Bound::Counter:
        break;
    }
    return std::nullopt;
}

// Why the value cannot be true under the bound; nothing when it can.
std::optional<QString> boundProblem(PlotReading &reading, Bound bound, const Field &value)
{
    switch (bound) {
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
    if (isPossibleNumber(bound, *number).value_or(true))
        return std::nullopt;
    switch (bound) {
    case Bound::TreeNumber:
        return QStringLiteral("ist keine Baumnummer (ganze Zahl von 1 bis 32767)");
    case Bound::DiameterMm:
        return QStringLiteral("ist kein möglicher Durchmesser (mehr als 0 bis %1 mm)")
            .arg(largestTreeDiameterCm * 10.0);
    case Bound::DiameterCm:
        return QStringLiteral("ist kein möglicher Durchmesser (mehr als 0 bis %1 cm)")
            .arg(largestTreeDiameterCm);
    case Bound::HeightM:
        return QStringLiteral("ist keine mögliche Höhe (mehr als 0 bis %1 m)").arg(largestTreeHeightM);
    case Bound::Count:
        return QStringLiteral("ist keine mögliche Anzahl (ganze Zahl von 0 bis 32767)");
    default:
        return std::nullopt;
    }
}

// Where a row of the table lies, as a refusal of its values names it: "Klupp, Baum 4, Aufnahme vom
// 30.09.2005".
QString rowPlace(const QString &table, const Recordset &rows)
{
    QString place = table;
    const auto shows = [&](const char16_t *column) {
        return rows.fieldIndex(QStringView(column)) >= 0 && !rows[column].isNull();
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

// The bounds of the table's columns, as the source rows hold them.
struct BoundCheck
{
    const ColumnBound *bound;
    int column;
};

std::vector<BoundCheck> boundChecks(const QString &table, const Recordset &rows)
{
    std::vector<BoundCheck> checks;
    for (const ColumnBound &b : columnBounds)
        if (table == QLatin1String(b.table))
            checks.push_back({&b, rows.fieldIndex(QLatin1String(b.column))});
    return checks;
}

// Refuses the plot when the current row of the table holds a value that cannot be true: the computations
// would fail on it far from its cause. Names the plot, the row (table, tree, survey) and the value.
void refuseImpossibleValues(PlotReading &reading, const QString &table, const std::vector<BoundCheck> &checks,
                            const Recordset &rows)
{
    for (const BoundCheck &check : checks) {
        const ColumnBound &b = *check.bound;
        // The values of every row, a number or nothing mostly, are judged without a field of their own.
        const SqlValue &v = rows.value(check.column);
        if (v.isNull() && !b.required)
            continue;
        if (v.type() == SqlValue::Type::Integer || v.type() == SqlValue::Type::Real) {
            const double x = v.type() == SqlValue::Type::Integer ? double(v.integer()) : v.real();
            if (isPossibleNumber(b.bound, x).value_or(false))
                continue;
        }
        const Field value = rows.field(check.column);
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
        refusePlot(reading.plot,
                   QStringLiteral("%1: %2%3 %4")
                       .arg(rowPlace(table, rows), QLatin1String(b.column), shown, *problem));
    }
}

// Refuses the plot when the current row of Aufnahme, a survey of the plot, has a date or an area that cannot
// be true or no area: every per-hectare value of the field is divided by it.
void refuseImpossibleSurvey(const FeldIDSatz &plot, const Recordset &surveys)
{
    const Field date = surveys[u"KeyAufnahme"];
    const Field area = surveys[u"Feldgroesse"];
    const std::optional<Date> day = dateOf(date);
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

// True for a value that keys nothing: Null, or a text that is empty or blanks only (as Jet keeps a key
// nobody typed).
bool isMissingKey(const SqlValue &value)
{
    if (value.isNull())
        return true;
    if (value.type() != SqlValue::Type::Text)
        return false;
    const QString &text = value.text();
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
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

// "D1_mm „233“, D2_mm leer": the columns of the current row that tell it from another of its key (but the
// column `stated`, whose value the message states).
QString shownValues(const ImportedTable &table, const Recordset &rows, QStringView stated = {})
{
    QStringList values;
    for (const char16_t *column : table.shown) {
        if (QStringView(column) == stated)
            continue;
        const Field value = rows[column];
        values << (value.isNull() ? QStringLiteral("%1 leer").arg(QStringView(column))
                                  : QStringLiteral("%1 „%2“").arg(QStringView(column), shownValue(value)));
    }
    return values.join(QStringLiteral(", "));
}

// The current row by its key: "Strichliste, Baumart Fi, Kollektiv A_Gesamt, Aufnahme vom 12.10.1995, Stufe
// 10 cm" (but the column `stated`).
QString keyPlace(PlotReading &reading, const ImportedTable &table, const Recordset &rows,
                 QStringView stated = {})
{
    QString place = table.name;
    for (const KeyColumn &key : table.key) {
        if (QStringView(key.column) == stated)
            continue;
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

// A key column of a table as its rows are read: where it stands, how it compares, how it ties the row to the
// plot, and its place in the row's key (-1: none).
struct KeyUse
{
    QString column;
    int index = -1;
    KeyKind kind = KeyKind::Text;
    Tie tie = Tie::None;
    PlotPart part = PlotPart::None;
    int slot = -1;
    // The last text read and what it gave: the snapshot shares one string among equal neighbours, so that a
    // column of a handful of dates or keys is judged once per change.
    QString lastText;
    bool judged = false;
    KeyPart lastPart {};
    bool lastMissing = false;
};

Tie tieOf(DepartmentKey::Role role)
{
    switch (role) {
    case DepartmentKey::Role::Is:
        return Tie::Is;
    case DepartmentKey::Role::Names:
        return Tie::Names;
    case DepartmentKey::Role::Numbers:
        return Tie::Numbers;
    case DepartmentKey::Role::Mentions:
        break;
    }
    return Tie::None;
}

// The key columns of the table as its source rows hold them: first those that tie a row to the plot
// (departmentKeys), then those that only tell its rows apart.
std::vector<KeyUse> keyUses(const ImportedTable &table, const Recordset &rows)
{
    std::vector<KeyUse> uses;
    const auto slotOf = [&](const QString &column) {
        for (std::size_t k = 0; k < table.key.size(); ++k)
            if (column.compare(QStringView(table.key[k].column), Qt::CaseInsensitive) == 0)
                return int(k);
        return -1;
    };
    for (const DepartmentKey &key : departmentKeys()) {
        const Tie tie = tieOf(key.role);
        if (tie == Tie::None || table.name != QLatin1String(key.table))
            continue;
        KeyUse use;
        use.column = QString::fromLatin1(key.column);
        use.tie = tie;
        use.part = key.part;
        use.kind = tie == Tie::Numbers ? KeyKind::NumberOrText : keyKindOf(key.part);
        use.slot = slotOf(use.column);
        uses.push_back(use);
    }
    for (std::size_t k = 0; k < table.key.size(); ++k) {
        const QString column = QStringView(table.key[k].column).toString();
        if (std::any_of(uses.cbegin(), uses.cend(), [&](const KeyUse &u) { return u.slot == int(k); }))
            continue;
        KeyUse use;
        use.column = column;
        use.kind = table.key[k].kind;
        use.slot = int(k);
        uses.push_back(use);
    }
    for (KeyUse &use : uses)
        use.index = rows.fieldIndex(use.column);
    return uses;
}

// The value of the key column in the current row, as compared, and whether it keys nothing. A number is
// judged at once, a text once per change down the column.
void judgeKey(PlotReading &reading, KeyUse &use, const SqlValue &v, KeyPart &part, bool &missing)
{
    const bool text = v.type() == SqlValue::Type::Text;
    const bool number = v.type() == SqlValue::Type::Integer || v.type() == SqlValue::Type::Real;
    if (number && use.kind != KeyKind::Day && use.kind != KeyKind::Text) {
        const double x = v.type() == SqlValue::Type::Integer ? double(v.integer()) : v.real();
        missing = false;
        part = {PartKind::Number, use.kind == KeyKind::Single ? double(float(x)) : x};
        return;
    }
    if (text && use.judged && v.text().constData() == use.lastText.constData()
        && v.text().size() == use.lastText.size()) {
        part = use.lastPart;
        missing = use.lastMissing;
        return;
    }
    missing = isMissingKey(v);
    part = missing ? KeyPart {PartKind::Null, 0.0} : keyPart(reading, use.kind, Field(use.column, v));
    if (text) {
        use.lastText = v.text();
        use.lastPart = part;
        use.lastMissing = missing;
        use.judged = true;
    }
}

// Notes the current row as left out for its key column `use`: the place, the key as read and, where it names
// a part whose own row was left out, that part; the message is formed at the end of the plot. Its own parts
// (the tree of a Baum row) are noted as left out, so that the rows naming them say so.
void leaveOut(PlotReading &reading, const ImportedTable &table, const Recordset &rows,
              const std::vector<KeyUse> &uses, const KeyUse &use, const KeyPart &part, bool missing,
              bool told)
{
    const Field value = rows.field(use.index);
    for (const KeyUse &own : uses) {
        if (own.tie != Tie::Is || own.part == PlotPart::Survey)
            continue;
        const Field key = rows.field(own.index);
        if (!isMissingKey(key.value()))
            reading.keys(own.part).leftOut.try_emplace(keyPart(reading, own.kind, key), shownValue(key));
    }
    if (!told)
        return;
    LeftOut row;
    const QString shown = shownValues(table, rows, use.column);
    row.place = keyPlace(reading, table, rows, use.column)
        + (shown.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(shown));
    row.column = use.column;
    const QString text = value.textOrEmpty();
    row.value = missing && text.isEmpty() ? QString() : shownValue(value);
    if (missing)
        row.problem
            = text.isEmpty() ? QStringLiteral("fehlt") : QStringLiteral("besteht nur aus Leerzeichen");
    else if (value.value().type() == SqlValue::Type::Text)
        row.problem = reading.keyTextProblem(text).value_or(QString());
    row.tie = use.tie;
    row.part = use.part;
    row.holds = table.holds;
    if (!missing && use.part != PlotPart::None) {
        const PlotKeys &keys = reading.keys(use.part);
        if (const auto gone = keys.leftOut.find(part); gone != keys.leftOut.end())
            row.leftOutPart = QString::fromUtf8(partWords(use.part).label).arg(gone->second);
    }
    reading.leftOut.push_back(row);
}

// The message of a row left out, once the plot's parts are known.
LeftOutRow leftOutRow(PlotReading &reading, const LeftOut &row)
{
    const PartWords words = partWords(row.part);
    QString text = row.place + QStringLiteral(": ") + row.column;
    if (!row.value.isEmpty())
        text += QStringLiteral(" „%1“").arg(row.value);
    const QString has = reading.list(row.part)
        + (row.leftOutPart.isEmpty() ? QString()
                                     : QStringLiteral("; %1 ist ausgelassen").arg(row.leftOutPart));
    switch (row.tie) {
    case Tie::Is:
        text += QStringLiteral(" %1, die Zeile ist also %2 der Versuchsfläche (sie hat %3)")
                    .arg(row.problem, QString::fromUtf8(words.isNone), has);
        break;
    case Tie::Numbers:
        text += QStringLiteral(" %1, die Höhe zählt also nicht").arg(row.problem);
        break;
    case Tie::Names:
    case Tie::None:
        if (row.problem.isEmpty())
            text += QStringLiteral(" nennt %1 der Versuchsfläche (sie hat %2)")
                        .arg(QString::fromUtf8(words.namesNone), has);
        else
            text += QStringLiteral(" %1, die Zeile nennt also %2 der Versuchsfläche (sie hat %3)")
                        .arg(row.problem, QString::fromUtf8(words.namesNone), has);
        break;
    }
    switch (row.holds) {
    case RowHolds::Tree:
        text += QStringLiteral("; die Ergebnisse der Versuchsfläche sind ohne den Baum dieser Zeile");
        break;
    case RowHolds::TalliedTrees:
        text += QStringLiteral("; die Ergebnisse der Versuchsfläche sind ohne die Bäume dieser Zeile");
        break;
    case RowHolds::Other:
        break;
    }
    return {text + u'.', row.holds != RowHolds::Other};
}

// " (ausgelassen: 2 Zeilen, die nichts der Versuchsfläche nennen, zuerst Baum, Baum 1: ...)": what a refusal
// for want of surveys, trees or tally rows adds when rows of them were left out (those from `before` on that
// `counts`).
QString leftOutNote(PlotReading &reading, std::size_t before,
                    const std::function<bool(const LeftOut &)> &counts)
{
    std::size_t count = 0;
    const LeftOut *firstRow = nullptr;
    for (std::size_t i = before; i < reading.leftOut.size(); ++i) {
        if (!counts(reading.leftOut[i]))
            continue;
        if (!firstRow)
            firstRow = &reading.leftOut[i];
        ++count;
    }
    if (!firstRow)
        return {};
    QString first = leftOutRow(reading, *firstRow).text;
    first.chop(1);
    return QStringLiteral(" (ausgelassen: %1, zuerst %2)")
        .arg(count == 1 ? QStringLiteral("1 Zeile, die nichts der Versuchsfläche nennt")
                        : QStringLiteral("%1 Zeilen, die nichts der Versuchsfläche nennen").arg(count),
             first);
}

// Reads the rows of a table and imports those that belong to the plot: the plot's key first, then the mapped
// columns, every row of a survey under the survey's own date. A row whose key is missing or names nothing of
// the plot is left out (noted in `reading`); of the others, a value that cannot be true refuses the plot,
// and so does a key an earlier row has. Notes the collectives, species or trees the rows are, the trees that
// left and when each was first calipered. Without a target (the project holds the table's rows already) the
// rows are only read for what they are of the plot, and nothing is said of them.
void importRows(PlotReading &reading, const ImportedTable &table, Recordset &source, Recordset *target)
{
    std::vector<KeyUse> uses = keyUses(table, source);
    const std::vector<BoundCheck> checks
        = target ? boundChecks(table.name, source) : std::vector<BoundCheck> {};
    const bool surveysOfPlot = table.name == QLatin1String("Aufnahme");
    const bool trees = table.holds == RowHolds::Tree;
    const bool caliperings = table.name == QLatin1String("Klupp");
    std::vector<int> sourceColumns; // of each mapped column, -1 for a fixed value
    int surveyColumn = -1; // the mapped column of the survey date
    for (const ColumnCopy &column : table.columns) {
        if (column.source == QLatin1String("KeyAufnahme"))
            surveyColumn = int(sourceColumns.size());
        sourceColumns.push_back(column.source.isEmpty() ? -1 : source.fieldIndex(column.source));
    }
    const int leavingColumn = trees ? source.fieldIndex(u"AusscheideDatum") : -1;
    int treeUse = -1;
    int surveyUse = -1;
    for (std::size_t u = 0; u < uses.size(); ++u) {
        if (uses[u].part == PlotPart::Tree)
            treeUse = int(u);
        if (uses[u].part == PlotPart::Survey)
            surveyUse = int(u);
    }
    // The first row of each key, its nodes taken from one arena that goes with the table.
    std::pmr::monotonic_buffer_resource arena;
    std::pmr::unordered_map<RowKey, int, RowKeyHash> seen(&arena);
    if (target && table.repeated)
        seen.reserve(std::size_t(source.recordCount()));
    const std::size_t leftOutBefore = reading.leftOut.size();
    int imported = 0;
    int row = 0;
    std::array<KeyPart, 8> parts {};
    if (source.recordCount() > 0) {
        for (source.moveFirst(); !source.eof(); source.moveNext(), ++row) {
            RowKey key;
            const SqlValue *survey = nullptr;
            bool belongs = true;
            for (std::size_t u = 0; u < uses.size() && belongs; ++u) {
                KeyUse &use = uses[u];
                KeyPart &part = parts[u];
                bool missing = false;
                judgeKey(reading, use, source.value(use.index), part, missing);
                if (use.slot >= 0)
                    key.parts[std::size_t(use.slot)] = part;
                bool names = true;
                switch (use.tie) {
                case Tie::None:
                    break;
                case Tie::Is:
                case Tie::Numbers:
                    names = !missing;
                    break;
                case Tie::Names:
                    if (missing) {
                        names = false;
                    } else if (use.part == PlotPart::Survey) {
                        // The surveys are the days of Aufnahme itself (read before any table).
                        const auto found = part.first == PartKind::Day
                            ? reading.surveys.find(int(part.second))
                            : reading.surveys.end();
                        names = found != reading.surveys.end();
                        if (names)
                            survey = &found->second;
                    } else {
                        names = reading.has(use.part, part);
                    }
                    break;
                }
                if (!names) {
                    leaveOut(reading, table, source, uses, use, part, missing, target != nullptr);
                    belongs = false;
                }
            }
            if (!belongs)
                continue;
            if (surveysOfPlot) {
                if (const auto found = parts[std::size_t(surveyUse)].first == PartKind::Day
                        ? reading.surveys.find(int(parts[std::size_t(surveyUse)].second))
                        : reading.surveys.end();
                    found != reading.surveys.end())
                    survey = &found->second;
            }
            if (target) {
                refuseImpossibleValues(reading, table.name, checks, source);
                if (surveysOfPlot)
                    refuseImpossibleSurvey(reading.plot, source);
                if (table.repeated) {
                    const auto [first, added] = seen.try_emplace(key, row);
                    if (!added)
                        refuseRepeatedRow(reading, table, source, first->second);
                }
            }
            for (std::size_t u = 0; u < uses.size(); ++u)
                if (uses[u].tie == Tie::Is && uses[u].part != PlotPart::Survey)
                    reading.noteKey(uses[u].part, parts[u], source.value(uses[u].index));
            if (trees && target) {
                if (!source.value(leavingColumn).isNull()) {
                    const Field leaving = source.field(leavingColumn);
                    // (A leaving date that is no day was refused with the row's values.)
                    reading.leavingTreeIndex.try_emplace(parts[std::size_t(treeUse)].second,
                                                         reading.leavingTrees.size());
                    reading.leavingTrees.push_back(
                        {*reading.dateOf(leaving), rowPlace(table.name, source), shownValue(leaving)});
                }
            }
            if (caliperings && !reading.leavingTrees.empty()) {
                if (const auto tree = reading.leavingTreeIndex.find(parts[std::size_t(treeUse)].second);
                    tree != reading.leavingTreeIndex.end()) {
                    int &first = reading.leavingTrees[tree->second].firstSurvey;
                    first = std::min(first, int(parts[std::size_t(surveyUse)].second));
                }
            }
            ++imported;
            if (!target)
                continue;
            target->addNew();
            target->setValue(u"KeyFeld", reading.plot.KeyFeld);
            for (std::size_t c = 0; c < table.columns.size(); ++c) {
                const ColumnCopy &column = table.columns[c];
                if (column.source.isEmpty())
                    target->setValue(column.target, column.fixed);
                else if (survey && int(c) == surveyColumn)
                    target->setValue(column.target, *survey);
                else
                    target->setValue(column.target, source.value(sourceColumns[c]));
            }
            target->update();
        }
    }
    if (!target)
        return;
    if (surveysOfPlot) {
        reading.surveysImported = imported;
        // Without a survey, the field has no stand to evaluate and no period to plan from.
        if (imported == 0)
            refusePlot(reading.plot,
                       QStringLiteral("Aufnahme: die Versuchsfläche hat keine Aufnahme")
                           + leftOutNote(reading, leftOutBefore, [](const LeftOut &) { return true; }));
    }
    if (trees)
        reading.treesImported = imported;
    if (table.holds == RowHolds::TalliedTrees)
        reading.tallyRowsImported = imported;
}

// Refuses the plot when a tree left before the first survey that calipered it, or when it has neither a tree
// nor a tally row: there is no stand to evaluate.
void refuseWithoutStand(PlotReading &reading)
{
    for (const LeavingTree &tree : reading.leavingTrees) {
        if (tree.firstSurvey == std::numeric_limits<int>::max())
            continue;
        if (const std::optional<QString> problem
            = leavingBeforeSurveyProblem(tree.leaving, Date(tree.firstSurvey)))
            refusePlot(reading.plot,
                       QStringLiteral("%1: AusscheideDatum „%2“ %3").arg(tree.place, tree.shown, *problem));
    }
    if (reading.treesImported == 0 && reading.tallyRowsImported == 0)
        refusePlot(
            reading.plot,
            QStringLiteral("Baum, Strichliste: die Versuchsfläche hat weder einen Baum noch eine "
                           "Strichliste")
                + leftOutNote(reading, 0, [](const LeftOut &row) { return row.holds != RowHolds::Other; }));
}

// One table's share of the bar, as the bar's own 32-bit values give it; kept within its range.
void advanceProgress(ImportProgress &bar)
{
    const float step = float(Divide(double(bar.maximum() / 12.0f), double(gnImportFelder)));
    const float value = bar.value() + step;
    bar.setValue(std::max(bar.minimum(), std::min(value, bar.maximum())));
}

} // namespace

const std::vector<DepartmentKey> &departmentKeys()
{
    using Role = DepartmentKey::Role;
    // In the order a row's keys are judged: the first that names nothing is the one a message names.
    static const std::vector<DepartmentKey> keys = {
        // The department's main species of the plot: nothing of the program reads it.
        {"Feld", "Hauptbaumart", Role::Mentions, PlotPart::Species},
        {"Kollektiv", "KeyKollektiv", Role::Is, PlotPart::Collective},
        {"Aufnahme", "KeyAufnahme", Role::Is, PlotPart::Survey},
        // A species of a collective the plot does not have is none of the plot's.
        {"Baumarten", "KeyKollektiv", Role::Names, PlotPart::Collective},
        {"Baumarten", "KeyBaumart", Role::Is, PlotPart::Species},
        // A tree of a species the plot does not have is evaluated with none.
        {"Baum", "Baumart", Role::Names, PlotPart::Species},
        {"Baum", "KeyBNr", Role::Is, PlotPart::Tree},
        {"FlaechenAuswertung", "KeyAufnahme", Role::Names, PlotPart::Survey},
        {"FlaechenAuswertung", "KeyKollektiv", Role::Names, PlotPart::Collective},
        {"FlaechenAuswertung", "KeyBaumart", Role::Names, PlotPart::Species},
        {"HoehenkurvePara", "KeyAufnahme", Role::Names, PlotPart::Survey},
        {"HoehenkurvePara", "KeyKollektiv", Role::Names, PlotPart::Collective},
        {"HoehenkurvePara", "KeyBaumart", Role::Names, PlotPart::Species},
        {"HoehenNum", "KeyAufnahme", Role::Names, PlotPart::Survey},
        {"HoehenNum", "KeyBNr", Role::Names, PlotPart::Tree},
        {"HoehenUnnum", "KeyAufnahme", Role::Names, PlotPart::Survey},
        {"HoehenUnnum", "Baumart", Role::Names, PlotPart::Species},
        {"HoehenUnnum", "KeyCounter", Role::Numbers, PlotPart::None},
        {"Klupp", "KeyAufnahme", Role::Names, PlotPart::Survey},
        {"Klupp", "KeyBNr", Role::Names, PlotPart::Tree},
        {"Strichliste", "KeyAufnahme", Role::Names, PlotPart::Survey},
        {"Strichliste", "KeyKollektiv", Role::Names, PlotPart::Collective},
        {"Strichliste", "KeyBaumart", Role::Names, PlotPart::Species},
    };
    return keys;
}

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

bool dbJQFeldImportieren(const FeldIDSatz &xFeldID, Connection &cnnZiel, ImportProgress &PrgBarImport,
                         std::vector<LeftOutRow> *leftOut)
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
        const std::vector<BoundCheck> checks = boundChecks(feld.name, plotRow);
        if (plotRow.recordCount() > 0)
            for (plotRow.moveFirst(); !plotRow.eof(); plotRow.moveNext())
                refuseImpossibleValues(reading, feld.name, checks, plotRow);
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
            // A table the project holds of the field is read only for the parts of the plot its rows are, or
            // for the first caliperings of the trees imported that left.
            const bool isParts = table.name == QLatin1String("Kollektiv")
                || table.name == QLatin1String("Baumarten") || table.holds == RowHolds::Tree;
            const bool readAnyway
                = isParts || (table.name == QLatin1String("Klupp") && !reading.leavingTrees.empty());
            if (table.query.isEmpty()) {
                if (!exists) {
                    Recordset target;
                    target.openTable(table.name, cnnZiel);
                    target.addNew();
                    target.setValue(u"KeyFeld", xFeldID.KeyFeld);
                    for (const ColumnCopy &column : table.columns)
                        target.setValue(column.target, column.fixed);
                    target.update();
                    target.close();
                }
            } else if (!exists || readAnyway) {
                Recordset source = departmentRecordset(sourceQuery(table), {xFeldID.IDFeld});
                Recordset target;
                if (!exists)
                    target.openTable(table.name, cnnZiel);
                importRows(reading, table, source, exists ? nullptr : &target);
                if (!exists)
                    target.close();
                source.close();
            }
            advanceProgress(PrgBarImport);
        }
        refuseWithoutStand(reading);
        unit.commit();
    } catch (...) {
        PrgBarImport.setValue(startValue);
        throw;
    }
    if (leftOut)
        for (const LeftOut &row : reading.leftOut)
            leftOut->push_back(leftOutRow(reading, row));
    return true;
}

Recordset departmentRecordset(const QString &sql, const SqlParams &params)
{
    Connection &department = DataEnv1.conndbjq2k;
    FnConnOpenDM(department);
    return FnRsOpen(department, sql, params);
}
