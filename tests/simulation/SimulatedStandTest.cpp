/*
 * Small stand tables and plan records built by hand are turned into lists of single trees, and the
 * lists are checked for count, diameters, order and growth. Input goes through the global gBestand
 * and a Bestand copy of it. wm_BaumlisteSet and wm_StufenZufallSet write tree counts, class counts
 * and diameter limits back to these records, so both sides are checked. The random source is
 * global as well: a scripted one makes diameters predictable and shows how many numbers were
 * drawn. The later tests give wm_BaumGflSet, wm_BaumFunktionSet and the species lookup hand-made
 * lists, so they need no draws from stand tables.
 */
#include "simulation/SimulatedStand.h"
#include "foundation/OpenField.h"

#include "common/TestSupport.h"
#include "platform/Random.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A field of the given species with one survey (the last) whose stand tables the test fills.
struct SurveyField
{
    VbArray2<Aufnahme> tables;
    Bestand copy;

    // Call this before classes(), which finds its survey row through gBestand.nAufn and needs the
    // tables already dimensioned.
    explicit SurveyField(const QStringList &keys, int surveys = 1)
    {
        gBestand.nAufn = static_cast<std::int16_t>(surveys);
        gBestand.StufBreite = 4;
        gBestand.nBArt = static_cast<std::int16_t>(keys.size());
        for (int i = 1; i <= keys.size(); ++i)
            gBestand.KeyBArt(i) = keys[i - 1];
        tables.ReDim(0, surveys, 0, gBestand.nBArt);
        // Taken last so that the record carries the species keys and the class width; later
        // changes to gBestand do not reach it.
        copy = gBestand;
    }
    // Class k + 1 of species i in the last survey: diameter 10 + 4k, the given standing trees.
    void classes(int i, const std::vector<int> &standing)
    {
        Aufnahme &t = tables(gBestand.nAufn, i);
        t.nStuf = static_cast<std::int16_t>(standing.size());
        for (int k = 1; k <= t.nStuf; ++k) {
            // Class 1 is 10 cm, class 2 is 14 cm, so {0, 3, 4, -2} puts three trees at 14 cm and
            // four at 18 cm.
            t.mBHD(k) = static_cast<std::int16_t>(6 + 4 * k);
            t.nBHDnDf(k) = static_cast<std::int16_t>(standing[k - 1]);
        }
    }
};

// A random source that counts its draws and returns the scripted values in turn (then 0.25).
struct CountingSource
{
    std::vector<float> values;
    int draws = 0;
    // The program's generator comes back when the source goes away.
    ~CountingSource() { setRndSource({}); }
    // The installed function holds a pointer to this object, so the object must stay in place and
    // alive while numbers are drawn.
    void install()
    {
        // Both branches raise the counter, so draws beyond the scripted values are counted too.
        // The old counter value is the index: the first draw returns values[0].
        setRndSource(
            [this] { return draws < int(values.size()) ? values[size_t(draws++)] : (++draws, 0.25f); });
    }
};

baum tree(const QString &key, float d)
{
    baum b;
    b.Baumart = key;
    b.iZustand = treeState::InStand;
    b.BHD = d;
    return b;
}

} // namespace

// The positive counts are 3 + 4 for Fi and 1 for Ta, hence 8 trees and 24 draws.
TEST(SimulatedTreeList, EachStandingTreeBecomesOneTreeWithThreeDraws)
{
    // Whole counts stay what they are (an odd count gains no tree); 0 or less gives none.
    SurveyField f({"Fi", "Ta"}, 2);
    f.tables(1, 1).nStuf = 1; // an earlier survey: not simulated
    f.tables(1, 1).mBHD(1) = 10;
    f.tables(1, 1).nBHDnDf(1) = 5;
    f.classes(1, {0, 3, 4, -2});
    f.classes(2, {1});
    CountingSource rnd;
    rnd.install();
    VbArray<baum> trees;
    wm_BaumlisteSet(f.tables, trees, f.copy);

    EXPECT_EQ(f.copy.nSimBaum, 8);
    EXPECT_EQ(trees.UBound(), 8);
    EXPECT_EQ(f.copy.nSimBaumBArt(1), 7);
    EXPECT_EQ(f.copy.nSimBaumBArt(2), 1);
    EXPECT_EQ(rnd.draws, 3 * 8);
    // The class count is the largest of the species' table sizes (4 and 1); the class with -2
    // trees still counts as a class.
    EXPECT_EQ(f.copy.nStuf, 4);
    EXPECT_EQ(gBestand.nStuf, 4);
    for (int t = 1; t <= 8; ++t) {
        EXPECT_EQ(trees(t).iZustand, treeState::InStand);
        EXPECT_EQ(trees(t).Baumart, t <= 7 ? "Fi" : "Ta");
    }
    // Constant draws: side -1, offset 0.25 of half the class width of 4 cm.
    EXPECT_FLOAT_EQ(trees(1).BHD, 14.0f - 0.5f);
    // Trees 1 to 3 come from the 14 cm class, so tree 4 is the first one of the 18 cm class.
    EXPECT_FLOAT_EQ(trees(4).BHD, 18.0f - 0.5f);
    // The species limits are the smallest and largest diameters drawn, not the borders of the
    // classes.
    EXPECT_FLOAT_EQ(f.copy.BArtDMin(1), 13.5f);
    EXPECT_FLOAT_EQ(f.copy.BArtDMax(1), 17.5f);
}

TEST(SimulatedTreeList, SideAndOffsetComeFromTheSecondAndThirdDraw)
{
    struct Case
    {
        // The first draw varies between the cases but enters none of the expected diameters. With
        // r2 = 0.51 and r3 = 0.8 the tree lies 0.8 * 2 = 1.6 cm above its class, at 11.6 cm.
        float r1, r2, r3, bhd;
    };
    const std::vector<Case> cases {
        {0.9f, 0.5f, 0.8f, 10.0f - 0.8f * 2.0f}, // r2 * 10 exactly 5: downwards
        {0.9f, 0.51f, 0.8f, 10.0f + 0.8f * 2.0f},
        {0.0f, 0.99f, 0.0f, 10.0f},
        {0.9f, 0.1f, 0.999f, 10.0f - 0.999f * 2.0f},
    };
    for (const Case &c : cases) {
        SurveyField f({"Fi"});
        f.classes(1, {1});
        // A fresh source for each pass starts again at its first value.
        CountingSource rnd {{c.r1, c.r2, c.r3}};
        rnd.install();
        VbArray<baum> trees;
        wm_BaumlisteSet(f.tables, trees, f.copy);
        EXPECT_FLOAT_EQ(trees(1).BHD, c.bhd) << c.r2 << " " << c.r3;
    }
    // The scripted source died with its loop pass.
    setRndSource({});

    // With the program's generator every diameter stays within half a class width of its class.
    SurveyField f({"Fi", "Bu"});
    f.classes(1, {30, 30, 30});
    f.classes(2, {40});
    VbArray<baum> trees;
    wm_BaumlisteSet(f.tables, trees, f.copy);
    int t = 0;
    // The list runs species by species and class by class, so t walks through 30 trees for each of
    // the three Fi diameters.
    for (const int mid : {10, 14, 18})
        for (int r = 0; r < 30; ++r) {
            ++t;
            EXPECT_LE(std::abs(trees(t).BHD - mid), 2.0f);
        }
    // What remains are the 40 Bu trees, places 91 to 130, all from the 10 cm class.
    for (; t < f.copy.nSimBaum;)
        EXPECT_LE(std::abs(trees(++t).BHD - 10.0f), 2.0f);
}

TEST(SimulatedTreeList, ClassWithoutDiameterAndSpeciesWithoutTrees)
{
    SurveyField f({"Fi", "Ta"});
    f.classes(1, {2, 3});
    f.tables(1, 1).mBHD(1) = 0; // its two trees are counted, never drawn
    f.classes(2, {0, 0, 0});
    CountingSource rnd;
    rnd.install();
    VbArray<baum> trees;
    wm_BaumlisteSet(f.tables, trees, f.copy);

    // The list is sized by the counted 2 + 3 trees, while three are drawn. These fill the front,
    // so places 4 and 5 keep their default record.
    EXPECT_EQ(trees.UBound(), 5);
    EXPECT_EQ(f.copy.nSimBaum, 3);
    EXPECT_EQ(rnd.draws, 9);
    EXPECT_EQ(trees(4), baum {});
    EXPECT_EQ(f.copy.nSimBaumBArt(2), 0);
    // A species without trees ends with its lower limit above its upper one (100 and 0), so the
    // pair is no usable range.
    EXPECT_FLOAT_EQ(f.copy.BArtDMin(2), 100.0f);
    EXPECT_FLOAT_EQ(f.copy.BArtDMax(2), 0.0f);
    // Ta's three empty classes outnumber the two of Fi and set the class count.
    EXPECT_EQ(f.copy.nStuf, 3);
}

TEST(SimulatedTreeList, MoreThan32767TreesOverflowInTheCountPass)
{
    SurveyField f({"Fi", "Ta"});
    f.classes(1, {20000});
    // 20000 + 12768 = 32768, one more than a 16-bit count can hold.
    f.classes(2, {12768});
    gBestand.nStuf = 7;
    CountingSource rnd;
    rnd.install();
    VbArray<baum> trees;
    // Error 6 is Visual Basic's overflow. The checks below show that it comes before the first
    // draw and leaves the field's class count as it was.
    EXPECT_EQ(errorNumberOf([&] { wm_BaumlisteSet(f.tables, trees, f.copy); }), 6);
    EXPECT_EQ(rnd.draws, 0);
    EXPECT_EQ(gBestand.nStuf, 7);

    f.tables(1, 2).nBHDnDf(1) = 12767; // exactly 32767 trees fit
    wm_BaumlisteSet(f.tables, trees, f.copy);
    EXPECT_EQ(f.copy.nSimBaum, 32767);
}

TEST(SimulatedTreeList, PlanStocksRoundUpToWholeTrees)
{
    gBestand.StufBreite = 4;
    gBestand.nBArt = 1;
    gBestand.KeyBArt(1) = "Fi";
    // Fractions of a tree become a whole one: 0.4 gives 1 and 2.4 gives 3, while zero and negative
    // stocks give none. The sum is 8 trees.
    const std::vector<float> stock {0.4f, 1.0f, 2.0f, 2.4f, 0.0f, -1.0f, 0.9f};
    const std::vector<int> expected {1, 1, 2, 3, 0, 0, 1};
    VbArray2<Nutzung> plan(0, 2, 0, 1);
    Nutzung &p = plan(2, 1);
    p.nStuf = static_cast<std::int16_t>(stock.size());
    for (int k = 1; k <= p.nStuf; ++k) {
        p.mBHD(k) = 8.0f + 4.0f * k;
        p.nRBHD(k) = stock[size_t(k - 1)];
    }
    Bestand copy = gBestand;
    VbArray<baum> trees;
    wm_StufenZufallSet(2, plan, trees, copy);

    ASSERT_EQ(copy.nSimBaum, 8);
    // t runs on across the classes, so one tree too many or too few in a class moves the following
    // trees against the wrong class diameter.
    int t = 0;
    for (int k = 1; k <= p.nStuf; ++k)
        for (int r = 0; r < expected[size_t(k - 1)]; ++r)
            EXPECT_LE(std::abs(trees(++t).BHD - p.mBHD(k)), 2.0f) << "class " << k;
    EXPECT_EQ(gBestand.nStuf, 7);
}

TEST(SimulatedTreeList, PeriodListRaisesTheFieldsUpperLimits)
{
    // StufBreite 4 and 5 classes: the limit must reach 4 * 5 + BArtDMin.
    gBestand.StufBreite = 4;
    gBestand.nBArt = 3;
    // The limit to reach is 4 * 5 + 8 = 28 cm: 20 is raised to it, 28 stays, and 40 is not
    // lowered.
    const std::vector<float> dmax {20.0f, 28.0f, 40.0f};
    const std::vector<float> raised {28.0f, 28.0f, 40.0f};
    for (int i = 1; i <= 3; ++i) {
        gBestand.KeyBArt(i) = QString("S%1").arg(i);
        gBestand.BArtDMin(i) = 8.0f;
        gBestand.BArtDMax(i) = dmax[size_t(i - 1)];
    }
    VbArray2<Nutzung> plan(0, 1, 0, 3);
    // Five classes in one species are enough to raise the limits of the others, and no stems are
    // needed for it.
    plan(1, 2).nStuf = 5;
    for (int k = 1; k <= 5; ++k)
        plan(1, 2).mBHD(k) = 10.0f + 4.0f * k;
    Bestand copy = gBestand;
    VbArray<baum> trees;
    wm_StufenZufallSet(1, plan, trees, copy);
    for (int i = 1; i <= 3; ++i)
        EXPECT_FLOAT_EQ(gBestand.BArtDMax(i), raised[size_t(i - 1)]) << i;
    EXPECT_EQ(gBestand.nStuf, 5);
}

TEST(SimulatedTreeOrder, ExchangePassOrdersDiametersAndCarriesTheirSpecies)
{
    // Of equal diameters the exchange pass puts "Ta" (second in the list) before "Fi": a stable sort would not.
    Bestand copy;
    copy.nSimBaum = 4;
    VbArray<baum> trees(0, 4);
    // Exchanging the 20 cm "Fi" in place 1 with the 10 cm "Bu" in place 3 puts it behind this
    // tree.
    trees(1) = tree("Fi", 20.0f);
    trees(2) = tree("Ta", 20.0f);
    trees(3) = tree("Bu", 10.0f);
    trees(4) = tree("Fi", 30.0f);
    trees(1).WmZuwachs = 7.0f; // not moved with the diameter
    wm_BaumGflSet(trees, copy);

    const std::vector<std::pair<QString, float>> order {
        {"Bu", 10.0f}, {"Ta", 20.0f}, {"Fi", 20.0f}, {"Fi", 30.0f}};
    const double g20 = 7.853975e-5 * 400.0, g30 = 7.853975e-5 * 900.0;
    // The sums are compared exactly, so they are rounded to single after each addition as in the
    // list. An equal diameter later in the list counts as larger: place 2 holds the areas of one
    // 20 cm and one 30 cm tree.
    const std::vector<float> larger {float(float(float(g20) + g20) + g30), float(float(g20) + g30),
                                     float(g30), 0.0f};
    for (int a = 1; a <= 4; ++a) {
        EXPECT_EQ(trees(a).Baumart, order[size_t(a - 1)].first) << a;
        EXPECT_EQ(trees(a).BHD, order[size_t(a - 1)].second) << a;
        EXPECT_EQ(trees(a).GflGroesser, larger[size_t(a - 1)]) << a;
        // The relative rank is the place divided by the tree count, here 0.25 up to 1.
        EXPECT_FLOAT_EQ(trees(a).RelRang, a / 4.0f);
    }
    // The value stays at place 1, which now holds "Bu", although it was set on a "Fi" tree. Growth
    // therefore has to be computed after the ordering.
    EXPECT_EQ(trees(1).WmZuwachs, 7.0f);
    EXPECT_EQ(trees(4).RelRang, 1.0f);
}

TEST(SimulatedTreeOrder, BasalAreaOfLaterTreesIsSummedInListOrderForLongLists)
{
    // Every tree's sum is rounded to a single after each addition, in list order, across any list length.
    Bestand copy;
    copy.nSimBaum = 37;
    VbArray<baum> trees(0, 37);
    // Diameters from 7 to just under 67 cm, in no order.
    for (int t = 1; t <= 37; ++t)
        trees(t) = tree("Fi", 7.0f + 60.0f * Rnd());
    wm_BaumGflSet(trees, copy);
    for (int a = 1; a <= 37; ++a) {
        float sum = 0.0f;
        // The sum starts behind tree a, so a tree's own basal area is left out and the last tree
        // gets 0.
        for (int b = a + 1; b <= 37; ++b)
            sum = float(sum + 7.853975e-5 * (double(trees(b).BHD) * trees(b).BHD));
        EXPECT_EQ(trees(a).GflGroesser, sum) << a;
        if (a > 1) {
            EXPECT_LE(trees(a - 1).BHD, trees(a).BHD);
        }
    }
}

TEST(SimulatedTreeOrder, ListIsCutToItsTreeCount)
{
    Bestand copy;
    copy.nSimBaum = 2;
    // Places 3 to 5 hold no tree; the count in the record decides, not the size of the list.
    VbArray<baum> trees(0, 5);
    trees(1) = tree("Fi", 30.0f);
    trees(2) = tree("Fi", 10.0f);
    wm_BaumGflSet(trees, copy);
    EXPECT_EQ(trees.UBound(), 2);
    EXPECT_EQ(trees(1).BHD, 10.0f);

    copy.nSimBaum = 0;
    // With no trees the list keeps just its unused place 0.
    wm_BaumGflSet(trees, copy);
    EXPECT_EQ(trees.UBound(), 0);
}

TEST(SimulatedGrowth, EachSpeciesSetAnswersToThreeSpellingsOnly)
{
    // Hand-computed: d = 30, GflGroesser 0.5, species share 10 / 25, Fkt2BArt 2.
    struct Case
    {
        QString key;
        float growth;
    };
    const std::vector<Case> cases {
        {"Fi", 0.66183567f}, {"FI", 0.66183567f}, {"fI", 0.66183567f}, {"Ta", 0.37910762f},
        {"TA", 0.37910762f}, {"tA", 0.37910762f}, {"Bu", 0.08264173f}, {"bU", 0.08264173f},
        {"fi", 0.0f},        {"Kie", 0.0f},       {"ta", 0.0f},
    };
    for (const Case &c : cases) {
        Bestand copy;
        copy.nBArt = 2;
        // The tested species stands second, so basal area and factor must be read at the index
        // found for its key.
        copy.KeyBArt(1) = "Xy";
        copy.KeyBArt(2) = c.key;
        copy.GflBArt(2) = 10.0f;
        copy.GflGesamt = 25.0f;
        copy.Fkt2BArt(2) = 2.0f;
        copy.nSimBaum = 2;
        VbArray<baum> trees(0, 2);
        trees(1) = tree(c.key, 30.0f);
        trees(1).GflGroesser = 0.5f;
        trees(2) = tree(c.key, 30.0f);
        trees(2).iZustand = treeState::None; // not in the stand: untouched
        // A marker value: it would change if the skipped tree were computed.
        trees(2).WmZuwachs = 9.0f;
        wm_BaumFunktionSet(trees, copy);
        EXPECT_FLOAT_EQ(trees(1).WmZuwachs, c.growth) << c.key.toStdString();
        EXPECT_FLOAT_EQ(trees(1).RelRang, 0.5f);
        EXPECT_EQ(trees(2).WmZuwachs, 9.0f);
        EXPECT_EQ(trees(2).RelRang, 0.0f);
    }
}

TEST(SimulatedGrowth, SpeciesIndexComparesKeysExactly)
{
    Bestand copy;
    copy.nBArt = 3;
    copy.KeyBArt(1) = "Fi";
    copy.KeyBArt(2) = "FI";
    copy.KeyBArt(3) = "Fi";
    // The key stands at places 1 and 3, and the first match is returned; a key not found gives 0.
    EXPECT_EQ(wm_BArtIndexSuchen("Fi", copy), 1);
    EXPECT_EQ(wm_BArtIndexGet("FI", copy), 2);
    EXPECT_EQ(wm_BArtIndexGet("fi", copy), 0);

    Regression r;
    // Lies behind the six growth coefficients and must survive both calls.
    r.coef(7) = 5.0;
    wm_BArtKoeffSet("Ta", copy, r);
    // The first and last of the fixed growth coefficients of "Ta".
    EXPECT_DOUBLE_EQ(r.coef(1), 0.235981553);
    EXPECT_DOUBLE_EQ(r.coef(6), 0.067540506);
    // An unknown key clears the six coefficients, so those of "Ta" do not carry over to the next
    // species.
    wm_BArtKoeffSet("Kie", copy, r);
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(r.coef(c), 0.0);
    EXPECT_EQ(r.coef(7), 5.0);
}
