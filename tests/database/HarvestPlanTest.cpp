// The stored harvest plan: save, load back into the forecast periods and classes it came from, and
// the merge of all species.
#include "common/TestSupport.h"

#include "database/ModdbManagResults.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "platform/Recordset.h"
#include "platform/VbTypes.h"

#include <gtest/gtest.h>

namespace {

// A value of period p, species s, class k and array i, distinct everywhere and not exact in binary.
float planValue(int p, int s, int k, int i)
{
    // Reading the digits tells where a value came from: planValue(2, 1, 3, 4) is 4213.1, array 4,
    // period 2, species 1, class 3. The 0.1 is rounded by the cast to float, so a value that is
    // later widened to double still carries the 32-bit rounding.
    return static_cast<float>(1000 * i + 100 * p + 10 * s + k + 0.1);
}
double volumeOf(int s, int k)
{
    // Species 2 in class 3 gets 0.61. The expectations call this function again instead of
    // repeating numbers, so the stored products can be compared for exact equality.
    return 0.1 * s * k + 0.01;
}

// Sets up a field of two species, four forecast periods and five classes, and a plan with values
// in the first three classes. The tests change single plan entries or globals before they save or
// load.
class HarvestPlan : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createMissingDatabases(folder.path());
        // The connection only gets its path here and is not opened.
        DataEnv1.ConndbtZEF.setDatabasePath(folder.file(dbtZEFFileName));

        gBestand.nBArt = 2;
        gBestand.KeyBArt(1) = QStringLiteral("Fi");
        // The apostrophe would end a text literal if the key were put into SQL without quoting or
        // binding.
        gBestand.KeyBArt(2) = QStringLiteral("Ta'x");
        gBestand.nAufn = 2;
        gBestand.AufnDatum(1) = Date::fromYmd(1993, 5, 3);
        // The last survey is the base of the forecast years: 2003 gives 2008, 2013, 2018 and 2023
        // for periods 1 to 4.
        gBestand.AufnDatum(2) = Date::fromYmd(2003, 10, 12);
        gPlanParameter.nPrognose = 4;
        gProgSet.lPrognose = 10; // plays no part in the forecast years
        setGrid(6, 4, 5);

        gBArtVolDat.ReDim(0, 2);
        // Volumes go up to class 40, past the five classes of the grid, because one test plans up
        // to class 12.
        for (int s = 1; s <= 2; ++s)
            for (int k = 1; k <= 40; ++k)
                gBArtVolDat(s).vStuf(k) = volumeOf(s, k);

        plan.ReDim(0, 4, 0, 2);
        for (int p = 1; p <= 4; ++p)
            for (int s = 1; s <= 2; ++s) {
                Nutzung &r = plan(p, s);
                // The gap at period 2 shows whether a missing plan shifts the rows that follow it.
                r.nStuf = p == 2 && s == 2 ? 0 : 3; // species 2 has no plan for period 2
                for (int k = 1; k <= 3; ++k) {
                    r.mBHD(k) = static_cast<float>(gBestand.mBHD(k));
                    r.nRBHD(k) = planValue(p, s, k, 1);
                    r.nPBHD(k) = planValue(p, s, k, 2);
                    r.nPlwk(k) = planValue(p, s, k, 3);
                    r.nSNTZ(k) = planValue(p, s, k, 4);
                    r.nMort(k) = planValue(p, s, k, 5);
                    // Ingrowth is filled in for classes 2 and 3 as well, so that a save which kept
                    // it there would be noticed.
                    r.nEinw(k) = planValue(p, s, k, 6);
                    r.nNBHD(k) = planValue(p, s, k, 7); // not stored
                }
            }
    }

    // Sets the mid diameters to first + (k - 1) * width, for example 6, 10, 14, 18, 22 for (6, 4,
    // 5), together with the threshold diameter. The diameters already copied into the plan do not
    // follow a later call.
    void setGrid(double first, std::int16_t width, std::int16_t nStuf)
    {
        gProgSet.DMin = static_cast<float>(first);
        gBestand.StufBreite = width;
        gBestand.nStuf = nStuf;
        for (int k = 1; k <= nStuf; ++k)
            gBestand.mBHD(k) = first + (k - 1) * width;
    }

    // Reads the table over a connection separate from the one the save uses. Closing it first lets
    // a test call this more than once, and as a member the connection outlives the returned
    // recordset. Sorting by rowid keeps the order in which the rows were inserted.
    Recordset storedRows()
    {
        reader.close();
        reader.setDatabasePath(folder.file(dbtZEFFileName));
        reader.open();
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM Nutzung ORDER BY rowid"), reader);
        return rs;
    }

    TempProgramFolder folder;
    Connection reader;
    // Indexed by period, then species, both counted from 1; element 0 of either dimension stays
    // unused.
    VbArray2<Nutzung> plan;
};

} // namespace

TEST_F(HarvestPlan, SaveWritesFiveYearsPerPeriodAndIngrowthInClassOneOnly)
{
    dbNTZSave(plan);
    // State 0 is a closed connection: the save must not leave the database open behind it.
    EXPECT_EQ(DataEnv1.ConndbtZEF.state(), 0);

    Recordset rs = storedRows();
    // Four periods of two species with three classes would be 24 rows; period 2 of species 2 adds
    // none.
    ASSERT_EQ(rs.recordCount(), 21);
    // The recordset moves on in the step of the class loop, so a plan with nStuf 0 consumes no
    // row. This also pins the row order: period, then species, then class.
    for (int p = 1; p <= 4; ++p)
        for (int s = 1; s <= 2; ++s)
            for (int k = 1; k <= plan(p, s).nStuf; ++k, rs.moveNext()) {
                SCOPED_TRACE(testing::Message() << "p " << p << " s " << s << " k " << k);
                EXPECT_EQ(rs[u"KeyBArt"].toText(), gBestand.KeyBArt(s));
                EXPECT_EQ(rs[u"PrognoseJahr"].toInt16(), 2003 + 5 * p);
                EXPECT_EQ(rs[u"nStuf"].toInt16(), 3);
                EXPECT_EQ(rs[u"nEinw"].toFloat(), k == 1 ? planValue(p, s, 1, 6) : 0.0f);
                // The 32-bit count is widened before it is multiplied, and the comparison is
                // exact, so a product rounded to float on the way would fail here.
                EXPECT_EQ(rs[u"vEinw"].toDouble(),
                          k == 1 ? double(planValue(p, s, 1, 6)) * volumeOf(s, 1) : 0.0);
                EXPECT_EQ(rs[u"npBHD"].toFloat(), planValue(p, s, k, 2));
                EXPECT_EQ(rs[u"vSNTZ"].toDouble(), double(planValue(p, s, k, 4)) * volumeOf(s, k));
            }
}

TEST_F(HarvestPlan, LoadPutsRowsBackIntoTheirPeriodsAndClasses)
{
    // Diameter 10 is class 2 on the 4 cm grid but class 3 on the 2 cm grid, so the load has to
    // take the width from the field to put the rows back.
    for (const std::int16_t width : {std::int16_t(4), std::int16_t(2)}) {
        SCOPED_TRACE(width);
        setGrid(6, width, 5);
        // The diameters from SetUp belong to the 4 cm grid and must be rewritten before the save,
        // or the second pass would store 6, 10, 14 on a grid of 6, 8, 10.
        for (int p = 1; p <= 4; ++p)
            for (int s = 1; s <= 2; ++s)
                for (int k = 1; k <= 3; ++k)
                    plan(p, s).mBHD(k) = static_cast<float>(gBestand.mBHD(k));
        dbNTZSave(plan);

        VbArray2<ldbNTZ> loaded;
        dbNTZOpen(loaded);
        ASSERT_EQ(loaded.UBound(1), 4);
        ASSERT_EQ(loaded.UBound(2), 2);
        // No row was stored for this pair, so its record keeps the default values.
        EXPECT_EQ(loaded(2, 2), ldbNTZ {});
        for (int p = 1; p <= 4; ++p)
            for (int s = 1; s <= 2; ++s) {
                if (p == 2 && s == 2)
                    continue;
                SCOPED_TRACE(testing::Message() << "p " << p << " s " << s);
                const ldbNTZ &r = loaded(p, s);
                EXPECT_EQ(r.KeyBArt, gBestand.KeyBArt(s));
                // The year is held as the serial number of the date, 2008 for period 1, not as a
                // day within that year.
                EXPECT_EQ(r.PrognoseJahr, Date(2003 + 5 * p));
                EXPECT_EQ(r.nStuf, 3);
                for (int k = 1; k <= 3; ++k) {
                    const double v = volumeOf(s, k);
                    EXPECT_EQ(r.mBHD(k), gBestand.mBHD(k));
                    EXPECT_EQ(r.nRBHD(k), double(planValue(p, s, k, 1))) << "the 32-bit value, widened";
                    EXPECT_EQ(r.nPBHD(k), double(planValue(p, s, k, 2)));
                    EXPECT_EQ(r.nPlwk(k), double(planValue(p, s, k, 3)));
                    EXPECT_EQ(r.nSNTZ(k), double(planValue(p, s, k, 4)));
                    EXPECT_EQ(r.nMort(k), double(planValue(p, s, k, 5)));
                    EXPECT_EQ(r.nEinw(k), k == 1 ? double(planValue(p, s, 1, 6)) : 0.0);
                    EXPECT_EQ(r.vRBHD(k), double(planValue(p, s, k, 1)) * v);
                    EXPECT_EQ(r.vPBHD(k), double(planValue(p, s, k, 2)) * v);
                    EXPECT_EQ(r.vPlwk(k), double(planValue(p, s, k, 3)) * v);
                    EXPECT_EQ(r.vSNTZ(k), double(planValue(p, s, k, 4)) * v);
                    EXPECT_EQ(r.vMort(k), double(planValue(p, s, k, 5)) * v);
                    EXPECT_EQ(r.vEinw(k), k == 1 ? double(planValue(p, s, 1, 6)) * v : 0.0);
                }
            }
    }
}

TEST_F(HarvestPlan, LoadSkipsRowsThatFitNoPeriodOrClass)
{
    plan(1, 1).mBHD(2) = 0; // no diameter
    // On this grid class 40 has the mid diameter 6 + 39 * 4 = 162, while 170 would be class 42.
    plan(1, 1).mBHD(3) = 170; // beyond the 40th class
    dbNTZSave(plan);

    // Fewer periods now: the rows of periods 3 and 4 have no record.
    gPlanParameter.nPrognose = 2;
    VbArray2<ldbNTZ> loaded;
    dbNTZOpen(loaded);
    ASSERT_EQ(loaded.UBound(1), 2);
    EXPECT_EQ(loaded(1, 1).nStuf, 3) << "the stored class count";
    EXPECT_EQ(loaded(1, 1).nRBHD(1), double(planValue(1, 1, 1, 1)));
    EXPECT_EQ(loaded(1, 1).nRBHD(2), 0.0);
    EXPECT_EQ(loaded(1, 1).nRBHD(3), 0.0);
    // Class 3 of the next period arrives, so a row that does not fit is skipped alone and does not
    // end the load.
    EXPECT_EQ(loaded(2, 1).nRBHD(3), double(planValue(2, 1, 3, 1)));

    // A last survey in another year moves every forecast year off the periods.
    gBestand.AufnDatum(2) = Date::fromYmd(2004, 1, 1);
    // The periods now expect 2009 and 2014, but the rows say 2008 and 2013. The records are empty
    // afterwards, so a load also discards what the array held before.
    dbNTZOpen(loaded);
    EXPECT_EQ(loaded(1, 1), ldbNTZ {});
    EXPECT_EQ(loaded(2, 1), ldbNTZ {});
}

TEST_F(HarvestPlan, ClassCountOfTheFieldOnlyRises)
{
    // Species 1 reaches class 12 in period 1 only; its latest period has 3 classes.
    gBestand.nStuf = 10;
    plan(1, 1).nStuf = 12;
    // 50 cm is class 12 of the grid: (50 - 6) / 4 + 1.
    plan(1, 1).mBHD(12) = 50;
    dbNTZSave(plan);
    VbArray2<ldbNTZ> loaded;
    dbNTZOpen(loaded);
    EXPECT_EQ(loaded(1, 1).nStuf, 12);
    EXPECT_EQ(gBestand.nStuf, 10) << "the load compares only the latest period";

    // The latest period with 12 classes raises it.
    plan(4, 2).nStuf = 12;
    plan(4, 2).mBHD(12) = 50;
    dbNTZSave(plan);
    dbNTZOpen(loaded);
    EXPECT_EQ(gBestand.nStuf, 12);

    // Put back to 10, so that a rise to 12 can only come from the merge.
    gBestand.nStuf = 10;
    gProgSet.bBArtGruppen = vbTrue;
    VbArray<ldbNTZ> merged;
    NTZSort(loaded, merged);
    EXPECT_EQ(merged(1).nStuf, 12);
    EXPECT_EQ(gBestand.nStuf, 12) << "the merge raises it";
    gBestand.nStuf = 14;
    NTZSort(loaded, merged);
    EXPECT_EQ(gBestand.nStuf, 14);
}

TEST_F(HarvestPlan, MergeSumsOrPicksTheSpeciesByKey)
{
    dbNTZSave(plan);
    VbArray2<ldbNTZ> loaded;
    dbNTZOpen(loaded);
    // Changed in memory only, after the load: 11 stands against 10 in species 1.
    loaded(3, 2).mBHD(2) = 11; // a larger diameter in one species wins

    // The weights say which species enter the sums: 1 and 1 for the merge, a single 1 for a picked
    // key, and 0 and 0 for a key that matches none.
    struct Case
    {
        std::int16_t grouped;
        const char *key;
        double weightSpecies1, weightSpecies2;
    };
    const Case cases[] = {
        {vbTrue, "", 1, 1},    {vbFalse, "Ta'x", 0, 1},
        {vbFalse, "Fi", 1, 0}, {vbFalse, "fi", 0, 0}, // the key compares exactly
        {vbFalse, "Bu", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        gProgSet.bBArtGruppen = c.grouped;
        gProgSet.sBArt = QString::fromUtf8(c.key);
        VbArray<ldbNTZ> out;
        NTZSort(loaded, out);
        ASSERT_EQ(out.UBound(), 4);
        for (int p = 1; p <= 4; ++p) {
            const ldbNTZ &r = out(p);
            EXPECT_EQ(r.PrognoseJahr, Date(2003 + 5 * p));
            EXPECT_EQ(r.nStuf, 3);
            EXPECT_TRUE(r.KeyBArt.isEmpty());
            for (int k = 1; k <= 3; ++k) {
                const double w2 = p == 2 ? 0 : c.weightSpecies2;
                auto expected = [&](auto field) {
                    return c.weightSpecies1 * (loaded(p, 1).*field)(k) + w2 * (loaded(p, 2).*field)(k);
                };
                for (auto field : {&ldbNTZ::nRBHD, &ldbNTZ::nPBHD, &ldbNTZ::nPlwk, &ldbNTZ::nSNTZ,
                                   &ldbNTZ::nMort, &ldbNTZ::nEinw, &ldbNTZ::vRBHD, &ldbNTZ::vPBHD,
                                   &ldbNTZ::vPlwk, &ldbNTZ::vSNTZ, &ldbNTZ::vMort, &ldbNTZ::vEinw})
                    EXPECT_DOUBLE_EQ((r.*field)(k), expected(field)) << "p " << p << " k " << k;
                // The 11 is expected even when "Fi" or an unknown key is picked: the diameters are
                // the maximum over both species, whatever the selection.
                EXPECT_EQ(r.mBHD(k), p == 3 && k == 2 ? 11.0 : gBestand.mBHD(k));
            }
        }
    }

    // A period without rows of the first species carries no forecast year.
    loaded(4, 1) = {};
    VbArray<ldbNTZ> out;
    NTZSort(loaded, out);
    EXPECT_EQ(out(4).PrognoseJahr, Date());
    // The class count still comes from species 2, although the last case left a key selected that
    // matches neither species.
    EXPECT_EQ(out(4).nStuf, 3);
}

TEST_F(HarvestPlan, FailedSaveLeavesThePreviousPlan)
{
    dbNTZSave(plan);
    const int before = storedRows().recordCount();
    reader.close();

    // Volumes now exist for species 1 alone, which makes the save fail once it needs those of
    // species 2.
    gBArtVolDat.ReDim(0, 1);
    // This value belongs to the first row and would show up there if part of the failed save had
    // been kept.
    plan(1, 1).nRBHD(1) = 999;
    // The answer has to be queued before the call, because the error dialog comes up inside the
    // save.
    scriptedDialogs().answerError(Trap::Leave);
    dbNTZSave(plan);
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("dbNTZSave"));

    Recordset rs = storedRows();
    EXPECT_EQ(rs.recordCount(), before);
    // The old first row is still there, so neither the removal of the old plan nor any new row
    // took effect.
    EXPECT_EQ(rs[u"nRBHD"].toFloat(), planValue(1, 1, 1, 1));
}
