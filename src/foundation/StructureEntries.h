#pragma once

// What the structure analysis is computed from and what it computed. The ENTRY is what the user set that
// the analysis reads (its choices, the strength classes, the general settings); a run's commit writes the
// committed entry, nothing else does. The RESULT is what a run computed, with a copy of the entry it was
// computed from; a view shows it only while that entry is the committed one.
#include "foundation/FittedFunctions.h"
#include "foundation/GeneralEntry.h"
#include "foundation/Limits.h"
#include "foundation/RunChoices.h"
#include "foundation/RunFindings.h"
#include "foundation/StandRecords.h"
#include "platform/Arrays.h"

#include <QString>
#include <cstdint>
#include <vector>

// What the structure analysis reads from the user. Whole records where they hold little else, so that a
// choice added to them takes part in the comparison by itself.
struct StructureEntry
{
    // Whether a structure view is the result asked for (not the curve, not the plan).
    planningMode::Mode KeyiModell = planningMode::None;
    std::int16_t bPlwKurve = 0;
    // The analysis's choices, without those that only pick a part of the result to show (see
    // structureEntryOf).
    BestandStruktur choices;
    // The strength classes the analysis groups by (the chosen kind or the limits typed).
    std::int16_t nSTK = 0;
    FixedArray<std::int16_t, maxStrengthLimits> STKGrenze;
    // The general panel and the field's data: grid, area, intervention, source, evaluation mode; and the
    // species (each or together) and whether the survey shown is the current one.
    GeneralEntry general;
    std::int16_t bBArtGruppen = 0;
    QString sBArt;
    std::int16_t bAufnAktuell = 0;

    bool operator==(const StructureEntry &) const = default;
};

// The entry of the committed settings. The survey shown, the heights of one survey or all, absolute or
// in percent and the single survey or range of the titles only pick what to show of a result that holds
// every survey and value: they are left out.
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

// What a view of the structure analysis may show of the result for the committed entry.
enum class StructureResultState {
    Missing, // no result, or the last run for this entry found none: "kein Ergebnis"
    Stale, // computed for another entry: the settings changed since
    Current,
};
StructureResultState structureResultState(const StructureResult &result, const StructureEntry &committed);
