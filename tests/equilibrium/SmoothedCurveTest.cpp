// The smoothed final curve, its Hugershoff refit and the stored species function.
#include "equilibrium/SmoothedCurve.h"

#include "common/TestSupport.h"
#include "equilibrium/CurveTargets.h"
#include "foundation/FittedFunctions.h"
#include "foundation/OpenField.h"
#include "foundation/PlanRecords.h"
#include "foundation/RunChoices.h"
#include "foundation/SharedChoices.h"
#include "foundation/SurveyRecords.h"
#include "platform/VbTypes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The leading space is part of the text, because the prompts are compared whole.
const QString tooFewData = QStringLiteral(" zu wenige Daten vorhanden !");

// Grows with the square of the diameter, so in stockOf a tree of 30 cm weighs nine times one of 10
// cm.
double basalArea(double D)
{
    return basalAreaFactor * D * D;
}

// Two surveys of one species with classes of 10, 20 and 30 cm, basal-area reference, target stock 5
// (survey 1) and 8 (survey 2), structure analysis.
class SmoothedCurve : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gBestand.nAufn = 2;
        gBestand.nBArt = 1;
        gProgSet.KeyiModell = planningMode::StructureAnalysis;
        gPlanParameter.gwBezug = stockReference::BasalArea;
        // Above the largest class (30 cm), so no class is cut off until a test lowers it.
        gCurveDerived.ZielBHD(1) = 100.0f;
        gCurveDerived.PlwZielVorrat(1, 1) = 5.0f;
        gCurveDerived.PlwZielVorrat(2, 1) = 8.0f;
        stands.ReDim(0, 2, 0, 1);
        curves.ReDim(0, 2, 0, 1);
        for (int a = 1; a <= 2; ++a)
            combination(a, {50, 40, 30});
        increments({2, 3, 4});
    }

    // Takes the class count from the list and sets mid diameters of 10, 20, 30 cm and so on. nPlwk
    // is left alone, so a curve from an earlier call stays until the next smoothing overwrites it.
    void combination(int a, const std::vector<double> &values)
    {
        Aufnahme &s = stands(a, 1);
        s.nStuf = std::int16_t(values.size());
        for (int i = 1; i <= s.nStuf; ++i) {
            s.mBHD(i) = std::int16_t(10 * i);
            curves(a, 1).nKombination(i) = values[i - 1];
        }
    }
    // There is one set of increments for both surveys. Entries beyond the end of the list keep
    // their old values.
    void increments(const std::vector<double> &values)
    {
        for (int i = 1; i <= int(values.size()); ++i)
            basis.iR(i) = values[i - 1];
    }
    // Basal area times curve value, summed over the classes: the quantity that has to meet the
    // survey's target in PlwZielVorrat.
    double stockOf(int a) const
    {
        double sum = 0.0;
        for (int i = 1; i <= stands(a, 1).nStuf; ++i)
            sum += basalArea(stands(a, 1).mBHD(i)) * curves(a, 1).nPlwk(i);
        return sum;
    }

    VbArray2<Aufnahme> stands;
    VbArray2<PLWkurve> curves;
    smPeriod basis;
};

TEST_F(SmoothedCurve, RisingClassesAreLiftedThenRefittedAndScaled)
{
    // C = (50, 10, 30) with I = (2, 3, 4) becomes (50, 40, 30): class 2 is lifted to 30 * 4 / 3. A falling
    // curve passes unchanged, so both give the same refit; three points fit the Hugershoff function exactly.
    for (const std::vector<double> &c :
         {std::vector<double> {50, 10, 30}, std::vector<double> {50, 40, 30}}) {
        combination(1, c);
        FnSmoothPlwkSet(1, 1, stands, basis, curves);
        const PLWkurve &r = curves(1, 1);
        // Scaling to the target stock changes the level of the curve but not its shape, so ratios
        // to class 1 are compared.
        EXPECT_NEAR(r.nPlwk(2) / r.nPlwk(1), 40.0 / 50.0, 1e-6) << c[1];
        EXPECT_NEAR(r.nPlwk(3) / r.nPlwk(1), 30.0 / 50.0, 1e-6) << c[1];
        // With the shape 1 : 0.8 : 0.6 the weights are 100 + 320 + 540 = 960, so class 1 has to
        // come out as 5 / (960 * basalAreaFactor).
        EXPECT_NEAR(stockOf(1), 5.0, 1e-9);
    }
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());

    // Above the target diameter the curve is 0 and the rest keeps the stock.
    gCurveDerived.ZielBHD(1) = 25.0f;
    FnSmoothPlwkSet(1, 1, stands, basis, curves);
    EXPECT_EQ(curves(1, 1).nPlwk(3), 0.0);
    // Classes 1 and 2 now carry the whole stock of 5, which holds only if the scaling follows the
    // cut at the target diameter.
    EXPECT_NEAR(stockOf(1), 5.0, 1e-9);
}

TEST_F(SmoothedCurve, NoClassesWritesNothing)
{
    stands(2, 1).nStuf = 0;
    // A marker that would show up even a reset of the curve to 0.
    curves(2, 1).nPlwk(1) = 99.0;
    gCurveDerived.PlwKoeff(1).imod = 5;
    // Copied after the marker in imod is set, so the comparison covers that too.
    const CurveDerived before = gCurveDerived;
    FnSmoothPlwkSet(2, 1, stands, basis, curves);
    EXPECT_EQ(curves(2, 1).nPlwk(1), 99.0);
    EXPECT_EQ(gCurveDerived, before) << "no species function stored";
}

TEST_F(SmoothedCurve, TooFewUsableClassesGiveAZeroCurveAndFunction)
{
    struct Case
    {
        const char *name;
        std::vector<double> combination, increments;
        QStringList messages;
    };
    const Case cases[] = {
        {"no usable class", {0, 0, 0}, {2, 3, 4}, {tooFewData}},
        // Without increments nothing lifts classes 1 and 2: one point, no fit (status 1).
        {"one usable class", {0, 0, 30}, {0, 0, 0}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The prompts pile up over the cases, so only those after this point belong to the current
        // one.
        const qsizetype shown = scriptedDialogs().prompts().size();
        for (qsizetype m = 0; m < c.messages.size(); ++m)
            scriptedDialogs().answerMsgBox();
        combination(2, c.combination);
        increments(c.increments);
        // Leftovers of an earlier function. Survey 2 is the last one, so its function is stored
        // even in structure analysis and has to replace both.
        gCurveDerived.PlwFaktor(1) = 7.0f;
        gCurveDerived.PlwKoeff(1).coef(1) = 3.0;
        FnSmoothPlwkSet(2, 1, stands, basis, curves);
        EXPECT_EQ(scriptedDialogs().prompts().mid(shown), c.messages);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(curves(2, 1).nPlwk(i), 0.0) << i;
        // The number of coefficients is 3 even without a fit, and all three are zero.
        EXPECT_EQ(gCurveDerived.PlwKoeff(1).np, 3);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(gCurveDerived.PlwKoeff(1).coef(k), 0.0) << k;
        EXPECT_EQ(gCurveDerived.PlwFaktor(1), 0.0f) << "no earlier factor on the new function";
    }
}

TEST_F(SmoothedCurve, SpeciesFunctionIsStoredForTheLastSurveyOrEverySurveyInPlanning)
{
    // Differs from survey 1's combination, so the stored function shows which survey it came from.
    // It falls throughout, so nothing is lifted.
    combination(2, {60, 45, 20});
    // imod and coef(4) lie outside what storing writes and must survive it.
    Regression before;
    before.imod = 5;
    before.coef(4) = 9.0;
    struct Case
    {
        planningMode::Mode mode;
        bool storedAfterFirst;
    };
    for (const Case c :
         {Case {planningMode::StructureAnalysis, false}, Case {planningMode::HarvestPlanning, true}}) {
        SCOPED_TRACE(c.mode);
        gProgSet.KeyiModell = c.mode;
        gCurveDerived.PlwKoeff(1) = before;
        gCurveDerived.PlwFaktor(1) = 7.0f;
        FnSmoothPlwkSet(1, 1, stands, basis, curves);
        // Survey 1 of 2 is not the last, so structure analysis leaves the record as it was, while
        // harvest planning stores at once.
        EXPECT_EQ(gCurveDerived.PlwKoeff(1) != before, c.storedAfterFirst);
        FnSmoothPlwkSet(2, 1, stands, basis, curves);
        EXPECT_NE(gCurveDerived.PlwKoeff(1), before);

        // The last survey's function remains; only np and the coefficients were written.
        const Regression &f = gCurveDerived.PlwKoeff(1);
        EXPECT_EQ(f.imod, 5);
        EXPECT_EQ(f.np, 3);
        EXPECT_EQ(f.coef(4), 9.0);
        // The factor times the function reproduces the last survey's curve and its target stock.
        double stock = 0.0;
        for (int i = 1; i <= 3; ++i) {
            const double D = 10.0 * i;
            const double value
                = gCurveDerived.PlwFaktor(1) * f.coef(1) * std::pow(D, f.coef(2)) * std::exp(f.coef(3) * D);
            // The tolerance is relative to the class 1 value, as the level of the curve depends on
            // the target stock.
            EXPECT_NEAR(value, curves(2, 1).nPlwk(i), 1e-6 * curves(2, 1).nPlwk(1)) << i;
            stock += basalArea(D) * value;
        }
        EXPECT_NEAR(stock, 8.0, 8.0 * 1e-6);
    }
}

TEST(SpeciesFunction, StockOfZeroClearsTheFactor)
{
    gBestand.nAufn = 2;
    // The target of the last survey (nAufn = 2) for species 3. Divided by a stock of 3 it gives
    // the factor 6 / 3 = 2.
    gCurveDerived.PlwZielVorrat(2, 3) = 6.0f;
    Regression fit;
    fit.np = 2;
    fit.coef(1) = 1.5;
    fit.coef(2) = -0.5;
    fit.coef(3) = 4.0; // beyond np: not copied
    struct Case
    {
        double stock;
        float factor;
    };
    // A negative stock is treated like zero: the factor becomes 0, not 6 / -1 = -6.
    for (const Case c : {Case {3.0, 2.0f}, Case {0.0, 0.0f}, Case {-1.0, 0.0f}}) {
        // Set anew for each case, so that a factor of 0 has to be written and cannot be left from
        // the case before.
        gCurveDerived.PlwFaktor(3) = 7.0f;
        gCurveDerived.PlwKoeff(3).coef(3) = 0.25;
        FnPlwKoeffSet(3, c.stock, fit);
        EXPECT_EQ(gCurveDerived.PlwFaktor(3), c.factor) << c.stock;
        EXPECT_EQ(gCurveDerived.PlwKoeff(3).np, 2);
        EXPECT_EQ(gCurveDerived.PlwKoeff(3).coef(2), -0.5);
        // With np = 2 the third coefficient keeps its old 0.25 and does not take the 4.0 of the
        // fit.
        EXPECT_EQ(gCurveDerived.PlwKoeff(3).coef(3), 0.25);
    }
}

} // namespace
