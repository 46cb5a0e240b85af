#include "simulation/IngrowthModel.h"
#include "foundation/OpenField.h"
#include "foundation/SurveyRecords.h"
#include "simulation/TransitionSimulation.h"

#include "common/TestSupport.h"
#include "platform/Random.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// A simulated stand of "Fi" (20 m²) and "Ta" (10 m²), aged 55 years, on a 4 cm grid of ten classes.
Bestand modelStand()
{
    gBestand.StufBreite = 4;
    Bestand B;
    B.nBArt = 2;
    B.KeyBArt(1) = QStringLiteral("Fi");
    B.KeyBArt(2) = QStringLiteral("Ta");
    B.nStuf = 10;
    B.StufBreite = 4;
    B.WmAlter = 55;
    B.GflGesamt = 30.0f;
    B.GflBArt(1) = 20.0f;
    B.GflBArt(2) = 10.0f;
    B.dgBArt(1) = 28.0f;
    B.dgBArt(2) = 32.0f;
    B.Fkt2BArt(1) = 22.0f;
    B.Fkt2BArt(2) = 18.0f;
    return B;
}

// Plan records of one to three forecast periods for the stand's species; every class holds the marker
// ingrowth -1 and a target curve of 100 stems.
VbArray2<Nutzung> planRecords(const Bestand &B, int periods = 3)
{
    VbArray2<Nutzung> plan(0, periods, 0, B.nBArt);
    for (int p = 1; p <= periods; ++p) {
        for (int i = 1; i <= B.nBArt; ++i) {
            Nutzung &N = plan(p, i);
            N.nStuf = B.nStuf;
            for (int k = 1; k <= maxClasses; ++k) {
                N.mBHD(k) = static_cast<float>(4 * k + 4);
                N.nEinw(k) = -1.0f;
                N.nPlwk(k) = 100.0f;
            }
        }
    }
    return plan;
}

void expectRelative(double actual, double expected, const char *what)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * 2e-6) << what;
}

} // namespace

TEST(ModelTree, FunctionsGiveTheValuesOfTheSpeciesCoefficients)
{
    // Reference values worked out separately from the coefficient tables: the model's formulas with site
    // values 11 and 130, the stand of modelStand() (age 55, basal area 30 and 20 or 10 m^2) and the
    // regression of period 1 for the size value; the increment is that of the size value at age 55, the
    // classes are the larger curve value / 4 rounded, and limit 1 is the limit at the class value 6 (1.5
    // classes of 4 cm), so it uses the model value of 6. Each value is kept in 32 bits as the model keeps
    // it; in plain double precision every one of them agrees within 1.5e-7 relative.
    struct Expected
    {
        double size1, increment, size2, curve1, curve2, modelValue6, limit1;
        int classes;
    };
    const Expected expected[] = {
        {1.69663787, 0.13027747, 4.19762754, 1.30675447, 4.99755859, 3.27435541, 29.9287968, 1},
        {10.3173981, 1.09976006, 8.97086716, 13.5880432, 11.7875538, 3.31355882, 198.05777, 3},
    };
    Bestand B = modelStand();
    gWmBaum.ReDim(0, 2);
    const double z1 = 11.0;
    const double z2 = 130.0;
    for (std::int16_t s = 1; s <= 2; ++s) {
        SCOPED_TRACE(B.KeyBArt(s).toStdString());
        const Expected &e = expected[s - 1];
        wm_EBFunktion1(1, s, B, z1, z2);
        wm_EBKoeff1(s, B, z1, z2);
        wm_EBFunktion4(s, B, z1, z2);
        wm_EBFunktion2(s, B, z1, z2);
        const baum &tree = gWmBaum(s);
        expectRelative(tree.EbGroesse1, e.size1, "EbGroesse1");
        expectRelative(tree.EbZuwachs1, e.increment, "EbZuwachs1");
        expectRelative(tree.EbGroesse2, e.size2, "EbGroesse2");
        expectRelative(tree.BHD, e.curve1, "BHD");
        expectRelative(tree.EbWert2, e.curve2, "EbWert2");
        expectRelative(wm_EBFunktion3Log(s, 6.0f, B, z1, z2), e.modelValue6, "model value of 6");
        VbArray<float> limits;
        wm_EBFunktion3(s, B, z1, z2, limits);
        EXPECT_EQ(B.nEbStufBArt(s), e.classes);
        EXPECT_EQ(limits.UBound(), B.nStuf);
        expectRelative(limits(1), e.limit1, "limit of class 1");
        for (int k = e.classes + 1; k <= B.nStuf; ++k)
            EXPECT_EQ(limits(k), 0.0f) << k;
    }
}

TEST(ModelTree, ModelClassesFromTheLargerCurveValue)
{
    struct Case
    {
        float curve1, curve2;
        std::int16_t width, nStuf;
        int classes;
    };
    const Case cases[] = {
        {26.3f, 10.0f, 4, 10, 7}, // 6.575
        {10.0f, 26.3f, 4, 10, 7}, // the larger of the two
        {2.0f, 1.0f, 4, 10, 0}, // half a class rounds to 0: no model class
        {6.0f, 0.0f, 4, 10, 2}, // 1.5 rounds to the even 2
        {200.0f, 0.0f, 4, 10, 10}, // never more model classes than the stand has classes
    };
    for (const Case &c : cases) {
        Bestand B = modelStand();
        gBestand.StufBreite = c.width;
        B.nStuf = c.nStuf;
        gWmBaum.ReDim(0, 2);
        gWmBaum(1).BHD = c.curve1;
        gWmBaum(1).EbWert2 = c.curve2;
        VbArray<float> limits;
        wm_EBFunktion3(1, B, 11.0, 130.0, limits);
        EXPECT_EQ(B.nEbStufBArt(1), c.classes) << c.curve1 << " " << c.curve2;
    }
}

TEST(ModelTree, UndefinedModelValueIsAnErrorAndGivesTheLimit0)
{
    Bestand B = modelStand();
    gWmBaum.ReDim(0, 2);
    gWmBaum(1).BHD = 12.0f;
    // Site value 2 where the scale of the "Fi" curve is 0, and beyond it where it is negative.
    const double zeroScale = (22.63098 + 0.22193 * 20.0) / 0.03148;
    EXPECT_EQ(errorNumberOf([&] { wm_EBFunktion3Log(1, 6.0f, B, 11.0, zeroScale); }), 11);
    EXPECT_EQ(errorNumberOf([&] { wm_EBFunktion3Log(1, 6.0f, B, 11.0, 1000.0); }), 5);
    EXPECT_EQ(errorNumberOf([&] { wm_EBFunktion3Log(1, -6.0f, B, 11.0, 130.0); }), 5);
    VbArray<float> limits;
    wm_EBFunktion3(1, B, 11.0, 1000.0, limits);
    EXPECT_EQ(B.nEbStufBArt(1), 3);
    for (int k = 0; k <= B.nStuf; ++k)
        EXPECT_EQ(limits(k), 0.0f) << k;

    // A key without coefficients has no model value either.
    B.KeyBArt(1) = QStringLiteral("FI");
    EXPECT_NE(errorNumberOf([&] { wm_EBFunktion3Log(1, 6.0f, B, 11.0, 130.0); }), 0);
}

TEST(ModelTree, SiteValuesStayInTheirRanges)
{
    struct Case
    {
        float r1, r2;
    };
    const float almostOne = std::nextafter(1.0f, 0.0f);
    for (const Case c : {Case {0.0f, 0.0f}, Case {almostOne, almostOne}, Case {0.5f, 0.25f}}) {
        std::vector<float> draws {c.r1, c.r2};
        size_t next = 0;
        setRndSource([&] { return draws.at(next++); });
        double z1 = 0.0;
        double z2 = 0.0;
        wm_EBZufallSet(z1, z2);
        EXPECT_EQ(next, 2u);
        EXPECT_GE(z1, 10.38);
        EXPECT_LT(z1, 11.52);
        EXPECT_GE(z2, 125.71);
        EXPECT_LT(z2, 148.86);
        EXPECT_DOUBLE_EQ(z1, c.r1 * 1.14 + 10.38);
        EXPECT_DOUBLE_EQ(z2, c.r2 * 23.15 + 125.71);
    }
    setRndSource({});
}

TEST(SingleTreeIngrowth, ModelTreeGrowsOverThreePeriodsAndSetsTheIngrowthOfItsClasses)
{
    // Stems from 8 cm: the model stand is 40 years plus 5 per period. Every draw is 0.5, so the site
    // values are 10.95 and 137.285 in every period.
    setRndSource([] { return 0.5f; });
    gProgSet.lPrognose = 5;
    gPlanParameter.WmModell = 2;
    Bestand stand = modelStand();
    VbArray2<Nutzung> plan = planRecords(stand);
    for (int p = 1; p <= 3; ++p)
        plan(p, 1).nRBHD(1) = 3.0f;
    // Reference size values of the model trees, periods 1 to 3: the regression value at age 45, then the
    // value before plus its increment at age 50 and at age 55, from the model's formulas with site values
    // 10.95 and 137.285 and the stand of modelStand(); period p uses age 40 + 5p. Each size value and
    // increment is kept in 32 bits as the model keeps it (in plain double precision they agree within
    // 1.5e-7 relative).
    const double size1[2][3] = {{1.42150795, 1.5328629, 1.63810933}, {6.2265954, 6.97234297, 7.65722179}};

    for (std::int16_t p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        Bestand B = stand;
        plan(p, 2).nPlwk(1) = 1.0f; // 1.2 stems lie below any limit
        plan(p, 2).nPlwk(2) = 1e6f; // and 1.2 million above
        FnWmModellAufruf(p, plan, B);
        EXPECT_EQ(B.WmAlter, 40 + 5 * p);
        if (p == 1) {
            EXPECT_FLOAT_EQ(gPlanParameter.WmFaktor, 30.0f);
        }
        for (std::int16_t s = 1; s <= 2; ++s) {
            expectRelative(gWmBaum(s).EbGroesse1, size1[s - 1][p - 1], "EbGroesse1");
            // The limits the model used, recomputed from the model tree it left.
            Bestand check = B;
            VbArray<float> limits;
            wm_EBFunktion3(s, check, 10.95, 137.285, limits);
            const int n = B.nEbStufBArt(s);
            ASSERT_GE(n, 1);
            const Nutzung &N = plan(p, s);
            for (int k = 1; k <= maxClasses; ++k) {
                if (k > n)
                    EXPECT_EQ(N.nEinw(k), -1.0f) << "class " << k << " keeps its ingrowth";
                else if (p > 1)
                    EXPECT_EQ(N.nEinw(k), 0.0f) << k;
                else
                    EXPECT_FLOAT_EQ(N.nEinw(k), std::min(limits(k), N.nPlwk(k) * 1.2f)) << k;
            }
        }
    }
    // In period 1 both sides of the rule occur.
    EXPECT_LT(plan(1, 2).nEinw(2), 1e6f);
    EXPECT_FLOAT_EQ(plan(1, 2).nEinw(1), 1.2f);
    setRndSource({});
}

TEST(SingleTreeIngrowth, OtherSpeciesAndAStandWithoutBasalAreaKeepTheirIngrowth)
{
    Bestand stand = modelStand();
    stand.KeyBArt(2) = QStringLiteral("Bu");
    const VbArray2<Nutzung> before = planRecords(stand, 1);

    VbArray2<Nutzung> plan = before;
    Bestand B = stand;
    wm_EinzelbaumModell(1, B, plan);
    EXPECT_EQ(B.nEbStufBArt(2), 0);
    EXPECT_EQ(plan(1, 2), before(1, 2));
    EXPECT_NE(plan(1, 1), before(1, 1));

    plan = before;
    B = stand;
    B.GflGesamt = 0.0f;
    B.GflBArt(1) = 0.0f;
    B.GflBArt(2) = 0.0f;
    wm_EinzelbaumModell(1, B, plan);
    EXPECT_EQ(plan(1, 1), before(1, 1));
    EXPECT_EQ(plan(1, 2), before(1, 2));
    EXPECT_EQ(gWmBaum.UBound(), 2); // the model trees exist for the later periods
}

TEST(SingleTreeIngrowth, AgeOfTheModelStandFromTheFirstOccupiedClass)
{
    // Period 3 of 5 years; stems by species as (class diameter, stems).
    struct Case
    {
        float firstSpeciesFrom; // 0: the first species has no stems
        float secondSpeciesAt;
        int age;
    };
    const Case cases[] = {
        {8.0f, 0.0f, 55}, // 6 <= D < 10: 40 years
        {24.0f, 8.0f, 15}, // the scan stops at the first species with stems: no base age
        {0.0f, 12.0f, 40}, // 10 <= D < 20: 25 years
        {0.0f, 0.0f, 0}, // no stems: the age stays 0
    };
    gProgSet.lPrognose = 5;
    for (const Case &c : cases) {
        Bestand B = modelStand();
        B.WmAlter = 0;
        B.GflGesamt = 0.0f; // the single-tree model itself then changes nothing
        VbArray2<Nutzung> plan = planRecords(B);
        for (int k = 1; k <= B.nStuf; ++k) {
            plan(3, 1).nRBHD(k)
                = c.firstSpeciesFrom > 0 && plan(3, 1).mBHD(k) >= c.firstSpeciesFrom ? 2.0f : 0.0f;
            plan(3, 2).nRBHD(k) = plan(3, 2).mBHD(k) == c.secondSpeciesAt ? 1.0f : 0.0f;
        }
        gWmBaum.ReDim(0, 2);
        FnWmModell2Set(3, plan, B);
        EXPECT_EQ(B.WmAlter, c.age) << c.firstSpeciesFrom << " " << c.secondSpeciesAt;
    }
}
