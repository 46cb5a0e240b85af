#pragma once

// The main-window controls that foundation code sets. The main window implements this interface
// and installs itself; without a main window (tools, computation tests) the default does nothing.
// Option arrays are addressed by element from 1; selecting an element runs its click handler.
#include "foundation/TypedChoice.h"

#include <QString>
#include <cstdint>
#include <functional>

// The members of the general panel's option arrays, each array made from its list `all`.
namespace interventionOption { // OptnBHDvDf: "Vor Eingriff", "Nach Eingriff"
enum Index : std::int16_t { Before = 1, After = 2 };
constexpr bool isOption(Index i)
{
    switch (i) {
    case Before:
    case After:
        return true;
    }
    return false;
}
using Listing = NumberedChoice<Index, isOption>;
inline constexpr auto &all = Listing::all;
} // namespace interventionOption
namespace lowestDiameterOption { // OptDMin: "Beliebig" (typed into TxtDMin), "6 cm"
enum Index : std::int16_t { Typed = 1, Fixed = 2 };
constexpr bool isOption(Index i)
{
    switch (i) {
    case Typed:
    case Fixed:
        return true;
    }
    return false;
}
using Listing = NumberedChoice<Index, isOption>;
inline constexpr auto &all = Listing::all;
} // namespace lowestDiameterOption
namespace classWidthOption { // OptBHDk: "Beliebig" (typed into TxtbStuf), "4 cm"
enum Index : std::int16_t { Typed = 1, Fixed = 2 };
constexpr bool isOption(Index i)
{
    switch (i) {
    case Typed:
    case Fixed:
        return true;
    }
    return false;
}
using Listing = NumberedChoice<Index, isOption>;
inline constexpr auto &all = Listing::all;
} // namespace classWidthOption
namespace areaOption { // OptInHektar: "Je Hektar", "Je Bestand"
enum Index : std::int16_t { PerHectare = 1, PerStand = 2 };
constexpr bool isOption(Index i)
{
    switch (i) {
    case PerHectare:
    case PerStand:
        return true;
    }
    return false;
}
using Listing = NumberedChoice<Index, isOption>;
inline constexpr auto &all = Listing::all;
} // namespace areaOption
namespace speciesOption { // OptBArtGruppen: "Gruppen" (the species together), "Einzeln"
enum Index : std::int16_t { Together = 1, Single = 2 };
constexpr bool isOption(Index i)
{
    switch (i) {
    case Together:
    case Single:
        return true;
    }
    return false;
}
using Listing = NumberedChoice<Index, isOption>;
inline constexpr auto &all = Listing::all;
} // namespace speciesOption

class MainWindowControls
{
public:
    virtual ~MainWindowControls() = default;

    // Entry controls of the general panel.
    virtual void setTxtDMinEnabled(bool enabled) = 0;
    virtual void setTxtbStufEnabled(bool enabled) = 0;
    virtual void setCombBArtEnabled(bool enabled) = 0;
    virtual void setTxtDMinText(const QString &text) = 0;
    virtual void setTxtbStufText(const QString &text) = 0;

    // Option arrays of the general panel, each element one of the enums above.
    virtual void selectOptDMin(int element) = 0;
    virtual void selectOptBHDk(int element) = 0;
    virtual void selectOptBArtGruppen(int element) = 0;
    virtual void selectOptInHektar(int element) = 0;
    virtual void selectOptnBHDvDf(int element) = 0;

    // The settings panel and the panel of the analyses.
    virtual void setPicEinstellenVisible(bool visible) = 0;
    virtual void setPicMainComponentVisible(bool visible) = 0;

    // The window's state of the open field (its working copies and choices), one object like the open
    // field itself: made anew with the field, and put back whole by the returned function when an opening
    // is refused. A window without such state does nothing.
    virtual void newFieldView() { }
    virtual std::function<void()> fieldViewPutBack()
    {
        return [] {};
    }
};

// The current implementation: the installed main window, or the "no window" default.
MainWindowControls &mainWindowControls();
// Installs the main window's implementation; nullptr restores the default. The caller keeps
// ownership and uninstalls it before the object goes away.
void setMainWindowControls(MainWindowControls *controls);
