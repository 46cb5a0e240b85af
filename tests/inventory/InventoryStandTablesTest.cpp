// The stand tables of a pseudo-field: sample-circle factors, the per-hectare class values of a group, the
// groups from the stored grouping, and the class grid.
#include "common/InventoryFixture.h"

#include "foundation/DataEnv1.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "foundation/SurveyRecords.h"
#include "inventory/InventoryStandTables.h"
#include "platform/VbDate.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Checks how single inventory trees become diameter classes per hectare, from the rows of
// BI_Inventur to the Aufnahme records and the class grid in gBestand. The fixture describes one
// field with two species groups and two surveys; plant replaces the tree rows, and standTable runs
// the conversion and gives the last survey's record as text. The code under test takes its
// settings from the globals gBestand, gProgSet and gBIDat, so a test sets these before the call.
// BAGBaumartenGet runs ahead of BIBestandsDatGet, because it loads the groups to be converted.
struct Tree
{
    int plot;
    int number;
    int status;
    double d;
    double weight;
    // With these defaults a tree given by its first five values belongs to group Fi and to the
    // later inventory, which is what standTable(1) reads.
    int species = 1;
    int inventory = 2;
    const char *date = "2004-07-01";
};

class StandTables : public InventoryDatabases
{
protected:
    void SetUp() override
    {
        InventoryDatabases::SetUp();
        gBestand.KeyFeld = QStringLiteral("Feld");
        gBestand.nBArt = 2;
        gBestand.KeyBArt(1) = QStringLiteral("Fi");
        gBestand.KeyBArt(2) = QStringLiteral("Ta");
        for (int i = 1; i <= 2; ++i)
            gBestand.BArtDMax(i) = 120.0f;
        gBestand.nAufn = 2;
        gBestand.AufnDatum(1) = DateSerial(1999, 6, 12);
        gBestand.AufnDatum(2) = DateSerial(2004, 9, 30);
        // Mid diameters are therefore 6 + 4 · (k - 1) cm and class 1 starts at 4 cm: 10.0 cm falls
        // into class 2 (8 to below 12 cm), 29.9 cm into class 7 (28 to below 32 cm).
        gProgSet.DMin = 6.0f;
        gProgSet.BHDk = 4;
        gProgSet.BIDatArt = standTableList::FieldSpecies;
        // The rows are filed under gBestand.KeyFeld, so the key must be set by now. The second
        // species in Fi shows whether all members of a group are counted or just the first.
        group(QStringLiteral("Fi"), {{1, "Fi"}, {7, "Omorika"}});
        group(QStringLiteral("Ta"), {{2, "Ta"}});
    }

    void group(const QString &code, const std::vector<std::pair<int, const char *>> &members)
    {
        for (const auto &[species, name] : members)
            project.execute(QStringLiteral("INSERT INTO BI_ZEF_BARTZuordnung VALUES (?, ?, 0, ?, ?)"),
                            {gBestand.KeyFeld, code, QString::fromUtf8(name), species});
    }

    void plant(const std::vector<Tree> &trees)
    {
        // Without this, the trees of the previous case would add to the sums and plots of the
        // next.
        project.execute(QStringLiteral("DELETE FROM BI_Inventur"));
        for (const Tree &t : trees)
            project.execute(
                QStringLiteral("INSERT INTO BI_Inventur (KeyFeld, FK_Inventur, Aufnahmedatum, FK_STP, "
                               "Baumnummer, FK_Baumart, FK_Status, Durchmesser, Gewicht) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {gBestand.KeyFeld, t.inventory, QString::fromUtf8(t.date), t.plot, t.number, t.species,
                 t.status, t.d, t.weight});
    }

    // The group's record of the last survey as "class|before|after|harvested" for its classes.
    QStringList standTable(std::int16_t group)
    {
        std::int16_t err = 0;
        BAGBaumartenGet(err);
        EXPECT_EQ(err, 0);
        // Surveys and groups count from 1, so the upper bounds are the counts themselves and the
        // last survey lies at nAufn.
        VbArray2<Aufnahme> records(0, gBestand.nAufn, 0, gBestand.nBArt);
        // BIBestandsDatGet can change the index it is given (4 becomes 2 for the second species
        // list), so it gets its own variable and group still addresses the record.
        std::int16_t i = group;
        BIBestandsDatGet(i, records);
        const Aufnahme &a = records(gBestand.nAufn, group);
        QStringList rows;
        for (int k = 1; k <= a.nStuf; ++k)
            rows.append(QStringLiteral("%1|%2|%3|%4")
                            .arg(a.mBHD(k))
                            .arg(a.nBHDvDf(k))
                            .arg(a.nBHDnDf(k))
                            .arg(a.nNTZ(k)));
        return rows;
    }
};

} // namespace

TEST(SampleCircles, StemsPerHectareOfOneTree)
{
    // The pairs sit on both sides of each step: 7, 15 and 30 cm already belong to the larger
    // diameters, so 6.9 cm gives 795.775 stems and 7.0 cm only 353.678.
    const std::vector<std::pair<float, float>> cases
        = {{0.0f, 795.775f}, {6.9f, 795.775f}, {7.0f, 353.678f}, {14.9f, 353.678f},
           {15.0f, 88.419f}, {29.9f, 88.419f}, {30.0f, 22.105f}, {95.0f, 22.105f}};
    for (const auto &[d, stems] : cases)
        EXPECT_NEAR(FnProbekreisFaktor(d), stems, 0.0005f) << d;
}

TEST_F(StandTables, ClassValuesPerHectareOfTheCurrentInventory)
{
    struct Case
    {
        const char *what;
        std::vector<Tree> trees;
        QStringList classes; // class 1, 2, ... as "mid|before|after|harvested"
    };
    // Supplies the one plot with a standing tree that the harvested stems are divided by, and 50
    // stems in class 1.
    const Tree standing6 {1, 1, 1, 6.0, 50};
    // Trees of status 1 count before and after with their weight; those of status 3, 4, 6 and 8
    // count as harvested with the factor of their diameter, whatever their weight. First case: 50
    // + 70 = 120 standing, 795.775 harvested, expected as 796. Four harvested trees of 15.0 cm
    // give 4 · 88.419 = 353.7, which stays 354 because one plot has a standing tree.
    const std::vector<Case> cases = {
        {"harvested 6.9 and standing 6.9 cm",
         {standing6, {1, 2, 3, 6.9, 1}, {1, 3, 1, 6.9, 70}},
         {"6|120|120|796"}},
        {"harvested 7.0 cm", {standing6, {1, 2, 4, 7.0, 1}}, {"6|50|50|354"}},
        {"harvested 29.9 cm (class 7)",
         {standing6, {1, 2, 6, 29.9, 1}},
         {"6|50|50|0", "10|0|0|0", "14|0|0|0", "18|0|0|0", "22|0|0|0", "26|0|0|0", "30|0|0|88"}},
        {"harvested 30.0 cm (class 7)",
         {standing6, {1, 2, 8, 30.0, 1}},
         {"6|50|50|0", "10|0|0|0", "14|0|0|0", "18|0|0|0", "22|0|0|0", "26|0|0|0", "30|0|0|22"}},
        // Two plots with standing trees: each class value is its sum of weights over 2.
        {"weights 100 and 300 on one plot, a second plot",
         {{1, 1, 1, 10.0, 100}, {1, 2, 1, 11.0, 300}, {2, 1, 1, 6.0, 40}},
         {"6|20|20|0", "10|200|200|0"}},
        // Harvested trees count neither as plots nor for the record's keys; they divide by the plots of the
        // standing ones. A harvested-only class counts for the class count.
        {"harvested trees on plots of their own, harvested-only class",
         {{1, 1, 1, 10.0, 100},
          {5, 1, 3, 15.0, 1},
          {6, 1, 4, 15.0, 1},
          {7, 1, 6, 15.0, 1},
          {8, 1, 8, 15.0, 1}},
         {"6|0|0|0", "10|100|100|0", "14|0|0|354"}},
        {"identical rows count once",
         {{1, 1, 1, 10.0, 100}, {1, 1, 1, 10.0, 100}},
         {"6|0|0|0", "10|100|100|0"}},
        {"below the lower and above the upper limit",
         {{1, 1, 1, 2.0, 10}, {1, 2, 1, 150.0, 1}},
         [] {
             // The 2 cm tree is kept in class 1 although that begins at 4 cm. The 150 cm tree
             // counts at the limit of 120 cm: (120 - 4) / 4 = 29 widths, so class 30 with mid
             // diameter 6 + 4 · 29 = 122 cm.
             QStringList rows {"6|10|10|0"};
             for (int k = 2; k <= 30; ++k)
                 rows.append(QStringLiteral("%1|%2|%2|0").arg(6 + 4 * (k - 1)).arg(k == 30 ? 1 : 0));
             return rows;
         }()},
        // Other species, other fields and the earlier inventory stay out; members of the group count.
        {"the current inventory only, members of the group",
         {{1, 1, 1, 10.0, 300},
          {1, 2, 1, 10.0, 50, 7},
          {1, 3, 1, 10.0, 1000, 2},
          {9, 1, 1, 10.0, 100, 1, 1, "1999-06-12"}},
         {"6|0|0|0", "10|350|350|0"}},
        {"no tree of the group", {{1, 1, 1, 10.0, 300, 2}}, {}},
    };
    for (const Case &c : cases) {
        plant(c.trees);
        // A conversion raises the field's class count, so each case starts again from 0.
        gBestand.nStuf = 0;
        EXPECT_EQ(standTable(1), c.classes) << c.what;
    }
}

TEST_F(StandTables, RecordOfTheGroupAndTheFieldsClassGrid)
{
    gBestand.BArtDMax(1) = 40.0f;
    // Fewer classes than the trees need: the harvested 20 cm tree lies in class 5, since (20 - 4)
    // / 4 = 4 full widths lie below it, and the count must grow from 3 to 5.
    gBestand.nStuf = 3;
    plant({{40000, 1, 3, 20.0, 1}, {40000, 2, 1, 10.0, 100}});
    std::int16_t err = 0;
    BAGBaumartenGet(err);
    VbArray2<Aufnahme> records(0, 2, 0, 2);
    std::int16_t i = 1;
    BIBestandsDatGet(i, records);
    const Aufnahme &a = records(2, 1);
    EXPECT_EQ(a.KeyFeld, QStringLiteral("Feld"));
    EXPECT_EQ(a.KeyBArt, QStringLiteral("Fi"));
    EXPECT_EQ(a.Aufnahmejahr, DateSerial(2004, 9, 30));
    EXPECT_EQ(a.nStuf, 5);
    EXPECT_EQ(records(1, 1), Aufnahme {}); // the earlier survey stays empty
    EXPECT_EQ(gBestand.nStuf, 5);
    EXPECT_EQ(gBestand.mBHD(5), 22.0);
    EXPECT_EQ(gBestand.Feldgroesse(2), 1.0f);
    EXPECT_EQ(gBestand.StufBreite, 4);
    EXPECT_EQ(gBestand.BArtDMin(1), 4.0f);
    EXPECT_EQ(gBIDat.BIDMax, 40.0f);

    // Class 1 begins half a class width (halves to the even number) below the first mid diameter.
    const std::vector<std::pair<int, float>> widths = {{4, 4.0f}, {5, 4.0f}, {3, 4.0f}, {1, 6.0f}};
    // The lower limit is 6 less the rounded half width: 5 / 2 = 2.5 becomes 2 and gives 4 cm, 3 /
    // 2 = 1.5 also becomes 2, and 1 / 2 = 0.5 becomes 0, which leaves 6 cm.
    for (const auto &[width, lower] : widths) {
        gProgSet.BHDk = static_cast<std::int16_t>(width);
        i = 1;
        BIBestandsDatGet(i, records);
        EXPECT_EQ(gBIDat.DMinImport, lower) << width;
        EXPECT_EQ(gBestand.BArtDMin(1), lower) << width;
        EXPECT_EQ(gBestand.StufBreite, width);
    }

    // Width 5: class 1 runs from 4 to 9 cm.
    gProgSet.BHDk = 5;
    gBestand.nStuf = 0;
    // A diameter on the boundary goes into the upper class: 9.0 cm counts in class 2, mid diameter
    // 6 + 5 = 11 cm.
    plant({{1, 1, 1, 8.9, 100}, {1, 2, 1, 9.0, 300}});
    EXPECT_EQ(standTable(1), (QStringList {"6|100|100|0", "11|300|300|0"}));
}

TEST_F(StandTables, SecondSpeciesListCountsOnFromTheFieldsGroups)
{
    gBestand.nBArt2 = 2;
    gBestand.KeyBArt2(1) = QStringLiteral("Fi");
    gBestand.KeyBArt2(2) = QStringLiteral("Bu");
    // Without this limit the 30 cm tree would fall into class 7, not 5.
    gBestand.BArtDMax(2) = 20.0f;
    group(QStringLiteral("Bu"), {{3, "Bu"}});
    plant({{1, 1, 1, 10.0, 100}, {1, 2, 1, 30.0, 70, 3}, {1, 3, 1, 10.0, 500, 2}});
    std::int16_t err = 0;
    BAGBaumartenGet(err);
    EXPECT_EQ(gBIDat.nBAG, 2);
    EXPECT_EQ(gBIDat.BAGName(4), QStringLiteral("Bu"));

    gProgSet.BIDatArt = standTableList::SecondList;
    VbArray2<Aufnahme> records(0, 2, 0, 2);
    // Groups 1 and 2 are the field's own, 3 and 4 those of the second list. Index 4 comes back as
    // 2, the place within that list, which also selects the record and the upper limit.
    std::int16_t i = 4;
    BIBestandsDatGet(i, records);
    EXPECT_EQ(i, 2);
    const Aufnahme &a = records(2, 2);
    EXPECT_EQ(a.KeyBArt, QStringLiteral("Bu"));
    // Group 2's upper limit of 20 cm puts the 30 cm tree into its class 5.
    EXPECT_EQ(a.nStuf, 5);
    EXPECT_EQ(a.nBHDnDf(5), 70);
}

TEST_F(StandTables, AGroupWithoutMembersStopsTheConversion)
{
    gBestand.nBArt = 3;
    gBestand.KeyBArt(3) = QStringLiteral("Bu");
    // Dgl has no rows in the stored grouping. Group 1 is still read with its two species, then the
    // search ends at group 2, so the name of group 3 stays empty.
    gBestand.KeyBArt(2) = QStringLiteral("Dgl");
    plant({{1, 1, 1, 10.0, 100}});
    std::int16_t err = 0;
    scriptedDialogs().answerMsgBox();
    BAGBaumartenGet(err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {"Keine Baumarten vorhanden"});
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons, vbOKOnly | vbExclamation);
    EXPECT_EQ(gBAGDat(1).nBAEinzel, 2);
    EXPECT_EQ(gBIDat.BAGName(3), QString());

    // The entry stops before it saves anything.
    working.execute(QStringLiteral("INSERT INTO Bestand (KeyFeld, KeyBArt) VALUES ('alt', 'Fi')"));
    // Each expected message box needs an answer scripted beforehand; the earlier one was used up
    // by the direct call.
    scriptedDialogs().answerMsgBox();
    BIDatBerechnen(err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Bestand")), 1);
    EXPECT_EQ(gStatusFlags.bBasDatOK, 0);
}

TEST_F(StandTables, AFieldWithoutSurveysIsRefused)
{
    // The missing surveys have a message of their own, although the groups of this field are
    // complete.
    gBestand.nAufn = 0;
    scriptedDialogs().answerMsgBox();
    std::int16_t err = 0;
    BIDatBerechnen(err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {"Keine genügende Daten vorhanden"});
    EXPECT_EQ(gStatusFlags.bBasDatOK, 0);
}
