#pragma once

// What the structure analysis is computed from and what it computed. The ENTRY is what the user set that
// the analysis reads (its choices, the strength classes, the run settings); a run's commit writes the
// committed entry, nothing else does. The RESULT is what a run computed, with a copy of the entry it was
// computed from; a view shows it only while that entry is the committed one.
#include "foundation/EntryMembers.h"
#include "foundation/FittedFunctions.h"
#include "foundation/Limits.h"
#include "foundation/RunChoices.h"
#include "foundation/RunFindings.h"
#include "foundation/StandRecords.h"
#include "platform/Arrays.h"

#include <QString>
#include <cstdint>
#include <vector>

// What the structure analysis reads from the user: the run settings without structureSettingsLeftOut, its
// choices whole and the stand's strength classes. A member added to the settings or the choices takes part
// in the comparison by itself.
struct StructureEntry
{
    // Which result is asked, the class grid, the stand per hectare or per stand, before or after the
    // intervention, the data source, the evaluation mode, the species (each or together) and whether the
    // views show the selected survey only.
    GenProgamControlSet settings;
    // Every choice, those of what to show too: a view built anew reads them from the committed choices, so
    // that a result computed before another choice is not the result of the choices committed.
    BestandStruktur choices;
    // The strength classes the analysis groups by (the chosen kind or the limits typed).
    std::int16_t nSTK = 0;
    FixedArray<std::int16_t, maxStrengthLimits> STKGrenze;

    bool operator==(const StructureEntry &) const = default;
};

// The entry of these settings, choices and stand (of the committed ones, or of any copy of them).
StructureEntry structureEntryOf(const GenProgamControlSet &settings, const BestandStruktur &choices,
                                const Bestand &stand);

// A range of diameter classes by their names (whole cm), first and last.
struct ClassRange
{
    std::int16_t first = 0;
    std::int16_t last = 0;

    bool operator==(const ClassRange &) const = default;
};

// What the last structure run that came to its end computed, and the entry it was computed from.
struct StructureResult
{
    StructureEntry entry;
    bool computed = false; // false: no run yet, or the last run of the entry found nothing to show
    VbArray2<xyDat> BSADat; // the chart data of the view (the main window's xBSADat)
    VbArray2<double> BSAWerte; // evaluation/StructureAnalysis.h
    double BSAXMin = 0.0;
    double BSAYMin = 0.0;
    double BSAXMax = 0.0;
    double BSAYMax = 0.0;
    std::int16_t nGraphPunkte = 0; // the point and series counts the run left for its view
    std::int16_t nGraphReihen = 0;
    FixedArray<double, maxSurveys> HomogenIndex; // by survey (evaluation/LorenzCurve.h)
    std::vector<SurveyFindings> surveyFindings; // by survey (0 unused)
    std::vector<SurveyWithoutCurve> surveysWithoutCurve; // of the Lorenz curve, by survey (0 unused)
    // The classes of the run's grid that its one class group took, which the legends of the views over the
    // calendar years and of the interrelation name. The limits the panel chose may name a class of the grid
    // the panel's lists were filled from, not of the grid the run built.
    ClassRange classGroup;

    bool operator==(const StructureResult &) const = default;
};

// What a view may show of a kind of result (the structure analysis's, the curve's, the plan's).
enum class ShownResultState {
    Missing, // none, or the last run for its entry found none: "kein Ergebnis"
    Stale, // computed for other settings than those committed or on screen
    Current,
};
// The state of a result that is, or is not, the one of the entry asked for, and was, or was not, computed.
constexpr ShownResultState shownResultStateOf(bool current, bool computed)
{
    return current ? ShownResultState::Current : computed ? ShownResultState::Stale : ShownResultState::Missing;
}
// Of the structure result, for the committed entry.
ShownResultState structureResultState(const StructureResult &result, const StructureEntry &committed);
