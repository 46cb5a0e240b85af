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
        {QStringLiteral("Feld"),
         {"Hauptbaumart", "Zielsetzung"},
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

// Refuses the plot when one of its surveys (the source rows of Aufnahme) has a date or an area that
// cannot be true: the computations would fail on it far from its cause. A missing area stays allowed.
void refuseImpossibleSurveys(const FeldIDSatz &plot, Recordset &surveys)
{
    if (surveys.recordCount() == 0)
        return;
    for (surveys.moveFirst(); !surveys.eof(); surveys.moveNext()) {
        const Field date = surveys[u"KeyAufnahme"];
        const Field area = surveys[u"Feldgroesse"];
        QString problem;
        std::optional<Date> day;
        if (!date.isNull()) {
            try {
                day = date.toDate();
            } catch (const RuntimeError &) { }
        }
        if (date.isNull())
            problem = QStringLiteral("eine Aufnahme hat kein Datum");
        else if (!day || !isPossibleSurveyDate(*day))
            problem = QStringLiteral("Aufnahme „%1“ %2").arg(date.toText(), impossibleSurveyDateProblem());
        else if (!area.isNull() && !isPossiblePlotArea(area.toDouble()))
            problem = QStringLiteral("die Flächengröße „%1“ ha der Aufnahme vom %2 ist nicht möglich "
                                     "(mindestens %3 ha, 1 m²)")
                          .arg(QLocale().toString(area.toDouble(), 'g', 6), shortDateText(*day),
                               QLocale().toString(smallestPlotAreaHa, 'f', 4));
        if (!problem.isEmpty())
            raiseError(vbErr::InvalidCall,
                       QStringLiteral("Die Versuchsfläche „%1“ (Nummer %2) wird nicht importiert: %3.")
                           .arg(plot.KeyFeld)
                           .arg(plot.IDFeld)
                           .arg(problem));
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
        raiseError(vbErr::InvalidCall,
                   QStringLiteral("Die Versuchsfläche mit der Nummer %1 hat keinen Feldschlüssel und kann "
                                  "nicht importiert werden.")
                       .arg(xFeldID.IDFeld));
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
