#include "evaluation/StructureAnalysis.h"

#include "database/ModdbManag.h"
#include "evaluation/BaseData.h"
#include "evaluation/ClassVolumes.h"
#include "evaluation/HeightCurves.h"
#include "evaluation/LorenzCurve.h"
#include "evaluation/StructureParameters.h"
#include "foundation/ClassNames.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/modGrafOlect.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/VbDate.h"
#include "platform/VbTypes.h"

#include <algorithm>
#include <vector>

namespace {

const QString moduleName = QStringLiteral("StructureAnalysis");

constexpr double rangeStart = 99999.0;
constexpr double basalAreaFactor = 7.853975e-5;

void widenRanges(const xyDat &p)
{
    if (p.x > 0.0) {
        gBSAXMin = FnMinSng(float(gBSAXMin), float(p.x));
        gBSAXMax = FnMaxSng(float(gBSAXMax), float(p.x));
    }
    if (p.y > 0.0) {
        gBSAYMin = FnMinSng(float(gBSAYMin), float(p.y));
        gBSAYMax = FnMaxSng(float(gBSAYMax), float(p.y));
    }
}

// Whether a class with this class diameter lies in strength class k. Strength classes cover the whole
// stand: the last one takes every class from its lower limit up, so that the largest trees are never
// left out. One class group (a single strength class) ends with the last class the user chose.
bool inStrengthClass(int k, double classDiameter)
{
    if (classDiameter < gBestand.STKGrenze(k))
        return false;
    if (gBestand.nSTK == 1)
        return classDiameter <= gBestand.STKGrenze(k + 1);
    return k == gBestand.nSTK || classDiameter < gBestand.STKGrenze(k + 1);
}

// The survey's calendar year as a stand table carries it. A species without rows in a survey has no
// stored date in its loaded record; it takes the field's date of that survey.
int surveyYear(const Aufnahme &record, int iAufn)
{
    return Year(record.Aufnahmejahr.serial() != 0.0 ? record.Aufnahmejahr : gBestand.AufnDatum(iAufn));
}

// The height curves of the field are in gHkFunktion for every survey and species.
bool heightCurvesCoverField()
{
    return gHkFunktion.isAllocated() && gHkFunktion.LBound(1) == 0 && gHkFunktion.LBound(2) == 0
        && gHkFunktion.UBound(1) >= gBestand.nAufn && gHkFunktion.UBound(2) >= gBestand.nBArt;
}

template<class T> bool sameRecords(const VbArray2<T> &a, const VbArray2<T> &b)
{
    for (int i = 0; i <= gBestand.nAufn; ++i)
        for (int j = 0; j <= gBestand.nBArt; ++j)
            if (!(a(i, j) == b(i, j)))
                return false;
    return true;
}

// The stem counts that the per-hectare conversion of the stand tables leaves per plot but the analysis
// shows beside converted counts: the annual harvest of the periods and the harvested trees of the
// stand tables (the leaving stock of a field with one survey). Rates stay as they are.
void harvestPerHectare(VbArray2<Aufnahme> &xAufnahme, VbArray2<Period> &xPeriod)
{
    for (int a = 1; a <= gBestand.nAufn; ++a) {
        const double area = gBestand.Feldgroesse(a);
        if (!(area > 0.0))
            continue;
        for (int b = 1; b <= gBestand.nBArt; ++b) {
            Aufnahme &r = xAufnahme(a, b);
            Period &p = xPeriod(a, b);
            for (int s = 1; s <= maxClasses; ++s) {
                p.iNTZ(s) = float(p.iNTZ(s) / area);
                r.nNTZ(s) = CInt(r.nNTZ(s) / area);
            }
        }
    }
}

void overCalendarYears(Trap &trap, const VbArray2<Aufnahme> &z, const VbArray2<Period> &p,
                       VbArray2<xyDat> &yGraphDat)
{
    const structureParameter::Parameter bpid = gAnalyseWahl.BPID;
    const bool pooled = gProgSet.bBArtGruppen != vbFalse;
    for (int a = 1; a <= gBestand.nAufn; ++a) {
        for (int k = 1; k <= gBestand.nSTK; ++k) {
            if (!trap.step([&] {
                    xyDat point;
                    std::int16_t c = 0;
                    for (std::int16_t b = 1; b <= gBestand.nBArt; ++b) {
                        const Aufnahme &r = z(a, b);
                        point.x = surveyYear(r, a);
                        for (std::int16_t s = 1; s <= r.nStuf; ++s) {
                            if (!inStrengthClass(k, r.mBHD(s)))
                                continue;
                            if (speciesCounts(b)) {
                                const double v = FnBPDatGet(std::int16_t(a), b, s, bpid, z, p);
                                const bool mean = bpid == structureParameter::DiameterIncrement
                                    || bpid == structureParameter::IngrowthRate
                                    || bpid == structureParameter::HarvestRate
                                    || (bpid == structureParameter::AnnualHarvest && !pooled);
                                if (bpid == structureParameter::CumulativeBasalArea) {
                                    point.y = FnMaxSng(float(point.y), float(v));
                                } else if (mean) {
                                    if (v > 0.0) {
                                        ++c;
                                        MW(c, v, point.y);
                                    }
                                } else {
                                    point.y += v;
                                }
                            }
                            widenRanges(point);
                        }
                    }
                    // Every survey is a point of the view, one without trees in the class group too (the
                    // earlier inventories of a company inventory hold none): the years span them all.
                    widenRanges({point.x, 0.0});
                    yGraphDat(a, k) = point;
                }))
                return;
        }
    }
    trap.step([&] { gnGraphPunkte = gProgSet.bAufnAktuell != vbFalse ? giAufnAktuell : gBestand.nAufn; });
}

void overDiameter(Trap &trap, const VbArray2<Aufnahme> &z, const VbArray2<Period> &p,
                  VbArray2<xyDat> &yGraphDat)
{
    const structureParameter::Parameter bpid = gAnalyseWahl.BPID;
    const bool heights = structureParameter::isHeight(bpid);
    const bool leavingStock = structureParameter::isStock(bpid);
    std::int16_t classesMax = 0;
    for (std::int16_t a = 1; a <= gBestand.nAufn; ++a) {
        for (std::int16_t b = 1; b <= gBestand.nBArt; ++b) {
            const std::int16_t nStuf = z(a, b).nStuf;
            for (std::int16_t s = 1; s <= nStuf; ++s) {
                // Everything is computed before anything is written, so that repeating the class after
                // an error counts it once.
                if (!trap.step([&] {
                        const Aufnahme &r = z(a, b);
                        const bool counts = speciesCounts(b);
                        xyDat point = yGraphDat(a, s);
                        point.x = r.mBHD(s);
                        double leaving = 0.0;
                        if (leavingStock && counts) {
                            const double trees = FnBPDatGet(a, b, s, structureParameter::LeavingTrees, z, p);
                            if (bpid == structureParameter::TreeCount)
                                leaving = trees;
                            else if (bpid == structureParameter::BasalArea)
                                leaving = basalAreaFactor * trees * (double(r.mBHD(s)) * r.mBHD(s));
                            else
                                leaving = trees * gBArtVolDat(b).vStuf(s);
                        }
                        if (heights) {
                            if (gBestand.KeyBArt(b) == gAnalyseWahl.aktBArt) {
                                const double d = gBestand.mBHD(s);
                                double h = heightCurveValue(gHkFunktion(a, b), d);
                                if (h < 0.0 || h > 100.0)
                                    h = 0.0;
                                point.y = bpid == structureParameter::Height ? h : Divide(h, d) * 100.0;
                            }
                        } else if (counts) {
                            point.y += FnBPDatGet(a, b, s, bpid, z, p);
                        }
                        yGraphDat(a, s) = point;
                        gBSAWerte(a, s) += leaving;
                        widenRanges(point);
                        classesMax = std::max(classesMax, s);
                    }))
                    return;
            }
        }
    }
    trap.step([&] {
        gnGraphPunkte = classesMax;
        gnGraphReihen = gProgSet.bAufnAktuell != vbFalse ? giAufnAktuell : gBestand.nAufn;
    });
}

// The interrelation pairs of the species that count in strength class k of the surveys `taken` accepts,
// in the order species, survey, class; each pair is handed to `take`.
template<class Taken, class Take>
void interrelationPairs(int k, const VbArray2<Aufnahme> &z, const VbArray2<Period> &p, Taken &&taken,
                        Take &&take)
{
    for (std::int16_t b = 1; b <= gBestand.nBArt; ++b) {
        if (!speciesCounts(b))
            continue;
        for (std::int16_t a = 1; a <= gBestand.nAufn; ++a) {
            if (!taken(a))
                continue;
            const Aufnahme &r = z(a, b);
            for (std::int16_t s = 1; s <= r.nStuf; ++s) {
                if (!inStrengthClass(k, r.mBHD(s)))
                    continue;
                const std::int16_t sk = std::int16_t(k);
                take(xyDat {FnXDatGet(s, sk, a, b, z, p), FnYDatGet(s, sk, a, b, z, p)});
            }
        }
    }
}

bool everySurvey(int)
{
    return true;
}

// What the last analysis found in each survey, by survey number (0 unused), for a view that has nothing
// to show of a survey to say why: a part of the open field.
std::vector<SurveyFindings> &findings = gOpenField.structure.surveyFindings;

SurveyFindings foundIn(int survey)
{
    return survey >= 1 && size_t(survey) < findings.size() ? findings[size_t(survey)] : SurveyFindings {};
}

// Which surveys hold trees of the species that count, read before any conversion per hectare rounds a
// few trees to none.
void noteSurveysWithTrees(const VbArray2<Aufnahme> &z)
{
    for (int a = 1; a <= gBestand.nAufn; ++a)
        for (std::int16_t b = 1; b <= gBestand.nBArt && !findings[size_t(a)].trees; ++b) {
            if (!speciesCounts(b))
                continue;
            const Aufnahme &r = z(a, b);
            for (int s = 1; s <= r.nStuf; ++s)
                if (r.nBHDvDf(s) > 0 || r.nBHDnDf(s) > 0)
                    findings[size_t(a)].trees = true;
        }
}

// Whether the survey gives an interrelation pair that the chart draws: one whose values are both above
// 0, the chart's rule for its points and its fitted line alike.
bool givesDrawnPair(int survey, const VbArray2<Aufnahme> &z, const VbArray2<Period> &p)
{
    bool found = false;
    // Once one is found, no further species is read.
    const auto taken = [&](int a) { return !found && a == survey; };
    for (int k = 1; k <= gBestand.nSTK && !found; ++k)
        interrelationPairs(k, z, p, taken,
                           [&](const xyDat &pair) { found = found || (pair.x > 0.0 && pair.y > 0.0); });
    return found;
}

// The views that follow the stand from survey to survey: they need two surveys at least.
bool needsSeveralSurveys(structureView::View view)
{
    switch (view) {
    case structureView::CalendarYear:
    case structureView::Interrelation:
        return true;
    case structureView::None:
    case structureView::Diameter:
    case structureView::Homogeneity:
    case structureView::Curve:
        return false;
    }
    return false;
}

} // namespace

void structureTablesPerHectare(VbArray2<Aufnahme> &xAufnahme, VbArray2<Period> &xPeriod)
{
    if (gProgSet.bxInHektar == vbFalse)
        return;
    const VbArray2<Aufnahme> perPlot = xAufnahme;
    const VbArray2<Period> periodsPerPlot = xPeriod;
    TrHektarWert(xAufnahme, xPeriod);
    // Only beside counts that were converted (the conversion changes nothing when it refuses).
    if (!sameRecords(perPlot, xAufnahme) || !sameRecords(periodsPerPlot, xPeriod))
        harvestPerHectare(xAufnahme, xPeriod);
}

void XYMinMaxReset()
{
    Trap trap(moduleName, QStringLiteral("XYMinMaxReset"),
              QStringLiteral("[StructureAnalysis] Public Sub XYMinMaxReset()"));
    gXMin = rangeStart;
    gYMin = rangeStart;
    gXMax = 0.0;
    gYMax = 0.0;
}

SurveyYears interrelationYears()
{
    return {gAnalyseWahl.AufnJahrAnf, gAnalyseWahl.AufnJahrEnd};
}

void dimensionInterrelationPairs(VbArray2<xyDat> &zGraphDat)
{
    zGraphDat.ReDim(0, gBestand.nSTK + 1, 0, CInt(double(gBestand.nAufn) * gBestand.nStuf * gBestand.nBArt));
}

void FnXYDatGet(const VbArray2<Aufnahme> &zAufnahme, const VbArray2<Period> &zPeriod,
                VbArray2<xyDat> &zGraphDat, const SurveyYears &years)
{
    Trap trap(
        moduleName, QStringLiteral("FnXYDatGet"),
        QStringLiteral("[StructureAnalysis] Public Sub FnXYDatGet(zAufnahme() As Aufnahme, zPeriod() As "
                       "Period, zGraphDat() As xyDat)"));
    std::int16_t pointsMax = 0;
    for (int k = 1; k <= gBestand.nSTK; ++k) {
        if (!trap.step([&] {
                std::int16_t n = 0;
                const auto taken = [&years](int a) { return interrelationTakesSurvey(a, years); };
                interrelationPairs(k, zAufnahme, zPeriod, taken, [&](const xyDat &pair) {
                    n = CInt(n + 1.0);
                    zGraphDat(k, n) = pair;
                    widenRanges(pair);
                });
                pointsMax = std::max(pointsMax, n);
            }))
            return;
    }
    trap.step([&] { gnGraphPunkte = pointsMax; });
}

void FnXYMaxDatGet(const VbArray2<Aufnahme> &zAufnahme, const VbArray2<Period> &zPeriod)
{
    Trap trap(
        moduleName, QStringLiteral("FnXYMaxDatGet"),
        QStringLiteral("[StructureAnalysis] Public Sub FnXYMaxDatGet(zAufnahme() As Aufnahme, zPeriod() "
                       "As Period)"));
    for (int k = 1; k <= gBestand.nSTK; ++k)
        if (!trap.step([&] { interrelationPairs(k, zAufnahme, zPeriod, everySurvey, widenRanges); }))
            return;
}

void FnBSAnalyse(VbArray2<xyDat> &yGraphDat, std::int16_t &ErrIn)
{
    Trap trap(moduleName, QStringLiteral("FnBSAnalyse"),
              QStringLiteral("[StructureAnalysis] Public Sub FnBSAnalyse(yGraphDat() As xyDat, ErrIn As "
                             "Integer)"));
    const structureView::View kind = gAnalyseWahl.BSAIndex;
    const structureParameter::Parameter bpid = gAnalyseWahl.BPID;
    bool stop = false;
    if (!trap.step([&] {
            ErrIn = 0;
            findings.assign(size_t(std::max<int>(gBestand.nAufn, 0)) + 1, SurveyFindings {});
            // Kept with the result for its legends, which the run's redraw builds already.
            gOpenField.structure.classGroup = classGroupOnGrid();
            if (gBestand.nAufn < 2 && needsSeveralSurveys(kind)) {
                MsgBox(
                    QStringLiteral("Keine Bestandesentwicklung oder Wechselbeziehung - nur eine Aufnahme)"),
                    vbOKOnly | vbExclamation, QStringLiteral("Strukturanalyse"));
                ErrIn = 1;
                stop = true;
            }
        })
        || stop)
        return;

    VbArray2<Aufnahme> zAufnahme;
    VbArray2<Period> zPeriod;
    if (!trap.step([&] {
            if (gStatusFlags.bBasDatOK != vbFalse)
                dbZEFdatOpen(zAufnahme, zPeriod);
            else
                FnBasDatBerechnen(zAufnahme, zPeriod);
        }))
        return;
    // Base data that could not be derived completely (the run has said so) carry no analysis.
    if (gStatusFlags.bBasDatOK == vbFalse) {
        ErrIn = 1;
        return;
    }
    const bool ok = trap.run({
        [&] { noteSurveysWithTrees(zAufnahme); },
        [&] { structureTablesPerHectare(zAufnahme, zPeriod); },
        [&] {
            // Curves of another field, or none at all, do not count as present.
            if (!structureParameter::isHeight(bpid)
                || (gStatusFlags.bHkurveOK != vbFalse && heightCurvesCoverField()))
                return;
            gHkFunktion.ReDim(0, gBestand.nAufn, 0, gBestand.nBArt);
            switch (gProgSet.AufnahmeStatus) {
            case surveyKind::PlotSurveys:
                for (std::int16_t b = 1; b <= gBestand.nBArt; ++b)
                    hkParameterGet(b, gHkFunktion);
                if (gStatusFlags.bHkurveOK == vbFalse)
                    FnEzhkurvenBerechnen(gHkFunktion);
                break;
            case surveyKind::CompanyInventory:
                for (std::int16_t b = 1; b <= gBestand.nBArt; ++b)
                    FnGeshkurvenBerechnen(b, gHkFunktion(gBestand.nAufn, b), ErrIn);
                break;
            case surveyKind::None:
                break;
            }
        },
        [&] {
            if (gStatusFlags.bMassenOK == vbFalse)
                FnMassenBerechnen(ErrIn);
        },
        [&] {
            if (giBArtAktuell == 0)
                giBArtAktuell = 1;
            if (giAufnAktuell == 0)
                giAufnAktuell = gBestand.nAufn;
            if (gnGraphPunkte == 0)
                gnGraphPunkte = zAufnahme(giAufnAktuell, giBArtAktuell).nStuf;
        },
        // The typed target diameters: those a curve run worked to are its own, not this analysis's.
        [&] { AufnStufenZielBHDSet(zAufnahme, gPlanParameter.ZielBHD); },
        [&] {
            switch (kind) {
            case structureView::CalendarYear:
                yGraphDat.ReDim(0, gBestand.nAufn, 0, gBestand.nSTK);
                break;
            case structureView::Interrelation:
                dimensionInterrelationPairs(yGraphDat);
                break;
            case structureView::Diameter:
                yGraphDat.ReDim(0, gBestand.nAufn, 0, gBestand.nStuf);
                gBSAWerte.ReDim(0, gBestand.nAufn, 0, gBestand.nStuf);
                break;
            case structureView::None:
            case structureView::Homogeneity:
            case structureView::Curve:
                yGraphDat.ReDim(0, gBestand.nAufn, 0, gBestand.nStuf);
                break;
            }
        },
        [&] {
            gBSAXMin = rangeStart;
            gBSAYMin = rangeStart;
            gBSAXMax = 0.0;
            gBSAYMax = 0.0;
        },
    });
    if (!ok)
        return;

    switch (kind) {
    case structureView::CalendarYear:
        overCalendarYears(trap, zAufnahme, zPeriod, yGraphDat);
        break;
    case structureView::Diameter:
        overDiameter(trap, zAufnahme, zPeriod, yGraphDat);
        break;
    case structureView::Interrelation:
        if (!trap.step([&] {
                if (axisScale::commonToAll(gAnalyseWahl.XYScale))
                    FnXYMaxDatGet(zAufnahme, zPeriod);
                FnXYDatGet(zAufnahme, zPeriod, yGraphDat, interrelationYears());
            }))
            return;
        // Stepped to, each survey shows its own pairs.
        for (int a = 1; a <= gBestand.nAufn; ++a)
            if (!trap.step([&] { findings[size_t(a)].pairs = givesDrawnPair(a, zAufnahme, zPeriod); }))
                return;
        break;
    case structureView::Homogeneity:
        if (!trap.step([&] {
                const std::int16_t points = FnHomogenIndex(zAufnahme, yGraphDat, ErrIn);
                gBSAXMin = 0.0;
                gBSAXMax = 100.0;
                gBSAYMin = 0.0;
                gBSAYMax = 100.0;
                gnGraphPunkte = points;
            }))
            return;
        if (ErrIn >= 1)
            return;
        break;
    case structureView::None:
    case structureView::Curve:
        break;
    }
}

bool interrelationTakesSurvey(int survey, const SurveyYears &years)
{
    const int year = Year(gBestand.AufnDatum(survey));
    return year >= years.first && year <= years.last;
}

ClassRange classGroupOnGrid()
{
    ClassRange taken;
    if (gBestand.nSTK != 1)
        return taken;
    for (int k = 1; k <= gBestand.nStuf; ++k) {
        const std::int16_t name = className(k);
        if (!inStrengthClass(1, name))
            continue;
        if (taken.first == 0)
            taken.first = name;
        taken.last = name;
    }
    if (taken.first == 0)
        taken = {gBestand.STKGrenze(1), gBestand.STKGrenze(2)};
    return taken;
}

bool surveyHoldsTrees(int survey)
{
    return foundIn(survey).trees;
}

bool surveyGivesPairs(int survey)
{
    return foundIn(survey).pairs;
}

void resetStructureAnalysis()
{
    gOpenField.structure = StructureResult {};
    gOpenField.structureEntry = StructureEntry {};
    resetStructureParameters();
}
