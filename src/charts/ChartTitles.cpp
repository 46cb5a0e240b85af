/*
 * Composes the chart title and the two axis titles from the current choices and leaves them in the
 * globals gGraphikTitel, gsXTitel and gsYTitel, which the chart set-up reads. GraphikTitel joins a
 * caption for the view, the key field of the stand and, for structure results, the survey year.
 * The axis titles have two writers, OlBSATitelSet for the structure views and OlPlwNTZTitelSet for
 * the curve and harvest views; both write the same globals, so the last call decides.
 */
#include "charts/ChartTitles.h"

#include "evaluation/StructureParameters.h"
#include "foundation/CurveChoices.h"
#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "foundation/SharedChoices.h"
#include "foundation/StandRecords.h"
#include "foundation/StructureChoices.h"
#include "platform/VbTypes.h"

namespace {

const QString moduleName = QStringLiteral("ChartTitles");

// The captions end in a dash because the caller appends the stand's key field directly. A choice
// without a caption leaves through the breaks to the empty string at the end, and the title then
// begins with the key field.
QString viewCaption()
{
    switch (gProgSet.KeyiModell) {
    case planningMode::StructureAnalysis:
        switch (gAnalyseWahl.BSAIndex) {
        case structureView::CalendarYear:
            return QStringLiteral("Bestandesparameterentwicklung - ");
        case structureView::Diameter:
            return QStringLiteral("Bestandesparameter über Durchmesser - ");
        case structureView::Interrelation:
            return QStringLiteral("Wechselbeziehung - ");
        case structureView::Homogeneity:
            return QStringLiteral("Bestandeshomogenität - Lorenzkurve - ");
        case structureView::Curve:
            // With bPlwKurve off this view has no caption; otherwise the display choice separates
            // the curve itself from the difference to it.
            if (gProgSet.bPlwKurve == vbFalse)
                break;
            return curveDisplay::drawsCurve(gPlanParameter.PlwDarstellung)
                ? QStringLiteral("Gleichgewichtskurve -")
                : QStringLiteral("Gleichgewichtskurve (Differenz)-");
        case structureView::None:
            break;
        }
        break;
    case planningMode::HarvestPlanning:
        switch (gPlanParameter.iAnsicht) {
        case resultView::SurveyEvaluation:
        case resultView::HarvestPlan:
            return QStringLiteral("Nutzungsplan -");
        case resultView::None:
            break;
        }
        break;
    case planningMode::None:
        break;
    }
    return {};
}

// The views that show one survey: over diameter (heights and h/d only for the selected survey), the
// Lorenz curve, and the interrelation of one survey.
bool showsOneSurvey()
{
    switch (gAnalyseWahl.BSAIndex) {
    // A parameter that is not a height counts as one survey; a height does so only when HWert is
    // limited to the selected survey.
    case structureView::Diameter:
        return !structureParameter::isHeight(gAnalyseWahl.BPID)
            || heightSurveys::showsSelectedSurveyOnly(gAnalyseWahl.HWert);
    case structureView::Homogeneity:
        return true;
    case structureView::Interrelation:
        return gAnalyseWahl.bAufnEinzeln != vbFalse;
    case structureView::None:
    case structureView::CalendarYear:
    case structureView::Curve:
        return false;
    }
    // None of the cases above gets here, since each returns; this covers a value outside the
    // listed enumerators.
    return false;
}

// Parameters whose values are totals of the plot (stems, basal area, cumulated basal area, volume)
// and so are shown per hectare.
bool perHectareParameter(structureParameter::Parameter bpid)
{
    return bpid == structureParameter::TreeCount || bpid == structureParameter::BasalArea
        || bpid == structureParameter::CumulativeBasalArea || bpid == structureParameter::Volume;
}

// Expects a caption whose parenthesis is still open and closes it: a text ending in "(V" becomes
// "(V/ha)" or "(V)". The unit depends on gAnalyseWahl.BPID and not on the text, so the caption
// passed must belong to that parameter.
QString closedCaption(const QString &caption)
{
    if (gProgSet.bxInHektar != vbFalse && perHectareParameter(gAnalyseWahl.BPID))
        return caption + QStringLiteral("/ha)");
    return caption + QStringLiteral(")");
}

} // namespace

// The title is assigned afresh before the year is added, so repeated calls do not pile up years.
// selectedSurveyAlone makes the year appear in views that would not name one by themselves.
void GraphikTitel(bool selectedSurveyAlone)
{
    Trap trap(moduleName, QStringLiteral("GraphikTitel"),
              QStringLiteral("[ChartTitles] Public Sub GraphikTitel()"));
    QString caption;
    trap.run({
        [] { BSABPTextSet(); },
        [&] { caption = viewCaption(); },
        [&] { gGraphikTitel = caption + gBestand.KeyFeld; },
        [selectedSurveyAlone] {
            if (!planningMode::ofStructureAnalysis(shownResult(gProgSet)))
                return;
            // The view and the curve flag each contribute one year, so with both the year stands
            // twice: for 1998 the title ends in " -- 1998 -- 1998".
            const int times
                = (showsOneSurvey() || selectedSurveyAlone ? 1 : 0) + (gProgSet.bPlwKurve != vbFalse ? 1 : 0);
            // Without a survey chosen (a run that computed no view, as over calendar years) no year is
            // named.
            if (times == 0 || giAufnAktuell < 1 || giAufnAktuell > gBestand.nAufn)
                return;
            // The test above keeps giAufnAktuell within 1 to gBestand.nAufn, which makes it a
            // valid index for the survey date here.
            const QString year
                = QStringLiteral(" -- ") + QString::number(Year(gBestand.AufnDatum(giAufnAktuell)));
            gGraphikTitel += year.repeated(times);
        },
    });
}

// The caption arrays are indexed by different choices: BPID for the parameter views, xWert and
// yWert for the two axes of the interrelation. The None and Curve views leave both titles as they
// were.
void OlBSATitelSet()
{
    Trap trap(moduleName, QStringLiteral("OlBSATitelSet"),
              QStringLiteral("[ChartTitles] Public Sub OlBSATitelSet()"));
    trap.step([] {
        switch (gAnalyseWahl.BSAIndex) {
        case structureView::CalendarYear: {
            const QString &caption = gBPText1(gAnalyseWahl.BPID);
            gsXTitel = QStringLiteral("Kalenderjahr");
            switch (gAnalyseWahl.dStufScale) {
            case classScale::Absolute:
                gsYTitel = closedCaption(caption);
                break;
            case classScale::Percent:
                // A percentage is closed with its own sign, and the per-hectare choice is not
                // consulted.
                gsYTitel = caption + QStringLiteral(" %)");
                break;
            case classScale::None:
                gsYTitel = caption;
                break;
            }
            break;
        }
        case structureView::Diameter:
            gsXTitel = QStringLiteral("BHD (cm)");
            gsYTitel = closedCaption(gBPText1(gAnalyseWahl.BPID));
            break;
        case structureView::Interrelation:
            gsXTitel = gBPText2(gAnalyseWahl.xWert);
            gsYTitel = gBPText3(gAnalyseWahl.yWert);
            break;
        case structureView::Homogeneity:
            gsXTitel = QStringLiteral("Kum. Baumzahl/BHD-St.(%)");
            switch (gAnalyseWahl.LorenzBasis) {
            case stockReference::BasalArea:
                gsYTitel = QStringLiteral("Kum. Gfl/BHD-St.(%)");
                break;
            case stockReference::Volume:
                gsYTitel = QStringLiteral("Kum. Vorrat/BHD-St.(%)");
                break;
            // Without a reference gsYTitel keeps its earlier text, while gsXTitel has already been
            // replaced.
            case stockReference::None:
                break;
            }
            break;
        case structureView::None:
        case structureView::Curve:
            break;
        }
    });
}

void OlPlwNTZTitelSet()
{
    Trap trap(moduleName, QStringLiteral("OlPlwNTZTitelSet"),
              QStringLiteral("[ChartTitles] Public Sub OlPlwNTZTitelSet()"));
    trap.step([] {
        gsXTitel = QStringLiteral("BHD (cm)");
        // Cleared first because the unit is appended below and some choices write nothing;
        // otherwise text from an earlier chart would remain.
        gsYTitel.clear();
        const bool perHectare = gProgSet.bxInHektar != vbFalse;
        switch (gProgSet.KeyiModell) {
        case planningMode::StructureAnalysis: {
            QString quantity;
            QString perHectareUnit;
            switch (gPlanParameter.PlwGroesse) {
            case curveQuantity::TreeCount:
                quantity = QStringLiteral("Baumzahl");
                perHectareUnit = QStringLiteral(" (N/ha)");
                break;
            case curveQuantity::Volume:
                quantity = QStringLiteral("Volumen");
                perHectareUnit = QStringLiteral(" (V/ha)");
                break;
            case curveQuantity::None:
                break;
            }
            // Name and unit hang on separate flags: for Volume, both flags give "Volumen (V/ha)"
            // and the curve flag alone gives "Volumen". With no quantity chosen both parts are
            // empty.
            if (gProgSet.bPlwKurve != vbFalse)
                gsYTitel = quantity;
            if (perHectare)
                gsYTitel += perHectareUnit;
            break;
        }
        case planningMode::HarvestPlanning:
            // The harvest view is titled by stem number whatever gPlanParameter.PlwGroesse holds;
            // only the unit is optional.
            gsYTitel = QStringLiteral("Baumzahl");
            if (perHectare)
                gsYTitel += QStringLiteral(" (N/ha)");
            break;
        case planningMode::None:
            break;
        }
    });
}
