/*
 * Checks what defining and filling a structure view leaves in the chart's shared model: series
 * counts, legends, points, line and symbol flags, and axis ranges. Most tests build a result array
 * by hand, set the analysis choices, run showStructure and then read the globals. The meaning of
 * the result's rows depends on the view: surveys for the calendar, diameter and homogeneity views,
 * strength classes for the interrelation. The last test instead runs the analysis on a fixture
 * field and compares its pairs with those rebuilt by BSAXYDatGet.
 */
#include "StructureResults.h"
#include "platform/VbTypes.h"

#include "evaluation/LorenzCurve.h"
#include "foundation/modGrafOlect.h"
#include "numerics/CurveFits.h"
#include "numerics/WeibullFit.h"

#include "common/FieldFixtures.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class StructureSeries : public ::testing::Test
{
protected:
    // Sets the axis scale, class scale, grouping and height choice anew before each test, so the
    // cases below may change them without putting them back.
    void SetUp() override { structureField(); }
};

// EXPECT_DOUBLE_EQ allows a few units in the last place, far less than the gap between 0.1 and
// 0.1f. A limit that passed through single precision must therefore be expected as double(0.1f).
void expectRanges(double xMin, double xMax, double yMin, double yMax)
{
    EXPECT_DOUBLE_EQ(gXMin, xMin);
    EXPECT_DOUBLE_EQ(gXMax, xMax);
    EXPECT_DOUBLE_EQ(gYMin, yMin);
    EXPECT_DOUBLE_EQ(gYMax, yMax);
}

} // namespace

TEST_F(StructureSeries, overCalendarYearsAbsoluteAndInPercent)
{
    // (survey, class group); the groups of 1990 sum to 0.
    const VbArray2<xyDat> result = structureResult(3, 3,
                                                   {{{1985, 120}, {1985, 40}, {1985, 0}},
                                                    {{1990, 0}, {1990, 0}, {1990, 0}},
                                                    {{2000, 80}, {2000, 30}, {2000, 10}}});
    struct Case
    {
        classScale::Scale scale;
        classGrouping::Grouping stufArt;
        // The percent row divides by the survey's sum over the groups: 1985 has 120 + 40 + 0 =
        // 160, so 120 becomes 75 and 40 becomes 25; 2000 has 120, so 80 becomes 800 / 12. The zero
        // sum of 1990 must give 0 rather than a division by zero.
        std::vector<std::vector<double>> y; // (series, survey)
        std::vector<QString> labels;
        double yMax;
    };
    const QStringList names = {"Schwachholz", "Mittelholz", "Starkholz"};
    const Case cases[] = {
        {classScale::Absolute,
         classGrouping::StrengthClasses,
         {{120, 0, 80}, {40, 0, 30}, {0, 0, 10}},
         {names[0], names[1], names[2]},
         120},
        {classScale::Absolute,
         classGrouping::OwnLimits,
         {{120, 0, 80}, {40, 0, 30}, {0, 0, 10}},
         {names[0], names[1], names[2]},
         120},
        {classScale::Percent,
         classGrouping::StrengthClasses,
         {{75, 0, 800.0 / 12}, {25, 0, 25}, {0, 0, 100.0 / 12}},
         {names[0], names[1], names[2]},
         100},
        {classScale::Absolute,
         classGrouping::ClassGroup,
         {{120, 0, 80}},
         {QStringLiteral("BHD (  8 -  20 )")},
         120},
    };
    // The legend names the classes the run's grid took, not the limits the panel chose on another grid.
    gAnalyseWahl.StufAnfang = 6;
    gAnalyseWahl.StufEnd = 81;
    // These limits differ from the 6 and 81 set above, so the label with 8 and 20 shows which pair
    // the legend read. A single class group also charts just the first column of the result,
    // although three are filled.
    gOpenField.structure.classGroup = {8, 20};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.scale) * 10 + c.stufArt);
        gAnalyseWahl.dStufScale = c.scale;
        gAnalyseWahl.dStufArt = c.stufArt;
        dataRanges(1985, 2000, 10, 120);
        showStructure(structureView::CalendarYear, structureParameter::TreeCount, 3, result);
        EXPECT_EQ(gbBalken, vbFalse);
        ASSERT_EQ(gnKurven, int(c.y.size()));
        for (int s = 1; s <= gnKurven; ++s) {
            EXPECT_EQ(gsLegende(s), c.labels[size_t(s - 1)]);
            EXPECT_EQ(glReiheFarbe(s), gOCFarbe(s));
            EXPECT_EQ(giPunkte(s), 3);
            EXPECT_EQ(gbReiheLinie(s), vbTrue);
            EXPECT_EQ(gbReiheSymbol(s), vbTrue);
            for (int j = 1; j <= 3; ++j) {
                // The indices swap here: the result is stored by survey and then group, while the
                // chart wants one series per group with the surveys as its points.
                EXPECT_EQ(gGraphDat(s, j).x, result(j, s).x);
                EXPECT_DOUBLE_EQ(gGraphDat(s, j).y, c.y[size_t(s - 1)][size_t(j - 1)]) << s << ", " << j;
            }
        }
        // The lower limit stays at the 10 from dataRanges although the data holds zeros; percent
        // values change only the upper limit, to 100.
        expectRanges(1985, 2000, 10, c.yMax);
    }
}

TEST_F(StructureSeries, treeNumbersWithTheLeavingStandAndTheWeibullLineOverEveryClass)
{
    // treeNumbers also fills gBSAWerte and the constant-axis ranges, so it has to run before the
    // view is shown.
    const VbArray2<xyDat> result = treeNumbers();
    // The fit sees every class of the selected survey, the empty one included.
    VbArray<double> x(0, 5);
    VbArray<double> y(0, 5);
    for (int j = 1; j <= 5; ++j) {
        x(j) = result(2, j).x;
        y(j) = result(2, j).y;
    }
    VbArray<double> fitted;
    Regression weibull;
    // The expected line comes from the same fit routine, called with all five classes. Leaving out
    // the empty 10 cm class would shift the curve and break the comparison below.
    FnBHDVtlgFit(5, x, y, fitted, weibull);
    // Starts at the largest remaining count of survey 2. The fitted line may rise above it, and
    // its values are rounded to single precision first, as the range is.
    double yMax = 10;
    for (int j = 1; j <= 5; ++j)
        yMax = std::max(yMax, double(float(fitted(j))));

    struct Case
    {
        axisScale::Scale scale;
        float dMin;
        double xMin, xMax, yMin, yMax;
    };
    // With variable axes the right end is 22 + 4 = 26 and the bars start at 0. Constant axes take
    // 6 to 30 and 1 to 12 from dataRanges, where 30 comes from survey 3.
    const Case cases[] = {
        {axisScale::Variable, 6, 6, 26, 0, yMax}, // the largest class plus one class width
        {axisScale::Variable, 8, 8, 26, 0, yMax}, // raised to the lowest diameter
        {axisScale::Constant, 6, 6, 30, 1, 12}, // constant axes: the ranges of every survey
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.scale) * 10 + c.dMin);
        gAnalyseWahl.XYScale = c.scale;
        gProgSet.DMin = c.dMin;
        showStructure(structureView::Diameter, structureParameter::TreeCount, 5, result);
        ASSERT_EQ(gbBalken, vbTrue);
        for (int j = 1; j <= 5; ++j) {
            EXPECT_EQ(gGraphDat2(1, j), result(2, j));
            // The leaving stand has no x of its own: it borrows the class midpoint of the
            // remaining stand. At 10 cm the remaining bar is 0 and the leaving bar 1, so both
            // points must keep their x.
            EXPECT_EQ(gGraphDat2(2, j), (xyDat {result(2, j).x, gBSAWerte(2, j)}));
            EXPECT_EQ(gGraphDat3(1, j), (xyDat {x(j), fitted(j)}));
        }
        EXPECT_EQ(gsBalkenLegende1(1), QStringLiteral("Verbleibender Bestand"));
        EXPECT_EQ(gsBalkenLegende1(2), QStringLiteral("Ausscheidender Bestand"));
        EXPECT_EQ(gsBalkenLegende2(1), QStringLiteral("Berechnet (Weibull)"));
        expectRanges(c.xMin, c.xMax, c.yMin, c.yMax);
    }
}

TEST_F(StructureSeries, basalAreaKeepsAClassWhoseTreesAllLeft)
{
    const VbArray2<xyDat> result = basalAreas();
    showStructure(structureView::Diameter, structureParameter::BasalArea, 5, result);
    // Only the tree numbers get a fitted line; basal area has the two bar series alone.
    EXPECT_EQ(gnBalkenReihen2, 0);
    // A class is dropped only when both stands are 0. At 10 cm nothing remains but 0.3 left, so x
    // stays 10 in both series; at 18 cm both are 0, so both points stay at their default.
    const xyDat remaining[] = {{6, 0.5}, {10, 0}, {14, 0.2}, {0, 0}, {22, 0.1}};
    const xyDat leaving[] = {{6, 0}, {10, 0.3}, {14, 0}, {0, 0}, {22, 0.05}};
    for (int j = 1; j <= 5; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(gGraphDat2(1, j), remaining[j - 1]);
        EXPECT_EQ(gGraphDat2(2, j), leaving[j - 1]);
    }
    EXPECT_EQ(gsBalkenLegende1(2), QStringLiteral("Ausscheidender Bestand"));
    expectRanges(6, 26, 0, float(0.5));
}

TEST_F(StructureSeries, lineParametersOverDiameter)
{
    const VbArray2<xyDat> result = structureResult(3, 4, {{}, {{6, 0.1}, {10, 0}, {14, -0.5}, {18, 1.2}}});
    struct Case
    {
        structureParameter::Parameter bpid;
        // True where zero and negative values are charted too; false where only positive ones are.
        bool everyPoint;
    };
    for (const Case &c :
         {Case {structureParameter::CumulativeBasalArea, false},
          Case {structureParameter::DiameterIncrement, false}, Case {structureParameter::IngrowthRate, false},
          Case {structureParameter::AnnualHarvest, true}, Case {structureParameter::HarvestRate, true}}) {
        SCOPED_TRACE(c.bpid);
        showStructure(structureView::Diameter, c.bpid, 4, result);
        ASSERT_EQ(gnKurven, 1);
        EXPECT_EQ(gsLegende(1), QStringLiteral("1990"));
        EXPECT_EQ(giPunkte(1), 4);
        EXPECT_EQ(gbReiheLinie(1), vbTrue);
        EXPECT_EQ(gbReiheSymbol(1), vbTrue);
        for (int j = 1; j <= 4; ++j) {
            // Points 2 and 3 carry 0 and -0.5. A skipped point leaves a default entry at its
            // index, so point 4 does not move up.
            const bool written = c.everyPoint || (j == 1 || j == 4);
            EXPECT_EQ(gGraphDat(1, j), written ? result(2, j) : xyDat {}) << j;
        }
        // 0.1 widens the range as the single 0.1.
        expectRanges(6, 18, c.everyPoint ? -0.5 : double(0.1f), double(1.2f));
    }
}

TEST_F(StructureSeries, heightsOfTheSelectedSurveyOrOfEverySurvey)
{
    const VbArray2<xyDat> result = structureResult(
        3, 3, {{{6, 12.5}, {10, 15}, {14, 0}}, {{6, 13}, {10, 16}, {14, 19}}, {{0, 0}, {10, 17}, {14, 20}}});
    for (const structureParameter::Parameter bpid :
         {structureParameter::Height, structureParameter::HeightDiameterRatio}) {
        SCOPED_TRACE(bpid);
        gAnalyseWahl.HWert = heightSurveys::Selected;
        showStructure(structureView::Diameter, bpid, 3, result);
        ASSERT_EQ(gnKurven, 1);
        EXPECT_EQ(gsLegende(1), QStringLiteral("1990"));
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(gGraphDat(1, j), result(2, j));
        // Only survey 2 counts here, with heights 13 to 19. The 12.5 and 20 of the other surveys
        // come in when all surveys are shown below.
        expectRanges(6, 14, 13, 19);

        gAnalyseWahl.HWert = heightSurveys::All;
        showStructure(structureView::Diameter, bpid, 3, result);
        ASSERT_EQ(gnKurven, 3);
        const QString years[] = {"1985", "1990", "2000"};
        for (int s = 1; s <= 3; ++s) {
            EXPECT_EQ(gsLegende(s), years[s - 1]);
            EXPECT_EQ(gbReiheLinie(s), vbTrue);
            EXPECT_EQ(gbReiheSymbol(s), vbFalse);
            // The point count stays 3 even for surveys 1 and 3, which each lack one valid pair;
            // the gap is a default entry inside the series.
            EXPECT_EQ(giPunkte(s), 3);
            for (int j = 1; j <= 3; ++j) {
                const xyDat &p = result(s, j);
                EXPECT_EQ(gGraphDat(s, j), p.x > 0 && p.y > 0 ? p : xyDat {}) << s << ", " << j;
            }
        }
        expectRanges(6, 14, 12.5, 20);
    }
}

TEST_F(StructureSeries, interrelationWithItsFittedLine)
{
    // Strength classes 1 to 3 and the fitted line as series 4; the negative and empty pairs stay out.
    const VbArray2<xyDat> result = structureResult(
        4, 3, {{{10, 0.2}, {12, 0.25}, {14, -1}}, {{26, 0.4}, {0, 0.3}}, {{50, 0.8}, {52, 0.9}}});
    // These limits are wider than the data and matter only for the constant axes at the end; the
    // variable axes must ignore them.
    dataRanges(10, 60, 0.2, 1.0);
    showStructure(structureView::Interrelation, structureParameter::TreeCount, 3, result);
    ASSERT_EQ(gnKurven, 4);
    EXPECT_EQ(gbNurLinien, vbTrue);
    const QString names[] = {"Schwachholz", "Mittelholz", "Starkholz"};
    for (int s = 1; s <= 3; ++s) {
        EXPECT_EQ(gsLegende(s), names[s - 1]);
        EXPECT_EQ(glReiheFarbe(s), gOCFarbe(s));
        EXPECT_EQ(gbReiheSymbol(s), vbTrue);
        EXPECT_EQ(gbReiheLinie(s), vbFalse);
        EXPECT_EQ(giPunkte(s), 3);
    }
    EXPECT_EQ(gGraphDat(1, 3), xyDat {});
    EXPECT_EQ(gGraphDat(2, 2), xyDat {});
    EXPECT_EQ(gGraphDat(3, 2), (xyDat {52, 0.9}));

    // The fit pools the positive pairs of all three strength classes, row after row: two from the
    // first, one from the second and two from the third.
    VbArray<double> x = vec({10, 12, 26, 50, 52});
    VbArray<double> y = vec({0.2, 0.25, 0.4, 0.8, 0.9});
    Regression expected;
    expected.ndat = 5;
    expected.np = 3;
    FnHugershoffFit(x, y, expected);
    EXPECT_EQ(gWBFunktion, expected);
    EXPECT_TRUE(gsLegende(4).isEmpty());
    EXPECT_EQ(gbReiheLinie(4), vbTrue);
    EXPECT_EQ(gbReiheSymbol(4), vbFalse);
    EXPECT_EQ(glReiheFarbe(4), gOCFarbe(4));
    for (int j = 1; j <= 3; ++j) {
        // The line is sampled at equal steps up to the largest x of the data: 52 / 3, 104 / 3 and
        // 52. It does not use the x values of the pairs.
        const double at = 52.0 / 3 * j;
        EXPECT_DOUBLE_EQ(gGraphDat(4, j).x, at);
        EXPECT_DOUBLE_EQ(gGraphDat(4, j).y,
                         expected.coef(1) * std::pow(at, expected.coef(2)) * std::exp(expected.coef(3) * at));
    }
    // The fitted line widens nothing.
    expectRanges(10, 52, double(0.2f), double(0.9f));

    gAnalyseWahl.XYScale = axisScale::Constant;
    showStructure(structureView::Interrelation, structureParameter::TreeCount, 3, result);
    expectRanges(10, 60, 0.2, 1.0);
}

TEST_F(StructureSeries, interrelationOfOneClassGroupWithoutPositivePairs)
{
    gAnalyseWahl.dStufArt = classGrouping::ClassGroup;
    gAnalyseWahl.StufAnfang = 6;
    gAnalyseWahl.StufEnd = 81;
    gOpenField.structure.classGroup = {8, 20}; // the classes the run's grid took
    // A leftover coefficient must not survive a chart that has nothing to fit; it is expected to
    // be 0 afterwards.
    gWBFunktion.coef(1) = 5.0; // from an earlier chart
    // Each pair has one zero coordinate, so none qualifies for the fit. Row 1 is the class group
    // and row 2 the place of the fitted line.
    const VbArray2<xyDat> result = structureResult(2, 2, {{{10, 0}, {0, 0.5}}});
    // The answer must be queued before the view is shown, because the message about too few data
    // appears during that call.
    scriptedDialogs().answerMsgBox();
    showStructure(structureView::Interrelation, structureParameter::TreeCount, 2, result);
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {QStringLiteral(" zu wenige Daten vorhanden !")});
    ASSERT_EQ(gnKurven, 2);
    EXPECT_EQ(gsLegende(1), QStringLiteral("BHD 8- 20"));
    EXPECT_EQ(gXMax, 0.0);
    for (int j = 1; j <= 2; ++j)
        EXPECT_EQ(gGraphDat(2, j), xyDat {});
    EXPECT_EQ(gWBFunktion.coef(1), 0.0);
    EXPECT_EQ(gWBFunktion.np, 3);
}

TEST_F(StructureSeries, lorenzCurveWithItsHomogeneityLabel)
{
    const VbArray2<xyDat> result = structureResult(3, 4, {{}, {{0, 0}, {30, 5.5}, {60, 40}, {100, 100}}});
    dataRanges(0, 100, 0, 100);
    struct Case
    {
        homogeneityMeasure::Measure modus;
        double index;
        QString label;
    };
    // The H value is rounded to two decimals with a decimal comma, so 0.857 reads 0,86 and a whole
    // 1 has no decimals. The G index is shown as a whole percentage, so 0.31 reads 31 %.
    const Case cases[] = {
        {homogeneityMeasure::HValue, 0.857, QStringLiteral("H =  0,86")},
        {homogeneityMeasure::GIndex, 0.31, QStringLiteral("G =  31 %")},
        {homogeneityMeasure::GIndex, 0.0, QStringLiteral("G =  0 %")},
        {homogeneityMeasure::HValue, 1.0, QStringLiteral("H =  1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        gAnalyseWahl.LorenzModus = c.modus;
        // Index 2 is the selected survey, whose row also supplies the curve.
        gHomogenIndex(2) = c.index;
        showStructure(structureView::Homogeneity, structureParameter::TreeCount, 4, result);
        EXPECT_EQ(gsLegende(1), c.label);
        EXPECT_EQ(gsLegende(2), QStringLiteral("Maximale Homogenität"));
        for (int s = 1; s <= 2; ++s) {
            EXPECT_EQ(gbReiheLinie(s), vbTrue);
            EXPECT_EQ(gbReiheSymbol(s), vbTrue);
            EXPECT_EQ(glReiheFarbe(s), gOCFarbe(s));
        }
        for (int j = 1; j <= 4; ++j) {
            EXPECT_EQ(gGraphDat(1, j), result(2, j));
            // The comparison line is the diagonal: y equals x at the same x values as the curve.
            EXPECT_EQ(gGraphDat(2, j), (xyDat {result(2, j).x, result(2, j).x}));
        }
        expectRanges(0, 100, 0, 100);
    }
}

TEST(StructureSeriesOnField, interrelationOfTheSelectedSurveyPerHectareAsTheRunGaveIt)
{
    TempProgramFolder folder;
    openFixtureField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"});
    runWorkingScript(QStringLiteral("structure/three_surveys_results.sql"));
    gStatusFlags.bBasDatOK = vbTrue;
    gStatusFlags.bMassenOK = vbTrue;
    // Sized for the three species of the field, with the volumes left at their defaults.
    gBArtVolDat.ReDim(0, 3);
    gAnalyseWahl.BSAIndex = structureView::Interrelation;
    gAnalyseWahl.xWert = interrelationX::BasalArea; // basal area of the class
    gAnalyseWahl.yWert = interrelationY::BasalArea; // basal area
    gAnalyseWahl.AufnJahrAnf = 1990;
    gAnalyseWahl.AufnJahrEnd = 1990;
    giAufnAktuell = 2;
    gProgSet.bxInHektar = vbTrue;
    VbArray2<xyDat> run;
    // Starts at a nonzero value, so the check for 0 proves that the analysis set it.
    std::int16_t err = 7;
    FnBSAnalyse(run, err);
    ASSERT_EQ(err, 0);
    // Without points the comparison further down would say little, so the test stops here.
    ASSERT_GT(gnGraphPunkte, 0);

    // Settings of another range: the survey's pairs are built all the same, and the settings keep their
    // range.
    gAnalyseWahl.AufnJahrAnf = 1985;
    gAnalyseWahl.AufnJahrEnd = 2000;
    // Takes its bounds from the run, so that both arrays can be compared index by index, row and
    // column 0 included.
    VbArray2<xyDat> shown(0, run.UBound(1), 0, run.UBound(2));
    BSAXYDatGet(shown);
    EXPECT_EQ(gAnalyseWahl.AufnJahrAnf, 1985);
    EXPECT_EQ(gAnalyseWahl.AufnJahrEnd, 2000);
    for (int k = 0; k <= run.UBound(1); ++k)
        for (int j = 0; j <= run.UBound(2); ++j)
            EXPECT_EQ(shown(k, j), run(k, j)) << k << ", " << j;

    // Per plot the pairs are a quarter of that (0.25 ha).
    gProgSet.bxInHektar = vbFalse;
    VbArray2<xyDat> perPlot(0, run.UBound(1), 0, run.UBound(2));
    BSAXYDatGet(perPlot);
    // Guards the next check, which two zeros would also satisfy.
    EXPECT_GT(run(2, 1).x, 0.0);
    // One hectare holds four plots of 0.25 ha, so the per-hectare value is four times the plot's.
    EXPECT_DOUBLE_EQ(perPlot(2, 1).x * 4, run(2, 1).x);
}
