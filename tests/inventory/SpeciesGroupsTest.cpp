// Species groups: the counted member lists, the default codes, the lookup of a tree's group and of the
// members' species codes, and the stored grouping of a pseudo-field.
#include "InventoryFixture.h"

#include "foundation/DataEnv1.h"
#include "foundation/ModDatManag.h"
#include "foundation/ModGlobaldefinition.h"
#include "inventory/SpeciesGroups.h"

#include <gtest/gtest.h>

namespace {

using List = FixedArray<QString, maxGroupMembers>;

template<int N> QStringList entries(std::int16_t count, const FixedArray<QString, N> &list)
{
    QStringList result;
    for (int i = 1; i <= count; ++i)
        result.append(list(i));
    return result;
}

QStringList members(int group)
{
    return entries(gBAGDat(group).nBAEinzel, gBAGDat(group).BAEinzel);
}

void addMembers(int group, const QStringList &names)
{
    for (const QString &name : names)
        StrListeHinzufuegen(name, gBAGDat(group).nBAEinzel, gBAGDat(group).BAEinzel);
}

class StoredGrouping : public InventoryDatabases
{
protected:
    QStringList stored()
    {
        return tableRows(project, QStringLiteral("BI_ZEF_BARTZuordnung"),
                         {"KeyFeld", "BAGruppe", "BAGRuppenCode", "BAEinzel", "BAEinzelCode"});
    }
};

} // namespace

TEST(SpeciesGroupLists, AddAndRemoveByExactText)
{
    List list;
    std::int16_t count = 0;
    for (const char *name : {"Fi", "Ta", "Fi", "fi", "Bu"})
        StrListeHinzufuegen(QString::fromUtf8(name), count, list);
    EXPECT_EQ(entries(count, list), (QStringList {"Fi", "Ta", "fi", "Bu"}));

    StrListeEntfernen(QStringLiteral("Kie"), count, list);
    StrListeEntfernen(QStringLiteral("FI"), count, list);
    EXPECT_EQ(entries(count, list), (QStringList {"Fi", "Ta", "fi", "Bu"}));
    StrListeEntfernen(QStringLiteral("Fi"), count, list);
    EXPECT_EQ(entries(count, list), (QStringList {"Ta", "fi", "Bu"}));
    StrListeEntfernen(QStringLiteral("Bu"), count, list);
    EXPECT_EQ(entries(count, list), (QStringList {"Ta", "fi"}));
    EXPECT_EQ(list(3), QStringLiteral("Bu")); // the old last entry stays, unread

    // A full list refuses a 36th entry and keeps its count.
    count = 0;
    for (int i = 1; i <= maxGroupMembers; ++i)
        StrListeHinzufuegen(QString::number(i), count, list);
    EXPECT_EQ(errorNumberOf([&] { StrListeHinzufuegen(QStringLiteral("36"), count, list); }), 9);
    EXPECT_EQ(count, maxGroupMembers);
}

TEST(SpeciesGroupLists, DefaultCodesKeepEachGroupsMembers)
{
    BAGStandardSet();
    EXPECT_EQ(gBIDat.nBAG, 8);
    EXPECT_EQ(entries(gBIDat.nBAG, gBIDat.BAGName),
              (QStringList {"Fi", "Ta", "Bu", "Dgl", "Kie", "Ei", "sNb", "sLb"}));
    addMembers(1, {"Fi", "Omorika"});
    addMembers(3, {"Bu"});
    addMembers(4, {"Dgl"});

    // Installing again keeps every list.
    BAGStandardSet();
    EXPECT_EQ(members(1), (QStringList {"Fi", "Omorika"}));
    EXPECT_EQ(members(3), QStringList {"Bu"});

    // "Bu" deleted as the grouping dialog does: the later groups move up one position.
    for (int i = 3; i < gBIDat.nBAG; ++i) {
        gBIDat.BAGName(i) = gBIDat.BAGName(i + 1);
        gBAGDat(i) = gBAGDat(i + 1);
    }
    gBAGDat(gBIDat.nBAG) = {};
    --gBIDat.nBAG;
    BAGStandardSet();
    EXPECT_EQ(gBIDat.BAGName(3), QStringLiteral("Bu"));
    EXPECT_EQ(members(3), QStringList {});
    EXPECT_EQ(gBIDat.BAGName(4), QStringLiteral("Dgl"));
    EXPECT_EQ(members(4), QStringList {"Dgl"});
    EXPECT_EQ(members(1), (QStringList {"Fi", "Omorika"}));
}

TEST(SpeciesGroupLists, GroupOfAnAbbreviation)
{
    BAGStandardSet();
    addMembers(1, {"Fi", "Omorika"});
    addMembers(7, {"Kie", "Lä"});
    addMembers(8, {"Lä"});
    EXPECT_EQ(BAGGruppeGet(QStringLiteral("fi")), QStringLiteral("Fi"));
    EXPECT_EQ(BAGGruppeGet(QStringLiteral("LÄ")), QStringLiteral("sNb")); // the first of two groups
    EXPECT_EQ(BAGGruppeGet(QStringLiteral("Eibe")), QString());
    EXPECT_EQ(BAGGruppeGet(QString()), QString());
}

TEST_F(StoredGrouping, AcceptedGroupingReplacesTheFieldsRows)
{
    gBIDat.KeyFeld = QStringLiteral("Nord");
    BAGStandardSet();
    addMembers(1, {"Fi", "Omorika"});
    addMembers(2, {"Ta"});
    gBIDat.nBAG = 2;
    BArtZuordnen();
    EXPECT_EQ(gBAGDat(1).BAEinzelCode(1), 1);
    EXPECT_EQ(gBAGDat(1).BAEinzelCode(2), 0); // not in dbo_Baumarten
    EXPECT_EQ(gBAGDat(2).BAEinzelCode(1), 2);

    // Another field's rows stay.
    project.execute(QStringLiteral("INSERT INTO BI_ZEF_BARTZuordnung VALUES ('Süd', 'Fi', 1, 'Fi', 1)"));
    const QStringList expected = {"'Nord'|'Fi'|1|'Fi'|1", "'Nord'|'Fi'|1|'Omorika'|0", "'Nord'|'Ta'|2|'Ta'|2",
                                  "'Süd'|'Fi'|1|'Fi'|1"};
    for (int accepted = 1; accepted <= 2; ++accepted) {
        dbBAGZuordnungSave();
        EXPECT_EQ(stored(), expected);
        EXPECT_EQ(gBAGZuordnungKeyFeld, QStringLiteral("Nord"));
    }

    // A changed grouping replaces the old one; the first member gives the group's code, an unknown 0.
    StrListeEntfernen(QStringLiteral("Fi"), gBAGDat(1).nBAEinzel, gBAGDat(1).BAEinzel);
    BArtZuordnen();
    dbBAGZuordnungSave();
    EXPECT_EQ(stored(),
              (QStringList {"'Nord'|'Fi'|0|'Omorika'|0", "'Nord'|'Ta'|2|'Ta'|2", "'Süd'|'Fi'|1|'Fi'|1"}));

    // A failing save keeps the stored rows and the accepted key.
    gBIDat.KeyFeld = QStringLiteral("Süd");
    project.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON BI_ZEF_BARTZuordnung "
                                   "WHEN NEW.BAEinzel = 'Ta' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_NE(errorNumberOf([] { dbBAGZuordnungSave(); }), 0);
    EXPECT_EQ(stored(),
              (QStringList {"'Nord'|'Fi'|0|'Omorika'|0", "'Nord'|'Ta'|2|'Ta'|2", "'Süd'|'Fi'|1|'Fi'|1"}));
    EXPECT_EQ(gBAGZuordnungKeyFeld, QStringLiteral("Nord"));

    // A new field forgets the accepted key.
    GlobDatLoeschen();
    EXPECT_EQ(gBAGZuordnungKeyFeld, QString());
}
