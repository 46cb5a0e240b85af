// Volume tables: loading, the lookups with their edge extrapolation, and the interpolation, on the
// tables of tests/fixtures/volumes/project.sql.
#include "VolumeTestSupport.h"

#include "evaluation/VolumeTables.h"
#include "foundation/DataEnv1.h"
#include "foundation/modAdoFM.h"
#include "platform/DialogService.h"

#include <cmath>
#include <vector>

namespace {

// The listed cells of the fixture's tables.
double fichteA(int d, int h)
{
    return d * d * h / 25000.0;
}
double tanneA(int d, int h)
{
    return d * d * h / 26000.0;
}

void load(const char *species, const char *table)
{
    DBMtlDaten(QString::fromUtf8(table), QString::fromUtf8(species), gnfDerbholz, gdfMiniH, gMtlVol);
}

double lookup(int h, int b)
{
    return FNMtl_wert(std::int16_t(h), std::int16_t(b), gdfMiniH, gMtlVol);
}

QString missingText(int h, int b)
{
    return QStringLiteral(
               " Die Massentafel reicht nicht aus, die Extrapolationsgrenzen sind überschritten\r\n"
               " Die Berechnung und der Ausdruck sind fehlerhaft. Bitte notieren Sie:\r\n"
               " Zugriff auf Massentafel bei H=%1 und Bhd= %2.\r\n")
        .arg(h)
        .arg(b);
}

using VolumeTables = VolumeDatabases;

TEST_F(VolumeTables, LoadSetsTheLimitTheSmallestHeightAndTheCells)
{
    struct Case
    {
        const char *species, *table;
        std::int16_t limit;
        double smallestHeight;
        int largestDiameter;
    };
    const Case cases[] = {
        {"Fi", "Fichte A", 7, 5.0, 40}, // starts at 7 cm
        {"Fi", "Fichte B", 7, 4.0, 30}, // starts at exactly 6 cm
        {"Ta", "Tanne A", 2, 10.0, 40}, // starts at 5 cm
        {"fi", "FICHTE a", 7, 5.0, 40}, // keys without regard to case
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        load(c.species, c.table);
        EXPECT_EQ(gnfDerbholz, c.limit);
        EXPECT_EQ(gdfMiniH, c.smallestHeight);
        EXPECT_EQ(gMtlVol.UBound(1), 70);
        EXPECT_EQ(gMtlVol.UBound(2), c.largestDiameter);
    }
    load("Fi", "Fichte A");
    EXPECT_DOUBLE_EQ(gMtlVol(10, 20), fichteA(20, 10));
    EXPECT_DOUBLE_EQ(gMtlVol(70, 20), fichteA(20, 70));
    EXPECT_EQ(gMtlVol(31, 19), 0.0);
}

TEST_F(VolumeTables, ALoadWithoutRowsLeavesNothingOfThePreviousTable)
{
    load("Fi", "Fichte A");
    load("Fi", "Gibt es nicht");
    EXPECT_EQ(gdfMiniH, 100.0);
    EXPECT_EQ(gnfDerbholz, 0);
    EXPECT_EQ(gMtlVol.UBound(2), 0);
    EXPECT_EQ(FNVol(20.0, 20.0), 0.0);

    // The missing volume is shown once.
    ASSERT_TRUE(volumeLookupFailed());
    scriptedDialogs().answerMsgBox(vbOK);
    warnMissingVolumes();
    warnMissingVolumes();
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].prompt, missingText(20, 20));
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons, vbOKOnly | vbExclamation);
}

TEST_F(VolumeTables, ARowAboveTheLargestHeightIsReportedAndTheOthersLoad)
{
    scriptedDialogs().answerError(1); // go on with the next row
    load("Ta", "Tanne kaputt");
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, 9);
    EXPECT_EQ(gMtlVol(20, 20), 0.3);
    EXPECT_EQ(gMtlVol(20, 21), 0.33);
}

TEST_F(VolumeTables, AWindowOfTheTableGivesTheVolumesOfTheWholeTable)
{
    // Trees inside the tables, below the smallest height, at the height and diameter edges, above the
    // largest diameter (and far above it) and in the empty cells beside the short 20 and 8 cm columns:
    // each tree's volume with only the window of its own cells read, against the volume with the whole
    // table read. Then the window of the first three trees together, for a lookup that builds on a cell
    // another one extrapolated.
    struct Tree
    {
        double h;
        double d;
    };
    const Tree trees[]
        = {{12.4, 18.3}, {3.5, 9.2},   {4.2, 30.5},  {29.7, 39.6}, {31.5, 20.5}, {68.2, 20.1}, {69.5, 12.0},
           {26.3, 8.5},  {40.0, 40.9}, {12.0, 41.7}, {27.8, 8.2},  {25.0, 55.0}, {0.0, 0.0}};
    for (const char *table : {"Fichte A", "Tanne A"}) {
        const char *species = QByteArray(table).startsWith("Fichte") ? "Fi" : "Ta";
        for (const Tree &t : trees) {
            SCOPED_TRACE(testing::Message() << table << ", " << t.h << " m, " << t.d << " cm");
            load(species, table);
            const double whole = FNVol(t.h, t.d);
            DBMtlDaten(QString::fromUtf8(table), QString::fromUtf8(species), gnfDerbholz, gdfMiniH, gMtlVol,
                       volumeTableWindow({{t.h, t.d}}));
            EXPECT_EQ(FNVol(t.h, t.d), whole);
        }
        load(species, table);
        std::vector<double> whole;
        for (int k = 0; k < 3; ++k)
            whole.push_back(FNVol(trees[k].h, trees[k].d));
        DBMtlDaten(QString::fromUtf8(table), QString::fromUtf8(species), gnfDerbholz, gdfMiniH, gMtlVol,
                   volumeTableWindow(
                       {{trees[0].h, trees[0].d}, {trees[1].h, trees[1].d}, {trees[2].h, trees[2].d}}));
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(FNVol(trees[k].h, trees[k].d), whole[std::size_t(k)]) << table << " tree " << k;
    }
    clearVolumeLookupFailures();
}

TEST_F(VolumeTables, AWindowKeepsTheTablesSizeLimitAndSmallestHeight)
{
    // A window high above the table's smallest height and diameter: the table keeps what all its rows
    // say, and a row above 70 m is reported as with the whole table.
    DBMtlDaten(QStringLiteral("Fichte B"), QStringLiteral("Fi"), gnfDerbholz, gdfMiniH, gMtlVol,
               volumeTableWindow({{20.0, 25.0}}));
    EXPECT_EQ(gnfDerbholz, 7);
    EXPECT_EQ(gdfMiniH, 4.0);
    EXPECT_EQ(gMtlVol.UBound(2), 30);
    EXPECT_EQ(gMtlVol(4, 6), 0.0) << "outside the window";
    EXPECT_DOUBLE_EQ(gMtlVol(20, 25), 25 * 25 * 20 / 24000.0);
    scriptedDialogs().answerError(1);
    DBMtlDaten(QStringLiteral("Tanne kaputt"), QStringLiteral("Ta"), gnfDerbholz, gdfMiniH, gMtlVol,
               volumeTableWindow({{20.0, 20.0}}));
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, 9);
    EXPECT_EQ(gMtlVol(20, 20), 0.3);
}

TEST_F(VolumeTables, OfSeveralVolumesOfACellTheLargestCountsWholeOrInAWindow)
{
    // A cell listed three times with two volumes (once under keys of another case): whether the whole
    // table or a window is read, the rows come in the order of diameter, height and volume, so the
    // largest volume is the one the cell keeps.
    FnConnOpenDM(DataEnv1.ConndbZEF);
    DataEnv1.ConndbZEF.execute(QStringLiteral(
        "INSERT INTO Massentafel (KeyBaumart, KeyMataName, KeyDurchmesser, KeyHoehe, Volumen) VALUES "
        "('Bu', 'Doppelt', 20, 10, 0.5), ('Bu', 'Doppelt', 20, 10, 0.9), ('bu', 'doppelt', 20, 10, 0.5), "
        "('Bu', 'Doppelt', 21, 10, 0.6)"));
    for (const VolumeTableWindow &window : {VolumeTableWindow {}, volumeTableWindow({{10.0, 20.0}})}) {
        DBMtlDaten(QStringLiteral("Doppelt"), QStringLiteral("Bu"), gnfDerbholz, gdfMiniH, gMtlVol, window);
        EXPECT_EQ(gMtlVol(10, 20), 0.9) << window.whole;
        EXPECT_EQ(gMtlVol(10, 21), 0.6) << window.whole;
    }
}

TEST_F(VolumeTables, TheTableOfASpeciesComesFromItsPositionInTheField)
{
    setSpecies({{"Fi", "Fichte B"}, {"Ta", "Tanne A"}});
    QString name = QStringLiteral("vorher");
    MSTArt(QStringLiteral("TA"), name);
    EXPECT_EQ(name, QStringLiteral("Tanne A"));
    MSTArt(QStringLiteral("Bu"), name);
    EXPECT_EQ(name, QStringLiteral("Tanne A"));
}

TEST_F(VolumeTables, InterpolationBetweenTheFourSurroundingCells)
{
    struct Case
    {
        const char *what;
        const char *table;
        double h, d, expected;
    };
    const double top = fichteA(40, 15);
    const double step = top - fichteA(39, 15);
    const Case cases[] = {
        {"below the diameter limit", "Fichte A", 15.0, 5.9, 0.0},
        {"between the empty 6 cm and the 7 cm column", "Fichte A", 15.0, 6.5, fichteA(7, 15) / 2},
        {"below the height limit", "Fichte A", 4.99, 10.0, 0.0},
        {"at the height limit", "Fichte A", 5.0, 10.5, (fichteA(10, 5) + fichteA(11, 5)) / 2},
        {"inside", "Fichte A", 12.5, 20.5,
         ((fichteA(20, 12) + fichteA(21, 12)) / 2 + (fichteA(20, 13) + fichteA(21, 13)) / 2) / 2},
        {"at the largest diameter", "Fichte A", 15.0, 40.0, top},
        {"above the largest diameter", "Fichte A", 15.0, 41.0, top + step},
        {"far above the largest diameter", "Fichte A", 15.0, 45.0, top + 5 * step},
        {"below the diameter limit of a table from 5 cm", "Tanne A", 10.0, 0.99, 0.0},
        {"in a table from 5 cm", "Tanne A", 10.0, 5.5, (tanneA(5, 10) + tanneA(6, 10)) / 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        load(c.table == std::string("Tanne A") ? "Ta" : "Fi", c.table);
        EXPECT_NEAR(FNVol(c.h, c.d), c.expected, 1e-12);
    }
    EXPECT_FALSE(volumeLookupFailed());
}

TEST_F(VolumeTables, ListedCellsKeepTheirValueAtTheEdges)
{
    load("Fi", "Fichte A");
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_DOUBLE_EQ(lookup(15, 40), fichteA(40, 15)); // largest diameter
        EXPECT_DOUBLE_EQ(lookup(15, 39), fichteA(39, 15)); // second largest
        EXPECT_DOUBLE_EQ(lookup(70, 20), fichteA(20, 70)); // highest height
        EXPECT_DOUBLE_EQ(lookup(69, 20), fichteA(20, 69));
    }
    EXPECT_DOUBLE_EQ(gMtlVol(15, 40), fichteA(40, 15));
    EXPECT_DOUBLE_EQ(gMtlVol(70, 20), fichteA(20, 70));
}

TEST_F(VolumeTables, EmptyCellsAreExtrapolatedAndKept)
{
    load("Fi", "Fichte A");
    // Above the top of a column: from the two heights below, then building on the kept value.
    const double v31 = fichteA(10, 30) + (fichteA(10, 30) - fichteA(10, 29));
    EXPECT_DOUBLE_EQ(lookup(31, 10), v31);
    EXPECT_DOUBLE_EQ(gMtlVol(31, 10), v31);
    EXPECT_DOUBLE_EQ(lookup(31, 10), v31);
    EXPECT_DOUBLE_EQ(lookup(32, 10), v31 + (v31 - fichteA(10, 30)));
    // Below the diameter limit an empty cell is 0, not a failure.
    EXPECT_EQ(lookup(10, 6), 0.0);
    EXPECT_FALSE(volumeLookupFailed());

    load("Ta", "Tanne A");
    // Below the smallest height: from the two heights above, or from 10 and 11 m when 9 m is empty.
    EXPECT_DOUBLE_EQ(lookup(8, 21), tanneA(21, 10) - 2 * (tanneA(21, 11) - tanneA(21, 10)));
    const double v9 = tanneA(20, 10) - (tanneA(20, 11) - tanneA(20, 10));
    EXPECT_DOUBLE_EQ(lookup(9, 20), v9);
    EXPECT_DOUBLE_EQ(lookup(8, 20), v9 - (tanneA(20, 10) - v9));
    // The 8 cm column ends at 25 m.
    EXPECT_DOUBLE_EQ(lookup(26, 8), tanneA(8, 25) + (tanneA(8, 25) - tanneA(8, 24)));
    EXPECT_FALSE(volumeLookupFailed());
}

TEST_F(VolumeTables, AFailedLookupGivesZeroAndIsShownOnce)
{
    load("Ta", "Tanne A");
    struct Case
    {
        int h, b;
    };
    // More than 2 m below the table; above 70 m; at the top without the neighbours the rules need.
    for (const Case &c : {Case {7, 20}, Case {71, 20}, Case {70, 8}}) {
        EXPECT_EQ(lookup(c.h, c.b), 0.0) << c.h << " " << c.b;
        EXPECT_TRUE(volumeLookupFailed());
    }
    EXPECT_EQ(gMtlVol(70, 8), 0.0);
    scriptedDialogs().answerMsgBox(vbOK);
    warnMissingVolumes();
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {missingText(7, 20)});
    EXPECT_FALSE(volumeLookupFailed());
}

} // namespace
