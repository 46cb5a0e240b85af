/*
 * Gathers diameter and height pairs of a species, fits a height curve to them and evaluates curves
 * at a given diameter. Pairs come from numbered trees joined to their calipering, from unnumbered
 * heights, or from inventory rows, depending on the survey kind. For a curve over all surveys the
 * rows are counted first, then the pairs are listed, split into x and y and fitted; the curves per
 * survey use the numbered heights of one day. While a HeightDataBatch lives, the reading functions
 * take their heights from it and go back to a query per species when it cannot answer.
 */
#include "evaluation/HeightCurves.h"

#include "database/ModdbManag.h"
#include "foundation/ADODBSubs.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/modAdoFM.h"
#include "numerics/CurveFits.h"
#include "numerics/LevenbergMarquardt.h"
#include "numerics/RegressionModels.h"
#include "numerics/modPlwFit.h"
#include "platform/Conversions.h"
#include "platform/SqlFunctions.h"
#include "platform/VbTypes.h"

#include <cmath>

namespace {

const QString moduleName = QStringLiteral("HeightCurves");

// Numbered heights: the measured trees joined to their calipering of the same survey and to the tree
// (species), of the open field and one species.
const QString numberedOfField
    = QStringLiteral(" FROM (HoehenNum INNER JOIN Klupp ON HoehenNum.KeyBNr = Klupp.KeyBNr"
                     " AND HoehenNum.KeyAufnahme = Klupp.KeyAufnahme AND HoehenNum.KeyFeld = Klupp.KeyFeld)"
                     " INNER JOIN Baum ON Baum.KeyBNr = HoehenNum.KeyBNr AND Baum.KeyFeld = HoehenNum.KeyFeld"
                     " AND Baum.KeyBNr = Klupp.KeyBNr AND Baum.KeyFeld = Klupp.KeyFeld"
                     " WHERE Klupp.KeyFeld = ?");
// The placeholders are the field first and the species second; a statement that adds conditions
// must append its values after these two.
const QString numberedFrom = numberedOfField + QStringLiteral(" AND Baum.Baumart = ?");
// BHD is the mean of the two calipered diameters divided by 10: 315 and 320 give 635 / 20.0 =
// 31.75.
const QString numberedPairs
    = QStringLiteral("SELECT (Klupp.D1 + Klupp.D2) / 20.0 AS BHD, HoehenNum.HoeheGesamt AS Hoehe");
// Grouping folds trees with the same diameter and height into one pair, so a repeated pair enters
// the fit once. The count query leaves the grouping out and counts every joined row, so its number
// can be larger than that of the pairs.
const QString numberedGrouping
    = QStringLiteral(" GROUP BY (Klupp.D1 + Klupp.D2) / 20.0, HoehenNum.HoeheGesamt"
                     " ORDER BY (Klupp.D1 + Klupp.D2) / 20.0, HoehenNum.HoeheGesamt");
// The same for every species at once: each species' groups in the order of its own query, with the
// number of rows in each group.
const QString numberedOfAllSpecies
    = QStringLiteral("SELECT Baum.Baumart AS Baumart, (Klupp.D1 + Klupp.D2) / 20.0 AS BHD,"
                     " HoehenNum.HoeheGesamt AS Hoehe, Count(Klupp.KeyBNr) AS n")
    + numberedOfField
    + QStringLiteral(" GROUP BY Baum.Baumart, (Klupp.D1 + Klupp.D2) / 20.0, HoehenNum.HoeheGesamt"
                     " ORDER BY Baum.Baumart, (Klupp.D1 + Klupp.D2) / 20.0, HoehenNum.HoeheGesamt");

// The numbered heights of every species and survey day at once.
const QString numberedOfAllDays
    = QStringLiteral("SELECT Baum.Baumart AS Baumart, DateValue(Klupp.KeyAufnahme) AS Tag,"
                     " (Klupp.D1 + Klupp.D2) / 20.0 AS BHD, HoehenNum.HoeheGesamt AS Hoehe,"
                     " Count(Klupp.KeyBNr) AS n")
    + numberedOfField
    + QStringLiteral(" GROUP BY Baum.Baumart, DateValue(Klupp.KeyAufnahme), (Klupp.D1 + Klupp.D2) / 20.0,"
                     " HoehenNum.HoeheGesamt"
                     " ORDER BY Baum.Baumart, DateValue(Klupp.KeyAufnahme), (Klupp.D1 + Klupp.D2) / 20.0,"
                     " HoehenNum.HoeheGesamt");

// Unnumbered heights of one species, and of every species at once.
const QString unnumberedCount
    = QStringLiteral("SELECT Count(KeyCounter) AS n FROM HoehenUnnum WHERE KeyFeld = ? AND Baumart = ?");
// Dividing by 10.0 brings the single diameter to the scale of the numbered heights, 315 becoming
// 31.5, so that both kinds can stand in one list.
const QString unnumberedPairs
    = QStringLiteral("SELECT Durchmesser / 10.0 AS BHD, HoeheGesamt AS Hoehe FROM HoehenUnnum "
                     "WHERE KeyFeld = ? AND Baumart = ? "
                     "GROUP BY Durchmesser / 10.0, HoeheGesamt "
                     "ORDER BY Durchmesser / 10.0, HoeheGesamt");
const QString unnumberedOfAllSpecies = QStringLiteral(
    "SELECT Baumart, Durchmesser / 10.0 AS BHD, HoeheGesamt AS Hoehe, Count(KeyCounter) AS n "
    "FROM HoehenUnnum WHERE KeyFeld = ? "
    "GROUP BY Baumart, Durchmesser / 10.0, HoeheGesamt "
    "ORDER BY Baumart, Durchmesser / 10.0, HoeheGesamt");

const QString &speciesKey(std::int16_t iBArt)
{
    return gBestand.KeyBArt(iBArt);
}

// Heights read at once as a recordset of the species' own query: their count (column n) or their pairs.
Recordset heightsRecordset(const HeightDataBatch::Heights &heights, bool pairs)
{
    Connection::Rows rows;
    if (pairs) {
        // This is a copy, so the move at the end takes the copy's contents and the batch can hand
        // out the same pairs again.
        rows = heights.pairs;
    } else {
        // A count of 0 still gives one row, as an aggregate query without grouping does, so the
        // counters read both sources in the same way.
        rows.names = QStringList {QStringLiteral("n")};
        rows.cells = {SqlValue(heights.count)};
        rows.count = 1;
    }
    return Recordset::snapshot(std::move(rows), DataEnv1.ConndbtZEF);
}

// The heights of all surveys of a species: their count (column n) or their distinct pairs (columns BHD
// and Hoehe), from the batch while one lives, otherwise by the species' own query. Nothing when the
// working database cannot be opened.
Recordset allSurveysOpen(bool numbered, bool pairs, std::int16_t iBArt)
{
    // A null result means the batch could not read its data, and the query below takes over. A
    // species without heights comes back as an empty entry instead and causes no further query.
    if (HeightDataBatch *batch = HeightDataBatch::active()) {
        const HeightDataBatch::Heights *heights
            = numbered ? batch->numbered(speciesKey(iBArt)) : batch->unnumbered(speciesKey(iBArt));
        if (heights)
            return heightsRecordset(*heights, pairs);
    }
    // All four statements take the same two values, field and species, in that order.
    const QString sql = numbered ? (pairs ? numberedPairs + numberedFrom + numberedGrouping
                                          : QStringLiteral("SELECT Count(Klupp.KeyBNr) AS n") + numberedFrom)
                                 : (pairs ? unnumberedPairs : unnumberedCount);
    return FnRsOpen(DataEnv1.ConndbtZEF, sql, {gBestand.KeyFeld, speciesKey(iBArt)});
}

// Stores each row with both values from position idh + 1 on; idh ends at the last stored position.
void storePairs(Trap &trap, Recordset &rs, std::int32_t &idh, VbArray<xyDat> &list)
{
    for (; !rs.eof(); rs.moveNext()) {
        if (!trap.step([&] {
                const Field d = rs[u"BHD"];
                const Field h = rs[u"Hoehe"];
                // A row lacking either value is passed over without moving idh, so the stored
                // positions have no gaps.
                if (d.isNull() || h.isNull())
                    return;
                // idh moves on after the pair is stored, so if storing fails it still names the
                // last valid position. With idh = 5 the next pair goes to position 6.
                const std::int32_t next = CLng(idh + 1.0);
                list(next) = xyDat {d.toDouble(), h.toDouble()};
                idh = next;
            }))
            return;
    }
}

// The points FitExpXY takes: x > 0 and y > 0 among 1..n.
int usablePoints(const VbArray<double> &x, const VbArray<double> &y, int n)
{
    int usable = 0;
    for (int i = 1; i <= n; ++i)
        if (x(i) > 0.0 && y(i) > 0.0)
            ++usable;
    return usable;
}

} // namespace

// Evaluates the curve by its form in imod. An error of the model is raised to the caller, so a
// call from outside a trap step must expect it.
double heightCurveValue(const Regression &curve, double d)
{
    const double a = curve.coef(1);
    const double b = curve.coef(2);
    const double c = curve.coef(3);
    ModelValue v;
    switch (curve.imod) {
    case heightCurveHyperbolic:
        v = regressionModelValue(2, a, b, c, d);
        break;
    // The power form uses the exponential model with d raised to c in place of d: for d = 36 and c
    // = 0.5 the model is evaluated at 6. The power is computed first, and its own error is raised
    // before the model sees the value.
    case heightCurvePower: {
        const ModelValue p = realPower(d, c);
        if (!p.ok())
            raiseError(p.error);
        v = regressionModelValue(4, a, b, 0.0, p.value);
        break;
    }
    case heightCurveExponential:
        v = regressionModelValue(4, a, b, 0.0, d);
        break;
    // An unknown form counts as height 0 at every diameter and raises nothing; FnhMinMaxCheck
    // therefore rejects such a curve, its two heights being equal.
    default:
        return 0.0;
    }
    if (!v.ok())
        raiseError(v.error);
    return v.value;
}

// Tries the hyperbolic form first and the exponential one when that fit reports a Status other
// than 0. The form in rec tells the caller which one was taken, and heightCurveValue needs it to
// evaluate the coefficients.
bool fitHeightCurve(const VbArray<double> &x, const VbArray<double> &y, Regression &rec, bool poleTest)
{
    const std::int16_t held = rec.imod;
    // The hyperbolic fit reads the form only for its pole test.
    rec.imod = poleTest ? heightCurveHyperbolic : std::int16_t {0};
    FIT_XpC(x, y, rec);
    if (rec.Status == 0) {
        rec.imod = heightCurveHyperbolic;
        return true;
    }
    // The fallback is refined as what it is, a * e^(b * d), and keeps that form.
    const int usable = usablePoints(x, y, rec.ndat);
    rec.imod = heightCurveExponential;
    FitExpXY(x, y, rec);
    // The exponential result counts from three points with positive x and y; with two, the
    // function returns false.
    if (usable >= 3)
        return true;
    // Just the form goes back to its value on entry. The other fields of rec keep what the fits
    // left in them, so the return value has to decide whether they are a curve.
    rec.imod = held;
    return false;
}

// Sets rec.ndat to the number of numbered heights. It has to run before hUnmDatGesamtCounter,
// which adds to that number: 12 numbered and 5 unnumbered heights give 17. When no recordset can
// be opened, ndat keeps its earlier value.
void hnmDatGesamtCounter(std::int16_t iBArt, Regression &rec)
{
    Trap trap(moduleName, QStringLiteral("hnmDatGesamtCounter"),
              QStringLiteral("[HeightCurves] Sub hnmDatGesamtCounter(iBArt As Integer, rec As Regression)"));
    trap.step([&] {
        Recordset rs = allSurveysOpen(true, false, iBArt);
        if (rs.isNothing())
            return;
        if (!rs.eof() && !rs[u"n"].isNull())
            rec.ndat = rs[u"n"].toInt32();
        rs.close();
    });
}

void hUnmDatGesamtCounter(std::int16_t iBArt, Regression &rec)
{
    Trap trap(moduleName, QStringLiteral("hUnmDatGesamtCounter"),
              QStringLiteral("[HeightCurves] Sub hUnmDatGesamtCounter(iBArt As Integer, rec As Regression)"));
    trap.step([&] {
        Recordset rs = allSurveysOpen(false, false, iBArt);
        if (rs.isNothing())
            return;
        // The sum is formed in double, so the addition itself cannot wrap around in 32 bits before
        // CLng converts it.
        if (!rs.eof() && !rs[u"n"].isNull())
            rec.ndat = CLng(double(rec.ndat) + rs[u"n"].toInt32());
        rs.close();
    });
}

// Reads the numbered pairs of one survey day. ndh is the number of pairs stored, from position 1
// on; without rows it is 0 and dhWert is left as it was, so a caller must go by ndh and not by the
// bounds of the array.
void hnmDatGet(std::int16_t iAufn, std::int16_t iBArt, std::int32_t &ndh, VbArray<xyDat> &dhWert)
{
    Trap trap(moduleName, QStringLiteral("hnmDatGet"),
              QStringLiteral("[HeightCurves] Sub hnmDatGet(iAufn As Integer, iBArt As Integer, ndh As "
                             "Integer, dhWert() As xyDat)"));
    Recordset rs;
    if (!trap.step([&] {
            ndh = 0;
            const Date day = gBestand.AufnDatum(iAufn);
            HeightDataBatch *batch = HeightDataBatch::active();
            // The batch compares days as text, so the time of day has to go first: a serial of
            // 45000.75 becomes 45000, whose ISO text can match the day the grouped query returned.
            // The query in the other branch does the same with DateValue on both sides.
            const HeightDataBatch::Heights *heights = batch
                ? batch->numbered(speciesKey(iBArt), toIsoText(Date(std::floor(day.serial()))))
                : nullptr;
            rs = heights ? heightsRecordset(*heights, true)
                         : FnRsOpen(DataEnv1.ConndbtZEF,
                                    numberedPairs + numberedFrom
                                        + QStringLiteral(" AND DateValue(Klupp.KeyAufnahme) = DateValue(?)")
                                        + numberedGrouping,
                                    {gBestand.KeyFeld, speciesKey(iBArt), day});
        }))
        return;
    if (rs.isNothing())
        return;
    if (rs.recordCount() > 0) {
        // Sized by the row count, which is enough even when rows with null values are passed over.
        // Position 0 stays unused.
        if (!trap.step([&] { dhWert.ReDim(0, rs.recordCount()); }))
            return;
        storePairs(trap, rs, ndh, dhWert);
    }
    trap.step([&] { rs.close(); });
}

// Starts the list over at position 1. The array is not dimensioned here, so the caller must have
// made it large enough for the pairs.
void hnmDatGesamtGet(std::int16_t iBArt, std::int32_t &ndh, VbArray<xyDat> &dhWert)
{
    Trap trap(moduleName, QStringLiteral("hnmDatGesamtGet"),
              QStringLiteral("[HeightCurves] Sub hnmDatGesamtGet(iBArt As Integer, ndh As Integer, dhWert() "
                             "As xyDat)"));
    Recordset rs;
    if (!trap.step([&] {
            ndh = 0;
            rs = allSurveysOpen(true, true, iBArt);
        })
        || rs.isNothing())
        return;
    storePairs(trap, rs, ndh, dhWert);
    trap.step([&] { rs.close(); });
}

// Appends behind position idh and does not reset it, so after hnmDatGesamtGet the unnumbered pairs
// follow the numbered ones. Called alone, it needs idh = 0 from the caller.
void hUnmDatGesamtGet(std::int16_t iBArt, std::int32_t &idh, VbArray<xyDat> &hdWert)
{
    Trap trap(moduleName, QStringLiteral("hUnmDatGesamtGet"),
              QStringLiteral("[HeightCurves] Sub hUnmDatGesamtGet(iBArt As Integer, idh As Integer, hdWert() "
                             "As xyDat)"));
    Recordset rs;
    if (!trap.step([&] { rs = allSurveysOpen(false, true, iBArt); }) || rs.isNothing())
        return;
    storePairs(trap, rs, idh, hdWert);
    trap.step([&] { rs.close(); });
}

void hGesamtDatGet(std::int16_t iBArt, VbArray<double> &x, VbArray<double> &y, Regression &rec,
                   std::int16_t &errindex)
{
    // This order is required: the first call sets rec.ndat and the second adds to it.
    hnmDatGesamtCounter(iBArt, rec);
    hUnmDatGesamtCounter(iBArt, rec);
    const std::int32_t n = rec.ndat;
    // Without any height, x and y stay untouched and errindex reports it. On success errindex is
    // not written, so the caller has to pass it in as 0.
    if (n == 0) {
        errindex = 1;
        return;
    }
    // The pairs are grouped from the rows counted above, so there cannot be more of them than n: 5
    // numbered and 3 unnumbered rows give room for 8 pairs.
    VbArray<xyDat> list(0, n);
    std::int32_t idh = 0;
    hnmDatGesamtGet(iBArt, idh, list);
    hUnmDatGesamtGet(iBArt, idh, list);
    xyZerlegen(rec.ndat, list, x, y);
}

// Reads the inventory heights, each row as its own point without grouping, so equal pairs weigh as
// often as they occur. It has no trap, and an error passes to the calling step.
void hBIDatGet(std::int16_t iBArt, VbArray<double> &x, VbArray<double> &y, Regression &rec,
               std::int16_t &errindex)
{
    errindex = 0;
    std::int32_t counter = 0;
    // The conditions keep out zero and negative values and, since a comparison with null is not
    // true in SQL, nulls as well; the loop can therefore convert both columns unchecked. The
    // diameter is taken as stored, without a division by 10.
    Recordset rs = FnRsOpen(DataEnv1.ConndbZEF,
                            QStringLiteral("SELECT KeyFeld, KeyBaumart, FK_Inventur, Durchmesser, \"Höhe\" "
                                           "FROM BI_Inventur WHERE KeyFeld = ? AND KeyBaumart = ? "
                                           "AND Durchmesser > 0 AND \"Höhe\" > 0"),
                            {gBestand.KeyFeld, speciesKey(iBArt)});
    if (!rs.isNothing() && rs.recordCount() > 0) {
        x.ReDim(0, rs.recordCount());
        y.ReDim(0, rs.recordCount());
        for (; !rs.eof(); rs.moveNext()) {
            counter = CLng(counter + 1.0);
            x(counter) = rs[u"Durchmesser"].toDouble();
            y(counter) = rs[u"Höhe"].toDouble();
        }
    } else {
        errindex = 1;
    }
    if (!rs.isNothing())
        rs.close();
    // Without rows the counter is still 0, so ndat becomes 0 together with errindex = 1.
    rec.ndat = counter;
}

// Loads the stored curve parameters of a species into its column of hkFunktion. Surveys without a
// complete stored row keep the entry they had.
void hkParameterGet(std::int16_t iBArt, VbArray2<Regression> &hkFunktion)
{
    Trap trap(
        moduleName, QStringLiteral("hkParameterGet"),
        QStringLiteral("[HeightCurves] Sub hkParameterGet(iBArt As Integer, hkFunktion() As Regression)"));
    Recordset rs;
    if (!trap.step([&] {
            rs = FnRsOpen(DataEnv1.ConndbtZEF,
                          QStringLiteral("SELECT KeyAufnahme, Param1, Param2, Param3 FROM HoehenkurvePara "
                                         "WHERE KeyFeld = ? AND KeyBaumart = ? "
                                         "GROUP BY KeyAufnahme, Param1, Param2, Param3 "
                                         "ORDER BY KeyAufnahme, Param1, Param2, Param3"),
                          {gBestand.KeyFeld, speciesKey(iBArt)});
        })
        || rs.isNothing())
        return;
    int placed = 0;
    for (; !rs.eof(); rs.moveNext()) {
        if (!trap.step([&] {
                if (rs[u"KeyAufnahme"].isNull() || rs[u"Param1"].isNull() || rs[u"Param2"].isNull()
                    || rs[u"Param3"].isNull())
                    return;
                // A row belongs to the survey of its date; a date that is no survey of the field has
                // no place.
                const std::int16_t j = surveyIndexOfDate(rs[u"KeyAufnahme"].toDate());
                if (j < 1)
                    return;
                // If several parameter sets exist for one survey, each overwrites the one before,
                // and the last in the sort order by Param1, Param2 and Param3 remains.
                Regression &curve = hkFunktion(j, iBArt);
                curve.coef(1) = rs[u"Param1"].toDouble();
                curve.coef(2) = rs[u"Param2"].toDouble();
                curve.coef(3) = rs[u"Param3"].toDouble();
                curve.np = 3;
                // The query reads no form, so the three parameters are taken as those of the
                // hyperbolic curve.
                curve.imod = heightCurveHyperbolic;
                ++placed;
            }))
            return;
    }
    trap.step([&] {
        rs.close();
        // The flag is set as soon as one row found its survey, but not cleared when none did. A
        // row that fails ends the method earlier and leaves the flag as it was.
        if (placed >= 1)
            gStatusFlags.bHkurveOK = vbTrue;
    });
}

// Fits one curve of a species over all its surveys. The form in rec is an input as well as a
// result: hyperbolic on entry asks for the pole test. errindex must be 0 on entry, since the
// reader for calipered surveys sets it just on failure; it is 1 afterwards when there are no
// heights or neither fit succeeds.
void FnGeshkurvenBerechnen(std::int16_t iBArt, Regression &rec, std::int16_t &errindex)
{
    Trap trap(moduleName, QStringLiteral("FnGeshkurvenBerechnen"),
              QStringLiteral("[HeightCurves] Public Sub FnGeshkurvenBerechnen(iBArt As Integer, rec As "
                             "Regression, errindex As Integer)"));
    VbArray<double> x;
    VbArray<double> y;
    if (!trap.step([&] {
            if (surveyKind::readsInventoryRows(gProgSet.AufnahmeStatus))
                hBIDatGet(iBArt, x, y, rec, errindex);
            else
                hGesamtDatGet(iBArt, x, y, rec, errindex);
        }))
        return;
    // No heights means no fit, and rec.np and the coefficients stay as they came in.
    if (errindex != 0)
        return;
    trap.step([&] {
        rec.np = 3;
        // Heights too few for either fit leave no curve of the species' own.
        if (!fitHeightCurve(x, y, rec, rec.imod == heightCurveHyperbolic))
            errindex = 1;
    });
}

// Accepts a curve that rises by at least 1.0 between the diameters DMin and DMax of the settings.
// Heights of 12.0 and 12.6 give false, 12.0 and 13.0 give true. An error during evaluation also
// gives false, because the result is set last.
bool FnhMinMaxCheck(const Regression &sFunktion)
{
    Trap trap(
        moduleName, QStringLiteral("FnhMinMaxCheck"),
        QStringLiteral("[HeightCurves] Public Function FnhMinMaxCheck(sFunktion As Regression) As Boolean"));
    bool result = false;
    trap.step([&] {
        const double h1 = heightCurveValue(sFunktion, double(gProgSet.DMin));
        const double h2 = heightCurveValue(sFunktion, double(gProgSet.DMax));
        result = h2 - h1 >= 1.0;
    });
    return result;
}

// Fits a curve for each species and survey from the numbered heights of that day and stores it in
// hk when it passes FnhMinMaxCheck. The batch object is found through HeightDataBatch::active() by
// hnmDatGet, so it must live until both loops are done. A failing step ends both loops, keeping
// the curves stored so far.
void FnEzhkurvenBerechnen(VbArray2<Regression> &hk)
{
    Trap trap(moduleName, QStringLiteral("FnEzhkurvenBerechnen"),
              QStringLiteral("[HeightCurves] Public Sub FnEzhkurvenBerechnen(hk() As Regression)"));
    // The heights of every species and survey are read at once.
    HeightDataBatch heights;
    Regression work;
    work.np = 3;
    VbArray<xyDat> list;
    VbArray<double> x;
    VbArray<double> y;
    for (std::int16_t b = 1; b <= gBestand.nBArt; ++b) {
        for (std::int16_t a = 1; a <= gBestand.nAufn; ++a) {
            if (!trap.step([&] {
                    hnmDatGet(a, b, work.ndat, list);
                    xyZerlegen(work.ndat, list, x, y);
                    fitHeightCurve(x, y, work, false);
                    // A curve that rises too little is not stored, and the entry in hk keeps its
                    // former content.
                    if (!FnhMinMaxCheck(work))
                        return;
                    Regression &entry = hk(a, b);
                    for (int k = 1; k <= work.np; ++k) {
                        entry.R2 = work.R2;
                        entry.coef(k) = work.coef(k);
                        // work is shared by all rounds, so its coefficients are set back to 0 once
                        // they are copied.
                        work.coef(k) = 0.0;
                    }
                    entry.np = work.np;
                    entry.imod = work.imod;
                }))
                return;
        }
    }
}

// Trapped form of heightCurveValue: an evaluation error ends in the trap, and the caller gets 0.0,
// the same value an unknown form gives.
double FnHWertGet(double xd, const Regression &hFunktion)
{
    Trap trap(
        moduleName, QStringLiteral("FnHWertGet"),
        QStringLiteral("[HeightCurves] Public Function FnHWertGet(xd As Double, hFunktion As Regression) "
                       "As Double"));
    double result = 0.0;
    trap.step([&] { result = heightCurveValue(hFunktion, xd); });
    return result;
}

// ---------------------------------------------------------------------------------------------
// HeightDataBatch

const HeightDataBatch::Heights *HeightDataBatch::numbered(const QString &sBArt)
{
    return find(m_numbered, numberedOfAllSpecies, false, sBArt, {});
}

// day must be the ISO text of a date without time, since it is compared as plain text with the
// days the query returned.
const HeightDataBatch::Heights *HeightDataBatch::numbered(const QString &sBArt, const QString &day)
{
    return find(m_numberedPerDay, numberedOfAllDays, true, sBArt, day);
}

const HeightDataBatch::Heights *HeightDataBatch::unnumbered(const QString &sBArt)
{
    return find(m_unnumbered, unnumberedOfAllSpecies, false, sBArt, {});
}

// Reads a whole kind of heights at its first request and answers later ones from memory. Null
// means the kind could not be read and the caller must query for itself; an entry with count 0
// means it was read and the species has nothing. The returned pointer leads into the batch and
// must not be kept across a change of field.
const HeightDataBatch::Heights *HeightDataBatch::find(Kind &kind, const QString &select, bool perDay,
                                                      const QString &sBArt, const QString &day)
{
    // All three kinds belong to one field, so a change of the current field empties them together
    // and lets each be read again.
    if (m_key != gBestand.KeyFeld) {
        m_key = gBestand.KeyFeld;
        m_numbered = Kind();
        m_numberedPerDay = Kind();
        m_unnumbered = Kind();
    }
    if (!kind.read) {
        // Set before the attempt, so a failed reading is not repeated for each species; until the
        // field changes, the kind then answers null at once.
        kind.read = true;
        Connection &connection = DataEnv1.ConndbtZEF;
        if (!FnConnOpenQuiet(connection) || connection.state() != 1)
            return nullptr;
        // The groups come ordered by species (compared as the key column compares) and day: the rows of
        // each follow one another.
        const int first = perDay ? 2 : 1;
        try {
            connection.forEachRow(select, {m_key}, [&](const Connection::RowView &row) {
                if (row.type(0) != SqlValue::Type::Text)
                    return; // heights of trees without species belong to no species' query
                const QString species = QString::fromUtf8(row.utf8(0));
                // Without days the text stays empty, which matches the empty day that the callers
                // for all surveys pass in.
                const QString rowDay = perDay && row.type(1) == SqlValue::Type::Text
                    ? QString::fromUtf8(row.utf8(1))
                    : QString();
                // A comparison with the last group is enough, because the sort order brings the
                // rows of a species and day together.
                if (kind.groups.empty() || compareTextKeys(kind.groups.back().species, species) != 0
                    || kind.groups.back().day != rowDay) {
                    kind.groups.push_back({species, rowDay, 0, {}});
                    kind.groups.back().pairs.names
                        = QStringList {QStringLiteral("BHD"), QStringLiteral("Hoehe")};
                }
                Heights &h = kind.groups.back();
                // Columns start with species, then the day if there is one, then diameter, height
                // and row count, so the count is column 4 with days and 3 without. Adding it up
                // restores the number of single rows: groups of 2, 1 and 3 rows give a count of 6
                // but three pairs.
                h.count += row.integer(first + 2);
                // Cells lie row after row in one flat list, so the diameter must go in before the
                // height to agree with the column names BHD and Hoehe.
                h.pairs.cells.push_back(row.value(first));
                h.pairs.cells.push_back(row.value(first + 1));
                ++h.pairs.count;
            });
        } catch (const RuntimeError &) {
            // A value the grouped query refuses (a survey date that is no date) may lie outside the
            // species asked for: each species' own query answers, and fails where it would have.
            kind.groups.clear();
            return nullptr;
        }
        // Reached after the last row was taken in, so a partly read kind does not pass for a
        // complete one.
        kind.readable = true;
    }
    if (!kind.readable)
        return nullptr;
    for (const Heights &h : kind.groups)
        if (h.day == day && compareTextKeys(h.species, sBArt) == 0)
            return &h;
    // The empty entry still carries the column names, so a recordset made from it has the same
    // columns as one with rows.
    kind.none.pairs.names = QStringList {QStringLiteral("BHD"), QStringLiteral("Hoehe")};
    return &kind.none;
}
