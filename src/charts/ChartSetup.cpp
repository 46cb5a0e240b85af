/*
 * Turns the global chart series model into the settings of a ChartRecord, either for a line chart
 * or for bars with lines over them. Counts, flags, ranges and titles are read from the globals at
 * the moment of the call, so they must be filled before a set-up runs. Both set-ups follow one
 * path: legend first, then batching on, series sized and styled, axes written, batching off. Their
 * steps go through a Trap, and where a series step reports failure the set-up returns early. The
 * header and the final alignment of the two Y axes are separate calls on the same record.
 */
#include "charts/ChartSetup.h"

#include "foundation/ClassNames.h"
#include "foundation/CurveChoices.h"
#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "foundation/StandRecords.h"
#include "foundation/StructureChoices.h"
#include "foundation/modGrafOlect.h"
#include "foundation/modOCcolor.h"
#include "platform/VbFormat.h"
#include "platform/VectorState.h"

#include <cmath>

namespace {

// Names handed to Trap with each routine's signature: the two set-ups report under windowModule,
// the other routines under chartModule.
const QString chartModule = QStringLiteral("modGrafOlect");
const QString windowModule = QStringLiteral("frmOlectra");

// Each of these values has three equal colour bytes, so it is the same colour whether the bytes
// are read as BGR or RGB.
constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t gridGrey = 0xCCCCCC;

// The cast keeps the bit pattern; a negative input wraps modulo 2^32 instead of being rejected, so
// -1 becomes 0xFFFFFFFF.
std::uint32_t colour(std::int32_t bgr)
{
    return static_cast<std::uint32_t>(bgr);
}

// Symbol shape and size of a series drawn with symbols, by its number.
struct SymbolLook
{
    int shape;
    int size;
};
// Series 1 to 3 have a look of their own; any other number shares the default, so from series 4 on
// the symbols differ by colour at most.
SymbolLook symbolLook(int s)
{
    switch (s) {
    case 1:
        return {6, 8};
    case 2:
        return {2, 5};
    case 3:
        return {5, 5};
    default:
        return {13, 5};
    }
}

void setFont(ChartFont &font, const QString &name, double size, bool bold)
{
    font.name = name;
    font.size = size;
    font.bold = bold;
}

// Empties a group and dimensions it anew: "NumSeries" 0 and then n.
void dimensionSeries(ChartData &data, int n)
{
    data.setNumSeries(0);
    data.setNumSeries(n);
}

// Resets one series to no points before giving it n. The callers run dimensionSeries on the group
// first, since s counts within the series created there.
void dimensionPoints(ChartData &data, int s, int n)
{
    data.setNumPoints(s, 0);
    data.setNumPoints(s, n);
}

} // namespace

// Series styles come from layered writes: a default chosen by gbNurLinien, then gbReiheLinie, then
// gbReiheSymbol, each overriding what came before. The axes follow once both groups are sized.
// With gnKurven or gnKurven2 at 0 that group stays empty and its loop is skipped.
void SetupChart(ChartRecord &chart)
{
    Trap trap(windowModule, QStringLiteral("SetupChart"),
              QStringLiteral("[frmOlectra] Public Sub SetupChart()"));
    ChartData &data1 = chart.group(1).data;
    ChartData &data2 = chart.group(2).data;

    if (!trap.step([&] {
            data1.layout = chartCode::layoutOwnX;
            data2.layout = chartCode::layoutOwnX;
        }))
        return;
    if (!trap.step([&] { LegendeFormatieren(chart); }))
        return;
    // LegendeFormatieren leaves batched at false, so batching is switched on only after it; the
    // other way round, that call would end the batch before the series are written.
    if (!trap.step([&] { chart.batched = true; }))
        return;
    if (!trap.step([&] {
            chart.chartFrame = chartCode::frameNone;
            chart.areaFrame = chartCode::frameNone;
        }))
        return;

    if (!trap.step([&] { dimensionSeries(data1, gnKurven); }))
        return;
    for (int s = 1; s <= gnKurven; ++s) {
        // A later write to the same property replaces an earlier one: the flag rules build on that.
        if (!trap.step([&] {
                dimensionPoints(data1, s, giPunkte(s));
                SeriesStyle &style = chart.group(1).style(s);
                // Despite its name, gbNurLinien starts a series without a line, and only
                // gbReiheLinie can then bring the line back. With the flag off the line is solid
                // from the start.
                if (!gbNurLinien) {
                    style.linePattern = chartCode::linePatternSolid;
                    // Several curves lose their symbols here unless gbReiheSymbol gives them back
                    // below; a single curve keeps the shape the record holds and only gets its
                    // colour.
                    if (gnKurven > 1)
                        style.symbolShape = chartCode::symbolNone;
                    else
                        style.symbolColor = colour(glReiheFarbe(s));
                } else {
                    style.linePattern = chartCode::linePatternNone;
                }
                if (gbReiheLinie(s)) {
                    style.lineWidth = 1;
                    style.linePattern = chartCode::linePatternSolid;
                    style.lineColor = colour(gOCFarbe(s));
                    style.symbolSize = 0;
                }
                // Must come after the line flag, which sets the symbol size to 0. Series 2 with
                // both flags ends with a line of width 1 and a symbol of shape 2 and size 5; in
                // reverse order the size would end at 0.
                if (gbReiheSymbol(s)) {
                    const SymbolLook look = symbolLook(s);
                    style.symbolShape = look.shape;
                    style.symbolSize = look.size;
                    style.symbolColor = colour(glReiheFarbe(s));
                }
            }))
            return;
    }

    if (!trap.step([&] { dimensionSeries(data2, gnKurven2); }))
        return;
    // The series of the second group share one length, taken from the first entry of giPunkte2.
    // With gnKurven2 at 0 that entry is not read, so the array may then be empty.
    for (int s = 1; s <= gnKurven2; ++s)
        if (!trap.step([&] { dimensionPoints(data2, s, giPunkte2(1)); }))
            return;

    trap.run({
        [&] {
            chart.plotAreaOption = false;
            chart.axisY2.shown = false;
        },
        [&] {
            // The axis normally starts gProgSet.BHDk below the smallest value: gXMin 12 with BHDk
            // 4 gives 8. Calendar years and the interrelation start exactly at gXMin, and the
            // Lorenz curve starts at 0 whatever gXMin holds.
            double xMin = gXMin - gProgSet.BHDk;
            switch (gProgSet.KeyiModell) {
            case planningMode::StructureAnalysis:
                switch (gAnalyseWahl.BSAIndex) {
                case structureView::CalendarYear:
                case structureView::Interrelation:
                    xMin = gXMin;
                    break;
                case structureView::Homogeneity:
                    xMin = 0.0;
                    break;
                case structureView::None:
                case structureView::Diameter:
                case structureView::Curve:
                    break;
                }
                break;
            case planningMode::None:
            case planningMode::HarvestPlanning:
                break;
            }
            chart.axisX.dataMin = xMin;
            chart.axisX.min = xMin;
        },
        [&] {
            // Has to run before the step that writes the Y minimum, because that step reads the
            // changed global. A gYMin of 5 becomes 0, so the axis includes zero; -3 stays -3.
            if (gYMin > 0)
                gYMin = 0.0;
        },
        [&] {
            chart.axisX.dataMax = gXMax;
            chart.axisX.max = gXMax;
        },
        [&] {
            chart.axisY.min = gYMin;
            chart.axisY.dataMin = gYMin;
            // Leaves a fifteenth of headroom above the highest value: gYMax 150 gives an axis up
            // to 160, while dataMax stays at 150.
            chart.axisY.max = gYMax + gYMax / 15.0;
            chart.axisY.dataMax = gYMax;
        },
        [&] {
            chart.axisX.title = gsXTitel;
            chart.axisY.title = gsYTitel;
        },
        [&] {
            chart.axisX.lineColor = black;
            chart.axisY.lineColor = black;
            chart.axisX.lineWidth = 1;
            chart.axisY.lineWidth = 1;
        },
        [&] {
            chart.axisX.annotationMethod = chartCode::labelValues;
            // The grid gets the plain gYMax and not the axis maximum with its headroom, so the
            // spacing follows the data.
            GitterNetz(chart, gYMax);
        },
        [&] { setFont(chart.axisX.font, QStringLiteral("Arial"), 9, false); },
        [&] { chart.batched = false; },
    });
}

// Bars go to group 1 and lines to group 2. Both Y axes get the same data range, maximum and scale
// type, so that the two groups can be compared by height. Unlike SetupChart, it has no separate X
// minimum for single structure views and takes gYMin unchanged even when it is positive.
void SetupBarChart(ChartRecord &chart)
{
    Trap trap(windowModule, QStringLiteral("SetupBarChart"),
              QStringLiteral("[frmOlectra] Public Sub SetupBarChart()"));
    ChartData &data1 = chart.group(1).data;
    ChartData &data2 = chart.group(2).data;

    if (!trap.run({
            [&] { LegendeFormatieren(chart); },
            [&] { chart.batched = true; },
            [&] {
                chart.chartFrame = chartCode::frameNone;
                chart.areaFrame = chartCode::frameNone;
            },
            [&] {
                chart.group(1).chartType = chartCode::chartTypeBars;
                chart.group(2).chartType = chartCode::chartTypeLines;
            },
            [&] { dimensionSeries(data1, gnBalkenReihen1); },
        }))
        return;
    for (int s = 1; s <= gnBalkenReihen1; ++s)
        if (!trap.step([&] {
                dimensionPoints(data1, s, giBalkenPunkte1(1));
                // Colour entry 1 is left to the first line series, which uses entry s: bar series
                // 1, 2 and 3 take entries 2, 3 and 4, so a single line never shares an entry with
                // a bar.
                chart.group(1).style(s).lineColor = colour(gOCFarbe(s + 1));
            }))
            return;

    if (!trap.step([&] { dimensionSeries(data2, gnBalkenReihen2); }))
        return;
    // With gnBalkenReihen2 at 0, as in structure views that draw no line over their bars, the loop
    // is skipped and no line length is read.
    for (int s = 1; s <= gnBalkenReihen2; ++s)
        if (!trap.step([&] {
                dimensionPoints(data2, s, giBalkenPunkte1(2));
                chart.group(2).style(1).symbolShape = chartCode::symbolNone;
                SeriesStyle &style = chart.group(2).style(s);
                style.lineWidth = 3;
                style.lineColor = colour(gOCFarbe(s));
                style.linePattern = chartCode::linePatternSolid;
            }))
            return;

    trap.run({
        [&] {
            chart.plotAreaOption = true;
            chart.axisY2.shown = false;
            chart.axisY2.factor = 1.0;
        },
        [&] {
            chart.axisX.dataMin = gXMin - gProgSet.BHDk;
            chart.axisX.min = gXMin - gProgSet.BHDk;
        },
        [&] {
            // The minimum of the second axis is not written here; FinalizeChart sets it from the
            // first axis.
            chart.axisY.min = gYMin;
            chart.axisY.dataMin = gYMin;
            chart.axisY2.dataMin = gYMin;
        },
        [&] {
            chart.axisX.dataMax = gXMax;
            chart.axisX.max = gXMax;
        },
        [&] {
            chart.axisY.dataMax = gYMax;
            chart.axisY2.dataMax = gYMax;
            chart.axisY.max = gYMax + gYMax / 15.0;
            chart.axisY2.max = gYMax + gYMax / 15.0;
        },
        [&] {
            chart.axisX.title = gsXTitel;
            chart.axisY.title = gsYTitel;
        },
        [&] {
            chart.axisX.lineColor = black;
            chart.axisY.lineColor = black;
        },
        [&] {
            // The flag starts at false and is written on every call, so a logarithmic scale left
            // by an earlier curve chart does not carry over to another result.
            bool logarithmic = false;
            switch (shownResult(gProgSet)) {
            case planningMode::Shown::Curve:
                logarithmic = curveAxis::isLogarithmic(gPlanParameter.YAchsenSkala);
                break;
            case planningMode::Shown::Nothing:
            case planningMode::Shown::StructureView:
            case planningMode::Shown::Plan:
                break;
            }
            chart.axisY.logarithmic = logarithmic;
            chart.axisY2.logarithmic = logarithmic;
        },
        [&] {
            // Old labels are dropped first because the loop only appends. The loop is bounded by
            // the point count of the first bar series, and a class whose name is 0 or less gets no
            // label.
            chart.axisX.valueLabels.clear();
            chart.integerOption = 75;
            chart.axisX.annotationMethod = chartCode::labelValueLabels;
            // Each class by its name, where the series place its bars.
            for (int i = 1; i <= giBalkenPunkte1(1); ++i)
                if (const double name = className(i); name > 0)
                    chart.axisX.valueLabels.push_back({name, generalNumber(name)});
        },
        [&] { setFont(chart.axisX.font, QStringLiteral("Arial"), 9, false); },
        [&] { chart.batched = false; },
    });
}

// Picks the line or the bar arrays by gbBalken, fills the lists of both groups, then writes the
// look of the legend. A failed step while filling ends the routine before the look is written.
void LegendeFormatieren(ChartRecord &chart)
{
    Trap trap(chartModule, QStringLiteral("LegendeFormatieren"),
              QStringLiteral("[modGrafOlect] Public Sub LegendeFormatieren(oChart As Object)"));
    QStringList &labels1 = chart.group(1).labels;
    QStringList &labels2 = chart.group(2).labels;

    // The labels of series 1..n that have points, one step each; the first group's need a text too.
    const auto append = [&](QStringList &labels, int n, const VbArray<QString> &legend,
                            const VbArray<std::int16_t> &points, bool needsText) {
        for (int i = 1; i <= n; ++i)
            if (!trap.step([&] {
                    // A series without points is left out, so a label's place in the list need not
                    // be its series number: point counts 10, 0, 10 give two labels, the second for
                    // series 3. In the second group an empty text is still appended.
                    if ((!needsText || !legend(i).isEmpty()) && points(i) > 0)
                        labels.append(legend(i));
                }))
                return false;
        return true;
    };
    if (!gbBalken) {
        // Line mode appends to what the lists hold.
        if (!append(labels1, gnKurven, gsLegende, giPunkte, true)
            || !append(labels2, gnKurven2, gsLegende2, giPunkte2, false))
            return;
    } else {
        if (!trap.step([&] { labels1.clear(); }))
            return;
        if (!append(labels1, gnBalkenReihen1, gsBalkenLegende1, giBalkenPunkte1, true)
            || !append(labels2, gnBalkenReihen2, gsBalkenLegende2, giBalkenPunkte2, false))
            return;
    }

    trap.run({
        [&] { chart.batched = false; },
        [&] {
            chart.batched = true;
            ChartLegend &legend = chart.legend;
            legend.font.name = QStringLiteral("Arial");
            legend.font.size = 9;
            legend.frameCode = 0;
            legend.font.bold = false;
            legend.placementCode = 32;
            // White on the harvest plan's dark legend when the plan evaluation shows a computed plan.
            bool planShown = false;
            switch (shownResult(gProgSet)) {
            case planningMode::Shown::Plan:
                // White needs both conditions. The colour is written on every call, so once either
                // no longer holds the next call turns the legend back to black.
                planShown = planIsCurrent() && gPlanParameter.bNTZGraphik;
                break;
            case planningMode::Shown::Nothing:
            case planningMode::Shown::StructureView:
            case planningMode::Shown::Curve:
                break;
            }
            legend.color = planShown ? white : black;
            legend.layoutCode = 2;
        },
        [&] { chart.batched = false; },
    });
}

// The text is taken from the globals when this runs, so a later change of gGraphikTitel or
// gsYTitel needs another call. Text and font are written even when zeigen is false.
void TitelBeschriften(ChartRecord &chart, bool Standard, bool zeigen)
{
    Trap trap(
        chartModule, QStringLiteral("TitelBeschriften"),
        QStringLiteral("[modGrafOlect] Public Sub TitelBeschriften(oChart As Object, Standard As Boolean, "
                       "zeigen As Boolean)"));
    QString text;
    trap.run({
        [&] { text = Standard ? gGraphikTitel : gsYTitel; },
        [&] { chart.header.color = systemColourWindowFrame; },
        [&] { chart.header.text = text; },
        [&] {
            chart.header.font.size = 12;
            chart.header.font.underline = false;
            chart.header.font.bold = true;
        },
        [&] { chart.header.shown = zeigen; },
    });
}

// Works on the limits the set-ups wrote and therefore belongs after them; run earlier, its Y
// limits would be overwritten.
void FinalizeChart(ChartRecord &chart)
{
    Trap trap(chartModule, QStringLiteral("FinalizeChart"),
              QStringLiteral("[modGrafOlect] Public Sub FinalizeChart(oChart As Object)"));
    // An axis whose range no set-up wrote reads as 0, as an empty chart's axis does.
    trap.run({
        [&] {
            const double yMin = chart.axisY.min.value_or(0.0);
            // A minimum of 5 becomes 0 on both axes; -3 stays on Y and is copied to Y2.
            if (yMin >= 0) {
                chart.axisY.min = 0.0;
                chart.axisY2.min = 0.0;
            } else {
                chart.axisY2.min = yMin;
            }
        },
        [&] {
            const double a = chart.axisY.max.value_or(0.0);
            if (!gbBalken) {
                chart.axisY2.max = a;
                return;
            }
            const double b = chart.axisY2.max.value_or(0.0);
            // In bar mode the larger maximum wins unless Y2's is 100 times Y's or more. Maxima of
            // 40 and 90 give 90 on both axes; 0.5 and 60 give 0.5, because 50 is not above 60.
            if (b > a && 100.0 * a > b)
                chart.axisY.max = b;
            else
                chart.axisY2.max = a;
        },
    });
}

double FnGridLineSpace(double Max)
{
    Trap trap(chartModule, QStringLiteral("FnGridLineSpace"),
              QStringLiteral("[modGrafOlect] Public Function FnGridLineSpace(Max As Double) As Double"));
    // Stays 0 when Max is 0 and also when the step fails, so a caller gets 0 after a negative Max
    // too.
    double result = 0.0;
    trap.step([&] {
        if (Max == 0)
            return;
        if (Max < 0) // the logarithm of a negative number
            raiseError(vbErr::InvalidCall);
        // ln / ln(10), not log10: 1000 gives 2.9999999999999996 and so the spacing 50.
        const double e = cleanMath::log(Max) / cleanMath::log(10.0);
        // Half the power of ten at or below Max: 150 gives i = 2 and spacing 50, 0.5 gives i = -1
        // and spacing 0.05. Once e is -0.999 or less the next higher power is taken whole, so 0.05
        // gives 0.1.
        const double i = std::floor(e);
        result = e > -0.999 ? cleanMath::pow(10.0, i) / 2.0 : cleanMath::pow(10.0, i + 1.0);
    });
    return result;
}

// Also resets the plot area option and the X annotation, which SetupBarChart sets differently, so
// a record last used for bars returns to plain values on the X axis.
void GitterNetz(ChartRecord &chart, double MaxYWert)
{
    Trap trap(chartModule, QStringLiteral("GitterNetz"),
              QStringLiteral("[modGrafOlect] Public Sub GitterNetz(MaxYWert As Double)"));
    trap.run({
        [&] { chart.plotAreaOption = false; },
        [&] { chart.axisX.annotationMethod = chartCode::labelValues; },
        [&] {
            chart.axisX.grid.linePattern = chartCode::linePatternSolid;
            chart.axisX.grid.lineColor = gridGrey;
        },
        [&] {
            // Only the Y grid gets a computed spacing; the X grid is given a pattern and a colour
            // and keeps the spacing it has.
            chart.axisY.grid.spacing = FnGridLineSpace(MaxYWert);
            chart.axisY.grid.linePattern = chartCode::linePatternSolid;
            chart.axisY.grid.lineColor = gridGrey;
        },
    });
}

void GraphikAufraeumen()
{
    Trap trap(chartModule, QStringLiteral("GraphikAufraeumen"),
              QStringLiteral("[modGrafOlect] Public Sub GraphikAufraeumen()"));
    if (!gbBalken)
        return;
    trap.run({
        [&] {
            // The counts go to 0 before the arrays are erased: loops over the bar series run from
            // 1 to these counts, so none of them reaches into an erased array.
            gbBalken = 0;
            gbNurLinien = 0;
            gnBalkenReihen1 = 0;
            gnBalkenReihen2 = 0;
        },
        [&] {
            gGraphDat2.Erase();
            giBalkenPunkte1.Erase();
            gsBalkenLegende1.Erase();
            gGraphDat3.Erase();
            giBalkenPunkte2.Erase();
            gsBalkenLegende2.Erase();
        },
    });
}
