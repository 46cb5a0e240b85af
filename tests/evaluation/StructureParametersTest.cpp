// The class getters of the structure analysis on one hand-made record (survey 1, species Fi and Ta, the
// 26 cm class), and the axis captions.
#include "common/TestSupport.h"

#include "evaluation/StructureParameters.h"
#include "foundation/OpenField.h"
#include "foundation/StructureChoices.h"
#include "foundation/SurveyRecords.h"
#include "platform/VbTypes.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

class StructureParameters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gBestand.nAufn = 2;
        gBestand.nBArt = 2;
        gBestand.KeyBArt(1) = QStringLiteral("Fi");
        gBestand.KeyBArt(2) = QStringLiteral("Ta");
        gBestand.mBHD(6) = 26.0;
        stand.ReDim(0, 2, 0, 2);
        periods.ReDim(0, 2, 0, 2);
        for (int b = 1; b <= 2; ++b) {
            Aufnahme &a = stand(1, b);
            a.mBHD(6) = 26;
            a.nBHDvDf(6) = 5;
            a.nBHDnDf(6) = 3;
            a.nNTZ(6) = 2;
            periods(1, b).iR(6) = 0.5f;
            periods(1, b).nNutz(6) = 1;
            periods(1, b).nMort(6) = 1;
            periods(1, b).rNTZ(6) = 0.8;
        }
        gBArtVolDat.ReDim(0, 2);
        gBArtVolDat(1).vStuf(6) = 0.5;
        gBArtVolDat(2).vStuf(6) = 0.6;
        gHkGes.imod = 1;
        gHkGes.coef(1) = 30.0;
        gHkGes.coef(2) = -12.0;
        gHkGes.coef(3) = 1.0;
        gProgSet.bBArtGruppen = vbFalse;
        gProgSet.sBArt = QStringLiteral("Fi");
    }

    double parameter(std::int16_t species, structureParameter::Parameter bpid)
    {
        return FnBPDatGet(1, species, 6, bpid, stand, periods);
    }

    VbArray2<Aufnahme> stand;
    VbArray2<Period> periods;
};

TEST_F(StructureParameters, StandBeforeOrAfterTheIntervention)
{
    EXPECT_EQ(parameter(1, structureParameter::TreeCount), 3.0);
    EXPECT_NEAR(parameter(1, structureParameter::BasalArea), 3 * 7.853975e-5 * 26 * 26, 1e-12);
    EXPECT_NEAR(parameter(1, structureParameter::Volume), 1.5, 1e-12);
    gProgSet.bnBHDvDf = vbTrue;
    EXPECT_EQ(parameter(1, structureParameter::TreeCount), 5.0);
    EXPECT_NEAR(parameter(1, structureParameter::Volume), 2.5, 1e-12);
    // Volumes only for the species that counts; stem numbers and basal area for every species.
    EXPECT_EQ(parameter(2, structureParameter::Volume), 0.0);
    EXPECT_EQ(parameter(2, structureParameter::TreeCount), 5.0);
    EXPECT_EQ(FniVGet(1, 2, 6, periods), 0.0);
}

TEST_F(StructureParameters, HarvestByTheNumberOfSurveys)
{
    EXPECT_NEAR(parameter(1, structureParameter::HarvestRate), 0.8, 1e-12);
    EXPECT_EQ(parameter(1, structureParameter::LeavingTrees), 2.0); // harvested and dead in the period
    gBestand.nAufn = 1;
    EXPECT_EQ(parameter(1, structureParameter::HarvestRate), 2.0); // harvested at the survey
    EXPECT_EQ(parameter(1, structureParameter::LeavingTrees), 2.0);
    // Heights and h/d come from the height curves, and a number no parameter has gives 0 as well.
    for (const structureParameter::Parameter bpid :
         {structureParameter::Height, structureParameter::HeightDiameterRatio,
          structureParameter::Parameter(12)})
        EXPECT_EQ(parameter(1, bpid), 0.0) << bpid;
}

TEST_F(StructureParameters, IncrementsOfOneTree)
{
    // Basal area: (52 - 0.5) * g * 0.5. Volume: on the height curve, from 25.5 to 26 cm.
    EXPECT_NEAR(FniGflGet(1, 1, 6, stand, periods), 51.5 * 7.853975e-5 * 0.5, 1e-12);
    const auto h = [](double d) { return 30.0 * std::exp(-12.0 / (d + 1.0)); };
    const double g = 7.853975e-5 * 26 * 26;
    const double dg = 7.853975e-5 * 52.5 * 0.5;
    const double dh = h(26) - h(25.5);
    EXPECT_NEAR(FniVGet(1, 1, 6, periods), dg * h(26) + g * dh + dg * dh, 1e-12);

    // Without growth both are 0, also on a curve whose pole lies at the class diameter.
    periods(1, 1).iR(6) = 0.0f;
    gHkGes.coef(3) = -26.0;
    EXPECT_EQ(FniGflGet(1, 1, 6, stand, periods), 0.0);
    EXPECT_EQ(FniVGet(1, 1, 6, periods), 0.0);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST(StructureCaptions, EveryParameterHasItsCaption)
{
    BSABPTextSet();
    ASSERT_EQ(gBPText1.UBound(), 10);
    ASSERT_EQ(gBPText2.UBound(), 4);
    ASSERT_EQ(gBPText3.UBound(), 6);
    EXPECT_EQ(gBPText1(2), QStringLiteral("Grundfläche (m²"));
    EXPECT_EQ(gBPText1(5), QStringLiteral("h/d"));
    EXPECT_EQ(gBPText1(10), QStringLiteral("Nutzungsraten (%/Jahr"));
    EXPECT_EQ(gBPText2(4), QStringLiteral("Kumulierte Grundfläche (m²/ha)"));
    EXPECT_EQ(gBPText3(3), QStringLiteral("Durchmesserzuwachs (cm /Jahr)"));
    EXPECT_EQ(gBPText3(6), QStringLiteral("Einwuchsraten (%/Jahr)"));
}

} // namespace
