#include "charts/ChartRedraw.h"

#include "charts/ChartSeries.h"
#include "charts/ChartTitles.h"
#include "charts/ComparisonSeries.h"
#include "charts/ResultWindowRequests.h"
#include "charts/StructureSeries.h"
#include "database/ModdbManagResults.h"
#include "evaluation/LorenzCurve.h"
#include "evaluation/StructureAnalysis.h"
#include "evaluation/StructureParameters.h"
#include "foundation/PassedErrors.h"
#include "foundation/RunMessages.h"
#include "platform/DialogService.h"
#include "platform/VbDate.h"

namespace {

// The surveys first to last (by number) that a view shows.
struct Surveys
{
    int first = 0;
    int last = 0;

    bool one() const { return first == last; }
    // "vom 01.06.1995", "vom 01.06.1995 bis 01.06.2005"
    QString dates() const
    {
        const QString from = QStringLiteral("vom ") + shortDateText(gBestand.AufnDatum(first));
        return one() ? from : from + QStringLiteral(" bis ") + shortDateText(gBestand.AufnDatum(last));
    }
    bool anyTrees() const
    {
        for (int a = first; a <= last; ++a)
            if (surveyHoldsTrees(a))
                return true;
        return false;
    }
};

// "der Aufnahme vom …", "den Aufnahmen vom … bis …"
QString inSurveys(const Surveys &s)
{
    return (s.one() ? QStringLiteral("der Aufnahme ") : QStringLiteral("den Aufnahmen ")) + s.dates();
}

bool validSurvey(int a)
{
    return a >= 1 && a <= gBestand.nAufn;
}

// The surveys of the interrelation shown: those whose year lies in its years.
Surveys pairSurveys(const SurveyYears &years)
{
    Surveys s;
    for (int a = 1; a <= gBestand.nAufn; ++a) {
        if (!interrelationTakesSurvey(a, years))
            continue;
        if (s.first == 0)
            s.first = a;
        s.last = a;
    }
    return s;
}

// Why the structure view (over diameter, or the interrelation) shows nothing of its surveys; empty when
// it shows something or is another view.
QString structureViewLacks(const VbArray2<xyDat> &xGraphDat, const SurveyYears &pairYears)
{
    switch (gAnalyseWahl.BSAIndex) {
    case structureView::Diameter: {
        const bool heights = structureParameter::isHeight(gAnalyseWahl.BPID);
        const Surveys s = heights && !heightSurveys::showsSelectedSurveyOnly(gAnalyseWahl.HWert)
            ? Surveys {1, gBestand.nAufn}
            : Surveys {giAufnAktuell, giAufnAktuell};
        if (!validSurvey(s.first) || !validSurvey(s.last))
            return {};
        for (int a = s.first; a <= s.last; ++a)
            if (diameterViewDrawsSurvey(xGraphDat, a))
                return {};
        if (!s.anyTrees())
            return noTreesText(s.first, s.last);
        if (heights)
            return QStringLiteral("Für %1 liegt keine brauchbare Höhenkurve der Baumart %2 vor.")
                .arg((s.one() ? QStringLiteral("die Aufnahme ") : QStringLiteral("die Aufnahmen "))
                         + s.dates(),
                     gAnalyseWahl.aktBArt);
        return QStringLiteral("Der gewählte Parameter hat in %1 in keiner BHD-Stufe einen Wert über 0.")
            .arg(inSurveys(s));
    }
    case structureView::Interrelation: {
        const Surveys s = pairSurveys(pairYears);
        if (!validSurvey(s.first) || !validSurvey(s.last))
            return {};
        for (int a = s.first; a <= s.last; ++a)
            if (surveyGivesPairs(a))
                return {};
        if (!s.anyTrees())
            return noTreesText(s.first, s.last);
        return QStringLiteral("Die Größen der X- und der Y-Achse haben in %1 in keiner BHD-Stufe beide einen "
                              "Wert über 0.")
            .arg(inSurveys(s));
    }
    case structureView::None:
    case structureView::CalendarYear: // every survey is a point of it
    case structureView::Homogeneity:
    case structureView::Curve:
        break;
    }
    return {};
}

// Why the curve view shows nothing of the selected survey; empty when it shows something.
QString curveViewLacks(const VbArray2<ldbPlw> &curves)
{
    const int a = giAufnAktuell;
    if (!validSurvey(a) || !curves.isAllocated() || curves.UBound(1) < gBestand.nAufn
        || curves.UBound(2) < gBestand.nBArt)
        return {};
    VbArray<ldbPlw> records;
    PlwSort(curves, records);
    if (!records.isAllocated() || records.UBound() < a || curveViewDrawsRecord(records(a)))
        return {};
    const ldbPlw &r = records(a);
    for (int k = 1; k <= r.nStuf; ++k)
        if (r.nRBHD(k) > 0.0)
            return QStringLiteral("Das gewählte Merkmal hat in %1 in keiner BHD-Stufe einen Wert über 0.")
                .arg(inSurveys({a, a}));
    return noTreesText(a, a);
}

} // namespace

void ShowFensterUnload()
{
    resultWindowRequests().closeResultWindows();
}

bool tellShownViewEmpty(const VbArray2<xyDat> &xGraphDat, const VbArray2<ldbPlw> &sPlwk,
                        const SurveyYears &pairYears)
{
    QString why;
    switch (shownResult(gProgSet)) {
    case planningMode::Shown::StructureView:
        if (gAnalyseWahl.BSAIndex == structureView::Homogeneity)
            return tellLorenzCurveMissing(giAufnAktuell);
        why = structureViewLacks(xGraphDat, pairYears);
        break;
    case planningMode::Shown::Curve:
        why = curveViewLacks(sPlwk);
        break;
    case planningMode::Shown::Nothing:
    case planningMode::Shown::Plan:
        return false;
    }
    if (why.isEmpty())
        return false;
    tellNothingToShow(why);
    return true;
}

void GraphikAktualisieren(VbArray2<xyDat> &xGraphDat, VbArray2<ldbPlw> &sPlwk, VbArray2<ldbNTZ> &sNTZDat)
{
    ShowFensterUnload();
    // The stored curve or plan read in part (a read the user left or skipped) would be drawn with figures
    // that are not there: no chart then, the error window has told why.
    const PassedErrorWatch watch;
    switch (shownResult(gProgSet)) {
    case planningMode::Shown::StructureView:
        // Asked before the series are built: the interrelation's fit would only find no pair to fit.
        if (tellShownViewEmpty(xGraphDat, sPlwk, interrelationYears()))
            return;
        OlBSADefination(gnGraphPunkte);
        OlBSADatSet(xGraphDat);
        OlBSATitelSet();
        break;
    case planningMode::Shown::Curve: {
        dbPlwOpen(sPlwk);
        OlPlwNTZDefination();
        FnNbBArtDatGet(sPlwk);
        // A curve read in part is not judged empty: the error window has said why it is missing.
        if (!watch.complete() || tellShownViewEmpty(xGraphDat, sPlwk, interrelationYears()))
            return;
        VbArray<ldbPlw> p;
        PlwSort(sPlwk, p);
        OlPlwGraphDatSet(p);
        OlPlwNTZTitelSet();
        break;
    }
    case planningMode::Shown::Plan:
        switch (gPlanParameter.iAnsicht) {
        case resultView::HarvestPlan: {
            dbNTZOpen(sNTZDat);
            VbArray<ldbNTZ> q;
            NTZSort(sNTZDat, q);
            OlPlwNTZDefination();
            OlNTZGraphDatSet(giPrognAktuell, q);
            break;
        }
        case resultView::None:
        case resultView::SurveyEvaluation:
            break;
        }
        OlPlwNTZTitelSet();
        break;
    case planningMode::Shown::Nothing:
        break;
    }
    if (watch.complete())
        resultWindowRequests().showChartWindow();
}
