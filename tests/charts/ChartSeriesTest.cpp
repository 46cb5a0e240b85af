/*
 * Checks how survey records, harvest plans and structure choices become the global chart arrays
 * that the drawing code reads. The curve and plan tests set the choices in globals, run the
 * definition step and then the data step, and read back series, legends and axis ranges. Bars lie
 * in gGraphDat2, the lines over them in gGraphDat3 and pure line charts in gGraphDat, with series
 * and points counted from 1. The structure tests run the definition step alone and check counts
 * and dimensions, including what an earlier chart left behind.
 */
#include "charts/ChartSeries.h"
#include "evaluation/StructureAnalysis.h"
#include "foundation/CurveChoices.h"
#include "foundation/FittedFunctions.h"
#include "foundation/OpenField.h"
#include "foundation/PlanRecords.h"
#include "foundation/RunChoices.h"
#include "foundation/SharedChoices.h"
#include "foundation/StructureChoices.h"
#include "foundation/modGrafOlect.h"
#include "foundation/modOCcolor.h"
#include "platform/VbTypes.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// One diameter class: its diameter, the bar value, the value of the curve line and the value of
// the comparison bar.
struct ClassValues
{
    double mBHD, nRBHD, nPlwk, nNb;
};

// Fills the classes from 1 in the order given. The comparison value gets no volume counterpart, so
// volume tests can only rely on the bars and the curve.
ldbPlw curveRecord(std::initializer_list<ClassValues> classes)
{
    ldbPlw r;
    int k = 0;
    for (const ClassValues &c : classes) {
        ++k;
        r.mBHD(k) = c.mBHD;
        r.nRBHD(k) = c.nRBHD;
        r.nPlwk(k) = c.nPlwk;
        r.nNb(k) = c.nNb;
        // Volumes a tenth of the stems, so that the volume view is told apart.
        r.vRBHD(k) = c.nRBHD / 10;
        r.vPlwk(k) = c.nPlwk / 10;
    }
    // The record's own class count, 3 or 4 in these tests, as opposed to the 6 classes of the
    // stand.
    r.nStuf = std::int16_t(k);
    return r;
}

// A curve run of two surveys (1998, 2003) of the species Fi, Ta, Bu; survey 2 is shown. Survey 1 spans
// 6 to 26 cm and higher stems; survey 2 spans 10 to 22 cm.
class CurveView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gBestand.nAufn = 2;
        gBestand.AufnDatum(1) = Date::fromYmd(1998, 10, 1);
        gBestand.AufnDatum(2) = Date::fromYmd(2003, 10, 1);
        gBestand.nBArt = 3;
        gBestand.KeyBArt(1) = QStringLiteral("Fi");
        gBestand.KeyBArt(2) = QStringLiteral("Ta");
        gBestand.KeyBArt(3) = QStringLiteral("Bu");
        // Larger than the class count of either record, so a test can tell the array dimension (6)
        // from the number of points shown (4).
        gBestand.nStuf = 6;
        gProgSet.KeyiModell = planningMode::StructureAnalysis;
        gProgSet.bPlwKurve = vbTrue;
        gProgSet.bBArtGruppen = vbTrue;
        // The lower bound of the x axis, used when a class has no usable diameter.
        gProgSet.DMin = 6.0f;
        gPlanParameter.PlwDarstellung = curveDisplay::Distribution;
        gPlanParameter.PlwGroesse = curveQuantity::TreeCount;
        gPlanParameter.iPlwVergleich = comparisonSeries::SecondarySpecies;
        gPlanParameter.NTZPeriodenArt = axisScale::Variable;
        // Selects survey 2; survey 1 then affects only the ranges taken over all surveys.
        giAufnAktuell = 2;
        records.ReDim(0, 2);
        // Survey 1 sets the outer limits in both directions: 6 to 26 cm, and bars from 300 down to
        // 5.
        records(1) = curveRecord({{6, 300, 250, 0}, {10, 200, 180, 0}, {26, 5, 8, 0}});
        // The comparison value 500 lies far above the highest bar of 120, so the y maximum shows
        // whether the comparison series was included.
        records(2) = curveRecord({{10, 120, 100, 30}, {14, 80, 90, 500}, {18, 40, 60, 0}, {22, 20, 15, 2}});
    }

    // The definition step runs before the data step, and both run again on each call, so a test
    // can change a choice and draw anew.
    void draw()
    {
        OlPlwNTZDefination();
        OlPlwGraphDatSet(records);
    }

    VbArray<ldbPlw> records;
};

} // namespace

TEST_F(CurveView, barsLineAndRangesOfTheShownSurvey)
{
    draw();
    EXPECT_EQ(gbBalken, vbTrue);
    ASSERT_EQ(gnBalkenReihen1, 2);
    ASSERT_EQ(gnBalkenReihen2, 1);
    // Dimensioned for the stand's 6 classes although only 4 points are filled; the point counts
    // below say how many are valid.
    EXPECT_EQ(gGraphDat2.UBound(2), 6); // the field's classes
    for (int s = 1; s <= 2; ++s)
        EXPECT_EQ(giBalkenPunkte1(s), 4);
    EXPECT_EQ(giBalkenPunkte2(1), 4);
    EXPECT_EQ(gsBalkenLegende1(1), QStringLiteral("Fi + Ta + Bu"));
    EXPECT_EQ(gsBalkenLegende2(1), QStringLiteral("Gleichgewichtskurve"));
    const ldbPlw &r = records(2);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(gGraphDat2(1, k), (xyDat {r.mBHD(k), r.nRBHD(k)}));
        EXPECT_EQ(gGraphDat2(2, k), (xyDat {0.0, r.nNb(k)})); // comparison bars carry no x
        EXPECT_EQ(gGraphDat3(1, k), (xyDat {r.mBHD(k), r.nPlwk(k)}));
    }
    // The shown survey's range, the comparison series included.
    EXPECT_EQ(gXMin, 10.0);
    EXPECT_EQ(gXMax, 22.0);
    // Both y limits come from the comparison bars, 0 at 18 cm and 500 at 14 cm. Bars and curve
    // alone would give 15 to 120.
    EXPECT_EQ(gYMin, 0.0);
    EXPECT_EQ(gYMax, 500.0);
    // The range of every survey, without the comparison series.
    EXPECT_EQ(gBSAXMin, 6.0);
    EXPECT_EQ(gBSAXMax, 26.0);
    // Both limits are survey 1's bars, at 26 cm and 6 cm. The zeros of the comparison series would
    // have given 0 if they counted.
    EXPECT_EQ(gBSAYMin, 5.0);
    EXPECT_EQ(gBSAYMax, 300.0);
}

TEST_F(CurveView, volumesAreShownFromTheVolumeFields)
{
    gPlanParameter.PlwGroesse = curveQuantity::Volume;
    draw();
    // A tenth of the 120 stems; the stem field would give 120 here.
    EXPECT_EQ(gGraphDat2(1, 1), (xyDat {10.0, 12.0}));
    EXPECT_EQ(gGraphDat3(1, 2), (xyDat {14.0, 9.0}));
    // Survey 1 again, 300 / 10 and 5 / 10, so the range over all surveys switches to the volume
    // fields too.
    EXPECT_EQ(gBSAYMax, 30.0);
    EXPECT_DOUBLE_EQ(gBSAYMin, 0.5);
}

TEST_F(CurveView, legendsOfTheSpeciesAndOfTheComparison)
{
    struct Case
    {
        std::int16_t grouped;
        QString sBArt;
        comparisonSeries::Series vergleich;
        leavingKind::Kind ausscheidArt;
        std::int16_t nBArt2;
        QString species, comparison;
    };
    // With grouping on, the species legend joins the whole list and ignores sBArt; with it off,
    // sBArt is shown only if the stand has that species, so "Ki" gives an empty text. The
    // comparison legend comes from the second species list or from the kind of leaving trees, and
    // stays empty when the chosen source has nothing to name.
    const Case cases[] = {
        {vbTrue, QStringLiteral("Ta"), comparisonSeries::SecondarySpecies, leavingKind::None, 0,
         QStringLiteral("Fi + Ta + Bu"), QString()},
        {vbFalse, QStringLiteral("Ta"), comparisonSeries::SecondarySpecies, leavingKind::None, 2,
         QStringLiteral("Ta"), QStringLiteral("Ki + Lä")},
        {vbFalse, QStringLiteral("Ki"), comparisonSeries::SecondarySpecies, leavingKind::None, 1, QString(),
         QStringLiteral("Ki")},
        {vbFalse, QStringLiteral("Bu"), comparisonSeries::LeavingTrees, leavingKind::Planned, 0,
         QStringLiteral("Bu"), QStringLiteral("Planmäßige Nutzung")},
        {vbTrue, QString(), comparisonSeries::LeavingTrees, leavingKind::Random, 0,
         QStringLiteral("Fi + Ta + Bu"), QStringLiteral("Zufällige Nutzung")},
        {vbTrue, QString(), comparisonSeries::LeavingTrees, leavingKind::All, 0,
         QStringLiteral("Fi + Ta + Bu"), QStringLiteral("Alle Nutzung")},
        {vbTrue, QString(), comparisonSeries::LeavingTrees, leavingKind::None, 0,
         QStringLiteral("Fi + Ta + Bu"), QString()},
        {vbTrue, QString(), comparisonSeries::None, leavingKind::Planned, 2, QStringLiteral("Fi + Ta + Bu"),
         QString()},
    };
    // Set once for all cases; nBArt2 decides how many of the two names are used, so 1 gives "Ki"
    // and 2 gives "Ki + Lä".
    gBestand.KeyBArt2(1) = QStringLiteral("Ki");
    gBestand.KeyBArt2(2) = QStringLiteral("Lä");
    for (const Case &c : cases) {
        SCOPED_TRACE((c.sBArt + u' ' + c.comparison).toStdString());
        gProgSet.bBArtGruppen = c.grouped;
        gProgSet.sBArt = c.sBArt;
        gPlanParameter.iPlwVergleich = c.vergleich;
        gPlanParameter.AusscheidArt = c.ausscheidArt;
        gBestand.nBArt2 = c.nBArt2;
        // The chart data is not reset between cases, so an expected empty legend also proves that
        // the text of the case before was cleared.
        draw();
        EXPECT_EQ(gsBalkenLegende1(1), c.species);
        EXPECT_EQ(gsBalkenLegende1(2), c.comparison);
        // Without a second list the comparison bars still come from nNb.
        EXPECT_EQ(gGraphDat2(2, 2).y, 500.0);
    }
}

TEST_F(CurveView, differenceViewHasNoCurveLine)
{
    gPlanParameter.PlwDarstellung = curveDisplay::Difference;
    draw();
    EXPECT_EQ(gnBalkenReihen1, 2);
    EXPECT_EQ(gnBalkenReihen2, 0);
    // Only the unused element 0 remains.
    EXPECT_EQ(gsBalkenLegende2.UBound(), 0); // no "Gleichgewichtskurve"
    EXPECT_EQ(giBalkenPunkte2.UBound(), 0);
    // Bar minus curve for each class: 120 - 100, 80 - 90, 40 - 60 and 20 - 15.
    const double expected[] = {20, -10, -20, 5};
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(gGraphDat2(1, k), (xyDat {records(2).mBHD(k), expected[k - 1]}));
    EXPECT_EQ(gYMin, -20.0);
    // Survey 1's differences are 50, 20 and -3, so the lowest value over all surveys is survey 2's
    // -20.
    EXPECT_EQ(gBSAYMin, -20.0);
    EXPECT_EQ(gBSAYMax, 50.0); // survey 1, 6 cm: 300 - 250
}

TEST_F(CurveView, aClassWithoutDiameterGivesTheLowestDiameter)
{
    // The diameters left are 10, 14 and 18. The 0 would become the smallest x and is replaced by
    // the lowest diameter, 6.
    records(2).mBHD(4) = 0.0;
    draw();
    EXPECT_EQ(gXMin, 6.0);
    EXPECT_EQ(gXMax, 18.0);
}

TEST_F(CurveView, commonScaleTakesTheRangeOfEverySurvey)
{
    gPlanParameter.NTZPeriodenArt = axisScale::Constant;
    draw();
    EXPECT_EQ(gXMin, 6.0); // the smaller of the shown survey's 10 and every survey's 6
    EXPECT_EQ(gXMax, 26.0);
    // The comparison bar's 0 at 18 cm no longer lowers it; this is survey 1's bar at 26 cm.
    EXPECT_EQ(gYMin, 5.0);
    EXPECT_EQ(gYMax, 300.0); // the comparison bar of 500 no longer widens it
    // The bar keeps its full value even though it now exceeds the axis maximum of 300.
    EXPECT_EQ(gGraphDat2(2, 2).y, 500.0);
}

TEST_F(CurveView, rangesAreComparedInSinglePrecision)
{
    // 0.1 is widened as the float 0.1, not as the double.
    records(2).nRBHD(1) = 0.1;
    records(2).nNb(1) = 0.1;
    // Removes the 0 at 18 cm, which would otherwise be the minimum and hide the rounding.
    records(2).nNb(3) = 1.0;
    draw();
    // The float nearest to 0.1, widened again, is about 0.1000000015, so a comparison with the
    // double 0.1 would fail.
    EXPECT_EQ(gYMin, double(0.1f));
}

namespace {

// Three classes 4 cm apart whose series differ by fixed amounts, so that a mix-up shows. For (14,
// 50): diameters 14, 18, 22; first bars 50, 100, 150; second bars one more; harvest 5 throughout;
// curve one less than the first bars.
ldbNTZ planRecord(double dMin, double base)
{
    ldbNTZ r;
    r.nStuf = 3;
    for (int k = 1; k <= 3; ++k) {
        r.mBHD(k) = dMin + 4 * (k - 1);
        r.nRBHD(k) = base * k;
        r.nPBHD(k) = base * k + 1;
        r.nSNTZ(k) = base / 10;
        r.nPlwk(k) = base * k - 1;
    }
    return r;
}

// A harvest plan of three forecast periods after the last survey in 2003.
class PlanView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gBestand.nAufn = 2;
        gBestand.AufnDatum(1) = Date::fromYmd(1998, 10, 1);
        gBestand.AufnDatum(2) = Date::fromYmd(2003, 10, 1);
        // More than the 3 classes of each record, so a point count of 3 must come from the record.
        gBestand.nStuf = 5;
        gProgSet.KeyiModell = planningMode::HarvestPlanning;
        gProgSet.DMin = 6.0f;
        gPlanParameter.nPrognose = 3;
        gPlanParameter.PrognoseJahr(1) = 2008;
        gPlanParameter.PrognoseJahr(2) = 2013;
        gPlanParameter.PrognoseJahr(3) = 2018;
        gPlanParameter.NTZPeriodenArt = axisScale::Variable;
        periods.ReDim(0, 3);
        // The base falls from period to period, so the limits over all periods come from different
        // records: 301 from period 1, 2 from the harvest of period 3, and 22 cm from period 2.
        periods(1) = planRecord(10, 100);
        periods(2) = planRecord(14, 50);
        periods(3) = planRecord(10, 20);
    }

    // iProg is the forecast period to show, counted from 1.
    void draw(std::int16_t iProg)
    {
        OlPlwNTZDefination();
        OlNTZGraphDatSet(iProg, periods);
    }

    VbArray<ldbNTZ> periods;
};

} // namespace

TEST_F(PlanView, legendsCarryThePeriodsYears)
{
    struct Case
    {
        std::int16_t iProg;
        QString before, after;
    };
    // The first bar series carries the year the period starts from: the last survey for period 1,
    // the forecast year of the period before for later ones. The second carries the period's own
    // year.
    const Case cases[] = {
        {1, QStringLiteral("Baumzahl (2003 )"), QStringLiteral("Baumzahl (2008 )")},
        {3, QStringLiteral("Baumzahl (2013 )"), QStringLiteral("Baumzahl (2018 )")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.iProg);
        draw(c.iProg);
        ASSERT_EQ(gnBalkenReihen1, 3);
        ASSERT_EQ(gnBalkenReihen2, 1);
        EXPECT_EQ(gsBalkenLegende1(1), c.before);
        EXPECT_EQ(gsBalkenLegende1(2), c.after);
        EXPECT_EQ(gsBalkenLegende1(3), QStringLiteral("Nutzung"));
        EXPECT_EQ(gsBalkenLegende2(1), QStringLiteral("Gleichgewichtskurve"));
        for (int s = 1; s <= 3; ++s)
            EXPECT_EQ(giBalkenPunkte1(s), 3);
        EXPECT_EQ(giBalkenPunkte2(1), 3);
    }
}

TEST_F(PlanView, seriesHoldTheShownPeriodWhateverTheScale)
{
    struct Case
    {
        axisScale::Scale periodenArt;
        double xMin, xMax, yMin, yMax;
    };
    // Period 2 alone spans 14 to 22 cm and 5 (harvest) to 151 (second bars, 3 * 50 + 1). All
    // periods together span 10 to 22 cm and 2 to 301.
    const Case cases[] = {
        {axisScale::Variable, 14, 22, 5, 151}, // the shown period only
        {axisScale::Constant, 10, 22, 2, 301}, // every period
        {axisScale::None, 14, 22, 5, 151}, // none chosen scans the shown period, as variable does
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.periodenArt);
        gPlanParameter.NTZPeriodenArt = c.periodenArt;
        draw(2);
        // The scale choice may change the axis limits only; the series hold period 2 in all three
        // cases.
        for (int k = 1; k <= 3; ++k) {
            const double d = 14 + 4 * (k - 1);
            EXPECT_EQ(gGraphDat2(1, k), (xyDat {d, 50.0 * k}));
            EXPECT_EQ(gGraphDat2(2, k), (xyDat {d, 50.0 * k + 1}));
            EXPECT_EQ(gGraphDat2(3, k), (xyDat {d, 5.0}));
            EXPECT_EQ(gGraphDat3(1, k), (xyDat {d, 50.0 * k - 1}));
        }
        EXPECT_EQ(gXMin, c.xMin);
        EXPECT_EQ(gXMax, c.xMax);
        EXPECT_EQ(gYMin, c.yMin);
        EXPECT_EQ(gYMax, c.yMax);
    }
}

TEST_F(PlanView, smallestDiameterBelowTheLowestDiameterIsRaised)
{
    // Diameters 2, 6 and 10, the first below the limit of 6.
    periods(1) = planRecord(2, 100);
    draw(1);
    EXPECT_EQ(gXMin, 6.0);
    // Only the axis limit is raised; the point keeps its diameter of 2.
    EXPECT_EQ(gGraphDat2(1, 1).x, 2.0);
}

TEST_F(PlanView, errorsReachTheCaller)
{
    gPlanParameter.NTZPeriodenArt = axisScale::Variable;
    // Called outside the check, so the expected error can only come from the data step.
    OlPlwNTZDefination();
    // The periods are dimensioned 0 to 3, so period 4 is an index error and must not be swallowed
    // on the way.
    EXPECT_EQ(errorNumberOf([&] { OlNTZGraphDatSet(4, periods); }), 9);
}

TEST(StructureDefinition, modeCountsAndDimensionsByView)
{
    struct Case
    {
        structureView::View view;
        structureParameter::Parameter bpid;
        heightSurveys::Surveys hWert;
        classGrouping::Grouping dStufArt;
        std::int16_t balken, reihen1, reihen2, kurven, graphReihen;
    };
    // The diameter view gives two bar series for tree count, basal area and volume, with a curve
    // line for tree count only; its other parameters give lines, one per survey when all are
    // chosen (3). The calendar view gives one line per strength class (4), or one for a class
    // group. The interrelation view adds one line to that: 4 + 1 or 1 + 1.
    const Case cases[] = {
        {structureView::Diameter, structureParameter::TreeCount, heightSurveys::Selected,
         classGrouping::StrengthClasses, vbTrue, 2, 1, 0, 3},
        {structureView::Diameter, structureParameter::BasalArea, heightSurveys::Selected,
         classGrouping::StrengthClasses, vbTrue, 2, 0, 0, 2},
        {structureView::Diameter, structureParameter::Volume, heightSurveys::Selected,
         classGrouping::StrengthClasses, vbTrue, 2, 0, 0, 2},
        {structureView::Diameter, structureParameter::Height, heightSurveys::Selected,
         classGrouping::StrengthClasses, vbFalse, 0, 0, 1, 1},
        {structureView::Diameter, structureParameter::HeightDiameterRatio, heightSurveys::All,
         classGrouping::StrengthClasses, vbFalse, 0, 0, 3, 3},
        {structureView::Diameter, structureParameter::CumulativeBasalArea, heightSurveys::Selected,
         classGrouping::StrengthClasses, vbFalse, 0, 0, 1, 1},
        {structureView::Diameter, structureParameter::HarvestRate, heightSurveys::Selected,
         classGrouping::StrengthClasses, vbFalse, 0, 0, 1, 1},
        {structureView::CalendarYear, structureParameter::TreeCount, heightSurveys::Selected,
         classGrouping::StrengthClasses, vbFalse, 0, 0, 4, 4},
        {structureView::CalendarYear, structureParameter::TreeCount, heightSurveys::Selected,
         classGrouping::ClassGroup, vbFalse, 0, 0, 1, 1},
        {structureView::Interrelation, structureParameter::TreeCount, heightSurveys::Selected,
         classGrouping::OwnLimits, vbFalse, 0, 0, 5, 5},
        {structureView::Interrelation, structureParameter::TreeCount, heightSurveys::Selected,
         classGrouping::ClassGroup, vbFalse, 0, 0, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("view %1, parameter %2").arg(c.view).arg(c.bpid).toStdString());
        resetChartData();
        // Three surveys and four strength classes, unequal so that the expected number tells which
        // of them set the series count.
        gBestand.nAufn = 3;
        gBestand.nSTK = 4;
        gAnalyseWahl.BSAIndex = c.view;
        gAnalyseWahl.BPID = c.bpid;
        gAnalyseWahl.HWert = c.hWert;
        gAnalyseWahl.dStufArt = c.dStufArt;
        // A bar chart with its curve line was shown before (the window never unloaded).
        gnBalkenReihen1 = 2;
        gnBalkenReihen2 = 1;
        gGraphDat3.ReDim(0, 1, 0, 5);
        // A leftover value that the new definition has to clear.
        gGraphDat3(1, 1) = {10, 10};
        OlBSADefination(7);
        EXPECT_EQ(gbBalken, c.balken);
        EXPECT_EQ(gnGraphPunkte, 7);
        // The total over bars and lines, 2 + 1 for the tree count.
        EXPECT_EQ(gnGraphReihen, c.graphReihen);
        if (c.balken) {
            EXPECT_EQ(gnBalkenReihen1, c.reihen1);
            EXPECT_EQ(gnBalkenReihen2, c.reihen2);
            EXPECT_EQ(gGraphDat2.UBound(1), c.reihen1);
            EXPECT_EQ(gGraphDat2.UBound(2), 7);
            EXPECT_EQ(giBalkenPunkte1(1), 7);
            EXPECT_EQ(giBalkenPunkte1(2), 7);
            EXPECT_EQ(gsBalkenLegende1.UBound(), c.reihen1);
            EXPECT_EQ(gsBalkenLegende2.UBound(), c.reihen2);
            // Nothing of the earlier curve line is left.
            EXPECT_EQ(gGraphDat3.UBound(1), c.reihen2);
            if (c.reihen2 == 1) {
                EXPECT_EQ(giBalkenPunkte2(1), 7);
            }
            // Reads row 1 when there is a curve line and row 0 otherwise, so the index is valid in
            // both cases; the first is where the leftover value stood.
            EXPECT_EQ(gGraphDat3(c.reihen2, 1), xyDat {});
        } else {
            EXPECT_EQ(gnKurven, c.kurven);
            EXPECT_EQ(gGraphDat.UBound(1), c.kurven);
            EXPECT_EQ(gGraphDat.UBound(2), 7);
            // These arrays are indexed by line number, so each must reach as far as gnKurven.
            for (const int bound : {gsLegende.UBound(), glReiheFarbe.UBound(), gbReiheLinie.UBound(),
                                    gbReiheSymbol.UBound(), giPunkte.UBound()})
                EXPECT_EQ(bound, c.kurven);
            // The line view resizes this array too; its point dimension was 5 before the call.
            EXPECT_EQ(gGraphDat3.UBound(2), 7);
        }
    }
}

TEST(StructureDefinition, lorenzViewHasTwoColouredLines)
{
    // The colour table has to be filled before the definition step, whose line colours are
    // compared with it.
    ModOCcolorSet(gOCFarbe);
    gAnalyseWahl.BSAIndex = structureView::Homogeneity;
    // Differs from the 9 passed below. This view puts the argument into the point count of each
    // line and leaves gnGraphPunkte alone, unlike the views tested above.
    gnGraphPunkte = 12;
    // Starts in bar mode, so the call has to switch it off.
    gbBalken = vbTrue;
    OlBSADefination(9);
    EXPECT_EQ(gbBalken, vbFalse);
    ASSERT_EQ(gnKurven, 2);
    EXPECT_EQ(gnGraphReihen, 2);
    EXPECT_EQ(gnGraphPunkte, 12); // unchanged
    for (int s = 1; s <= 2; ++s) {
        EXPECT_EQ(glReiheFarbe(s), gOCFarbe(s));
        EXPECT_EQ(giPunkte(s), 9);
        EXPECT_EQ(gbReiheLinie(s), vbTrue);
        EXPECT_EQ(gbReiheSymbol(s), vbFalse);
    }
    // Without this, two equal entries in the colour table would let the loop pass with
    // indistinguishable lines.
    EXPECT_NE(gOCFarbe(1), gOCFarbe(2));
}
