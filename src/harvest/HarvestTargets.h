#pragma once

// The targets of the harvest planning and the value its optimiser minimises.
#include "foundation/Limits.h"
#include "foundation/PlanRecords.h"
#include "harvest/StandProjection.h"
#include "platform/Arrays.h"

#include <array>
#include <cstdint>
#include <functional>

// The objective of a trial harvest xNTZ(1..ndat) of species iBArt in forecast period iProg: stores the
// stems left (nNBHD, may be negative), projects them (nPBHD) and sums the projected basal area or volume
// over classes 1 to ndat. With a stand target (ZielGVSumme above 0) the result is the squared deviation
// of that sum from the run's species target ZielGV(iBArt), otherwise the sum itself. 1e16 when the evaluation
// was left in the error window.
double FnNTZEvaluate(std::int16_t iProg, std::int16_t iBArt, std::int16_t ndat,
                     const VbArray<mxParameter> &mMatParam, VbArray2<Nutzung> &yNTZDat,
                     const VbArray<double> &xNTZ);

// The objective of one species and forecast period as the optimiser's search evaluates it, thousands of
// times a plan: for every trial harvest the value FnNTZEvaluate gives, to the last bit, but from the plan
// record, coefficients and targets as they stand when it is made (none of which the search changes), and
// without writing the record. It projects only the classes 1 to ndat that the value counts, which no stem
// from a higher class reaches. The harvest the optimiser stores goes through FnNTZEvaluate, which leaves
// the record with its stand and projection. Raises run-time error 5 when ndat is no class count of the
// record (1 to its nStuf); no trap of its own.
class HarvestObjective
{
public:
    HarvestObjective(std::int16_t iProg, std::int16_t iBArt, std::int16_t ndat,
                     const VbArray<mxParameter> &mMatParam, const VbArray2<Nutzung> &yNTZDat);
    // The value of the trial harvest xNTZ(1..ndat).
    double operator()(const VbArray<double> &xNTZ) const;
    std::int16_t classCount() const { return static_cast<std::int16_t>(m_n); }
    bool operator==(const HarvestObjective &) const = default;

private:
    int m_n = 0;
    std::array<double, maxClasses + 1> m_before {}; // stems before the harvest
    std::array<double, maxClasses + 1> m_mortality {};
    std::array<double, maxClasses + 1> m_perStem {}; // basal area or volume of one stem
    double m_ingrowth = 0.0;
    // The band of moves, class by class: m_band[s][i] the share of class i - s that ends in class i.
    std::array<std::array<double, maxClasses + 1>, maxClassMove + 1> m_band {};
    bool m_towardsTarget = false;
    double m_target = 0.0;
};

// While set, sees every evaluation of a HarvestObjective with its trial harvest: the benchmarks time the
// projections of a plan's trials apart from its search. An empty function ends the recording.
using ObjectiveRecorder = std::function<void(const HarvestObjective &objective, const VbArray<double> &xNTZ)>;
void setObjectiveRecorder(ObjectiveRecorder recorder);

// The species targets of a planning run (gRunTargets), from the user's targets and the curves' target
// stocks of the last survey (PlwZielVorrat), whatever an earlier run left: a split stand target gives each
// species its share (FnZielAnteilSet); otherwise a species without a target of its own (none fixed, or its
// ZielGV 0) takes its curve's target stock, and ZielGVSumme becomes the sum of the species targets. The
// user's targets in gPlanParameter stay as typed.
void deriveCurveTargets();
