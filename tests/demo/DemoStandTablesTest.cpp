// The survey evaluation of the five-survey demo field gives the stem numbers of the source data.
#include "common/TestSupport.h"

#include "database/DemoData.h"
#include "database/ModdbManag.h"
#include "evaluation/BaseData.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ModDatManag.h"
#include "foundation/ModGlobaldefinition.h"
#include "foundation/modAdoFM.h"
#include "platform/Recordset.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Runs the survey evaluation on the demo project from end to end and compares the spruce stems of
// the first survey with fixed numbers. The test builds the databases in a temporary folder,
// transfers the field to the working database and sets the class grid, species and plot areas in
// the globals by hand. FnBasDatBerechnen fills one record per survey and species from them.
// TrHektarWert then converts the same records in place, so the raw counts have to be checked
// before it runs.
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
    ASSERT_TRUE(addDemoProjectIfMissing(
        folder.path(), QDir::cleanPath(QDir(schemaDir()).filePath(QStringLiteral("../../../tools/demo")))));
    createMissingDatabases(folder.path());
    resetDataEnvironment();
    ASSERT_TRUE(FnInitDB());
    ASSERT_TRUE(TransferdbZEFToTZEF(mixedForestKey));

    // The default grid: classes of 4 cm with mid diameters from 6 cm up to 120 cm.
    gProgSet.DMin = 6.0f;
    gProgSet.DMax = 120.0f;
    gProgSet.BHDk = 4;
    gProgSet.AufnahmeStatus = 1;
    const QStringList species = {"Fi", "Ta", "Bu", "BAh", "Es"};
    gBestand.nBArt = std::int16_t(species.size());
    BestandInit(gBestand);
    gBestand.KeyFeld = mixedForestKey;
    gBestand.StufBreite = 4;
    for (int i = 1; i <= species.size(); ++i) {
        gBestand.KeyBArt(i) = species.at(i - 1);
        gBestand.BArtDMin(i) = 4.0f;
        gBestand.BArtDMax(i) = 120.0f;
    }
    gBestand.nStuf = 31;
    for (int k = 1; k <= maxClasses; ++k)
        gBestand.mBHD(k) = 6.0 + (k - 1) * 4.0;
    // The order by survey date makes index 1 the earliest survey, which the 1975 checks on
    // stand(1, 1) rely on.
    Recordset rs
        = FnRsOpen(DataEnv1.ConndbtZEF,
                   QStringLiteral("SELECT KeyAufnahme, Feldgroesse FROM Aufnahme ORDER BY KeyAufnahme"));
    for (; !rs.eof(); rs.moveNext()) {
        // The count is also the 1-based index of the new survey, so it is raised before the two
        // values are stored.
        ++gBestand.nAufn;
        gBestand.AufnDatum(gBestand.nAufn) = rs[u"KeyAufnahme"].toDate();
        gBestand.Feldgroesse(gBestand.nAufn) = rs[u"Feldgroesse"].toFloat();
    }
    rs.close();
    ASSERT_EQ(gBestand.nAufn, 5);
    gFniR.ReDim(0, gBestand.nBArt);

    VbArray2<Aufnahme> stand;
    VbArray2<Period> period;
    FnBasDatBerechnen(stand, period);
    ASSERT_EQ(gStatusFlags.bBasDatOK, vbTrue);

    // 1975, spruce: 24 trees before the harvest, 12 after it.
    EXPECT_EQ(sumOver(stand(1, 1), &Aufnahme::nBHDvDf), 24);
    EXPECT_EQ(sumOver(stand(1, 1), &Aufnahme::nBHDnDf), 12);
    // Per hectare on 0.16761 ha, rounded class by class.
    TrHektarWert(stand, period);
    // The total alone would give 24 / 0.16761 = 143.2, so 144 shows that each class is rounded
    // before the sum is taken.
    EXPECT_EQ(sumOver(stand(1, 1), &Aufnahme::nBHDvDf), 144);
    EXPECT_EQ(sumOver(stand(1, 1), &Aufnahme::nBHDnDf), 72);
}

} // namespace
