#pragma once

// The typed choices of a run's settings (GenProgamControlSet): the planning mode, what the surveys of the
// open field are and where they come from, the species list and increments of a company inventory, the
// analysis mode and the form of the results.
#include "foundation/TypedChoice.h"

#include <cstdint>

// The planning mode of a run (GenProgamControlSet::KeyiModell).
namespace planningMode {
enum Mode : std::int16_t {
    None = 0, // the field's data have been cleared
    StructureAnalysis = 1, // the equilibrium curve included
    HarvestPlanning = 2,
};
// What a run in the mode shows: the structure analysis its chosen view, or the equilibrium curve when the
// curve view is chosen (GenProgamControlSet::bPlwKurve); the harvest planning its plan.
enum class Shown { Nothing, StructureView, Curve, Plan };
constexpr Shown shown(Mode mode, bool curveChosen)
{
    switch (mode) {
    case StructureAnalysis:
        return curveChosen ? Shown::Curve : Shown::StructureView;
    case HarvestPlanning:
        return Shown::Plan;
    case None:
        return Shown::Nothing;
    }
    return Shown::Nothing;
}
// The result belongs to the structure analysis: one of its views, or the equilibrium curve.
constexpr bool ofStructureAnalysis(Shown result)
{
    switch (result) {
    case Shown::StructureView:
    case Shown::Curve:
        return true;
    case Shown::Nothing:
    case Shown::Plan:
        return false;
    }
    return false;
}
// The result is a harvest plan.
constexpr bool isPlan(Shown result)
{
    switch (result) {
    case Shown::Plan:
        return true;
    case Shown::Nothing:
    case Shown::StructureView:
    case Shown::Curve:
        return false;
    }
    return false;
}
} // namespace planningMode

// What the surveys of the open field are (GenProgamControlSet::AufnahmeStatus), set from the field's data
// source when it is opened; the transition coefficients in the working database keep the number
// (Matrix.AufnahmeStatus).
namespace surveyKind {
enum Kind : std::int16_t {
    None = 0, // no field open
    PlotSurveys = 1, // the repeated surveys of a plot: from the department's plot database or the text import
    CompanyInventory = 2, // the stand tables of a company inventory
};
// Every kind but None.
constexpr bool isKind(Kind k)
{
    switch (k) {
    case PlotSurveys:
    case CompanyInventory:
        return true;
    case None:
        return false;
    }
    return false;
}
// The kinds whose surveys hold the trees one by one (calipered, tallied, measured for height, with the
// reason a tree left): the trees leaving the stand are known, and a species without a stand summary has
// the diameters of its trees.
constexpr bool holdsSingleTrees(Kind k)
{
    switch (k) {
    case PlotSurveys:
        return true;
    case None:
    case CompanyInventory:
        return false;
    }
    return false;
}
// The kinds whose stands and heights come from the inventory's rows (BI_Inventur), which the opening
// copies with the field.
constexpr bool readsInventoryRows(Kind k)
{
    switch (k) {
    case CompanyInventory:
        return true;
    case None:
    case PlotSurveys:
        return false;
    }
    return false;
}
} // namespace surveyKind

// Where the open field's data come from (Feld.dQuelle, DatQuelle.dQuelle): the project database keeps the
// number, which the imports write.
namespace fieldSource {
enum Source : std::int16_t {
    None = 0, // no known source
    DepartmentDatabase = 1, // the department's plot database
    CompanyInventory = 2, // the company inventory
    TextImport = 3, // the text import
};
// Every source but None.
constexpr bool isSource(Source s)
{
    switch (s) {
    case DepartmentDatabase:
    case CompanyInventory:
    case TextImport:
        return true;
    case None:
        return false;
    }
    return false;
}
using Listing = NumberedChoice<Source, isSource>;
inline constexpr auto &all = Listing::all;
// The source a stored number names; None for a number no source has.
constexpr Source fromNumber(int number)
{
    return Listing::fromNumber(number, None);
}
// What the surveys of a field of the source are.
constexpr surveyKind::Kind surveyKindOf(Source s)
{
    switch (s) {
    case DepartmentDatabase:
    case TextImport:
        return surveyKind::PlotSurveys;
    case CompanyInventory:
        return surveyKind::CompanyInventory;
    case None:
        return surveyKind::None;
    }
    return surveyKind::None;
}
} // namespace fieldSource

// The species list the company inventory's stand tables are built for (GenProgamControlSet::BIDatArt).
namespace standTableList {
enum List : std::int16_t {
    None = 0, // none chosen yet
    FieldSpecies = 1, // the field's species groups (Bestand::KeyBArt)
    SecondList = 2, // the second species list (Bestand::KeyBArt2)
};
} // namespace standTableList

// The estimate of the company inventory's increments made last (GenProgamControlSet::ZuwachsModus).
namespace incrementEstimate {
enum Estimate : std::int16_t {
    None = 0, // none made
    // 1 would be the transitions counted between the inventories, which are never made into coefficients.
    IncrementFunction = 2, // the coefficients of the groups' increment functions
};
// The estimates whose transition coefficients are stored.
constexpr bool storesCoefficients(Estimate e)
{
    switch (e) {
    case IncrementFunction:
        return true;
    case None:
        return false;
    }
    return false;
}
} // namespace incrementEstimate

// The analysis mode of the open field (GenProgamControlSet::AuswertModus), set from its species and surveys
// when it is opened (ZEFModusSet).
namespace analysisMode {
enum Mode : std::int16_t {
    None = 0, // no field opened yet
    MainSpeciesSurveys = 1, // every species "Fi", "Ta" or "Bu", several surveys
    OneSurvey = 2, // one survey, whatever the species
    OtherSpeciesSurveys = 3, // other species, several surveys
    TooFewData = 4, // no survey
};
// Every mode but None: what an opening sets.
constexpr bool isMode(Mode m)
{
    switch (m) {
    case MainSpeciesSurveys:
    case OneSurvey:
    case OtherSpeciesSurveys:
    case TooFewData:
        return true;
    case None:
        return false;
    }
    return false;
}
// The modes whose data a curve or a plan can be computed from (none set too); the run refuses the others.
constexpr bool hasEnoughData(Mode m)
{
    switch (m) {
    case None:
    case MainSpeciesSurveys:
    case OneSurvey:
    case OtherSpeciesSurveys:
        return true;
    case TooFewData:
        return false;
    }
    return false;
}
// The modes of several surveys: measured transitions exist between them.
constexpr bool hasSeveralSurveys(Mode m)
{
    switch (m) {
    case MainSpeciesSurveys:
    case OtherSpeciesSurveys:
        return true;
    case None:
    case OneSurvey:
    case TooFewData:
        return false;
    }
    return false;
}
} // namespace analysisMode

// How results are shown (GenProgamControlSet::Darstellung), numbered as the entries of the menu
// "Darstellen".
namespace resultForm {
enum Form : std::int16_t {
    None = 0, // none chosen yet
    Chart = 1,
    Table = 2,
};
// Every form but None.
constexpr bool isForm(Form f)
{
    switch (f) {
    case Chart:
    case Table:
        return true;
    case None:
        return false;
    }
    return false;
}
using Listing = NumberedChoice<Form, isForm>;
inline constexpr auto &all = Listing::all;
inline constexpr std::int16_t count = Listing::count;
} // namespace resultForm
