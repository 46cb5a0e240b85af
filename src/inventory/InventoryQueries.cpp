#include "inventory/InventoryQueries.h"

#include "foundation/DataEnv1.h"
#include "foundation/modAdoFM.h"
#include "platform/Recordset.h"

namespace {

// Opened first, so that a missing or damaged file is reported by its own error.
Recordset inventoryQuery(const QString &sql, const SqlParams &params = {})
{
    FnConnOpenDM(DataEnv1.ConndbBI);
    return FnRsOpen(DataEnv1.ConndbBI, sql, params);
}

} // namespace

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
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs[u"Betriebsname"].textOrEmpty(), rs[u"ID"].toInt32(),
                        rs[u"Betriebsnummer"].textOrEmpty(), rs[u"Anzahl von Betriebsnummer"].textOrEmpty()});
    rs.close();
    return rows;
}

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
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs[u"FK_Inventurbetrieb"].toInt32(), rs[u"Kürzel"].textOrEmpty(),
                        rs[u"Aufnahmebeginn"].textOrEmpty(), rs[u"Anzahl von Nummer"].textOrEmpty(),
                        rs[u"Betriebsnummer"].textOrEmpty(), rs[u"Betriebsname"].textOrEmpty()});
    rs.close();
    return rows;
}
