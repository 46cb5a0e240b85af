/*
 * Tells whether a stored curve or plan still fits the user's input by comparing whole entries by
 * value. commitRunEntries must run first, because the keep functions stamp their result with the
 * committed entry and the currency checks compare against that same entry. In between the run
 * works on gCurveDerived: takeCurveResult fills it, and keepCurveResult copies it into the result.
 */
#include "foundation/PlanEntries.h"

#include "foundation/OpenField.h"

namespace {

// The date of the stand's last survey, which the curve and the plan start from; none without a survey.
Date startSurveyOf(const Bestand &stand)
{
    // Outside 1 to maxSurveys a default Date is returned, so AufnDatum is not indexed for a field
    // without surveys.
    return stand.nAufn >= 1 && stand.nAufn <= maxSurveys ? stand.AufnDatum(stand.nAufn) : Date();
}

} // namespace

CurveEntry curveEntryOf(const GenProgamControlSet &settings, const PlwNTZParameter &plan,
                        const Bestand &stand, const BIDat &inventory)
{
    CurveEntry e;
    e.settings = withoutMembers(settings, curveSettingsLeftOut);
    e.parameters = withoutMembers(plan, curveParametersLeftOut);
    e.nAufn = stand.nAufn;
    e.startSurvey = startSurveyOf(stand);
    e.inventoryEnterprise = inventory.FKInventurbetrieb;
    e.inventoryStratum = inventory.WETNr;
    e.inventoryTreatments = inventory.BHTAuswahl;
    return e;
}

PlanEntry planEntryOf(const GenProgamControlSet &settings, const PlwNTZParameter &plan, const Bestand &stand,
                      const BIDat &inventory)
{
    PlanEntry e;
    e.curve = curveEntryOf(settings, plan, stand, inventory);
    e.planSettings = onlyMembers(settings, settingsOfThePlanOnly);
    e.planParameters = onlyMembers(plan, parametersOfThePlanOnly);
    return e;
}

CurveEntry curveEntryOf(const PlwNTZParameter &plan)
{
    return curveEntryOf(gProgSet, plan, gBestand, gBIDat);
}

PlanEntry planEntryOf(const PlwNTZParameter &plan)
{
    return planEntryOf(gProgSet, plan, gBestand, gBIDat);
}

void commitRunEntries(const PlwNTZParameter *plan)
{
    if (plan) {
        gOpenField.curveEntry = curveEntryOf(*plan);
        gOpenField.planEntry = planEntryOf(*plan);
    } else {
        // The plan parameters' part stays that committed last (the entries hold what they read of it, and
        // leaving the members out again changes nothing); the rest is committed now.
        gOpenField.curveEntry = curveEntryOf(gOpenField.curveEntry.parameters);
        PlanEntry kept = gOpenField.planEntry;
        // Uses the curve entry rebuilt just above, so both entries agree; planParameters in the
        // copy stay untouched.
        kept.curve = gOpenField.curveEntry;
        kept.planSettings = onlyMembers(gProgSet, settingsOfThePlanOnly);
        gOpenField.planEntry = kept;
    }
}

bool curveIsCurrent()
{
    return gOpenField.curveResult && gOpenField.curveResult->entry == gOpenField.curveEntry;
}

bool planIsCurrent()
{
    // The plan entry contains the curve entry, so a changed curve setting outdates both results,
    // while a changed Zeitraum outdates the plan alone.
    return gOpenField.planResult && gOpenField.planResult->entry == gOpenField.planEntry;
}

void takeRunTargets()
{
    gRunTargets.ZielGV = gPlanParameter.ZielGV;
    gRunTargets.ZielGVSumme = gPlanParameter.ZielGVSumme;
}

void takeCurveResult()
{
    if (curveIsCurrent()) {
        gCurveDerived = *gOpenField.curveResult;
        return;
    }
    gCurveDerived = CurveDerived();
    gCurveDerived.ZielBHD = gOpenField.curveEntry.parameters.ZielBHD;
}

void keepCurveResult()
{
    CurveResult r;
    r.entry = gOpenField.curveEntry;
    // The cast assigns the base part alone, leaving the entry set above in place.
    static_cast<CurveDerived &>(r) = gCurveDerived;
    gOpenField.curveResult = r;
}

void keepPlanResult()
{
    PlanResult r;
    r.entry = gOpenField.planEntry;
    r.startSurvey = startSurveyOf(gBestand);
    // The run's targets, which can differ from the typed ones in the committed parameters.
    r.ZielGV = gRunTargets.ZielGV;
    r.ZielGVSumme = gRunTargets.ZielGVSumme;
    r.PrognoseJahr = gPlanParameter.PrognoseJahr;
    r.PrognoseBasisDatum = gPlanParameter.PrognoseBasisDatum;
    gOpenField.planResult = r;
}

void forgetCurveResult()
{
    // The committed entry stays; without a result curveIsCurrent is false until the next
    // keepCurveResult.
    gOpenField.curveResult.reset();
}

void forgetPlanResult()
{
    gOpenField.planResult.reset();
}
