#include "harvest/HarvestOptimiser.h"

#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "harvest/HarvestSimplex.h"
#include "harvest/HarvestTargets.h"
#include "harvest/PlanRecords.h"
#include "numerics/Simplex.h"
#include "platform/Conversions.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString moduleName = QStringLiteral("HarvestOptimiser");

// Each class's start step: a share of its stems, at least a tenth of a stem, so that a class without a
// start harvest (or without stems) still spans a direction of its own.
constexpr double stepShare = 0.25;
constexpr double leastStep = 0.1;

// A further search starts around the best harvest so far while the one before lowered its value by
// more than this share; a value this small a share of the start harvest's counts as the target met.
// The number of searches is capped so that a plan stays quick.
constexpr double restartGain = 1e-3;
constexpr double metShare = 1e-10;
constexpr int maxSearches = 4;

// The line search narrows its interval to this share of the line.
constexpr double lineTolerance = 1e-6;

// The harvest of one species in one forecast period as the optimiser sees it.
struct HarvestProblem
{
    std::int16_t iProg;
    std::int16_t iBArt;
    const std::int16_t &m; // the working class count, known once the record is read
    const VbArray<xyDat> &xy; // stems before harvest (x) and target curve (y) per class
    const VbArray<mxParameter> &yMatParam;
    VbArray2<Nutzung> &yNTZDat;
    // FnNTZEvaluate's value of a trial without writing the record, made once m is known.
    std::optional<HarvestObjective> objective = std::nullopt;

    double evaluate(const VbArray<double> &harvest) const
    {
        return objective ? (*objective)(harvest)
                         : FnNTZEvaluate(iProg, iBArt, m, yMatParam, yNTZDat, harvest);
    }
};

// The best harvest found so far (classes 1 to m, never above the stems) and its value.
struct Choice
{
    VbArray<double> harvest;
    double value = simplexNoValue;

    // Takes the harvest when its value is lower, or as low with fewer stems: a class whose stems all
    // move above the classes the objective counts leaves the value as it is whatever it loses, and
    // must then keep its stems.
    void consider(const VbArray<double> &candidate, double candidateValue, int m)
    {
        const bool lower = candidateValue < value;
        if (!lower && !(candidateValue == value && stems(candidate, m) < stems(harvest, m)))
            return;
        value = candidateValue;
        for (int k = 1; k <= m; ++k)
            harvest(k) = candidate(k);
    }

    static double stems(const VbArray<double> &h, int m)
    {
        double sum = 0.0;
        for (int k = 1; k <= m; ++k)
            sum += h(k);
        return sum;
    }
};

// The start simplex around the harvest `base`: vertex 1 is base itself, vertex k + 1 moves class k by its
// step, upwards unless that would take more than the class holds while the class still has stems left and
// the step down stays at 0 or above. Every vertex is evaluated as it is.
void spanStartSimplex(const HarvestProblem &P, const VbArray<double> &base, VbArray2<double> &p,
                      VbArray<double> &y, VbArray<double> &trial)
{
    for (int r = 1; r <= P.m + 1; ++r) {
        for (int k = 1; k <= P.m; ++k)
            p(r, k) = base(k);
        if (r >= 2) {
            const int k = r - 1;
            const double x = P.xy(k).x;
            const double step = std::max(stepShare * x, leastStep);
            const bool up = base(k) + step <= x || base(k) >= x || base(k) < step;
            p(r, k) = up ? base(k) + step : base(k) - step;
        }
        for (int k = 1; k <= P.m; ++k)
            trial(k) = p(r, k);
        y(r) = P.evaluate(trial);
    }
}

// One search: the start simplex around base, the bounded downhill simplex, and its lowest vertex (the
// first of equal ones; row 0, nothing harvested, when none is usable) offered as the harvest stored, that
// is at most the stems of each class. A vertex may take more than a class holds (the trial limits allow it
// in large classes, and in a class without stems they always take a part of a stem), so it is judged by
// what is left of it.
void searchAround(const HarvestProblem &P, const VbArray<xyDat> &smxyDat, const VbArray<double> &base,
                  VbArray2<double> &p, VbArray<double> &y, VbArray<double> &trial, Choice &choice)
{
    spanStartSimplex(P, base, p, y, trial);
    AMOEBANTZ(P.iProg, P.iBArt, P.m, smxyDat, P.xy, P.yMatParam, P.yNTZDat, p, y);
    double lowest = simplexNoValue;
    int best = 0;
    for (int r = 1; r <= P.m + 1; ++r)
        if (y(r) < lowest) {
            lowest = y(r);
            best = r;
        }
    for (int k = 1; k <= P.m; ++k)
        trial(k) = std::min(p(best, k), P.xy(k).x);
    choice.consider(trial, P.evaluate(trial), P.m);
}

// The last search, along the line from the chosen harvest towards `end` (the least or the largest
// harvest the trial limits allow). The objective measures one projected stock, which moves monotonically
// along the line, so its value has a single lowest stretch: a golden-section search finds it, and the end
// itself is tried as well.
void searchTowards(const HarvestProblem &P, const VbArray<double> &end, VbArray<double> &trial,
                   Choice &choice)
{
    const VbArray<double> from = choice.harvest;
    const auto valueAt = [&](double t) {
        for (int k = 1; k <= P.m; ++k)
            trial(k) = from(k) + t * (end(k) - from(k));
        return P.evaluate(trial);
    };
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = 0.0;
    double b = 1.0;
    double c = b - ratio * (b - a);
    double d = a + ratio * (b - a);
    double fc = valueAt(c);
    double fd = valueAt(d);
    while (b - a > lineTolerance) {
        if (fc <= fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - ratio * (b - a);
            fc = valueAt(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + ratio * (b - a);
            fd = valueAt(d);
        }
    }
    const double t = fc <= fd ? c : d;
    choice.consider(trial, valueAt(t), P.m);
    choice.consider(trial, valueAt(1.0), P.m);
}

} // namespace

void FnNTZzOrientSet(std::int16_t iProg, std::int16_t iBArt, const VbArray<xyDat> &smxyDat,
                     VbArray2<Nutzung> &yNTZDat, const VbArray<mxParameter> &yMatParam)
{
    Trap trap(
        moduleName, QStringLiteral("FnNTZzOrientSet"),
        QStringLiteral("[HarvestOptimiser] Public Sub FnNTZzOrientSet(iProg As Integer, iBArt As Integer, "
                       "smxyDat() As xyDat, yNTZDat() As Nutzung, yMatParam() As mxParameter)"));
    // The projection keeps every stem only where the record reaches as far as the coefficients move them.
    if (!trap.step([&] { makeRoomForMoves(iProg, iBArt, yNTZDat, yMatParam); }))
        return;
    const std::int16_t n = yNTZDat(iProg, iBArt).nStuf;
    // The simplex needs two vertices, so a record without classes gets no harvest.
    if (n < 1)
        return;
    VbArray<xyDat> xy;
    VbArray<double> s;
    VbArray2<double> p;
    VbArray<double> y;
    VbArray<double> trial;
    std::int16_t m = n;
    // Nothing is harvested while no harvest has a usable value.
    Choice choice;
    double startValue = simplexNoValue;
    HarvestProblem problem {iProg, iBArt, m, xy, yMatParam, yNTZDat};

    if (!trap.run({
            [&] {
                xy.ReDim(0, n);
                s.ReDim(0, n);
                p.ReDim(0, n + 1, 0, n);
                y.ReDim(0, n + 1);
            },
            [&] {
                const Nutzung &R = yNTZDat(iProg, iBArt);
                for (int k = 1; k <= n; ++k) {
                    xy(k).x = R.nRBHD(k);
                    xy(k).y = R.nPlwk(k);
                }
                m = n;
                for (int k = n; k >= 1; --k)
                    if (xy(k).x > 0.0 || xy(k).y > 0.0) {
                        m = static_cast<std::int16_t>(k);
                        break;
                    }
            },
            [&] { startHarvest(iBArt, m, xy, smxyDat, yNTZDat(iProg, iBArt), s); },
            [&] { problem.objective.emplace(iProg, iBArt, m, yMatParam, yNTZDat); },
            [&] {
                // The start harvest never takes more than a class holds; the plan is never worse.
                trial.ReDim(0, m + 1);
                choice.harvest.ReDim(0, m + 1);
                for (int k = 1; k <= m; ++k)
                    trial(k) = s(k);
                startValue = problem.evaluate(trial);
                choice.consider(trial, startValue, m);
            },
        }))
        return;

    // The first search around the start harvest, each further one afresh around the best harvest so far.
    const double met = metShare * startValue;
    for (int search = 1; search <= maxSearches; ++search) {
        double before = choice.value;
        if (!trap.step([&] {
                before = choice.value;
                searchAround(problem, smxyDat, search == 1 ? s : choice.harvest, p, y, trial, choice);
            }))
            return;
        const bool gained = before - choice.value > restartGain * before && choice.value > met;
        if (!gained)
            break;
    }

    // The simplex settles where the stock it sees meets the target, but the trial limits make every trial
    // take parts of stems that the stored harvest leaves out; the last searches move the harvest chosen along
    // the lines to the least and the largest harvest the limits allow (a class above a fixed target diameter
    // always whole, any other none or all of its stems).
    VbArray<double> end;
    trap.run({
        [&] {
            end.ReDim(0, m + 1);
            for (int k = 1; k <= m; ++k)
                end(k) = takenWhole(iBArt, k) ? xy(k).x : 0.0;
            searchTowards(problem, end, trial, choice);
        },
        [&] {
            for (int k = 1; k <= m; ++k)
                end(k) = xy(k).x;
            searchTowards(problem, end, trial, choice);
        },
        [&] {
            // Evaluated once more, in the record, so that the stand left and its projection belong to the
            // harvest stored.
            trial.ReDim(0, m + 1);
            for (int k = 1; k <= m; ++k)
                trial(k) = choice.harvest(k);
            FnNTZEvaluate(iProg, iBArt, m, yMatParam, yNTZDat, trial);
        },
        [&] { FnNTZFaktorSet(iProg, iBArt, gCurveDerived.ZielBHD(iBArt), xy, yNTZDat, trial); },
    });
}

void startHarvest(std::int16_t iBArt, std::int16_t m, const VbArray<xyDat> &xy, const VbArray<xyDat> &smxyDat,
                  const Nutzung &R, VbArray<double> &s)
{
    const double a = Int(0.3 * m);
    const double b = Int(0.6 * m);
    for (int k = 1; k <= m; ++k) {
        const double d = xy(k).x - xy(k).y; // the species' surplus over its curve
        const double e = smxyDat(k).x - smxyDat(k).y; // that of all species together
        if (k <= a)
            s(k) = d <= 0.0 || e <= 0.0 ? 0.0 : 0.3 * d;
        else if (k <= b)
            s(k) = d < 0.0 || e < 0.0 ? 0.0 : 0.3 * d;
        else
            s(k) = d < 0.0 || e < 0.0 ? 0.0 : 0.5 * d;
    }
    if (gPlanParameter.bZielBHDFest)
        for (int k = 1; k <= m; ++k)
            if (R.mBHD(k) >= gCurveDerived.ZielBHD(iBArt))
                s(k) = xy(k).x;
}

void FnNTZFaktorSet(std::int16_t iProg, std::int16_t iBArt, float zBHD, const VbArray<xyDat> &mxyDat,
                    VbArray2<Nutzung> &xNTZDat, VbArray<double> &xNTZ)
{
    Q_UNUSED(zBHD);
    Trap trap(
        moduleName, QStringLiteral("FnNTZFaktorSet"),
        QStringLiteral("[HarvestOptimiser] Public Sub FnNTZFaktorSet(iProg As Integer, iBArt As Integer, "
                       "zBHD As Single, mxyDat() As xyDat, xNTZDat() As Nutzung, xNTZ() As Double)"));
    trap.step([&] {
        Nutzung &R = xNTZDat(iProg, iBArt);
        for (int k = 1; k <= R.nStuf; ++k) {
            if (k > xNTZ.UBound()) {
                R.nSNTZ(k) = 0.0f;
                continue;
            }
            if (xNTZ(k) > mxyDat(k).x)
                xNTZ(k) = mxyDat(k).x;
            R.nSNTZ(k) = float(xNTZ(k));
        }
    });
}
