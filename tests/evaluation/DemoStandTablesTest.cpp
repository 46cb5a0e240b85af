// The survey evaluation of the five-survey demo field gives the stem numbers of the source data.
#include "common/FieldFixtures.h"
#include "common/TestSupport.h"

#include "database/DemoData.h"
#include "database/ModdbManag.h"
#include "evaluation/BaseData.h"
#include "foundation/Limits.h"
#include "foundation/OpenField.h"
#include "foundation/SurveyRecords.h"
#include "platform/VbTypes.h"

#include <gtest/gtest.h>

namespace {

int sumOver(const Aufnahme &a, const FixedArray<std::int16_t, maxClasses> Aufnahme::*counts)
{
    int sum = 0;
    for (int k = 1; k <= maxClasses; ++k)
        sum += (a.*counts)(k);
    return sum;
}

TEST(DemoStandTables, TheMixedForestHoldsTheSourceStemNumbers)
{
    TempProgramFolder folder;
    ASSERT_TRUE(openDemoField(mixedForestKey, {"Fi", "Ta", "Bu", "BAh", "Es"}));
    ASSERT_EQ(gBestand.nAufn, 5);

    VbArray2<Aufnahme> stand;
    VbArray2<Period> period;
    FnBasDatBerechnen(stand, period);
    ASSERT_EQ(gStatusFlags.bBasDatOK, vbTrue);

    // 1975, spruce: 24 trees before the harvest, 12 after it.
    EXPECT_EQ(sumOver(stand(1, 1), &Aufnahme::nBHDvDf), 24);
    EXPECT_EQ(sumOver(stand(1, 1), &Aufnahme::nBHDnDf), 12);
    // Per hectare on 0.16761 ha, rounded class by class.
    TrHektarWert(stand, period);
    EXPECT_EQ(sumOver(stand(1, 1), &Aufnahme::nBHDvDf), 144);
    EXPECT_EQ(sumOver(stand(1, 1), &Aufnahme::nBHDnDf), 72);
}

} // namespace
