/*
 * Derives two sets of rows from the trees already stored for a field key: one survey date per
 * calendar year, and the growth pairs of two successive inventories. Both functions first check
 * the table name they are given, then write inside a Transaction, commit, and close the connection
 * as the last step. The Transaction sits in an inner block so that it has ended before the close.
 * An error raised on the way skips both the commit and the close.
 */
#include "inventory/InventorySurveys.h"

#include "foundation/modAdoFM.h"
#include "inventory/InventoryAttachment.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"

namespace {

void requireTable(const QString &table, const QString &expected)
{
    // The name only has to match, ignoring case. It never selects the target, because the
    // statements below name their tables themselves.
    if (table.compare(expected, Qt::CaseInsensitive) != 0)
        raiseError(
            vbErr::InvalidCall,
            QStringLiteral("In die Tabelle \"%1\" werden keine Inventurdaten geschrieben.").arg(table));
}

} // namespace

void dbBIAufnahmeSave(const QString &table, const QString &key, Connection &cnn)
{
    requireTable(table, QStringLiteral("Aufnahme"));
    FnConnOpenDM(cnn);
    {
        Transaction unit(cnn);
        Recordset rs;
        // Trees dated 3 May 2012, 10 June 2012 and 1 April 2015 give two rows, whose DatumEnd is
        // 10 June 2012 and 1 April 2015. Without a dated tree the result is empty and nothing is
        // added.
        rs.open(QStringLiteral("SELECT Year(Aufnahmedatum) AS Jahr, Min(Aufnahmedatum) AS DatumBegin, "
                               "Max(Aufnahmedatum) AS DatumEnd FROM BI_Inventur "
                               "WHERE KeyFeld = ? AND Aufnahmedatum IS NOT NULL "
                               "GROUP BY Year(Aufnahmedatum) ORDER BY Year(Aufnahmedatum)"),
                cnn, {key});
        Recordset target;
        target.openTable(QStringLiteral("Aufnahme"), cnn);
        for (; !rs.eof(); rs.moveNext()) {
            target.addNew();
            target.setValue(u"KeyFeld", key);
            target.setValue(u"KeyAufnahme", rs[u"DatumEnd"].toDate());
            target.setValue(u"Feldgroesse", 1);
            target.update();
        }
        target.close();
        rs.close();
        unit.commit();
    }
    cnn.close();
}

// A single INSERT with a SELECT does the work. The key is bound twice, first as the KeyFeld
// written to the new rows, then as the filter on BI_Inventur. GROUP BY names each tree column
// selected, which is what folds identical rows into one. The joins compare by equality, so a tree
// with Null in a matched column finds no partner.
void dbBIZuwachsSave(const QString &table, const QString &key, Connection &cnn)
{
    requireTable(table, QStringLiteral("BI_Zuwachs"));
    {
        // Declared before the Transaction and therefore destroyed after it, so the attachment
        // outlasts the unit that reads through it.
        InventoryAttachment inventory(cnn);
        Transaction unit(cnn);
        // A pair of an inventory with itself, with an earlier one that is not its previous inventory, or
        // the wrong way round would give zero, overlong or negative periods: only recorded links pair.
        cnn.execute(
            QStringLiteral(
                "INSERT INTO BI_Zuwachs (KeyFeld, FK_InventurVor, FK_Inventur, AufnahmeDatumVor, "
                "Aufnahmedatum, "
                "FK_STP, Baumnummer, Dt, Dt1, Ht, Ht1, KeyBaumart, FK_Status, Gewicht, Standfläche_R) "
                "SELECT ?, BI_Vorinventur.FK_Inventur, BI_Inventur.FK_Inventur, "
                "BI_Vorinventur.Aufnahmedatum, "
                "BI_Inventur.Aufnahmedatum, BI_Inventur.FK_STP, BI_Inventur.Baumnummer, "
                "BI_Vorinventur.Durchmesser, BI_Inventur.Durchmesser, BI_Vorinventur.Höhe, BI_Inventur.Höhe, "
                "BI_Inventur.KeyBaumart, BI_Inventur.FK_Status, BI_Inventur.Gewicht, "
                "BI_Inventur.Standfläche_R "
                "FROM BI_Vorinventur INNER JOIN BI_Inventur "
                "ON BI_Vorinventur.KeyBaumart = BI_Inventur.KeyBaumart "
                "AND BI_Vorinventur.Entfernung = BI_Inventur.Entfernung "
                "AND BI_Vorinventur.Azimut = BI_Inventur.Azimut "
                "AND BI_Vorinventur.Hochwert = BI_Inventur.Hochwert "
                "AND BI_Vorinventur.Rechtswert = BI_Inventur.Rechtswert "
                "AND BI_Vorinventur.FK_Inventurbetrieb = BI_Inventur.FK_Inventurbetrieb "
                "INNER JOIN %1 ON dbo_Vorinventuren.FK_Vorinventur = BI_Vorinventur.FK_Inventur "
                "AND dbo_Vorinventuren.FK_Inventur = BI_Inventur.FK_Inventur "
                "WHERE BI_Inventur.KeyFeld = ? "
                "GROUP BY BI_Vorinventur.FK_Inventur, BI_Inventur.FK_Inventur, BI_Vorinventur.Aufnahmedatum, "
                "BI_Inventur.Aufnahmedatum, BI_Inventur.FK_STP, BI_Inventur.Baumnummer, "
                "BI_Vorinventur.Durchmesser, BI_Inventur.Durchmesser, BI_Vorinventur.Höhe, BI_Inventur.Höhe, "
                "BI_Inventur.FK_Status, BI_Inventur.Gewicht, BI_Inventur.Standfläche_R, "
                "BI_Inventur.KeyBaumart "
                "ORDER BY BI_Vorinventur.FK_Inventur, BI_Inventur.FK_Inventur, BI_Inventur.FK_STP, "
                "BI_Inventur.Baumnummer, BI_Vorinventur.Durchmesser, BI_Inventur.Durchmesser")
                .arg(inventoryTable(u"dbo_Vorinventuren")),
            {key, key});
        unit.commit();
    }
    cnn.close();
}
