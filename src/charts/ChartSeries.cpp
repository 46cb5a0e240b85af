/*
 * Prepares the global series arrays of the chart in two stages: a definition routine sets the
 * series counts and dimensions the arrays, then a fill routine writes values, legends, point
 * counts and the axis range. OlPlwNTZDefination has to run before OlPlwGraphDatSet or
 * OlNTZGraphDatSet, and OlBSADefination before OlBSADatSet. The counts and settings are globals
 * read in both stages, so they must not change in between, or the indexes no longer fit the
 * arrays. The axis range covers the shown survey or period alone, or takes in the others too when
 * the scale is common.
 */
#include "charts/ChartSeries.h"

#include "evaluation/StructureAnalysis.h"
#include "foundation/ClassNames.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/modGrafOlect.h"
#include "foundation/modOCcolor.h"
#include "platform/Conversions.h"
#include "platform/VbTypes.h"

namespace {

const QString moduleName = QStringLiteral("ChartSeries");

// Start of a running minimum: the first smaller value replaces it, so it works only for data below
// 99999.
constexpr double rangeStart = 99999.0;

// The bar arrays of both groups, afresh: series 0 to the group's count, points 0 to `points`.
void dimensionBars(int points)
{
    // The loops of this file fill series and points from 1 and leave index 0 alone. With a group
    // count of 0 only that row 0 exists, so series 1 of the group must not be touched.
    gGraphDat2.ReDim(0, gnBalkenReihen1, 0, points);
    giBalkenPunkte1.ReDim(0, gnBalkenReihen1);
    gsBalkenLegende1.ReDim(0, gnBalkenReihen1);
    gGraphDat3.ReDim(0, gnBalkenReihen2, 0, points);
    giBalkenPunkte2.ReDim(0, gnBalkenReihen2);
    gsBalkenLegende2.ReDim(0, gnBalkenReihen2);
}

// The line arrays of chart group 1, afresh, for gnKurven series of `points` points.
void dimensionLines(int points)
{
    // Reads gnKurven, so the caller must set the number of lines first.
    gGraphDat.ReDim(0, gnKurven, 0, points);
    gsLegende.ReDim(0, gnKurven);
    glReiheFarbe.ReDim(0, gnKurven);
    gbReiheLinie.ReDim(0, gnKurven);
    gbReiheSymbol.ReDim(0, gnKurven);
    giPunkte.ReDim(0, gnKurven);
}

// Keys 1 to n joined by " + ".
QString joinedKeys(const FixedArray<QString, maxSpecies> &keys, int n)
{
    QString text;
    for (int k = 1; k <= n; ++k)
        text += k == 1 ? keys(k) : QStringLiteral(" + ") + keys(k);
    return text;
}

// The label of the observed stand: every species when they are grouped, else the selected species
// when it is one of the field's.
QString speciesLegend()
{
    if (gProgSet.bBArtGruppen != vbFalse)
        return joinedKeys(gBestand.KeyBArt, gBestand.nBArt);
    // The selected species becomes the label only if the field has it; otherwise the label stays
    // empty.
    for (int k = 1; k <= gBestand.nBArt; ++k)
        if (gBestand.KeyBArt(k) == gProgSet.sBArt)
            return gProgSet.sBArt;
    return {};
}

QString comparisonLegend()
{
    // Names the second bar series by what the curve is compared with. Without a comparison, or
    // with leaving trees but no kind chosen, the label is empty.
    switch (gPlanParameter.iPlwVergleich) {
    case comparisonSeries::SecondarySpecies:
        return joinedKeys(gBestand.KeyBArt2, gBestand.nBArt2);
    case comparisonSeries::LeavingTrees:
        switch (gPlanParameter.AusscheidArt) {
        case leavingKind::Planned:
            return QStringLiteral("Planmäßige Nutzung");
        case leavingKind::Random:
            return QStringLiteral("Zufällige Nutzung");
        case leavingKind::All:
            return QStringLiteral("Alle Nutzung");
        case leavingKind::None:
            break;
        }
        break;
    case comparisonSeries::None:
        break;
    }
    return {};
}

// The observed value of class k and the curve's, in the quantity gPlanParameter.PlwGroesse names.
struct CurveValues
{
    double observed = 0.0;
    double curve = 0.0;
    // False when no quantity is selected; the two zeros are then placeholders and must not widen a
    // range or be drawn.
    bool present = false;
};
CurveValues curveValues(const ldbPlw &r, int k)
{
    switch (gPlanParameter.PlwGroesse) {
    case curveQuantity::TreeCount:
        return {r.nRBHD(k), r.nPlwk(k), true};
    case curveQuantity::Volume:
        return {r.vRBHD(k), r.vPlwk(k), true};
    case curveQuantity::None:
        break;
    }
    return {};
}

QString stemLegend(int year)
{
    // The year 2005 gives "Baumzahl (2005 )", with the space before the bracket.
    return QStringLiteral("Baumzahl (") + QString::number(year) + QStringLiteral(" )");
}

} // namespace

// One value other than 0 in any class is enough. The comparison count nNb is tested besides the
// observed and curve values, because it fills a bar series of its own; with no quantity selected
// it alone decides.
bool curveViewDrawsRecord(const ldbPlw &r)
{
    for (int k = 1; k <= r.nStuf; ++k) {
        const CurveValues v = curveValues(r, k);
        if (v.observed != 0.0 || v.curve != 0.0 || r.nNb(k) != 0.0)
            return true;
    }
    return false;
}

void OlPlwNTZDefination()
{
    Trap trap(moduleName, QStringLiteral("OlPlwNTZDefination"),
              QStringLiteral("[ChartSeries] Public Sub OlPlwNTZDefination()"));
    // The order matters: dimensionBars takes the series counts from the globals that the step
    // before it sets.
    trap.run({
        [] { gbBalken = vbTrue; },
        [] {
            switch (shownResult(gProgSet)) {
            case planningMode::Shown::Curve:
                gnBalkenReihen1 = 2;
                // The equilibrium curve is the only series of group 2. When the display draws just
                // the difference, the group is empty and its arrays end at index 0.
                gnBalkenReihen2 = curveDisplay::drawsCurve(gPlanParameter.PlwDarstellung) ? 1 : 0;
                break;
            case planningMode::Shown::Plan:
                // The plan's three bars per class are the stems before, the stems at the forecast
                // and the harvest; the one line over them is the equilibrium curve.
                gnBalkenReihen1 = 3;
                gnBalkenReihen2 = 1;
                break;
            case planningMode::Shown::Nothing:
            case planningMode::Shown::StructureView:
                break;
            }
        },
        [] { dimensionBars(gBestand.nStuf); },
    });
}

// Works in two passes: the first runs over every survey and only collects the common range in the
// gBSA values, the second writes the selected survey into the series and collects its own range.
// The last steps choose between the two ranges. A step that fails ends the routine, leaving what
// was written up to then.
void OlPlwGraphDatSet(const VbArray<ldbPlw> &xPlwDat)
{
    Trap trap(moduleName, QStringLiteral("OlPlwGraphDatSet"),
              QStringLiteral("[ChartSeries] Public Sub OlPlwGraphDatSet(xPlwDat() As ldbPlw)"));
    const bool curveShown = curveDisplay::drawsCurve(gPlanParameter.PlwDarstellung);
    const bool difference = curveDisplay::drawsDifference(gPlanParameter.PlwDarstellung);

    // The range over every survey, for the common scale.
    if (!trap.step([] {
            // The maxima start at 0, so they never fall below it: differences of -3 and -1 give a
            // range from -3 to 0.
            gBSAXMin = rangeStart;
            gBSAYMin = rangeStart;
            gBSAXMax = 0.0;
            gBSAYMax = 0.0;
        }))
        return;
    for (int i = 1; i <= gBestand.nAufn; ++i) {
        if (!trap.step([&] {
                const ldbPlw &r = xPlwDat(i);
                auto widenCommonY = [](double v) {
                    gBSAYMin = FnMinSng(CSng(gBSAYMin), CSng(v));
                    gBSAYMax = FnMaxSng(CSng(gBSAYMax), CSng(v));
                };
                for (int k = 1; k <= r.nStuf; ++k) {
                    gBSAXMin = FnMinSng(CSng(gBSAXMin), CSng(r.mBHD(k)));
                    gBSAXMax = FnMaxSng(CSng(gBSAXMax), CSng(r.mBHD(k)));
                    const CurveValues v = curveValues(r, k);
                    // The diameter has already widened the x range; without a selected quantity
                    // there is no y to add.
                    if (!v.present)
                        continue;
                    // The y range has to follow what is drawn: both values when the curve is
                    // shown, otherwise their difference, so that observed 12 and curve 15 count as
                    // -3.
                    if (curveShown) {
                        widenCommonY(v.observed);
                        widenCommonY(v.curve);
                    } else if (difference) {
                        widenCommonY(v.observed - v.curve);
                    }
                }
            }))
            return;
    }

    // Points into the caller's array, so xPlwDat must stay unchanged while the series are filled.
    // Fetching the record in a step ends the routine on a bad survey number before any bar is
    // written.
    const ldbPlw *shown = nullptr;
    if (!trap.step([&] { shown = &xPlwDat(giAufnAktuell); }) || !shown)
        return;
    const bool ok = trap.run({
        [&] {
            for (int s = 1; s <= gnBalkenReihen1; ++s)
                giBalkenPunkte1(s) = shown->nStuf;
        },
        [] { gsBalkenLegende1(1) = speciesLegend(); },
        [] { gsBalkenLegende1(2) = comparisonLegend(); },
        [&] {
            // Without the curve, group 2 was dimensioned with no series, so index 1 does not
            // exist. This test must stay the same as the one in OlPlwNTZDefination.
            if (!curveShown)
                return;
            giBalkenPunkte2(1) = shown->nStuf;
            gsBalkenLegende2(1) = QStringLiteral("Gleichgewichtskurve");
        },
        [] { XYMinMaxReset(); },
    });
    // The range was reset in the last of these steps; going on after a failure would mix the new
    // survey with an older range.
    if (!ok)
        return;

    for (int k = 1; k <= shown->nStuf; ++k) {
        if (!trap.step([&] {
                const ldbPlw &r = *shown;
                gGraphDat2(1, k).x = r.mBHD(k);
                // Only the y is written for the comparison series; the class diameter goes into
                // series 1.
                gGraphDat2(2, k).y = r.nNb(k);
                const CurveValues v = curveValues(r, k);
                if (curveShown) {
                    gGraphDat3(1, k).x = r.mBHD(k);
                    if (v.present) {
                        gGraphDat2(1, k).y = v.observed;
                        gGraphDat3(1, k).y = v.curve;
                    }
                } else if (difference && v.present) {
                    gGraphDat2(1, k).y = v.observed - v.curve;
                }
                // Read back from the arrays, so the range takes in exactly what was stored,
                // including a y that was not written for lack of a quantity.
                widenX(gGraphDat2(1, k).x);
                widenY(gGraphDat2(1, k).y);
                widenY(gGraphDat2(2, k).y);
                if (curveShown) {
                    widenX(gGraphDat3(1, k).x);
                    widenY(gGraphDat3(1, k).y);
                }
            }))
            return;
    }

    trap.run({
        [] {
            // A lower end of 0 is replaced by the smallest diameter of the settings. This comes
            // before the common scale, which may still lower the result.
            if (gXMin == 0.0)
                gXMin = gProgSet.DMin;
        },
        [] {
            if (!axisScale::commonToAll(gPlanParameter.NTZPeriodenArt))
                return;
            // The lower x end is the smaller of both ranges, the other three limits are taken
            // over: with 7 here and 10 over all surveys, the axis still starts at 7.
            gXMin = FnMinSng(CSng(gXMin), CSng(gBSAXMin));
            gXMax = gBSAXMax;
            gYMin = gBSAYMin;
            gYMax = gBSAYMax;
        },
    });
}

// Sets no trap, unlike the other public routines that write series here, so an error reaches the
// caller. iProg counts the forecast periods from 1 and must be a valid index of xNTZDat.
void OlNTZGraphDatSet(std::int16_t iProg, const VbArray<ldbNTZ> &xNTZDat)
{
    XYMinMaxReset();
    const ldbNTZ &shown = xNTZDat(iProg);
    for (int s = 1; s <= gnBalkenReihen1; ++s)
        giBalkenPunkte1(s) = shown.nStuf;

    // The stems before come from the preceding forecast, and for the first period from the last
    // survey: with a survey in 2005 and forecasts for 2010 and 2015, period 1 is labelled 2005 and
    // 2010, period 2 is labelled 2010 and 2015.
    const int before
        = iProg == 1 ? Year(gBestand.AufnDatum(gBestand.nAufn)) : gPlanParameter.PrognoseJahr(iProg - 1);
    gsBalkenLegende1(1) = stemLegend(before);
    gsBalkenLegende1(2) = stemLegend(gPlanParameter.PrognoseJahr(iProg));
    gsBalkenLegende1(3) = QStringLiteral("Nutzung");
    gsBalkenLegende2(1) = QStringLiteral("Gleichgewichtskurve");
    giBalkenPunkte2(1) = shown.nStuf;

    // Overwrites the same four series on each call, so the period written last is the one that
    // remains; widen decides whether its values also count for the axis range.
    auto writePeriod = [](const ldbNTZ &r, bool widen) {
        for (int k = 1; k <= r.nStuf; ++k) {
            // The plan keeps the mid diameters; its bars stand at the classes' names.
            const double d = classNameOf(r.mBHD(k));
            gGraphDat2(1, k) = {d, r.nRBHD(k)};
            gGraphDat2(2, k) = {d, r.nPBHD(k)};
            gGraphDat2(3, k) = {d, r.nSNTZ(k)};
            gGraphDat3(1, k) = {d, r.nPlwk(k)};
            if (!widen)
                continue;
            widenX(d);
            for (double y : {r.nRBHD(k), r.nPBHD(k), r.nSNTZ(k), r.nPlwk(k)})
                widenY(y);
        }
    };
    // Every period for the common scale, else the shown one; then the shown period once more, so that
    // the series always hold it.
    if (axisScale::commonToAll(gPlanParameter.NTZPeriodenArt)) {
        for (int j = 1; j <= gPlanParameter.nPrognose; ++j)
            writePeriod(xNTZDat(j), true);
    } else {
        writePeriod(shown, true);
    }
    // No widening, as this period is already in the range. If another period had 15 classes and
    // this one has 12, points 13 to 15 keep foreign values, but the point counts set above end at
    // 12.
    writePeriod(shown, false);

    // The axis does not start below the smallest diameter of the settings: a lowest class of 5
    // with DMin 7 gives 7.
    if (CSng(gXMin) < gProgSet.DMin)
        gXMin = gProgSet.DMin;
}

void OlBSADefination(std::int16_t ndat)
{
    Trap trap(moduleName, QStringLiteral("OlBSADefination"),
              QStringLiteral("[ChartSeries] Public Sub OlBSADefination(ndat As Integer)"));
    // Lines are the default; the diameter view switches bars on for tree count, basal area and
    // volume.
    if (!trap.step([] { gbBalken = vbFalse; }))
        return;
    trap.step([&] {
        const structureParameter::Parameter bpid = gAnalyseWahl.BPID;
        // The lines over calendar years or of the interrelation: one per strength class or one for the
        // class group, the interrelation's fitted curve besides.
        auto surveyLines = [&](bool fitted) {
            // With 4 strength classes this gives 4 lines, and 5 with the fitted curve, which takes
            // the last number. The count must be final before dimensionLines reads it.
            gnKurven = classGrouping::showsStrengthClasses(gAnalyseWahl.dStufArt) ? gBestand.nSTK : 1;
            if (fitted)
                gnKurven = CInt(gnKurven + 1.0);
            gnGraphPunkte = ndat;
            gnGraphReihen = gnKurven;
            dimensionLines(ndat);
            gGraphDat3.ReDim(0, gnBalkenReihen2, 0, ndat);
            giBalkenPunkte1.ReDim(0, gnKurven);
        };
        switch (gAnalyseWahl.BSAIndex) {
        case structureView::Diameter:
            if (bpid == structureParameter::TreeCount) {
                gbBalken = vbTrue;
                gnBalkenReihen1 = 2;
                gnBalkenReihen2 = 1;
                gnGraphPunkte = ndat;
                // Two bar series and one line over them.
                gnGraphReihen = 3;
                dimensionBars(ndat);
                giBalkenPunkte1(1) = ndat;
                giBalkenPunkte1(2) = ndat;
                giBalkenPunkte2(1) = ndat;
            } else if (bpid == structureParameter::BasalArea || bpid == structureParameter::Volume) {
                gbBalken = vbTrue;
                gnBalkenReihen1 = 2;
                // No line here, so group 2 keeps only its row 0.
                gnBalkenReihen2 = 0;
                gnGraphPunkte = ndat;
                gnGraphReihen = 2;
                dimensionBars(ndat);
                giBalkenPunkte1(1) = ndat;
                giBalkenPunkte1(2) = ndat;
            } else if (structureParameter::isHeight(bpid)) {
                // One height curve for the selected survey, or one for each survey.
                gnKurven = heightSurveys::showsSelectedSurveyOnly(gAnalyseWahl.HWert) ? 1 : gBestand.nAufn;
                gnGraphPunkte = ndat;
                gnGraphReihen = gnKurven;
                dimensionLines(ndat);
                gGraphDat3.ReDim(0, gnBalkenReihen2, 0, ndat);
            } else if (bpid == structureParameter::CumulativeBasalArea
                       || structureParameter::isPeriodParameter(bpid)) {
                gnKurven = 1;
                gnGraphPunkte = ndat;
                gnGraphReihen = 1;
                dimensionLines(ndat);
                gGraphDat3.ReDim(0, gnBalkenReihen2, 0, ndat);
                giBalkenPunkte1.ReDim(0, gnKurven);
            }
            break;
        case structureView::Homogeneity:
            gnKurven = 2;
            gnGraphReihen = 2;
            dimensionLines(ndat);
            // The two lines of this view get their colour, point count and line switch here; the
            // other line views get only their arrays in this routine.
            for (int s = 1; s <= 2; ++s) {
                glReiheFarbe(s) = gOCFarbe(s);
                giPunkte(s) = ndat;
                gbReiheLinie(s) = vbTrue;
            }
            break;
        case structureView::CalendarYear:
            surveyLines(false);
            break;
        case structureView::Interrelation:
            surveyLines(true);
            break;
        case structureView::None:
        case structureView::Curve:
            break;
        }
    });
}
