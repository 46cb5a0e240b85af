#include "foundation/PlanEntries.h"

#include "foundation/OpenField.h"
#include "foundation/RunMessages.h"

namespace {

TargetEntry targetsOf(const PlwNTZParameter &p)
{
    TargetEntry t;
    t.gwBezug = p.gwBezug;
    t.bZielAnteil = p.bZielAnteil;
    t.bZielBHDFest = p.bZielBHDFest;
    t.bZielGVFest = p.bZielGVFest;
    t.ZielBHD = p.ZielBHD;
    t.ZielGV = p.ZielGV;
    t.ZielGVSumme = p.ZielGVSumme;
    return t;
}

// The general settings and the data the curve starts from, as the records hold them now.
CurveEntry generalCurveEntry(const TargetEntry &targets)
{
    CurveEntry e;
    e.general = generalEntryOf(gProgSet);
    e.nAufn = gBestand.nAufn;
    if (gBestand.nAufn >= 1 && gBestand.nAufn <= maxSurveys)
        e.startSurvey = gBestand.AufnDatum(gBestand.nAufn);
    e.inventoryEnterprise = gBIDat.FKInventurbetrieb;
    e.inventoryStratum = gBIDat.WETNr;
    e.inventoryTreatments = gBIDat.BHTAuswahl;
    e.targets = targets;
    return e;
}

} // namespace

CurveEntry curveEntryOf(const PlwNTZParameter &plan)
{
    return generalCurveEntry(targetsOf(plan));
}

PlanEntry planEntryOf(const PlwNTZParameter &plan)
{
    PlanEntry e;
    e.curve = curveEntryOf(plan);
    e.Zeitraum = plan.Zeitraum;
    e.nPrognose = plan.nPrognose;
    e.lPrognose = gProgSet.lPrognose;
    e.WmModell = plan.WmModell;
    return e;
}

void commitRunEntries(const PlwNTZParameter *plan)
{
    if (plan) {
        gOpenField.curveEntry = curveEntryOf(*plan);
        gOpenField.planEntry = planEntryOf(*plan);
    } else {
        // The targets and periods stay those committed last; the general settings are committed now.
        gOpenField.curveEntry = generalCurveEntry(gOpenField.curveEntry.targets);
        PlanEntry kept = gOpenField.planEntry;
        kept.curve = gOpenField.curveEntry;
        kept.lPrognose = gProgSet.lPrognose;
        gOpenField.planEntry = kept;
    }
}

bool curveIsCurrent()
{
    return gOpenField.curveResult && gOpenField.curveResult->entry == gOpenField.curveEntry;
}

bool planIsCurrent()
{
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
    gCurveDerived.ZielBHD = gOpenField.curveEntry.targets.ZielBHD;
}

void keepCurveResult()
{
    CurveResult r;
    r.entry = gOpenField.curveEntry;
    static_cast<CurveDerived &>(r) = gCurveDerived;
    gOpenField.curveResult = r;
}

void keepPlanResult()
{
    PlanResult r;
    r.entry = gOpenField.planEntry;
    if (gBestand.nAufn >= 1 && gBestand.nAufn <= maxSurveys)
        r.startSurvey = gBestand.AufnDatum(gBestand.nAufn);
    r.ZielGV = gRunTargets.ZielGV;
    r.ZielGVSumme = gRunTargets.ZielGVSumme;
    r.PrognoseJahr = gPlanParameter.PrognoseJahr;
    r.PrognoseBasisDatum = gPlanParameter.PrognoseBasisDatum;
    gOpenField.planResult = r;
}

void forgetCurveResult()
{
    gOpenField.curveResult.reset();
}

void forgetPlanResult()
{
    gOpenField.planResult.reset();
}

QString curveNotShownText()
{
    return noCurrentResultText(gOpenField.curveResult.has_value());
}

QString planNotShownText()
{
    return noCurrentResultText(gOpenField.planResult.has_value());
}
