// A run's conversion of a pseudo-field built from tests/fixtures/inventory/company.sql: the stand tables of
// its current inventory, its periods and transition coefficients, and the base-data flag.
#include "common/InventoryFixture.h"

#include "database/ModdbManag.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/LastingState.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "foundation/SharedChoices.h"
#include "foundation/SurveyRecords.h"
#include "inventory/BaumartenGruppen.h"
#include "inventory/InventoryStandTables.h"
#include "inventory/InventorySurveys.h"
#include "platform/Recordset.h"
#include "platform/VbDate.h"
#include "platform/VbTypes.h"
#include "runs/RunComputations.h"
#include "runs/SimulationRun.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

class InventoryConversion : public InventoryDatabases
{
protected:
    void SetUp() override
    {
        InventoryDatabases::SetUp();
        // The import: trees, grouping, surveys and pairs of the pseudo-field "Nord".
        const QString key = QStringLiteral("Nord");
        loadAndCopy(key);
        BArtZuordnen();
        dbBAGZuordnungSave();
        dbBIAufnahmeSave(QStringLiteral("Aufnahme"), key, DataEnv1.ConndbZEF);
        dbBIZuwachsSave(QStringLiteral("BI_Zuwachs"), key, DataEnv1.ConndbZEF);
        resetGlobalRecords();
        DataEnv1.ConndbZEF.close();
    }

    // The pseudo-field opened with the groups, as the field selection leaves it.
    void openField(const QStringList &groups)
    {
        gBestand.KeyFeld = QStringLiteral("Nord");
        gBestand.nBArt = static_cast<std::int16_t>(groups.size());
        for (int g = 1; g <= groups.size(); ++g) {
            gBestand.KeyBArt(g) = groups[g - 1];
            gBestand.BArtDMin(g) = 4.0f;
            gBestand.BArtDMax(g) = 120.0f;
        }
        Recordset rs;
        rs.open(
            QStringLiteral("SELECT KeyAufnahme FROM Aufnahme WHERE KeyFeld = 'Nord' ORDER BY KeyAufnahme"),
            project);
        for (; !rs.eof(); rs.moveNext()) {
            ++gBestand.nAufn;
            gBestand.AufnDatum(gBestand.nAufn) = rs.field(0).toDate();
            gBestand.Feldgroesse(gBestand.nAufn) = 1.0f;
        }
        gBestand.StufBreite = 4;
        gProgSet.DMin = 6.0f;
        gProgSet.DMax = 120.0f;
        gProgSet.BHDk = 4;
        gProgSet.AufnahmeStatus = surveyKind::CompanyInventory;
        gFniR.ReDim(0, gBestand.nBArt);
        // The volumes are another computation's; these tests leave them out unless they ask for them.
        gStatusFlags.bMassenOK = vbTrue;
    }

    int count(const QString &sql) { return intScalar(working, sql); }
};

} // namespace

TEST_F(InventoryConversion, StandTablesOfTheCurrentInventoryLoadBackIntoTheLastSurvey)
{
    openField({"Fi", "Ta", "Bu", "Dgl"});
    ASSERT_EQ(gBestand.nAufn, 3);
    EXPECT_EQ(gBestand.AufnDatum(3), DateSerial(2004, 9, 30));
    std::int16_t err = -1;
    BIDatBerechnen(err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(gStatusFlags.bBasDatOK, vbTrue);
    EXPECT_EQ(gProgSet.BIDatArt, standTableList::FieldSpecies);

    // Fi at 34 cm weighs 300 in inventory C (2004); its 100 in B (1999) stays out.
    EXPECT_EQ(sortedRows(working,
                         QStringLiteral("SELECT mBHD, nBHDvDf, nBHDnDf, nNTZ FROM Bestand "
                                        "WHERE KeyBArt = 'Fi' AND (nBHDnDf > 0 OR nNTZ > 0)")),
              QStringList {"34|300|300|0"});
    // Ta stands in 2004 only as harvested trees: its classes are counted, with zero stems.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Bestand WHERE KeyBArt = 'Ta'")), 5);
    EXPECT_EQ(
        count(QStringLiteral("SELECT count(*) FROM Bestand WHERE KeyBArt = 'Ta' AND nNTZ + nBHDnDf > 0")), 0);
    for (const char *table : {"Bestand", "Period"}) {
        EXPECT_EQ(
            count(QStringLiteral("SELECT count(*) FROM %1 WHERE KeyFeld IS NOT 'Nord' OR KeyBArt IS NULL "
                                 "OR KeyBArt = '' OR AufnahmeJahr IS NOT '2004-09-30'")
                      .arg(QString::fromUtf8(table))),
            0)
            << table;
    }
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM Period")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matrix")), 4 * gBestand.nStuf);
    // The coefficients keep the number the company inventory has always been stored with.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matrix WHERE AufnahmeStatus IS NOT 2")), 0);

    // Back through the loaders: into the last survey, by class.
    VbArray2<Aufnahme> stand(0, 3, 0, 4);
    dbAufnahmeDatOpen(1, stand);
    EXPECT_EQ(stand(3, 1).nBHDnDf(8), 300);
    EXPECT_EQ(stand(2, 1).nBHDnDf(8), 0);
    VbArray2<Period> periods(0, 3, 0, 4);
    dbPeriodDatOpen(1, periods);
    // Fi's pairs A-B (30 cm, class 7) and B-C (33 cm, class 8).
    EXPECT_EQ(periods(3, 1).BVTL(7), 1);
    EXPECT_EQ(periods(3, 1).BVTL(8), 1);
    EXPECT_NEAR(periods(3, 1).iR(7), 3.0 / 4.2, 1e-5);
    EXPECT_NEAR(periods(3, 1).lPeriod, 5.2, 1e-5);

    // The second species list: the same stand table through the second mode.
    gBestand.nBArt2 = 1;
    gBestand.KeyBArt2(1) = QStringLiteral("Fi");
    BAGBaumartenGet(err);
    gProgSet.BIDatArt = standTableList::SecondList;
    VbArray2<Aufnahme> second(0, 3, 0, 4);
    std::int16_t i = 5;
    BIBestandsDatGet(i, second);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(second(3, 1).nBHDnDf(8), 300);
}

TEST_F(InventoryConversion, AnEightClassFieldStoresItsTransitionCoefficients)
{
    openField({"Fi", "Ta"});
    // Three more spruce pairs, so that the increment function has classes enough to be fitted.
    for (const auto &[dt, dt1] : {std::pair {10.0, 11.6}, {18.0, 20.2}, {22.0, 24.4}})
        project.execute(
            QStringLiteral("INSERT INTO BI_Zuwachs (KeyFeld, KeyBaumart, AufnahmeDatumVor, Aufnahmedatum, "
                           "Dt, Dt1, FK_Status) VALUES ('Nord', 'Fi', '1999-06-12', '2004-07-01', ?, ?, 1)"),
            {dt, dt1});
    std::int16_t err = -1;
    BIDatBerechnen(err);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(gBestand.nStuf, 8);
    EXPECT_EQ(gFniR(1).Status, 0);

    Recordset rs;
    rs.open(
        QStringLiteral("SELECT KeyBArt, mBHD, eW0, eW1, eW2, eW3, eW4, eW5, eW6, eW7, eW8, eW9 FROM Matrix "
                       "ORDER BY KeyBArt, mBHD"),
        working);
    ASSERT_EQ(rs.recordCount(), 16);
    QStringList rows;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList cells {rs.field(0).toText(), QString::number(rs.field(1).toDouble())};
        double column = 0.0;
        for (int c = 2; c < 12; ++c) {
            const double share = rs.field(c).toDouble();
            EXPECT_GE(share, 0.0);
            // 100 simulated trees start in each class.
            EXPECT_NEAR(share * 100.0, std::round(share * 100.0), 1e-9);
            column += share;
            cells.append(QString::number(share));
        }
        EXPECT_LE(column, 1.0 + 1e-12);
        rows.append(cells.join(u'|'));
    }
    // From the program's generator as a run starts it; Ta's single pair fits no function, so its trees stay.
    const QStringList golden = {"Fi|6|0.85|0.15|0|0|0|0|0|0|0|0",     "Fi|10|0.64|0.36|0|0|0|0|0|0|0|0",
                                "Fi|14|0.39|0.59|0.02|0|0|0|0|0|0|0", "Fi|18|0.46|0.52|0.02|0|0|0|0|0|0|0",
                                "Fi|22|0.44|0.53|0.03|0|0|0|0|0|0|0", "Fi|26|0.5|0.5|0|0|0|0|0|0|0|0",
                                "Fi|30|0.49|0.51|0|0|0|0|0|0|0|0",    "Fi|34|0.45|0|0|0|0|0|0|0|0|0",
                                "Ta|6|1|0|0|0|0|0|0|0|0|0",           "Ta|10|1|0|0|0|0|0|0|0|0|0",
                                "Ta|14|1|0|0|0|0|0|0|0|0|0",          "Ta|18|1|0|0|0|0|0|0|0|0|0",
                                "Ta|22|1|0|0|0|0|0|0|0|0|0",          "Ta|26|1|0|0|0|0|0|0|0|0|0",
                                "Ta|30|1|0|0|0|0|0|0|0|0|0",          "Ta|34|1|0|0|0|0|0|0|0|0|0"};
    EXPECT_EQ(rows, golden) << rows.join(u'\n').toStdString();
}

TEST_F(InventoryConversion, BaseDataCountOnlyWhenEverySaveStored)
{
    openField({"Fi", "Ta"});
    working.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Matrix "
                                   "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    scriptedDialogs().answerError(Trap::Leave);
    std::int16_t err = 0;
    BIDatBerechnen(err);
    EXPECT_EQ(err, 1);
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("dbMXCoefSave"));
    EXPECT_EQ(gStatusFlags.bBasDatOK, vbFalse);
    // The stand tables stay saved.
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM Bestand")), 0);

    // Once the base data are there, the run's conversion only computes the volumes.
    working.execute(QStringLiteral("DROP TRIGGER refuse"));
    gStatusFlags.bBasDatOK = vbTrue;
    gStatusFlags.bMassenOK = vbFalse;
    working.execute(QStringLiteral("DELETE FROM Bestand"));
    gBAGDat.Erase();
    gProgSet.BIDatArt = standTableList::None;
    scriptedDialogs().setLenientMsgBoxes(true);
    runComputations().BIDatBerechnen(err);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Bestand")), 0);
    EXPECT_FALSE(gBAGDat.isAllocated());
    EXPECT_EQ(gProgSet.BIDatArt, standTableList::None);
    // Without heights or volume tables in the working database the volume step names each group.
    EXPECT_EQ(gBArtVolDat.UBound(), 2);
    EXPECT_TRUE(scriptedDialogs().prompts().contains(QStringLiteral(" keine Daten ! (Baumart Fi)")));
}

TEST_F(InventoryConversion, GrowthSimulationConvertsFirstThenStoresTheCurveOfTheLastSurvey)
{
    openField({"Fi", "Ta", "Bu", "Dgl"});
    gBArtVolDat.ReDim(0, gBestand.nBArt); // basal-area reference: the volumes stay empty
    gPlanParameter.gwBezug = stockReference::BasalArea;
    gProgSet.KeyiModell = planningMode::StructureAnalysis;
    scriptedDialogs().setLenientMsgBoxes(true);
    std::int16_t err = 0;
    wm_PlwkSimulation(err);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(gStatusFlags.bBasDatOK, vbTrue);
    EXPECT_TRUE(curveIsCurrent());
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM Gleichgewichtskurve WHERE KeyBArt = 'Fi' "
                                   "AND AufnahmeJahr = '2004-09-30' AND nPlwk > 0")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Gleichgewichtskurve WHERE AufnahmeJahr < "
                                   "'2004-09-30' AND nPlwk <> 0")),
              0);
}
