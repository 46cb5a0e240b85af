#pragma once

// The typed choices of the equilibrium curve's and the harvest plan's views (PlwNTZParameter): the result
// shown, the curve view's quantity, second series, leaving trees, display and y axis.
#include "foundation/TypedChoice.h"

#include <cstdint>

// The result shown (PlwNTZParameter::iAnsicht).
namespace resultView {
enum View : std::int16_t {
    None = 0,
    SurveyEvaluation = 1, // the surveys against the equilibrium curve
    HarvestPlan = 2,
};
// The views that show a harvest plan: their steps go through the forecast periods, and the settings panel
// shows the harvest's targets.
constexpr bool showsHarvestPlan(View v)
{
    switch (v) {
    case HarvestPlan:
        return true;
    case None:
    case SurveyEvaluation:
        return false;
    }
    return false;
}
} // namespace resultView

// The quantity the curve view shows (PlwNTZParameter::PlwGroesse), numbered as the options "Baumzahl" and
// "Volumen".
namespace curveQuantity {
enum Quantity : std::int16_t {
    None = 0, // none chosen yet: the view shows no values
    TreeCount = 1, // stem numbers
    Volume = 2, // stem numbers times the single-tree volumes
};
// Every quantity but None.
constexpr bool isQuantity(Quantity q)
{
    switch (q) {
    case TreeCount:
    case Volume:
        return true;
    case None:
        return false;
    }
    return false;
}
// Every quantity once, numbered as the options; a new one takes the next number.
using Listing = NumberedChoice<Quantity, isQuantity>;
inline constexpr auto &all = Listing::all;
inline constexpr std::int16_t count = Listing::count;
} // namespace curveQuantity

// The second series of the curve view beside the observed stand (PlwNTZParameter::iPlwVergleich),
// numbered as the options "Nebenbaumart" and "Nutzung".
namespace comparisonSeries {
enum Series : std::int16_t {
    None = 0, // none chosen yet: no second series
    SecondarySpecies = 1, // the stand of the field's second species list
    LeavingTrees = 2, // the trees that left the stand, of the kind PlwNTZParameter::AusscheidArt names
};
// Every series but None.
constexpr bool isSeries(Series s)
{
    switch (s) {
    case SecondarySpecies:
    case LeavingTrees:
        return true;
    case None:
        return false;
    }
    return false;
}
// Every series once, numbered as the options; a new one takes the next number.
using Listing = NumberedChoice<Series, isSeries>;
inline constexpr auto &all = Listing::all;
inline constexpr std::int16_t count = Listing::count;
// The series that count leaving trees, so that the kind of leaving (AusscheidArt) is chosen for them.
constexpr bool countsLeavingTrees(Series s)
{
    switch (s) {
    case LeavingTrees:
        return true;
    case None:
    case SecondarySpecies:
        return false;
    }
    return false;
}
} // namespace comparisonSeries

// The trees leaving the stand that the curve view's second series counts (PlwNTZParameter::AusscheidArt),
// numbered as the options "planmäßig", "zufällig" and "alle".
namespace leavingKind {
enum Kind : std::int16_t {
    None = 0, // none chosen yet: no trees
    Planned = 1, // the planned harvest
    Random = 2, // every other leaving
    All = 3, // both
};
// Every kind but None.
constexpr bool isKind(Kind k)
{
    switch (k) {
    case Planned:
    case Random:
    case All:
        return true;
    case None:
        return false;
    }
    return false;
}
using Listing = NumberedChoice<Kind, isKind>;
inline constexpr auto &all = Listing::all;
inline constexpr std::int16_t count = Listing::count;
// The kinds that count the planned harvest.
constexpr bool countsPlannedHarvest(Kind k)
{
    switch (k) {
    case Planned:
    case All:
        return true;
    case None:
    case Random:
        return false;
    }
    return false;
}
// The kinds that count the other leaving trees.
constexpr bool countsOtherLeaving(Kind k)
{
    switch (k) {
    case Random:
    case All:
        return true;
    case None:
    case Planned:
        return false;
    }
    return false;
}
} // namespace leavingKind

// What the curve view shows (PlwNTZParameter::PlwDarstellung), numbered as the options "Verteilung" and
// "Diff. zu GK".
namespace curveDisplay {
enum Display : std::int16_t {
    None = 0, // none chosen yet
    Distribution = 1, // the stand beside its curve
    Difference = 2, // the stand minus its curve
};
// Every display but None.
constexpr bool isDisplay(Display d)
{
    switch (d) {
    case Distribution:
    case Difference:
        return true;
    case None:
        return false;
    }
    return false;
}
using Listing = NumberedChoice<Display, isDisplay>;
inline constexpr auto &all = Listing::all;
inline constexpr std::int16_t count = Listing::count;
// The displays that draw the curve itself beside the stand.
constexpr bool drawsCurve(Display d)
{
    switch (d) {
    case Distribution:
        return true;
    case None:
    case Difference:
        return false;
    }
    return false;
}
// The displays that draw the stand's difference to its curve, below the curve as often as above.
constexpr bool drawsDifference(Display d)
{
    switch (d) {
    case Difference:
        return true;
    case None:
    case Distribution:
        return false;
    }
    return false;
}
} // namespace curveDisplay

// The scale of the curve chart's y axes (PlwNTZParameter::YAchsenSkala), numbered as the options "dezimal"
// and "logarithmisch".
namespace curveAxis {
enum Scale : std::int16_t {
    None = 0, // none chosen yet
    Decimal = 1,
    Logarithmic = 2,
};
// Every scale but None.
constexpr bool isScale(Scale s)
{
    switch (s) {
    case Decimal:
    case Logarithmic:
        return true;
    case None:
        return false;
    }
    return false;
}
using Listing = NumberedChoice<Scale, isScale>;
inline constexpr auto &all = Listing::all;
inline constexpr std::int16_t count = Listing::count;
// The scales that draw the axes logarithmically.
constexpr bool isLogarithmic(Scale s)
{
    switch (s) {
    case Logarithmic:
        return true;
    case None:
    case Decimal:
        return false;
    }
    return false;
}
} // namespace curveAxis
