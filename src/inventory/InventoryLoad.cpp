#include "inventory/InventoryLoad.h"

#include "database/ModdbManag.h"
#include "foundation/DataEnv1.h"
#include "foundation/ImportLimits.h"
#include "foundation/LastingState.h"
#include "foundation/OpenField.h"
#include "foundation/modAdoFM.h"
#include "inventory/BaumartenGruppen.h"
#include "inventory/InventoryAttachment.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"

#include <QLocale>
#include <QMap>
#include <QStringList>
#include <algorithm>
#include <iterator>

namespace {

// The columns of the staging table in the order of the load; the copy adds KeyBaumart.
const QStringList &stagedColumns()
{
    static const QStringList columns = {QStringLiteral("KeyFeld"),       QStringLiteral("FK_Inventurbetrieb"),
                                        QStringLiteral("FK_Inventur"),   QStringLiteral("FK_Inventurbereich"),
                                        QStringLiteral("Aufnahmedatum"), QStringLiteral("Bezeichnung"),
                                        QStringLiteral("Nummer"),        QStringLiteral("FK_STP"),
                                        QStringLiteral("Rechtswert"),    QStringLiteral("Hochwert"),
                                        QStringLiteral("Baumnummer"),    QStringLiteral("FK_Baumart"),
                                        QStringLiteral("Kürzel"),        QStringLiteral("FK_Status"),
                                        QStringLiteral("Azimut"),        QStringLiteral("Entfernung"),
                                        QStringLiteral("Durchmesser"),   QStringLiteral("Höhe"),
                                        QStringLiteral("Volumen"),       QStringLiteral("Gewicht"),
                                        QStringLiteral("Standfläche_R")};
    return columns;
}

// Adds an id to a counted list of the working record; more ids than the list holds stop the copy.
template<class List> void appendId(List &list, std::int16_t &count, std::int32_t id, const QString &what)
{
    if (count >= List::ubound)
        raiseError(vbErr::SubscriptOutOfRange,
                   QStringLiteral("Das Inventar hat mehr als %1 %2; es wird nicht übernommen.")
                       .arg(List::ubound)
                       .arg(what));
    ++count;
    list(count) = id;
}

// Reads the first column of every row (Nulls skipped) into a counted list.
template<class List>
void readIds(Connection &cnn, const QString &sql, const SqlParams &params, List &list, std::int16_t &count,
             const QString &what)
{
    count = 0;
    Recordset rs;
    rs.open(sql, cnn, params);
    for (; !rs.eof(); rs.moveNext())
        if (!rs.field(0).isNull())
            appendId(list, count, rs.field(0).toInt32(), what);
    rs.close();
}

// A value of a source row that the load requires to be possible; a row that breaks one is not loaded.
struct ValueRule
{
    const char *column;
    const char *name; // as the message names it
    bool nullAllowed;
    bool surveyDate; // a possible survey date (ImportLimits.h); otherwise a number within the bounds
    double lowest;
    bool lowestAllowed;
    double largest;
    const char *unit;
};

// Coordinates of any metric projection, its zone number included, lie within 100 000 km.
constexpr double largestCoordinate = 1e8;
// Direction and distance of a tree on its plot: their units are the inventory's own (a direction in
// degrees or gon), so the bounds only keep out what no unit makes possible.
constexpr double largestAzimuth = 400.0;
constexpr double largestDistance = 10000.0;
// The growing space of one tree: at most a hectare (in m²).
constexpr double largestGrowingSpace = 10000.0;

// In the order in which a row's faults are named: plot, tree, derived values. Height, volume and weight
// may be missing (a missing height is not copied; the copy takes the others as they are); volume and
// weight may be 0 (no merchantable wood; a tree that stands for no stems). A tree cannot stand for more
// stems per hectare than a class of the stand table holds. A missing coordinate, direction or distance
// pairs the tree with none, as a missing growing space is only copied.
constexpr ValueRule valueRules[] = {
    {"dbo_Stichproben.Aufnahmedatum", "Aufnahmedatum", false, true, 0.0, false, 0.0, ""},
    {"dbo_Stichproben.Rechtswert", "Rechtswert", true, false, -largestCoordinate, true, largestCoordinate,
     "m"},
    {"dbo_Stichproben.Hochwert", "Hochwert", true, false, -largestCoordinate, true, largestCoordinate, "m"},
    {"dbo_Bäume.Durchmesser", "Durchmesser", false, false, 0.0, false, largestTreeDiameterCm, "cm"},
    {"dbo_Bäume.Höhe", "Höhe", true, false, 0.0, false, largestTreeHeightM, "m"},
    {"dbo_Bäume.Azimut", "Azimut", true, false, 0.0, true, largestAzimuth, ""},
    {"dbo_Bäume.Entfernung", "Entfernung", true, false, 0.0, true, largestDistance, ""},
    {"dbo_Bäume_B.Volumen", "Volumen", true, false, 0.0, true, largestTreeVolumeM3, "m³"},
    {"dbo_Bäume_B.Gewicht", "Gewicht", true, false, 0.0, true, 32767.0, "Stämme je ha"},
    {"dbo_Bäume_B.Standfläche_R", "Standfläche_R", true, false, 0.0, false, largestGrowingSpace, ""},
};
constexpr int shownFaults = 10;

QString wholeNumber(double value)
{
    return QString::number(value, 'f', 0);
}

// True exactly when the rule holds, never Null.
QString holds(const ValueRule &rule)
{
    const QString c = QString::fromUtf8(rule.column);
    const QString range = rule.surveyDate
        ? QStringLiteral("(%1 IS NOT NULL AND %2)").arg(c, possibleSurveyDateSql(c))
        : QStringLiteral("(%1 IS NOT NULL AND %1 %2 %3 AND %1 <= %4)")
              .arg(c, rule.lowestAllowed ? QStringLiteral(">=") : QStringLiteral(">"),
                   wholeNumber(rule.lowest), wholeNumber(rule.largest));
    return rule.nullAllowed ? QStringLiteral("(%1 IS NULL OR %2)").arg(c, range) : range;
}

// What the rule allows, as the message says it: "größer als 0, höchstens 500 cm".
QString allowed(const ValueRule &rule)
{
    if (rule.surveyDate)
        return QStringLiteral("ein Kalendertag von %1 bis %2")
            .arg(earliestSurveyYear)
            .arg(latestSurveyYear());
    const QString unit = *rule.unit ? u' ' + QString::fromUtf8(rule.unit) : QString();
    return QStringLiteral("%1 %2, höchstens %3%4")
        .arg(rule.lowestAllowed ? QStringLiteral("mindestens") : QStringLiteral("größer als"),
             wholeNumber(rule.lowest), wholeNumber(rule.largest), unit);
}

QString allRulesHold()
{
    QStringList conditions;
    for (const ValueRule &rule : valueRules)
        conditions << holds(rule);
    return conditions.join(QStringLiteral(" AND "));
}

// The source rows of the enterprise and the chosen strata, joined as the load reads them (parameter: the
// enterprise).
QString sourceRows(const QString &strata)
{
    return QStringLiteral("FROM dbo_Inventuren "
                          "INNER JOIN dbo_Stichproben ON dbo_Stichproben.FK_Inventur = dbo_Inventuren.ID "
                          "AND dbo_Stichproben.FK_Inventurbereich = dbo_Inventuren.FK_Inventurbereich "
                          "INNER JOIN dbo_Bäume ON dbo_Bäume.FK_STP = dbo_Stichproben.ID "
                          "AND dbo_Bäume.FK_Inventur = dbo_Stichproben.FK_Inventur "
                          "AND dbo_Bäume.FK_Inventurbereich = dbo_Stichproben.FK_Inventurbereich "
                          "INNER JOIN dbo_Bäume_B ON dbo_Bäume_B.ID = dbo_Bäume.ID AND dbo_Bäume_B.FK_STP = "
                          "dbo_Bäume.FK_STP "
                          "AND dbo_Bäume_B.FK_Inventur = dbo_Bäume.FK_Inventur "
                          "INNER JOIN dbo_Baumarten ON dbo_Baumarten.ID = dbo_Bäume.FK_Baumart "
                          "AND dbo_Baumarten.ID = dbo_Bäume_B.FK_Baumart "
                          "WHERE dbo_Inventuren.FK_Inventurbetrieb = ?")
        + strata;
}

// "Inventur „A 1995“, Stichprobe 1 (ID 1001), Baum 2: Durchmesser „-5“ ist nicht möglich (größer als 0,
// höchstens 500 cm)".
QString faultText(const Recordset &rs)
{
    const int rule = rs[u"Regel"].toInt16();
    const ValueRule &r = valueRules[std::clamp(rule, 0, int(std::size(valueRules)) - 1)];
    const QString place = QStringLiteral("Inventur „%1“, Stichprobe %2 (ID %3), Baum %4: ")
                              .arg(rs[u"Bezeichnung"].textOrEmpty(), rs[u"Nummer"].textOrEmpty(),
                                   rs[u"FK_STP"].textOrEmpty(), rs[u"Baumnummer"].textOrEmpty());
    const Field value = rs[QString::fromUtf8(r.column).section(u'.', 1)];
    if (value.isNull())
        return place + QStringLiteral("%1 fehlt").arg(QString::fromUtf8(r.name));
    return place
        + QStringLiteral("%1 „%2“ ist nicht möglich (%3)")
              .arg(QString::fromUtf8(r.name),
                   // As read: a value refused for lying beyond a bound is not rounded onto it.
                   r.surveyDate ? value.textOrEmpty() : numberAsRead(value.toDouble()), allowed(r));
}

// False when no row of the source tables breaks a rule, whatever it joins to. Each table is looked at on
// its own: most inventories hold no impossible value, and then the load needs neither the joins that find
// the faulty rows nor the rules as a filter, which cost as much as the load itself.
bool anySourceValueBroken(Connection &cnn)
{
    QMap<QString, QStringList> rulesOf; // table → the rules on its columns
    for (const ValueRule &r : valueRules)
        rulesOf[QString::fromUtf8(r.column).section(u'.', 0, 0)] << holds(r);
    QStringList broken;
    for (auto it = rulesOf.cbegin(); it != rulesOf.cend(); ++it)
        broken << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE NOT (%2))")
                      .arg(it.key(), it.value().join(QStringLiteral(" AND ")));
    Recordset rs;
    rs.open(QStringLiteral("SELECT ") + broken.join(QStringLiteral(" OR ")), cnn);
    const bool any = rs.field(0).toInt32() != 0;
    rs.close();
    return any;
}

// The message on the rows of the enterprise and strata that break a rule; empty when none does.
QString faultyRows(Connection &cnn, const QString &strata)
{
    const QString rows = sourceRows(strata) + QStringLiteral(" AND NOT (") + allRulesHold() + u')';
    Recordset count;
    count.open(QStringLiteral("SELECT count(*) ") + rows, cnn, {gFKInventurbetrieb});
    const std::int32_t n = count.field(0).toInt32();
    count.close();
    if (n == 0)
        return {};
    QString rule = QStringLiteral("CASE");
    for (int i = 0; i < int(std::size(valueRules)); ++i)
        rule += QStringLiteral(" WHEN NOT %1 THEN %2").arg(holds(valueRules[i])).arg(i);
    QStringList columns;
    for (const ValueRule &r : valueRules)
        columns << QString::fromUtf8(r.column);
    Recordset rs;
    rs.open(
        QStringLiteral("SELECT dbo_Inventuren.Bezeichnung, dbo_Stichproben.Nummer, dbo_Bäume.FK_STP, "
                       "dbo_Bäume.Baumnummer, %1 END AS Regel, %2 ")
                .arg(rule, columns.join(QStringLiteral(", ")))
            + rows
            + QStringLiteral(" ORDER BY dbo_Bäume.FK_STP, dbo_Bäume.Baumnummer LIMIT %1").arg(shownFaults),
        cnn, {gFKInventurbetrieb});
    QStringList lines;
    for (; !rs.eof(); rs.moveNext())
        lines << faultText(rs);
    rs.close();
    if (n > shownFaults)
        lines << QStringLiteral("… und %1 weitere").arg(n - shownFaults);
    const QString head = n == 1
        ? QStringLiteral("1 Baum des Inventars wurde nicht geladen, weil ein Wert nicht stimmen kann:\n")
        : QStringLiteral("%1 Bäume des Inventars wurden nicht geladen, weil ein Wert nicht stimmen "
                         "kann:\n")
              .arg(n);
    return head + lines.join(u'\n');
}

} // namespace

QString dbBIDataBaseImportieren()
{
    Connection &cnn = DataEnv1.ConndbBI;
    FnConnOpenDM(cnn);
    const QString strata = SqlOderFilterBilden(QStringLiteral("dbo_Stichproben.FK_BHT1"), gBIDat.nWETAuswahl,
                                               gBIDat.BHTAuswahl, 2);
    QString report;
    {
        Transaction unit(cnn);
        // The enterprise's trees (tens of thousands) stay in memory until the commit.
        cnn.keepPagesUntilUnitEnds();
        if (!TabDatLoeschen(QStringLiteral("BI_DataBase"), cnn))
            raiseError(vbErr::InvalidCall,
                       QStringLiteral("Die Tabelle BI_DataBase konnte nicht geleert werden; es wurde nichts "
                                      "geladen."));
        const bool broken = anySourceValueBroken(cnn);
        if (broken)
            report = faultyRows(cnn, strata);
        const int loaded = cnn.execute(
            QStringLiteral(
                "INSERT INTO BI_DataBase (KeyFeld, FK_Inventurbetrieb, FK_Inventur, FK_Inventurbereich, "
                "Aufnahmedatum, Bezeichnung, Nummer, FK_STP, Rechtswert, Hochwert, Baumnummer, FK_Baumart, "
                "Kürzel, FK_Status, Azimut, Entfernung, Durchmesser, Höhe, Volumen, Gewicht, Standfläche_R) "
                "SELECT ?, dbo_Inventuren.FK_Inventurbetrieb, dbo_Stichproben.FK_Inventur, "
                "dbo_Stichproben.FK_Inventurbereich, dbo_Stichproben.Aufnahmedatum, "
                "dbo_Inventuren.Bezeichnung, "
                "dbo_Stichproben.Nummer, dbo_Bäume.FK_STP, dbo_Stichproben.Rechtswert, "
                "dbo_Stichproben.Hochwert, dbo_Bäume.Baumnummer, dbo_Bäume.FK_Baumart, dbo_Baumarten.Kürzel, "
                "dbo_Bäume.FK_Status, dbo_Bäume.Azimut, dbo_Bäume.Entfernung, dbo_Bäume.Durchmesser, "
                "dbo_Bäume.Höhe, dbo_Bäume_B.Volumen, dbo_Bäume_B.Gewicht, dbo_Bäume_B.Standfläche_R ")
                + sourceRows(strata) + QStringLiteral(" AND dbo_Bäume.Durchmesser >= ?")
                + (broken ? QStringLiteral(" AND ") + allRulesHold() : QString())
                + QStringLiteral(" ORDER BY dbo_Bäume.FK_STP, dbo_Bäume.Baumnummer"),
            {gBIDat.KeyFeld, gFKInventurbetrieb, inventoryLoadLimit});
        unit.commit();
        if (loaded == 0)
            report += (report.isEmpty() ? QString() : QStringLiteral("\n\n"))
                + QStringLiteral(
                      "Für den Betrieb und die gewählten Straten wurde kein Baum ab %1 cm geladen.")
                      .arg(QLocale().toString(inventoryLoadLimit));
    }
    cnn.close();
    return report;
}

void dbBIInventurPaare(const QString &key, Connection &cnn)
{
    {
        InventoryAttachment inventory(cnn);
        Transaction unit(cnn);
        cnn.keepPagesUntilUnitEnds();
        BIInventurSatz rec;
        dbBIInventurbereicheGet(rec, cnn);

        // Tested once for all areas: every area reaches a table that held no rows of the key before.
        bool failed = false;
        const bool previousCopied = FeldExist(QStringLiteral("BI_Vorinventur"), key, cnn, &failed);
        const bool inventoriesCopied = !failed && FeldExist(QStringLiteral("BI_Inventur"), key, cnn, &failed);
        if (failed)
            raiseError(
                vbErr::InvalidCall,
                QStringLiteral("Die Inventurtabellen des Feldes \"%1\" konnten nicht geprüft werden; es "
                               "wurde nichts kopiert.")
                    .arg(key));

        for (std::int16_t k = rec.nBereich; k >= 1; --k) {
            dbBIVorinventurGet(k, rec, cnn);
            if (!previousCopied)
                dbBIInventurKopieren(1, QStringLiteral("BI_Vorinventur"), key, cnn, rec);
            if (!inventoriesCopied)
                dbBIInventurKopieren(2, QStringLiteral("BI_Inventur"), key, cnn, rec);
        }
        unit.commit();
    }
    cnn.close();
}

void dbBIInventurbereicheGet(BIInventurSatz &rec, Connection &cnn)
{
    readIds(cnn,
            QStringLiteral("SELECT BI_DataBase.FK_Inventurbereich FROM %1 INNER JOIN %2 "
                           "ON BI_DataBase.FK_Inventurbereich = dbo_Inventuren.FK_Inventurbereich "
                           "AND BI_DataBase.FK_Inventur = dbo_Inventuren.ID "
                           "GROUP BY BI_DataBase.FK_Inventurbereich ORDER BY BI_DataBase.FK_Inventurbereich")
                .arg(inventoryTable(u"BI_DataBase"), inventoryTable(u"dbo_Inventuren")),
            {}, rec.Bereich, rec.nBereich, QStringLiteral("Inventurbereiche"));
}

void dbBIVorinventurGet(std::int16_t iBereich, BIInventurSatz &rec, Connection &cnn)
{
    const std::int32_t area = rec.Bereich(iBereich);
    const QString joined
        = QStringLiteral("FROM %1 INNER JOIN %2 ON dbo_Inventuren.ID = BI_DataBase.FK_Inventur "
                         "AND dbo_Inventuren.FK_Inventurbereich = BI_DataBase.FK_Inventurbereich ")
              .arg(inventoryTable(u"BI_DataBase"), inventoryTable(u"dbo_Inventuren"));
    readIds(cnn,
            QStringLiteral("SELECT BI_DataBase.FK_Inventur ") + joined
                + QStringLiteral("WHERE BI_DataBase.FK_Inventurbereich = ? "
                                 "GROUP BY BI_DataBase.FK_Inventur ORDER BY BI_DataBase.FK_Inventur"),
            {area}, rec.Inventur, rec.nInventur, QStringLiteral("Inventuren in einem Bereich"));
    readIds(cnn,
            QStringLiteral("SELECT dbo_Vorinventuren.FK_Vorinventur ") + joined
                + QStringLiteral("INNER JOIN %1 ON dbo_Vorinventuren.FK_Inventur = dbo_Inventuren.ID "
                                 "WHERE BI_DataBase.FK_Inventurbereich = ? "
                                 "GROUP BY dbo_Vorinventuren.FK_Vorinventur "
                                 "ORDER BY dbo_Vorinventuren.FK_Vorinventur")
                      .arg(inventoryTable(u"dbo_Vorinventuren")),
            {area}, rec.Vorinventur, rec.nVorinventur, QStringLiteral("Vorinventuren in einem Bereich"));
}

void dbBIInventurKopieren(std::int16_t mode, const QString &table, const QString &key, Connection &cnn,
                          const BIInventurSatz &rec)
{
    if (table != QLatin1String("BI_Vorinventur") && table != QLatin1String("BI_Inventur"))
        raiseError(vbErr::InvalidCall,
                   QStringLiteral("In die Tabelle \"%1\" werden keine Inventurbäume kopiert.").arg(table));
    FnConnOpenDM(cnn);
    const QString filter = SqlInventurFilterBilden(mode, rec);
    if (filter.isEmpty())
        return;

    // One statement copies the rows in the order of the list, each under the key of this copy
    // (whatever key was current when it was loaded) and with the group code of its species abbreviation.
    // The codes are looked up once per abbreviation as written (a Null abbreviation gets none) and
    // handed to the statement as values.
    const QString source = inventoryTable(u"BI_DataBase");
    SqlParams params {key};
    QString groups = QStringLiteral("CASE");
    Recordset abbreviations;
    abbreviations.open(
        QStringLiteral("SELECT DISTINCT Kürzel COLLATE BINARY FROM %1 WHERE (%2) AND Kürzel IS NOT NULL")
            .arg(source, filter),
        cnn);
    for (; !abbreviations.eof(); abbreviations.moveNext()) {
        const QString kuerzel = abbreviations.field(0).toText();
        params.push_back(kuerzel);
        params.push_back(BAGGruppeGet(kuerzel));
        groups += QStringLiteral(" WHEN Kürzel = ?%1 COLLATE BINARY THEN ?%2")
                      .arg(params.size() - 1)
                      .arg(params.size());
    }
    abbreviations.close();
    groups = params.size() > 1 ? groups + QStringLiteral(" END") : QStringLiteral("NULL");
    QStringList copied = stagedColumns();
    copied.removeFirst(); // KeyFeld comes from the key
    const QString columns = copied.join(QStringLiteral(", "));
    cnn.execute(
        QStringLiteral("INSERT INTO %1 (%2, KeyFeld, KeyBaumart) SELECT %2, ?1, %3 FROM %4 WHERE (%5) "
                       "ORDER BY FK_Inventur, FK_STP, Baumnummer")
            .arg(table, columns, groups, source, filter),
        params);
}

QString orFilterText(const QString &column, std::int16_t n, const std::int32_t *values, std::int16_t mode)
{
    if (n <= 0)
        return mode == 1 ? QStringLiteral(" WHERE ") : QString();
    QString text = mode == 1 ? QStringLiteral(" WHERE ") : mode == 2 ? QStringLiteral(" AND ") : QString();
    for (int i = 0; i < n; ++i)
        text += (i == 0 ? QStringLiteral("((") : QStringLiteral(" OR ("))
            + QStringLiteral("%1 =%2)").arg(column, QString::number(values[i]));
    return text + u')';
}

QString SqlInventurFilterBilden(std::int16_t mode, const BIInventurSatz &rec)
{
    QStringList terms;
    const auto add = [&](const auto &list, std::int16_t count) {
        for (int i = 1; i <= count; ++i)
            terms.append(QStringLiteral("(BI_DataBase.FK_Inventur = %1)").arg(list(i)));
    };
    if (mode == 1)
        add(rec.Vorinventur, rec.nVorinventur);
    else if (mode == 2)
        add(rec.Inventur, rec.nInventur);
    return terms.join(QStringLiteral(" OR "));
}

QString pseudoFieldKeyRefusal(const QString &key, const QString &problem)
{
    return QStringLiteral("Der Feldschlüssel „%1“ %2. Bitte die Bezeichnung oder die Nummer ändern.")
        .arg(key, problem);
}

QString pseudoFieldNameRefusal(const QString &name, const QString &problem)
{
    return QStringLiteral("Die Bezeichnung „%1“ %2. Bitte die Bezeichnung ändern.").arg(name, problem);
}

QString BINameBereinigen(const QString &name)
{
    QString cleaned;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\')
            break;
        if (c == u' ' || c == u'_' || c == u'-')
            continue;
        cleaned += c;
    }
    return cleaned;
}
