#include "runs/PlanRun.h"

#include "database/ModdbManag.h"
#include "database/ModdbManagResults.h"
#include "evaluation/BaseData.h"
#include "evaluation/ClassVolumes.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/PassedErrors.h"
#include "foundation/PlanEntries.h"
#include "foundation/SimulatedCoefficients.h"
#include "harvest/HarvestOptimiser.h"
#include "harvest/HarvestTargets.h"
#include "harvest/PlanRecords.h"
#include "inventory/InventoryStandTables.h"
#include "platform/DialogService.h"
#include "platform/VbDate.h"
#include "platform/VbTypes.h"
#include "runs/CurveRun.h"
#include "runs/SimulationRun.h"
#include "simulation/TransitionSimulation.h"

#include <algorithm>

namespace {

// The simulated coefficients of the previous run, put back unless this run stores its plan.
class SimulatedCoefficientsBackup
{
public:
    SimulatedCoefficientsBackup()
        : m_saved(simulatedCoefficients)
    { }
    ~SimulatedCoefficientsBackup()
    {
        if (!m_kept)
            simulatedCoefficients = std::move(m_saved);
    }
    SimulatedCoefficientsBackup(const SimulatedCoefficientsBackup &) = delete;
    SimulatedCoefficientsBackup &operator=(const SimulatedCoefficientsBackup &) = delete;

    void keepNew() { m_kept = true; }

private:
    SimulatedCoefficients m_saved;
    bool m_kept = false;
};

// The species' upper diameter limits as the run set them: a plan raises them to the top of its records
// (up to 40 classes over ten periods), which the next run's class grid must not take for the field's.
class UpperLimitsOfTheRun
{
public:
    UpperLimitsOfTheRun()
        : m_limits(gBestand.BArtDMax)
    { }
    ~UpperLimitsOfTheRun() { gBestand.BArtDMax = m_limits; }
    UpperLimitsOfTheRun(const UpperLimitsOfTheRun &) = delete;
    UpperLimitsOfTheRun &operator=(const UpperLimitsOfTheRun &) = delete;

private:
    FixedArray<float, maxSpecies> m_limits;
};

// The field's class count: the largest of the current survey's records.
void classCountFromCurrentSurvey(const VbArray2<Aufnahme> &yAufnahme)
{
    std::int16_t nStuf = 0;
    for (int i = 1; i <= gBestand.nBArt; ++i)
        nStuf = std::max(nStuf, yAufnahme(giAufnAktuell, i).nStuf);
    gBestand.nStuf = nStuf;
}

// Whether the survey the plan starts from holds a tree of any species after its intervention.
bool holdsStandingTrees(const VbArray2<Aufnahme> &yAufnahme)
{
    for (int i = 1; i <= gBestand.nBArt; ++i) {
        const Aufnahme &a = yAufnahme(giAufnAktuell, i);
        for (int k = 1; k <= a.nStuf; ++k)
            if (a.nBHDnDf(k) > 0)
                return true;
    }
    return false;
}

// A volume counter above 0 makes a plan on the volume reference meaningless: the objective would weigh
// the species without volumes with 0.
bool volumesUnusable(std::int16_t count)
{
    return count > 0 && stockReference::usesVolumes(gPlanParameter.gwBezug);
}

} // namespace

void SubNTZBerechnen(std::int16_t &ErrIn)
{
    const UpperLimitsOfTheRun upperLimits;
    const std::int16_t nBArt = gBestand.nBArt;
    const std::int16_t nPrognose = gPlanParameter.nPrognose;
    VbArray<mxParameter> xMXCoef(0, nBArt);
    VbArray2<Nutzung> xNTZDat(0, nPrognose, 0, nBArt);
    VbArray2<Aufnahme> xAufnahme;
    VbArray2<Period> xPeriod;
    VbArray2<ldbPlw> xPlwk;
    bool measuredLoaded = false;
    // A step left or skipped on the way leaves the plan without some of what it is built on (stand
    // tables, curves, coefficients, a species' optimum): such a plan is not stored.
    PassedErrorWatch watch;
    const auto incomplete = [&](bool stored) {
        ErrIn = 1;
        reportIncompleteResult(ComputedResult::Plan, stored);
    };

    const bool prepared = [&] {
        switch (gProgSet.AufnahmeStatus) {
        case surveyKind::PlotSurveys:
            return FnNTZPlwPreProcess(xAufnahme, xPeriod, xPlwk);
        case surveyKind::CompanyInventory:
        case surveyKind::None:
            break;
        }
        return FnNTZWmPreProcess(xAufnahme, xPlwk);
    }();
    if (!watch.complete())
        return incomplete(false);
    if (!prepared) {
        ErrIn = 1;
        return;
    }
    // A stand without a tree in the survey the plan starts from would give a plan of nothing, stored and shown
    // as a plan: it is said instead, and the plan before stays.
    if (!holdsStandingTrees(xAufnahme)) {
        ErrIn = 1;
        MsgBox(QStringLiteral(" Keine Nutzungsplanung: Die Aufnahme vom %1, von der die Planung ausgeht, "
                              "enthält keine Bäume.")
                   .arg(shortDateText(gBestand.AufnDatum(giAufnAktuell))),
               vbOKOnly | vbInformation);
        return;
    }

    // The plot area of the survey the plan starts from: the coefficient simulation takes per-hectare
    // values of its simulated stand with it.
    gBestand.aktFeldgroesse = gBestand.Feldgroesse(giAufnAktuell);

    // The targets first: the records of period 1 scale each species' curve to its target.
    deriveCurveTargets();
    // Measured transitions exist only between surveys, and serve at most four periods.
    const bool useMeasured = nPrognose <= 4 && analysisMode::hasSeveralSurveys(gProgSet.AuswertModus);
    for (std::int16_t i = 1; i <= nBArt; ++i) {
        FnNTZDatIniGet(i, xAufnahme, xPeriod, xPlwk, xNTZDat);
        if (useMeasured) {
            dbMXCoefOpen(i, xMXCoef);
            measuredLoaded = true;
        }
    }

    SimulatedCoefficientsBackup backup;
    clearSimulatedCoefficients();
    VbArray<xyDat> sBABHD;
    for (std::int16_t p = 1; p <= nPrognose; ++p) {
        // All 40 classes, so that every species finds the sums of its own classes.
        sBABHD.ReDim(0, maxClasses);
        FnNTZSmBADatGet(p, xAufnahme, xPlwk, xNTZDat, sBABHD);
        FnNTZRecusivDatGet(p, xPlwk, xNTZDat);
        if (!measuredLoaded)
            wm_MXCoefSimulation(p, xNTZDat, xMXCoef);
        for (std::int16_t i = 1; i <= nBArt; ++i)
            FnNTZzOrientSet(p, i, sBABHD, xNTZDat, xMXCoef);
    }

    NTZStufenZielBHDSet(xNTZDat, gCurveDerived.ZielBHD);
    if (!watch.complete())
        return incomplete(false);
    // A plan that was not stored, or stored without the rows the user skipped, must not be shown as the
    // new one.
    const bool saved = dbNTZSave(xNTZDat);
    if (!watch.complete())
        return incomplete(saved);
    if (!saved) {
        ErrIn = 1;
        return;
    }
    backup.keepNew();
    giPrognAktuell = 1;
    keepPlanResult();
}

bool FnNTZPlwPreProcess(VbArray2<Aufnahme> &yAufnahme, VbArray2<Period> &yPeriod, VbArray2<ldbPlw> &yPlwk)
{
    giAufnAktuell = gBestand.nAufn;
    if (planIsCurrent())
        return true;
    if (!FnNTZPreProcess(yAufnahme, yPeriod, yPlwk))
        return false;
    classCountFromCurrentSurvey(yAufnahme);
    return true;
}

bool FnNTZPreProcess(VbArray2<Aufnahme> &yAufnahme, VbArray2<Period> &yPeriod, VbArray2<ldbPlw> &yPlwk)
{
    Trap trap(
        QStringLiteral("HarvestPlanning"), QStringLiteral("FnNTZPreProcess"),
        QStringLiteral("[HarvestPlanning] Public Sub FnNTZPreProcess(yAufnahme() As Aufnahme, yPeriod() "
                       "As Period, yPlwk() As ldbPlw)"));
    std::int16_t count = 0;
    bool ready = false;
    if (!trap.step([&] {
            if (gStatusFlags.bBasDatOK)
                dbZEFdatOpen(yAufnahme, yPeriod);
            else
                FnBasDatBerechnen(yAufnahme, yPeriod);
        }))
        return false;
    // No plan is built on base data that could not be derived completely (the run has said so).
    if (!gStatusFlags.bBasDatOK)
        return false;
    if (!trap.run({
            [&] {
                if (gProgSet.bxInHektar)
                    TrHektarWert(yAufnahme, yPeriod);
            },
            [&] {
                count = 0;
                if (!gStatusFlags.bMassenOK)
                    FnMassenBerechnen(count);
            },
        }))
        return false;
    // Stopped here, so that the curves are not computed again on volumes that are missing.
    if (volumesUnusable(count))
        return false;
    trap.run({
        [&] {
            if (!curveIsCurrent())
                zPlwModellEstimation();
        },
        [&] {
            // The curve computation keeps its curves as the entry's only when it stored them: without
            // them there is nothing to plan towards.
            if (!curveIsCurrent())
                return;
            dbPlwOpen(yPlwk);
            ready = true;
        },
    });
    return ready;
}

bool FnNTZWmPreProcess(VbArray2<Aufnahme> &yAufnahme, VbArray2<ldbPlw> &yPlwk)
{
    yAufnahme.ReDim(0, gBestand.nAufn, 0, gBestand.nBArt);
    if (giBArtAktuell == 0)
        giBArtAktuell = 1;
    // The plan starts from the last survey, which the harvest panel names and the plan's titles give as
    // its start, whatever survey a view was stepped to before: the stand tables of an inventory are those
    // of its last survey only, and a plan from an earlier one would plan a stand without trees.
    giAufnAktuell = gBestand.nAufn;

    std::int16_t count = 0;
    if (!gStatusFlags.bBasDatOK) {
        BIDatBerechnen(count);
        if (count > 0)
            return false;
        gStatusFlags.bBasDatOK = vbTrue;
    }

    count = 0;
    if (!gStatusFlags.bMassenOK) {
        FnMassenBerechnen(count);
        if (count == 0)
            gStatusFlags.bMassenOK = vbTrue;
    }
    if (volumesUnusable(count))
        return false;

    // The simulation leaves at once on a counter above 0, and keeps the curves only when it stored them.
    if (!curveIsCurrent())
        wm_PlwkSimulation(count);
    if (!curveIsCurrent())
        return false;
    dbPlwOpen(yPlwk);

    for (std::int16_t i = 1; i <= gBestand.nBArt; ++i)
        dbAufnahmeStufOpen(i, yAufnahme);
    classCountFromCurrentSurvey(yAufnahme);
    return true;
}
