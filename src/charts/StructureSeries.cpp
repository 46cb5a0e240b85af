/*
 * Turns the structure result into the chart model's globals: points, labels, colours, flags and
 * axis ranges. OlBSADatSet resets the ranges and hands the result to one routine per view, which
 * either widens them point by point or takes the gBSA ranges over. The work runs in steps of a
 * Trap, and a failed step ends the rest of the view. diameterViewDrawsSurvey restates the drawing
 * rules of the diameter view as a question, so the two must change together. BSAXYDatGet stands
 * before all this and builds interrelation pairs from the stored tables.
 */
#include "charts/StructureSeries.h"

#include "database/ModdbManag.h"
#include "evaluation/LorenzCurve.h"
#include "evaluation/StructureAnalysis.h"
#include "foundation/ErrorTrap.h"
#include "foundation/modGrafOlect.h"
#include "foundation/modOCcolor.h"
#include "numerics/CurveFits.h"
#include "numerics/WeibullFit.h"
#include "platform/Conversions.h"
#include "platform/VbFormat.h"
#include "platform/VbTypes.h"

#include <cmath>
#include <functional>

namespace {

const QString moduleName = QStringLiteral("StructureSeries");

// Strict on both axes: (30, 0) and (0, 5) both fail, so a class without a value is left out of a
// line instead of pulling it down to the axis.
bool positive(const xyDat &p)
{
    return p.x > 0.0 && p.y > 0.0;
}

void widen(const xyDat &p)
{
    widenX(p.x);
    widenY(p.y);
}

// The calendar year of survey i as four digits.
QString yearText(int i)
{
    return QString::number(Year(gBestand.AufnDatum(i)));
}

// Strength classes (standard or the user's limits) are named; one class group is labelled by the classes
// of the run's grid it took (the structure result's), written by `groupLabel`.
QString classGroupLabel(int s, const std::function<QString()> &groupLabel)
{
    if (classGrouping::showsStrengthClasses(gAnalyseWahl.dStufArt)) {
        switch (s) {
        case 1:
            return QStringLiteral("Schwachholz");
        case 2:
            return QStringLiteral("Mittelholz");
        case 3:
            return QStringLiteral("Starkholz");
        default:
            return {};
        }
    }
    return groupLabel();
}

// The value rounded as a format pattern with `decimals` decimals rounds it, then in the Str form as the
// user reads it (" 3,33").
QString strRounded(double value, int decimals)
{
    // The text is written and read back in the C locale, because a decimal comma would not parse
    // there; only shownStr brings in the user's form. With 2 decimals 3.3333 becomes "3.33", then
    // " 3,33".
    const QString pattern
        = decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
    return shownStr(QLocale::c().toDouble(Format(value, pattern, QLocale::c())));
}

// The ranges of every survey shown (constant axes); the smaller x minimum of the two.
void takeCommonRanges()
{
    // A lower minimum of the chart's own stays: against a gBSAXMin of 8, a gXMin of 6 remains and
    // one of 12 drops to 8. The other three limits are replaced whatever the points made of them.
    if (gXMin > gBSAXMin)
        gXMin = gBSAXMin;
    gXMax = gBSAXMax;
    gYMin = gBSAYMin;
    gYMax = gBSAYMax;
}

// The result is indexed by survey and then class group, the chart model by series first, so
// xGraphDat(j, s) goes to gGraphDat(s, j): a series is a class group, a point a survey. With
// classScale::None no points are copied, yet labels, flags and ranges are still set.
void overCalendarYears(Trap &trap, const VbArray2<xyDat> &xGraphDat)
{
    bool percent = false;
    bool absolute = false;
    switch (gAnalyseWahl.dStufScale) {
    case classScale::Absolute:
        absolute = true;
        break;
    case classScale::Percent:
        percent = true;
        break;
    case classScale::None:
        break;
    }
    if (percent) {
        for (int j = 1; j <= gnGraphPunkte; ++j) {
            if (!trap.step([&] {
                    // The groups of one survey become shares of their sum: 30 and 90 turn into 25
                    // and 75. A survey whose sum is 0 gets 0 in every group, which avoids dividing
                    // by zero.
                    double sum = 0.0;
                    for (int s = 1; s <= gnGraphReihen; ++s)
                        sum += xGraphDat(j, s).y;
                    for (int s = 1; s <= gnGraphReihen; ++s) {
                        gGraphDat(s, j).x = xGraphDat(j, s).x;
                        gGraphDat(s, j).y = sum > 0.0 ? 100.0 * xGraphDat(j, s).y / sum : 0.0;
                    }
                }))
                return;
        }
    }
    for (int s = 1; s <= gnGraphReihen; ++s) {
        if (!trap.step([&] {
                if (absolute)
                    for (int j = 1; j <= gnGraphPunkte; ++j)
                        gGraphDat(s, j) = xGraphDat(j, s);
                glReiheFarbe(s) = gOCFarbe(s);
                giPunkte(s) = gnGraphPunkte;
                gbReiheLinie(s) = vbTrue;
                gbReiheSymbol(s) = vbTrue;
                gsLegende(s) = classGroupLabel(s, [] {
                    const ClassRange &group = gOpenField.structure.classGroup;
                    return QStringLiteral("BHD ( ") + shownStr(double(group.first)) + QStringLiteral(" - ")
                        + shownStr(double(group.last)) + QStringLiteral(" )");
                });
            }))
            return;
    }
    trap.step([&] {
        gXMin = gBSAXMin;
        gXMax = gBSAXMax;
        gYMin = gBSAYMin;
        gYMax = percent ? 100.0 : gBSAYMax;
    });
}

// Bars of the remaining and the leaving stand of every class (tree numbers) with the fitted Weibull
// line over them.
bool treeNumberBars(Trap &trap, const VbArray2<xyDat> &xGraphDat, int aufn)
{
    const int n = gnGraphPunkte;
    VbArray<double> diameters(0, n);
    VbArray<double> trees(0, n);
    for (int j = 1; j <= n; ++j) {
        if (!trap.step([&] {
                gGraphDat2(1, j) = xGraphDat(aufn, j);
                gGraphDat2(2, j) = {xGraphDat(aufn, j).x, gBSAWerte(aufn, j)};
                widenX(gGraphDat2(1, j).x);
                widenY(gGraphDat2(1, j).y);
                widenY(gGraphDat2(2, j).y);
                // The fit gets every class, also one without trees, and the remaining stand alone;
                // the leaving trees from gBSAWerte appear only as bars.
                diameters(j) = xGraphDat(aufn, j).x;
                trees(j) = xGraphDat(aufn, j).y;
            }))
            return false;
    }
    VbArray<double> fitted;
    return trap.run({
        [&] {
            Regression weibull;
            FnBHDVtlgFit(std::int16_t(n), diameters, trees, fitted, weibull);
        },
        [&] {
            for (int j = 1; j <= n; ++j) {
                gGraphDat3(1, j) = {diameters(j), fitted(j)};
                widenY(fitted(j));
            }
        },
        [] { gXMax += gBestand.StufBreite; },
        [] { gsBalkenLegende2(1) = QStringLiteral("Berechnet (Weibull)"); },
    });
}

// Bars of the remaining and the leaving stand of basal area or volume: every class with a diameter that
// holds either (a class whose trees all left keeps its leaving bar).
bool stockBars(Trap &trap, const VbArray2<xyDat> &xGraphDat, int aufn)
{
    for (int j = 1; j <= gnGraphPunkte; ++j) {
        if (!trap.step([&] {
                const xyDat &p = xGraphDat(aufn, j);
                const double leaving = gBSAWerte(aufn, j);
                if (!(p.x > 0.0 && (p.y > 0.0 || leaving > 0.0)))
                    return;
                gGraphDat2(1, j) = p;
                gGraphDat2(2, j) = {p.x, leaving};
                widenX(p.x);
                widenY(p.y);
                widenY(leaving);
            }))
            return false;
    }
    // One class width more on the right leaves room for the last bar: a largest class of 50 with a
    // width of 4 ends the axis at 54.
    return trap.step([] { gXMax += gBestand.StufBreite; });
}

// Stock parameters become bars, cumulative basal area and the period parameters one line of the
// selected survey, heights one line per series. The range steps at the end apply to all of them,
// so they have to follow the points.
void overDiameter(Trap &trap, const VbArray2<xyDat> &xGraphDat)
{
    const int aufn = giAufnAktuell;
    const structureParameter::Parameter bpid = gAnalyseWahl.BPID;
    bool ok = true;
    if (structureParameter::isStock(bpid)) {
        ok = trap.run({
            [] { gsBalkenLegende1(1) = QStringLiteral("Verbleibender Bestand"); },
            [] { gsBalkenLegende1(2) = QStringLiteral("Ausscheidender Bestand"); },
        });
        if (ok)
            ok = bpid == structureParameter::TreeCount ? treeNumberBars(trap, xGraphDat, aufn)
                                                       : stockBars(trap, xGraphDat, aufn);
    } else if (bpid == structureParameter::CumulativeBasalArea
               || structureParameter::isPeriodParameter(bpid)) {
        // For these two parameters a value of 0 is a point of the curve, so they bypass the test
        // for positive values that the others must pass.
        const bool everyPoint
            = bpid == structureParameter::AnnualHarvest || bpid == structureParameter::HarvestRate;
        ok = trap.step([&] {
            gbReiheLinie(1) = vbTrue;
            gbReiheSymbol(1) = vbTrue;
            gsLegende(1) = yearText(aufn);
            giPunkte(1) = gnGraphPunkte;
        });
        for (int j = 1; ok && j <= gnGraphPunkte; ++j)
            ok = trap.step([&] {
                const xyDat &p = xGraphDat(aufn, j);
                if (!everyPoint && !positive(p))
                    return;
                gGraphDat(1, j) = p;
                widen(p);
            });
    } else if (structureParameter::isHeight(bpid)) {
        const bool selectedOnly = heightSurveys::showsSelectedSurveyOnly(gAnalyseWahl.HWert);
        for (int s = 1; ok && s <= gnGraphReihen; ++s)
            ok = trap.step([&] {
                // Label and points must both use this index: when only the selected survey is
                // shown, series s is filled from giAufnAktuell and not from survey s.
                const int survey = selectedOnly ? aufn : s;
                gbReiheLinie(s) = vbTrue;
                gbReiheSymbol(s) = vbFalse;
                // Skipped points are counted too, since j stays the class index; this is the
                // length of the series, not the number of points written.
                giPunkte(s) = gnGraphPunkte;
                gsLegende(s) = yearText(survey);
                for (int j = 1; j <= gnGraphPunkte; ++j) {
                    const xyDat &p = xGraphDat(survey, j);
                    if (!positive(p))
                        continue;
                    gGraphDat(s, j) = p;
                    widen(p);
                }
            });
    }
    if (!ok)
        return;
    trap.run({
        [] {
            if (axisScale::commonToAll(gAnalyseWahl.XYScale))
                takeCommonRanges();
        },
        [] {
            // Comes after the common ranges so that it bounds them as well: with a DMin of 7, a
            // gXMin of 4 is raised to 7 and one of 10 stays.
            if (CSng(gXMin) < gProgSet.DMin)
                gXMin = gProgSet.DMin;
        },
    });
}

// Series 1 to last - 1 show the class groups as symbols without lines; series last is the line
// fitted to all their pairs together. The steps build on each other: the loop fills the pool and
// widens the ranges, the fit needs the whole pool, and the line needs the fit and gXMax. Here the
// result is already indexed by series first, so nothing is transposed.
void interrelation(Trap &trap, const VbArray2<xyDat> &xGraphDat)
{
    const int last = gnGraphReihen;
    const int points = gnGraphPunkte;
    VbArray<double> pooledX;
    VbArray<double> pooledY;
    std::int16_t n = 0;
    if (!trap.step([&] {
            gGraphDat.ReDim(0, last, 0, points);
            pooledX.ReDim(0, last * points);
            pooledY.ReDim(0, last * points);
            gbNurLinien = vbTrue;
        }))
        return;
    for (int s = 1; s < last; ++s) {
        if (!trap.step([&] {
                glReiheFarbe(s) = gOCFarbe(s);
                for (int j = 1; j <= points; ++j) {
                    const xyDat &p = xGraphDat(s, j);
                    if (!positive(p))
                        continue;
                    gGraphDat(s, j) = p;
                    widen(p);
                    // n runs on across the groups, so the pool has no gaps where pairs were
                    // skipped, unlike gGraphDat, whose slots follow j. CInt raises an error above
                    // 32767 instead of letting the count wrap.
                    n = CInt(n + 1.0);
                    pooledX(n) = p.x;
                    pooledY(n) = p.y;
                }
                gbReiheSymbol(s) = vbTrue;
                gbReiheLinie(s) = vbFalse;
                giPunkte(s) = std::int16_t(points);
                gsLegende(s) = classGroupLabel(s, [] {
                    const ClassRange &group = gOpenField.structure.classGroup;
                    return QStringLiteral("BHD") + shownStr(double(group.first)) + QStringLiteral("-")
                        + shownStr(double(group.last));
                });
            }))
            return;
    }
    Regression fit;
    trap.run({
        [&] {
            fit = Regression {};
            fit.ndat = n;
            fit.np = 3;
            FnHugershoffFit(pooledX, pooledY, fit);
        },
        [&] {
            gbReiheSymbol(last) = vbFalse;
            gbReiheLinie(last) = vbTrue;
            glReiheFarbe(last) = gOCFarbe(last);
            giPunkte(last) = std::int16_t(points);
            gsLegende(last).clear();
        },
        [&] {
            // The fitted line over the data's x range; it does not widen the ranges.
            if (points <= 0)
                return;
            // The line starts one step above 0 and ends at gXMax: with 50 and 10 points x runs 5,
            // 10 and so on to 50. It must be drawn before the common ranges are taken, which may
            // replace gXMax.
            const double step = gXMax / points;
            for (int j = 1; j <= points; ++j) {
                const double x = step * j;
                gGraphDat(last, j) = {x, hugershoffValue(fit, x, HugershoffError::Overflow)};
            }
        },
        [&] { gWBFunktion = fit; },
        [] {
            if (axisScale::commonToAll(gAnalyseWahl.XYScale))
                takeCommonRanges();
        },
    });
}

// Series 1 is the selected survey's curve, series 2 the diagonal over the same x values, so x = 40
// gives the point (40, 40). The ranges come from the structure result alone, whatever axis scale
// is chosen.
void homogeneity(Trap &trap, const VbArray2<xyDat> &xGraphDat)
{
    const int aufn = giAufnAktuell;
    trap.run({
        [] { gGraphDat.ReDim(0, gnGraphReihen, 0, gnGraphPunkte); },
        [&] {
            for (int j = 1; j <= gnGraphPunkte; ++j) {
                gGraphDat(1, j) = xGraphDat(aufn, j);
                const double x = xGraphDat(aufn, j).x;
                gGraphDat(2, j) = {x, x};
            }
        },
        [] {
            gXMin = gBSAXMin;
            gXMax = gBSAXMax;
            gYMin = gBSAYMin;
            gYMax = gBSAYMax;
        },
        [&] {
            for (int s = 1; s <= 2; ++s) {
                gbReiheLinie(s) = vbTrue;
                gbReiheSymbol(s) = vbTrue;
            }
            // G is shown as a whole percentage, so an index of 0.456 gives 46, while H keeps the
            // index itself with 2 decimals. With no measure chosen the G form is used.
            const double index = gHomogenIndex(aufn);
            switch (gAnalyseWahl.LorenzModus) {
            case homogeneityMeasure::HValue:
                gsLegende(1) = QStringLiteral("H = ") + strRounded(index, 2);
                break;
            case homogeneityMeasure::None:
            case homogeneityMeasure::GIndex:
                gsLegende(1) = QStringLiteral("G = ") + strRounded(100.0 * index, 0) + QStringLiteral(" %");
                break;
            }
            gsLegende(2) = QStringLiteral("Maximale Homogenität");
        },
    });
}

} // namespace

bool diameterViewDrawsSurvey(const VbArray2<xyDat> &xGraphDat, int survey)
{
    // The allocation is tested first, as the bound can be asked only of a dimensioned array; a
    // survey outside the result gives false.
    if (!xGraphDat.isAllocated() || survey < 1 || survey > xGraphDat.UBound(1))
        return false;
    const structureParameter::Parameter bpid = gAnalyseWahl.BPID;
    const bool leavingStock = gBSAWerte.isAllocated() && gBSAWerte.UBound(1) >= survey;
    for (int j = 1; j <= xGraphDat.UBound(2); ++j) {
        const xyDat &p = xGraphDat(survey, j);
        if (structureParameter::isStock(bpid)) {
            // gBSAWerte may be absent or shorter than the result, and a class it does not cover
            // counts as having lost nothing. A class at 30 with 0 remaining and 4.2 leaving is
            // drawn.
            const double leaving = leavingStock && j <= gBSAWerte.UBound(2) ? gBSAWerte(survey, j) : 0.0;
            if (p.x > 0.0 && (p.y > 0.0 || leaving > 0.0))
                return true;
        } else if (bpid == structureParameter::AnnualHarvest || bpid == structureParameter::HarvestRate) {
            // Every point is written; only one left at (0, 0) is not drawn.
            if (p.x != 0.0 || p.y != 0.0)
                return true;
        } else if (positive(p)) {
            return true;
        }
    }
    return false;
}

void OlBSADatSet(const VbArray2<xyDat> &xGraphDat)
{
    Trap trap(moduleName, QStringLiteral("OlBSADatSet"),
              QStringLiteral("[StructureSeries] Public Sub OlBSADatSet(xGraphDat() As xyDat)"));
    // Widening starts from whatever the ranges hold, so without this reset the extent of the
    // previous chart would stay in the axes. The views None and Curve get the reset but no series.
    if (!trap.step([] { XYMinMaxReset(); }))
        return;
    switch (gAnalyseWahl.BSAIndex) {
    case structureView::CalendarYear:
        overCalendarYears(trap, xGraphDat);
        break;
    case structureView::Diameter:
        overDiameter(trap, xGraphDat);
        break;
    case structureView::Interrelation:
        interrelation(trap, xGraphDat);
        break;
    case structureView::Homogeneity:
        homogeneity(trap, xGraphDat);
        break;
    case structureView::None:
    case structureView::Curve:
        break;
    }
}

SurveyYears selectedSurveyYears()
{
    const std::int16_t year = CInt(Year(gBestand.AufnDatum(giAufnAktuell)));
    return {year, year};
}

// The order matters: the conversion works on the tables just loaded, and the pairs are built from
// the converted values. Both tables are local, so each call loads them anew and converts them
// once. The years go in as an argument, {1998, 1998} for a survey of 1998.
void BSAXYDatGet(VbArray2<xyDat> &yGraphDat)
{
    Trap trap(moduleName, QStringLiteral("BSAXYDatGet"),
              QStringLiteral("[StructureSeries] Public Sub BSAXYDatGet(yGraphDat() As xyDat)"));
    VbArray2<Aufnahme> zAufnahme;
    VbArray2<Period> zPeriod;
    SurveyYears years;
    trap.run({
        [&] { years = selectedSurveyYears(); },
        [&] { dbZEFdatOpen(zAufnahme, zPeriod); },
        [&] { structureTablesPerHectare(zAufnahme, zPeriod); },
        [&] { FnXYDatGet(zAufnahme, zPeriod, yGraphDat, years); },
    });
}
