/*
 * Runs three grouped SELECTs on the company-inventory database and turns each result into plain
 * row structs. Each list function goes through inventoryQuery, walks the recordset once, copies
 * the values and closes it, so the caller holds no cursor; nothing here closes the connection
 * itself. The inner joins decide which records appear, and the ORDER BY clauses fix the order of
 * the rows. No state of its own is kept between calls, and a query without hits gives an empty
 * vector.
 */
#include "inventory/InventoryQueries.h"

#include "foundation/DataEnv1.h"
#include "foundation/modAdoFM.h"
#include "platform/Recordset.h"

#include <algorithm>

namespace {

// Opened first, so that a missing or damaged file is reported by its own error.
Recordset inventoryQuery(const QString &sql, const SqlParams &params = {})
{
    FnConnOpenDM(DataEnv1.ConndbBI);
    return FnRsOpen(DataEnv1.ConndbBI, sql, params);
}

} // namespace

// The query starts from the inventories: an enterprise with three of them yields three joined
// rows, which the grouping folds into one with the count 3. An enterprise without inventories has
// no joined row and so does not appear.
std::vector<EnterpriseRow> enterpriseRows()
{
    std::vector<EnterpriseRow> rows;
    Recordset rs = inventoryQuery(
        QStringLiteral(" SELECT dbo_Inventurbetriebe.Betriebsname, dbo_Inventurbetriebe.ID,"
                       " dbo_Inventurbetriebe.Betriebsnummer,"
                       " Count(dbo_Inventurbetriebe.Betriebsnummer) AS [Anzahl von Betriebsnummer]"
                       " FROM dbo_Inventuren INNER JOIN dbo_Inventurbetriebe"
                       " ON dbo_Inventuren.FK_Inventurbetrieb = dbo_Inventurbetriebe.ID"
                       " WHERE dbo_Inventurbetriebe.ID IS NOT NULL"
                       " GROUP BY dbo_Inventurbetriebe.Betriebsname, dbo_Inventurbetriebe.ID,"
                       " dbo_Inventurbetriebe.Betriebsnummer"
                       " ORDER BY dbo_Inventurbetriebe.ID"));
    // The braces fill EnterpriseRow by position. Three of its four fields are texts, so exchanging
    // two of them would still compile and put the values into the wrong fields.
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs[u"Betriebsname"].textOrEmpty(), rs[u"ID"].toInt32(),
                        rs[u"Betriebsnummer"].textOrEmpty(), rs[u"Anzahl von Betriebsnummer"].textOrEmpty()});
    rs.close();
    return rows;
}

// The grouping is by procedure and start, not by inventory id: two inventories that agree in both,
// with 40 and 25 numbered plots, become one row with 65. The inner joins drop an inventory that
// has no sample plots or no matching procedure.
std::vector<InventoryRow> inventoryRows(std::int32_t enterprise)
{
    std::vector<InventoryRow> rows;
    Recordset rs = inventoryQuery(
        QStringLiteral(
            " SELECT dbo_Inventuren.FK_Inventurbetrieb, dbo_Inventurverfahren.Kürzel,"
            " dbo_Inventuren.Aufnahmebeginn, Count(dbo_Stichproben.Nummer) AS [Anzahl von Nummer],"
            " dbo_Inventurbetriebe.Betriebsnummer, dbo_Inventurbetriebe.Betriebsname"
            " FROM ((dbo_Inventuren INNER JOIN dbo_Inventurbetriebe"
            " ON dbo_Inventuren.FK_Inventurbetrieb = dbo_Inventurbetriebe.ID)"
            " INNER JOIN dbo_Stichproben ON dbo_Stichproben.FK_Inventur = dbo_Inventuren.ID)"
            " INNER JOIN dbo_Inventurverfahren ON dbo_Inventurverfahren.ID = dbo_Inventuren.FK_Verfahren"
            " WHERE dbo_Inventuren.FK_Inventurbetrieb = ?"
            " GROUP BY dbo_Inventuren.FK_Inventurbetrieb, dbo_Inventurverfahren.Kürzel,"
            " dbo_Inventuren.Aufnahmebeginn, dbo_Inventurbetriebe.Betriebsnummer,"
            " dbo_Inventurbetriebe.Betriebsname"
            " ORDER BY dbo_Inventuren.FK_Inventurbetrieb, dbo_Inventurverfahren.Kürzel,"
            " dbo_Inventuren.Aufnahmebeginn, dbo_Inventurbetriebe.Betriebsnummer,"
            " dbo_Inventurbetriebe.Betriebsname"),
        {enterprise});
    // Values are looked up by column name, and the count by the alias given in the SQL, so the
    // alias and the lookup must change together.
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs[u"FK_Inventurbetrieb"].toInt32(), rs[u"Kürzel"].textOrEmpty(),
                        rs[u"Aufnahmebeginn"].textOrEmpty(), rs[u"Anzahl von Nummer"].textOrEmpty(),
                        rs[u"Betriebsnummer"].textOrEmpty(), rs[u"Betriebsname"].textOrEmpty()});
    rs.close();
    return rows;
}

// Treatment types of different inventory areas with the same WET, number and name fall into one
// row, because their id is not part of the grouping; group_concat gathers the ids instead, and the
// plots are counted together. A plot counts only if it agrees with the treatment type in id, WET
// and area, and with its inventory in id and area.
std::vector<StratumRow> strataRows(std::int32_t enterprise)
{
    std::vector<StratumRow> rows;
    // The enterprise id is a typed whole number, written into the text in decimal.
    Recordset rs = inventoryQuery(
        QStringLiteral(
            " SELECT dbo_Stichproben.FK_RWET, dbo_RWET.Bezeichnung AS WET_Bezeichnung,"
            " dbo_Behandlungstypen.Formularschlüssel AS BHT_Nr,"
            " dbo_Behandlungstypen.Bezeichnung AS BHT_Bezeichnung,"
            " Count(dbo_Stichproben.Nummer) AS [Anzahl von Nummer],"
            " group_concat(DISTINCT dbo_Stichproben.FK_BHT1) AS BHT_IDs"
            " FROM (dbo_Behandlungstypen INNER JOIN (dbo_Stichproben INNER JOIN dbo_RWET"
            " ON dbo_Stichproben.FK_RWET = dbo_RWET.ID)"
            " ON (dbo_Stichproben.FK_RWET = dbo_Behandlungstypen.FK_RWET)"
            " AND (dbo_Behandlungstypen.FK_Inventurbereich = dbo_Stichproben.FK_Inventurbereich)"
            " AND (dbo_Behandlungstypen.ID = dbo_Stichproben.FK_BHT1))"
            " INNER JOIN dbo_Inventuren"
            " ON (dbo_Inventuren.FK_Inventurbereich = dbo_Stichproben.FK_Inventurbereich)"
            " AND (dbo_Stichproben.FK_Inventur = dbo_Inventuren.ID)"
            " WHERE (dbo_Inventuren.FK_Inventurbetrieb = %1)"
            " GROUP BY dbo_Stichproben.FK_RWET, dbo_RWET.Bezeichnung, dbo_Behandlungstypen.Formularschlüssel,"
            " dbo_Behandlungstypen.Bezeichnung"
            " ORDER BY dbo_Stichproben.FK_RWET, dbo_RWET.Bezeichnung, dbo_Behandlungstypen.Formularschlüssel,"
            " dbo_Behandlungstypen.Bezeichnung")
            .arg(enterprise));
    for (; !rs.eof(); rs.moveNext()) {
        StratumRow row {rs[u"FK_RWET"].toInt32(),
                        rs[u"WET_Bezeichnung"].textOrEmpty(),
                        rs[u"BHT_Nr"].textOrEmpty(),
                        rs[u"BHT_Bezeichnung"].textOrEmpty(),
                        rs[u"Anzahl von Nummer"].textOrEmpty(),
                        {}};
        // The ids arrive as one text with commas, for example "12,7", and end as 7 and 12. Empty
        // parts are skipped because an empty text would otherwise be split into one part and read
        // as id 0.
        for (const QString &id : rs[u"BHT_IDs"].textOrEmpty().split(u',', Qt::SkipEmptyParts))
            row.treatmentTypes.push_back(id.toInt());
        // DISTINCT in group_concat promises no order, so the ascending order that StratumRow
        // declares has to be made here.
        std::sort(row.treatmentTypes.begin(), row.treatmentTypes.end());
        rows.push_back(std::move(row));
    }
    rs.close();
    return rows;
}
