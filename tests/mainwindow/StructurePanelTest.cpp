// The structure-analysis panel: the set-up of the five views by menu and strip, the chains between
// their options, the class groups with the strength-class limit editor, and the survey choice.
#include "foundation/OpenField.h"
#include "mainwindow/MDIFormZEF.h"

#include "foundation/EntriesOnScreen.h"
#include "platform/VbTypes.h"

#include "foundation/DataEnv1.h"
#include "foundation/windows/WindowHelpers.h"
#include "platform/windows/Controls.h"

#include "PanelTestSupport.h"
#include "common/FieldFixtures.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The class diameters of field 'Drei' on its 4 cm grid from 6 cm up to its largest tree (55 cm): "6" ... "62".
QStringList classesOfDrei()
{
    // The loop bound is inclusive, so the list runs 6, 10, 14 ... 62 and has (62 - 6) / 4 + 1 = 15
    // entries, the same number the view tests expect in gBestand.nStuf. A change of the grid needs
    // both changed together.
    QStringList list;
    for (int d = 6; d <= 62; d += 4)
        list << QString::number(d);
    return list;
}

// Picks a list entry as the user would (running Click).
void pick(ComboBox *combo, const QString &entry)
{
    // The entry must match exactly, a leading blank included: once an end list has been refilled
    // its entries read " 50", not "50". A missing entry gives -1 and fails here, but the assertion
    // leaves only this helper; the calling test goes on with the old selection.
    const int index = entries(combo).indexOf(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    combo->setListIndex(index);
}

// Each test gets its own instance, and the members are built before SetUp runs. The window w
// therefore exists before the field is opened; tests that need other globals at construction build
// a window of their own.
class StructurePanel : public ::testing::Test
{
protected:
    // Field 'Drei' has the surveys 1985, 1990 and 2000, and the survey lists below are checked
    // against these years.
    void SetUp() override
    {
        openField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"});
    }
    // Runs while w and folder still exist, since members are destroyed only after TearDown.
    void TearDown() override { resetDataEnvironment(); }

    void openField(const QString &fixture, const QString &key, const QStringList &species)
    {
        // The field is opened first, then the flag and the mode are set by hand in the global
        // records. WithoutAFieldNothingChanges takes the flag back again to get the state without
        // a field.
        openFixtureField(fixture, key, species);
        gStatusFlags.bFeldGeladen = vbTrue;
        gProgSet.KeyiModell = planningMode::StructureAnalysis;
    }

    // A structure run's result for the committed settings: the survey keys may step through it. Set up in
    // the records, not through a run: the entries committed count as those on screen.
    void resultCurrent(bool current)
    {
        // The reader of w is taken away so that the panel's own entries no longer count. The
        // result's entry is then made equal to the committed structureEntry, which leaves the
        // computed flag as the one thing that differs between a current result and none.
        removeEntriesOnScreenReader(&w);
        gOpenField.structure.computed = current;
        gOpenField.structure.entry = gOpenField.structureEntry;
    }

    // The order of these two members matters: the folder is created before the window and removed
    // after it, so the window has its program folder for its whole life.
    TempProgramFolder folder;
    MDIFormZEF w;
};

// Sets each view up in a fresh window, by the menu entry or by the strip, and compares the
// outcome. Both ways must give the same frames, selection and class grid; they differ in the
// working copy, where the menu alone sets the planning mode and bPlwAktiv and also refills the
// species list.
TEST_F(StructurePanel, EachViewBySetUpMenuOrStrip)
{
    struct Case
    {
        // The view and the way it is chosen, whether the field has height data, and the frames
        // expected afterwards. The frames are compared as a list, so their order counts too.
        structureView::View view;
        bool menu;
        bool heights;
        QStringList frames;
    };
    const QStringList gen = {"FrameGenEinstellen"};
    // Homogeneity and Curve have extra rows without heights because their "Volumen" option depends
    // on height data. The Diameter strip row has no heights either, yet its height parameters must
    // stay enabled: those depend on the view, not on the data.
    const Case cases[] = {
        {structureView::CalendarYear, true, true, {"FrmBP", "FrameGenEinstellen", "FrameBSA1Einstellen"}},
        {structureView::CalendarYear, false, true, {"FrmBP", "FrameGenEinstellen", "FrameBSA1Einstellen"}},
        {structureView::Diameter, true, true, {"FrmBP", "FrameGenEinstellen", "FrameBSA2Einstellen"}},
        {structureView::Diameter, false, false, {"FrmBP", "FrameGenEinstellen", "FrameBSA2Einstellen"}},
        {structureView::Interrelation, true, true, {"FrmXY", "FrameGenEinstellen", "FrameBSA3Einstellen"}},
        {structureView::Interrelation, false, true, {"FrmXY", "FrameGenEinstellen", "FrameBSA3Einstellen"}},
        {structureView::Homogeneity, true, true, {"FrmHomo", "FrameGenEinstellen", "FrameBSA4Einstellen"}},
        {structureView::Homogeneity, true, false, {"FrmHomo", "FrameGenEinstellen", "FrameBSA4Einstellen"}},
        {structureView::Homogeneity, false, false, {"FrmHomo", "FrameGenEinstellen", "FrameBSA4Einstellen"}},
        {structureView::Curve, true, true, {"FramePLWEinstellen", "FramePlw"}},
        {structureView::Curve, true, false, {"FramePLWEinstellen", "FramePlw"}},
        {structureView::Curve, false, false, {"FramePLWEinstellen", "FramePlw"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.view << (c.menu ? " menu" : " strip")
                                        << (c.heights ? " heights" : " no heights"));
        // Clearing the flags also clears bStufFest, so each case has to derive its class grid anew
        // instead of keeping the one of the case before. The loaded flag must be set again
        // afterwards, or the choice of a view would do nothing.
        gStatusFlags = StatusFlags {};
        gStatusFlags.bFeldGeladen = vbTrue;
        gProgSet.bHoehenDat = vbBool(c.heights);
        // The copy follows the committed record until a menu entry sets it.
        gProgSet.KeyiModell = planningMode::HarvestPlanning;
        MDIFormZEF v;
        // Hidden beforehand so that finding the column visible later proves the set-up showed it.
        v.PicEinstellen->hide();
        v.OptGVBezug->setValue(stockReference::Volume, true); // "Volumen" from an earlier field with heights
        // Notes which unit labels show before the set-up; the curve view without heights must
        // leave each as it was. The labels count from 1 and the vector from 0, hence the i - 1
        // where it is read.
        std::vector<bool> unitsBefore;
        for (int i = 1; i <= 4; ++i)
            unitsBefore.push_back(!v.LblEinheit[i]->isHidden());

        if (c.menu)
            v.mnuBSA->member(c.view)->trigger();
        else
            v.OptBSA->member(c.view)->click();

        EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
        EXPECT_EQ(visibleFrames(v), c.frames);
        EXPECT_FALSE(v.PicEinstellen->isHidden());
        EXPECT_EQ(v.OptBSA->selectedIndex(), c.view);
        EXPECT_EQ(v.xAnalyseWahl.BSAIndex, c.view);
        // Curve is the one view that starts with a result view of its own, SurveyEvaluation; the
        // other four start with None.
        EXPECT_EQ(v.xPlanParameter.iAnsicht,
                  c.view == structureView::Curve ? resultView::SurveyEvaluation : resultView::None);
        // The strip leaves the copy at the HarvestPlanning committed above, which shows that a
        // click there changes the view and not the mode.
        EXPECT_EQ(v.xProgSet.KeyiModell,
                  c.menu ? planningMode::StructureAnalysis : planningMode::HarvestPlanning);
        // Depends on the way of choosing, not on the view: the menu sets it for all five views,
        // not just for the curve.
        EXPECT_EQ(v.xProgSet.bPlwAktiv, c.menu ? vbTrue : 0);
        // The set-up raises the flag in the committed record, while the window's own copy stays at
        // 0. Code that asks the copy instead of the global gets the other answer.
        EXPECT_EQ(gStatusFlags.bParameterGeladen, vbTrue);
        EXPECT_EQ(v.xStatusFlags.bParameterGeladen, 0);
        // The grid counts as fixed from here on, with the 15 classes 6 to 62 that classesOfDrei()
        // lists.
        EXPECT_EQ(gStatusFlags.bStufFest, vbTrue);
        EXPECT_EQ(gBestand.nStuf, 15);
        EXPECT_TRUE(v.FrameBArt->isEnabled());
        EXPECT_EQ(v.OptBArtGruppen->selectedIndex(), speciesOption::Together);
        if (c.menu) {
            // "Gruppen" is selected again, which refills the species list.
            EXPECT_EQ(entries(v.CombBArt), QStringList({"Fi", "Ta", "Bu"}));
            EXPECT_EQ(v.LbMod->text(), QStringLiteral("Strukturanalyse"));
            EXPECT_FALSE(v.FrameBSA->isHidden());
        }
        switch (c.view) {
        case structureView::CalendarYear:
            // Over calendar years heights and h/d cannot be chosen, so the view has to start with
            // a parameter that is allowed here, the tree count.
            EXPECT_EQ(v.OptBP->selectedIndex(), structureParameter::TreeCount);
            EXPECT_FALSE(v.OptBP->isEnabled(structureParameter::Height));
            EXPECT_FALSE(v.OptBP->isEnabled(structureParameter::HeightDiameterRatio));
            EXPECT_EQ(entries(v.CombStufKlass), QStringList({"1", "2", "3"}));
            EXPECT_EQ(entries(v.CombStufAnfang[1]), classesOfDrei());
            EXPECT_EQ(entries(v.CombStufEnd[1]), classesOfDrei());
            // Strength classes are the grouping chosen first, so the limit editor and the
            // class-group boxes are filled but locked. They open when OwnLimits or ClassGroup is
            // clicked.
            EXPECT_FALSE(v.CombStufKlass->isEnabled());
            EXPECT_FALSE(v.TxtoGrenz->isEnabled());
            EXPECT_FALSE(v.CombStufAnfang[1]->isEnabled());
            EXPECT_EQ(v.OptBSA1dStuf->selectedIndex(), classGrouping::StrengthClasses);
            break;
        case structureView::Diameter:
            EXPECT_TRUE(v.OptBP->isEnabled(structureParameter::Height));
            EXPECT_TRUE(v.OptBP->isEnabled(structureParameter::HeightDiameterRatio));
            EXPECT_EQ(entries(v.CombAufnJahr[1]), QStringList({"1985", "1990", "2000"}));
            EXPECT_EQ(v.CombAufnJahr[1]->text(), QStringLiteral("2000"));
            // The heights frame opens only when the height parameter is picked, see
            // ChainsOfTheViewOptions.
            EXPECT_FALSE(v.FramHWert->isEnabled());
            break;
        case structureView::Interrelation:
            EXPECT_EQ(entries(v.CombStufAnfang[2]), classesOfDrei());
            EXPECT_EQ(entries(v.CombAufnJahrEnd), QStringList({"1985", "1990", "2000"}));
            // The range starts out as the whole span of surveys, 1985 to 2000, and the last year
            // must reach the record as well as the box.
            EXPECT_EQ(v.CombAufnJahrAnf->text(), QStringLiteral("1985"));
            EXPECT_EQ(v.CombAufnJahrEnd->text(), QStringLiteral("2000"));
            EXPECT_EQ(v.xAnalyseWahl.AufnJahrEnd, 2000);
            EXPECT_EQ(v.OptStuf->selectedIndex(), classGrouping::StrengthClasses);
            EXPECT_EQ(v.OptAufanhme->selectedIndex(), surveyRangeOption::Range);
            // Range and strength classes are selected, so the boxes of the alternatives, the
            // single survey and the class group, must be locked.
            for (const ComboBox *combo : {v.CombAufnJahr[2], v.CombStufAnfang[2], v.CombStufEnd[2]})
                EXPECT_FALSE(combo->isEnabled()) << combo->objectName().toStdString();
            break;
        case structureView::Homogeneity:
            EXPECT_EQ(v.CombAufnJahr[3]->text(), QStringLiteral("2000"));
            EXPECT_EQ(v.Opthmo->selectedIndex(), stockReference::BasalArea);
            // Basal area is the start choice with or without heights; just the offer of "Volumen"
            // follows the height data.
            EXPECT_EQ(v.Opthmo->isEnabled(stockReference::Volume), c.heights);
            break;
        case structureView::Curve:
            // Without heights "Volumen" is neither chosen nor offered, and no unit label is shown.
            EXPECT_EQ(v.OptGVBezug->selectedIndex(), c.heights ? 1 : 0);
            EXPECT_EQ(v.OptGVBezug->isEnabled(stockReference::Volume), c.heights);
            // With heights label 1 alone shows. Without them each label is compared with the state
            // noted before the set-up, for label i the entry i - 1.
            for (int i = 1; i <= 4; ++i)
                EXPECT_EQ(!v.LblEinheit[i]->isHidden(), c.heights ? i == 1 : bool(unitsBefore[i - 1])) << i;
            EXPECT_TRUE(v.FrmPLWKurve->isHidden());
            break;
        case structureView::None:
            break;
        }
    }
}

TEST_F(StructurePanel, MenuEntrySetsTheViewUpAgainEachTime)
{
    w.mnuBSA->member(structureView::CalendarYear)->trigger();
    // Moves the parameter away from the start value, so that a set-up which ran only on a change
    // of view would be noticed: the second trigger asks for the view that is already selected.
    w.OptBP->setValue(structureParameter::CumulativeBasalArea, true);
    w.mnuBSA->member(structureView::CalendarYear)->trigger();
    EXPECT_EQ(w.OptBP->selectedIndex(), structureParameter::TreeCount); // the strip's set-up ran again
    EXPECT_EQ(w.OptBSA->selectedIndex(), structureView::CalendarYear);
}

TEST_F(StructurePanel, MenuEntryClosesResultWindowsAndTheBackgroundWindow)
{
    // A menu click in the second of the background window, with a chart window open.
    auto *chart = new QWidget;
    // The name is what loadedWindow() is asked for at the end. The MDI area takes ownership of the
    // chart when it is added, so it is not deleted here.
    chart->setObjectName(QStringLiteral("frmOlectra"));
    w.MDIClient->addSubWindow(chart)->show();
    double now = 0.0;
    bool clicked = false;
    // Replaces the clock used while the background window waits. Each call moves the time on by a
    // quarter of a second, so the wait ends without real time passing, and the first call that
    // finds the background window up triggers the menu entry from inside the wait.
    setWaitClock([&] {
        if (!clicked && w.backgroundWindow()) {
            // Set before the trigger: should the menu entry ask for the time itself, the clock
            // must not trigger it a second time.
            clicked = true;
            w.mnuBSA->member(structureView::Diameter)->trigger();
            EXPECT_EQ(w.backgroundWindow(), nullptr);
        }
        return now += 0.25;
    });
    w.CallSplash();
    // The clock function refers to now and clicked on this stack frame, so it has to be taken out
    // before they go out of scope.
    setWaitClock({});
    // Without this check a wait that never met the background window would also skip the
    // expectation inside the clock, and nobody would notice.
    EXPECT_TRUE(clicked);
    EXPECT_EQ(w.loadedWindow(QStringLiteral("frmOlectra")), nullptr);
}

TEST_F(StructurePanel, MenuEntryAfterAHarvestRunDisablesTheResultKeys)
{
    for (planningMode::Mode lastMode : {planningMode::HarvestPlanning, planningMode::StructureAnalysis}) {
        // The mode of the last run is read from the committed record. After a harvest run its
        // result keys must go dark, after a structure run they keep their state, because the new
        // view belongs to the same kind of result.
        gProgSet.KeyiModell = lastMode;
        // Enabled by hand in each round, since the round before may have switched them off.
        // Otherwise the second round would start with dead keys and could not show that they are
        // kept.
        for (int position : {9, 10, 12, 13})
            w.Toolbar1->setButtonEnabled(position, true);
        w.mnuBSA->member(structureView::Diameter)->trigger();
        for (int position : {9, 10, 12, 13})
            EXPECT_EQ(w.Toolbar1->buttonEnabled(position), lastMode == planningMode::StructureAnalysis)
                << lastMode << " " << position;
    }
}

// The menu entry reads the stored settings into the working copy and selects the general options they
// choose, each running its click handler; the others keep their selection.
TEST_F(StructurePanel, MenuEntrySelectsTheOptionsOfTheStoredSettings)
{
    struct Case
    {
        // Spliced as it stands into the VALUES list below, so the order here must follow the
        // column list after KeyiModell. The numbers -1 and 0 are true and false: a last value of
        // -1 selects Before, 0 selects After.
        const char *row; // DMin, BHDk, bBArtGruppen, bxInHektar, bnBHDvDf
        lowestDiameterOption::Index dMin;
        classWidthOption::Index bhdk;
        interventionOption::Index beforeAfter;
        areaOption::Index perHectare;
        bool entriesEnabled;
    };
    // All four options are first set to Typed, Typed, Before and PerHectare. The first row must
    // therefore switch every one of them, while the second must leave every one as it was, with
    // its boxes open.
    const Case cases[] = {
        {"4.0, 2, -1, 0, 0", lowestDiameterOption::Fixed, classWidthOption::Fixed, interventionOption::After,
         areaOption::PerStand, false},
        {"6.0, 4, -1, -1, -1", lowestDiameterOption::Typed, classWidthOption::Typed,
         interventionOption::Before, areaOption::PerHectare, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        DataEnv1.ConndbtZEF.open();
        // Leaves the inserted row as the only one, so no setting from the fixture or from the case
        // before can be read instead.
        DataEnv1.ConndbtZEF.execute(QStringLiteral("DELETE FROM gEinstellen"));
        DataEnv1.ConndbtZEF.execute(
            QStringLiteral("INSERT INTO gEinstellen (KeyiModell, DMin, BHDk, bBArtGruppen, bxInHektar, "
                           "bnBHDvDf) VALUES (1, %1)")
                .arg(QLatin1String(c.row)));
        // Closed before the window is built, so the window and its menu entry find the database
        // free and the new row in place.
        DataEnv1.ConndbtZEF.close();
        MDIFormZEF v;
        v.OptDMin->setValue(lowestDiameterOption::Typed, true);
        v.OptBHDk->setValue(classWidthOption::Typed, true);
        v.OptnBHDvDf->setValue(interventionOption::Before, true);
        v.OptInHektar->setValue(areaOption::PerHectare, true);
        // Gives the box a content, so that emptying it under the fixed option can be seen. For the
        // typed option the check asks just that some text is there, not that it is still "7".
        v.TxtDMin->setText(QStringLiteral("7"));
        v.mnuBSA->member(structureView::Diameter)->trigger();
        EXPECT_EQ(v.OptDMin->selectedIndex(), c.dMin);
        EXPECT_EQ(v.OptBHDk->selectedIndex(), c.bhdk);
        EXPECT_EQ(v.OptnBHDvDf->selectedIndex(), c.beforeAfter);
        EXPECT_EQ(v.OptInHektar->selectedIndex(), c.perHectare);
        // "6 cm" and "4 cm" empty and lock their boxes.
        EXPECT_EQ(v.TxtDMin->isEnabled(), c.entriesEnabled);
        EXPECT_EQ(v.TxtbStuf->isEnabled(), c.entriesEnabled);
        EXPECT_EQ(v.TxtDMin->text().isEmpty(), !c.entriesEnabled);
        // The class width in the working copy must be the stored number: 2 from the first row, 4
        // from the second.
        EXPECT_EQ(v.xProgSet.BHDk, c.bhdk == classWidthOption::Fixed ? 2 : 4);
    }
}

TEST_F(StructurePanel, WithoutAFieldNothingChanges)
{
    // Takes back the flag raised in SetUp. The field's data are still there, so the flag alone has
    // to stop the handlers.
    gStatusFlags.bFeldGeladen = 0;
    w.PicEinstellen->hide();
    for (const structureView::View view : structureView::all) {
        w.mnuBSA->member(view)->trigger();
        w.OptBSA->member(view)->click();
    }
    EXPECT_TRUE(w.PicEinstellen->isHidden());
    // Compares the whole record with an untouched one, so a single member written by any of the
    // ten choices would fail here.
    EXPECT_EQ(w.xAnalyseWahl, BestandStruktur {});
    EXPECT_EQ(gStatusFlags.bParameterGeladen, 0);
    EXPECT_EQ(gBestand.nStuf, 0); // no grid derived
    EXPECT_EQ(gStatusFlags.bStufFest, 0);
}

TEST_F(StructurePanel, TooManyClassesStopsEveryViewChoiceWithTwoMessages)
{
    // The limit is 40 classes. The width is set before the first choice of a view, because the
    // grid is derived at that moment and then stays fixed.
    gProgSet.BHDk = 1; // 52 classes from 5.5 to 55 cm: Int(49.5 / 1 + 2.5)
    // Six message boxes follow and no answers are queued for them, unlike the limit editor's test,
    // which queues one with answerMsgBox().
    scriptedDialogs().setLenientMsgBoxes(true);
    w.mnuBSA->member(structureView::CalendarYear)
        ->trigger(); // the panel over calendar years as the menu sets it
    for (const structureView::View view : {structureView::Diameter, structureView::Interrelation}) {
        // The number so far is also the index of the next box: after the menu entry it is 2, so
        // this choice must add boxes 2 and 3, the next one boxes 4 and 5.
        const std::size_t before = scriptedDialogs().msgBoxes().size();
        const QStringList frames = visibleFrames(w);
        w.OptBSA->member(view)->click();
        const auto &boxes = scriptedDialogs().msgBoxes();
        // Stops the test if the count differs, because the two lines that follow index into the
        // list.
        ASSERT_EQ(boxes.size(), before + 2) << view;
        EXPECT_EQ(
            boxes[before].prompt,
            QStringLiteral("BHD-Stufenbreite zu klein ! Bis zum größten gemessenen Durchmesser von 55 cm "
                           "wären es 52 BHD-Stufen von 1 cm Breite; höchstens 40 sind möglich."));
        EXPECT_EQ(boxes[before + 1].prompt, QStringLiteral(" Anzahl der BHD-Stufen isr zu hoch"));
        EXPECT_EQ(boxes[before + 1].buttons, vbExclamation | vbOKOnly);
        // The choice stops halfway by design of these expectations: the strip's button already
        // stands on the clicked view, while the frames and BSAIndex remain with calendar years and
        // no grid is kept.
        EXPECT_EQ(visibleFrames(w), frames);
        EXPECT_EQ(w.OptBSA->selectedIndex(), view);
        EXPECT_EQ(w.xAnalyseWahl.BSAIndex, structureView::CalendarYear);
        EXPECT_EQ(gStatusFlags.bStufFest, 0);
        EXPECT_EQ(gBestand.nStuf, 0);
    }
    EXPECT_EQ(scriptedDialogs().msgBoxes().size(), 6u); // the menu entry's two, then two per choice
}

TEST_F(StructurePanel, ChainsOfTheViewOptions)
{
    w.mnuBSA->member(structureView::Diameter)->trigger();

    // Heights belong to one species, shown for all surveys by default.
    w.OptBP->member(structureParameter::Height)->click();
    // One click sets off the chain: the parameter is recorded, the species option jumps to a
    // single species, "Together" is locked and the first species of the list is taken.
    EXPECT_EQ(w.xAnalyseWahl.BPID, structureParameter::Height);
    EXPECT_EQ(w.OptBArtGruppen->selectedIndex(), speciesOption::Single);
    EXPECT_FALSE(w.OptBArtGruppen->isEnabled(speciesOption::Together));
    EXPECT_EQ(w.CombBArt->text(), QStringLiteral("Fi"));
    EXPECT_TRUE(w.CombBArt->isEnabled());
    EXPECT_TRUE(w.FramHWert->isEnabled());
    // The heights of all surveys are shown at first, so there is no single year to choose.
    EXPECT_FALSE(w.CombAufnJahr[1]->isEnabled());

    // The survey keys step through one survey's heights, and only through a result of the committed
    // settings.
    struct HeightCase
    {
        // Option 1 shows the heights of one survey, option 2 those of all. The other two members
        // say which of them is meant and whether a current result exists.
        int option;
        bool single;
        bool result;
    };
    for (const HeightCase &c : {HeightCase {1, true, true}, HeightCase {2, false, true},
                                HeightCase {1, true, false}, HeightCase {2, false, false}}) {
        // Has to come before the click, as the click handler decides at that moment whether the
        // keys are enabled.
        resultCurrent(c.result);
        w.OptHWert->member(c.option)->click();
        EXPECT_EQ(w.CombAufnJahr[1]->isEnabled(), c.single);
        // Both conditions are needed: of the four cases only one survey with a current result
        // lights the keys. The survey box asks for the first condition alone.
        EXPECT_EQ(w.Toolbar1->buttonEnabled(9), c.single && c.result);
        EXPECT_EQ(w.Toolbar1->buttonEnabled(10), c.single && c.result);
        EXPECT_EQ(w.xProgSet.bAufnAktuell, vbBool(!c.single));
    }

    // Back to a stand parameter: species together again, the heights frame off.
    w.OptBP->member(structureParameter::BasalArea)->click();
    // The lock on "Together" must be lifted and the option selected again, or the stand parameters
    // would be shown for one species only.
    EXPECT_EQ(w.OptBArtGruppen->selectedIndex(), speciesOption::Together);
    EXPECT_TRUE(w.OptBArtGruppen->isEnabled(speciesOption::Together));
    EXPECT_FALSE(w.FramHWert->isEnabled());
    // The box opens although the heights' own option still stands at all surveys; that option
    // counts only while heights are shown.
    EXPECT_TRUE(w.CombAufnJahr[1]->isEnabled());

    // Heights again: the survey box as the heights' choice offers it, whichever option was clicked last.
    w.OptBP->member(structureParameter::Height)->click();
    EXPECT_FALSE(w.CombAufnJahr[1]->isEnabled()); // all surveys, as chosen last
    // The opposite order: with one survey chosen last, leaving heights and coming back must find
    // the box open.
    w.OptHWert->member(1)->click();
    w.OptBP->member(structureParameter::BasalArea)->click();
    w.OptBP->member(structureParameter::Height)->click();
    EXPECT_TRUE(w.CombAufnJahr[1]->isEnabled());

    // Each axis acts on the other axis and on its own first two options.
    w.mnuBSA->member(structureView::Interrelation)->trigger();
    // Basal area cannot stand on both axes, so choosing it for x takes it from y.
    w.OptXAchse->member(interrelationX::BasalArea)->click();
    EXPECT_FALSE(w.OptYAchse->isEnabled(interrelationY::BasalArea));
    // A click on the y axis sorts out both sides again: all six y options come back, basal area
    // among them, and of the x options just the third is locked.
    w.OptYAchse->member(interrelationY::Volume)->click();
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(w.OptYAchse->isEnabled(i)) << i;
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(w.OptXAchse->isEnabled(i), i != 3) << i;

    // A logarithmic curve axis allows only the distribution (the difference is set here without its
    // handler, which would have made the axis decimal).
    w.mnuBSA->member(structureView::Curve)->trigger();
    w.OptdvShow->member(curveDisplay::Distribution)->setChecked(false);
    w.OptdvShow->member(curveDisplay::Difference)->setChecked(true);
    // The click has to do two things, move the selection back to the distribution and lock the
    // difference.
    w.OptScale->member(curveAxis::Logarithmic)->click();
    EXPECT_EQ(w.OptdvShow->selectedIndex(), curveDisplay::Distribution);
    EXPECT_FALSE(w.OptdvShow->isEnabled(curveDisplay::Difference));
    w.OptScale->member(curveAxis::Decimal)->click();
    // Going back to the decimal axis offers the difference again but does not select it; the
    // earlier choice is not remembered.
    EXPECT_EQ(w.OptdvShow->selectedIndex(), curveDisplay::Distribution);
    EXPECT_TRUE(w.OptdvShow->isEnabled(curveDisplay::Difference));

    // The difference is drawn on a decimal axis only (offered here against the rule above).
    w.OptScale->member(curveAxis::Logarithmic)->click();
    w.OptdvShow->setEnabled(curveDisplay::Difference, true);
    w.OptdvShow->member(curveDisplay::Difference)->click();
    // The rule works from this side too: the axis jumps to decimal, and both the logarithmic
    // option and its frame are locked so that it cannot be changed back.
    EXPECT_EQ(w.OptScale->selectedIndex(), curveAxis::Decimal);
    EXPECT_FALSE(w.OptScale->isEnabled(curveAxis::Logarithmic));
    EXPECT_FALSE(w.FrameScale->isEnabled());
    w.OptdvShow->member(curveDisplay::Distribution)->click();
    // Leaving the difference unlocks the logarithmic axis without returning to it.
    EXPECT_EQ(w.OptScale->selectedIndex(), curveAxis::Decimal);
    EXPECT_TRUE(w.OptScale->isEnabled(curveAxis::Logarithmic));
    EXPECT_TRUE(w.FrameScale->isEnabled());
}

// The brightest caption pixel of an option button: its grab right of the round box.
QRgb brightestCaptionPixel(QAbstractButton *option)
{
    const QImage image = option->grab().toImage();
    // The round box has bright pixels of its own, which would hide a dimmed caption. Its width and
    // the gap after it come from the style, so the limit fits whatever style is in use.
    const int captionLeft = option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, option)
        + option->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, option);
    // Starts at black, which is also returned when nothing brighter is found.
    QRgb brightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = captionLeft * image.devicePixelRatio(); x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > qGray(brightest))
                brightest = image.pixel(x, y);
    return brightest;
}

// On the dark panels a control that is not in use looks so: "Höhen" and "h/d" over calendar years are
// written dimmer than the options that can be chosen, and so is every option, check box and command of
// the mode bar and the settings column when disabled.
TEST_F(StructurePanel, DisabledControlsOfTheDarkPanelsLookDisabled)
{
    w.OptBSA->member(structureView::CalendarYear)->click();
    QAbstractButton *heights = w.OptBP->member(structureParameter::Height);
    QAbstractButton *basalArea = w.OptBP->member(structureParameter::CumulativeBasalArea);
    // Stop here if the view did not lock the two options: the pixel comparison says something only
    // when one button is disabled and the other is not.
    ASSERT_FALSE(heights->isEnabled());
    ASSERT_FALSE(w.OptBP->member(structureParameter::HeightDiameterRatio)->isEnabled());
    ASSERT_TRUE(basalArea->isEnabled());
    // A caption in use must reach full white in at least one pixel; the softened edges of the
    // letters do not matter, since just the brightest pixel counts. The disabled one has to stay
    // below a grey of 200.
    EXPECT_EQ(brightestCaptionPixel(basalArea), qRgb(255, 255, 255));
    EXPECT_LT(qGray(brightestCaptionPixel(heights)), 200);

    // Collects the controls the loop has really met, so that a panel without any buttons cannot
    // pass unnoticed.
    QSet<QAbstractButton *> checked;
    for (QWidget *panel :
         {static_cast<QWidget *>(w.PicMainComponent), static_cast<QWidget *>(w.PicEinstellen)})
        for (QAbstractButton *control : panel->findChildren<QAbstractButton *>()) {
            SCOPED_TRACE(control->objectName().toStdString());
            // Push buttons draw their caption in another palette role than options and check
            // boxes. With the wrong role the comparison would be about a colour that is not on
            // screen.
            const QPalette::ColorRole text
                = qobject_cast<QPushButton *>(control) ? QPalette::ButtonText : QPalette::WindowText;
            // Both colour groups are read from the palette directly, so each control can be judged
            // whether it is enabled at the moment or not.
            const QColor shown = control->palette().color(QPalette::Active, text);
            const QColor disabled = control->palette().color(QPalette::Disabled, text);
            // The measure is the distance in grey from this colour. With a ground of 40 and a text
            // of 255 the distance is 215, and the disabled text has to be closer than that.
            const QColor ground = control->palette().color(QPalette::Active, QPalette::Button);
            // Nearer the ground than the text of a control in use.
            EXPECT_LT(std::abs(qGray(disabled.rgb()) - qGray(ground.rgb())),
                      std::abs(qGray(shown.rgb()) - qGray(ground.rgb())));
            checked.insert(control);
        }
    // The mode bar's views, the settings' options and check boxes, the commands in the column's foot.
    for (QAbstractButton *control : std::initializer_list<QAbstractButton *> {
             w.OptBSA->member(structureView::Curve), heights, w.CheckNTZBHD, w.CommBerechnen})
        EXPECT_TRUE(checked.contains(control)) << control->objectName().toStdString();
}

TEST_F(StructurePanel, StrengthClassLimitEditor)
{
    w.mnuBSA->member(structureView::CalendarYear)->trigger();
    // Class k lies between limit k and limit k + 1. With {0, 25, 50, 120} class 1 ends at 25,
    // class 2 at 50 and class 3 at 120, so typing an upper limit for class k changes element k +
    // 1.
    const auto limits = [] {
        return std::vector<int> {gBestand.STKGrenze(1), gBestand.STKGrenze(2), gBestand.STKGrenze(3),
                                 gBestand.STKGrenze(4)};
    };
    // Enters the editor afresh by way of the strength classes, which brings back the limits 0, 25,
    // 50, 120 and class 1. Without it each part below would start from the limits the last one
    // left.
    const auto restart = [&] {
        w.OptBSA1dStuf->member(classGrouping::StrengthClasses)->click();
        w.OptBSA1dStuf->member(classGrouping::OwnLimits)->click();
    };

    // "BHDStufen ändern" resets the limits and shows class 1 with its upper limit.
    gBestand.STKGrenze(2) = 33;
    gBestand.STKGrenze(4) = 90;
    w.OptBSA1dStuf->member(classGrouping::OwnLimits)->click();
    EXPECT_EQ(limits(), std::vector<int>({0, 25, 50, 120}));
    EXPECT_EQ(w.CombStufKlass->text(), QStringLiteral("1"));
    EXPECT_EQ(w.TxtoGrenz->text(), QStringLiteral("25"));
    // The editor keeps the class on show and its limit beside the boxes, and both must follow the
    // reset.
    EXPECT_EQ(w.iOGrenzeKlasse, 1);
    EXPECT_EQ(w.iOGrenze, 25);
    EXPECT_TRUE(w.CombStufKlass->isEnabled());
    EXPECT_TRUE(w.TxtoGrenz->isEnabled());

    // A typed limit is stored at once, so a run without another class pick uses it.
    w.TxtoGrenz->setText(QStringLiteral("30"));
    EXPECT_EQ(limits(), std::vector<int>({0, 30, 50, 120}));
    // Class 2 now starts at the typed 30 and still ends at 50, which is in order, so no message
    // appears.
    pick(w.CombStufKlass, QStringLiteral("2"));
    EXPECT_EQ(w.TxtoGrenz->text(), QStringLiteral("50"));
    EXPECT_EQ(w.iOGrenzeKlasse, 2);

    // An upper limit below the class's lower one.
    restart();
    // 60 is accepted as the end of class 1, but it is also the start of class 2, which ends at 50.
    // The conflict is reported when class 2 is picked.
    w.TxtoGrenz->setText(QStringLiteral("60"));
    // Must be queued before the pick, because the message box opens during it.
    scriptedDialogs().answerMsgBox();
    pick(w.CombStufKlass, QStringLiteral("2"));
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList({"Wert zu klein !"}));
    EXPECT_EQ(scriptedDialogs().msgBoxes().back().buttons, vbOKOnly);
    // The typed 60 stays stored after the message, and the box is left empty instead of showing
    // the 50 that does not fit.
    EXPECT_EQ(limits(), std::vector<int>({0, 60, 50, 120}));
    EXPECT_TRUE(w.TxtoGrenz->text().isEmpty());

    // A limit of 0 and texts that are no number store nothing.
    for (const char *typed : {"0", ".", "70000"}) {
        SCOPED_TRACE(typed);
        // Undoes the previous round; the box is back at class 1 with 25.
        restart();
        w.TxtoGrenz->setText(QString::fromLatin1(typed));
        EXPECT_EQ(limits(), std::vector<int>({0, 25, 50, 120}));
        // A change of class is a second occasion on which the typed text could be stored, so the
        // limits are compared before and after it.
        pick(w.CombStufKlass, QStringLiteral("3"));
        EXPECT_EQ(limits(), std::vector<int>({0, 25, 50, 120}));
        EXPECT_EQ(w.TxtoGrenz->text(), QStringLiteral("120"));
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST_F(StructurePanel, ClassGroupEndsAtTheLargestClassAboveItsStart)
{
    // Replaces the field's grid by nine classes, 10 to 90, so that the lists have round and easily
    // counted entries.
    gBestand.nStuf = 9;
    for (int i = 1; i <= 9; ++i)
        gBestand.mBHD(i) = 10.0 * i;
    gStatusFlags.bStufFest = vbTrue; // the grid above, not derived again
    w.mnuBSA->member(structureView::CalendarYear)->trigger();
    w.OptBSA1dStuf->member(classGrouping::ClassGroup)->click();
    EXPECT_EQ(w.CombStufAnfang[1]->text(), QStringLiteral("10"));
    EXPECT_EQ(w.CombStufEnd[1]->text(), QStringLiteral("90"));
    // A class group is shown in absolute numbers only, so the scale is set to that and its frame
    // locked.
    EXPECT_FALSE(w.FramAbsRel->isEnabled());
    EXPECT_EQ(w.optdStufScale->selectedIndex(), classScale::Absolute);

    pick(w.CombStufAnfang[1], QStringLiteral("30"));
    // The pick refills the end list from the chosen class upwards: 30 to 90 gives seven entries.
    // The refilled entries carry a leading blank, which the first filling does not, and pick()
    // needs the exact text.
    EXPECT_EQ(entries(w.CombStufEnd[1]), QStringList({" 30", " 40", " 50", " 60", " 70", " 80", " 90"}));
    EXPECT_EQ(w.CombStufEnd[1]->text(), QStringLiteral(" 90"));
    EXPECT_EQ(w.xAnalyseWahl.StufAnfang, 30);
    // The start pick also writes the end, so a run without a pick in the second list covers
    // everything up to the largest class.
    EXPECT_EQ(w.xAnalyseWahl.StufEnd, 90);
    pick(w.CombStufEnd[1], QStringLiteral(" 50"));
    EXPECT_EQ(w.xAnalyseWahl.StufEnd, 50);

    // View 3 alike.
    w.mnuBSA->member(structureView::Interrelation)->trigger();
    w.OptStuf->member(classGrouping::ClassGroup)->click();
    EXPECT_TRUE(w.CombStufAnfang[2]->isEnabled());
    EXPECT_EQ(w.CombStufEnd[2]->text(), QStringLiteral("90"));
    pick(w.CombStufAnfang[2], QStringLiteral("80"));
    EXPECT_EQ(entries(w.CombStufEnd[2]), QStringList({" 80", " 90"}));
    EXPECT_EQ(w.xAnalyseWahl.StufEnd, 90);
    // Leaving the class group empties and locks the boxes, so no old group is left standing beside
    // the strength classes.
    w.OptStuf->member(classGrouping::StrengthClasses)->click();
    EXPECT_TRUE(w.CombStufAnfang[2]->text().isEmpty());
    EXPECT_FALSE(w.CombStufEnd[2]->isEnabled());
}

// On a grid from 7,5 cm in 2 cm classes the lists name the classes as the tables do (8, 10 ...), and the
// last-class list begins with the class chosen as the first.
TEST_F(StructurePanel, ClassGroupListsNameTheClassesAsTheTablesDo)
{
    gBestand.nStuf = 6;
    gBestand.StufBreite = 2;
    // Gives 7.5, 9.5, 11.5, 13.5, 15.5 and 17.5. The lists show them rounded, 7.5 as 8 and 17.5 as
    // 18.
    for (int i = 1; i <= 6; ++i)
        gBestand.mBHD(i) = 7.5 + 2.0 * (i - 1);
    gStatusFlags.bStufFest = vbTrue;
    w.mnuBSA->member(structureView::CalendarYear)->trigger();
    w.OptBSA1dStuf->member(classGrouping::ClassGroup)->click();
    EXPECT_EQ(entries(w.CombStufAnfang[1]), QStringList({"8", "10", "12", "14", "16", "18"}));
    EXPECT_EQ(w.CombStufAnfang[1]->text(), QStringLiteral("8"));
    EXPECT_EQ(w.CombStufEnd[1]->text(), QStringLiteral("18"));

    pick(w.CombStufAnfang[1], QStringLiteral("10"));
    EXPECT_EQ(entries(w.CombStufEnd[1]), QStringList({" 10", " 12", " 14", " 16", " 18"}));
    // The record gets the class's name, 10, and not its diameter of 9.5. Whoever looks the class
    // up in mBHD has to allow for the rounding.
    EXPECT_EQ(w.xAnalyseWahl.StufAnfang, 10);
    // First and last class may be the same; the group then consists of one class.
    pick(w.CombStufEnd[1], QStringLiteral(" 10"));
    EXPECT_EQ(w.xAnalyseWahl.StufEnd, 10);
}

TEST_F(StructurePanel, SurveyChoiceOfTheInterrelation)
{
    w.mnuBSA->member(structureView::Interrelation)->trigger();
    // Without a result of the committed settings there is nothing to step through.
    w.OptAufanhme->member(surveyRangeOption::Single)->click(); // "Einzeln"
    EXPECT_FALSE(w.Toolbar1->buttonEnabled(9));
    EXPECT_FALSE(w.Toolbar1->buttonEnabled(10));
    // The keys are set by the option's click, so a result that arrives later changes nothing by
    // itself. The option is left and chosen again to have the keys looked at anew.
    w.OptAufanhme->member(surveyRangeOption::Range)->click();
    resultCurrent(true);
    w.OptAufanhme->member(surveyRangeOption::Single)->click();
    // The latest survey is taken at first, and the boxes of the range are emptied and locked, so
    // that just one of the two choices shows a year.
    EXPECT_EQ(w.CombAufnJahr[2]->text(), QStringLiteral("2000"));
    EXPECT_TRUE(w.CombAufnJahr[2]->isEnabled());
    EXPECT_TRUE(w.CombAufnJahrAnf->text().isEmpty());
    EXPECT_FALSE(w.CombAufnJahrEnd->isEnabled());
    EXPECT_TRUE(w.Toolbar1->buttonEnabled(9));
    EXPECT_TRUE(w.Toolbar1->buttonEnabled(10));
    pick(w.CombAufnJahr[2], QStringLiteral("1990"));
    EXPECT_EQ(w.xAnalyseWahl.AufnJahr, 1990);

    w.OptAufanhme->member(surveyRangeOption::Range)->click(); // "Bereich"
    // The same exchange in the other direction; the range starts again with the whole span, not
    // with the 1990 picked before.
    EXPECT_TRUE(w.CombAufnJahr[2]->text().isEmpty());
    EXPECT_FALSE(w.CombAufnJahr[2]->isEnabled());
    EXPECT_EQ(w.CombAufnJahrAnf->text(), QStringLiteral("1985"));
    EXPECT_EQ(w.CombAufnJahrEnd->text(), QStringLiteral("2000"));
    EXPECT_FALSE(w.Toolbar1->buttonEnabled(9));
    EXPECT_FALSE(w.Toolbar1->buttonEnabled(10));

    pick(w.CombAufnJahrAnf, QStringLiteral("1990"));
    EXPECT_EQ(w.xAnalyseWahl.AufnJahrAnf, 1990);
    // The last year cannot lie before the first, so its list is cut to 1990 and later. With 2000
    // as the first year a single entry is left.
    EXPECT_EQ(entries(w.CombAufnJahrEnd), QStringList({" 1990", " 2000"}));
    pick(w.CombAufnJahrAnf, QStringLiteral("2000"));
    EXPECT_EQ(entries(w.CombAufnJahrEnd), QStringList({" 2000"}));
    pick(w.CombAufnJahrEnd, QStringLiteral(" 2000"));
    EXPECT_EQ(w.xAnalyseWahl.AufnJahrEnd, 2000);
}

TEST(StructurePanelOneSurvey, ShowsTheSameFirstAndLastYear)
{
    // Stands outside the fixture, whose SetUp would open the field with three surveys. Folder,
    // loaded flag and the final reset must therefore be provided here.
    TempProgramFolder folder;
    openFixtureField(QStringLiteral("one_survey"), QStringLiteral("Einzel"), {"Fi", "Ta"});
    gStatusFlags.bFeldGeladen = vbTrue;
    // Built after the field is open, unlike the fixture's window.
    MDIFormZEF w;
    w.mnuBSA->member(structureView::Interrelation)->trigger();
    EXPECT_EQ(w.CombAufnJahrAnf->text(), QStringLiteral("1995"));
    EXPECT_EQ(w.CombAufnJahrEnd->text(), QStringLiteral("1995"));
    EXPECT_EQ(entries(w.CombAufnJahr[2]), QStringList({"1995"}));
    // Does the fixture's TearDown by hand. The checks above are EXPECTs, so the reset is reached
    // even if one fails.
    resetDataEnvironment();
}

TEST_F(StructurePanel, KeyFiltersOfTheLimitAndListBoxes)
{
    w.mnuBSA->member(structureView::CalendarYear)->trigger();
    w.OptBSA1dStuf->member(classGrouping::OwnLimits)->click();
    w.show();
    // "25" stays: Backspace does nothing, letters are dropped, digits and the point are typed.
    w.TxtoGrenz->setCursorPosition(2);
    QTest::keyClick(w.TxtoGrenz, Qt::Key_Backspace);
    QTest::keyClicks(w.TxtoGrenz, QStringLiteral("a.5"));
    EXPECT_EQ(w.TxtoGrenz->text(), QStringLiteral("25.5"));

    w.OptBSA1dStuf->member(classGrouping::ClassGroup)->click();
    for (ComboBox *combo : std::initializer_list<ComboBox *> {
             w.CombStufAnfang[1], w.CombStufEnd[1], w.CombStufKlass, w.CombAufnJahr[1], w.CombAufnJahr[2],
             w.CombAufnJahr[3], w.CombAufnJahrAnf, w.CombAufnJahrEnd, w.CombStufAnfang[2],
             w.CombStufEnd[2]}) {
        // Qt gives a disabled widget no key input, so a locked list would pass without its filter
        // being tried at all.
        combo->setEnabled(true);
        const QString before = combo->text();
        // Digits and the point, which the limit box accepts, must be refused here: a year or class
        // can only be picked from the list.
        QTest::keyClicks(combo, QStringLiteral("12a."));
        QTest::keyClick(combo, Qt::Key_Backspace);
        EXPECT_EQ(combo->text(), before) << combo->objectName().toStdString();
    }
}

TEST_F(StructurePanel, SteppingWritesTheYearOfTheShownSurveyIntoTheViewsBox)
{
    w.mnuBSA->member(structureView::Homogeneity)->trigger();
    // Surveys count from 1, so 2 stands for the second of 1985, 1990 and 2000, the year 1990
    // expected below.
    giAufnAktuell = 2;
    struct Case
    {
        structureView::View view;
        planningMode::Mode mode;
        std::int16_t curve;
        int box; // 0: none written
    };
    // The first three rows lead to the box of their view. The last three each lack one condition:
    // a view with a survey box, the structure-analysis mode, or the curve being off.
    for (const Case &c : {Case {structureView::Diameter, planningMode::StructureAnalysis, 0, 1},
                          Case {structureView::Interrelation, planningMode::StructureAnalysis, 0, 2},
                          Case {structureView::Homogeneity, planningMode::StructureAnalysis, 0, 3},
                          Case {structureView::CalendarYear, planningMode::StructureAnalysis, 0, 0},
                          Case {structureView::Diameter, planningMode::HarvestPlanning, 0, 0},
                          Case {structureView::Diameter, planningMode::StructureAnalysis, vbTrue, 0}}) {
        // Emptied in each round, or the year written by an earlier case would be taken for this
        // one's.
        for (int i = 1; i <= 3; ++i)
            w.CombAufnJahr[i]->setText(QString());
        // The view comes from the committed record, the mode and the curve flag from the settings
        // passed in. The panel itself stays on homogeneity throughout, so the box must not be
        // chosen by what it shows.
        gAnalyseWahl.BSAIndex = c.view;
        GenProgamControlSet settings;
        settings.KeyiModell = c.mode;
        settings.bPlwKurve = c.curve;
        w.showSteppedSurveyYear(settings);
        // Looks at all three boxes, so that a year written into a wrong one is found as well.
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(w.CombAufnJahr[i]->text(), i == c.box ? QStringLiteral("1990") : QString())
                << c.view << " " << c.mode << " " << c.curve << " box " << i;
    }
}

TEST_F(StructurePanel, HandlersNoControlRuns)
{
    struct Case
    {
        int index;
        QStringList frames;
    };
    for (const Case &c : {Case {1, {"FrmBP", "FrameGenEinstellen", "FrameBSA1Einstellen"}},
                          Case {3, {"FrmXY", "FrameGenEinstellen", "FrameBSA3Einstellen"}},
                          Case {4, {"FrmHomo", "FrameGenEinstellen", "FrameBSA4Einstellen"}}}) {
        // Shown first because the handler has to hide it: none of the expected lists contains it.
        w.FrmNutzung->show();
        w.CommBSA_Click(std::int16_t(c.index));
        EXPECT_EQ(visibleFrames(w), c.frames) << c.index;
    }
    // Index 5 has no frames to offer here and hides the whole settings column.
    w.CommBSA_Click(5);
    EXPECT_TRUE(w.PicEinstellen->isHidden());

    // Index 2 opens the limit editor's two boxes and 1 locks them. This order starts from locked
    // boxes, so both calls have a change to make.
    w.OptStufEinstellen_Click(2);
    EXPECT_TRUE(w.CombStufKlass->isEnabled());
    EXPECT_TRUE(w.TxtoGrenz->isEnabled());
    w.OptStufEinstellen_Click(1);
    EXPECT_FALSE(w.CombStufKlass->isEnabled());
    EXPECT_FALSE(w.TxtoGrenz->isEnabled());
}

} // namespace
