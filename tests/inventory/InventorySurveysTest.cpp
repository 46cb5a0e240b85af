// The survey rows and tree pairs of a pseudo-field.
#include "common/InventoryFixture.h"

#include "foundation/DataEnv1.h"
#include "inventory/InventorySurveys.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Checks the two steps that follow the copying of an inventory into a field: dbBIAufnahmeSave
// derives the survey rows from the tree dates, and dbBIZuwachsSave joins each tree with its
// measurement in the previous inventory. Both take the target table, the field key and a
// connection; the tests prepare and read the tables through project, while the calls write through
// DataEnv1.ConndbZEF. Each step may use only rows of the given key and must report a failure as an
// error.
class InventorySurveys : public InventoryDatabases
{
protected:
    QStringList pairs()
    {
        // Reads the table without a filter, so a pair saved under another key would show up as an
        // extra row.
        return tableRows(project, QStringLiteral("BI_Zuwachs"),
                         {"KeyFeld", "FK_InventurVor", "FK_Inventur", "AufnahmeDatumVor", "Aufnahmedatum",
                          "FK_STP", "Baumnummer", "Dt", "Dt1", "Ht", "Ht1", "KeyBaumart", "FK_Status",
                          "Gewicht"});
    }
};

} // namespace

TEST_F(InventorySurveys, OneSurveyPerCalendarYearDatedByItsLastPlot)
{
    struct Case
    {
        std::vector<const char *> dates;
        QStringList surveys;
    };
    // The calendar year decides, not the time between the dates: 10 December 2000 and 15 January
    // 2001 give two surveys, while April and October 2003 give one, dated 2 October.
    const std::vector<Case> cases = {
        {{"1995-05-03", "1995-09-20", "1999-06-12"}, {"'1995-09-20'|1", "'1999-06-12'|1"}},
        {{"2000-12-10", "2001-01-15"}, {"'2000-12-10'|1", "'2001-01-15'|1"}},
        // Two inventories within one year: one survey.
        {{"2003-04-01", "2003-04-20", "2003-10-02", "2003-10-01"}, {"'2003-10-02'|1"}},
        {{}, {}},
    };
    for (const Case &c : cases) {
        project.execute(QStringLiteral("DELETE FROM BI_Inventur"));
        project.execute(QStringLiteral("DELETE FROM Aufnahme"));
        for (const char *date : c.dates)
            for (const char *key : {"Nord", "Süd"})
                project.execute(
                    QStringLiteral("INSERT INTO BI_Inventur (KeyFeld, Aufnahmedatum) VALUES (?, ?)"),
                    {QString::fromUtf8(key), QString::fromUtf8(date)});
        // This date exists under the other key only; if the key were ignored, every case would
        // gain a survey of 2020, even the one without dates.
        project.execute(
            QStringLiteral("INSERT INTO BI_Inventur (KeyFeld, Aufnahmedatum) VALUES ('Süd', '2020-01-01')"));
        dbBIAufnahmeSave(QStringLiteral("Aufnahme"), QStringLiteral("Nord"), DataEnv1.ConndbZEF);
        EXPECT_EQ(tableRows(project, QStringLiteral("Aufnahme"), {"KeyAufnahme", "Feldgroesse"},
                            QStringLiteral("WHERE KeyFeld = 'Nord'")),
                  c.surveys);
        EXPECT_EQ(intScalar(project, QStringLiteral("SELECT count(*) FROM Aufnahme WHERE KeyFeld <> 'Nord'")),
                  0);
        EXPECT_EQ(DataEnv1.ConndbZEF.state(), 0);
    }
    // A table that is not meant for surveys has to end in an error; errorNumberOf gives 0 when
    // nothing was raised.
    EXPECT_NE(errorNumberOf([] {
                  dbBIAufnahmeSave(QStringLiteral("Feld"), QStringLiteral("Nord"), DataEnv1.ConndbZEF);
              }),
              0);
}

TEST_F(InventorySurveys, TreesPairOnlyWithTheirPreviousInventory)
{
    loadAndCopy(QStringLiteral("Nord"));
    // The same rows under another field's key pair once.
    project.execute(
        QStringLiteral("INSERT INTO BI_Vorinventur SELECT * FROM BI_Vorinventur WHERE FK_Inventur = 101"));
    // A join on plot and tree that left out the field key would find these previous trees as well
    // and list their pairs twice.
    project.execute(QStringLiteral("UPDATE BI_Vorinventur SET KeyFeld = 'Andere' WHERE rowid IN "
                                   "(SELECT rowid FROM BI_Vorinventur WHERE FK_Inventur = 101 LIMIT 4)"));
    // In the rows expected below, the earlier date is that of the tree's own plot, so pairs of 101
    // and 102 carry two different ones. A missing height does not prevent a pair: tree 7 keeps
    // Null as its later height.
    dbBIZuwachsSave(QStringLiteral("BI_Zuwachs"), QStringLiteral("Nord"), DataEnv1.ConndbZEF);
    EXPECT_EQ(DataEnv1.ConndbZEF.state(), 0);

    // A -> B and B -> C in area 10, D -> E in area 20: no inventory with itself, no reversed pair, no
    // A -> C. The tree number may change; '' pairs with ''; a Null group pairs with nothing.
    EXPECT_EQ(pairs(),
              (QStringList {
                  "'Nord'|101|102|'1995-05-03'|'1999-06-12'|1003|1|30|33|25|27|'Fi'|1|100",
                  "'Nord'|101|102|'1995-05-03'|'1999-06-12'|1003|2|20|22|18|19|'Ta'|1|50",
                  "'Nord'|101|102|'1995-09-20'|'1999-06-12'|1004|1|12|13|9|9.5|''|1|200",
                  "'Nord'|102|103|'1999-06-12'|'2004-07-01'|40000|2|22|23|19|19.5|'Ta'|4|50",
                  "'Nord'|102|103|'1999-06-12'|'2004-07-01'|40000|7|33|34|27|Null|'Fi'|1|300",
                  "'Nord'|104|105|'1999-08-15'|'2004-09-30'|2002|1|25|27.5|22|23|'Bu'|1|80",
                  "'Nord'|104|105|'1999-08-15'|'2004-09-30'|2002|2|45|48|35|36|'Dgl'|1|20",
              }));

    // A failing write leaves no pair behind.
    project.execute(QStringLiteral("DELETE FROM BI_Zuwachs"));
    // ABORT takes back only the statement that failed. Pairs written by earlier statements would
    // remain unless the whole save is undone.
    project.execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON BI_Zuwachs WHEN NEW.FK_Inventur = 105 "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_NE(errorNumberOf([] {
                  dbBIZuwachsSave(QStringLiteral("BI_Zuwachs"), QStringLiteral("Nord"), DataEnv1.ConndbZEF);
              }),
              0);
    EXPECT_EQ(pairs(), QStringList {});
}
