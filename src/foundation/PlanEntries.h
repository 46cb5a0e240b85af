#pragma once

// What the equilibrium curve and the harvest plan read from the user (their entries), and what they
// computed together with the entry they computed it from (their results). An entry holds the records it
// is read from whole, but for the members named as left out (here and in EntryMembers.h): a member added to
// a record takes part in the comparison by itself, so that no result is shown for settings it was not
// computed from.
#include "foundation/EntryMembers.h"
#include "foundation/ImportRecords.h"
#include "foundation/Limits.h"
#include "foundation/PlanRecords.h"
#include "foundation/RunChoices.h"
#include "foundation/SharedChoices.h"
#include "platform/Arrays.h"
#include "platform/VbDate.h"

#include <cstdint>
#include <optional>

// ---------------------------------------------------------------------------------------------
// The plan parameters (PlwNTZParameter)

// Left out of every entry.
inline constexpr auto parametersOfNoEntry = membersOf<PlwNTZParameter>(
    &PlwNTZParameter::iAnsicht, // set by the run
    &PlwNTZParameter::bNTZGraphik, // state of the plan evaluation window
    &PlwNTZParameter::bUserNTZSave, // likewise
    &PlwNTZParameter::bNTZEval, // likewise
    &PlwNTZParameter::PrognoseJahr, // derived from the period and the last survey
    &PlwNTZParameter::PrognoseBasisDatum, // derived from the last survey, whose date the entries hold
    &PlwNTZParameter::WmFaktor // derived by the simulation
);

// The plan reads them, the curve does not.
inline constexpr auto parametersOfThePlanOnly
    = membersOf<PlwNTZParameter>(&PlwNTZParameter::Zeitraum, // the planning period
                                 &PlwNTZParameter::nPrognose, // the forecast periods
                                 &PlwNTZParameter::WmModell // the transition model
    );

inline constexpr auto curveParametersLeftOut = parametersOfNoEntry + parametersOfThePlanOnly;
inline constexpr auto planParametersLeftOut = parametersOfNoEntry;

static_assert(namesEachMemberOnce(curveParametersLeftOut) && namesEachMemberOnce(planParametersLeftOut));

// What the equilibrium curve reads: the run settings without curveSettingsLeftOut (the class grid, the
// stand it is computed on, the data source and evaluation mode, the species), the plan parameters without
// curveParametersLeftOut (the targets as typed, the reference, the views' choices), and the data it starts
// from: the field's last survey, or the company inventory's selection the field was made from.
struct CurveEntry
{
    GenProgamControlSet settings;
    PlwNTZParameter parameters;
    // The survey the curve (and a plan) starts from: the field's last one.
    std::int16_t nAufn = 0;
    Date startSurvey;
    // The company inventory's selection (BIDat's FKInventurbetrieb, WETNr and BHTAuswahl).
    std::int32_t inventoryEnterprise = 0;
    std::int16_t inventoryStratum = 0;
    FixedRangeArray<std::int32_t, 0, maxStrata> inventoryTreatments;

    bool operator==(const CurveEntry &) const = default;
};

// What the harvest plan reads: its curve's entry and what the curve leaves out as the plan's only (the
// period, the forecast periods and their length, the transition model). The two records below hold only the
// members of settingsOfThePlanOnly and parametersOfThePlanOnly, the others at their defaults.
struct PlanEntry
{
    CurveEntry curve;
    GenProgamControlSet planSettings;
    PlwNTZParameter planParameters;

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

// The entries of these settings, plan parameters, field and inventory selection: functions of their
// arguments only, for the committed records or any copy of them.
CurveEntry curveEntryOf(const GenProgamControlSet &settings, const PlwNTZParameter &plan,
                        const Bestand &stand, const BIDat &inventory);
PlanEntry planEntryOf(const GenProgamControlSet &settings, const PlwNTZParameter &plan, const Bestand &stand,
                      const BIDat &inventory);

// The entries as the run's commit leaves them: the settings, the field and the inventory selection as the
// open field holds them, the plan parameters given (the working copy the commit took them from).
CurveEntry curveEntryOf(const PlwNTZParameter &plan);
PlanEntry planEntryOf(const PlwNTZParameter &plan);

// Writes the committed entries of the curve and the plan. With no plan parameters (a run that commits
// none of them) the plan parameters' part of the entries stays as it was; the rest is taken anew.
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
