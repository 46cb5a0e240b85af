#include "charts/ChartRedraw.h"

#include "charts/ChartSeries.h"
#include "charts/ChartTitles.h"
#include "charts/ComparisonSeries.h"
#include "charts/ResultWindowRequests.h"
#include "charts/StructureSeries.h"
#include "database/ModdbManagResults.h"
#include "foundation/PassedErrors.h"

void ShowFensterUnload()
{
    resultWindowRequests().closeResultWindows();
}

void GraphikAktualisieren(VbArray2<xyDat> &xGraphDat, VbArray2<ldbPlw> &sPlwk, VbArray2<ldbNTZ> &sNTZDat)
{
    ShowFensterUnload();
    // The stored curve or plan read in part (a read the user left or skipped) would be drawn with figures
    // that are not there: no chart then, the error window has told why.
    const PassedErrorWatch watch;
    if (gProgSet.KeyiModell == planningMode::StructureAnalysis && !gProgSet.bPlwKurve) {
        OlBSADefination(gnGraphPunkte);
        OlBSADatSet(xGraphDat);
        OlBSATitelSet();
    } else if (gProgSet.KeyiModell == planningMode::StructureAnalysis) {
        dbPlwOpen(sPlwk);
        OlPlwNTZDefination();
        FnNbBArtDatGet(sPlwk);
        VbArray<ldbPlw> p;
        PlwSort(sPlwk, p);
        OlPlwGraphDatSet(p);
        OlPlwNTZTitelSet();
    } else if (gProgSet.KeyiModell == planningMode::HarvestPlanning) {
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
    }
    if (watch.complete())
        resultWindowRequests().showChartWindow();
}
