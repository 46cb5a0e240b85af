/*
 * Keeps the species groups in two globals that share one 1-based index: gBIDat holds the group
 * names and their count, gBAGDat the member list of each group. Members are edited and looked up
 * in memory. Their numeric codes are filled in from the species table as a separate step, and
 * saving writes those codes as they stand. So the codes have to be assigned after the last change
 * to the members and before the groups are saved.
 */
#include "inventory/BaumartenGruppen.h"

#include "foundation/DataEnv1.h"
#include "foundation/ImportRecords.h"
#include "foundation/OpenField.h"
#include "foundation/modAdoFM.h"
#include "platform/Arrays.h"
#include "platform/Recordset.h"

#include <utility>
#include <vector>

// The order matters: the code at list index p becomes group p + 1, so "Fi" is group 1 and "sLb"
// group 8.
const QStringList &defaultGroupCodes()
{
    static const QStringList codes
        = {QStringLiteral("Fi"),  QStringLiteral("Ta"), QStringLiteral("Bu"),  QStringLiteral("Dgl"),
           QStringLiteral("Kie"), QStringLiteral("Ei"), QStringLiteral("sNb"), QStringLiteral("sLb")};
    return codes;
}

// Member lists survive only for groups whose name is one of the default codes; the list of any
// other group is dropped.
void BAGStandardSet()
{
    const QStringList &codes = defaultGroupCodes();
    if (!gBAGDat.isAllocated())
        gBAGDat.ReDim(0, maxSpeciesGroups);
    else if (gBAGDat.UBound() < maxSpeciesGroups)
        gBAGDat.ReDimPreserve(maxSpeciesGroups);

    // After a group was deleted the later groups moved up; putting the codes back by position would
    // file their members under the deleted code. Each member list goes back to the position of its code.
    if (gBIDat.nBAG > 0) {
        // For example, with "Ta" deleted, "Bu" sits at position 2. Its list is parked at index 2
        // and returns as group 3, while index 1 stays empty and gives "Ta" no members.
        std::vector<BAGSatz> byCode(static_cast<size_t>(codes.size()));
        for (int p = 0; p < codes.size(); ++p) {
            for (int i = 1; i <= gBIDat.nBAG; ++i) {
                if (gBIDat.BAGName(i) == codes[p]) {
                    byCode[static_cast<size_t>(p)] = gBAGDat(i);
                    break;
                }
            }
        }
        // Also empties positions beyond the default codes, which the next loop does not overwrite.
        for (int i = 1; i <= gBIDat.nBAG; ++i)
            gBAGDat(i) = {};
        for (int p = 0; p < codes.size(); ++p)
            gBAGDat(p + 1) = std::move(byCode[static_cast<size_t>(p)]);
    }

    gBIDat.nBAG = static_cast<std::int16_t>(codes.size());
    for (int p = 0; p < codes.size(); ++p)
        gBIDat.BAGName(p + 1) = codes[p];
}

void StrListeHinzufuegen(const QString &name, std::int16_t &count, FixedArray<QString, maxGroupMembers> &list)
{
    for (int i = 1; i <= count; ++i)
        if (list(i) == name)
            return;
    // Stored before the count grows, so a full list raises error 9 and keeps its count.
    list(count + 1) = name;
    ++count;
}

// Removing entry 2 of 4 moves entries 3 and 4 down and leaves a count of 3. Slot 4 keeps its old
// text, so readers must stop at the count.
void StrListeEntfernen(const QString &name, std::int16_t &count, FixedArray<QString, maxGroupMembers> &list)
{
    for (int i = 1; i <= count; ++i) {
        if (list(i) != name)
            continue;
        for (int j = i; j < count; ++j)
            list(j) = list(j + 1);
        --count;
        return;
    }
}

// Ignores case, unlike the two list functions above. The first group with a match wins; without
// one the result is empty.
QString BAGGruppeGet(const QString &kuerzel)
{
    for (int i = 1; i <= gBIDat.nBAG; ++i) {
        const BAGSatz &group = gBAGDat(i);
        for (int j = 1; j <= group.nBAEinzel; ++j)
            if (group.BAEinzel(j).compare(kuerzel, Qt::CaseInsensitive) == 0)
                return gBIDat.BAGName(i);
    }
    return {};
}

void BArtZuordnen()
{
    std::vector<std::pair<std::int16_t, QString>> species;
    // Opened first, so that a missing or damaged file is reported by its own error.
    FnConnOpenDM(DataEnv1.ConndbBI);
    Recordset rs = FnRsOpen(DataEnv1.ConndbBI,
                            QStringLiteral(" SELECT dbo_Baumarten.ID, dbo_Baumarten.Kürzel"
                                           " FROM dbo_Baumarten ORDER BY dbo_Baumarten.ID"));
    for (; !rs.eof(); rs.moveNext()) {
        if (rs.isNull(u"ID") || rs.isNull(u"Kürzel"))
            continue;
        species.emplace_back(rs[u"ID"].toInt16(), rs[u"Kürzel"].toText());
    }
    rs.close();

    for (int i = 1; i <= gBIDat.nBAG; ++i) {
        BAGSatz &group = gBAGDat(i);
        for (int j = 1; j <= group.nBAEinzel; ++j) {
            // Reset first, so a member without a matching species ends with 0 instead of an
            // earlier code.
            group.BAEinzelCode(j) = 0;
            for (const auto &[code, kuerzel] : species) {
                if (kuerzel == group.BAEinzel(j)) {
                    group.BAEinzelCode(j) = code;
                    break;
                }
            }
        }
    }
}

void dbBAGZuordnungSave()
{
    Connection &cnn = DataEnv1.ConndbZEF;
    const QString key = gBIDat.KeyFeld;
    FnConnOpenDM(cnn);
    {
        // A grouping accepted again replaces the field's earlier one instead of adding to it.
        Transaction unit(cnn);
        cnn.execute(QStringLiteral("DELETE FROM BI_ZEF_BARTZuordnung WHERE KeyFeld = ?"), {key});
        Recordset table;
        table.openTable(QStringLiteral("BI_ZEF_BARTZuordnung"), cnn);
        for (int i = 1; i <= gBIDat.nBAG; ++i) {
            const BAGSatz &group = gBAGDat(i);
            for (int j = 1; j <= group.nBAEinzel; ++j) {
                table.addNew();
                table.setValue(u"KeyFeld", key);
                table.setValue(u"BAGruppe", gBIDat.BAGName(i));
                // Each row repeats the code of the group's first member: members coded 5 and 7
                // give two rows, both with group code 5. A group without members writes no row.
                table.setValue(u"BAGRuppenCode", group.BAEinzelCode(1));
                table.setValue(u"BAEinzel", group.BAEinzel(j));
                table.setValue(u"BAEinzelCode", group.BAEinzelCode(j));
                table.update();
            }
        }
        table.close();
        unit.commit();
    }
    // Set only after the commit, so an error while saving leaves the previous key in place.
    gBAGZuordnungKeyFeld = key;
}
