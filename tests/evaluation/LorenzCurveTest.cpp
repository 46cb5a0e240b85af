// Lorenz curves and homogeneity indices of small stand tables on classes of 6, 10 and 14 cm (4 cm wide).
#include "common/TestSupport.h"

#include "evaluation/LorenzCurve.h"
#include "foundation/FittedFunctions.h"
#include "foundation/OpenField.h"
#include "foundation/SharedChoices.h"
#include "foundation/StructureChoices.h"
#include "foundation/SurveyRecords.h"
#include "platform/VbTypes.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

class LorenzCurve : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gBestand.nBArt = 2;
        gBestand.KeyBArt(1) = QStringLiteral("Fi");
        gBestand.KeyBArt(2) = QStringLiteral("Ta");
        gBestand.StufBreite = 4;
        gBestand.nStuf = 3;
        for (int k = 1; k <= 3; ++k)
            gBestand.mBHD(k) = 2.0 + 4 * k;
        gProgSet.bBArtGruppen = vbTrue;
        gAnalyseWahl.LorenzBasis = stockReference::BasalArea;
        setSurveys(1);
    }

    void setSurveys(int n)
    {
        gBestand.nAufn = std::int16_t(n);
        for (int a = 1; a <= n; ++a)
            gBestand.AufnDatum(a) = Date::fromYmd(1990 + 5 * a, 6, 1);
        stand.ReDim(0, n, 0, 2);
        graph.ReDim(0, n, 0, 3);
        for (int a = 1; a <= n; ++a)
            for (int b = 1; b <= 2; ++b)
                stand(a, b).nStuf = 3;
    }

    // All trees of species b in survey a, classes 1..3; the trees left standing differ, and must not count.
    void trees(int a, int b, std::array<std::int16_t, 3> counts)
    {
        for (int k = 1; k <= 3; ++k) {
            stand(a, b).nBHDvDf(k) = counts[size_t(k - 1)];
            stand(a, b).nBHDnDf(k) = 1;
        }
    }

    // Runs the curve in both modes: the index of survey 1 by the H value and by the G index.
    std::pair<double, double> indices(std::int16_t &err)
    {
        gAnalyseWahl.LorenzModus = homogeneityMeasure::HValue;
        gHomogenIndex(1) = 9.0;
        FnHomogenIndex(stand, graph, err);
        const double h = gHomogenIndex(1);
        gAnalyseWahl.LorenzModus = homogeneityMeasure::GIndex;
        gHomogenIndex(1) = 9.0;
        points = FnHomogenIndex(stand, graph, err);
        return {h, gHomogenIndex(1)};
    }

    VbArray2<Aufnahme> stand;
    VbArray2<xyDat> graph;
    std::int16_t points = 0;
};

struct CurveCase
{
    const char *name;
    std::array<std::int16_t, 3> fi;
    std::array<std::int16_t, 3> ta;
    bool pooled;
    std::vector<xyDat> curve;
    double h; // 0: not formed
    double g;
};

TEST_F(LorenzCurve, CumulatesEveryOccupiedClassFromZeroToTheFullStand)
{
    // Each point adds an occupied class's shares of the trees and of the basal area 7.853975e-5 * d^2 (a
    // 32-bit value): "no gap" has 2, 1, 1 trees of 6, 10, 14 cm, so 50 % of the trees and
    // 2 * 36 / (72 + 100 + 196) = 19.565 % of the basal area. H = 100 SX / (SX - SY) / (n * 4) over the
    // points before (100, 100), G = the trapezoid area under the curve / 5000 summed in 32 bits.
    // Recomputed independently in double precision.
    const CurveCase cases[] = {
        // All trees in one class: the diagonal, no H value (its sums are equal), G = 1.
        {"one class", {0, 0, 5}, {0, 0, 0}, true, {{0, 0}, {100, 100}}, 0.0, 1.0},
        {"no gap",
         {2, 1, 0},
         {0, 0, 1},
         true,
         {{0, 0}, {50, 19.565218231898218}, {75, 46.73913029468363}, {100, 100}},
         17.746913792044925,
         0.6304347515106201},
        {"gap",
         {2, 0, 1},
         {0, 0, 0},
         true,
         {{0, 0}, {66.66666666666667, 26.865672434260016}, {100, 100}},
         20.937500416882028,
         0.6019900441169739},
        // Only Fi counts: Ta's trees stay out.
        {"one species",
         {2, 0, 1},
         {0, 4, 0},
         false,
         {{0, 0}, {66.66666666666667, 26.865672434260016}, {100, 100}},
         20.937500416882028,
         0.6019900441169739},
    };
    for (const CurveCase &c : cases) {
        SCOPED_TRACE(c.name);
        setSurveys(1);
        gProgSet.bBArtGruppen = c.pooled ? vbTrue : vbFalse;
        gProgSet.sBArt = QStringLiteral("Fi");
        trees(1, 1, c.fi);
        trees(1, 2, c.ta);
        std::int16_t err = 0;
        const auto [h, g] = indices(err);
        EXPECT_EQ(err, 0);
        EXPECT_NEAR(h, c.h, 1e-9);
        EXPECT_NEAR(g, c.g, 1e-7);
        const int n = int(c.curve.size());
        EXPECT_EQ(points, n);
        ASSERT_GE(graph.UBound(2), n);
        for (int k = 1; k <= graph.UBound(2); ++k) {
            const xyDat expected = c.curve[size_t(std::min(k, n) - 1)];
            EXPECT_NEAR(graph(1, k).x, expected.x, 1e-9) << k;
            EXPECT_NEAR(graph(1, k).y, expected.y, 1e-6) << k;
        }
    }
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
}

TEST_F(LorenzCurve, VolumeBasisUsesTheSingleTreeVolumes)
{
    gAnalyseWahl.LorenzBasis = stockReference::Volume;
    gBArtVolDat.ReDim(0, 2);
    gBArtVolDat(1).vStuf(1) = 0.01;
    gBArtVolDat(1).vStuf(2) = 0.02;
    gBArtVolDat(1).vStuf(3) = 0.1;
    trees(1, 1, {2, 0, 1});
    std::int16_t err = 0;
    const auto [h, g] = indices(err);
    EXPECT_NEAR(graph(1, 2).y, 100.0 / 6.0, 1e-9);
    EXPECT_NEAR(h, 100.0 / 6.0, 1e-9);
    EXPECT_NEAR(g, 0.5, 1e-7);

    // Without volumes there is no curve, and the user is told why.
    gBArtVolDat(1).vStuf.fill(0.0);
    scriptedDialogs().answerMsgBox(vbOK);
    gHomogenIndex(1) = 3.0;
    FnHomogenIndex(stand, graph, err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(scriptedDialogs().msgBoxes().back().prompt,
              QStringLiteral("Keine Lorenzkurve für die Aufnahme vom 01.06.1995: Für die Bäume liegen keine "
                             "Volumen vor."));
    EXPECT_EQ(gHomogenIndex(1), 0.0);
}

// An empty survey chosen stops the run there and says why; not chosen, it gets no curve and no index,
// and the surveys around it get theirs (none chosen: the last one is).
TEST_F(LorenzCurve, AnEmptySurveyStopsTheCurvesOnlyWhenItIsChosen)
{
    for (const std::int16_t chosen : {2, 3, 0}) {
        SCOPED_TRACE(chosen);
        setSurveys(3);
        trees(1, 1, {1, 1, 1});
        trees(3, 2, {1, 0, 2});
        giAufnAktuell = chosen;
        gAnalyseWahl.LorenzModus = homogeneityMeasure::GIndex;
        gHomogenIndex(3) = 0.7;
        const size_t told = scriptedDialogs().msgBoxes().size();
        if (chosen == 2)
            scriptedDialogs().answerMsgBox(vbOK);
        std::int16_t err = 0;
        FnHomogenIndex(stand, graph, err);
        EXPECT_EQ(err, chosen == 2 ? 1 : 0);
        // The first survey keeps its curve and index; the empty one gets neither.
        EXPECT_EQ(graph(1, 4), (xyDat {100, 100}));
        EXPECT_GT(gHomogenIndex(1), 0.0);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(graph(2, k), xyDat {});
        EXPECT_EQ(gHomogenIndex(2), 0.0);
        if (chosen == 2) {
            ASSERT_EQ(scriptedDialogs().msgBoxes().size(), told + 1);
            const auto &box = scriptedDialogs().msgBoxes().back();
            // In the words of every view with nothing to show, for all species together.
            EXPECT_EQ(box.prompt,
                      QStringLiteral(" Diese Darstellung hat nichts zu zeigen: Die Aufnahme vom "
                                     "01.06.2000 enthält keine Bäume."));
            EXPECT_EQ(box.buttons, vbOKOnly | vbInformation);
            // The later survey is not reached.
            for (int k = 1; k <= 3; ++k)
                EXPECT_EQ(graph(3, k), xyDat {});
            EXPECT_EQ(gHomogenIndex(3), 0.0);
        } else {
            EXPECT_EQ(scriptedDialogs().msgBoxes().size(), told);
            // Survey 3: Ta with 1 and 2 trees of 6 and 14 cm, a third of the trees in the first class.
            EXPECT_NEAR(graph(3, 2).x, 100.0 / 3.0, 1e-9);
            EXPECT_EQ(graph(3, 3), (xyDat {100, 100}));
            EXPECT_GT(gHomogenIndex(3), 0.0);
        }
    }
}

} // namespace
