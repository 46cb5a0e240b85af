// The structure analysis of the five-survey demo field: the strength classes over the calendar years
// hold the whole stand, so that their values add up to the stand's totals over the diameter classes.
#include "common/DatabaseTestSupport.h"
#include "common/FieldFixtures.h"
#include "common/TestSupport.h"

#include "database/DemoData.h"
#include "database/ModdbManag.h"
#include "evaluation/StructureAnalysis.h"
#include "foundation/DataEnv1.h"
#include "foundation/FittedFunctions.h"
#include "foundation/OpenField.h"
#include "foundation/StructureChoices.h"
#include "platform/Connection.h"
#include "platform/VbTypes.h"

#include <gtest/gtest.h>

namespace {

const QStringList species = {"Fi", "Ta", "Bu", "BAh", "Es"};

class DemoStructure : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(openDemoField(mixedForestKey, species));
        // As a run leaves them: each species' upper limit its largest diameter (Fi 73.8 cm), the grid
        // 6 to 78 cm.
        VbArray<double> smallest;
        VbArray<double> largest;
        dbDMaxMinGet(smallest, largest);
        for (int b = 1; b <= gBestand.nBArt; ++b) {
            gBestand.BArtDMax(b) = float(largest(b));
            gBestand.MSTArt(b) = QStringLiteral("Brandel 1990");
        }
        gBestand.nStuf = 19;
        gProgSet.bnBHDvDf = vbTrue;
        gBestand.nSTK = 3;
        const std::int16_t limits[] = {0, 25, 50, 120};
        for (int i = 1; i <= 4; ++i)
            gBestand.STKGrenze(i) = limits[i - 1];
    }
    void TearDown() override { resetDataEnvironment(); }

    VbArray2<xyDat> analyse(structureView::View kind, structureParameter::Parameter bpid)
    {
        gAnalyseWahl.BSAIndex = kind;
        gAnalyseWahl.BPID = bpid;
        VbArray2<xyDat> graph;
        std::int16_t err = 1;
        FnBSAnalyse(graph, err);
        EXPECT_EQ(err, 0);
        return graph;
    }

    // The values of every survey: over the calendar years summed over the three strength classes
    // (CalendarYear), or over the diameter classes summed over the classes (Diameter).
    std::vector<double> sums(structureView::View kind, structureParameter::Parameter bpid)
    {
        const VbArray2<xyDat> graph = analyse(kind, bpid);
        std::vector<double> perSurvey(std::size_t(gBestand.nAufn), 0.0);
        for (int a = 1; a <= gBestand.nAufn; ++a)
            for (int j = 1; j <= graph.UBound(2); ++j)
                perSurvey[std::size_t(a - 1)] += graph(a, j).y;
        return perSurvey;
    }

    TempProgramFolder folder;
};

// Per survey and species (and all species pooled), tree number, basal area and volume of the three
// strength classes add up to the stand's totals of the diameter view, which no strength-class limit
// touches; per plot the tree numbers are also the trees calipered in the survey, counted in the
// working database.
TEST_F(DemoStructure, StrengthClassesAddUpToTheStandsTotals)
{
    Connection &working = DataEnv1.ConndbtZEF;
    working.open();
    for (const bool perHectare : {false, true}) {
        gProgSet.bxInHektar = perHectare ? vbTrue : vbFalse;
        for (int b = 0; b <= species.size(); ++b) {
            gProgSet.bBArtGruppen = b == 0 ? vbTrue : vbFalse;
            gProgSet.sBArt = b == 0 ? QString() : species.at(b - 1);
            for (const structureParameter::Parameter bpid :
                 {structureParameter::TreeCount, structureParameter::BasalArea, structureParameter::Volume}) {
                SCOPED_TRACE(testing::Message() << (perHectare ? "per ha, " : "per plot, ")
                                                << (b == 0 ? "pooled" : species.at(b - 1).toStdString())
                                                << ", parameter " << bpid);
                const std::vector<double> stand = sums(structureView::Diameter, bpid);
                const std::vector<double> strengthClasses = sums(structureView::CalendarYear, bpid);
                for (int a = 1; a <= gBestand.nAufn; ++a)
                    EXPECT_NEAR(strengthClasses[std::size_t(a - 1)], stand[std::size_t(a - 1)], 1e-9)
                        << "survey " << a;
                if (bpid != structureParameter::TreeCount || perHectare)
                    continue;
                for (int a = 1; a <= gBestand.nAufn; ++a) {
                    // Every demo tree is 5.8 cm or more, inside the grid from 4 cm.
                    const int calipered = intScalar(
                        working,
                        QStringLiteral(
                            "SELECT count(*) FROM Klupp k JOIN Baum t ON t.KeyFeld = k.KeyFeld AND "
                            "t.KeyBNr = k.KeyBNr WHERE k.KeyAufnahme = ? AND (? OR t.Baumart = ?)"),
                        {gBestand.AufnDatum(a), b == 0, gProgSet.sBArt});
                    EXPECT_EQ(stand[std::size_t(a - 1)], calipered) << "survey " << a;
                }
            }
        }
    }
}

// 2015, all species per hectare: the strongest class holds the five trees from 48 cm (55.1 to 73.8 cm),
// each alone in its class, 1 / 0.16761 ha = 5.97, rounded to 6 per class: 30 trees, the largest
// spruce among them.
TEST_F(DemoStructure, TheStrongestClassHoldsTheLargestTree)
{
    gProgSet.bxInHektar = vbTrue;
    gProgSet.bBArtGruppen = vbTrue;
    const VbArray2<xyDat> graph = analyse(structureView::CalendarYear, structureParameter::TreeCount);
    EXPECT_EQ(graph(5, 3).x, 2015.0);
    EXPECT_EQ(graph(5, 3).y, 30.0);
}

} // namespace
