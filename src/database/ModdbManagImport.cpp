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

// How a message names a part of the plot: the key of a row that names it, the key of a row that is it, none
// of it, one the plot does not have, one of it, several, and a single one by its key.
struct PartWords
{
    const char *key; // "die Baumnummer"
    const char *ownKey; // "die Baumnummer" of a tree's own row
    const char *nothing; // "keinen Baum"
    const char *none; // "keinen Baum %1"
    const char *one;
    const char *many;
    const char *label;
};

constexpr PartWords partWords(PlotPart part)
{
    switch (part) {
    case PlotPart::Survey:
        return {"das Aufnahmedatum",     "das Datum",           "keine Aufnahme",
                "keine Aufnahme vom %1", "die Aufnahme vom %1", "die Aufnahmen vom %1 und %2",
                "Aufnahme vom %1"};
    case PlotPart::Collective:
        return {"das Kollektiv",     "der Schlüssel",    "kein Kollektiv",
                "kein Kollektiv %1", "das Kollektiv %1", "die Kollektive %1 und %2",
                "Kollektiv %1"};
    case PlotPart::Species:
        return {"die Baumart",      "die Baumart",    "keine Baumart",
                "keine Baumart %1", "die Baumart %1", "die Baumarten %1 und %2",
                "Baumart %1"};
    case PlotPart::Tree:
        return {"die Baumnummer", "die Baumnummer", "keinen Baum",
                "keinen Baum %1", "den Baum %1",    "%1 Bäume mit den Nummern %2 bis %3",
                "Baum %1"};
    case PlotPart::None:
        break;
    }
    return {"die Höhennummer", "die Höhennummer", "", "", "", "", "%1"};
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

// True for a column whose numbers name something (a tree, a height, a year, a survey's number), which no one
// writes with a thousands separator.
bool namesByNumber(QStringView column)
{
    for (const char16_t *naming :
         {u"KeyBNr", u"KeyCounter", u"Keimjahr", u"AufnahmeNr", u"FeldNr", u"IDAusscheideGrund"})
        if (column.compare(QStringView(naming), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The value as read: a number in the user's notation, in full (one that names something without a thousands
// separator); anything else as its text.
QString shownValue(const Field &value)
{
    const SqlValue &v = value.value();
    if (v.type() == SqlValue::Type::Integer || v.type() == SqlValue::Type::Real)
        return namesByNumber(value.name()) ? namingNumberAsRead(value.toDouble())
                                           : numberAsRead(value.toDouble());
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
enum class Tie { None, Is, Names, Refers, Numbers };

// A row named at the import's end, as read; its message is formed once the plot's parts are all known.
struct LeftOut
{
    QString table;
    QString what; // "Kluppung von Baum 4 in der Aufnahme vom 30.09.2005 (D1 117 mm; D2 121 mm)"
    QString column;
    QString value; // as read, empty for a missing one
    QString named; // the part the key names, as the forester reads it: "Baum 4", "Aufnahme vom 01.01.2001"
    QString problem; // why a missing or unfit key names nothing: "fehlt", "besteht nur aus Leerzeichen"
    QString readAs; // the key as read without the blanks it ended with (the row is imported)
    Tie tie = Tie::Names;
    PlotPart part = PlotPart::None;
    QString leftOutPart; // "Baum 4" when the key names a part whose own row was left out
    RowHolds holds = RowHolds::Other;
    bool imported = false;
    bool lacksTrees = false; // the row's trees count in none of the plot's results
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
                return QString::fromUtf8(words.nothing);
            if (trees.count == 1)
                return QString::fromUtf8(words.one).arg(namingNumberAsRead(trees.lowest));
            return QString::fromUtf8(words.many)
                .arg(QLocale().toString(qulonglong(trees.count)), namingNumberAsRead(trees.lowest),
                     namingNumberAsRead(trees.highest));
        }
        QStringList shown;
        if (part == PlotPart::Survey) {
            for (const auto &survey : surveys)
                shown << shortDateText(Date(survey.first));
        } else {
            shown = keys(part).shown;
        }
        if (shown.isEmpty())
            return QString::fromUtf8(words.nothing);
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
        // (An empty text is a missing key or name, as Jet keeps one; a key is judged as it is read.)
        const bool text
            = b.bound == Bound::KeyText || b.bound == Bound::PlotName || b.bound == Bound::Counter;
        const Field value
            = text ? Field(QString::fromLatin1(b.column), departmentKeyAsRead(v)) : rows.field(check.column);
        std::optional<QString> problem;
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
    SqlValue lastRead; // the key as read (departmentKeyAsRead) where it is not the text itself, else Null
};

Tie tieOf(DepartmentKey::Role role)
{
    switch (role) {
    case DepartmentKey::Role::Is:
        return Tie::Is;
    case DepartmentKey::Role::Names:
        return Tie::Names;
    case DepartmentKey::Role::Refers:
        return Tie::Refers;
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

// The key columns of the table that hold texts but tie nothing and tell no rows apart: the main species, the
// leaving reason, and the plot's name and number, which form its key. departmentKeyAsRead reads them as it reads
// every key.
std::vector<int> otherKeyColumns(const ImportedTable &table, const Recordset &rows)
{
    std::vector<int> columns;
    for (const auto &[name, column] :
         {std::pair {"Feld", u"VflName"}, std::pair {"Feld", u"FeldNr"}, std::pair {"Feld", u"Hauptbaumart"},
          std::pair {"Baum", u"IDAusscheideGrund"}})
        if (table.name == QLatin1String(name))
            if (const int index = rows.fieldIndex(QStringView(column)); index >= 0)
                columns.push_back(index);
    return columns;
}

// The value of the key column in the current row, as compared, whether it keys nothing, and the key as read
// (`read`: the value itself, or the text without the blanks it ended with). A number is judged at once, a text
// once per change down the column.
void judgeKey(PlotReading &reading, KeyUse &use, const SqlValue &v, KeyPart &part, bool &missing,
              const SqlValue *&read)
{
    read = &v;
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
        if (!use.lastRead.isNull())
            read = &use.lastRead;
        return;
    }
    missing = isMissingKey(v);
    SqlValue key = missing ? v : departmentKeyAsRead(v);
    const bool trimmed = text && !missing && key.text().size() != v.text().size();
    part = missing ? KeyPart {PartKind::Null, 0.0} : keyPart(reading, use.kind, Field(use.column, key));
    if (text) {
        use.lastText = v.text();
        use.lastPart = part;
        use.lastMissing = missing;
        use.judged = true;
        use.lastRead = trimmed ? std::move(key) : SqlValue();
        if (trimmed)
            read = &use.lastRead;
    }
}

// How the end of an import names a row of a table, as the forester knows it: a noun, a phrase for each key
// column that is there (in the order they are said), and the values that tell the row from another.
struct RowPhrase
{
    const char16_t *column;
    const char *words; // " von Baum %1"
};

struct RowWords
{
    const char *noun;
    std::vector<RowPhrase> keys;
    std::vector<RowPhrase> values;
};

const RowWords &rowWords(const QString &table)
{
    static const std::map<QString, RowWords> words = {
        {QStringLiteral("Feld"),
         {"Versuchsfläche",
          {{u"VflName", " %1"}, {u"FeldNr", " Nr. %1"}},
          {{u"Hauptbaumart", "Hauptbaumart %1"}}}},
        {QStringLiteral("Kollektiv"),
         {"Kollektiv",
          {{u"KeyKollektiv", " %1"}},
          {{u"KollektivArt", "Art %1"},
           {u"KollektivName", "Name %1"},
           {u"Beschreibung", "Beschreibung %1"}}}},
        {QStringLiteral("Aufnahme"),
         {"Aufnahme",
          {{u"KeyAufnahme", " vom %1"}},
          {{u"Feldgroesse", "Fläche %1 ha"}, {u"AufnahmeNr", "Nr. %1"}}}},
        {QStringLiteral("Baumarten"),
         {"Baumart",
          {{u"KeyBaumart", " %1"}, {u"KeyKollektiv", " im Kollektiv %1"}},
          {{u"Keimjahr", "Keimjahr %1"}}}},
        {QStringLiteral("Baum"),
         {"Baum",
          {{u"KeyBNr", " %1"}, {u"Baumart", " der Baumart %1"}},
          {{u"IDAusscheideGrund", "Ausscheidegrund %1"}, {u"Keimjahr", "Keimjahr %1"}}}},
        {QStringLiteral("FlaechenAuswertung"),
         {"Flächenauswertung",
          {{u"KeyBaumart", " der Baumart %1"},
           {u"KeyKollektiv", " im Kollektiv %1"},
           {u"KeyAufnahme", " in der Aufnahme vom %1"}},
          {{u"DvDfMin", "kleinster Durchmesser %1 cm"}, {u"DvDfMax", "größter Durchmesser %1 cm"}}}},
        {QStringLiteral("HoehenkurvePara"),
         {"Höhenkurve",
          {{u"KeyBaumart", " der Baumart %1"},
           {u"KeyKollektiv", " im Kollektiv %1"},
           {u"KeyAufnahme", " in der Aufnahme vom %1"}},
          {{u"Param1", "Parameter %1"}, {u"Param2", "%1"}, {u"Param3", "%1"}}}},
        {QStringLiteral("HoehenNum"),
         {"Höhe",
          {{u"KeyBNr", " von Baum %1"}, {u"KeyAufnahme", " in der Aufnahme vom %1"}},
          {{u"HoeheGesamt_m", "%1 m"}}}},
        {QStringLiteral("HoehenUnnum"),
         {"Höhe",
          {{u"KeyCounter", " Nr. %1"},
           {u"Baumart", " der Baumart %1"},
           {u"KeyAufnahme", " in der Aufnahme vom %1"}},
          {{u"Durchmesser_mm", "Durchmesser %1 mm"}, {u"HoeheGesamt_m", "Höhe %1 m"}}}},
        {QStringLiteral("Klupp"),
         {"Kluppung",
          {{u"KeyBNr", " von Baum %1"}, {u"KeyAufnahme", " in der Aufnahme vom %1"}},
          {{u"D1_mm", "D1 %1 mm"}, {u"D2_mm", "D2 %1 mm"}}}},
        {QStringLiteral("Strichliste"),
         {"Strichliste",
          {{u"KeyBaumart", " der Baumart %1"},
           {u"KeyKollektiv", " im Kollektiv %1"},
           {u"KeyAufnahme", " in der Aufnahme vom %1"},
           {u"KeyDuStufe", ", Stufe %1 cm"}},
          {{u"AnzahlBB", "%1 bleibend"}, {u"AnzahlAB", "%1 ausscheidend"}}}},
    };
    static const RowWords none {"Zeile", {}, {}};
    const auto found = words.find(table);
    return found == words.end() ? none : found->second;
}

// How a message names a key column of the department: "die Baumnummer", or as the key of its own row "das
// Datum" (of a survey), "der Schlüssel" (of a collective).
QString keyNoun(QStringView column, bool own)
{
    const std::pair<const char16_t *, const char *> nouns[] = {{u"KeyAufnahme", "das Aufnahmedatum"},
                                                               {u"KeyKollektiv", "das Kollektiv"},
                                                               {u"KeyBaumart", "die Baumart"},
                                                               {u"Baumart", "die Baumart"},
                                                               {u"KeyBNr", "die Baumnummer"},
                                                               {u"KeyCounter", "die Höhennummer"},
                                                               {u"VflName", "der Name"},
                                                               {u"FeldNr", "die Nummer"},
                                                               {u"Hauptbaumart", "die Hauptbaumart"},
                                                               {u"IDAusscheideGrund", "der Ausscheidegrund"}};
    if (own && column.compare(u"KeyAufnahme", Qt::CaseInsensitive) == 0)
        return QStringLiteral("das Datum");
    if (own && column.compare(u"KeyKollektiv", Qt::CaseInsensitive) == 0)
        return QStringLiteral("der Schlüssel");
    for (const auto &[name, noun] : nouns)
        if (column.compare(QStringView(name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(noun);
    return column.toString();
}

// A key of the current row as the forester reads it, or nothing where it cannot be shown so (missing, no
// day, a text that is no key): a survey as its day, a number as read (one that names something without a
// thousands separator), a text as departmentKeyAsRead reads it.
std::optional<QString> spokenKey(PlotReading &reading, QStringView column, const SqlValue &v)
{
    if (isMissingKey(v))
        return std::nullopt;
    if (column.compare(u"KeyAufnahme", Qt::CaseInsensitive) == 0) {
        if (const std::optional<Date> day = reading.dateOf(Field(column.toString(), v)))
            return shortDateText(*day);
        return std::nullopt;
    }
    if (v.type() == SqlValue::Type::Integer || v.type() == SqlValue::Type::Real)
        return shownValue(Field(column.toString(), v));
    const QString key = departmentKeyAsRead(v).text();
    if (reading.keyTextProblem(key))
        return std::nullopt;
    return key;
}

// The current row as the forester knows it: "Kluppung von Baum 4 in der Aufnahme vom 30.09.2005 (D1 117 mm;
// D2 121 mm)". A key the row is named for (`stated`) is said only where it can be shown.
QString rowWhat(PlotReading &reading, const ImportedTable &table, const Recordset &rows)
{
    const RowWords &words = rowWords(table.name);
    QString what = QString::fromUtf8(words.noun);
    for (const RowPhrase &phrase : words.keys) {
        const int index = rows.fieldIndex(QStringView(phrase.column));
        if (index < 0)
            continue;
        if (const std::optional<QString> key
            = spokenKey(reading, QStringView(phrase.column), rows.value(index)))
            what += QString::fromUtf8(phrase.words).arg(*key);
    }
    QStringList values;
    for (const RowPhrase &phrase : words.values) {
        const int index = rows.fieldIndex(QStringView(phrase.column));
        if (index < 0 || rows.value(index).isNull())
            continue;
        // (A text as the import reads a key: the row is described as it is stored.)
        const Field value(QString::fromUtf16(phrase.column), departmentKeyAsRead(rows.value(index)));
        values << QString::fromUtf8(phrase.words).arg(shownValue(value));
    }
    if (!values.isEmpty())
        what += QStringLiteral(" (%1)").arg(values.join(QStringLiteral("; ")));
    return what;
}

// Notes the own parts of the current row, which is left out (the tree of a Baum row), as left out, so that the
// rows naming them say so.
void noteOwnPartsLeftOut(PlotReading &reading, const std::vector<KeyUse> &uses, const Recordset &rows)
{
    for (const KeyUse &own : uses) {
        if (own.tie != Tie::Is || own.part == PlotPart::Survey)
            continue;
        const SqlValue key = departmentKeyAsRead(rows.value(own.index));
        if (!isMissingKey(key))
            reading.keys(own.part).leftOut.try_emplace(keyPart(reading, own.kind, Field(own.column, key)),
                                                       shownValue(Field(own.column, key)));
    }
}

// Notes the current row for its key column `column` (at `index`), tied to the plot as `tie` and naming `part`
// as `key`: left out where it names nothing the row is placed by, imported where its key was read otherwise
// (`readAs`) or names a collective the plot lacks; the message is formed at the end of the plot.
void nameRow(PlotReading &reading, const ImportedTable &table, const Recordset &rows, const QString &column,
             int index, Tie tie, PlotPart part, const KeyPart &key, bool missing, bool imported,
             const QString &readAs = {})
{
    const SqlValue &value = rows.value(index);
    LeftOut row;
    row.table = table.name;
    row.what = rowWhat(reading, table, rows);
    row.column = column;
    const QString text = value.type() == SqlValue::Type::Text ? value.text() : QString();
    row.value = missing && text.isEmpty() ? QString() : shownValue(Field(column, value));
    row.readAs = readAs;
    if (missing) {
        row.problem
            = text.isEmpty() ? QStringLiteral("fehlt") : QStringLiteral("besteht nur aus Leerzeichen");
    } else if (readAs.isEmpty()) {
        if (value.type() == SqlValue::Type::Text)
            row.problem = reading.keyTextProblem(departmentKeyAsRead(value).text()).value_or(QString());
        if (row.problem.isEmpty() && part == PlotPart::Survey && key.first != PartKind::Day)
            row.problem = QStringLiteral("ist kein Datum");
        if (row.problem.isEmpty())
            row.named = spokenKey(reading, column, value).value_or(row.value);
    }
    row.tie = tie;
    row.part = part;
    row.holds = table.holds;
    row.imported = imported;
    if (!missing && part != PlotPart::None) {
        const PlotKeys &keys = reading.keys(part);
        if (const auto gone = keys.leftOut.find(key); gone != keys.leftOut.end())
            row.leftOutPart = QString::fromUtf8(partWords(part).label).arg(gone->second);
    }
    // A tally of a collective whose tallies no stand table counts has no place in the plot's results.
    if (imported && table.holds == RowHolds::TalliedTrees && part == PlotPart::Collective
        && readAs.isEmpty()) {
        row.lacksTrees = true;
        if (!missing)
            for (const char *counted : countedTallyCollectives)
                if (key == KeyPart {PartKind::Text, reading.textIdentity(QString::fromLatin1(counted))})
                    row.lacksTrees = false;
    }
    reading.leftOut.push_back(row);
}

// The message of a row named, once the plot's parts are known.
NamedRow namedRow(PlotReading &reading, const LeftOut &row)
{
    const PartWords words = partWords(row.part);
    const QString noun = keyNoun(row.column, row.tie == Tie::Is);
    QString reason;
    if (!row.readAs.isEmpty())
        reason = QStringLiteral("%1 „%2“ endet mit einem Leerzeichen und ist als „%3“ gelesen")
                     .arg(noun, row.value, row.readAs);
    else if (row.value.isEmpty())
        reason = QStringLiteral("%1 %2").arg(noun, row.problem);
    else if (!row.problem.isEmpty())
        reason = QStringLiteral("%1 „%2“ %3").arg(noun, row.value, row.problem);
    else
        reason
            = QStringLiteral("die Versuchsfläche hat %1").arg(QString::fromUtf8(words.none).arg(row.named));
    // What the plot has, where the key names none of it.
    if (!row.value.isEmpty() && row.problem.isEmpty() && row.readAs.isEmpty())
        reason += QStringLiteral(" (sie hat %1%2)")
                      .arg(reading.list(row.part),
                           row.leftOutPart.isEmpty()
                               ? QString()
                               : QStringLiteral("; %1 ist ausgelassen").arg(row.leftOutPart));
    const bool lacksTrees = row.lacksTrees || (!row.imported && row.holds != RowHolds::Other);
    if (lacksTrees && row.holds == RowHolds::Tree)
        reason += QStringLiteral("; die Ergebnisse der Versuchsfläche sind ohne diesen Baum");
    if (lacksTrees && row.holds == RowHolds::TalliedTrees)
        reason
            += QStringLiteral("; die Ergebnisse der Versuchsfläche sind ohne die Bäume dieser Strichliste");
    if (row.imported && row.lacksTrees)
        reason
            += QStringLiteral(" (Strichlisten zählen nur in den Kollektiven %1 und %2)")
                   .arg(QLatin1String(countedTallyCollectives[0]), QLatin1String(countedTallyCollectives[1]));
    return {QStringLiteral("%1: %2 [%3.%4].").arg(row.what, reason, row.table, row.column), row.imported,
            lacksTrees};
}

// " (ausgelassen: 2 Zeilen, die nichts der Versuchsfläche nennen, zuerst Baum 1 ...)": what a refusal for want
// of surveys, trees or tally rows adds when rows of them were left out (those from `before` on that `counts`).
QString leftOutNote(PlotReading &reading, std::size_t before,
                    const std::function<bool(const LeftOut &)> &counts)
{
    std::size_t count = 0;
    const LeftOut *firstRow = nullptr;
    for (std::size_t i = before; i < reading.leftOut.size(); ++i) {
        if (reading.leftOut[i].imported || !counts(reading.leftOut[i]))
            continue;
        if (!firstRow)
            firstRow = &reading.leftOut[i];
        ++count;
    }
    if (!firstRow)
        return {};
    QString first = namedRow(reading, *firstRow).text;
    first.chop(1);
    return QStringLiteral(" (ausgelassen: %1, zuerst %2)")
        .arg(count == 1 ? QStringLiteral("1 Zeile, die nichts der Versuchsfläche nennt")
                        : QStringLiteral("%1 Zeilen, die nichts der Versuchsfläche nennen").arg(count),
             first);
}

// Reads the rows of a table and imports those that belong to the plot: the plot's key first, then the mapped
// columns, every key as departmentKeyAsRead reads it and every row of a survey under the survey's own date. A row
// whose key is missing or names nothing of the plot that the row is placed by is left out (noted in
// `reading`); one naming a collective the plot does not have is imported and noted, and so is one whose key
// is read otherwise than written. Of the rows kept, a value that cannot be true refuses the plot, and so does
// a key an earlier row has. Notes the collectives, species or trees the rows are, the trees that left and
// when each was first calipered. Without a target (the project holds the table's rows already) the rows are
// only read for what they are of the plot, and nothing is said of them.
void importRows(PlotReading &reading, const ImportedTable &table, Recordset &source, Recordset *target)
{
    std::vector<KeyUse> uses = keyUses(table, source);
    const std::vector<int> otherKeys = otherKeyColumns(table, source);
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
    // Of each mapped column, the key read in its place: the use of its key column, or -1.
    std::vector<int> keyOfColumn(sourceColumns.size(), -1);
    for (std::size_t c = 0; c < sourceColumns.size(); ++c)
        for (std::size_t u = 0; u < uses.size(); ++u)
            if (sourceColumns[c] >= 0 && uses[u].index == sourceColumns[c])
                keyOfColumn[c] = int(u);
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
    std::array<bool, 8> missingKeys {};
    std::array<const SqlValue *, 8> readKeys {};
    std::vector<std::pair<int, SqlValue>> otherRead; // of the other key columns read otherwise, this row
    if (source.recordCount() > 0) {
        for (source.moveFirst(); !source.eof(); source.moveNext(), ++row) {
            RowKey key;
            const SqlValue *survey = nullptr;
            bool belongs = true;
            for (std::size_t u = 0; u < uses.size() && belongs; ++u) {
                KeyUse &use = uses[u];
                KeyPart &part = parts[u];
                bool &missing = missingKeys[u];
                judgeKey(reading, use, source.value(use.index), part, missing, readKeys[u]);
                if (use.slot >= 0)
                    key.parts[std::size_t(use.slot)] = part;
                bool names = true;
                switch (use.tie) {
                case Tie::None:
                case Tie::Refers:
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
                    noteOwnPartsLeftOut(reading, uses, source);
                    if (target)
                        nameRow(reading, table, source, use.column, use.index, use.tie, use.part, part,
                                missing, false);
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
                // What the row is imported with but names otherwise than the plot has it, or read otherwise
                // than written.
                for (std::size_t u = 0; u < uses.size(); ++u) {
                    const KeyUse &use = uses[u];
                    if (use.tie == Tie::Refers && (missingKeys[u] || !reading.has(use.part, parts[u])))
                        nameRow(reading, table, source, use.column, use.index, use.tie, use.part, parts[u],
                                missingKeys[u], true);
                    if (readKeys[u] != &source.value(use.index))
                        nameRow(reading, table, source, use.column, use.index, use.tie, use.part, parts[u],
                                false, true, readKeys[u]->text());
                }
                otherRead.clear();
                for (const int column : otherKeys) {
                    const SqlValue &v = source.value(column);
                    if (v.type() != SqlValue::Type::Text || v.text().isEmpty() || !v.text().back().isSpace())
                        continue;
                    SqlValue read = departmentKeyAsRead(v);
                    if (read.text().size() == v.text().size())
                        continue;
                    nameRow(reading, table, source, source.fieldName(column), column, Tie::None,
                            PlotPart::None, {}, false, true, read.text());
                    otherRead.emplace_back(column, std::move(read));
                }
            }
            for (std::size_t u = 0; u < uses.size(); ++u)
                if (uses[u].tie == Tie::Is && uses[u].part != PlotPart::Survey)
                    reading.noteKey(uses[u].part, parts[u], *readKeys[u]);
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
                if (column.source.isEmpty()) {
                    target->setValue(column.target, column.fixed);
                } else if (survey && int(c) == surveyColumn) {
                    target->setValue(column.target, *survey);
                } else if (keyOfColumn[c] >= 0) {
                    target->setValue(column.target, *readKeys[std::size_t(keyOfColumn[c])]);
                } else {
                    const SqlValue *value = &source.value(sourceColumns[c]);
                    for (const auto &[other, read] : otherRead)
                        if (other == sourceColumns[c])
                            value = &read;
                    target->setValue(column.target, *value);
                }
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
        // A species of a collective the plot does not have is still the plot's: its trees are placed by it.
        {"Baumarten", "KeyKollektiv", Role::Refers, PlotPart::Collective},
        {"Baumarten", "KeyBaumart", Role::Is, PlotPart::Species},
        // A tree of a species the plot does not have is evaluated with none.
        {"Baum", "Baumart", Role::Names, PlotPart::Species},
        {"Baum", "KeyBNr", Role::Is, PlotPart::Tree},
        {"FlaechenAuswertung", "KeyAufnahme", Role::Names, PlotPart::Survey},
        {"FlaechenAuswertung", "KeyKollektiv", Role::Refers, PlotPart::Collective},
        {"FlaechenAuswertung", "KeyBaumart", Role::Names, PlotPart::Species},
        {"HoehenkurvePara", "KeyAufnahme", Role::Names, PlotPart::Survey},
        {"HoehenkurvePara", "KeyKollektiv", Role::Refers, PlotPart::Collective},
        {"HoehenkurvePara", "KeyBaumart", Role::Names, PlotPart::Species},
        {"HoehenNum", "KeyAufnahme", Role::Names, PlotPart::Survey},
        {"HoehenNum", "KeyBNr", Role::Names, PlotPart::Tree},
        {"HoehenUnnum", "KeyAufnahme", Role::Names, PlotPart::Survey},
        {"HoehenUnnum", "Baumart", Role::Names, PlotPart::Species},
        {"HoehenUnnum", "KeyCounter", Role::Numbers, PlotPart::None},
        {"Klupp", "KeyAufnahme", Role::Names, PlotPart::Survey},
        {"Klupp", "KeyBNr", Role::Names, PlotPart::Tree},
        {"Strichliste", "KeyAufnahme", Role::Names, PlotPart::Survey},
        {"Strichliste", "KeyKollektiv", Role::Refers, PlotPart::Collective},
        {"Strichliste", "KeyBaumart", Role::Names, PlotPart::Species},
    };
    return keys;
}

SqlValue departmentKeyAsRead(const SqlValue &value)
{
    if (value.type() != SqlValue::Type::Text)
        return value;
    const QString &text = value.text();
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    // (A text of blanks alone is a missing key, which the import names as it reads it.)
    if (end == text.size() || end == 0)
        return value;
    return SqlValue(text.left(end));
}

QString departmentFieldKey(const Field &name, const Field &number)
{
    return Field(name.name(), departmentKeyAsRead(name.value())).toText() + QStringLiteral("/  ")
        + Field(number.name(), departmentKeyAsRead(number.value())).toText();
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
                         std::vector<NamedRow> *named)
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
        // The plot's rows (hundreds of thousands for a large plot) stay in memory until the commit.
        cnnZiel.keepPagesUntilUnitEnds();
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
    if (named)
        for (const LeftOut &row : reading.leftOut)
            named->push_back(namedRow(reading, row));
    return true;
}

Recordset departmentRecordset(const QString &sql, const SqlParams &params)
{
    Connection &department = DataEnv1.conndbjq2k;
    FnConnOpenDM(department);
    return FnRsOpen(department, sql, params);
}
