// The records behind the plan evaluation window: the table of the shown period, the read-back of edited
// harvests, the re-projection of one period and the save of the edited plan.
#include "harvest/PlanEvaluation.h"

#include "common/DatabaseTestSupport.h"
#include "common/StoredPlanFixture.h"
#include "common/TestSupport.h"
#include "database/ModdbManagResults.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/SimulatedCoefficients.h"
#include "harvest/PlanRecords.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

class PlanEvaluationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        stored = storeEvaluationPlan(folder);
        eval.NTZEvalDatGet();
        eval.TblEingabe();
    }

    // Evaluates the shown period as the window does after reading the grid.
    void evaluate()
    {
        eval.NTZDatChange();
        eval.NTZEvaluate();
        eval.NTZDatReChange();
    }

    // The harvest column of the table with some rows changed (rows from 1).
    QStringList harvestTexts(const std::vector<std::pair<int, QString>> &changes) const
    {
        QStringList texts;
        for (int r = 1; r <= eval.nTblZeilen; ++r)
            texts << eval.TblDat(6, r);
        for (const auto &[row, text] : changes)
            texts[row - 1] = text;
        return texts;
    }

    QStringList storedPlanRows()
    {
        Connection reader;
        reader.setDatabasePath(folder.file(dbtZEFFileName));
        reader.open();
        return tableRows(reader, QStringLiteral("Nutzung"),
                         {QStringLiteral("KeyBArt"), QStringLiteral("PrognoseJahr"), QStringLiteral("mBHD"),
                          QStringLiteral("nRBHD"), QStringLiteral("npBHD"), QStringLiteral("nSNTZ")});
    }

    TempProgramFolder folder;
    VbArray2<Nutzung> stored;
    PlanEvaluation eval;
};

} // namespace

TEST_F(PlanEvaluationTest, TableNumbersRowsBySpeciesAndClassWithTheDifferenceOfTheShownTexts)
{
    ASSERT_EQ(eval.nTblZeilen, 2 * fixtureClasses(1));
    EXPECT_EQ(eval.TblDat(0, 1), "1");
    EXPECT_EQ(eval.TblDat(1, 1), "Fi");
    EXPECT_EQ(eval.TblDat(0, 8), "8");
    EXPECT_EQ(eval.TblDat(1, 8), "Ta");
    EXPECT_EQ(eval.TblDat(2, 8), "6");
    // Species "Ta", class 7: 30 cm, 12.5 stems before the harvest, 13 projected, target 13.
    EXPECT_EQ(eval.TblDat(2, 14), "30");
    EXPECT_EQ(eval.TblDat(3, 14), "13");
    EXPECT_EQ(eval.TblDat(4, 14), "12.5");
    EXPECT_EQ(eval.TblDat(5, 14), "13");
    EXPECT_EQ(eval.TblDat(6, 14), "1");
    EXPECT_EQ(eval.TblDat(7, 14), "0");
    EXPECT_EQ(eval.TblDat(7, 1), "-7.5"); // 11.5 - 19

    // A text the table wrote reads back to the same value.
    for (const double v : {12.5, 0.1, 1e-7, 123456.75, double(0.3f)})
        EXPECT_EQ(PlanEvaluation::tableValue(PlanEvaluation::tableNumber(v)), v);
}

TEST_F(PlanEvaluationTest, ReadBackChecksEachHarvestAgainstItsOwnStemsBeforeTheHarvest)
{
    const QString question = QStringLiteral("Beim BHD 30 die Maximale Nutzung = 12,5 überschritten");
    struct Case
    {
        QString text;
        std::optional<int> answer; // the answer to the question, when one is expected
        QString prompt;
        int errIn;
        double harvest; // of "Ta", class 7 (row 14)
    };
    const Case cases[] = {
        {QStringLiteral("12.5"), std::nullopt, {}, 0, 12.5},
        {QStringLiteral("12,5"), std::nullopt, {}, 0, 12.5}, // typed with the comma, under any locale
        {QStringLiteral("13"), vbYes, question, 0, 12.5}, // above "Ta"'s 12.5, below "Fi"'s 17
        {QStringLiteral("20"), vbNo, question, 1, 1.0},
        {QStringLiteral("20"), vbCancel, question, 1, 1.0},
        {QString(), std::nullopt, {}, 0, 0.0},
        {QStringLiteral("1.2.3"), vbOK, QStringLiteral("Keine gültige Zahl: 1.2.3"), 1, 1.0},
        {QStringLiteral("."), vbOK, QStringLiteral("Keine gültige Zahl: ."), 1, 1.0},
        {QStringLiteral("1.234,5"), vbOK, QStringLiteral("Keine gültige Zahl: 1.234,5"), 1, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ScriptedDialogs dialogs;
        setDialogService(&dialogs);
        eval.NTZEvalTab(1, 1).nSNTZ(3) = 1.0;
        eval.NTZEvalTab(1, 2).nSNTZ(7) = 1.0;
        if (c.answer)
            dialogs.answerMsgBox(*c.answer);

        std::int16_t ErrIn = 0;
        eval.NTZAktualisieren(harvestTexts({{3, QStringLiteral("4")}, {14, c.text}}), ErrIn);

        EXPECT_EQ(ErrIn, c.errIn);
        EXPECT_EQ(dialogs.prompts(), c.prompt.isEmpty() ? QStringList() : QStringList {c.prompt});
        EXPECT_EQ(eval.NTZEvalTab(1, 2).nSNTZ(7), c.harvest);
        EXPECT_EQ(eval.NTZEvalTab(1, 1).nSNTZ(3), 4.0); // an earlier row stays accepted
        EXPECT_TRUE(dialogs.allAnswersUsed());
        setDialogService(&scriptedDialogs());
    }
}

TEST_F(PlanEvaluationTest, RefusalStopsTheReadBackBeforeLaterRows)
{
    scriptedDialogs().answerMsgBox(vbNo);
    std::int16_t ErrIn = 0;
    eval.NTZAktualisieren(harvestTexts({{3, QStringLiteral("99")}, {4, QStringLiteral("2")}}), ErrIn);
    EXPECT_EQ(ErrIn, 1);
    EXPECT_EQ(eval.NTZEvalTab(1, 1).nSNTZ(3), 1.0);
    EXPECT_EQ(eval.NTZEvalTab(1, 1).nSNTZ(4), 1.0);
}

TEST_F(PlanEvaluationTest, PeriodOneIsReprojectedFromTheStoredStandWithEachSpeciesCoefficients)
{
    eval.NTZEvalTab(1, 1).nSNTZ(3) = 4.0;
    evaluate();
    const ldbNTZ &fi = eval.NTZEvalTab(1, 1);
    const ldbNTZ &ta = eval.NTZEvalTab(1, 2);
    // "Fi" stays: the stems left after the harvest, ingrowth in class 1.
    EXPECT_EQ(fi.nPBHD(1), 11.0 + 3.0);
    EXPECT_EQ(fi.nPBHD(3), 13.0 - 4.0);
    EXPECT_EQ(fi.nPBHD(7), 17.0 - 1.0);
    // "Ta" moves up one class: class k gets what stood in class k - 1 after the harvest.
    EXPECT_EQ(ta.nPBHD(1), 3.0);
    EXPECT_EQ(ta.nPBHD(2), 21.0);
    EXPECT_EQ(ta.nPBHD(7), 26.0 - 1.0);
    EXPECT_EQ(fi.nRBHD(3), 13.0);
    EXPECT_EQ(fi.nStuf, fixtureClasses(1));
    EXPECT_EQ(eval.NTZEvalDat(1, 1).nNBHD(3), 9.0f);
}

TEST_F(PlanEvaluationTest, LaterPeriodIsRebuiltFromThePeriodBeforeAsTheWindowHoldsIt)
{
    for (int k = 1; k <= fixtureClasses(2); ++k)
        eval.NTZEvalTab(2, 1).nPBHD(k) = 100.0 + k;
    eval.NTZEvalTab(2, 1).nEinw(1) = 5.0;
    giPrognAktuell = 3;
    evaluate();

    const Nutzung &D = eval.NTZEvalDat(3, 1);
    EXPECT_EQ(D.nStuf, fixtureClasses(2) + 2);
    EXPECT_EQ(D.mBHD(D.nStuf), 6.0f + 4.0f * (D.nStuf - 1));
    for (int k = 1; k <= fixtureClasses(2); ++k)
        EXPECT_EQ(D.nRBHD(k), float(100 + k)) << k;
    const ldbNTZ &T = eval.NTZEvalTab(3, 1);
    EXPECT_EQ(T.nStuf, fixtureClasses(3)); // the table keeps its classes
    EXPECT_EQ(T.nRBHD(2), 102.0);
    EXPECT_EQ(T.nPBHD(2), 102.0 - 1.0);
    // The ingrowth of the period before, shown in class 1 only.
    EXPECT_EQ(T.nPBHD(1), 101.0 + 5.0);
    EXPECT_EQ(T.nEinw(1), 5.0);
    for (int k = 2; k <= D.nStuf; ++k)
        EXPECT_EQ(T.nEinw(k), 0.0) << k;
}

TEST_F(PlanEvaluationTest, SimulatedPlanUsesTheCoefficientsOfItsOwnRun)
{
    // A store of another field's run is not this plan's: the stored coefficients count.
    const QString field = gBestand.KeyFeld;
    gBestand.KeyFeld = QStringLiteral("Feld B");
    storeSimulatedCoefficients(1, fixtureCoefficients(false, false));
    gBestand.KeyFeld = field;
    evaluate();
    EXPECT_EQ(eval.NTZEvalTab(1, 1).nPBHD(1), 11.0 + 3.0);
    EXPECT_EQ(eval.NTZEvalTab(1, 1).nPBHD(3), 13.0 - 1.0);

    // This field's run: "Fi" moves up as simulated.
    storeSimulatedCoefficients(1, fixtureCoefficients(false, false));
    evaluate();
    EXPECT_EQ(eval.NTZEvalTab(1, 1).nPBHD(1), 3.0);
    EXPECT_EQ(eval.NTZEvalTab(1, 1).nPBHD(3), 12.0 - 1.0);
}

TEST_F(PlanEvaluationTest, SaveStoresEveryPeriodFollowingFromTheEdits)
{
    giPrognAktuell = 2;
    evaluate();
    eval.NTZEvalTab(3, 1).nSNTZ(2) = 1000.0; // above any re-projected stems
    const std::int16_t shown = giPrognAktuell;

    ASSERT_EQ(eval.saveEditedPlan(), PlanEvaluation::SaveResult::Stored);
    EXPECT_EQ(giPrognAktuell, shown);

    VbArray2<ldbNTZ> back;
    dbNTZOpen(back);
    for (int s = 1; s <= 2; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(back(1, s).nStuf, fixtureClasses(1));
        EXPECT_EQ(back(2, s).nStuf, fixtureClasses(2));
        // Earlier periods keep the classes the window shows; the last one has two more than the one before.
        EXPECT_EQ(back(3, s).nStuf, fixtureClasses(3));
        EXPECT_EQ(back(4, s).nStuf, fixtureClasses(3) + 2);
        for (int p = 3; p <= 4; ++p)
            for (int k = 1; k <= back(p - 1, s).nStuf; ++k)
                EXPECT_EQ(back(p, s).nRBHD(k), back(p - 1, s).nPBHD(k)) << p << " " << k;
    }
    // "Fi" stays in its classes: the cut harvest leaves no stem in class 2.
    EXPECT_EQ(back(3, 1).nSNTZ(2), back(3, 1).nRBHD(2));
    EXPECT_EQ(back(3, 1).nPBHD(2), 0.0);
    EXPECT_EQ(eval.NTZEvalTab(3, 1).nSNTZ(2), back(3, 1).nRBHD(2));
}

TEST_F(PlanEvaluationTest, SaveBeforeAnyEvaluationLeavesTheStoredPlan)
{
    const QStringList before = storedPlanRows();
    eval.NTZEvalTab(2, 1).nSNTZ(2) = 5.0;
    EXPECT_EQ(eval.saveEditedPlan(), PlanEvaluation::SaveResult::NothingToStore);
    EXPECT_EQ(storedPlanRows(), before);
}

TEST(PlanEvaluationPreset, StemsAfterTheHarvestAreNotClamped)
{
    VbArray2<Nutzung> records(0, 2, 0, 1);
    Nutzung &r = records(2, 1);
    r.nStuf = 3;
    const float before[] = {10.0f, 4.0f, 0.0f};
    const float harvest[] = {2.5f, 4.0f, 1.0f};
    for (int k = 1; k <= 3; ++k) {
        r.nRBHD(k) = before[k - 1];
        r.nSNTZ(k) = harvest[k - 1];
    }
    r.nNBHD(4) = 9.0f;
    FnBProgPreset(2, 1, records);
    EXPECT_EQ(r.nNBHD(1), 7.5f);
    EXPECT_EQ(r.nNBHD(2), 0.0f);
    EXPECT_EQ(r.nNBHD(3), -1.0f);
    EXPECT_EQ(r.nNBHD(4), 9.0f); // beyond the record's classes
}
