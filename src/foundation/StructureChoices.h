#pragma once

// The typed choices of the structure analysis (BestandStruktur): its views and parameters, the grouping and
// scale of the classes, the surveys of the heights, the measure of homogeneity and the quantities of the
// interrelation.
#include "foundation/TypedChoice.h"

#include <cstdint>

// The views of the structure analysis (BestandStruktur::BSAIndex), numbered from 1 in the order of
// their menu entries and option buttons.
namespace structureView {
enum View : std::int16_t {
    None = 0, // none chosen yet
    CalendarYear = 1, // a structure parameter over the survey years
    Diameter = 2, // a structure parameter over the diameter classes
    Interrelation = 3, // one stand parameter over another
    Homogeneity = 4, // Lorenz curve and homogeneity index
    Curve = 5, // the equilibrium curve
};
// Every view but None.
constexpr bool isView(View v)
{
    switch (v) {
    case CalendarYear:
    case Diameter:
    case Interrelation:
    case Homogeneity:
    case Curve:
        return true;
    case None:
        return false;
    }
    return false;
}
// Every view once, in order: menus, options and loops over the views take their number from here. A
// view's number is its place among the menu entries and options; a new view takes the next number, after
// the curve, so that no view changes its number.
using Listing = NumberedChoice<View, isView>;
inline constexpr auto &all = Listing::all;
inline constexpr std::int16_t count = Listing::count;
// The views that show the structure result (every view but the curve).
constexpr bool showsStructureResult(View v)
{
    switch (v) {
    case CalendarYear:
    case Diameter:
    case Interrelation:
    case Homogeneity:
        return true;
    case None:
    case Curve:
        return false;
    }
    return false;
}
} // namespace structureView

// The structure parameters (BestandStruktur::BPID), numbered as the parameter options of the views
// over calendar year and diameter.
namespace structureParameter {
enum Parameter : std::int16_t {
    None = 0, // none chosen yet
    TreeCount = 1, // "Baumzahl"
    BasalArea = 2, // "Grundfläche"
    CumulativeBasalArea = 3, // "Kum. Grundfläche"
    Height = 4, // "Höhen"
    HeightDiameterRatio = 5, // "h/d"
    Volume = 6, // "Volumen"
    DiameterIncrement = 7, // "Jährlicher Durchmesserzuwachs"
    AnnualHarvest = 8, // "Jährliche Nutzung"
    IngrowthRate = 9, // "Einwuchsraten (%/Jahr)"
    HarvestRate = 10, // "Nutzungsraten (%/Jahr)"
    LeavingTrees = 11, // no option: the trees leaving a class in a period
};
// The parameters offered as options.
constexpr bool hasOption(Parameter p)
{
    switch (p) {
    case TreeCount:
    case BasalArea:
    case CumulativeBasalArea:
    case Height:
    case HeightDiameterRatio:
    case Volume:
    case DiameterIncrement:
    case AnnualHarvest:
    case IngrowthRate:
    case HarvestRate:
        return true;
    case None:
    case LeavingTrees:
        return false;
    }
    return false;
}
// Every parameter with an option once, numbered as the options.
using Options = NumberedChoice<Parameter, hasOption>;
inline constexpr auto &withOption = Options::all;
// Stems, basal area and volume: the stand's stock of a class.
constexpr bool isStock(Parameter p)
{
    return p == TreeCount || p == BasalArea || p == Volume;
}
// Heights and h/d need height data.
constexpr bool isHeight(Parameter p)
{
    return p == Height || p == HeightDiameterRatio;
}
// The parameters of the periods between surveys: increment, harvest and the two rates.
constexpr bool isPeriodParameter(Parameter p)
{
    switch (p) {
    case DiameterIncrement:
    case AnnualHarvest:
    case IngrowthRate:
    case HarvestRate:
        return true;
    case None:
    case TreeCount:
    case BasalArea:
    case CumulativeBasalArea:
    case Height:
    case HeightDiameterRatio:
    case Volume:
    case LeavingTrees:
        return false;
    }
    return false;
}
} // namespace structureParameter

// How the views over calendar years and of the interrelation group the diameter classes
// (BestandStruktur::dStufArt), numbered as the options of the view over calendar years; the
// interrelation offers the first two.
namespace classGrouping {
enum Grouping : std::int16_t {
    None = 0, // none chosen yet
    StrengthClasses = 1, // the three strength classes at their standard limits
    ClassGroup = 2, // one group of classes, from a first to a last class
    OwnLimits = 3, // the three strength classes at the user's limits
};
// Every grouping but None.
constexpr bool isGrouping(Grouping g)
{
    switch (g) {
    case StrengthClasses:
    case ClassGroup:
    case OwnLimits:
        return true;
    case None:
        return false;
    }
    return false;
}
// Every grouping once, numbered as the options; a new one takes the next number.
using Listing = NumberedChoice<Grouping, isGrouping>;
inline constexpr auto &all = Listing::all;
inline constexpr std::int16_t count = Listing::count;
// The groupings the interrelation offers, numbered as its options.
constexpr bool offeredByInterrelation(Grouping g)
{
    switch (g) {
    case StrengthClasses:
    case ClassGroup:
        return true;
    case None:
    case OwnLimits:
        return false;
    }
    return false;
}
using OfInterrelation = NumberedChoice<Grouping, offeredByInterrelation>;
inline constexpr auto &ofInterrelation = OfInterrelation::all;
// The groupings that show one series per strength class ("Schwachholz", "Mittelholz", "Starkholz"),
// whichever limits the classes have; the others show the one class group.
constexpr bool showsStrengthClasses(Grouping g)
{
    switch (g) {
    case StrengthClasses:
    case OwnLimits:
        return true;
    case None:
    case ClassGroup:
        return false;
    }
    return false;
}
} // namespace classGrouping

// The surveys whose heights (and h/d) the view over diameter shows (BestandStruktur::HWert), numbered as
// the options "Einzeln" and "Alle".
namespace heightSurveys {
enum Surveys : std::int16_t {
    None = 0, // none chosen yet
    Selected = 1, // the selected survey, stepped through
    All = 2, // every survey at once
};
// Every choice but None.
constexpr bool isChoice(Surveys s)
{
    switch (s) {
    case Selected:
    case All:
        return true;
    case None:
        return false;
    }
    return false;
}
// Every choice once, numbered as the options; a new one takes the next number.
using Listing = NumberedChoice<Surveys, isChoice>;
inline constexpr auto &all = Listing::all;
inline constexpr std::int16_t count = Listing::count;
// The choices that show the selected survey alone, so that the surveys are stepped through; the others
// show one series per survey (none chosen too, as the options start at "Alle").
constexpr bool showsSelectedSurveyOnly(Surveys s)
{
    switch (s) {
    case Selected:
        return true;
    case None:
    case All:
        return false;
    }
    return false;
}
} // namespace heightSurveys

// The values of the class groups over calendar years (BestandStruktur::dStufScale), numbered as the options
// "absolut" and "prozentual".
namespace classScale {
enum Scale : std::int16_t {
    None = 0, // none chosen yet: no values
    Absolute = 1, // the values themselves
    Percent = 2, // each group's share of the survey's sum
};
// Every scale but None.
constexpr bool isScale(Scale s)
{
    switch (s) {
    case Absolute:
    case Percent:
        return true;
    case None:
        return false;
    }
    return false;
}
using Listing = NumberedChoice<Scale, isScale>;
inline constexpr auto &all = Listing::all;
inline constexpr std::int16_t count = Listing::count;
// The scales whose values are shares in percent.
constexpr bool inPercent(Scale s)
{
    switch (s) {
    case Percent:
        return true;
    case None:
    case Absolute:
        return false;
    }
    return false;
}
} // namespace classScale

// The measure of homogeneity (BestandStruktur::LorenzModus), numbered as the options "H-Wert" and
// "G-Index".
namespace homogeneityMeasure {
enum Measure : std::int16_t {
    None = 0, // none chosen yet
    HValue = 1, // the H value of the Lorenz curve's points
    GIndex = 2, // the area under the Lorenz curve
};
// Every measure but None.
constexpr bool isMeasure(Measure m)
{
    switch (m) {
    case HValue:
    case GIndex:
        return true;
    case None:
        return false;
    }
    return false;
}
using Listing = NumberedChoice<Measure, isMeasure>;
inline constexpr auto &all = Listing::all;
inline constexpr std::int16_t count = Listing::count;
} // namespace homogeneityMeasure

// The x quantity of the interrelation (BestandStruktur::xWert), numbered as its options.
namespace interrelationX {
enum Quantity : std::int16_t {
    None = 0, // none chosen yet: x is 0
    Diameter = 1, // "Durchmesser"
    BasalArea = 2, // "Grundfläche"
    Volume = 3, // "Volumen"
    CumulativeBasalArea = 4, // "Kum. Gfl"
};
// Every quantity but None.
constexpr bool isQuantity(Quantity q)
{
    switch (q) {
    case Diameter:
    case BasalArea:
    case Volume:
    case CumulativeBasalArea:
        return true;
    case None:
        return false;
    }
    return false;
}
using Listing = NumberedChoice<Quantity, isQuantity>;
inline constexpr auto &all = Listing::all;
inline constexpr std::int16_t count = Listing::count;
// The quantities that are class diameters, in whole centimetres.
constexpr bool isDiameter(Quantity q)
{
    switch (q) {
    case Diameter:
        return true;
    case None:
    case BasalArea:
    case Volume:
    case CumulativeBasalArea:
        return false;
    }
    return false;
}
} // namespace interrelationX

// The y quantity of the interrelation (BestandStruktur::yWert), numbered as its options.
namespace interrelationY {
enum Quantity : std::int16_t {
    None = 0, // none chosen yet: y is 0
    BasalArea = 1, // "Grundfläche"
    Volume = 2, // "Volumen"
    DiameterIncrement = 3, // "Durchmesserzuwachs"
    BasalAreaIncrement = 4, // "Grundflächenzuwachs"
    VolumeIncrement = 5, // "Volumenzuwachs"
    IngrowthRate = 6, // "Einwuchsraten"
};
// Every quantity but None.
constexpr bool isQuantity(Quantity q)
{
    switch (q) {
    case BasalArea:
    case Volume:
    case DiameterIncrement:
    case BasalAreaIncrement:
    case VolumeIncrement:
    case IngrowthRate:
        return true;
    case None:
        return false;
    }
    return false;
}
using Listing = NumberedChoice<Quantity, isQuantity>;
inline constexpr auto &all = Listing::all;
inline constexpr std::int16_t count = Listing::count;
} // namespace interrelationY
