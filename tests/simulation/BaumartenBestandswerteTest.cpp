#include "simulation/BaumartenBestandswerte.h"
#include "foundation/OpenField.h"
#include "platform/VbTypes.h"
#include "simulation/SimulatedStand.h"

#include "common/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A simulated stand of the given trees (species key and diameter), already in ascending order.
struct Stand
{
    Bestand copy;
    VbArray<baum> trees;

    Stand(const QStringList &keys, const std::vector<std::pair<QString, float>> &list, float area)
    {
        copy.nBArt = static_cast<std::int16_t>(keys.size());
        for (int i = 1; i <= keys.size(); ++i)
            copy.KeyBArt(i) = keys[i - 1];
        copy.aktFeldgroesse = area;
        copy.nSimBaum = static_cast<std::int16_t>(list.size());
        trees.ReDim(0, copy.nSimBaum);
        for (int t = 1; t <= copy.nSimBaum; ++t) {
            trees(t).Baumart = list[size_t(t - 1)].first;
            trees(t).BHD = list[size_t(t - 1)].second;
            trees(t).iZustand = treeState::InStand;
        }
    }
};

std::vector<std::pair<QString, float>> species(const QString &key, int n, float first, float step)
{
    std::vector<std::pair<QString, float>> list;
    for (int t = 0; t < n; ++t)
        list.emplace_back(key, first + step * t);
    return list;
}

// The quadratic mean of the diameters first, first + step, ... of the last `count` of n trees.
double quadraticMeanOfLargest(int n, int count, float first, float step)
{
    double sum = 0.0;
    for (int t = n - count; t < n; ++t)
        sum += double(first + step * t) * double(first + step * t);
    return std::sqrt(sum / count);
}

} // namespace

TEST(DominantDiameter, LargestTreesUpTo100PerHectare)
{
    struct Case
    {
        float area;
        int taken;
    };
    // 12.5 trees round to the even 12, 13.5 to 14; 100 per hectare on 1 ha exceed the 30 trees.
    const std::vector<Case> cases {{0.25f, 25}, {0.125f, 12}, {0.135f, 14}, {1.0f, 100}, {0.0f, 0}};
    const Stand s({"Fi"}, species("Fi", 30, 10.0f, 1.5f), 0.0f);
    for (const Case &c : cases) {
        Bestand copy = s.copy;
        copy.aktFeldgroesse = c.area;
        std::int16_t m = -1;
        const float d0 = FNBest_BHDo(copy, s.trees, 100, m);
        EXPECT_EQ(m, c.taken) << c.area;
        const double expected
            = c.taken == 0 ? 0.0 : quadraticMeanOfLargest(30, std::min(c.taken, 30), 10.0f, 1.5f);
        EXPECT_NEAR(d0, expected, 1e-4) << c.area;
    }

    Bestand empty = s.copy;
    empty.nSimBaum = 0;
    std::int16_t m = 0;
    EXPECT_EQ(FNBest_BHDo(empty, s.trees, 100, m), 0.0f);
}

TEST(DominantDiameter, RunningMeanAndTreesOutsideTheStand)
{
    float M = 0.0f, W = 0.0f;
    FNBest_Hilfswert(100.0f, M, 1.0f, W);
    FNBest_Hilfswert(400.0f, M, 1.0f, W);
    FNBest_Hilfswert(900.0f, M, 0.5f, W);
    EXPECT_FLOAT_EQ(W, 2.5f);
    EXPECT_FLOAT_EQ(M, (100.0f + 400.0f + 450.0f) / 2.5f);

    // The largest tree has left the stand (state 0): it weighs nothing instead of dividing 0 by 0.
    Stand s({"Fi"}, {{"Fi", 10.0f}, {"Fi", 50.0f}}, 0.01f);
    s.trees(2).iZustand = treeState::None;
    std::int16_t m = 0;
    EXPECT_FLOAT_EQ(FNBest_BHDo(s.copy, s.trees, 100, m), 10.0f);
}

TEST(SpeciesValues, BasalAreaMeanDiameterAndDominantDiameter)
{
    // 10 spruces on 0.5 ha: fewer than 50, so the dominant diameter is the mean diameter of all ten.
    auto list = species("Fi", 10, 20.0f, 2.0f);
    list.emplace_back("Ta", 40.0f);
    Stand s({"Fi", "Ta"}, list, 0.5f);
    wm_BArtWerteSet(s.trees, s.copy);

    const double dg = quadraticMeanOfLargest(10, 10, 20.0f, 2.0f);
    EXPECT_NEAR(s.copy.dgBArt(1), dg, 1e-4);
    EXPECT_NEAR(s.copy.BHDoBArt(1), s.copy.dgBArt(1), 1e-4);
    EXPECT_NEAR(s.copy.GflBArt(1), 7.853975e-5 * dg * dg * 10, 1e-6);
    EXPECT_FLOAT_EQ(s.copy.dgBArt(2), 40.0f);
    EXPECT_FLOAT_EQ(s.copy.GflGesamt, s.copy.GflBArt(1) + s.copy.GflBArt(2));
    EXPECT_GT(s.copy.Fkt2BArt(1), 0.0f);
    EXPECT_GT(s.copy.Fkt1BArt(2), 0.0f);

    // Per hectare on 0.5 ha: the basal areas double, the first stand function follows, dg stays.
    Stand h({"Fi", "Ta"}, list, 0.5f);
    gProgSet.bxInHektar = vbTrue;
    wm_BArtWerteSet(h.trees, h.copy);
    EXPECT_FLOAT_EQ(h.copy.GflBArt(1), 2.0f * s.copy.GflBArt(1));
    EXPECT_FLOAT_EQ(h.copy.GflGesamt, 2.0f * s.copy.GflGesamt);
    EXPECT_EQ(h.copy.dgBArt(1), s.copy.dgBArt(1));
    EXPECT_NE(h.copy.Fkt2BArt(1), s.copy.Fkt2BArt(1));
}

TEST(SpeciesValues, SpeciesWithoutSetOrWithoutTrees)
{
    // "Kie" has no stand functions but its basal area and diameters; "Bu" has no tree at all.
    auto list = species("Kie", 4, 20.0f, 10.0f);
    list.emplace_back("Fi", 60.0f);
    Stand s({"Kie", "Bu", "Fi"}, list, 0.25f);
    wm_BArtWerteSet(s.trees, s.copy);
    EXPECT_GT(s.copy.GflBArt(1), 0.0f);
    EXPECT_NEAR(s.copy.dgBArt(1), quadraticMeanOfLargest(4, 4, 20.0f, 10.0f), 1e-4);
    EXPECT_NEAR(s.copy.BHDoBArt(1), s.copy.dgBArt(1), 1e-4);
    EXPECT_EQ(s.copy.Fkt2BArt(1), 0.0f);
    EXPECT_EQ(s.copy.Fkt1BArt(1), 0.0f);
    for (float v :
         {s.copy.GflBArt(2), s.copy.dgBArt(2), s.copy.BHDoBArt(2), s.copy.Fkt2BArt(2), s.copy.Fkt1BArt(2)})
        EXPECT_EQ(v, 0.0f);
    EXPECT_GT(s.copy.Fkt1BArt(3), 0.0f);
}

TEST(SpeciesValues, StandFunctionsPerSet)
{
    // Hand-computed: dg 25, stand basal area 30, dominant diameter 40, first function 1.5 for the second.
    struct Case
    {
        QString key;
        float fkt2, fkt1;
    };
    const std::vector<Case> cases {
        {"Fi", 20.948589f, 11.037499f}, {"fI", 20.948589f, 11.037499f}, {"TA", 20.314432f, 20.315437f},
        {"Bu", 22.012245f, 9.9684057f}, {"bU", 22.012245f, 9.9684057f}, {"bu", 0.0f, 0.0f},
    };
    for (const Case &c : cases) {
        Bestand copy;
        copy.nBArt = 1;
        copy.KeyBArt(1) = c.key;
        copy.dgBArt(1) = 25.0f;
        copy.GflGesamt = 30.0f;
        wm_BArtFunktion2(1, copy);
        EXPECT_FLOAT_EQ(copy.Fkt2BArt(1), c.fkt2) << c.key.toStdString();
        copy.BHDoBArt(1) = 40.0f;
        copy.Fkt2BArt(1) = 1.5f;
        wm_BArtFunktion1(1, copy);
        EXPECT_FLOAT_EQ(copy.Fkt1BArt(1), c.fkt1) << c.key.toStdString();
    }
}

TEST(SpeciesValues, SpeciesSubsetKeepsListOrder)
{
    Stand s({"Fi", "Ta"}, {{"Ta", 10.0f}, {"Fi", 12.0f}, {"Ta", 14.0f}, {"fi", 15.0f}}, 0.5f);
    s.trees(3).iZustand = treeState::None;
    Bestand copy;
    VbArray<baum> subset;
    wm_BArtBaumDatGet(2, s.copy, copy, s.trees, subset);
    EXPECT_EQ(copy.nSimBaum, 2);
    EXPECT_EQ(copy.KeyBArt(1), "Fi");
    EXPECT_EQ(subset.UBound(), 4);
    EXPECT_EQ(subset(1).BHD, 10.0f);
    EXPECT_EQ(subset(2).BHD, 14.0f);
    EXPECT_EQ(subset(2).iZustand, treeState::None);
}

TEST(SimulatedStandChain, LastSurveyToGrowthValues)
{
    // The whole chain on the program's generator: a species whose survey has only empty classes keeps its
    // limits 100 and 0 and all values 0, and nothing fails.
    gBestand.nAufn = 1;
    gBestand.StufBreite = 4;
    gBestand.nBArt = 2;
    gBestand.KeyBArt(1) = "Fi";
    gBestand.KeyBArt(2) = "Ta";
    gBestand.aktFeldgroesse = 0.25f;
    VbArray2<Aufnahme> tables(0, 1, 0, 2);
    Aufnahme &fi = tables(1, 1);
    fi.nStuf = 6;
    for (int k = 1; k <= 6; ++k) {
        fi.mBHD(k) = static_cast<std::int16_t>(8 + 4 * k);
        fi.nBHDnDf(k) = static_cast<std::int16_t>(14 - 2 * k);
    }
    tables(1, 2).nStuf = 3;
    Bestand copy = gBestand;
    VbArray<baum> trees;
    wm_BaumlisteSet(tables, trees, copy);
    wm_BaumGflSet(trees, copy);
    wm_BArtWerteSet(trees, copy);
    wm_BaumFunktionSet(trees, copy);

    ASSERT_EQ(copy.nSimBaum, 42);
    EXPECT_FLOAT_EQ(copy.BArtDMin(2), 100.0f);
    EXPECT_FLOAT_EQ(copy.BArtDMax(2), 0.0f);
    for (float v : {copy.GflBArt(2), copy.dgBArt(2), copy.BHDoBArt(2), copy.Fkt2BArt(2), copy.Fkt1BArt(2)})
        EXPECT_EQ(v, 0.0f);
    EXPECT_NEAR(copy.GflGesamt, copy.GflBArt(1), 1e-6);
    for (int t = 1; t <= 42; ++t) {
        EXPECT_GT(trees(t).WmZuwachs, 0.0f);
        if (t > 1) {
            EXPECT_LE(trees(t - 1).BHD, trees(t).BHD);
        }
    }
    EXPECT_GE(trees(1).BHD, copy.BArtDMin(1));
    EXPECT_EQ(trees(42).BHD, copy.BArtDMax(1));
}
