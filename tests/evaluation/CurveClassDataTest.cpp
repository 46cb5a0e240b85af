#include "evaluation/CurveClassData.h"
#include "SurveyPathHarness.h"
#include "common/FieldFixtures.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

using Counts = std::map<int, std::int16_t>;

TEST(CurveClassData, leavingTreesByKindGoToTheSurveyOfTheirHarvestOrTheStartOfTheirPeriod)
{
    TempProgramFolder folder;
    openFixtureField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"});
    // Fi: tree 2 harvested at survey 2 (class 5), tree 4 at survey 3 (class 5); trees 3 (class 6) and 9
    // (class 8, on survey 2's date) left otherwise in the first period, tree 5 ("10", class 3) in the
    // second. Reasons "0" and "" and a date on the previous survey's date do not count.
    const Counts first {{6, 1}, {8, 1}};
    struct Case
    {
        leavingKind::Kind kind;
        Counts record1, record2, record3;
    };
    const Case cases[] = {
        {leavingKind::None, {}, {}, {}},
        {leavingKind::Planned, {}, {{5, 1}}, {{5, 1}}},
        {leavingKind::Random, first, {{3, 1}}, {}},
        {leavingKind::All, first, {{3, 1}, {5, 1}}, {{5, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        gPlanParameter.AusscheidArt = c.kind;
        VbArray2<Aufnahme> a(0, 3, 0, 3);
        for (std::int16_t i = 2; i <= 3; ++i)
            FnAusScheidenDatGet(i, 1, a);
        EXPECT_EQ(nonZero(a(1, 1).nBHDvDf), c.record1);
        EXPECT_EQ(nonZero(a(2, 1).nBHDvDf), c.record2);
        EXPECT_EQ(nonZero(a(3, 1).nBHDvDf), c.record3);
        EXPECT_EQ(a(1, 1).nStuf, c.record1.empty() ? 0 : c.record1.rbegin()->first);
        EXPECT_EQ(a(2, 1).nStuf, c.record2.empty() ? 0 : c.record2.rbegin()->first);
    }
}

TEST(CurveClassData, comparisonSpeciesAreReadWithoutHarvestCountsOnTheLimitsOfTheirPosition)
{
    TempProgramFolder folder;
    openFixtureField(QStringLiteral("one_survey"), QStringLiteral("Einzel"), {"Fi", "Ta", "Ki"});
    gBestand.nBArt2 = 3;
    gBestand.KeyBArt2(1) = QStringLiteral("Fi");
    gBestand.KeyBArt2(3) = QStringLiteral("Bu");
    gBestand.BArtDMin(3) = 12.0f;
    gBestand.nStuf = 12;
    VbArray2<Aufnahme> a(0, 1, 0, 3);
    VbArray<baum> trees;

    xBaumNBGet(1, 1, QStringLiteral("Fi"), trees, a);
    EXPECT_EQ(nonZero(a(1, 1).nBHDvDf), (Counts {{1, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 1}, {8, 1}, {30, 1}}));
    EXPECT_EQ(nonZero(a(1, 1).nBHDnDf), (Counts {{1, 1}, {4, 1}, {6, 1}, {7, 1}, {8, 1}, {30, 1}}));
    EXPECT_TRUE(nonZero(a(1, 1).nNTZ).empty());
    EXPECT_EQ(a(1, 1).nStuf, 30);
    EXPECT_EQ(a(1, 1).nBaumGelesen, 8);
    EXPECT_EQ(a(1, 1).iDatenQuelle, surveySource::CaliperedTrees);
    EXPECT_EQ(gBestand.nStuf, 12); // the field's class count stays

    // 20 cm on the grid of position 3 (from 12 cm) is class 3.
    xBaumNBGet(1, 3, QStringLiteral("Bu"), trees, a);
    EXPECT_EQ(nonZero(a(1, 3).nBHDvDf), (Counts {{3, 1}}));
    EXPECT_EQ(a(1, 3).DMin, 12.0f);

    // No trees of the species: nStuf and the source stay as they were.
    xBaumNBGet(1, 2, QStringLiteral("Ei"), trees, a);
    EXPECT_EQ(a(1, 2).nStuf, 0);
    EXPECT_EQ(a(1, 2).iDatenQuelle, surveySource::None);
    EXPECT_EQ(a(1, 2).nBaumGelesen, 0);
    EXPECT_EQ(a(1, 2).DMin, 4.0f);
    a(1, 2).nStuf = 7;
    xBaumNBGet(1, 2, QStringLiteral("Ei"), trees, a);
    EXPECT_EQ(a(1, 2).nStuf, 7);
}

TEST(CurveClassData, comparisonTallyCountsReadEveryCollectiveAndKeepStayingAndLeavingApart)
{
    TempProgramFolder folder;
    openFixtureField(QStringLiteral("tally_survey"), QStringLiteral("Strich"), {"Fi", "Ta"});
    gBestand.nBArt2 = 1;
    gBestand.KeyBArt2(1) = QStringLiteral("Ta");
    VbArray2<Aufnahme> a(0, 1, 0, 1);
    znStrichlistGet(1, 1, a);
    EXPECT_EQ(nonZero(a(1, 1).nStrichlBB), (Counts {{1, 1}, {2, 7}, {3, 5}, {4, 4}, {30, 1}}));
    EXPECT_EQ(nonZero(a(1, 1).nStrichlAB), (Counts {{2, 2}}));
    EXPECT_EQ(a(1, 1).iStrichMax, 30);
    EXPECT_EQ(a(1, 1).iDatenQuelle, surveySource::None);
}
