#include "inventory/InventoryLoad.h"

#include "database/ModdbManag.h"
#include "foundation/DataEnv1.h"
#include "foundation/ModGlobaldefinition.h"
#include "foundation/modAdoFM.h"
#include "inventory/BaumartenGruppen.h"
#include "inventory/InventoryAttachment.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"

#include <QStringList>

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

} // namespace

void dbBIDataBaseImportieren()
{
    Connection &cnn = DataEnv1.ConndbBI;
    FnConnOpenDM(cnn);
    const QString strata = SqlOderFilterBilden(QStringLiteral("dbo_Stichproben.FK_BHT1"), gBIDat.nWETAuswahl,
                                               gBIDat.BHTAuswahl, 2);
    {
        Transaction unit(cnn);
        if (!TabDatLoeschen(QStringLiteral("BI_DataBase"), cnn))
            raiseError(vbErr::InvalidCall,
                       QStringLiteral("Die Tabelle BI_DataBase konnte nicht geleert werden; es wurde nichts "
                                      "geladen."));
        cnn.execute(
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
                "dbo_Bäume.Höhe, dbo_Bäume_B.Volumen, dbo_Bäume_B.Gewicht, dbo_Bäume_B.Standfläche_R "
                "FROM dbo_Inventuren "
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
                "WHERE dbo_Inventuren.FK_Inventurbetrieb = ? AND dbo_Bäume.Durchmesser >= ?")
                + strata + QStringLiteral(" ORDER BY dbo_Bäume.FK_STP, dbo_Bäume.Baumnummer"),
            {gBIDat.KeyFeld, gFKInventurbetrieb, inventoryLoadLimit});
        unit.commit();
    }
    cnn.close();
}

void dbBIInventurPaare(const QString &key, Connection &cnn)
{
    {
        InventoryAttachment inventory(cnn);
        Transaction unit(cnn);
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
