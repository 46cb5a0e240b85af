#include "foundation/MenuControl.h"
#include "foundation/OpenField.h"
#include "foundation/PlanEntries.h"
#include "foundation/RunChoices.h"
#include "foundation/StructureChoices.h"
#include "mainwindow/MDIFormZEF.h"
#include "platform/windows/Controls.h"

#include "common/TestSupport.h"

#include <QAction>
#include <QMenu>
#include <QScrollArea>
#include <gtest/gtest.h>
#include <optional>

namespace {

// What MenuControl decides, in a fixed order:
// menus "&Strukturanalyse" "&Nutzungsplanung" "&Ergebnis" "&Rozezeduz", file entries 6 and 7,
// tool bar positions 3 4 6 7 9 10 12 13 15, and the panels PicEinstellen and PicMainComponent.
QString stateOf(const MDIFormZEF &w)
{
    QString s;
    auto bit = [&s](bool b) { s += b ? QLatin1Char('1') : QLatin1Char('0'); };
    bit(w.mnuBSAAnalyse->menuAction()->isEnabled());
    bit(w.mnuNTZPlanung->isEnabled());
    bit(w.mnuErgebnis->menuAction()->isEnabled());
    bit(w.mnuHolzernte->isEnabled());
    s += QLatin1Char(' ');
    bit(w.mnuDatei->isEnabled(fileMenu::Save));
    bit(w.mnuDatei->isEnabled(fileMenu::Print));
    s += QLatin1Char(' ');
    // The order of this list fixes the meaning of the digits: the fifth one is position 9, not 5.
    // Changing it means rewriting the expected strings.
    for (int position : {3, 4, 6, 7, 9, 10, 12, 13, 15})
        bit(w.Toolbar1->buttonEnabled(position));
    s += QLatin1Char(' ');
    // isHidden() reports whether the panel itself was hidden, so it also works while the window is
    // not on screen, where isVisible() would be false for both panels.
    bit(!w.PicEinstellen->isHidden());
    bit(!w.PicMainComponent->isHidden());
    return s;
}

// A curve or plan result: none, one of the committed settings, or one of other settings.
enum Result : std::int8_t { none, current, other };

// One row of the table: the inputs copied into the globals, and the string stateOf must then
// return. The flags use -1 for true and 0 for false.
struct Case
{
    const char *name;
    std::int16_t bFeldGeladen, bBasDatOK;
    Result curve, plan;
    planningMode::Mode KeyiModell;
    resultForm::Form Darstellung;
    structureView::View BSAIndex;
    structureParameter::Parameter BPID;
    heightSurveys::Surveys HWert;
    // Set to -1, this narrows the interrelation view to one survey. The two interrelation rows
    // differ only here, and positions 9 and 10 go from off to on: "011100110" becomes "011111110".
    std::int16_t bAufnEinzeln;
    // Four groups: menus, file entries, buttons, panels. "0011 01 000011111 11" means the last two
    // menus on, Print on but Save off, positions 9, 10, 12, 13 and 15 on, and both panels shown.
    const char *expected;
};

TEST(MenuControl, StateFollowsTheFlagsAndViews)
{
    // The rows run in this order on one window, so each starts from what the row before left
    // behind. The last row repeats the first to show that everything switched on in between goes
    // off again.
    const Case cases[] = {
        {"start", 0, 0, none, none, planningMode::None, resultForm::None, structureView::None,
         structureParameter::None, heightSurveys::None, 0, "0000 00 000000000 00"},
        {"field loaded", -1, 0, none, none, planningMode::None, resultForm::None, structureView::None,
         structureParameter::None, heightSurveys::None, 0, "1100 00 001100000 00"},
        {"calendar-year analysis", -1, -1, none, none, planningMode::StructureAnalysis, resultForm::Chart,
         structureView::CalendarYear, structureParameter::TreeCount, heightSurveys::None, 0,
         "1110 01 011100110 11"},
        {"heights over diameter, all surveys", -1, -1, none, none, planningMode::StructureAnalysis,
         resultForm::Chart, structureView::Diameter, structureParameter::Height, heightSurveys::All, 0,
         "1110 01 011100110 11"},
        // None chosen yet counts as all surveys, as the options start at "Alle" and the chart draws them.
        {"heights over diameter, no choice of surveys", -1, -1, none, none, planningMode::StructureAnalysis,
         resultForm::Chart, structureView::Diameter, structureParameter::Height, heightSurveys::None, 0,
         "1110 01 011100110 11"},
        {"the same left over in harvest planning", -1, -1, none, current, planningMode::HarvestPlanning,
         resultForm::Chart, structureView::Diameter, structureParameter::Height, heightSurveys::All, 0,
         "1111 01 011111111 11"},
        {"h/d over diameter, one survey", -1, -1, none, none, planningMode::StructureAnalysis,
         resultForm::Chart, structureView::Diameter, structureParameter::HeightDiameterRatio,
         heightSurveys::Selected, 0, "1110 01 011111110 11"},
        {"interrelation over a range", -1, -1, none, none, planningMode::StructureAnalysis, resultForm::Chart,
         structureView::Interrelation, structureParameter::TreeCount, heightSurveys::None, 0,
         "1110 01 011100110 11"},
        {"interrelation of one survey", -1, -1, none, none, planningMode::StructureAnalysis,
         resultForm::Chart, structureView::Interrelation, structureParameter::TreeCount, heightSurveys::None,
         -1, "1110 01 011111110 11"},
        {"table view", -1, -1, none, none, planningMode::StructureAnalysis, resultForm::Table,
         structureView::Diameter, structureParameter::TreeCount, heightSurveys::None, 0,
         "1110 01 001111110 11"},
        {"only a harvest plan", 0, 0, none, current, planningMode::None, resultForm::None,
         structureView::None, structureParameter::None, heightSurveys::None, 0, "0011 01 000011111 11"},
        {"only a curve", 0, 0, current, none, planningMode::None, resultForm::None, structureView::None,
         structureParameter::None, heightSurveys::None, 0, "0010 01 000011110 11"},
        // Results of other settings are no results of the settings committed: nothing to show or hand off.
        {"a curve and a plan of other settings", 0, 0, other, other, planningMode::None, resultForm::None,
         structureView::None, structureParameter::None, heightSurveys::None, 0, "0000 00 000000000 00"},
        {"start again", 0, 0, none, none, planningMode::None, resultForm::None, structureView::None,
         structureParameter::None, heightSurveys::None, 0, "0000 00 000000000 00"},
    };
    MDIFormZEF w;
    // Controls MenuControl leaves alone keep whatever state they have.
    w.Toolbar1->setButtonEnabled(1, false);
    // Together with button 1 this is switched off before the loop and checked after it, so a
    // MenuControl that enabled everything would be caught. Button 17, Open and the info menu check
    // the opposite case.
    w.mnuDatei->setEnabled(fileMenu::Exit, false);
    for (const Case &c : cases) {
        gStatusFlags.bFeldGeladen = c.bFeldGeladen;
        gStatusFlags.bBasDatOK = c.bBasDatOK;
        // A result of other settings was computed for another target basal area.
        const auto resultOf = [](Result r, auto entry) -> std::optional<decltype(entry)> {
            if (r == none)
                return std::nullopt;
            // The entry came in by value, so the committed settings in gOpenField stay as they are
            // and only the stored result differs from them.
            if (r == other)
                entry.parameters.ZielGVSumme += 1.0f;
            return entry;
        };
        // Cleared first because a row with none skips the assignment below and would otherwise
        // inherit the curve of an earlier row.
        gOpenField.curveResult.reset();
        if (const auto entry = resultOf(c.curve, gOpenField.curveEntry))
            gOpenField.curveResult.emplace().entry = *entry;
        gOpenField.planResult.reset();
        if (const auto entry = resultOf(c.plan, gOpenField.planEntry.curve)) {
            // Starts from the committed plan entry, so in a row with other the only mismatch is
            // the target basal area inside its curve part.
            PlanEntry plan = gOpenField.planEntry;
            plan.curve = *entry;
            gOpenField.planResult.emplace().entry = plan;
        }
        gProgSet.KeyiModell = c.KeyiModell;
        gProgSet.Darstellung = c.Darstellung;
        gAnalyseWahl.BSAIndex = c.BSAIndex;
        gAnalyseWahl.BPID = c.BPID;
        gAnalyseWahl.HWert = c.HWert;
        gAnalyseWahl.bAufnEinzeln = c.bAufnEinzeln;
        // Both controls are shown again for each row, so finding them hidden afterwards proves
        // that this call hid them, not an earlier one.
        w.FrameTZ->show();
        w.CommDarstellen->show();
        MenuControl();
        EXPECT_EQ(stateOf(w), QString::fromLatin1(c.expected)) << c.name;
        EXPECT_TRUE(w.FrameTZ->isHidden()) << c.name;
        EXPECT_TRUE(w.CommDarstellen->isHidden()) << c.name;
    }
    EXPECT_FALSE(w.Toolbar1->buttonEnabled(1));
    EXPECT_TRUE(w.Toolbar1->buttonEnabled(17));
    EXPECT_FALSE(w.mnuDatei->isEnabled(fileMenu::Exit));
    EXPECT_TRUE(w.mnuDatei->isEnabled(fileMenu::Open));
    EXPECT_TRUE(w.mnuInfo->isEnabled());
}

// Menu controls whose tool bar fails at one position.
class FailingMenus final : public MenuControls
{
public:
    QStringList calls;
    void setCommDarstellenVisible(bool) override { calls << QStringLiteral("CommDarstellen"); }
    bool isFrameTZVisible() const override { return false; }
    void setFrameTZVisible(bool) override { }
    void setMenuEnabled(Menu, bool) override { calls << QStringLiteral("menu"); }
    void setMnuDateiEnabled(int index, bool) override { calls << QStringLiteral("mnuDatei%1").arg(index); }
    void setToolbarButtonEnabled(int position, bool) override
    {
        // Raised before the call is recorded, so the failing button leaves no "button4" in the
        // list.
        if (position == 4)
            raiseError(35600);
        calls << QStringLiteral("button%1").arg(position);
    }
};

TEST(MenuControl, AnErrorGoesToTheErrorWindowAndNextGoesOnWithTheFollowingSetting)
{
    FailingMenus menus;
    setMenuControls(&menus);
    // The answer must be queued before the call, because the error window asks for it while
    // MenuControl is running.
    scriptedDialogs().answerError(1);
    MenuControl();
    // The registered pointer refers to a local object, so it is withdrawn before the checks: a
    // failing ASSERT_EQ leaves the function at once and would skip a reset placed after it.
    setMenuControls(nullptr);
    // Must be an ASSERT, as the next lines read element 0.
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].module, QStringLiteral("moddbManag"));
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("MenuControl"));
    EXPECT_FALSE(menus.calls.contains(QStringLiteral("button4")));
    EXPECT_TRUE(menus.calls.contains(QStringLiteral("button6")));
    // Position 15 as the last recorded call shows that the run went on to the end of the tool bar,
    // not just to the button after the failed one.
    EXPECT_EQ(menus.calls.last(), QStringLiteral("button15"));
}

} // namespace
