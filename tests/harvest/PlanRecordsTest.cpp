// The plan records per forecast period, on records and stand tables built here.
#include "harvest/PlanRecords.h"
#include "foundation/OpenField.h"

#include "HarvestTestSupport.h"
#include "common/TestSupport.h"
#include "harvest/StandProjection.h"
#include "platform/VbTypes.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The expected messages are compared word for word with the recorded prompts.
const QString noCurveFi = QStringLiteral("Keine Gleichgewichtskurve für Baumart Fi !");
const QString classLimit = QStringLiteral("Mehr als 40 BHD-Stufen - es wird bis Stufe 40 gerechnet !");

// Works out the fixture's curve function independently of the tested code, so its constants must
// match the setCurveFunction call in SetUp. At 14 cm it gives about 13.27 before scaling.
double curve(double D)
{
    return 100.0 * std::pow(D, -0.5) * std::exp(-0.05 * D);
}

// Basal area under the record's curve, summed over the record's own classes. The tests compare it
// with the target the curve was scaled to, with a relative tolerance because nPlwk is read from
// floats.
double recordStock(const Nutzung &R)
{
    double sum = 0.0;
    for (int k = 1; k <= R.nStuf; ++k)
        sum += double(R.nPlwk(k)) * R.mBHD(k) * R.mBHD(k) * 7.853975e-5;
    return sum;
}

class PlanRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The field comes first because both tables below are sized from its survey and species
        // counts.
        setPlanField({"Fi"});
        setCurveFunction(1, 100.0, -0.5, -0.05);
        surveys = emptySurveys();
        plan = emptyPlanRecords(3);
    }

    VbArray2<Aufnahme> surveys;
    // Left unsized by SetUp; only the test of the class sums fills the curves.
    VbArray2<Period> periods;
    VbArray2<ldbPlw> curves;
    VbArray2<Nutzung> plan;
};

// Raising the target by one class width, from 56 to 60, lifts the count by two, from 14 to 16.
// That is how 14.5 and 15.5 round when halves go to the even number; rounding halves up would give
// 15 and 16. The third case has stems up to class 20, so the stand decides and the count is 21.
TEST_F(PlanRecords, FixedTargetDiametersSetTheClassCountRoundedHalvesToEven)
{
    struct Case
    {
        float target;
        std::vector<int> stems;
        std::int16_t nStuf;
    };
    const std::vector<int> highClass(20, 1);
    for (const Case &c :
         {Case {56.0f, {3, 2, 1}, 14}, Case {60.0f, {3, 2, 1}, 16}, Case {56.0f, highClass, 21}}) {
        SCOPED_TRACE(c.target);
        setPlanField({"Fi"});
        // Below both target diameters, so the limit has to be raised. It follows the target and
        // not the class count: with 21 classes it still ends at 56.
        gBestand.BArtDMax(1) = 50.0f;
        gPlanParameter.bZielBHDFest = vbTrue;
        gCurveDerived.ZielBHD(1) = c.target;
        gCurveDerived.PlwZielVorrat(1, 1) = 10.0f;
        surveys = emptySurveys();
        setSurveyStems(surveys, 1, c.stems);
        plan = emptyPlanRecords(2);
        FnNTZDatIniGet(1, surveys, periods, curves, plan);
        FnNTZRecusivDatGet(1, curves, plan);
        EXPECT_EQ(plan(1, 1).nStuf, c.nStuf) << "never below one class above the stand";
        EXPECT_EQ(gBestand.BArtDMax(1), std::max(50.0f, c.target));
        // The curve ends at the target diameter.
        for (int k = 1; k <= plan(1, 1).nStuf; ++k)
            EXPECT_EQ(plan(1, 1).nPlwk(k) == 0.0f, plan(1, 1).mBHD(k) > c.target) << k;
        // Later periods take the target class count.
        FnNTZRecusivDatGet(2, curves, plan);
        // A tall stand widens only the first period: its 21 classes fall back to 14 here.
        EXPECT_EQ(plan(2, 1).nStuf, c.target == 60.0f ? 16 : 14);
    }
}

// The highest occupied class is 4, so the record gets 5 classes and the empty class 3 between
// stays at 0. The field's class count drops from 30 to 5 with it. The top class has its midpoint
// at 22 cm and ends 2 cm above, which lifts the species limit from 10 to 24.
TEST_F(PlanRecords, FirstPeriodTakesTheStandAfterInterventionAndScalesTheCurve)
{
    setSurveyStems(surveys, 1, {9, 5, 0, 2, 0, 0});
    gBestand.BArtDMax(1) = 10.0f;
    gCurveDerived.PlwZielVorrat(1, 1) = 12.0f;
    FnNTZDatIniGet(1, surveys, periods, curves, plan);

    const Nutzung &R = plan(1, 1);
    ASSERT_EQ(R.nStuf, 5) << "one class above the highest occupied one";
    EXPECT_EQ(gBestand.nStuf, 5);
    EXPECT_EQ(gBestand.BArtDMax(1), 24.0f) << "raised to the top of the record";
    const std::vector<float> stems {9, 5, 0, 2, 0};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(R.mBHD(k), 6.0f + 4.0f * (k - 1));
        EXPECT_EQ(R.nRBHD(k), stems[size_t(k - 1)]);
        EXPECT_EQ(R.nEinw(k), 0.0f);
        EXPECT_EQ(R.nMort(k), 0.0f);
    }
    // The curve is multiplied by one factor for all classes, chosen so that its basal area over
    // these five classes equals the target stock.
    EXPECT_NEAR(recordStock(R), 12.0, 12.0 * 1e-6) << "the curve sums to the curve target stock";
    const float F = gCurveDerived.PlwFaktor(1);
    EXPECT_GT(F, 0.0f);
    EXPECT_FLOAT_EQ(R.nPlwk(3), float(F * curve(14.0)));
    EXPECT_TRUE(scriptedDialogs().prompts().isEmpty());
}

// A factor of 0 means not set yet and is computed from the curve's target stock. A factor already
// present is kept, unless species targets are fixed; then it is computed anew from ZielGV. The
// different targets, 7 and 5, show which one was used. Without stems the whole stock of 7 lies in
// the single class.
TEST_F(PlanRecords, TheScaleFactorByTheTargetSettings)
{
    struct Case
    {
        const char *name;
        std::vector<int> stems;
        float factorBefore;
        bool fixedSpeciesTargets;
        std::int16_t nStuf;
        double stock; // of the record curve; < 0: factor kept, curve = factor * g
    };
    const std::vector<Case> cases {
        {"no standing stems: one class", {0, 0, 0}, 0.0f, false, 1, 7.0},
        {"a factor already set stays", {4, 4}, 2.0f, false, 3, -1.0},
        {"fixed species targets recompute it", {4, 4}, 2.0f, true, 3, 5.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setPlanField({"Fi"});
        surveys = emptySurveys();
        setSurveyStems(surveys, 1, c.stems);
        plan = emptyPlanRecords(1);
        // Set for every case, because setPlanField leaves gCurveDerived alone and the factor of
        // the case before would remain.
        gCurveDerived.PlwFaktor(1) = c.factorBefore;
        gCurveDerived.PlwZielVorrat(1, 1) = 7.0f;
        gPlanParameter.bZielGVFest = vbBool(c.fixedSpeciesTargets);
        gRunTargets.ZielGV(1) = 5.0f;
        FnNTZDatIniGet(1, surveys, periods, curves, plan);
        const Nutzung &R = plan(1, 1);
        ASSERT_EQ(R.nStuf, c.nStuf);
        if (c.stock < 0.0) {
            EXPECT_EQ(gCurveDerived.PlwFaktor(1), c.factorBefore);
            for (int k = 1; k <= R.nStuf; ++k)
                EXPECT_FLOAT_EQ(R.nPlwk(k), float(c.factorBefore * curve(R.mBHD(k))));
        } else {
            EXPECT_NEAR(recordStock(R), c.stock, c.stock * 1e-6);
        }
    }
    EXPECT_TRUE(scriptedDialogs().prompts().isEmpty());
}

// A curve of all zeros has no stock to scale to the target, so computing the factor ends in 0 and
// a message. If the factor is kept, nothing is computed: it stays at 3 and no message appears,
// though the curve values are 0 all the same.
TEST_F(PlanRecords, ACurveWithoutStockGetsTheFactorZeroAndOneMessage)
{
    struct Case
    {
        const char *name;
        bool fixedSpeciesTargets;
        float factorBefore;
        bool message;
    };
    for (const Case &c :
         {Case {"fixed species targets", true, 3.0f, true}, Case {"factor not set yet", false, 0.0f, true},
          Case {"factor already set", false, 3.0f, false}}) {
        SCOPED_TRACE(c.name);
        // The prompts pile up over the cases, so the count taken here cuts out those of the
        // current one.
        const int before = int(scriptedDialogs().prompts().size());
        setPlanField({"Fi"});
        setCurveFunction(1, 0.0, 0.0, 0.0);
        surveys = emptySurveys();
        setSurveyStems(surveys, 1, {4, 2});
        plan = emptyPlanRecords(1);
        gPlanParameter.bZielGVFest = vbBool(c.fixedSpeciesTargets);
        gRunTargets.ZielGV(1) = 5.0f;
        gCurveDerived.PlwZielVorrat(1, 1) = 5.0f;
        gCurveDerived.PlwFaktor(1) = c.factorBefore;
        if (c.message)
            scriptedDialogs().answerMsgBox(vbOK);
        FnNTZDatIniGet(1, surveys, periods, curves, plan);

        EXPECT_TRUE(scriptedDialogs().errors().empty());
        EXPECT_EQ(gCurveDerived.PlwFaktor(1), c.message ? 0.0f : c.factorBefore);
        for (int k = 1; k <= plan(1, 1).nStuf; ++k)
            EXPECT_EQ(plan(1, 1).nPlwk(k), 0.0f);
        const QStringList prompts = scriptedDialogs().prompts().mid(before);
        EXPECT_EQ(prompts, c.message ? QStringList {noCurveFi} : QStringList {});
        if (c.message) {
            EXPECT_EQ(scriptedDialogs().msgBoxes().back().buttons, vbOKOnly);
        }
    }
}

// Stems in three classes give 4 classes in period 1, then 5 and 6, one more per period even if the
// new class is empty.
TEST_F(PlanRecords, LaterPeriodsStartFromTheProjectionWithOneClassMore)
{
    setSurveyStems(surveys, 1, {9, 5, 2});
    gCurveDerived.PlwZielVorrat(1, 1) = 12.0f;
    FnNTZDatIniGet(1, surveys, periods, curves, plan);
    FnNTZRecusivDatGet(1, curves, plan);
    Nutzung &first = plan(1, 1);
    ASSERT_EQ(first.nStuf, 4);
    // Sets the projection by hand instead of running it. Each class gets its own value, 10.5, 20.5
    // and so on, so a shift by one class would show.
    for (int k = 1; k <= 4; ++k) {
        first.nPBHD(k) = 10.0f * k + 0.5f;
        first.nEinw(k) = float(k);
        first.nMort(k) = 0.25f * k;
    }
    // Read after period 1 is built, since that sets it; period 2 must draw its curve with the same
    // factor.
    const float F = gCurveDerived.PlwFaktor(1);

    FnNTZRecusivDatGet(2, curves, plan);
    const Nutzung &second = plan(2, 1);
    ASSERT_EQ(second.nStuf, 5);
    EXPECT_EQ(gBestand.nStuf, 5);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(second.mBHD(k), first.mBHD(k));
        EXPECT_EQ(second.nRBHD(k), first.nPBHD(k));
        EXPECT_EQ(second.nEinw(k), first.nEinw(k));
        EXPECT_EQ(second.nMort(k), first.nMort(k));
        EXPECT_FLOAT_EQ(second.nPlwk(k), float(F * curve(second.mBHD(k))));
    }
    // The new top class carries only its midpoint.
    EXPECT_EQ(second.mBHD(5), 22.0f);
    EXPECT_EQ(second.nRBHD(5), 0.0f);
    EXPECT_EQ(second.nPlwk(5), 0.0f);
    EXPECT_GE(gBestand.BArtDMax(1), 24.0f);

    // Grows from period 2, so the class count builds on the record before and not on the survey.
    FnNTZRecusivDatGet(3, curves, plan);
    EXPECT_EQ(plan(3, 1).nStuf, 6);
    EXPECT_EQ(plan(3, 1).mBHD(6), 26.0f);
}

// One class above the stand would be 41, which the records do not have, so the count is held at
// 40. All three builds hit the limit, yet only one answer is queued and one prompt expected.
TEST_F(PlanRecords, AStandInClassFortyStaysAtFortyClassesWithOneMessage)
{
    std::vector<int> stems(40, 0);
    stems[39] = 1;
    setSurveyStems(surveys, 1, stems);
    scriptedDialogs().answerMsgBox(vbOK);
    FnNTZDatIniGet(1, surveys, periods, curves, plan);
    FnNTZRecusivDatGet(1, curves, plan);
    FnNTZRecusivDatGet(2, curves, plan);
    EXPECT_EQ(plan(1, 1).nStuf, 40);
    EXPECT_EQ(plan(2, 1).nStuf, 40);
    EXPECT_EQ(gBestand.nStuf, 40);
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {classLimit});
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

// The class count must cover the furthest class that stems really move into. A 58 cm stem stands
// in class 14, and two classes up needs 16; nine up from class 2 needs 11. Class 4 of the stand is
// empty, so its move nine classes up asks for no room. From class 39 two classes up would be 41,
// so the record stops at 40 and 2 * 0.7 = 1.4 stems are lost.
TEST_F(PlanRecords, ARecordReachesEveryClassItsCoefficientsMoveStemsInto)
{
    struct Case
    {
        const char *name;
        std::vector<float> stems; // the record's classes
        int from; // the class whose moves are set
        std::vector<double> shares; // staying, one class up, two classes up ...
        int expected; // class count
        double lost = 0.0; // stems moved beyond class 40
    };
    const std::vector<float> stand {10, 6, 3, 0};
    const std::vector<float> tall = [] {
        std::vector<float> v(39, 0.0f);
        v[38] = 2.0f;
        return v;
    }();
    for (const Case &c :
         {Case {"one class up at most", stand, 3, {0.4, 0.6}, 4},
          Case {"a 58-cm stem two classes up",
                {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 4, 0},
                14,
                {0.0, 0.12, 0.88},
                16},
          Case {"moves of a class without stems", stand, 4, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0}, 4},
          Case {"nine classes up", stand, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0}, 11},
          Case {"held at forty", tall, 39, {0.1, 0.2, 0.7}, 40, 2 * 0.7}}) {
        SCOPED_TRACE(c.name);
        setPlanField({"Fi"}, 8);
        gBestand.BArtDMax(1) = 20.0f;
        plan = emptyPlanRecords(1);
        Nutzung &R = plan(1, 1);
        R.nStuf = std::int16_t(c.stems.size());
        for (int k = 1; k <= R.nStuf; ++k) {
            R.mBHD(k) = float(gBestand.mBHD(k));
            R.nRBHD(k) = c.stems[size_t(k - 1)];
        }
        VbArray<mxParameter> coefficients(0, 1);
        // Every class keeps its stems by default; the loop after it then overwrites the shares of
        // the one class under test.
        for (int j = 1; j <= 40; ++j)
            coefficients(1).coef(j, 1) = 1.0;
        for (size_t s = 0; s < c.shares.size(); ++s)
            coefficients(1).coef(c.from, int(s) + 1) = c.shares[s];
        // Clearing the midpoint proves that the call writes it: the check below expects, for class
        // 11, 6 + 4 * 10 = 46.
        if (c.expected > gBestand.nStuf)
            gBestand.mBHD(c.expected) = 0.0; // the field's grid is extended to the record
        if (c.expected == 40) // the last case: the message of the run
            scriptedDialogs().answerMsgBox(vbOK);

        // Must run before the projection, which needs the added classes to hold the moved stems.
        makeRoomForMoves(1, 1, plan, coefficients);
        ASSERT_EQ(R.nStuf, c.expected);
        for (int k = 1; k <= R.nStuf; ++k)
            EXPECT_EQ(R.mBHD(k), 6.0f + 4.0f * (k - 1)) << k;
        EXPECT_EQ(gBestand.nStuf, std::max(8, c.expected));
        EXPECT_EQ(gBestand.mBHD(c.expected), 6.0 + 4.0 * (c.expected - 1));
        // The upper end of the top class: 48 for class 11. With 4 classes it is 20, the limit
        // already set.
        EXPECT_EQ(gBestand.BArtDMax(1), std::max(20.0f, 4.0f + 4.0f * c.expected));
        EXPECT_EQ(scriptedDialogs().prompts(), c.expected == 40 ? QStringList {classLimit} : QStringList {});

        // Every stem left is projected into a class of the record, as far as the records reach.
        for (int k = 1; k <= R.nStuf; ++k)
            R.nNBHD(k) = R.nRBHD(k);
        FnBestandPrognoseSet(1, 1, plan, coefficients);
        double before = 0.0;
        double after = 0.0;
        // Sums over all 40 classes, not only the record's, so stems projected above nStuf would
        // still be counted.
        for (int k = 1; k <= 40; ++k) {
            before += R.nRBHD(k);
            after += R.nPBHD(k);
        }
        EXPECT_NEAR(after, before - c.lost, 1e-5);
    }
}

// The two species get records of different length, 20 and 8 classes, and the shorter is built
// last. The field's count is then 8, so a sum that relied on it would drop classes 9 to 20 of the
// first species.
TEST_F(PlanRecords, ClassSumsOfAllSpeciesOverEveryClassOfAnyRecord)
{
    setPlanField({"Fi", "Ta"});
    setCurveFunction(1, 100.0, -0.5, -0.05);
    setCurveFunction(2, 50.0, -0.5, -0.05);
    gCurveDerived.PlwZielVorrat(1, 1) = 10.0f;
    gCurveDerived.PlwZielVorrat(1, 2) = 10.0f;
    surveys = emptySurveys();
    std::vector<int> large(19, 1);
    setSurveyStems(surveys, 1, large);
    setSurveyStems(surveys, 2, {3, 3, 3, 3, 3, 3, 3});
    curves.ReDim(0, 1, 0, 2);
    // The values 101 upwards and 201 upwards differ from any curve the records compute, so the
    // source of the sum can be told.
    for (int i = 1; i <= 2; ++i) {
        curves(1, i).nStuf = 20;
        for (int k = 1; k <= 20; ++k)
            curves(1, i).nPlwk(k) = i * 100.0 + k;
    }
    plan = emptyPlanRecords(2);
    FnNTZDatIniGet(1, surveys, periods, curves, plan);
    FnNTZDatIniGet(2, surveys, periods, curves, plan);
    ASSERT_EQ(gBestand.nStuf, 8) << "the count of the last species built";

    VbArray<xyDat> sums(0, 40);
    FnNTZSmBADatGet(1, surveys, curves, plan, sums);
    // Period 1 counts surveyed stems: class 5 gets 1 + 3 = 4, class 10 gets 1 and class 20 none.
    // The curve sum for class 5 is 105 + 205 = 310.
    for (int k = 1; k <= 20; ++k) {
        EXPECT_EQ(sums(k).x, (k <= 19 ? 1 : 0) + (k <= 7 ? 3 : 0)) << k;
        EXPECT_EQ(sums(k).y, 100.0 + k + 200.0 + k) << "the stored curve of the current survey";
    }
    EXPECT_EQ(sums(21).x, 0.0);

    FnNTZRecusivDatGet(1, curves, plan);
    // Period 2 takes its stems from the projection of period 1, set here to i * k. Class 8 then
    // sums to 8 + 16 = 24, while class 9 has only the first species' 9.
    for (int i = 1; i <= 2; ++i)
        for (int k = 1; k <= plan(1, i).nStuf; ++k)
            plan(1, i).nPBHD(k) = float(i * k);
    VbArray<xyDat> later(0, 40);
    FnNTZSmBADatGet(2, surveys, curves, plan, later);
    for (int k = 1; k <= 20; ++k) {
        EXPECT_EQ(later(k).x, k + (k <= 8 ? 2 * k : 0)) << k;
        EXPECT_DOUBLE_EQ(later(k).y, double(plan(1, 1).nPlwk(k)) + double(plan(1, 2).nPlwk(k)))
            << "the record curves of the period before";
    }

    // There is no period before 0 to read from, and the sums keep their initial values.
    VbArray<xyDat> none(0, 40);
    FnNTZSmBADatGet(0, surveys, curves, plan, none);
    for (int k = 1; k <= 40; ++k)
        EXPECT_EQ(none(k), xyDat {});
}

} // namespace
