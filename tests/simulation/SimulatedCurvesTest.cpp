// The curve chain on the simulated stand, on hand-built stand tables and tree lists.
#include "simulation/SimulatedCurves.h"

#include "common/TestSupport.h"
#include "equilibrium/CurveTargets.h"
#include "foundation/Limits.h"
#include "foundation/OpenField.h"
#include "foundation/PlanRecords.h"
#include "foundation/RunChoices.h"
#include "foundation/SharedChoices.h"
#include "foundation/StandRecords.h"
#include "foundation/SurveyRecords.h"
#include "platform/VbTypes.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

const QString tooFewPoints = QStringLiteral(" zuwenige Daten vorhanden !");
const QString noClassWidth = QStringLiteral(" BHD-Stufenbreite ist null");

double classDiameter(int k)
{
    return 2.0 + 4.0 * k; // 6, 10, 14, ...
}

// The growth values of the hand-built trees.
double growth(double d)
{
    return 0.3 * std::pow(d, 0.6) * std::exp(-0.01 * d);
}

// A field whose last survey the test fills, and the simulation stand record the driver would make:
// 4 cm classes from 6 cm, basal-area reference, the smallest simulated diameter 4.5 cm per species.
struct ChainField
{
    VbArray2<Aufnahme> tables;
    Bestand copy;
    VbArray<baum> trees;
    VbArray<PLWkurve> curves;

    explicit ChainField(const QStringList &keys, int surveys = 1)
    {
        gBestand.nAufn = std::int16_t(surveys);
        gBestand.nBArt = std::int16_t(keys.size());
        for (int s = 1; s <= keys.size(); ++s)
            gBestand.KeyBArt(s) = keys[s - 1];
        gBestand.StufBreite = 4;
        gProgSet.KeyiModell = planningMode::StructureAnalysis;
        gPlanParameter.gwBezug = stockReference::BasalArea;
        tables.ReDim(0, surveys, 0, gBestand.nBArt);
    }
    Aufnahme &last(int s) { return tables(gBestand.nAufn, s); }
    // Classes 1..n of species s in the last survey with these standing stems.
    void stems(int s, const std::vector<int> &standing)
    {
        Aufnahme &a = last(s);
        a.nStuf = std::int16_t(standing.size());
        for (int k = 1; k <= a.nStuf; ++k) {
            a.mBHD(k) = std::int16_t(classDiameter(k));
            a.nBHDnDf(k) = std::int16_t(standing[size_t(k - 1)]);
        }
    }
    // The field's grid up to the largest class count (as the tree list leaves it) and the record.
    void prepare()
    {
        std::int16_t m = 0;
        for (int s = 1; s <= gBestand.nBArt; ++s)
            m = std::max(m, last(s).nStuf);
        gBestand.nStuf = m;
        for (int k = 1; k <= maxClasses; ++k)
            gBestand.mBHD(k) = k <= m ? classDiameter(k) : 0.0;
        copy = gBestand;
        for (int s = 1; s <= gBestand.nBArt; ++s) {
            copy.nStufBArt(s) = last(s).nStuf;
            copy.BArtDMin(s) = 4.5f;
        }
    }
    // Three trees per class with stems of the given species, at -1, 0 and +1 cm of the class diameter.
    void growTrees(const std::vector<int> &species)
    {
        std::vector<baum> list;
        for (int s : species)
            for (int k = 1; k <= last(s).nStuf; ++k)
                if (last(s).nBHDnDf(k) > 0)
                    for (int offset = -1; offset <= 1; ++offset) {
                        baum b;
                        b.Baumart = gBestand.KeyBArt(s);
                        b.iZustand = treeState::InStand;
                        b.BHD = float(classDiameter(k) + offset);
                        b.WmZuwachs = float(growth(b.BHD));
                        list.push_back(b);
                    }
        trees.ReDim(0, std::int16_t(list.size()));
        for (size_t t = 0; t < list.size(); ++t)
            trees(int(t) + 1) = list[t];
        copy.nSimBaum = std::int16_t(list.size());
    }
};

} // namespace

TEST(SimulatedCurveInputs, StemNumbersAreWeightedFromTheLargestClassDown)
{
    // A class below its upper neighbour is raised to it (and compared so), one above 1.5 times it is
    // capped; the values are not multiplied by the diameter.
    struct Case
    {
        std::vector<int> stems;
        std::vector<double> weighted;
    };
    for (const Case &c : {Case {{30, 10, 40}, {40, 40, 40}}, Case {{90, 20, 10}, {30, 15, 10}}}) {
        ChainField f({"Fi"});
        f.stems(1, c.stems);
        f.prepare();
        VbArray<double> x, y;
        wm_wGflBaumzahl(1, f.copy, f.tables, x, y);
        ASSERT_EQ(y.UBound(), 3);
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(y(k), c.weighted[size_t(k - 1)]) << c.stems[0] << " class " << k;
            EXPECT_EQ(x(k), classDiameter(k));
        }
    }
}

TEST(SimulatedCurveInputs, EachSpeciesGetsItsOwnFunctions)
{
    // Fi has trees, Ta stems but no tree, Bu no class at all.
    ChainField f({"Fi", "Ta", "Bu"});
    f.stems(1, {400, 268, 180, 120, 80});
    f.stems(2, {5, 4});
    f.prepare();
    f.growTrees({1});
    scriptedDialogs().setLenientMsgBoxes(true);
    wm_PlwFunctionSet(f.trees, f.tables, f.copy, f.curves);
    // Ta and Bu both lack points: the run tells it once.
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {tooFewPoints});
    ASSERT_EQ(f.curves.UBound(), 3);

    // Fi: the fitted growth function at the class diameters and one class above them.
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(f.curves(1).mBHD(k), float(classDiameter(k))) << k;
        EXPECT_NEAR(f.curves(1).iR(k), growth(classDiameter(k)), 1e-3 * growth(classDiameter(k))) << k;
    }
    // Ta: the zero function, not Fi's.
    EXPECT_EQ(f.curves(2).mBHD(3), 14.0f);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(f.curves(2).iR(k), 0.0) << k;
    // Bu: only the extra class, one class width above nothing.
    EXPECT_EQ(f.curves(3).mBHD(1), 4.0f);
    EXPECT_EQ(f.curves(3).iR(1), 0.0);

    // The stem-number function is a stem number per class (about 400 e^(-0.1 D) here).
    wm_PlwNFunctionSet(f.tables, f.copy, f.curves);
    for (int k = 1; k <= 5; ++k) {
        const PLWkurve &c = f.curves(1);
        EXPECT_EQ(c.bStuf(k), 4.0f);
        EXPECT_EQ(c.nBeob(k), f.last(1).nBHDnDf(k));
        EXPECT_NEAR(c.NVtlg(k), c.nBeob(k), 0.03 * c.nBeob(k)) << k;
    }
    EXPECT_EQ(f.curves(1).NVtlg(6), 0.0f) << "no stem-number value above the classes";
}

TEST(SimulatedCurveInputs, StemsOfEqualWeightFitAFlatFunction)
{
    // 30, 10, 40 weigh 40, 40, 40: the fit is flat, and its undefined coefficient of determination
    // (no spread) does not stop the chain.
    ChainField f({"Fi"});
    f.stems(1, {30, 10, 40});
    f.prepare();
    f.curves.ReDim(0, 1);
    wm_PlwNFunctionSet(f.tables, f.copy, f.curves);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(f.curves(1).NVtlg(k), 40.0f, 1e-3f) << k;
}

TEST(SimulatedCurveInputs, FortyClassesWriteNoClassFortyOne)
{
    ChainField f({"Fi"});
    f.stems(1, std::vector<int>(maxClasses, 2));
    f.prepare();
    f.growTrees({1});
    wm_PlwFunctionSet(f.trees, f.tables, f.copy, f.curves);
    EXPECT_EQ(f.curves(1).mBHD(40), float(classDiameter(40)));
    EXPECT_GT(f.curves(1).iR(40), 0.0);
}

TEST(SimulatedCurveTargets, TargetsFromTheCurvesOrFixedPerSpecies)
{
    // Fi stems in classes 1-3 (Dmax 14 cm), Ta in classes 1-2 (Dmax 10 cm); two surveys.
    const double stockFi = basalAreaFactor * (36 * 10 + 100 * 6 + 196 * 2);
    const double stockTa = basalAreaFactor * (36 * 8 + 100 * 3);
    struct Case
    {
        const char *name;
        bool fixed;
        float zielBHD[2], zielGV[2];
        float expectedBHD[2], expectedGV[2], lastTarget[2];
    };
    const Case cases[] = {
        {"from the curves",
         false,
         {0, 0},
         {0, 0},
         {14, 10},
         {float(stockFi), float(stockTa)},
         {float(stockFi), float(stockTa)}},
        // Ta's own targets are 0: it takes its Dmax and its stock, while its ZielGV stays 0.
        {"fixed for Fi only", true, {30, 0}, {24, 0}, {30, 10}, {24, 0}, {24, float(stockTa)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChainField f({"Fi", "Ta"}, 2);
        f.stems(1, {10, 6, 2});
        f.stems(2, {8, 3});
        f.prepare();
        f.curves.ReDim(0, 2);
        gPlanParameter.bZielBHDFest = vbBool(c.fixed);
        gPlanParameter.bZielGVFest = vbBool(c.fixed);
        for (int s = 1; s <= 2; ++s) {
            gPlanParameter.ZielBHD(s) = c.zielBHD[s - 1];
            gPlanParameter.ZielGV(s) = c.zielGV[s - 1];
        }
        takeRunTargets(); // as the commit starts a run
        wm_Plwk_ZDefinationSet(f.tables, f.copy, f.curves);
        for (int s = 1; s <= 2; ++s) {
            EXPECT_EQ(gCurveDerived.ZielBHD(s), c.expectedBHD[s - 1]) << s;
            EXPECT_EQ(gPlanParameter.ZielBHD(s), c.zielBHD[s - 1]) << s << ": the typed target stays";
            EXPECT_FLOAT_EQ(gRunTargets.ZielGV(s), c.expectedGV[s - 1]) << s;
            EXPECT_EQ(gPlanParameter.ZielGV(s), c.zielGV[s - 1]) << s << ": the typed target stays";
            EXPECT_FLOAT_EQ(gCurveDerived.PlwZielVorrat(2, s), c.lastTarget[s - 1]) << s;
        }
        EXPECT_NEAR(f.curves(1).PlwVorrat, stockFi, 1e-12);

        // The methods then scale with survey 1's target, which is always the observed stock.
        wm_PlwDatGet(f.tables, f.copy, f.curves);
        EXPECT_FLOAT_EQ(gCurveDerived.PlwZielVorrat(1, 1), float(stockFi));
        EXPECT_FLOAT_EQ(gCurveDerived.PlwZielVorrat(1, 2), float(stockTa));
        EXPECT_FLOAT_EQ(gCurveDerived.PlwZielVorrat(2, 1), c.lastTarget[0]);
        EXPECT_EQ(gCurveDerived.ZielBHD(2), c.expectedBHD[1]);
    }
}

TEST(SimulatedCurveTargets, EachSpeciesKeepsItsOwnLargestClass)
{
    // Fi up to class 12, Ta up to class 8, Bu without stems after them.
    ChainField f({"Fi", "Ta", "Bu"});
    f.stems(1, std::vector<int>(12, 3));
    f.stems(2, std::vector<int>(8, 2));
    f.stems(3, {0, 0, 0});
    f.prepare();
    f.curves.ReDim(0, 3);
    wm_PlwDatGet(f.tables, f.copy, f.curves);
    EXPECT_EQ(gCurveDerived.ZielBHD(1), 50.0f);
    EXPECT_EQ(gCurveDerived.ZielBHD(2), 34.0f);
    EXPECT_EQ(gCurveDerived.ZielBHD(3), 0.0f) << "no stems: no target diameter, not Ta's";
    EXPECT_EQ(gCurveDerived.PlwZielVorrat(1, 3), 0.0f);
    for (int k = 9; k <= 12; ++k)
        EXPECT_EQ(f.curves(1).nBeob(k), 3.0) << "Fi keeps class " << k;
    const int counts[] = {12, 8, 3};
    for (int s = 1; s <= 3; ++s) {
        EXPECT_EQ(f.copy.nStufBArt(s), counts[s - 1]) << s;
        EXPECT_EQ(f.curves(s).nStufZiel, counts[s - 1]) << s;
    }
    EXPECT_EQ(gBestand.nStuf, 12);
}

TEST(SimulatedCurveTargets, FixedTargetBeyondTheStemsWidensTheClasses)
{
    // Stems in classes 1-8, a fixed target of 42 cm (class 10): the whole chain runs over 10 classes.
    ChainField f({"Fi"});
    f.stems(1, {90, 60, 40, 27, 18, 12, 8, 5});
    f.prepare();
    f.growTrees({1});
    gPlanParameter.bZielBHDFest = vbTrue;
    gPlanParameter.ZielBHD(1) = 42.0f;
    wm_BestandSimulation(f.trees, f.tables, f.copy, f.curves);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
    EXPECT_EQ(f.copy.nStufBArt(1), 10);
    EXPECT_EQ(f.curves(1).nStufZiel, 10);
    EXPECT_EQ(f.last(1).nStuf, 10);
    EXPECT_EQ(f.copy.nStuf, 10);
    ASSERT_EQ(gBestand.nStuf, 10);
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(gBestand.mBHD(k), classDiameter(k)) << k;
    // The smoothed curve holds the observed stock below the target diameter.
    double stock = 0.0;
    for (int k = 1; k <= 10; ++k) {
        const double v = f.curves(1).nPlwk(k);
        EXPECT_TRUE(std::isfinite(v) && v >= 0.0) << k;
        stock += basalAreaFactor * f.curves(1).mBHD(k) * f.curves(1).mBHD(k) * v;
    }
    EXPECT_NEAR(stock, gCurveDerived.PlwZielVorrat(1, 1), 1e-6);
    EXPECT_GT(gCurveDerived.PlwKoeff(1).np, 0) << "the species function stored";
}

TEST(SimulatedCurveTargets, WithoutAClassWidthTheTargetStepsStop)
{
    ChainField f({"Fi", "Ta"});
    f.stems(1, {4, 2});
    f.stems(2, {3, 1});
    f.prepare();
    f.curves.ReDim(0, 2);

    // The field takes the record's width when it has none.
    gBestand.StufBreite = 0;
    wm_Plwk_ZDefinationSet(f.tables, f.copy, f.curves);
    EXPECT_EQ(gBestand.StufBreite, 4);
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());

    // Neither has one: the first species gets its targets, then the message ends the procedure.
    gBestand.StufBreite = 0;
    f.copy.StufBreite = 0;
    gCurveDerived.ZielBHD(1) = 77.0f;
    gCurveDerived.ZielBHD(2) = 77.0f;
    f.curves(1).nStufZiel = 0;
    scriptedDialogs().answerMsgBox();
    wm_Plwk_ZDefinationSet(f.tables, f.copy, f.curves);
    EXPECT_EQ(gCurveDerived.ZielBHD(1), 10.0f);
    EXPECT_EQ(gCurveDerived.ZielBHD(2), 77.0f);
    EXPECT_EQ(f.curves(1).nStufZiel, 0);
    scriptedDialogs().answerMsgBox();
    wm_PlwDatGet(f.tables, f.copy, f.curves);
    EXPECT_EQ(scriptedDialogs().prompts(), (QStringList {noClassWidth, noClassWidth}));
    EXPECT_EQ(gCurveDerived.ZielBHD(2), 77.0f);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}
