#pragma once

// What the equilibrium curve and the harvest plan read from the user (their entries), and what they
// computed together with the entry they computed it from (their results). A result stands for the entry
// committed now only when its entry equals it: a setting added to an entry takes part in the comparison
// by itself, so no result can be shown for settings it was not computed from.
#include "foundation/GeneralEntry.h"
#include "foundation/Limits.h"
#include "foundation/PlanRecords.h"
#include "foundation/RunChoices.h"
#include "foundation/SharedChoices.h"
#include "platform/Arrays.h"
#include "platform/VbDate.h"

#include <QString>
#include <cstdint>
#include <optional>

// The targets the user set for the curve and the plan, as typed: nothing a run derived.
struct TargetEntry
{
    stockReference::Reference gwBezug = stockReference::None;
    std::int16_t bZielAnteil = 0;
    std::int16_t bZielBHDFest = 0;
    std::int16_t bZielGVFest = 0;
    FixedArray<float, maxSpecies> ZielBHD;
    FixedArray<float, maxSpecies> ZielGV;
    float ZielGVSumme = 0.0f;

    bool operator==(const TargetEntry &) const = default;
};

// What the equilibrium curve reads: the class grid, the stand it is computed on, the data it starts from
// (the field's surveys, or the company inventory's selection) and the targets.
struct CurveEntry
{
    GeneralEntry general;
    // The survey the curve (and a plan) starts from: the field's last one.
    std::int16_t nAufn = 0;
    Date startSurvey;
    // The company inventory's selection the field was made from.
    std::int32_t inventoryEnterprise = 0;
    std::int16_t inventoryStratum = 0;
    FixedRangeArray<std::int32_t, 0, maxStrata> inventoryTreatments;
    TargetEntry targets;

    bool operator==(const CurveEntry &) const = default;
};

// What the harvest plan reads: its curve's entry, the periods and the transition model.
struct PlanEntry
{
    CurveEntry curve;
    std::int16_t Zeitraum = 0;
    std::int16_t nPrognose = 0;
    std::int16_t lPrognose = 0;
    std::int16_t WmModell = 0;

    bool operator==(const PlanEntry &) const = default;
};

// What the curve derives: the target stocks per survey and species and their sums per survey, the
// species functions and the factors that scale them to the targets, and the target diameters it works to.
struct CurveDerived
{
    FixedArray2<float, maxSurveys, maxSpecies> PlwZielVorrat; // (survey, species)
    FixedArray<float, maxSurveys> PlwZielSumme;
    FixedArray<Regression, maxSpecies> PlwKoeff;
    FixedArray<float, maxSpecies> PlwFaktor;
    // The typed target diameter of a species with one of its own (bZielBHDFest), the curve's own (its
    // largest class with stems) for the others: what the curve methods cut at and the plan caps at.
    FixedArray<float, maxSpecies> ZielBHD;

    bool operator==(const CurveDerived &) const = default;
};

// The species and stand targets the run at work plans and scales towards: the typed ones at the commit;
// the curve and the plan then derive theirs for the species without one (FnZielAnteilSet,
// deriveCurveTargets). The typed ones stay in the committed plan parameters.
struct RunTargets
{
    FixedArray<float, maxSpecies> ZielGV;
    float ZielGVSumme = 0.0f;

    bool operator==(const RunTargets &) const = default;
};

// The curve computed and what it derived, with the entry it was computed from.
struct CurveResult : CurveDerived
{
    CurveEntry entry;

    bool operator==(const CurveResult &) const = default;
};

// The plan computed, with the entry it was computed from and the survey it started from.
struct PlanResult
{
    PlanEntry entry;
    Date startSurvey;
    // The species targets it planned towards.
    FixedArray<float, maxSpecies> ZielGV;
    float ZielGVSumme = 0.0f;
    FixedArray<std::int16_t, maxForecastPeriods> PrognoseJahr;
    Date PrognoseBasisDatum;

    bool operator==(const PlanResult &) const = default;
};

// The entries as the run's commit leaves them: the general settings from the committed records, the
// targets and periods from the plan parameters given (the working copy the commit took them from).
CurveEntry curveEntryOf(const PlwNTZParameter &plan);
PlanEntry planEntryOf(const PlwNTZParameter &plan);

// Writes the committed entries of the curve and the plan. With no plan parameters (a run that commits
// none of them) the targets and periods of the entries stay as they were.
void commitRunEntries(const PlwNTZParameter *plan);

// True when the last curve (plan) computed was computed from the committed entry.
bool curveIsCurrent();
bool planIsCurrent();

// Puts what the current curve derived into the curve values the run works on (gCurveDerived); without a
// current curve the values hold none, as after an opening, but the typed target diameters.
void takeCurveResult();
// The run's species and stand targets (gRunTargets) start from the typed ones in gPlanParameter.
void takeRunTargets();

// Keeps what the run just computed as the result of its committed entry.
void keepCurveResult();
void keepPlanResult();

// Forgets the curve (plan) result: the stored table no longer holds what it computed, so that no entry
// finds it current and the next run computes it again.
void forgetCurveResult();
void forgetPlanResult();

// Why a view shows nothing of its kind of result: there is none, or it was computed from other settings.
QString curveNotShownText();
QString planNotShownText();
