// Target diameter, target stock and target class of the equilibrium curve, and its stock measure.
#include "equilibrium/CurveTargets.h"

#include "common/TestSupport.h"
#include "foundation/ClassLimit.h"
#include "foundation/ModDatManag.h"
#include "foundation/OpenField.h"
#include "foundation/PlanRecords.h"
#include "foundation/RunMessages.h"
#include "foundation/SharedChoices.h"
#include "foundation/SurveyRecords.h"
#include "platform/VbTypes.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

const QString classLimitMessage = QStringLiteral("Mehr als 40 BHD-Stufen - es wird bis Stufe 40 gerechnet !");

// Two species, one survey of 12 classes of 4 cm from 6 cm (smallest diameter 6 cm), basal-area reference.
class CurveTargets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gBestand.nBArt = 2;
        gBestand.nAufn = 1;
        gBestand.StufBreite = 4;
        gPlanParameter.gwBezug = stockReference::BasalArea;
        stands.ReDim(0, 1, 0, 2);
        curves.ReDim(0, 1, 0, 2);
        for (int s = 1; s <= 2; ++s)
            setStems(s, std::vector<double>(12, 0.0));
    }

    // The observed curve of species s; the survey's classes are as many as given.
    void setStems(int s, const std::vector<double> &stems, std::int16_t width = 4)
    {
        Aufnahme &a = stands(1, s);
        a.nStuf = std::int16_t(stems.size());
        a.DMin = 6.0f;
        for (int k = 1; k <= a.nStuf; ++k) {
            a.mBHD(k) = std::int16_t(6 + width * (k - 1));
            curves(1, s).nBeob(k) = stems[k - 1];
        }
    }

    double basalArea(int s) const
    {
        double sum = 0.0;
        for (int k = 1; k <= stands(1, s).nStuf; ++k)
            sum += basalAreaFactor * stands(1, s).mBHD(k) * stands(1, s).mBHD(k) * curves(1, s).nBeob(k);
        return sum;
    }

    VbArray2<Aufnahme> stands;
    VbArray2<PLWkurve> curves;
};

TEST_F(CurveTargets, StockIsBasalAreaOrVolumeByReference)
{
    stands(1, 1).nStuf = 7;
    stands(1, 1).mBHD(7) = 30;
    gBArtVolDat.ReDim(0, 1);
    gBArtVolDat(1).vStuf(7) = 0.9;
    const VbArray<double> stems = vec({0, 0, 0, 0, 0, 0, 10});
    struct Case
    {
        stockReference::Reference reference;
        double stock;
    };
    // 10 stems of 30 cm: 10 * 7.853975e-5 * 900 m^2 of basal area, or 10 * 0.9 m^3.
    const Case cases[] = {
        {stockReference::BasalArea, 0.70685775}, {stockReference::Volume, 9.0}, {stockReference::None, 0.0}};
    for (const Case &c : cases) {
        gPlanParameter.gwBezug = c.reference;
        EXPECT_NEAR(FnPlwSumVolumen(1, 1, stems, stands), c.stock, 1e-12) << c.reference;
    }
    // A species without volume data has no volume.
    gPlanParameter.gwBezug = stockReference::Volume;
    gBArtVolDat(1).vStuf(7) = 0.0;
    EXPECT_EQ(FnPlwSumVolumen(1, 1, stems, stands), 0.0);
}

TEST_F(CurveTargets, TargetsComeFromTheLargestClassWithStems)
{
    // Stems in classes 1 to 9 of 12.
    setStems(1, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0});
    FnzDefinationSet(1, 1, stands, curves);
    EXPECT_EQ(gCurveDerived.ZielBHD(1), 38.0f) << "class 9";
    EXPECT_DOUBLE_EQ(curves(1, 1).PlwVorrat, basalArea(1));
    EXPECT_EQ(gCurveDerived.PlwZielVorrat(1, 1), float(basalArea(1)));
    EXPECT_EQ(curves(1, 1).nStufZiel, 9);
    EXPECT_EQ(stands(1, 1).nStuf, 12) << "the survey keeps its classes";

    // No stems: no stock, no target, and a target class of Int(-6 / 4) + 1 = -1 raises nothing.
    gPlanParameter.ZielBHD(2) = 50.0f;
    FnzDefinationSet(1, 2, stands, curves);
    EXPECT_EQ(curves(1, 2).PlwVorrat, 0.0);
    EXPECT_EQ(gCurveDerived.PlwZielVorrat(1, 2), 0.0f);
    EXPECT_EQ(gCurveDerived.ZielBHD(2), 0.0f);
    EXPECT_EQ(curves(1, 2).nStufZiel, -1);
    EXPECT_EQ(stands(1, 2).nStuf, 12);
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
}

TEST_F(CurveTargets, FixedTargetDiametersHoldOnlyForSpeciesThatHaveOne)
{
    setStems(1, {5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0});
    setStems(2, {5, 4, 3, 2, 1, 1, 0, 0, 0, 0, 0, 0});
    gPlanParameter.bZielBHDFest = vbTrue;
    gPlanParameter.ZielBHD(1) = 70.0f; // beyond the last class (50 cm)
    gPlanParameter.ZielBHD(2) = 0.0f;
    FnzDefinationSet(1, 1, stands, curves);
    FnzDefinationSet(1, 2, stands, curves);
    EXPECT_EQ(gCurveDerived.ZielBHD(1), 70.0f);
    EXPECT_EQ(curves(1, 1).nStufZiel, 17);
    EXPECT_EQ(stands(1, 1).nStuf, 17) << "the survey reaches up to the target class";
    EXPECT_EQ(gCurveDerived.ZielBHD(2), 26.0f) << "no target of its own: the largest class with stems";
    EXPECT_EQ(curves(1, 2).nStufZiel, 6);
    EXPECT_EQ(gPlanParameter.ZielBHD(2), 0.0f) << "the typed target stays none";
}

TEST_F(CurveTargets, ClassWidthBelowOneKeepsTheTargetClass)
{
    setStems(1, {5, 4, 3, 0});
    curves(1, 1).nStufZiel = 7;
    gBestand.StufBreite = 0;
    scriptedDialogs().answerMsgBox();
    FnzDefinationSet(1, 1, stands, curves);
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].prompt, QStringLiteral(" BHD-Stufenbreite ist null"));
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons, vbOKOnly);
    EXPECT_EQ(curves(1, 1).nStufZiel, 7);
    EXPECT_EQ(stands(1, 1).nStuf, 4);
    EXPECT_EQ(gCurveDerived.ZielBHD(1), 14.0f) << "stock and target are set before the check";
    EXPECT_GT(gCurveDerived.PlwZielVorrat(1, 1), 0.0f);
}

TEST_F(CurveTargets, TargetClassBeyondFortyIsHeldOncePerRun)
{
    // A 120 cm target on a 2 cm grid from 6 cm: class 58.
    gBestand.StufBreite = 2;
    for (int s = 1; s <= 2; ++s)
        setStems(s, {5, 4, 3, 2, 1}, 2);
    gPlanParameter.bZielBHDFest = vbTrue;
    gPlanParameter.ZielBHD(1) = 120.0f;
    gPlanParameter.ZielBHD(2) = 120.0f;
    scriptedDialogs().answerMsgBox();
    FnzDefinationSet(1, 1, stands, curves);
    EXPECT_EQ(curves(1, 1).nStufZiel, 40);
    EXPECT_EQ(stands(1, 1).nStuf, 40);
    FnzDefinationSet(1, 2, stands, curves);
    EXPECT_EQ(curves(1, 2).nStufZiel, 40);
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {classLimitMessage}) << "the second hold is silent";

    // The next run tells again, the class grid's cut as well.
    resetRunMessages();
    gProgSet.DMin = 6.0f;
    gBestand.nStuf = 5;
    scriptedDialogs().answerMsgBox();
    AufnStufenZielBHDSet(stands, gCurveDerived.ZielBHD);
    EXPECT_EQ(gBestand.nStuf, 40);
    EXPECT_EQ(gBestand.mBHD(40), 84.0);
    EXPECT_EQ(scriptedDialogs().prompts(), (QStringList {classLimitMessage, classLimitMessage}));
}

// The species targets of the plan by its target settings: taken from the curves, the stand's target split
// by the curves' stocks of the last survey (by hand: 40 * 20 / 50, 40 * 30 / 50), or the species' own.
TEST(SpeciesTargets, FnZielAnteilSetByTheTargetSettings)
{
    struct Case
    {
        const char *name;
        std::int16_t fixed;
        std::int16_t split;
        float standTargetBefore;
        std::vector<float> targetsBefore;
        std::vector<float> lastStocks; // curve target stocks of the last survey
        float standTarget;
        std::vector<float> speciesTargets;
    };
    const std::vector<Case> cases {
        {"from the curves", vbFalse, vbFalse, 0.0f, {3.0f, 4.0f}, {20.0f, 30.0f}, 50.0f, {3.0f, 4.0f}},
        {"stand target split", vbTrue, vbTrue, 40.0f, {3.0f, 4.0f}, {20.0f, 30.0f}, 40.0f, {16.0f, 24.0f}},
        {"split without curve stock", vbTrue, vbTrue, 40.0f, {3.0f, 4.0f}, {0.0f, 0.0f}, 40.0f, {3.0f, 4.0f}},
        {"species targets given", vbTrue, vbFalse, 0.0f, {5.0f, 7.0f}, {20.0f, 30.0f}, 12.0f, {5.0f, 7.0f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gBestand.nBArt = 2;
        gBestand.nAufn = 2;
        gCurveDerived.PlwZielVorrat(1, 1) = 1.0f;
        gCurveDerived.PlwZielVorrat(1, 2) = 2.5f;
        gCurveDerived.PlwZielSumme(1) = 0.0f;
        gCurveDerived.PlwZielSumme(2) = 0.0f;
        gCurveDerived.PlwZielVorrat(2, 1) = c.lastStocks[0];
        gCurveDerived.PlwZielVorrat(2, 2) = c.lastStocks[1];
        gPlanParameter.bZielGVFest = c.fixed;
        gPlanParameter.bZielAnteil = c.split;
        gPlanParameter.ZielGVSumme = c.standTargetBefore;
        gPlanParameter.ZielGV(1) = c.targetsBefore[0];
        gPlanParameter.ZielGV(2) = c.targetsBefore[1];
        // The run starts from the typed targets, as the commit leaves them.
        gRunTargets.ZielGV = gPlanParameter.ZielGV;
        gRunTargets.ZielGVSumme = gPlanParameter.ZielGVSumme;
        const PlwNTZParameter typed = gPlanParameter;
        FnZielAnteilSet();
        EXPECT_EQ(gRunTargets.ZielGVSumme, c.standTarget);
        EXPECT_EQ(gRunTargets.ZielGV(1), c.speciesTargets[0]);
        EXPECT_EQ(gRunTargets.ZielGV(2), c.speciesTargets[1]);
        EXPECT_EQ(gPlanParameter, typed) << "the typed targets stay";
        if (!c.fixed) {
            EXPECT_EQ(gCurveDerived.PlwZielSumme(1), 3.5f);
            EXPECT_EQ(gCurveDerived.PlwZielSumme(2), 50.0f);
        }
    }
}

} // namespace
