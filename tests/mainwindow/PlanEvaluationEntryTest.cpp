// The main window's procedures that open the plan evaluation window (no control reaches them).
#include "foundation/OpenField.h"
#include "mainwindow/MDIFormZEF.h"
#include "platform/VbTypes.h"

#include "common/StoredPlanFixture.h"
#include "common/TestSupport.h"
#include "foundation/ErrorTrap.h"
#include "foundation/modOCcolor.h"
#include "harvest/windows/FrmBenutzerNTZEvaluate.h"
#include "platform/windows/Controls.h"

#include <QGroupBox>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// The main window with checks that fail on request.
class CheckedWindow : public MDIFormZEF
{
public:
    // Stands in for the real check and writes ErrIn only when asked to fail. Otherwise the
    // caller's start value decides, and the working copy stays as SetUp filled it.
    void GenParameterCheck(std::int16_t &ErrIn) override
    {
        ++checks;
        if (failGeneral)
            ErrIn = 1;
    }
    void NTZParameterCheck(std::int16_t &) override { ++checks; }

    bool failGeneral = false;
    // Counts both checks together: 2 means that each ran once.
    int checks = 0;
};

class PlanEvaluationEntry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        storeEvaluationPlan(folder);
        ModOCcolorSet(gOCFarbe);
        gStatusFlags.bStufFest = vbTrue; // the grid of the stored plan stays
        for (int p = 1; p <= 4; ++p)
            gPlanParameter.PrognoseJahr(p) = 0;
        // The stored plan was computed for the settings committed.
        commitRunEntries(&gPlanParameter);
        // The result takes the entry just committed, so this must follow commitRunEntries; with an
        // older entry the stored plan would not stand for the current settings.
        gOpenField.planResult.emplace().entry = gOpenField.planEntry;
        // The window was built before SetUp ran, so its working copies are filled here, once the
        // globals are complete.
        window.xProgSet = gProgSet;
        window.xStatusFlags = gStatusFlags;
        window.xPlanParameter = gPlanParameter;
    }

    TempProgramFolder folder;
    CheckedWindow window;
};

} // namespace

TEST_F(PlanEvaluationEntry, FailedCheckShowsFehlerAndNoWindow)
{
    window.failGeneral = true;
    scriptedDialogs().answerMsgBox(vbOK);
    window.ComUserNTZ_Click();
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {QStringLiteral(" Fehler")});
    // The second check runs even though the first has failed.
    EXPECT_EQ(window.checks, 2);
    EXPECT_EQ(gPlanParameter.PrognoseJahr(1), 0);
    EXPECT_TRUE(callTrace().join(u'\n').contains(QStringLiteral("[MDIFormZEF] Sub ComUserNTZ_Click()")));
}

TEST_F(PlanEvaluationEntry, CheckedRunSetsTheYearsClosesTheChartAndShowsTheWindowModally)
{
    // A QPointer turns null when its widget is deleted, so the test can tell a closed chart that
    // is gone from one merely hidden.
    QPointer<QWidget> chart = new QWidget;
    chart->setObjectName(QStringLiteral("frmOlectra"));
    gPlanParameter.bNTZEval = vbTrue;
    bool shown = false;
    // The checks inside run while the window is open; afterwards it is unloaded and could no
    // longer be examined.
    scriptedDialogs().answerModal([&](QWidget &w) {
        auto *evaluation = qobject_cast<FrmBenutzerNTZEvaluate *>(&w);
        shown = evaluation != nullptr;
        if (evaluation) {
            // Loaded afresh from the stored plan.
            EXPECT_EQ(evaluation->nTblZeilen, 2 * fixtureClasses(1));
            EXPECT_EQ(evaluation->TxtProg->text(), "2003");
        }
        return 0;
    });
    window.ProgBenutzerNTZ();

    EXPECT_TRUE(shown);
    EXPECT_TRUE(chart.isNull());
    // Steps of five years from the survey of 2003: 2008, 2013, 2018 and 2023.
    for (int p = 1; p <= 4; ++p)
        EXPECT_EQ(gPlanParameter.PrognoseJahr(p), 2003 + 5 * p) << p;
    EXPECT_EQ(gPlanParameter.bNTZGraphik, vbTrue);
    EXPECT_EQ(gPlanParameter.bNTZEval, vbFalse); // the window unloaded with its records

    // Once the checks are done they are not repeated.
    gStatusFlags.bBenutzerNTZOK = vbTrue;
    // Back to zero, so that only the second way in is counted. The window is still shown, hence
    // the further modal answer.
    window.checks = 0;
    scriptedDialogs().answerModal([](QWidget &) { return 0; });
    window.ComUserNTZ_Click();
    EXPECT_EQ(window.checks, 0);
}

TEST_F(PlanEvaluationEntry, TransferMarksThePlanChart)
{
    gPlanParameter.bNTZGraphik = vbFalse;
    window.NTZCheckTransfer();
    EXPECT_EQ(gPlanParameter.bNTZGraphik, vbTrue);
}

TEST_F(PlanEvaluationEntry, ComNTZIndex1LoadsTheWindowWithoutShowingIt)
{
    window.ComNTZ_Click(1);
    QWidget *loaded = window.loadedWindow(QStringLiteral("FrmBenutzerNTZEvaluate"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->isVisible());
    // The main window itself is not shown here, so isVisible would be false for every panel;
    // isHidden tells what was set on the panel itself.
    EXPECT_FALSE(window.FrmNutzung->isHidden());
    EXPECT_FALSE(window.FrameGenEinstellen->isHidden());
    EXPECT_TRUE(window.FramePLWEinstellen->isHidden());

    window.ComNTZ_Click(1);
    // The same pointer: a loaded window is used again, not built a second time.
    EXPECT_EQ(window.loadedWindow(QStringLiteral("FrmBenutzerNTZEvaluate")), loaded);
    window.unloadWindow(loaded);
    EXPECT_EQ(window.loadedWindow(QStringLiteral("FrmBenutzerNTZEvaluate")), nullptr);

    window.ComNTZ_Click(0);
    EXPECT_FALSE(window.FramePLWEinstellen->isHidden());
    EXPECT_TRUE(window.FrmNutzung->isHidden());
}
