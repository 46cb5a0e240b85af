// Loading a company inventory into the staging table and copying it into the inventory tables of a
// pseudo-field, on tests/fixtures/inventory/company.sql; and the texts of the filters and of the key.
#include "common/InventoryFixture.h"

#include "foundation/DataEnv1.h"
#include "foundation/ImportLimits.h"
#include "foundation/LastingState.h"
#include "foundation/OpenField.h"
#include "inventory/BaumartenGruppen.h"
#include "inventory/InventoryAttachment.h"
#include "inventory/InventoryLoad.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

VbArray<std::int32_t> ids(const std::vector<std::int32_t> &values)
{
    VbArray<std::int32_t> list(0, static_cast<int>(values.size()));
    for (int i = 1; i <= static_cast<int>(values.size()); ++i)
        list(i) = values[static_cast<size_t>(i - 1)];
    return list;
}

// The staged or copied trees as "plot|tree number".
QStringList trees(Connection &c, const QString &table, const QString &where = {},
                  const SqlParams &params = {})
{
    return tableRows(c, table, {QStringLiteral("FK_STP"), QStringLiteral("Baumnummer")}, where, params);
}

const QStringList enterprise1Trees
    = {"1001|1", "1001|2", "1002|1", "1002|2", "1003|1", "1003|2", "1004|1",  "1004|2",
       "1004|4", "2001|1", "2001|2", "2002|1", "2002|2", "2002|3", "40000|2", "40000|7"};

class InventoryLoad : public InventoryDatabases
{
};

} // namespace

TEST(InventoryTexts, FilterConditionsAndCleanedNames)
{
    struct Case
    {
        QString column;
        std::vector<std::int32_t> values;
        std::int16_t mode;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"c", {5, 9}, 2, " AND ((c =5) OR (c =9))"},
        {"c", {}, 1, " WHERE "},
        {"c", {}, 2, ""},
        {"c", {}, 3, ""},
        {"c", {7}, 1, " WHERE ((c =7))"},
        {"BI_Inventur.FK_Baumart", {1, 3}, 3, "((BI_Inventur.FK_Baumart =1) OR (BI_Inventur.FK_Baumart =3))"},
        {"dbo_Stichproben.FK_BHT1",
         {12, 15},
         2,
         " AND ((dbo_Stichproben.FK_BHT1 =12) OR (dbo_Stichproben.FK_BHT1 =15))"},
        // Decimal whole numbers, whatever the locale groups or signs.
        {"c", {-5, 2147483647}, 3, "((c =-5) OR (c =2147483647))"},
    };
    for (const Case &c : cases) {
        const VbArray<std::int32_t> list = ids(c.values);
        EXPECT_EQ(SqlOderFilterBilden(c.column, static_cast<std::int16_t>(c.values.size()), list, c.mode),
                  c.expected)
            << c.expected.toStdString();
    }

    BIInventurSatz rec;
    rec.Inventur(1) = 3;
    rec.Inventur(2) = 4;
    rec.nInventur = 2;
    rec.Vorinventur(1) = 40000;
    rec.nVorinventur = 1;
    EXPECT_EQ(SqlInventurFilterBilden(2, rec),
              QStringLiteral("(BI_DataBase.FK_Inventur = 3) OR (BI_DataBase.FK_Inventur = 4)"));
    EXPECT_EQ(SqlInventurFilterBilden(1, rec), QStringLiteral("(BI_DataBase.FK_Inventur = 40000)"));
    EXPECT_EQ(SqlInventurFilterBilden(3, rec), QString());
    rec.nVorinventur = 0;
    EXPECT_EQ(SqlInventurFilterBilden(1, rec), QString());

    const std::vector<std::pair<QString, QString>> names = {{"WET 12_a-b/07", "WET12ab"},
                                                            {"/07", ""},
                                                            {"Buche-Edellaub", "BucheEdellaub"},
                                                            {"a\\b/c", "a"},
                                                            {"", ""}};
    for (const auto &[name, cleaned] : names)
        EXPECT_EQ(BINameBereinigen(name), cleaned) << name.toStdString();
}

TEST_F(InventoryLoad, StagesTheEnterprisesTreesByStrataFromTheFixedLimit)
{
    gFKInventurbetrieb = 1;
    gBIDat.KeyFeld = QStringLiteral("Nord");
    // What a conversion with 4 cm mid diameter and 2 cm classes leaves: the load still starts at 4 cm.
    gBIDat.DMinImport = 3.0f;
    EXPECT_EQ(dbBIDataBaseImportieren(), QString()); // nothing to tell
    // Not the 3.5 cm tree, nor the one without a derived row, nor the other enterprise's.
    EXPECT_EQ(trees(inventory, QStringLiteral("BI_DataBase")), enterprise1Trees);
    EXPECT_EQ(DataEnv1.ConndbBI.state(), 0);

    // Every column from its source; the height stays Null, the group code is not written.
    const QStringList columns = inventory.tableColumns(QStringLiteral("BI_DataBase"));
    EXPECT_EQ(
        tableRows(inventory, QStringLiteral("BI_DataBase"), columns, QStringLiteral("WHERE Baumnummer = 7")),
        QStringList {"'Nord'|1|103|10|'2004-07-01'|'Inventur C 2004'|1|40000|3500100|5300100|7|1|'Fi'|1|10|5|"
                     "34|Null|1.3|300|12.5|Null"});
    EXPECT_EQ(
        intScalar(inventory, QStringLiteral("SELECT count(*) FROM BI_DataBase WHERE KeyFeld <> 'Nord'")), 0);

    // Treatment type 12 only; the table holds one load at a time.
    gBIDat.nWETAuswahl = 1;
    gBIDat.BHTAuswahl(1) = 12;
    dbBIDataBaseImportieren();
    EXPECT_EQ(trees(inventory, QStringLiteral("BI_DataBase")),
              (QStringList {"1001|1", "1001|2", "1003|1", "1003|2", "40000|2", "40000|7"}));

    // The enterprise whose FK_Forstbetrieb differs from its ID: by its ID, its own trees.
    gBIDat.nWETAuswahl = 0;
    gFKInventurbetrieb = 2;
    dbBIDataBaseImportieren();
    EXPECT_EQ(trees(inventory, QStringLiteral("BI_DataBase")), (QStringList {"3001|1", "3001|2"}));
}

// Values that cannot be true, one bad inventory a case: the tree is not loaded, and the report names
// its inventory, sample plot, tree and value. The bounds: diameter above 0 and at most 500 cm, height
// (when given) above 0 and at most 100 m, volume (when given) 0 to 2000 m³, weight (when given) 0 to
// 32767 stems per hectare, a survey date of a real day from 1800 to next year; when given, plot
// coordinates within ±1e8 m, a direction of 0 to 400 (degrees or gon), a distance of 0 to 10000 and a
// growing space above 0 and at most 10000 (a hectare in m²).
TEST_F(InventoryLoad, TreesWithValuesThatCannotBeTrueAreLeftOutAndNamed)
{
    const QString head
        = QStringLiteral("1 Baum des Inventars wurde nicht geladen, weil ein Wert nicht stimmen "
                         "kann:\nInventur „Inventur A 1995“, Stichprobe 1 (ID 1001), Baum 1: ");
    const QString days = QStringLiteral("ein Kalendertag von 1800 bis %1").arg(latestSurveyYear());
    // A value of plot 1001 leaves out both its trees.
    const auto plot = [](const QString &fault) {
        return "2 Bäume des Inventars wurden nicht geladen, weil ein Wert nicht stimmen kann:\n"
               "Inventur „Inventur A 1995“, Stichprobe 1 (ID 1001), Baum 1: "
            + fault + "\nInventur „Inventur A 1995“, Stichprobe 1 (ID 1001), Baum 2: " + fault;
    };
    struct Case
    {
        const char *change; // on tree 1 (plot 1001, Fi 30 cm, 25 m, 0.95 m³, weight 100)
        QString report;
    };
    const Case cases[] = {
        {"UPDATE dbo_Bäume SET Durchmesser = 1e308 WHERE ID = 1",
         head + "Durchmesser „1E+308“ ist nicht möglich (größer als 0, höchstens 500 cm)"},
        {"UPDATE dbo_Bäume SET Durchmesser = -30 WHERE ID = 1",
         head + "Durchmesser „-30“ ist nicht möglich (größer als 0, höchstens 500 cm)"},
        {"UPDATE dbo_Bäume SET Durchmesser = NULL WHERE ID = 1", head + "Durchmesser fehlt"},
        {"UPDATE dbo_Bäume SET Höhe = 0 WHERE ID = 1",
         head + "Höhe „0“ ist nicht möglich (größer als 0, höchstens 100 m)"},
        {"UPDATE dbo_Bäume_B SET Volumen = 1e308 WHERE ID = 1",
         head + "Volumen „1E+308“ ist nicht möglich (mindestens 0, höchstens 2000 m³)"},
        {"UPDATE dbo_Bäume_B SET Volumen = -0.5 WHERE ID = 1",
         head + "Volumen „-0,5“ ist nicht möglich (mindestens 0, höchstens 2000 m³)"},
        {"UPDATE dbo_Bäume_B SET Gewicht = 1e308 WHERE ID = 1",
         head + "Gewicht „1E+308“ ist nicht möglich (mindestens 0, höchstens 32767 Stämme je ha)"},
        {"UPDATE dbo_Stichproben SET Aufnahmedatum = NULL WHERE ID = 1001", plot("Aufnahmedatum fehlt")},
        {"UPDATE dbo_Stichproben SET Aufnahmedatum = '2999-05-03' WHERE ID = 1001",
         plot("Aufnahmedatum „2999-05-03“ ist nicht möglich (" + days + ")")},
        {"UPDATE dbo_Stichproben SET Aufnahmedatum = '9999-05-03' WHERE ID = 1001",
         plot("Aufnahmedatum „9999-05-03“ ist nicht möglich (" + days + ")")},
        {"UPDATE dbo_Stichproben SET Aufnahmedatum = '0001-01-01' WHERE ID = 1001",
         plot("Aufnahmedatum „0001-01-01“ ist nicht möglich (" + days + ")")},
        {"UPDATE dbo_Stichproben SET Aufnahmedatum = '1995-02-31' WHERE ID = 1001",
         plot("Aufnahmedatum „1995-02-31“ ist nicht möglich (" + days + ")")},
        {"UPDATE dbo_Stichproben SET Aufnahmedatum = '1995-13-01' WHERE ID = 1001",
         plot("Aufnahmedatum „1995-13-01“ ist nicht möglich (" + days + ")")},
        {"UPDATE dbo_Stichproben SET Aufnahmedatum = '1995-05-03 24:00:00' WHERE ID = 1001",
         plot("Aufnahmedatum „1995-05-03 24:00:00“ ist nicht möglich (" + days + ")")},
        {"UPDATE dbo_Stichproben SET Rechtswert = 1e308 WHERE ID = 1001",
         plot("Rechtswert „1E+308“ ist nicht möglich (mindestens -100000000, höchstens 100000000 m)")},
        {"UPDATE dbo_Stichproben SET Hochwert = -9e999 WHERE ID = 1001",
         plot("Hochwert „-inf“ ist nicht möglich (mindestens -100000000, höchstens 100000000 m)")},
        {"UPDATE dbo_Bäume SET Azimut = 1e308 WHERE ID = 1",
         head + "Azimut „1E+308“ ist nicht möglich (mindestens 0, höchstens 400)"},
        {"UPDATE dbo_Bäume SET Azimut = 9e999 WHERE ID = 1",
         head + "Azimut „inf“ ist nicht möglich (mindestens 0, höchstens 400)"},
        {"UPDATE dbo_Bäume SET Entfernung = -5 WHERE ID = 1",
         head + "Entfernung „-5“ ist nicht möglich (mindestens 0, höchstens 10000)"},
        // As read, not rounded onto the bound.
        {"UPDATE dbo_Bäume SET Entfernung = 10000.01 WHERE ID = 1",
         head + "Entfernung „10.000,01“ ist nicht möglich (mindestens 0, höchstens 10000)"},
        {"UPDATE dbo_Bäume SET Durchmesser = 500.000001 WHERE ID = 1",
         head + "Durchmesser „500,000001“ ist nicht möglich (größer als 0, höchstens 500 cm)"},
        {"UPDATE dbo_Bäume_B SET Standfläche_R = 0 WHERE ID = 1",
         head + "Standfläche_R „0“ ist nicht möglich (größer als 0, höchstens 10000)"},
        {"UPDATE dbo_Bäume_B SET Standfläche_R = -1 WHERE ID = 1",
         head + "Standfläche_R „-1“ ist nicht möglich (größer als 0, höchstens 10000)"},
        {"UPDATE dbo_Bäume_B SET Standfläche_R = 1e308 WHERE ID = 1",
         head + "Standfläche_R „1E+308“ ist nicht möglich (größer als 0, höchstens 10000)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        inventory.execute(QString::fromUtf8(c.change));
        gFKInventurbetrieb = 1;
        gBIDat.KeyFeld = QStringLiteral("Nord");
        EXPECT_EQ(dbBIDataBaseImportieren().toStdString(), c.report.toStdString());
        QStringList expected = enterprise1Trees;
        expected.removeAll(QStringLiteral("1001|1"));
        if (c.report.startsWith(u'2'))
            expected.removeAll(QStringLiteral("1001|2"));
        EXPECT_EQ(trees(inventory, QStringLiteral("BI_DataBase")), expected);
        // The next case starts from the sound inventory.
        for (const char *undo :
             {"UPDATE dbo_Bäume SET Durchmesser = 30, Höhe = 25, Azimut = 10, Entfernung = 5 WHERE ID = 1",
              "UPDATE dbo_Bäume_B SET Volumen = 0.95, Gewicht = 100, Standfläche_R = 12.5 WHERE ID = 1",
              "UPDATE dbo_Stichproben SET Aufnahmedatum = '1995-05-03', Rechtswert = 3500100, "
              "Hochwert = 5300100 WHERE ID = 1001"})
            inventory.execute(QString::fromUtf8(undo));
    }
}

// A value that cannot be true outside the enterprise or the chosen strata is neither named nor keeps a
// tree of the load out.
TEST_F(InventoryLoad, ValuesThatCannotBeTrueOutsideTheLoadAreNotNamed)
{
    inventory.execute(QStringLiteral("UPDATE dbo_Bäume SET Durchmesser = -5 WHERE FK_STP = 3001"));
    inventory.execute(QStringLiteral("UPDATE dbo_Bäume_B SET Volumen = -1 WHERE FK_STP = 1002"));
    gFKInventurbetrieb = 1;
    gBIDat.KeyFeld = QStringLiteral("Nord");
    gBIDat.nWETAuswahl = 1;
    gBIDat.BHTAuswahl(1) = 12; // plot 1002 lies in another stratum
    EXPECT_EQ(dbBIDataBaseImportieren(), QString());
    EXPECT_EQ(trees(inventory, QStringLiteral("BI_DataBase")),
              (QStringList {"1001|1", "1001|2", "1003|1", "1003|2", "40000|2", "40000|7"}));
}

// Nothing loadable: the load says so, after the first ten trees it left out.
TEST_F(InventoryLoad, AnInventoryOfNegativeDiametersLoadsNothingAndSaysSo)
{
    inventory.execute(QStringLiteral("UPDATE dbo_Bäume SET Durchmesser = -Durchmesser"));
    gFKInventurbetrieb = 1;
    const QString report = dbBIDataBaseImportieren();
    const QStringList lines = report.split(u'\n');
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines[0],
              QStringLiteral("17 Bäume des Inventars wurden nicht geladen, weil ein Wert nicht stimmen "
                             "kann:"));
    EXPECT_EQ(lines[1],
              QStringLiteral("Inventur „Inventur A 1995“, Stichprobe 1 (ID 1001), Baum 1: Durchmesser "
                             "„-30“ ist nicht möglich (größer als 0, höchstens 500 cm)"));
    EXPECT_EQ(lines[11], QStringLiteral("… und 7 weitere"));
    EXPECT_EQ(lines[12], QString());
    EXPECT_EQ(lines[13],
              QStringLiteral("Für den Betrieb und die gewählten Straten wurde kein Baum ab 4 cm "
                             "geladen."));
    EXPECT_EQ(intScalar(inventory, QStringLiteral("SELECT count(*) FROM BI_DataBase")), 0);
}

TEST_F(InventoryLoad, AFailedLoadKeepsTheStagedTrees)
{
    gFKInventurbetrieb = 2;
    dbBIDataBaseImportieren();
    inventory.execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON BI_DataBase WHEN NEW.FK_STP = 2002 "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    gFKInventurbetrieb = 1;
    EXPECT_NE(errorNumberOf([] { dbBIDataBaseImportieren(); }), 0);
    EXPECT_EQ(trees(inventory, QStringLiteral("BI_DataBase")), (QStringList {"3001|1", "3001|2"}));
}

TEST_F(InventoryLoad, CopiesEveryAreaUnderTheGivenKeyWithTheGroupCodes)
{
    groupBySpecies();
    gFKInventurbetrieb = 1;
    gBIDat.KeyFeld = QStringLiteral("beim Laden");
    dbBIDataBaseImportieren();
    const QString key = QStringLiteral("Nord");
    dbBIInventurPaare(key, DataEnv1.ConndbZEF);
    EXPECT_EQ(DataEnv1.ConndbZEF.state(), 0);

    // Previous inventories A, B (area 10) and D (area 20); all inventories of both areas.
    EXPECT_EQ(trees(project, QStringLiteral("BI_Vorinventur")),
              (QStringList {"1001|1", "1001|2", "1002|1", "1002|2", "1003|1", "1003|2", "1004|1", "1004|2",
                            "1004|4", "2001|1", "2001|2"}));
    EXPECT_EQ(trees(project, QStringLiteral("BI_Inventur")), enterprise1Trees);
    for (const QString &table : {QStringLiteral("BI_Vorinventur"), QStringLiteral("BI_Inventur")}) {
        EXPECT_EQ(intScalar(project,
                            QStringLiteral("SELECT count(*) FROM %1 WHERE KeyFeld IS NOT 'Nord'").arg(table)),
                  0);
        // The group of each abbreviation; '' for a species in no group; Null for a Null abbreviation.
        EXPECT_EQ(
            sortedRows(project, QStringLiteral("SELECT DISTINCT Kürzel, KeyBaumart FROM %1").arg(table)),
            (QStringList {"'Bu'|'Bu'", "'Dgl'|'Dgl'", "'Eibe'|''", "'Fi'|'Fi'", "'Ta'|'Ta'", "Null|Null"}))
            << table.toStdString();
        EXPECT_EQ(intScalar(project,
                            QStringLiteral("SELECT count(*) FROM %1 WHERE FK_BHT1 IS NOT NULL").arg(table)),
                  0);
    }
    const QStringList columns = inventory.tableColumns(QStringLiteral("BI_DataBase")).mid(1, 20);
    EXPECT_EQ(tableRows(project, QStringLiteral("BI_Inventur"), columns),
              tableRows(inventory, QStringLiteral("BI_DataBase"), columns));

    // A second copy adds nothing.
    dbBIInventurPaare(key, DataEnv1.ConndbZEF);
    EXPECT_EQ(trees(project, QStringLiteral("BI_Inventur")), enterprise1Trees);
    EXPECT_EQ(intScalar(project, QStringLiteral("SELECT count(*) FROM BI_Vorinventur")), 11);
}

TEST_F(InventoryLoad, AFailedCopyUndoesItsRowsAloneAndInsideAnOuterUnit)
{
    groupBySpecies();
    gFKInventurbetrieb = 1;
    dbBIDataBaseImportieren();
    project.execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON BI_Inventur WHEN NEW.FK_STP = 2002 "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QString key = QStringLiteral("Nord");
    EXPECT_NE(errorNumberOf([&] { dbBIInventurPaare(key, DataEnv1.ConndbZEF); }), 0);
    EXPECT_EQ(intScalar(project, QStringLiteral("SELECT count(*) FROM BI_Vorinventur")), 0);
    EXPECT_EQ(intScalar(project, QStringLiteral("SELECT count(*) FROM BI_Inventur")), 0);

    // Inside the import's unit: the copy's rows are gone when the error arrives, the unit's own stay.
    Connection &cnn = DataEnv1.ConndbZEF;
    {
        InventoryAttachment attached(cnn);
        Transaction outer(cnn);
        cnn.execute(QStringLiteral("INSERT INTO Feld (KeyFeld, dQuelle) VALUES (?, 2)"), {key});
        EXPECT_NE(errorNumberOf([&] { dbBIInventurPaare(key, cnn); }), 0);
        EXPECT_EQ(intScalar(cnn, QStringLiteral("SELECT count(*) FROM BI_Vorinventur")), 0);
        outer.commit();
    }
    cnn.close();
    EXPECT_EQ(intScalar(project, QStringLiteral("SELECT count(*) FROM Feld WHERE KeyFeld = 'Nord'")), 1);
    EXPECT_EQ(intScalar(project, QStringLiteral("SELECT count(*) FROM BI_Vorinventur")), 0);
    EXPECT_EQ(intScalar(project, QStringLiteral("SELECT count(*) FROM BI_Inventur")), 0);

    // Without the fault the same copy inside the unit goes through and commits with it.
    project.execute(QStringLiteral("DROP TRIGGER refuse"));
    {
        InventoryAttachment attached(cnn);
        Transaction outer(cnn);
        dbBIInventurPaare(key, cnn);
        outer.commit();
    }
    cnn.close();
    EXPECT_EQ(trees(project, QStringLiteral("BI_Inventur")), enterprise1Trees);
}
