#pragma once

// The typed choices that the structure analysis and the curve and plan share: the reference of stocks
// and targets, and the scale of a chart's axes that steps through surveys or forecast periods.
#include "foundation/TypedChoice.h"

#include <cstdint>

// The reference of stocks and targets (PlwNTZParameter::gwBezug), and what the Lorenz curve of the
// homogeneity cumulates (BestandStruktur::LorenzBasis); another value gives stocks of 0.
namespace stockReference {
enum Reference : std::int16_t {
    None = 0, // none chosen yet
    BasalArea = 1, // m²
    Volume = 2, // m³
};
// Every reference but None.
constexpr bool isReference(Reference r)
{
    switch (r) {
    case BasalArea:
    case Volume:
        return true;
    case None:
        return false;
    }
    return false;
}
// Every reference once, numbered as the options of the curve's and the harvest's target panels and of the
// homogeneity's basis; the curves in the working database keep the number (Gleichgewichtskurve.gwBezug),
// so a new reference takes the next one.
using Listing = NumberedChoice<Reference, isReference>;
inline constexpr auto &all = Listing::all;
inline constexpr std::int16_t count = Listing::count;
// The references whose stock is the class volumes: a species without volumes has a stock of 0 there.
constexpr bool usesVolumes(Reference r)
{
    switch (r) {
    case Volume:
        return true;
    case None:
    case BasalArea:
        return false;
    }
    return false;
}
// The references whose stocks tables and reports show as basal area (m²); the others, none chosen
// too, show volumes (m³).
constexpr bool showsBasalArea(Reference r)
{
    switch (r) {
    case BasalArea:
        return true;
    case None:
    case Volume:
        return false;
    }
    return false;
}
} // namespace stockReference

// How the axes of a chart that steps through surveys or forecast periods are scaled
// (BestandStruktur::XYScale, PlwNTZParameter::NTZPeriodenArt), numbered as the options "variabel" and
// "konstant".
namespace axisScale {
enum Scale : std::int16_t {
    None = 0, // none chosen yet
    Variable = 1, // to the survey or period shown
    Constant = 2, // to every survey, or every period from the one shown
};
// Every scale but None.
constexpr bool isScale(Scale s)
{
    switch (s) {
    case Variable:
    case Constant:
        return true;
    case None:
        return false;
    }
    return false;
}
using Listing = NumberedChoice<Scale, isScale>;
inline constexpr auto &all = Listing::all;
inline constexpr std::int16_t count = Listing::count;
// The scales whose axes span the ranges of every survey (or forecast period), so that a step keeps them.
constexpr bool commonToAll(Scale s)
{
    switch (s) {
    case Constant:
        return true;
    case None:
    case Variable:
        return false;
    }
    return false;
}
} // namespace axisScale
