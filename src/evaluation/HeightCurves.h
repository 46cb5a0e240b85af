#pragma once

// Height data and height curves: the measured (diameter, height) pairs of a species (numbered and
// unnumbered sample trees of the working database, or the trees of the company inventory in the
// project database), the curve h(d) fitted to them, its plausibility check and its evaluation.
//
// A height curve is a Regression record whose imod names the form of its coefficients a, b, c =
// coef(1..3); every reader evaluates the curve by that form (heightCurveValue):
//   1 a * e^(b / (d + c))   the fitted curve, and the stored parameters of a field
//   2 a * e^(b * d^c)
//   4 a * e^(b * d)         the fallback when the exponential-hyperbolic fit fails
//   any other value: height 0.
#include "evaluation/ReadingBatch.h"
#include "foundation/FittedFunctions.h"
#include "platform/Arrays.h"
#include "platform/Connection.h"

#include <QString>
#include <vector>

#include <cstdint>

constexpr std::int16_t heightCurveHyperbolic = 1;
constexpr std::int16_t heightCurvePower = 2;
constexpr std::int16_t heightCurveExponential = 4;

// The height (m) of the curve at the diameter d (cm), by the curve's form. Untrapped: a diameter at
// the pole (d + c = 0, error 11), a result beyond the number range (error 6) or an undefined power
// (error 5) goes to the caller's trap.
double heightCurveValue(const Regression &curve, double d);

// Fits the curve to the points 1..rec.ndat: the exponential-hyperbolic form by Levenberg-Marquardt
// (with the pole test when poleTest is set), and when that fails a * e^(b * d) refined as such. The
// record's imod names the form it then holds. False when neither fit had enough points: the
// record keeps its coefficients and their form.
bool fitHeightCurve(const VbArray<double> &x, const VbArray<double> &y, Regression &rec, bool poleTest);

// Counts of heights and pairs are 32-bit: a species of a large field has more than 32 767 heights.
// rec.ndat = the numbered heights of species iBArt over all surveys (repeated pairs included).
void hnmDatGesamtCounter(std::int16_t iBArt, Regression &rec);
// rec.ndat += the unnumbered heights of species iBArt.
void hUnmDatGesamtCounter(std::int16_t iBArt, Regression &rec);
// The distinct numbered pairs of survey iAufn into dhWert(1..ndh); dhWert is dimensioned anew only
// when the survey has heights (ndh = 0 otherwise).
void hnmDatGet(std::int16_t iAufn, std::int16_t iBArt, std::int32_t &ndh, VbArray<xyDat> &dhWert);
// The distinct numbered pairs of all surveys from dhWert(1) on; ndh = their number.
void hnmDatGesamtGet(std::int16_t iBArt, std::int32_t &ndh, VbArray<xyDat> &dhWert);
// Appends the distinct unnumbered pairs after position idh, advancing idh.
void hUnmDatGesamtGet(std::int16_t iBArt, std::int32_t &idh, VbArray<xyDat> &hdWert);
// The plot heights of the species into x(1..n), y(1..n), n = rec.ndat (positions beyond the distinct
// pairs hold 0); errindex = 1 when the species has no height (x, y untouched). Untrapped.
void hGesamtDatGet(std::int16_t iBArt, VbArray<double> &x, VbArray<double> &y, Regression &rec,
                   std::int16_t &errindex);
// The company-inventory trees of the species (diameter and height above 0) into x, y; rec.ndat =
// their number; errindex = 0, or 1 when there are none. Untrapped.
void hBIDatGet(std::int16_t iBArt, VbArray<double> &x, VbArray<double> &y, Regression &rec,
               std::int16_t &errindex);
// The stored curve parameters of the species, each row into the survey of its date (rows of other
// dates are skipped; of two rows of one survey the later one stays): coef(1..3), np = 3 and the form
// 1. Sets gStatusFlags.bHkurveOK when a row was placed.
void hkParameterGet(std::int16_t iBArt, VbArray2<Regression> &hkFunktion);
// Collects the pairs of the species by the field's data source and fits the overall curve into rec
// (its form 1 on entry enables the pole test). errindex = 1 when the species has no heights, or too
// few for any curve; rec then keeps its curve apart from ndat.
void FnGeshkurvenBerechnen(std::int16_t iBArt, Regression &rec, std::int16_t &errindex);
// True when the curve rises at least 1 m between gProgSet.DMin and gProgSet.DMax.
bool FnhMinMaxCheck(const Regression &sFunktion);
// Fits the numbered heights of every survey and species and stores each curve that passes the check
// into hk(survey, species) with its form, np, R2 and coefficients.
void FnEzhkurvenBerechnen(VbArray2<Regression> &hk);
// The height (m) of the curve at the diameter (cm); errors go to the error window (result 0).
double FnHWertGet(double xd, const Regression &hFunktion);

// While one lives, the plot heights of the open field are read once for all species: the numbered
// heights (joined to their calipering and tree) and the unnumbered ones, each grouped by species,
// diameter and height, and the numbered ones also by species, survey day, diameter and height. The
// counters and collectors then answer each species (and survey) from these rows, with the counts and
// pairs its own queries give. The volume computation and the per-survey curves hold one over their
// species; the heights must not change while it lives.
class HeightDataBatch : public ReadingBatch<HeightDataBatch>
{
public:
    // One kind of heights of one species (and survey day): how many rows it has, and its distinct pairs
    // (columns BHD, Hoehe) ordered by diameter and height.
    struct Heights
    {
        QString species;
        QString day;
        std::int64_t count = 0;
        Connection::Rows pairs;
    };
    // The numbered heights of the species in the open field, of all surveys or of the survey day (ISO
    // text), and its unnumbered heights. Nothing when the rows cannot be read at once (the working
    // database cannot be opened, or the grouped query fails on a value): the species' own query answers.
    const Heights *numbered(const QString &sBArt);
    const Heights *numbered(const QString &sBArt, const QString &day);
    const Heights *unnumbered(const QString &sBArt);

private:
    struct Kind
    {
        bool read = false;
        bool readable = false;
        std::vector<Heights> groups;
        Heights none; // a species without heights
    };
    const Heights *find(Kind &kind, const QString &select, bool perDay, const QString &sBArt,
                        const QString &day);

    QString m_key;
    Kind m_numbered;
    Kind m_numberedPerDay;
    Kind m_unnumbered;
};
