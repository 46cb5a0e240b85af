/*
 * Works out which menus, buttons and panels can be used from the status flags, the kept results
 * and the chosen view. MenuControl first switches off what depends on data, then switches it back
 * on in stages: for a loaded field, for any result, and for a current harvest plan. It reaches the
 * window only through the installed MenuControls and MainWindowControls, so it also runs where
 * there is no window. Nothing here watches the flags, so whoever changes them has to call
 * MenuControl afterwards.
 */
#include "foundation/MenuControl.h"

#include "foundation/EntriesOnScreen.h"
#include "foundation/ErrorTrap.h"
#include "foundation/MainWindowControls.h"
#include "foundation/OpenField.h"
#include "foundation/PlanEntries.h"
#include "foundation/RunChoices.h"
#include "foundation/StandRecords.h"
#include "foundation/StructureChoices.h"
#include "foundation/StructureEntries.h"

namespace {

// Answers false for the visible frame, so without a window MenuControl skips hiding it.
class NoMenus final : public MenuControls
{
public:
    void setCommDarstellenVisible(bool) override { }
    bool isFrameTZVisible() const override { return false; }
    void setFrameTZVisible(bool) override { }
    void setMenuEnabled(Menu, bool) override { }
    void setMnuDateiEnabled(int, bool) override { }
    void setToolbarButtonEnabled(int, bool) override { }
};

NoMenus noMenus;
// Never null: it starts at noMenus, and setMenuControls puts noMenus back for a null argument.
// That is why menuControls can dereference it unchecked.
MenuControls *current = &noMenus;

// True when the current view shows several surveys at once, so stepping through them means nothing.
bool viewShowsSeveralSurveys()
{
    // Outside the structure analysis the chosen structure view does not count, so a curve or plan
    // result leaves the stepping buttons on.
    if (!planningMode::ofStructureAnalysis(shownResult(gProgSet)))
        return false;
    switch (gAnalyseWahl.BSAIndex) {
    case structureView::CalendarYear:
        return true;
    case structureView::Interrelation:
        return !gAnalyseWahl.bAufnEinzeln;
    case structureView::Diameter:
        // Only a height parameter can put several surveys into the diameter view, and then only if
        // its height choice is not limited to the selected survey.
        return structureParameter::isHeight(gAnalyseWahl.BPID)
            && !heightSurveys::showsSelectedSurveyOnly(gAnalyseWahl.HWert);
    case structureView::None:
    case structureView::Homogeneity:
    case structureView::Curve:
        return false;
    }
    // Reached only when BSAIndex holds a value outside the enumeration; stepping then stays
    // allowed.
    return false;
}

} // namespace

MenuControls &menuControls()
{
    return *current;
}

void setMenuControls(MenuControls *controls)
{
    current = controls ? controls : &noMenus;
}

void MenuControl()
{
    Trap trap(QStringLiteral("moddbManag"), QStringLiteral("MenuControl"),
              QStringLiteral("[ModDatManag] Public Sub MenuControl()"));
    // Both references are taken once, so one run works on the same window throughout.
    MenuControls &c = menuControls();
    MainWindowControls &w = mainWindowControls();
    using Menu = MenuControls::Menu;
    using namespace toolbarPosition;

    // Each setting is one step, so that "next" after an error goes on with the following setting.
    auto set = [&](auto &&action) { return trap.step(action); };

    // 1. Everything that needs data off.
    if (!set([&] { c.setCommDarstellenVisible(false); }))
        return;
    // The question and the hiding form one step, so an error in either is trapped and skips only
    // this setting.
    if (!set([&] {
            if (c.isFrameTZVisible())
                c.setFrameTZVisible(false);
        }))
        return;
    for (Menu menu : {Menu::BSAAnalyse, Menu::NTZPlanung, Menu::Ergebnis, Menu::Holzernte})
        if (!set([&] { c.setMenuEnabled(menu, false); }))
            return;
    for (int index : {fileMenu::Save, fileMenu::Print})
        if (!set([&] { c.setMnuDateiEnabled(index, false); }))
            return;
    for (int position : {Save, Druck, BSA, UbFg, ZR, VW, Graph, TaShow, Rozezeduz})
        if (!set([&] { c.setToolbarButtonEnabled(position, false); }))
            return;

    // 2. A field is loaded: the analyses can be chosen.
    if (gStatusFlags.bFeldGeladen) {
        // The chain stops at the first step that returns false. Whatever was not reached stays
        // off, because stage 1 has already disabled it.
        if (!set([&] { c.setMenuEnabled(Menu::BSAAnalyse, true); })
            || !set([&] { c.setMenuEnabled(Menu::NTZPlanung, true); })
            || !set([&] { c.setToolbarButtonEnabled(BSA, true); })
            || !set([&] { c.setToolbarButtonEnabled(UbFg, true); }))
            return;
    }

    // 3. Some result exists: it can be shown, printed and stepped through.
    if (gStatusFlags.bBasDatOK || curveIsCurrent() || planIsCurrent()) {
        if (!set([&] { c.setMenuEnabled(Menu::Ergebnis, true); })
            || !set([&] { w.setPicEinstellenVisible(true); })
            || !set([&] { w.setPicMainComponentVisible(true); })
            || !set([&] { c.setMnuDateiEnabled(fileMenu::Print, true); }))
            return;
        // The tool bar prints a chart only.
        bool printable = false;
        // The print entry of the file menu was enabled above for tables as well; only the button
        // depends on the form.
        switch (gProgSet.Darstellung) {
        case resultForm::Chart:
            printable = true;
            break;
        case resultForm::None:
        case resultForm::Table:
            break;
        }
        if (printable && !set([&] { c.setToolbarButtonEnabled(Druck, true); }))
            return;
        if (!set([&] { c.setToolbarButtonEnabled(Graph, true); })
            || !set([&] { c.setToolbarButtonEnabled(TaShow, true); }))
            return;
        // Example: the interrelation view with bAufnEinzeln unset shows the surveys together, so
        // both stepping buttons stay off while chart and table can still be chosen.
        if (!viewShowsSeveralSurveys()) {
            if (!set([&] { c.setToolbarButtonEnabled(ZR, true); })
                || !set([&] { c.setToolbarButtonEnabled(VW, true); }))
                return;
        }
    } else {
        // Panels are not covered by stage 1, so they need hiding here when no result is left.
        if (!set([&] { w.setPicEinstellenVisible(false); })
            || !set([&] { w.setPicMainComponentVisible(false); }))
            return;
    }

    // 4. A harvest plan of the committed settings exists: the hand-off to the timber-harvest program is
    // possible.
    if (planIsCurrent()) {
        if (!set([&] { c.setMenuEnabled(Menu::Holzernte, true); }))
            return;
        set([&] { c.setToolbarButtonEnabled(Rozezeduz, true); });
    }
}

bool shownResultIsCurrent()
{
    // Every state other than Current gives false, not only a missing result.
    return committedResultState() == ShownResultState::Current;
}
