#include "database/ModdbManagImport.h"

#include "database/ModdbManag.h"
#include "foundation/DataEnv1.h"
#include "foundation/ImportLimits.h"
#include "foundation/modAdoFM.h"
#include "platform/Conversions.h"
#include "platform/RuntimeError.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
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

struct ImportedTable
{
    QString name;
    // The department columns after IDFeld, in the order of the query; none for DatQuelle, which is
    // not read from the department.
    QStringList query;
    // The project columns after KeyFeld, in the order they are set.
    std::vector<ColumnCopy> columns;
};

const std::vector<ImportedTable> &importedTables()
{
    static const std::vector<ImportedTable> tables = {
        // VflName and FeldNr are read for their checks only: they form the key.
        {QStringLiteral("Feld"),
         {"Hauptbaumart", "Zielsetzung", "VflName", "FeldNr"},
         {{"Hauptbaumart", "Hauptbaumart"},
          {"Zielsetzung", "Zielsetzung"},
          {"dQuelle", {}, std::int16_t(1)}}},
        {QStringLiteral("DatQuelle"),
         {},
         {{"dQuelle", {}, std::int16_t(1)}, {"dQuelletext", {}, QStringLiteral("Vfl")}}},
        {QStringLiteral("Kollektiv"),
         {"KeyKollektiv", "KollektivArt", "KollektivName", "Beschreibung"},
         {{"KeyKollektiv", "KeyKollektiv"},
          {"KollektivArt", "KollektivArt"},
          {"KollektivName", "KollektivName"},
          {"Beschreibung", "Beschreibung"}}},
        {QStringLiteral("Aufnahme"),
         {"KeyAufnahme", "Feldgroesse", "Einwuchs", "AufnahmeNr"},
         {{"KeyAufnahme", "KeyAufnahme"},
          {"Feldgroesse", "Feldgroesse"},
          {"Einwuchs", "Einwuchs"},
          {"AufnahmeNr", "AufnahmeNr"}}},
        {QStringLiteral("Baum"),
         {"KeyBNr", "Baumart", "IDAusscheideGrund", "AusscheideDatum", "Keimjahr"},
         {{"KeyBNr", "KeyBNr"},
          {"Baumart", "Baumart"},
          {"AusscheideGrund", "IDAusscheideGrund"},
          {"AusscheideDatum", "AusscheideDatum"},
          {"Keimjahr", "Keimjahr"}}},
        {QStringLiteral("Baumarten"),
         {"KeyKollektiv", "KeyBaumart", "Keimjahr"},
         {{"KeyKollektiv", "KeyKollektiv"}, {"KeyBaumart", "KeyBaumart"}, {"Keimjahr", "Keimjahr"}}},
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
          {"H100BB", "H100BB"}}},
        {QStringLiteral("HoehenkurvePara"),
         {"KeyKollektiv", "KeyBaumart", "KeyAufnahme", "Param1", "Param2", "Param3", "Dmin", "Dmax"},
         {{"KeyKollektiv", "KeyKollektiv"},
          {"KeyBaumart", "KeyBaumart"},
          {"KeyAufnahme", "KeyAufnahme"},
          {"Param1", "Param1"},
          {"Param2", "Param2"},
          {"Param3", "Param3"},
          {"Dmin", "Dmin"},
          {"Dmax", "Dmax"}}},
        {QStringLiteral("HoehenNum"),
         {"KeyAufnahme", "KeyBNr", "HoeheGesamt_m"},
         {{"KeyAufnahme", "KeyAufnahme"}, {"KeyBNr", "KeyBNr"}, {"HoeheGesamt", "HoeheGesamt_m"}}},
        {QStringLiteral("HoehenUnnum"),
         {"KeyAufnahme", "KeyCounter", "Baumart", "Durchmesser_mm", "HoeheGesamt_m"},
         {{"KeyCounter", "KeyCounter"},
          {"KeyAufnahme", "KeyAufnahme"},
          {"Baumart", "Baumart"},
          {"Durchmesser", "Durchmesser_mm"},
          {"HoeheGesamt", "HoeheGesamt_m"}}},
        {QStringLiteral("Klupp"),
         {"KeyAufnahme", "KeyBNr", "D1_mm", "D2_mm"},
         {{"KeyAufnahme", "KeyAufnahme"}, {"KeyBNr", "KeyBNr"}, {"D1", "D1_mm"}, {"D2", "D2_mm"}}},
        {QStringLiteral("Strichliste"),
         {"KeyBaumart", "KeyKollektiv", "KeyAufnahme", "KeyDuStufe", "AnzahlBB", "AnzahlAB"},
         {{"KeyKollektiv", "KeyKollektiv"},
          {"KeyBaumart", "KeyBaumart"},
          {"KeyAufnahme", "KeyAufnahme"},
          {"KeyDuStufe", "KeyDuStufe"},
          {"AnzahlBB", "AnzahlBB"},
          {"AnzahlAB", "AnzahlAB"}}},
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

// Appends one project row per row of the source (the plot's key first, then the mapped columns).
void appendRows(const ImportedTable &table, const QString &key, Recordset *source, Connection &cnnZiel)
{
    Recordset target;
    target.openTable(table.name, cnnZiel);
    const auto addRow = [&] {
        target.addNew();
        target.setValue(u"KeyFeld", key);
        for (const ColumnCopy &column : table.columns)
            target.setValue(column.target,
                            column.source.isEmpty() ? column.fixed : (*source)[column.source].value());
        target.update();
    };
    if (!source) {
        addRow();
    } else if (source->recordCount() > 0) {
        for (source->moveFirst(); !source->eof(); source->moveNext())
            addRow();
    }
    target.close();
}

// What a department column may hold, as every importer bounds it (ImportLimits.h).
enum class Bound {
    SurveyDate,
    LeavingDate,
    TreeNumber,
    PlotName,
    Species,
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
    {"Feld", "Hauptbaumart", Bound::Species, false},
    {"Baum", "KeyBNr", Bound::TreeNumber, true},
    // A tree without a species drops out of every run.
    {"Baum", "Baumart", Bound::Species, true},
    {"Baum", "AusscheideDatum", Bound::LeavingDate, false},
    {"Baumarten", "KeyBaumart", Bound::Species, false},
    {"FlaechenAuswertung", "KeyBaumart", Bound::Species, false},
    {"FlaechenAuswertung", "KeyAufnahme", Bound::SurveyDate, true},
    {"HoehenkurvePara", "KeyBaumart", Bound::Species, false},
    {"HoehenkurvePara", "KeyAufnahme", Bound::SurveyDate, true},
    {"HoehenNum", "KeyAufnahme", Bound::SurveyDate, true},
    {"HoehenNum", "KeyBNr", Bound::TreeNumber, true},
    {"HoehenNum", "HoeheGesamt_m", Bound::HeightM, false},
    {"HoehenUnnum", "KeyAufnahme", Bound::SurveyDate, true},
    // A height or a tally row without a species drops out of every run, as a tree without one.
    {"HoehenUnnum", "Baumart", Bound::Species, true},
    {"HoehenUnnum", "Durchmesser_mm", Bound::DiameterMm, false},
    {"HoehenUnnum", "HoeheGesamt_m", Bound::HeightM, false},
    {"Klupp", "KeyAufnahme", Bound::SurveyDate, true},
    {"Klupp", "KeyBNr", Bound::TreeNumber, true},
    {"Klupp", "D1_mm", Bound::DiameterMm, false},
    {"Klupp", "D2_mm", Bound::DiameterMm, false},
    {"Strichliste", "KeyBaumart", Bound::Species, true},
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

// Why the value cannot be true under the bound; nothing when it can.
std::optional<QString> boundProblem(Bound bound, const Field &value)
{
    switch (bound) {
    case Bound::SurveyDate:
        if (const std::optional<Date> day = dateOf(value); day && isPossibleSurveyDate(*day))
            return std::nullopt;
        return impossibleSurveyDateProblem();
    case Bound::LeavingDate:
        if (const std::optional<Date> day = dateOf(value); day && isPossibleLeavingDate(*day))
            return std::nullopt;
        return impossibleLeavingDateProblem();
    case Bound::PlotName:
        return plotNameProblem(value.textOrEmpty());
    case Bound::Species:
        return keyTextProblem(value.textOrEmpty());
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

// Where a row of the table lies, as the message names it: "Klupp, Baum 4, Aufnahme vom 30.09.2005".
QString rowPlace(const QString &table, const Recordset &rows)
{
    QString place = table;
    const auto has = [&](const char16_t *column) {
        for (int i = 0; i < rows.fieldCount(); ++i)
            if (rows.field(i).name().compare(QStringView(column), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (has(u"KeyBNr") && !rows[u"KeyBNr"].isNull())
        place += QStringLiteral(", Baum %1").arg(shownValue(rows[u"KeyBNr"]));
    else if (has(u"KeyCounter") && !rows[u"KeyCounter"].isNull())
        place += QStringLiteral(", Höhe Nr. %1").arg(shownValue(rows[u"KeyCounter"]));
    // A row of a species (a tally, a height curve) is found by it; a species that is itself refused is
    // named as the value.
    if (has(u"KeyBaumart") && !rows[u"KeyBaumart"].isNull()
        && !keyTextProblem(rows[u"KeyBaumart"].textOrEmpty()))
        place += QStringLiteral(", Baumart %1").arg(rows[u"KeyBaumart"].textOrEmpty());
    if (has(u"KeyAufnahme") && !rows[u"KeyAufnahme"].isNull()) {
        if (const std::optional<Date> day = dateOf(rows[u"KeyAufnahme"]); day && isPossibleSurveyDate(*day))
            place += QStringLiteral(", Aufnahme vom %1").arg(shortDateText(*day));
    }
    return place;
}

// Refuses the plot when a row of the table holds a value that cannot be true: the computations would
// fail on it far from its cause. Names the plot, the row (table, tree, survey) and the value.
void refuseImpossibleValues(const FeldIDSatz &plot, const QString &table, Recordset &rows)
{
    if (rows.recordCount() == 0)
        return;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        for (const ColumnBound &b : columnBounds) {
            if (table != QLatin1String(b.table))
                continue;
            const QString column = QString::fromLatin1(b.column);
            const Field value = rows[column];
            std::optional<QString> problem;
            // (An empty text is a missing key or name, as Jet keeps one.)
            const bool text = b.bound == Bound::Species || b.bound == Bound::PlotName;
            const bool missing = value.isNull() || (text && value.textOrEmpty().isEmpty());
            if (missing) {
                if (b.required)
                    problem = QStringLiteral("fehlt");
            } else {
                problem = boundProblem(b.bound, value);
            }
            if (!problem)
                continue;
            const QString shown = missing ? QString() : QStringLiteral(" „%1“").arg(shownValue(value));
            refusePlot(plot,
                       QStringLiteral("%1: %2%3 %4").arg(rowPlace(table, rows), column, shown, *problem));
        }
    }
}

// Refuses the plot when a tree (the source rows of Baum) left before the first survey that calipered it:
// it cannot have been measured after it had gone.
void refuseLeavingBeforeFirstSurvey(const FeldIDSatz &plot, Recordset &trees)
{
    if (trees.recordCount() == 0)
        return;
    std::map<double, Date> firstSurvey; // by tree number
    Recordset calipers = departmentRecordset(
        QStringLiteral(" SELECT Klupp.KeyBNr, Klupp.KeyAufnahme From Klupp WHERE (Klupp.IDFeld = ?)"),
        {plot.IDFeld});
    if (calipers.recordCount() > 0) {
        for (calipers.moveFirst(); !calipers.eof(); calipers.moveNext()) {
            const std::optional<double> tree = numberOf(calipers[u"KeyBNr"]);
            const std::optional<Date> day = dateOf(calipers[u"KeyAufnahme"]);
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
        const std::optional<Date> day = leaving.isNull() ? std::nullopt : dateOf(leaving);
        if (!tree || !day)
            continue;
        const auto first = firstSurvey.find(*tree);
        if (first == firstSurvey.end())
            continue;
        if (const std::optional<QString> problem = leavingBeforeSurveyProblem(*day, first->second))
            refusePlot(plot,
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

// Refuses the plot when two source rows of the table describe the same thing: a tree number twice in Baum
// (the tree would count in both species), a tree calipered twice in one survey in Klupp (it would count
// twice), a survey date twice in Aufnahme (with two areas). Names both rows by the values that tell them
// apart. Runs after the rows' values were checked, so that each key is a number or a day.
void refuseRepeatedRows(const FeldIDSatz &plot, const QString &table, Recordset &rows)
{
    struct Repetition
    {
        const char *table;
        const char *what; // what two rows share
        std::vector<const char16_t *> shown; // the columns that tell the rows apart
    };
    static const Repetition repetitions[] = {
        {"Aufnahme", "zwei Zeilen mit demselben Aufnahmedatum", {u"Feldgroesse"}},
        {"Baum", "zwei Zeilen mit derselben Baumnummer", {u"Baumart"}},
        {"Klupp", "zwei Zeilen für denselben Baum in derselben Aufnahme", {u"D1_mm", u"D2_mm"}},
    };
    const auto repetition
        = std::find_if(std::begin(repetitions), std::end(repetitions),
                       [&](const Repetition &r) { return table == QLatin1String(r.table); });
    if (repetition == std::end(repetitions) || rows.recordCount() == 0)
        return;
    const auto keyOf = [&] {
        double tree = 0.0;
        double day = 0.0;
        if (table != QLatin1String("Aufnahme"))
            tree = numberOf(rows[u"KeyBNr"]).value_or(0.0);
        if (table != QLatin1String("Baum"))
            if (const std::optional<Date> d = dateOf(rows[u"KeyAufnahme"]))
                day = dayNumber(*d);
        return std::make_pair(day, tree);
    };
    const auto valuesOf = [&] {
        QStringList values;
        for (const char16_t *column : repetition->shown) {
            const Field value = rows[column];
            values << (value.isNull()
                           ? QStringLiteral("%1 leer").arg(QStringView(column))
                           : QStringLiteral("%1 „%2“").arg(QStringView(column), shownValue(value)));
        }
        return values.join(QStringLiteral(", "));
    };
    std::map<std::pair<double, double>, QString> seen; // the values of the first row of each key
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const auto [first, added] = seen.try_emplace(keyOf(), valuesOf());
        if (!added)
            refusePlot(plot,
                       QStringLiteral("%1: %2 (%3 und %4)")
                           .arg(rowPlace(table, rows), QString::fromUtf8(repetition->what), first->second,
                                valuesOf()));
    }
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
    {
        const ImportedTable &feld = importedTables().front();
        Recordset plotRow = departmentRecordset(sourceQuery(feld), {xFeldID.IDFeld});
        refuseImpossibleValues(xFeldID, feld.name, plotRow);
        plotRow.close();
    }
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
            if (!exists) {
                if (table.query.isEmpty()) {
                    appendRows(table, xFeldID.KeyFeld, nullptr, cnnZiel);
                } else {
                    Recordset source = departmentRecordset(sourceQuery(table), {xFeldID.IDFeld});
                    if (table.name == QLatin1String("Aufnahme"))
                        refuseImpossibleSurveys(xFeldID, source);
                    refuseImpossibleValues(xFeldID, table.name, source);
                    if (table.name == QLatin1String("Baum")) {
                        // A plot without trees has no stand to evaluate.
                        if (source.recordCount() == 0)
                            refusePlot(xFeldID, QStringLiteral("Baum: die Versuchsfläche hat keinen Baum"));
                        refuseLeavingBeforeFirstSurvey(xFeldID, source);
                    }
                    refuseRepeatedRows(xFeldID, table.name, source);
                    appendRows(table, xFeldID.KeyFeld, &source, cnnZiel);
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
