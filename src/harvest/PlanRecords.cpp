/*
 * Builds the per-class records on which the harvest of each forecast period is chosen.
 * FnNTZDatIniGet seeds period 1 from the survey and settles the species' curve factor;
 * FnNTZRecusivDatGet chains each later record to the one before, which must have been projected by
 * then. FnBProgPreset takes the harvest off and so supplies the stems that the projection starts
 * from. The functions also write shared state: the class count, field midpoints and species limits
 * in gBestand and the curve factor in gCurveDerived. A change in the order of calls therefore
 * changes what later calls read.
 */
#include "harvest/PlanRecords.h"

#include "equilibrium/CurveTargets.h"
#include "foundation/ClassLimit.h"
#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "harvest/StandProjection.h"
#include "numerics/RegressionModels.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/VbTypes.h"

#include <algorithm>
#include <cmath>

namespace {

const QString moduleName = QStringLiteral("PlanRecords");

// The target curve is the smoothed curve's model: a * D^b * e^(c * D).
constexpr std::int16_t curveModel = 1;

bool fixedTargetDiameters()
{
    // Any value other than vbFalse counts as set, so both the -1 of vbTrue and a plain 1 switch
    // the fixed diameters on.
    return gPlanParameter.bZielBHDFest != vbFalse;
}

// t(i): the class count up to the fixed target diameter, (Z - L / 2) / w + 1 rounded halves to even and
// held at 40. Never below one class, so that a record always has a last class.
std::int16_t targetClassCount(std::int16_t i)
{
    // With L = 8 and w = 4, a target of 60 gives 56 / 4 + 1 = 15 classes. Halves go to the even
    // count: 58 gives 14.5 and so 14, 62 gives 15.5 and so 16.
    const double count
        = Divide(double(gCurveDerived.ZielBHD(i)) - 0.5 * double(gBestand.BArtDMin(i)), gBestand.StufBreite)
        + 1.0;
    const std::int16_t t = limitClassCount(std::nearbyint(count));
    return t < 1 ? 1 : t;
}

// The species' upper limit must reach the top of a record of nStuf classes.
void raiseUpperLimit(std::int16_t i, std::int16_t nStuf)
{
    // Ten classes of width 4 above a lower limit of 8 end at 48. The limit is only raised here, so
    // the room made for a longer record stays.
    const float top = float(nStuf * gBestand.StufBreite) + gBestand.BArtDMin(i);
    if (gBestand.BArtDMax(i) < top)
        gBestand.BArtDMax(i) = top;
}

} // namespace

double targetCurveValue(std::int16_t iBArt, float D)
{
    // The cut is strict: a midpoint exactly on the target diameter still gets the curve's value.
    // It comes before the model, so a midpoint above the target cannot raise the model's error.
    if (fixedTargetDiameters() && D > gCurveDerived.ZielBHD(iBArt))
        return 0.0;
    const Regression &f = gCurveDerived.PlwKoeff(iBArt);
    const ModelValue v = regressionModelValue(curveModel, f.coef(1), f.coef(2), f.coef(3), double(D));
    if (!v.ok())
        raiseError(v.error);
    return v.value;
}

double stockPerStem(std::int16_t iBArt, std::int16_t k, float D)
{
    // Volume is looked up by class and ignores D, basal area is worked out from D and ignores k,
    // so callers must pass a class and a midpoint that belong together.
    switch (gPlanParameter.gwBezug) {
    case stockReference::BasalArea:
        return double(D) * double(D) * basalAreaFactor;
    case stockReference::Volume:
        return gBArtVolDat(iBArt).vStuf(k);
    case stockReference::None:
        break;
    }
    // Without a reference a stem counts 0, so the curve stock summed in FnNTZDatIniGet is 0 as
    // well, and a factor computed from it becomes 0.
    return 0.0;
}

void FnNTZDatIniGet(std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme, const VbArray2<Period> &xPeriod,
                    const VbArray2<ldbPlw> &xPlwk, VbArray2<Nutzung> &xNTZDat)
{
    Q_UNUSED(xPeriod);
    Q_UNUSED(xPlwk);
    Trap trap(moduleName, QStringLiteral("FnNTZDatIniGet"),
              QStringLiteral("[PlanRecords] Public Sub FnNTZDatIniGet(iBArt As Integer, xAufnahme() As "
                             "Aufnahme, xPeriod() As Period, xPlwk() As ldbPlw, xNTZDat() As Nutzung)"));
    const std::int16_t i = iBArt;
    const std::int16_t w = gBestand.StufBreite;
    // Carried from the step that sums the curve stock to the step that derives the factor from it.
    double S = 0.0;

    trap.run({
        [&] {
            // Empty classes at the top do not count: with the last stems in class 12 the record
            // gets 13 classes, and a stand without stems gets 1.
            const Aufnahme &A = xAufnahme(giAufnAktuell, i);
            int highest = 0;
            for (int k = 1; k <= A.nStuf; ++k)
                if (A.nBHDnDf(k) > 0)
                    highest = k;
            // One class of room above the stand.
            xNTZDat(1, i).nStuf = limitClassCount(highest + 1);
        },
        [&] {
            Nutzung &R = xNTZDat(1, i);
            if (!fixedTargetDiameters()) {
                raiseUpperLimit(i, R.nStuf);
            } else {
                // The target count is a minimum here: stems already standing above the target
                // diameter keep their classes.
                const std::int16_t t = targetClassCount(i);
                if (R.nStuf < t)
                    R.nStuf = t;
                if (gBestand.BArtDMax(i) < gCurveDerived.ZielBHD(i))
                    gBestand.BArtDMax(i) = gCurveDerived.ZielBHD(i);
            }
        },
        [&] { gBestand.nStuf = xNTZDat(1, i).nStuf; },
        [&] {
            const Aufnahme &A = xAufnahme(giAufnAktuell, i);
            Nutzung &R = xNTZDat(1, i);
            // Reset inside the step, so that a repeat of the step does not count the stock twice.
            S = 0.0;
            for (int k = 1; k <= R.nStuf; ++k) {
                R.mBHD(k) = k == 1 ? float(gBestand.mBHD(1)) : R.mBHD(k - 1) + float(w);
                R.nRBHD(k) = A.nBHDnDf(k);
                // Still the unscaled curve: the factor needs the whole sum S first, and the last
                // step multiplies it in.
                R.nPlwk(k) = float(targetCurveValue(i, R.mBHD(k)));
                S += double(R.nPlwk(k)) * stockPerStem(i, static_cast<std::int16_t>(k), R.mBHD(k));
            }
        },
        [&] {
            // A reference into the shared data: FnNTZRecusivDatGet scales the curves of the later
            // periods with the factor written here.
            float &F = gCurveDerived.PlwFaktor(i);
            double target = 0.0;
            if (gPlanParameter.bZielGVFest)
                target = gRunTargets.ZielGV(i);
            else if (F == 0.0f)
                target = gCurveDerived.PlwZielVorrat(giAufnAktuell, i);
            else
                return; // a factor set by the curve computation stays
            // A target of 300 over an unscaled stock of 1200 gives 0.25, and the scaled curve then
            // holds 300. The return ends this step only; the scaling step still runs.
            if (S > 0.0) {
                F = float(target / S);
                return;
            }
            // No curve to scale: the species is planned without one.
            F = 0.0f;
            MsgBox(QStringLiteral("Keine Gleichgewichtskurve für Baumart ") + gBestand.KeyBArt(i)
                       + QStringLiteral(" !"),
                   vbOKOnly);
        },
        [&] {
            Nutzung &R = xNTZDat(1, i);
            const float F = gCurveDerived.PlwFaktor(i);
            for (int k = 1; k <= R.nStuf; ++k)
                R.nPlwk(k) *= F;
        },
    });
}

void FnNTZRecusivDatGet(std::int16_t iProg, const VbArray2<ldbPlw> &xPlwk, VbArray2<Nutzung> &xNTZDat)
{
    Q_UNUSED(xPlwk);
    Trap trap(moduleName, QStringLiteral("FnNTZRecusivDatGet"),
              QStringLiteral("[PlanRecords] Public Sub FnNTZRecusivDatGet(iProg As Integer, xPlwk() As "
                             "ldbPlw, xNTZDat() As Nutzung)"));
    const std::int16_t nBArt = gBestand.nBArt;
    const std::int16_t w = gBestand.StufBreite;
    for (std::int16_t i = 1; i <= nBArt; ++i) {
        // One step per species: when it fails, the species after it are not built.
        if (!trap.step([&] {
                Nutzung &R = xNTZDat(iProg, i);
                // Period 1 has its records from FnNTZDatIniGet and only gets the check of the
                // class count at the end of this step.
                if (iProg >= 2) {
                    const Nutzung &Q = xNTZDat(iProg - 1, i);
                    if (!fixedTargetDiameters()) {
                        R.nStuf = limitClassCount(Q.nStuf + 1);
                        raiseUpperLimit(i, R.nStuf);
                    } else {
                        const std::int16_t t = targetClassCount(i);
                        // The count already in the record decides: with t = 16, a record holding 0
                        // or 20 classes gets 16, while one holding 12 gets one class more than the
                        // period before.
                        R.nStuf = R.nStuf >= t || R.nStuf <= 0 ? t : limitClassCount(Q.nStuf + 1);
                        // Stems projected above that count stay in the record: they are cut there.
                        for (int k = Q.nStuf; k > R.nStuf; --k)
                            if (Q.nPBHD(k) > 0.0f) {
                                // The search runs from the top, so the first hit is the highest
                                // class with stems: with 18 classes before, t = 16 and the highest
                                // stems in class 17, the count becomes 17.
                                R.nStuf = static_cast<std::int16_t>(k);
                                break;
                            }
                        gBestand.BArtDMax(i) = gCurveDerived.ZielBHD(i);
                    }
                    gBestand.nStuf = R.nStuf;
                    const std::int16_t n = R.nStuf;
                    const float F = gCurveDerived.PlwFaktor(i);
                    for (int k = 1; k <= n; ++k) {
                        if (k <= Q.nStuf) {
                            R.mBHD(k) = Q.mBHD(k);
                            R.nEinw(k) = Q.nEinw(k);
                            R.nMort(k) = Q.nMort(k);
                            // The link between the periods: the stems projected for the end of the
                            // last period stand before the harvest of this one.
                            R.nRBHD(k) = Q.nPBHD(k);
                            R.nPlwk(k) = float(double(F) * targetCurveValue(i, R.mBHD(k)));
                        } else {
                            // A class that the previous record lacks gets only its midpoint, built
                            // on the class below, so the classes must be walked upwards.
                            R.mBHD(k) = R.mBHD(k - 1) + float(w);
                        }
                    }
                }
                // With fixed target diameters the record reaches past the target diameter.
                if (fixedTargetDiameters() && R.nStuf >= 1 && gCurveDerived.ZielBHD(i) > R.mBHD(R.nStuf)) {
                    // From period 2 on this is the record's own count, set above; in period 1 it
                    // is what earlier calls left. If no field midpoint lies above the target, the
                    // record keeps its count.
                    const std::int16_t nField = gBestand.nStuf;
                    for (int k = 1; k <= nField; ++k)
                        if (float(gBestand.mBHD(k)) > gCurveDerived.ZielBHD(i)) {
                            R.nStuf = static_cast<std::int16_t>(k);
                            break;
                        }
                }
            }))
            return;
    }
}

void makeRoomForMoves(std::int16_t iProg, std::int16_t iBArt, VbArray2<Nutzung> &xNTZDat,
                      const VbArray<mxParameter> &coefficients)
{
    // The stems before the harvest are used, not those after it, so the room suffices whatever
    // harvest is chosen later. The record and its coefficients must be filled before this runs,
    // and the projection must come after it.
    Nutzung &R = xNTZDat(iProg, iBArt);
    const mxParameter &c = coefficients(iBArt);
    int reach = R.nStuf;
    for (int j = 1; j <= R.nStuf; ++j) {
        if (!(R.nRBHD(j) > 0.0f))
            continue;
        // Only moves past the highest class reached so far are tried, the longest first, so the
        // first share above 0 settles class j. With 12 classes and a longest move of 4 from class
        // 10, reach becomes 14; class 11 then tries only moves of 4 to 9.
        for (int s = maxClassMove; s > 0 && j + s > reach; --s)
            if (c.coef(j, s + 1) > 0.0) {
                reach = j + s;
                break;
            }
    }
    if (reach <= R.nStuf)
        return;
    const std::int16_t n = limitClassCount(reach);
    const std::int16_t w = gBestand.StufBreite;
    // The reach exceeds the count only when some class holds stems, so class k - 1 exists.
    for (int k = R.nStuf + 1; k <= n; ++k)
        R.mBHD(k) = R.mBHD(k - 1) + float(w);
    R.nStuf = n;
    if (!fixedTargetDiameters())
        raiseUpperLimit(iBArt, n);
    // The trial limits read the field's midpoints of the record's classes.
    for (int k = std::max(gBestand.nStuf + 1, 2); k <= n; ++k)
        gBestand.mBHD(k) = gBestand.mBHD(k - 1) + w;
    // Raised but not lowered, since the field is shared by all species and another record may be
    // longer.
    if (gBestand.nStuf < n)
        gBestand.nStuf = n;
}

void FnNTZSmBADatGet(std::int16_t iProg, const VbArray2<Aufnahme> &xAufnahme, const VbArray2<ldbPlw> &xPlwk,
                     const VbArray2<Nutzung> &xNTZDat, VbArray<xyDat> &sBABHD)
{
    Trap trap(moduleName, QStringLiteral("FnNTZSmBADatGet"),
              QStringLiteral("[PlanRecords] Public Sub FnNTZSmBADatGet(iProg As Integer, xAufnahme() As "
                             "Aufnahme, xPlwk() As ldbPlw, xNTZDat() As Nutzung, sBABHD() As xyDat)"));
    if (iProg < 1)
        return;
    // Summed over all 40 classes, so that a species with more classes than the last one built finds its
    // sums too.
    trap.step([&] {
        VbArray<xyDat> sums(0, maxClasses);
        for (int i = 1; i <= gBestand.nBArt; ++i) {
            if (iProg == 1) {
                // The survey and its stored curve have class counts of their own, so each is added
                // over its own range.
                const Aufnahme &A = xAufnahme(giAufnAktuell, i);
                const ldbPlw &P = xPlwk(giAufnAktuell, i);
                for (int k = 1; k <= A.nStuf && k <= maxClasses; ++k)
                    sums(k).x += A.nBHDnDf(k);
                for (int k = 1; k <= P.nStuf && k <= maxClasses; ++k)
                    sums(k).y += P.nPlwk(k);
            } else {
                // For period 3 this reads the record of period 2, which must have been projected
                // already.
                const Nutzung &R = xNTZDat(iProg - 1, i);
                for (int k = 1; k <= R.nStuf; ++k) {
                    sums(k).x += R.nPBHD(k);
                    sums(k).y += R.nPlwk(k);
                }
            }
        }
        // Added at the end, so that repeating a failed step does not add twice.
        for (int k = 1; k <= maxClasses; ++k) {
            sBABHD(k).x += sums(k).x;
            sBABHD(k).y += sums(k).y;
        }
    });
}

void FnBProgPreset(std::int16_t iProg, std::int16_t iBArt, VbArray2<Nutzung> &xNutzung)
{
    // FnBestandPrognoseSet starts from nNBHD, so this must run after a change of the harvest and
    // before the projection. 120 stems with a harvest of 30 leave 90.
    Nutzung &R = xNutzung(iProg, iBArt);
    for (int k = 1; k <= R.nStuf; ++k)
        R.nNBHD(k) = R.nRBHD(k) - R.nSNTZ(k);
}
