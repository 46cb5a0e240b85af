// The plan evaluation window on a stored plan of two species and four periods: table, grid and chart
// of the shown period, evaluation from the grid, the period steps, saving and cancelling.
#include "harvest/windows/FrmBenutzerNTZEvaluate.h"
#include "platform/VbTypes.h"

#include "common/StoredPlanFixture.h"
#include "common/TestSupport.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/modGrafOlect.h"
#include "foundation/modOCcolor.h"
#include "platform/windows/Controls.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Each test gets its own program folder with the stored plan and a window already loaded on it.
// Most tests call the event handlers directly and never show the window. Grid rows are counted
// from 1 in the helpers, as classes are in the records, and columns from 0 as in the widget.
class EvaluationWindow : public ::testing::Test
{
protected:
    // The plan must be stored before Form_Load, which fills the table from it.
    void SetUp() override
    {
        storeEvaluationPlan(folder);
        ModOCcolorSet(gOCFarbe); // filled at start-up
        // The record is global and outlives the window of an earlier test. Cleared here, a vbTrue
        // found afterwards comes from loading the form.
        gPlanParameter.bNTZEval = vbFalse;
        window = std::make_unique<FrmBenutzerNTZEvaluate>();
        window->Form_Load();
    }

    // A cell without an item reads as empty text, so callers cannot tell a missing item from an
    // empty one.
    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = window->SSOleGridEvaluate->item(row - 1, column);
        return item ? item->text() : QString();
    }
    // Types into the harvest column as a user would. The row must already have an item there. The
    // projection and the chart do not follow until ComEvaluate_Click.
    void setHarvest(int row, const QString &text)
    {
        window->SSOleGridEvaluate->item(row - 1, 6)->setText(text);
    }
    QString caption(int column) const { return window->SSOleGridEvaluate->columnCaption(column); }
    // The displayed text of the whole grid, one string per row with its eight cells joined by
    // seven bars, so that two states can be compared at once.
    QStringList grid() const
    {
        QStringList rows;
        for (int r = 1; r <= window->SSOleGridEvaluate->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 8; ++c)
                cells << cell(r, c);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Declared before the window so that it is destroyed after it: the databases must outlast the
    // window that works on them.
    TempProgramFolder folder;
    std::unique_ptr<FrmBenutzerNTZEvaluate> window;
};

} // namespace

TEST_F(EvaluationWindow, OpensOnTheFirstPeriodWithItsTableAndChart)
{
    EXPECT_EQ(window->windowTitle(), "Nutzung");
    EXPECT_EQ(window->TxtProg->text(), "2003");
    EXPECT_EQ(gPlanParameter.bNTZEval, vbTrue);
    EXPECT_EQ(gPlanParameter.bUserNTZSave, vbFalse);
    // The blanks after "Nr." and "Baumart" belong to the captions, and the comparison is exact.
    const QStringList captions
        = {"Nr. ", "Baumart ", "BHD", "GGK", "N(2003)", "N(2008)", "Nutzung", "Differenz"};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(caption(c), captions[c]);
    // Two species of seven classes each, listed one after the other: Fi fills rows 1 to 7, Ta rows
    // 8 to 14.
    ASSERT_EQ(window->SSOleGridEvaluate->rowCount(), 14);
    EXPECT_EQ(cell(1, 0), "1");
    EXPECT_EQ(cell(1, 1), "Fi");
    EXPECT_EQ(cell(8, 0), "8");
    EXPECT_EQ(cell(8, 1), "Ta");
    EXPECT_EQ(cell(14, 2), "30");
    EXPECT_EQ(cell(1, 7), "-7.5");
    // Only the harvest is editable.
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(bool(window->SSOleGridEvaluate->item(0, c)->flags() & Qt::ItemIsEditable), c == 6) << c;

    // Bars only above 0: no harvest in class 1.
    const ChartData &bars = window->Chart2D2.group(1).data;
    ASSERT_EQ(bars.numSeries(), 3);
    EXPECT_EQ(bars.x(1, 1), 6.0);
    // A bar adds both species in a class: here class 1 of Fi (row 1) and class 1 of Ta (row 8).
    EXPECT_EQ(bars.y(1, 1), 11.0 + 21.0);
    EXPECT_FALSE(bars.y(3, 1).has_value());
    EXPECT_EQ(bars.y(3, 2), 2.0);
    EXPECT_EQ(window->Chart2D2.group(2).data.y(1, 1), 38.0);
}

TEST_F(EvaluationWindow, ChartGroupsTakeBarsAbove0AndTheLineInsideTheRange)
{
    // Both chart routines read their points from these globals, so the test fills them by hand,
    // with x at 2, 4 and 6 in each series.
    gnBalkenReihen1 = 2;
    giBalkenPunkte1.ReDim(0, 2);
    giBalkenPunkte1(1) = 3;
    giBalkenPunkte1(2) = 3;
    gGraphDat2.ReDim(0, 2, 0, 3);
    gnBalkenReihen2 = 1;
    gGraphDat3.ReDim(0, 1, 0, 3);
    const double ys[] = {5.0, 0.0, -1.0};
    for (int j = 1; j <= 3; ++j) {
        gGraphDat2(1, j) = {2.0 * j, ys[j - 1]};
        gGraphDat2(2, j) = {2.0 * j, 1.0};
        gGraphDat3(1, j) = {2.0 * j, 7.0};
    }
    // The range cuts off x = 2 but keeps 6, its upper end. It applies to the line alone: the first
    // bar stands at x = 2 and still keeps its 5.0.
    gXMin = 3.0;
    gXMax = 6.0;
    ChartData bars;
    bars.setNumSeries(2);
    bars.setNumPoints(1, 3);
    bars.setNumPoints(2, 3);
    ChartData line;
    line.setNumSeries(1);
    line.setNumPoints(1, 3);
    window->CreateBarGroup1(bars);
    window->CreateLinGroup2(line);
    EXPECT_EQ(bars.y(1, 1), 5.0);
    EXPECT_FALSE(bars.y(1, 2).has_value());
    EXPECT_FALSE(bars.y(1, 3).has_value());
    EXPECT_EQ(bars.y(2, 3), 1.0);
    EXPECT_FALSE(line.x(1, 1).has_value());
    EXPECT_EQ(line.x(1, 2), 4.0);
    EXPECT_EQ(line.y(1, 3), 7.0);
}

TEST_F(EvaluationWindow, EvaluateReprojectsTheShownPeriodFromTheGrid)
{
    setHarvest(3, QStringLiteral("4"));
    // An emptied harvest counts as 0 and is written back to the grid as such.
    setHarvest(5, QString());
    window->ComEvaluate_Click();
    EXPECT_EQ(cell(3, 6), "4");
    EXPECT_EQ(cell(3, 5), "9"); // 13 - 4, "Fi" stays
    EXPECT_EQ(cell(5, 6), "0");
    EXPECT_EQ(cell(5, 5), "15");
    // Class 3 of both species: the 4 just entered for Fi and the 1 that Ta has in the same class.
    EXPECT_EQ(window->Chart2D2.group(1).data.y(3, 3), 4.0 + 1.0);
}

TEST_F(EvaluationWindow, RefusedOrInvalidHarvestLeavesTableAndChartAsTheyWere)
{
    const struct
    {
        QString text;
        // The button the scripted message box returns. The 20 stems raise a question, answered No;
        // the other two texts are not numbers and bring a message that can only be acknowledged.
        int answer;
    } cases[] = {{QStringLiteral("20"), vbNo}, {QStringLiteral("1.2.3"), vbOK}, {QStringLiteral("."), vbOK}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QStringList before = grid();
        // A copy, not a reference, or the comparison below would hold the chart against itself.
        const ChartRecord chart = window->Chart2D2;
        setHarvest(14, c.text);
        scriptedDialogs().answerMsgBox(c.answer);
        window->ComEvaluate_Click();
        EXPECT_TRUE(scriptedDialogs().allAnswersUsed());
        QStringList expected = before;
        // Row 14 alone may differ, and only in its harvest: the refused text stays in the cell for
        // correction, while the projected stems and the difference beside it keep their values.
        expected[13].replace(QStringLiteral("|1|0"), QStringLiteral("|") + c.text + QStringLiteral("|0"));
        EXPECT_EQ(grid(), expected);
        EXPECT_EQ(window->Chart2D2, chart);
        // Row 14 is class 7 of the second species, so the record behind the grid is checked as
        // well as the display.
        EXPECT_EQ(window->NTZEvalTab(1, 2).nPBHD(7), 13.0);
        // Puts the stored harvest back, since the next case looks for the 1 again.
        setHarvest(14, QStringLiteral("1"));
    }
}

TEST_F(EvaluationWindow, PeriodStepsStopAtTheEndsAndShowTheirYears)
{
    // A step back from the first period is refused: the button goes grey, period and year stay,
    // and no working copy is made.
    window->ImageBack_Click();
    EXPECT_FALSE(window->ImageBack->isEnabled());
    EXPECT_EQ(giPrognAktuell, 1);
    EXPECT_EQ(window->TxtProg->text(), "2003");
    EXPECT_FALSE(window->hasWorkingCopy());

    window->ImageNext_Click();
    EXPECT_TRUE(window->ImageBack->isEnabled());
    EXPECT_EQ(giPrognAktuell, 2);
    // The year box shows 2003 in period 1, where the columns run from 2003 to 2008, but 2013 in
    // period 2, where they run from 2008 to 2013.
    EXPECT_EQ(window->TxtProg->text(), "2013");
    EXPECT_EQ(caption(4), "N(2008)");
    EXPECT_EQ(caption(5), "N(2013)");
    EXPECT_EQ(window->SSOleGridEvaluate->rowCount(), 2 * fixtureClasses(2));

    window->ImageNext_Click();
    window->ImageNext_Click();
    const QStringList last = grid();
    // The two steps before reached period 4, the last. This one has nowhere to go, so it greys the
    // button and leaves the grid alone.
    window->ImageNext_Click();
    EXPECT_FALSE(window->ImageNext->isEnabled());
    EXPECT_EQ(giPrognAktuell, 4);
    EXPECT_EQ(window->TxtProg->text(), "2023");
    EXPECT_EQ(grid(), last);

    window->ImageBack_Click();
    EXPECT_TRUE(window->ImageNext->isEnabled());
    EXPECT_EQ(giPrognAktuell, 3);
}

TEST_F(EvaluationWindow, KeyFiltersOfTheYearBoxAndTheGrid)
{
    for (const char key : {'5', 'a', '.', ',', '\b'}) {
        // The filters take the key by reference and swallow it by setting it to 0. The year box
        // lets nothing through, not even backspace; the grid passes digits, both decimal signs and
        // backspace.
        std::int16_t year = key;
        window->TxtProg_KeyPress(year);
        EXPECT_EQ(year, 0) << key;
        std::int16_t harvest = key;
        window->SSOleGridEvaluate_KeyPress(harvest);
        EXPECT_EQ(harvest, key == 'a' ? 0 : key) << key;
        std::int16_t filtered = key; // the uncalled filter is the grid's
        window->KeyPressNumFilter(filtered);
        EXPECT_EQ(filtered, harvest) << key;
    }
    // Real key events this time, which shows that the filter is connected to the box and not
    // merely correct when called.
    window->show();
    QTest::keyClicks(window->TxtProg, QStringLiteral("1999"));
    EXPECT_EQ(window->TxtProg->text(), "2003");
}

TEST_F(EvaluationWindow, SaveSetsTheFlagOnlyWhenThePlanWasStored)
{
    window->ComSave_Click();
    EXPECT_EQ(gPlanParameter.bUserNTZSave, vbFalse); // nothing evaluated, nothing stored

    window->ImageNext_Click();
    window->ComSave_Click();
    EXPECT_EQ(gPlanParameter.bUserNTZSave, vbTrue);
    EXPECT_EQ(giPrognAktuell, 2);
    EXPECT_EQ(window->TxtProg->text(), "2013");

    // At the last period the save only writes. The working database is gone: the error is shown, the
    // flag falls and the window stays.
    window->ImageNext_Click();
    window->ImageNext_Click();
    // Closed before the file is removed: an open connection could block the removal on Windows, or
    // go on working with the deleted file elsewhere, and the save would not fail.
    DataEnv1.ConndbtZEF.close();
    ASSERT_TRUE(QFile::remove(folder.file(dbtZEFFileName)));
    scriptedDialogs().answerError(2);
    window->ComSave_Click();
    EXPECT_FALSE(scriptedDialogs().errors().empty());
    // It was vbTrue from the save at period 2, so the failed save has taken it back.
    EXPECT_EQ(gPlanParameter.bUserNTZSave, vbFalse);
    EXPECT_EQ(gPlanParameter.bNTZEval, vbTrue);
}

TEST_F(EvaluationWindow, CancelClearsTheChartFlagAndUnloads)
{
    gPlanParameter.bNTZGraphik = vbTrue;
    // Shown first, since a window never shown would pass the visibility check without being
    // closed.
    window->show();
    window->ComAbbrechen_Click();
    EXPECT_EQ(gPlanParameter.bNTZGraphik, vbFalse);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(gPlanParameter.bNTZEval, vbFalse);
    EXPECT_EQ(window->ChartDaten1, nullptr);
}

TEST_F(EvaluationWindow, UncalledHelpers)
{
    const struct
    {
        // The check looks at the form of the text and does not prove a number: the empty text and
        // "." pass here, though an evaluation answers "." with a message.
        const char *text;
        bool valid;
    } cases[] = {{"12", true}, {"0.5", true},  {"0.0", false}, {"00", true},
                 {"05", true}, {"005", false}, {"", true},     {".", true}};
    for (const auto &c : cases)
        EXPECT_EQ(window->Valuecheck(QString::fromLatin1(c.text)), c.valid) << c.text;

    // Disabled beforehand, so that the enabled state can only come from ComButtonsSet.
    window->ComSave->setEnabled(false);
    window->ComEvaluate->setEnabled(false);
    window->ComButtonsSet();
    EXPECT_TRUE(window->ComSave->isEnabled());
    EXPECT_TRUE(window->ComEvaluate->isEnabled());

    // After an edit the grid stays as it is, and so does the message flag.
    const QStringList shown = grid();
    std::int16_t showMessage = 1;
    window->SSOleGridEvaluate_AfterUpdate(showMessage);
    EXPECT_EQ(showMessage, 1);
    EXPECT_EQ(grid(), shown);

    // The harvest-only fill puts each harvest behind twelve empty cells, past the grid's eight columns:
    // the grid keeps one row per table row, every cell empty.
    const int rows = window->SSOleGridEvaluate->rowCount();
    // Without rows, or with a harvest column already empty, the checks after the fill would pass
    // without showing anything.
    ASSERT_GT(rows, 0);
    ASSERT_FALSE(cell(1, 6).isEmpty());
    window->dbGrid6fill();
    EXPECT_EQ(window->SSOleGridEvaluate->rowCount(), rows);
    EXPECT_EQ(grid(), QStringList(rows, QStringLiteral("|||||||")));
}
