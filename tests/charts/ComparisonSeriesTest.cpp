#include "charts/ComparisonSeries.h"
#include "foundation/CurveChoices.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/Limits.h"
#include "foundation/OpenField.h"
#include "foundation/PlanRecords.h"
#include "foundation/RunChoices.h"
#include "foundation/SurveyRecords.h"
#include "foundation/modAdoFM.h"
#include "inventory/InventoryStandTables.h"
#include "platform/Connection.h"
#include "platform/VbTypes.h"

#include "common/FieldFixtures.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Series = std::map<int, double>;

template<class T> std::map<int, double> nonZeroClasses(const FixedArray<T, maxClasses> &values)
{
    std::map<int, double> result;
    for (int k = 1; k <= maxClasses; ++k)
        if (values(k) != T {})
            result[k] = double(values(k));
    return result;
}

// Display records (survey 0 to nAufn, species 0 to nBArt) as the curve loader leaves them.
VbArray2<ldbPlw> displayRecords()
{
    return VbArray2<ldbPlw>(0, gBestand.nAufn, 0, gBestand.nBArt);
}

void volumesPerClass(std::initializer_list<double> perSpecies)
{
    gBArtVolDat.ReDim(0, int(perSpecies.size()));
    int s = 0;
    for (double v : perSpecies) {
        ++s;
        for (int k = 1; k <= maxClasses; ++k)
            gBArtVolDat(s).vStuf(k) = v * k;
    }
}

// Field 'Strich' (three surveys of 0.5 ha) with Fi as its species and Ta, known from tally sheets only,
// as the second list. Ta's tally counts by class: survey 1 {1: 1, 2: 7, 3: 5, 4: 4, 30: 1}, survey 2
// {2: 5, 3: 6, 4: 3}, survey 3 {2: 4}.
class SecondList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openFixtureField(QStringLiteral("tally_survey"), QStringLiteral("Strich"), {"Fi"});
        gBestand.nBArt2 = 1;
        gBestand.KeyBArt2(1) = QStringLiteral("Ta");
        gProgSet.AufnahmeStatus = surveyKind::PlotSurveys;
        gPlanParameter.iPlwVergleich = comparisonSeries::SecondarySpecies;
        gPlanParameter.PlwGroesse = curveQuantity::TreeCount;
    }
    TempProgramFolder folder;
};

} // namespace

TEST_F(SecondList, perHectareStemsAndVolumesAreAddedToTheFirstSpecies)
{
    gBestand.Feldgroesse(1) = 2.0f;
    volumesPerClass({0.5});
    struct Case
    {
        std::int16_t hectare;
        curveQuantity::Quantity groesse;
        Series survey1, survey2, survey3;
    };
    const Case cases[] = {
        // 7 stems on 2 ha give 4, 5 give 2 (halves to the even number), 1 gives 0.
        {vbTrue, curveQuantity::TreeCount, {{2, 4}, {3, 2}, {4, 2}}, {{2, 10}, {3, 12}, {4, 6}}, {{2, 8}}},
        {vbFalse,
         curveQuantity::TreeCount,
         {{1, 1}, {2, 7}, {3, 5}, {4, 4}, {30, 1}},
         {{2, 5}, {3, 6}, {4, 3}},
         {{2, 4}}},
        // Volumes of one tree of class k of the first species: 0.5 k.
        {vbFalse,
         curveQuantity::Volume,
         {{1, 0.5}, {2, 7}, {3, 7.5}, {4, 8}, {30, 15}},
         {{2, 5}, {3, 9}, {4, 6}},
         {{2, 4}}},
        // No quantity chosen: the view shows no values, nor a series beside them.
        {vbFalse, curveQuantity::None, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hectare * 10 + c.groesse);
        gProgSet.bxInHektar = c.hectare;
        gPlanParameter.PlwGroesse = c.groesse;
        gProgSet.BIDatArt = standTableList::FieldSpecies;
        VbArray2<ldbPlw> sPlwk = displayRecords();
        FnNbBArtDatGet(sPlwk);
        EXPECT_EQ(gProgSet.BIDatArt, standTableList::SecondList);
        EXPECT_EQ(nonZeroClasses(sPlwk(1, 1).nNb), c.survey1);
        EXPECT_EQ(nonZeroClasses(sPlwk(2, 1).nNb), c.survey2);
        EXPECT_EQ(nonZeroClasses(sPlwk(3, 1).nNb), c.survey3);
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST_F(SecondList, seriesIsAccumulatedAndAnEmptyListLeavesItAlone)
{
    gProgSet.bxInHektar = vbFalse;
    VbArray2<ldbPlw> sPlwk = displayRecords();
    sPlwk(1, 1).nNb(2) = 100;
    FnNbBArtDatGet(sPlwk);
    EXPECT_EQ(sPlwk(1, 1).nNb(2), 107);

    gBestand.nBArt2 = 0;
    const VbArray2<ldbPlw> before = sPlwk;
    FnNbBArtDatGet(sPlwk);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(sPlwk(i, 1), before(i, 1));
}

TEST(ComparisonSeries, leavingTreesPerSpeciesFromTheSecondSurveyOn)
{
    TempProgramFolder folder;
    // 'Drei': 0.25 ha; Fi trees 2 ("1", class 5) leave at survey 2, 4 ("1", class 5) at survey 3; 3 and 9
    // ("2", classes 6 and 8) leave in the first period, 5 ("10", class 3) in the second; Bu tree 30
    // ("1", class 2) leaves at survey 3.
    openFixtureField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"});
    gProgSet.AufnahmeStatus = surveyKind::PlotSurveys;
    gPlanParameter.iPlwVergleich = comparisonSeries::LeavingTrees;
    gPlanParameter.PlwGroesse = curveQuantity::TreeCount;
    volumesPerClass({1.0, 2.0, 0.25});
    struct Case
    {
        leavingKind::Kind art;
        std::int16_t hectare;
        curveQuantity::Quantity groesse;
        Series fi1, fi2, fi3, bu3;
    };
    const Case cases[] = {
        {leavingKind::Planned, vbFalse, curveQuantity::TreeCount, {}, {{5, 1}}, {{5, 1}}, {{2, 1}}},
        {leavingKind::Random, vbFalse, curveQuantity::TreeCount, {{6, 1}, {8, 1}}, {{3, 1}}, {}, {}},
        {leavingKind::All,
         vbTrue,
         curveQuantity::TreeCount,
         {{6, 4}, {8, 4}},
         {{3, 4}, {5, 4}},
         {{5, 4}},
         {{2, 4}}},
        // Volumes of each species' own trees.
        {leavingKind::Planned, vbFalse, curveQuantity::Volume, {}, {{5, 5}}, {{5, 5}}, {{2, 0.5}}},
        // No quantity chosen: no series, as for the second species list.
        {leavingKind::Planned, vbFalse, curveQuantity::None, {}, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.art * 100 + c.hectare * 10 + c.groesse);
        gPlanParameter.AusscheidArt = c.art;
        gProgSet.bxInHektar = c.hectare;
        gPlanParameter.PlwGroesse = c.groesse;
        VbArray2<ldbPlw> sPlwk = displayRecords();
        FnNbBArtDatGet(sPlwk);
        EXPECT_EQ(nonZeroClasses(sPlwk(1, 1).nNb), c.fi1);
        EXPECT_EQ(nonZeroClasses(sPlwk(2, 1).nNb), c.fi2);
        EXPECT_EQ(nonZeroClasses(sPlwk(3, 1).nNb), c.fi3);
        EXPECT_EQ(nonZeroClasses(sPlwk(3, 3).nNb), c.bu3);
        for (int i = 1; i <= 3; ++i)
            EXPECT_TRUE(nonZeroClasses(sPlwk(i, 2).nNb).empty()); // Ta lost no tree
    }
}

TEST(ComparisonSeries, secondListOfACompanyInventoryInTheLastSurvey)
{
    TempProgramFolder folder;
    createMissingDatabases(folder.path());
    ASSERT_TRUE(FnInitDB());
    Connection project;
    project.setDatabasePath(folder.file(dbZEFFileName));
    project.open();
    // Groups: Fi (the field's species), Ki and Lä (the second list), each of the species of its name.
    const std::pair<const char *, int> groups[] = {{"Fi", 1}, {"Ki", 3}, {"Lä", 4}};
    for (const auto &[name, code] : groups)
        project.execute(QStringLiteral("INSERT INTO BI_ZEF_BARTZuordnung VALUES ('Inv', ?, 0, ?, ?)"),
                        {QString::fromUtf8(name), QString::fromUtf8(name), code});
    // Inventory 2 of 2004 on two plots: Ki 2 x 10 cm (weight 10) and 14 cm (20); Lä 18 cm (30) on plot 1.
    struct Tree
    {
        int plot, number, species;
        double d, weight;
    };
    for (const Tree &t :
         {Tree {1, 1, 3, 10, 10}, Tree {1, 2, 3, 10, 10}, Tree {2, 3, 3, 14, 20}, Tree {1, 4, 4, 18, 30}})
        project.execute(
            QStringLiteral("INSERT INTO BI_Inventur (KeyFeld, FK_Inventur, Aufnahmedatum, FK_STP, "
                           "Baumnummer, FK_Baumart, FK_Status, Durchmesser, Gewicht) "
                           "VALUES ('Inv', 2, '2004-07-01', ?, ?, ?, 1, ?, ?)"),
            {t.plot, t.number, t.species, t.d, t.weight});
    project.close();

    gBestand.KeyFeld = QStringLiteral("Inv");
    gBestand.nBArt = 1;
    gBestand.KeyBArt(1) = QStringLiteral("Fi");
    gBestand.nBArt2 = 2;
    gBestand.KeyBArt2(1) = QStringLiteral("Ki");
    gBestand.KeyBArt2(2) = QStringLiteral("Lä");
    gBestand.BArtDMax(1) = gBestand.BArtDMax(2) = 120.0f;
    gBestand.nAufn = 2;
    gBestand.AufnDatum(1) = Date::fromYmd(1999, 6, 12);
    gBestand.AufnDatum(2) = Date::fromYmd(2004, 9, 30);
    gProgSet.DMin = 6.0f;
    gProgSet.BHDk = 4;
    gProgSet.AufnahmeStatus = surveyKind::CompanyInventory;
    gProgSet.bxInHektar = vbTrue;
    gPlanParameter.iPlwVergleich = comparisonSeries::SecondarySpecies;
    gPlanParameter.PlwGroesse = curveQuantity::TreeCount;
    std::int16_t err = 7;
    BAGBaumartenGet(err);
    ASSERT_EQ(err, 0);

    VbArray2<ldbPlw> sPlwk = displayRecords();
    FnNbBArtDatGet(sPlwk);
    // Per hectare: Ki 20 / 2 plots in the 10 cm class, 20 / 2 in the 14 cm class; Lä 30 on its one plot.
    EXPECT_EQ(nonZeroClasses(sPlwk(2, 1).nNb), (Series {{2, 10}, {3, 10}, {4, 30}}));
    EXPECT_TRUE(nonZeroClasses(sPlwk(1, 1).nNb).empty());
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    resetDataEnvironment();
}

TEST(ComparisonSeries, companyInventoryAndEmptyFieldsGiveNoSeries)
{
    gBestand.nAufn = 2;
    gBestand.nBArt = 2;
    gBestand.Feldgroesse(1) = gBestand.Feldgroesse(2) = 1.0f;
    gProgSet.AufnahmeStatus = surveyKind::CompanyInventory;
    gPlanParameter.iPlwVergleich = comparisonSeries::LeavingTrees;
    gPlanParameter.AusscheidArt = leavingKind::All;
    VbArray2<ldbPlw> sPlwk = displayRecords();
    sPlwk(2, 2).nNb(3) = 9;
    const VbArray2<ldbPlw> before = sPlwk;
    // The inventory yields standing trees only: no leaving trees, and the loop's indices stay intact.
    FnNbBArtDatGet(sPlwk);
    for (int i = 0; i <= 2; ++i)
        for (int s = 0; s <= 2; ++s)
            EXPECT_EQ(sPlwk(i, s), before(i, s));
    EXPECT_EQ(gProgSet.BIDatArt, standTableList::SecondList);

    gBestand.nAufn = 0;
    gProgSet.BIDatArt = standTableList::FieldSpecies;
    FnNbBArtDatGet(sPlwk);
    EXPECT_EQ(gProgSet.BIDatArt, standTableList::FieldSpecies);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST(ComparisonSeries, tallyCountsUpToTheHighestTallyClass)
{
    struct Case
    {
        comparisonSeries::Series vergleich;
        Series counts;
        std::int16_t nStuf;
    };
    const Case cases[] = {
        // staying trees; class 6 lies above the sheet
        {comparisonSeries::SecondarySpecies, {{1, 2}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}, 5},
        {comparisonSeries::LeavingTrees, {{1, 1}, {2, 9}, {3, 3}}, 5}, // leaving trees
        {comparisonSeries::None, {{1, 1}, {2, 2}, {3, 3}}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vergleich);
        gPlanParameter.iPlwVergleich = c.vergleich;
        VbArray2<Aufnahme> a(0, 1, 0, 1);
        Aufnahme &r = a(1, 1);
        r.nStuf = 3;
        r.iStrichMax = 5;
        for (int k = 1; k <= 3; ++k)
            r.nBHDvDf(k) = std::int16_t(k);
        for (int k : {1, 4, 5, 6})
            r.nStrichlBB(k) = std::int16_t(k);
        r.nStrichlAB(2) = 7;
        FnsKluppStrichlistSet(1, 1, a);
        EXPECT_EQ(nonZeroClasses(a(1, 1).nBHDvDf), c.counts);
        EXPECT_EQ(a(1, 1).nStuf, c.nStuf);
    }
}

TEST(ComparisonSeries, overflowingClassCountGoesToTheErrorWindow)
{
    gPlanParameter.iPlwVergleich = comparisonSeries::SecondarySpecies;
    VbArray2<Aufnahme> a(0, 1, 0, 1);
    Aufnahme &r = a(1, 1);
    r.nStuf = 2;
    r.iStrichMax = 2;
    r.nBHDvDf(1) = 32000;
    r.nStrichlBB(1) = 1000;
    r.nStrichlBB(2) = 3;
    scriptedDialogs().answerError(1); // go on with the next class
    FnsKluppStrichlistSet(1, 1, a);
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, 6);
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("FnsKluppStrichlistSet"));
    EXPECT_EQ(a(1, 1).nBHDvDf(1), 32000);
    EXPECT_EQ(a(1, 1).nBHDvDf(2), 3);
}
