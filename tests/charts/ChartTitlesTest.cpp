/*
 * Checks the German chart titles and axis titles that are built from the chosen mode, view and
 * quantity. Each test walks a table of settings with the expected text: a row is copied into the
 * globals, the title function runs without arguments, and the result is read back from
 * gGraphikTitel, gsXTitel or gsYTitel. Since globals keep their values between rows, a pass
 * assigns its settings anew and puts a placeholder into a title before the call. The axis titles
 * also draw on the parameter captions, which have to be filled beforehand.
 */
#include "charts/ChartTitles.h"
#include "evaluation/StructureParameters.h"
#include "foundation/CurveChoices.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "foundation/SharedChoices.h"
#include "foundation/StructureChoices.h"
#include "platform/VbTypes.h"

#include "common/ScriptedDialogs.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Field "F1" with surveys in 1998 and 2003; survey 2 is shown.
void fieldF1()
{
    gBestand.KeyFeld = QStringLiteral("F1");
    gBestand.nAufn = 2;
    gBestand.AufnDatum(1) = Date::fromYmd(1998, 10, 1);
    gBestand.AufnDatum(2) = Date::fromYmd(2003, 10, 1);
    // The year in a title comes from the date of this survey: 2 picks AufnDatum(2), hence 2003.
    // The other survey has a different year, so a wrong pick would show up as 1998.
    giAufnAktuell = 2;
}

} // namespace

// A title consists of a caption, the field key and, where the view stands for one survey, its
// year. The curve and harvest plan captions join the key with a dash and no space after it, the
// others with a space on both sides, so the expected texts must be matched to the character.
TEST(ChartTitles, chartTitleByViewWithTheShownSurveysYear)
{
    fieldF1();
    // One row: eight settings, then the title they must give. curve and einzeln are 16-bit numbers
    // because they go into VB Booleans, where vbTrue is -1.
    struct Case
    {
        planningMode::Mode modell;
        std::int16_t curve;
        structureView::View view;
        structureParameter::Parameter bpid;
        heightSurveys::Surveys hWert;
        std::int16_t einzeln;
        curveDisplay::Display darstellung;
        resultView::View ansicht;
        QString title;
    };
    // What drops the year differs by view. Over diameter, heights of all surveys name none, as no
    // single year would fit, while the tree count keeps 2003 under the same HWert setting. The
    // interrelation view goes by bAufnEinzeln: vbTrue gives the year, vbFalse leaves it out.
    // Harvest plan titles carry no year, and the plan and the survey evaluation share one caption.
    const Case cases[] = {
        {planningMode::StructureAnalysis, vbTrue, structureView::Curve, structureParameter::None,
         heightSurveys::None, 0, curveDisplay::Distribution, resultView::None,
         QStringLiteral("Gleichgewichtskurve -F1 -- 2003")},
        {planningMode::StructureAnalysis, vbTrue, structureView::Curve, structureParameter::None,
         heightSurveys::None, 0, curveDisplay::Difference, resultView::None,
         QStringLiteral("Gleichgewichtskurve (Differenz)-F1 -- 2003")},
        {planningMode::HarvestPlanning, vbFalse, structureView::Diameter, structureParameter::TreeCount,
         heightSurveys::Selected, 0, curveDisplay::Distribution, resultView::HarvestPlan,
         QStringLiteral("Nutzungsplan -F1")},
        {planningMode::HarvestPlanning, vbFalse, structureView::Diameter, structureParameter::TreeCount,
         heightSurveys::Selected, 0, curveDisplay::Distribution, resultView::SurveyEvaluation,
         QStringLiteral("Nutzungsplan -F1")},
        {planningMode::StructureAnalysis, vbFalse, structureView::Diameter, structureParameter::TreeCount,
         heightSurveys::All, 0, curveDisplay::Distribution, resultView::None,
         QStringLiteral("Bestandesparameter über Durchmesser - F1 -- 2003")},
        {planningMode::StructureAnalysis, vbFalse, structureView::Diameter, structureParameter::Height,
         heightSurveys::All, 0, curveDisplay::Distribution, resultView::None,
         QStringLiteral("Bestandesparameter über Durchmesser - F1")},
        {planningMode::StructureAnalysis, vbFalse, structureView::Diameter,
         structureParameter::HeightDiameterRatio, heightSurveys::Selected, 0, curveDisplay::Distribution,
         resultView::None, QStringLiteral("Bestandesparameter über Durchmesser - F1 -- 2003")},
        {planningMode::StructureAnalysis, vbFalse, structureView::CalendarYear, structureParameter::TreeCount,
         heightSurveys::Selected, 0, curveDisplay::Distribution, resultView::None,
         QStringLiteral("Bestandesparameterentwicklung - F1")},
        {planningMode::StructureAnalysis, vbFalse, structureView::Interrelation,
         structureParameter::TreeCount, heightSurveys::Selected, vbTrue, curveDisplay::Distribution,
         resultView::None, QStringLiteral("Wechselbeziehung - F1 -- 2003")},
        {planningMode::StructureAnalysis, vbFalse, structureView::Interrelation,
         structureParameter::TreeCount, heightSurveys::Selected, vbFalse, curveDisplay::Distribution,
         resultView::None, QStringLiteral("Wechselbeziehung - F1")},
        {planningMode::StructureAnalysis, vbFalse, structureView::Homogeneity, structureParameter::TreeCount,
         heightSurveys::Selected, 0, curveDisplay::Distribution, resultView::None,
         QStringLiteral("Bestandeshomogenität - Lorenzkurve - F1 -- 2003")},
        // No caption applies: the key alone.
        {planningMode::StructureAnalysis, vbFalse, structureView::Curve, structureParameter::TreeCount,
         heightSurveys::Selected, 0, curveDisplay::Distribution, resultView::None, QStringLiteral("F1")},
        {planningMode::HarvestPlanning, vbFalse, structureView::Diameter, structureParameter::TreeCount,
         heightSurveys::Selected, 0, curveDisplay::Distribution, resultView::None, QStringLiteral("F1")},
        {planningMode::Mode(3), vbFalse, structureView::Diameter, structureParameter::TreeCount,
         heightSurveys::Selected, 0, curveDisplay::Distribution, resultView::HarvestPlan,
         QStringLiteral("F1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        gProgSet.KeyiModell = c.modell;
        gProgSet.bPlwKurve = c.curve;
        gAnalyseWahl.BSAIndex = c.view;
        gAnalyseWahl.BPID = c.bpid;
        gAnalyseWahl.HWert = c.hWert;
        gAnalyseWahl.bAufnEinzeln = c.einzeln;
        gPlanParameter.PlwDarstellung = c.darstellung;
        gPlanParameter.iAnsicht = c.ansicht;
        // An old title must not survive, not even where no caption applies; those rows expect it
        // to be replaced by F1.
        gGraphikTitel = QStringLiteral("Alter Titel");
        GraphikTitel();
        EXPECT_EQ(gGraphikTitel, c.title);
        // The title is built from the settings each time. If it were added to the text already
        // there, the second call would double it.
        GraphikTitel(); // repeated calls give the same title
        EXPECT_EQ(gGraphikTitel, c.title);
    }
    // Without a survey chosen (a run that computed no view) the view over calendar years, which never
    // names one, and the others name no year; no error.
    for (const std::int16_t survey : {0, 3}) {
        // 0 means that no survey is chosen, and 3 lies past the two that fieldF1 sets up. Neither
        // may serve as an index into the survey dates, so the diameter title has to end after F1.
        giAufnAktuell = survey;
        for (const structureView::View view : {structureView::CalendarYear, structureView::Diameter}) {
            gProgSet.KeyiModell = planningMode::StructureAnalysis;
            gProgSet.bPlwKurve = vbFalse;
            gAnalyseWahl.BSAIndex = view;
            // With a valid survey the tree count would bring the year, as the table above shows.
            // Its absence here therefore comes from the survey number and not from the parameter.
            gAnalyseWahl.BPID = structureParameter::TreeCount;
            GraphikTitel();
            EXPECT_EQ(gGraphikTitel,
                      view == structureView::CalendarYear
                          ? QStringLiteral("Bestandesparameterentwicklung - F1")
                          : QStringLiteral("Bestandesparameter über Durchmesser - F1"));
        }
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());

    // The captions of the parameters are refreshed on the way.
    ASSERT_TRUE(gBPText1.isAllocated());
    // The caption stops inside an open bracket. The axis title adds the ending, so this one
    // becomes "Höhen (m)" on the Y axis.
    EXPECT_EQ(gBPText1(4), QStringLiteral("Höhen (m"));
}

TEST(ChartTitles, axisTitlesOfTheStructureViews)
{
    // Fills the parameter captions directly. GraphikTitel would refresh them as a side effect but
    // is not called here, and the test must not depend on another one having run before it.
    BSABPTextSet();
    struct Case
    {
        structureView::View view;
        structureParameter::Parameter bpid;
        classScale::Scale scale;
        std::int16_t hectare;
        interrelationX::Quantity xWert;
        interrelationY::Quantity yWert;
        stockReference::Reference basis;
        QString x, y;
    };
    const QString before = QStringLiteral("vorher");
    // Over calendar years the ending follows the scale: Absolute turns "Baumzahl (N" into
    // "Baumzahl (N/ha)" when figures are per hectare, and Percent adds " %)" even with the hectare
    // flag set. Heights take a plain ")" despite that flag, because a height does not refer to an
    // area. The diameter rows close their unit although their scale is None, so there the hectare
    // flag alone chooses between m²/ha and m².
    const Case cases[] = {
        {structureView::CalendarYear, structureParameter::TreeCount, classScale::Absolute, vbTrue,
         interrelationX::None, interrelationY::None, stockReference::None, QStringLiteral("Kalenderjahr"),
         QStringLiteral("Baumzahl (N/ha)")},
        {structureView::CalendarYear, structureParameter::Height, classScale::Absolute, vbTrue,
         interrelationX::None, interrelationY::None, stockReference::None, QStringLiteral("Kalenderjahr"),
         QStringLiteral("Höhen (m)")},
        {structureView::CalendarYear, structureParameter::Volume, classScale::Absolute, vbFalse,
         interrelationX::None, interrelationY::None, stockReference::None, QStringLiteral("Kalenderjahr"),
         QStringLiteral("Volumen (m³)")},
        {structureView::CalendarYear, structureParameter::TreeCount, classScale::Percent, vbTrue,
         interrelationX::None, interrelationY::None, stockReference::None, QStringLiteral("Kalenderjahr"),
         QStringLiteral("Baumzahl (N %)")},
        {structureView::CalendarYear, structureParameter::TreeCount, classScale::None, vbTrue,
         interrelationX::None, interrelationY::None, stockReference::None, QStringLiteral("Kalenderjahr"),
         QStringLiteral("Baumzahl (N")},
        {structureView::Diameter, structureParameter::CumulativeBasalArea, classScale::None, vbTrue,
         interrelationX::None, interrelationY::None, stockReference::None, QStringLiteral("BHD (cm)"),
         QStringLiteral("Kum. Grundfläche (m²/ha)")},
        {structureView::Diameter, structureParameter::HeightDiameterRatio, classScale::None, vbTrue,
         interrelationX::None, interrelationY::None, stockReference::None, QStringLiteral("BHD (cm)"),
         QStringLiteral("h/d)")},
        {structureView::Diameter, structureParameter::BasalArea, classScale::None, vbFalse,
         interrelationX::None, interrelationY::None, stockReference::None, QStringLiteral("BHD (cm)"),
         QStringLiteral("Grundfläche (m²)")},
        {structureView::Interrelation, structureParameter::TreeCount, classScale::None, vbTrue,
         interrelationX::BasalArea, interrelationY::DiameterIncrement, stockReference::None,
         QStringLiteral("Grundfläche (m²)"), QStringLiteral("Durchmesserzuwachs (cm /Jahr)")},
        {structureView::Homogeneity, structureParameter::TreeCount, classScale::None, vbTrue,
         interrelationX::None, interrelationY::None, stockReference::BasalArea,
         QStringLiteral("Kum. Baumzahl/BHD-St.(%)"), QStringLiteral("Kum. Gfl/BHD-St.(%)")},
        {structureView::Homogeneity, structureParameter::TreeCount, classScale::None, vbTrue,
         interrelationX::None, interrelationY::None, stockReference::Volume,
         QStringLiteral("Kum. Baumzahl/BHD-St.(%)"), QStringLiteral("Kum. Vorrat/BHD-St.(%)")},
        {structureView::Homogeneity, structureParameter::TreeCount, classScale::None, vbTrue,
         interrelationX::None, interrelationY::None, stockReference::None,
         QStringLiteral("Kum. Baumzahl/BHD-St.(%)"), before},
        {structureView::Curve, structureParameter::TreeCount, classScale::None, vbTrue, interrelationX::None,
         interrelationY::None, stockReference::BasalArea, before, before},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.x + u' ' + c.y).toStdString());
        gAnalyseWahl.BSAIndex = c.view;
        gAnalyseWahl.BPID = c.bpid;
        gAnalyseWahl.dStufScale = c.scale;
        // xWert and yWert name the two axes of the interrelation view by themselves. BPID is
        // TreeCount in that row and leaves no trace in either title, nor does the hectare flag.
        gAnalyseWahl.xWert = c.xWert;
        gAnalyseWahl.yWert = c.yWert;
        // The basis counts in the homogeneity view, where it selects the Y title while the X title
        // stays the same. The last row sets a basis for the curve view and expects no effect.
        gAnalyseWahl.LorenzBasis = c.basis;
        gProgSet.bxInHektar = c.hectare;
        // A row that expects this placeholder checks that a title is left alone: Y in the
        // homogeneity view without a basis, and both titles in the curve view. Without it, text
        // from the row before could pass as a result.
        gsXTitel = before;
        gsYTitel = before;
        OlBSATitelSet();
        EXPECT_EQ(gsXTitel, c.x);
        EXPECT_EQ(gsYTitel, c.y);
    }
}

// The equilibrium curve and the harvest plan share one function for their axis titles. The curve
// names the chosen quantity, but the plan counts trees: its row with Volume still expects
// "Baumzahl (N/ha)". The bracket with the unit appears only for figures per hectare; without that
// flag the bare quantity remains, as in "Volumen". The X title is the diameter in both.
TEST(ChartTitles, axisTitlesOfTheCurveAndPlanViews)
{
    struct Case
    {
        planningMode::Mode modell;
        std::int16_t curve;
        curveQuantity::Quantity groesse;
        std::int16_t hectare;
        QString y;
    };
    const Case cases[] = {
        {planningMode::StructureAnalysis, vbTrue, curveQuantity::TreeCount, vbTrue,
         QStringLiteral("Baumzahl (N/ha)")},
        {planningMode::StructureAnalysis, vbTrue, curveQuantity::Volume, vbTrue,
         QStringLiteral("Volumen (V/ha)")},
        {planningMode::StructureAnalysis, vbTrue, curveQuantity::Volume, vbFalse, QStringLiteral("Volumen")},
        {planningMode::HarvestPlanning, vbFalse, curveQuantity::Volume, vbTrue,
         QStringLiteral("Baumzahl (N/ha)")},
        {planningMode::HarvestPlanning, vbFalse, curveQuantity::TreeCount, vbFalse,
         QStringLiteral("Baumzahl")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.y.toStdString());
        gProgSet.KeyiModell = c.modell;
        gProgSet.bPlwKurve = c.curve;
        gProgSet.bxInHektar = c.hectare;
        gPlanParameter.PlwGroesse = c.groesse;
        // Makes sure that a Y title left by the previous row cannot be mistaken for a new one.
        gsYTitel = QStringLiteral("vorher");
        OlPlwNTZTitelSet();
        EXPECT_EQ(gsXTitel, QStringLiteral("BHD (cm)"));
        EXPECT_EQ(gsYTitel, c.y);
    }
}
