#pragma once

// The menu, tool bar and panel state of the main window, set from what is loaded and computed. The
// main window implements MenuControls and installs itself; without a main window nothing is set.
#include <QString>
#include <cstdint>

// The entries of the file menu (mnuDatei, 1-based, separators counted).
namespace fileMenu {
enum Entry : std::int16_t { Open = 1, Import = 3, Delete = 4, Save = 6, Print = 7, Exit = 9 };
}

// The positions of the main window's tool-bar buttons (1-based, separators counted), named by the
// buttons' keys; the tool bar is built from them.
namespace toolbarPosition {
constexpr int DaOf = 1; // open a field
constexpr int Save = 3;
constexpr int Druck = 4; // print the chart
constexpr int BSA = 6; // structure analysis
constexpr int UbFg = 7; // harvest
constexpr int ZR = 9; // step back through the surveys
constexpr int VW = 10; // step forward
constexpr int Graph = 12; // show the chart
constexpr int TaShow = 13; // show the table
constexpr int Rozezeduz = 15;
constexpr int EST = 17; // window settings
// The survey stepping and the result keys, of use only while results are shown.
constexpr int resultKeys[] = {ZR, VW, Graph, TaShow};
} // namespace toolbarPosition

class MenuControls
{
public:
    // The top-level menus that the state switches.
    enum class Menu { BSAAnalyse, NTZPlanung, Ergebnis, Holzernte };

    virtual ~MenuControls() = default;
    virtual void setCommDarstellenVisible(bool visible) = 0;
    virtual bool isFrameTZVisible() const = 0;
    virtual void setFrameTZVisible(bool visible) = 0;
    virtual void setMenuEnabled(Menu menu, bool enabled) = 0;
    // Entries of the file menu (fileMenu).
    virtual void setMnuDateiEnabled(int index, bool enabled) = 0;
    // Tool bar buttons, 1-based, separators counted.
    virtual void setToolbarButtonEnabled(int position, bool enabled) = 0;
};

MenuControls &menuControls();
// Installs the main window's implementation; nullptr restores the default. The caller keeps
// ownership and uninstalls it before the object goes away.
void setMenuControls(MenuControls *controls);

// Disables what needs data, hides the panels, then enables what the status flags allow.
void MenuControl();

// Whether the result the committed settings ask for (a structure view, the curve or the plan) was computed
// for them. Without one there is nothing to step through: the survey and period keys stay off. A step made
// while the panels show other settings says so (foundation/EntriesOnScreen.h); the settings chosen back, the
// keys step again.
bool shownResultIsCurrent();
