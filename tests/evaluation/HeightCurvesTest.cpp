// Height data and height curves on the field 'Hangwald' of tests/fixtures/volumes/working.sql and the
// inventory trees of tests/fixtures/volumes/project.sql.
#include "VolumeTestSupport.h"
#include "platform/VbTypes.h"

#include "common/DatabaseTestSupport.h"
#include "database/DemoData.h"
#include "database/ModdbManag.h"
#include "evaluation/HeightCurves.h"
#include "foundation/modAdoFM.h"
#include "platform/DialogService.h"

#include <cmath>
#include <vector>

namespace {

constexpr std::int16_t Fi = 1, Ta = 2, Bu = 3, Ki = 4;

Regression curve(std::int16_t form, double a, double b, double c)
{
    Regression r;
    r.imod = form;
    r.coef(1) = a;
    r.coef(2) = b;
    r.coef(3) = c;
    return r;
}

// The pairs the plot collection hands to the fit.
struct Collected
{
    VbArray<double> x, y;
    Regression rec;
    std::int16_t errindex = 0;
};
Collected collect(std::int16_t species)
{
    Collected c;
    hGesamtDatGet(species, c.x, c.y, c.rec, c.errindex);
    return c;
}

// The largest distance between the curve and the points 1..n with a height.
double worstResidual(const Regression &r, const VbArray<double> &x, const VbArray<double> &y, int n)
{
    double worst = 0.0;
    for (int i = 1; i <= n; ++i)
        if (y(i) > 0.0)
            worst = std::max(worst, std::abs(heightCurveValue(r, x(i)) - y(i)));
    return worst;
}

using HeightCurves = VolumeDatabases;

TEST_F(HeightCurves, NumberedHeightsCountEveryTreeButListEachPairOnce)
{
    Collected ta = collect(Ta);
    EXPECT_EQ(ta.errindex, 0);
    ASSERT_EQ(ta.rec.ndat, 10);
    ASSERT_EQ(ta.x.UBound(), 10);
    const double diameters[] = {12, 16, 20, 24, 28, 32, 36, 40, 44};
    const double heights[] = {12.2, 15.0, 17.9, 19.5, 21.4, 22.3, 23.9, 24.3, 25.4};
    for (int i = 1; i <= 9; ++i) {
        EXPECT_DOUBLE_EQ(ta.x(i), diameters[i - 1]) << i;
        EXPECT_DOUBLE_EQ(ta.y(i), heights[i - 1]) << i;
    }
    EXPECT_EQ(ta.x(10), 0.0);
    EXPECT_EQ(ta.y(10), 0.0);
}

TEST_F(HeightCurves, UnnumberedHeightsFollowTheNumberedOnes)
{
    Collected bu = collect(Bu);
    ASSERT_EQ(bu.rec.ndat, 13);
    const double diameters[] = {10, 14, 18, 22, 30, 38, 46, 54, 12, 26, 34, 42, 50};
    for (int i = 1; i <= 13; ++i)
        EXPECT_DOUBLE_EQ(bu.x(i), diameters[i - 1]) << i;
    EXPECT_DOUBLE_EQ(bu.y(8), 25.6);
    EXPECT_DOUBLE_EQ(bu.y(9), 12.6);
}

TEST_F(HeightCurves, ASpeciesWithoutHeightsHasNoPoints)
{
    for (std::int16_t species : {Fi, Ki}) {
        Collected c = collect(species);
        EXPECT_EQ(c.errindex, 1);
        EXPECT_EQ(c.rec.ndat, 0);
        EXPECT_FALSE(c.x.isAllocated());
    }
}

TEST_F(HeightCurves, ReadOnceForAllSpeciesEachSpeciesGetsTheHeightsOfItsOwnQueries)
{
    // Keys in other letters, heights of a tree without species, a repeated unnumbered pair.
    Connection working;
    working.setDatabasePath(folder.file(dbtZEFFileName));
    working.open();
    for (const char *sql : {
             "INSERT INTO Baum (KeyFeld, KeyBNr, Baumart) VALUES ('Hangwald', 90, 'bu'), ('Hangwald', 91, "
             "NULL)",
             "INSERT INTO Klupp (KeyFeld, KeyAufnahme, KeyBNr, D1, D2) VALUES "
             "('Hangwald', '2000-06-01', 90, 300, 310), ('Hangwald', '2000-06-01', 91, 200, 200)",
             "INSERT INTO HoehenNum (KeyFeld, KeyAufnahme, KeyBNr, HoeheGesamt) VALUES "
             "('Hangwald', '2000-06-01', 90, 24.5), ('Hangwald', '2000-06-01', 91, 20.0)",
             "INSERT INTO HoehenUnnum (KeyFeld, KeyCounter, KeyAufnahme, Baumart, Durchmesser, HoeheGesamt) "
             "VALUES ('Hangwald', 91, '2000-06-01', 'TA', 330, 21.0), "
             "('Hangwald', 92, '2000-06-01', 'Ta', 330, 21.0), ('Hangwald', 93, '2000-06-01', NULL, 250, "
             "19.0)",
         })
        working.execute(QString::fromUtf8(sql));
    working.close();

    // Every species' pairs of all surveys, and of each survey.
    struct Survey
    {
        std::int32_t n = -1;
        VbArray<xyDat> list;
    };
    const auto ofSurvey = [](std::int16_t a, std::int16_t s) {
        Survey one;
        hnmDatGet(a, s, one.n, one.list);
        return one;
    };
    std::vector<Collected> alone;
    std::vector<Survey> aloneBySurvey;
    for (std::int16_t s = Fi; s <= Ki; ++s) {
        alone.push_back(collect(s));
        for (std::int16_t a = 1; a <= 2; ++a)
            aloneBySurvey.push_back(ofSurvey(a, s));
    }
    EXPECT_EQ(alone[Bu - 1].rec.ndat, 14);
    EXPECT_EQ(alone[Ta - 1].rec.ndat, 12);

    HeightDataBatch batch;
    for (std::int16_t s = Fi; s <= Ki; ++s) {
        SCOPED_TRACE(s);
        const Collected once = collect(s);
        const Collected &own = alone[std::size_t(s - 1)];
        EXPECT_EQ(once.errindex, own.errindex);
        ASSERT_EQ(once.rec.ndat, own.rec.ndat);
        for (int i = 1; i <= own.rec.ndat; ++i) {
            EXPECT_EQ(once.x(i), own.x(i)) << i;
            EXPECT_EQ(once.y(i), own.y(i)) << i;
        }
        for (std::int16_t a = 1; a <= 2; ++a) {
            const Survey onceBySurvey = ofSurvey(a, s);
            const Survey &ownBySurvey = aloneBySurvey[std::size_t(2 * (s - 1) + a - 1)];
            ASSERT_EQ(onceBySurvey.n, ownBySurvey.n) << a;
            for (int i = 1; i <= ownBySurvey.n; ++i)
                EXPECT_EQ(onceBySurvey.list(i), ownBySurvey.list(i)) << a << ' ' << i;
        }
    }
    EXPECT_EQ(aloneBySurvey[std::size_t(2 * (Ta - 1))].n, 9);
}

TEST_F(HeightCurves, ASurveyDateTheGroupedQueryRefusesLeavesEachSpeciesToItsOwnQuery)
{
    // A day that is no date, in a calipering of another species.
    Connection working;
    working.setDatabasePath(folder.file(dbtZEFFileName));
    working.open();
    for (const char *sql : {"INSERT INTO Baum (KeyFeld, KeyBNr, Baumart) VALUES ('Hangwald', 95, 'Ki')",
                            "INSERT INTO Klupp (KeyFeld, KeyAufnahme, KeyBNr, D1, D2) VALUES "
                            "('Hangwald', '2001-02-30', 95, 300, 310)",
                            "INSERT INTO HoehenNum (KeyFeld, KeyAufnahme, KeyBNr, HoeheGesamt) VALUES "
                            "('Hangwald', '2001-02-30', 95, 24.5)"})
        working.execute(QString::fromUtf8(sql));
    working.close();
    HeightDataBatch batch;
    VbArray<xyDat> list;
    std::int32_t n = -1;
    hnmDatGet(1, Ta, n, list);
    EXPECT_EQ(n, 9);
    EXPECT_EQ(list(9), (xyDat {44.0, 25.4}));
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST_F(HeightCurves, PairsOfOneSurvey)
{
    VbArray<xyDat> list;
    std::int32_t n = -1;
    hnmDatGet(1, Ta, n, list);
    EXPECT_EQ(n, 9);
    EXPECT_EQ(list(9), (xyDat {44.0, 25.4}));
    // No heights in the second survey: the list stays as it was.
    hnmDatGet(2, Ta, n, list);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(list.UBound(), 9);
    EXPECT_EQ(list(1), (xyDat {12.0, 12.2}));
}

TEST_F(HeightCurves, InventoryTreesNeedBothValuesAndKeepRepeatedPairs)
{
    gBestand.KeyFeld = QStringLiteral("BI-Feld");
    VbArray<double> x, y;
    Regression rec;
    std::int16_t errindex = 1;
    hBIDatGet(Fi, x, y, rec, errindex);
    EXPECT_EQ(errindex, 0);
    ASSERT_EQ(rec.ndat, 4);
    EXPECT_EQ(x(1), 20.0);
    EXPECT_EQ(x(2), 20.0);
    EXPECT_EQ(y(4), 26.0);
    hBIDatGet(Ta, x, y, rec, errindex);
    EXPECT_EQ(errindex, 1);
    EXPECT_EQ(rec.ndat, 0);
}

TEST_F(HeightCurves, StoredParametersGoToTheSurveyOfTheirDate)
{
    gBestand.nAufn = 3;
    gBestand.AufnDatum(1) = Date::fromYmd(1995, 5, 1);
    gBestand.AufnDatum(2) = Date::fromYmd(2000, 6, 1);
    gBestand.AufnDatum(3) = Date::fromYmd(2010, 6, 1);
    VbArray2<Regression> hk(0, 3, 0, 4);
    hkParameterGet(Ki, hk); // no row of this field
    EXPECT_EQ(gStatusFlags.bHkurveOK, 0);

    hkParameterGet(Fi, hk);
    EXPECT_EQ(gStatusFlags.bHkurveOK, vbTrue);
    EXPECT_EQ(hk(1, Fi), Regression {});
    EXPECT_EQ(hk(2, Fi), Regression {}); // its row lacks Param1
    const Regression &placed = hk(3, Fi);
    EXPECT_EQ(placed.imod, heightCurveHyperbolic);
    EXPECT_EQ(placed.np, 3);
    EXPECT_EQ(placed.coef(1), 30.0);
    EXPECT_EQ(placed.coef(2), -12.0);
    EXPECT_EQ(placed.coef(3), 1.0);
}

TEST_F(HeightCurves, EveryCurveIsEvaluatedByItsForm)
{
    struct Case
    {
        std::int16_t form;
        double d, expected;
    };
    const Case cases[] = {
        {heightCurveHyperbolic, 20.0, 30.0 * std::exp(-12.0 / 21.0)},
        {heightCurvePower, 20.0, 30.0 * std::exp(-12.0 * std::pow(20.0, 1.0))},
        {heightCurveExponential, 20.0, 30.0 * std::exp(-12.0 * 20.0)},
        {0, 20.0, 0.0},
        {3, 20.0, 0.0},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(FnHWertGet(c.d, curve(c.form, 30.0, -12.0, 1.0)), c.expected) << c.form;
    }
    // At the pole of the curve the error window reports the division; the height is 0.
    scriptedDialogs().answerError(2);
    EXPECT_EQ(FnHWertGet(20.0, curve(heightCurveHyperbolic, 30.0, -12.0, -20.0)), 0.0);
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, 11);
}

TEST_F(HeightCurves, ACurveMustRiseAtLeastOneMetreBetweenTheDiameterLimits)
{
    EXPECT_TRUE(FnhMinMaxCheck(curve(heightCurveHyperbolic, 30.0, -10.0, 0.0)));
    EXPECT_FALSE(FnhMinMaxCheck(curve(0, 30.0, -10.0, 0.0)));

    // Scale a curve to a rise of 0.99 m and to one of exactly 1 m.
    const auto rise = [](double a) {
        const Regression r = curve(heightCurveHyperbolic, a, -10.0, 0.0);
        return heightCurveValue(r, 120.0) - heightCurveValue(r, 6.0);
    };
    const double unit = 1.0 / rise(1.0);
    EXPECT_FALSE(FnhMinMaxCheck(curve(heightCurveHyperbolic, 0.99 * unit, -10.0, 0.0)));
    double a = unit;
    while (rise(a) < 1.0)
        a = std::nextafter(a, 2.0 * unit);
    while (rise(std::nextafter(a, 0.0)) >= 1.0)
        a = std::nextafter(a, 0.0);
    ASSERT_EQ(rise(a), 1.0);
    EXPECT_TRUE(FnhMinMaxCheck(curve(heightCurveHyperbolic, a, -10.0, 0.0)));
    EXPECT_FALSE(FnhMinMaxCheck(curve(heightCurveHyperbolic, std::nextafter(a, 0.0), -10.0, 0.0)));
}

TEST_F(HeightCurves, TheOverallCurveOfEnoughHeightsIsExponentialHyperbolic)
{
    Regression rec = curve(heightCurveHyperbolic, 0.0, 0.0, 0.0);
    std::int16_t errindex = 0;
    FnGeshkurvenBerechnen(Bu, rec, errindex);
    EXPECT_EQ(errindex, 0);
    EXPECT_EQ(rec.Status, 0);
    EXPECT_EQ(rec.imod, heightCurveHyperbolic);
    EXPECT_EQ(rec.np, 3);
    Collected bu = collect(Bu);
    EXPECT_LT(worstResidual(rec, bu.x, bu.y, 13), 0.6);
}

TEST_F(HeightCurves, AFailedFitLeavesAnExponentialCurveEvaluatedAsSuch)
{
    // Nine distinct pairs are too few for the exponential-hyperbolic fit.
    Regression rec = curve(heightCurveHyperbolic, 0.0, 0.0, 7.0);
    std::int16_t errindex = 0;
    FnGeshkurvenBerechnen(Ta, rec, errindex);
    EXPECT_EQ(errindex, 0);
    EXPECT_EQ(rec.Status, 1);
    EXPECT_EQ(rec.imod, heightCurveExponential);
    EXPECT_EQ(rec.np, 2);
    EXPECT_EQ(rec.ndat, 9);
    EXPECT_DOUBLE_EQ(FnHWertGet(30.0, rec), rec.coef(1) * std::exp(rec.coef(2) * 30.0));
    // The refinement fitted a * e^(b * d) itself: it lies close to the heights.
    Collected ta = collect(Ta);
    EXPECT_LT(worstResidual(rec, ta.x, ta.y, 9), 4.0);
    EXPECT_GT(rec.coef(2), 0.0);
}

TEST(HeightCurveFits, HeightsOfOneDiameterGiveAFlatCurveAtTheirMeanHeight)
{
    // A sparse field measures the heights of a species on one or two trees: every pair has the same
    // diameter, followed by the (0, 0) points of repeated pairs. Neither fit can find a slope there; the
    // least-squares constant is the mean height (by hand from the heights below).
    struct Case
    {
        double d;
        std::vector<double> h;
        int padding;
        double mean;
    };
    const std::vector<Case> cases = {
        // Ten pairs: the exponential-hyperbolic fit cannot start, the exponential one takes them.
        {11.3, {9.9, 10.3, 10.4, 10.8, 11.0, 11.1, 11.4, 11.5, 11.6, 11.9}, 0, 10.99},
        // Too few for the exponential-hyperbolic fit.
        {10.9, {6.9, 7.5, 7.6, 7.7, 7.8, 7.9, 8.2, 8.5}, 2, 7.7625},
        {46.9, {23.6, 24.5, 25.0, 26.2, 26.4, 27.9, 28.3, 28.7, 29.0}, 1, 239.6 / 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.d);
        const int n = int(c.h.size()) + c.padding;
        VbArray<double> x(0, n), y(0, n);
        for (int i = 1; i <= int(c.h.size()); ++i) {
            x(i) = c.d;
            y(i) = c.h[std::size_t(i - 1)];
        }
        Regression rec = curve(heightCurveHyperbolic, 0.0, 0.0, 0.0);
        rec.ndat = n;
        rec.np = 3;
        EXPECT_TRUE(fitHeightCurve(x, y, rec, true));
        EXPECT_TRUE(scriptedDialogs().errors().empty());
        EXPECT_EQ(rec.imod, heightCurveExponential);
        EXPECT_EQ(rec.coef(2), 0.0);
        EXPECT_NEAR(FnHWertGet(c.d, rec), c.mean, 1e-4);
        EXPECT_NEAR(FnHWertGet(2.0 * c.d, rec), c.mean, 1e-4);
    }
}

TEST_F(HeightCurves, AnInventoryFieldFitsItsInventoryTrees)
{
    gProgSet.AufnahmeStatus = surveyKind::CompanyInventory;
    gBestand.KeyFeld = QStringLiteral("BI-Feld");
    Regression rec = curve(heightCurveHyperbolic, 0.0, 0.0, 0.0);
    std::int16_t errindex = 1;
    FnGeshkurvenBerechnen(Fi, rec, errindex);
    EXPECT_EQ(errindex, 0);
    EXPECT_EQ(rec.imod, heightCurveExponential);
    EXPECT_EQ(rec.ndat, 4);
    EXPECT_NEAR(FnHWertGet(30.0, rec), 22.5, 2.0);

    FnGeshkurvenBerechnen(Ta, rec, errindex);
    EXPECT_EQ(errindex, 1);
}

TEST_F(HeightCurves, TooFewHeightsForAnyFitLeaveNoCurve)
{
    // One numbered height of a fir in a neighbour field; the curve held before stays.
    gBestand.KeyFeld = QStringLiteral("Nachbar");
    Regression rec = curve(heightCurveHyperbolic, 25.0, -9.0, 0.0);
    const Regression before = rec;
    std::int16_t errindex = 0;
    FnGeshkurvenBerechnen(Ta, rec, errindex);
    EXPECT_EQ(errindex, 1);
    EXPECT_EQ(rec.imod, before.imod);
    EXPECT_EQ(rec.coef, before.coef);
    EXPECT_EQ(rec.ndat, 1);
}

TEST_F(HeightCurves, PerSurveyCurvesAreStoredWithTheirForm)
{
    VbArray2<Regression> hk(0, 2, 0, 4);
    const Regression kept = curve(heightCurveHyperbolic, 1.0, 2.0, 3.0);
    hk(2, Ta) = kept;
    FnEzhkurvenBerechnen(hk);

    // Ta: nine pairs in survey 1 (exponential fallback), none in survey 2.
    const Regression &ta = hk(1, Ta);
    EXPECT_EQ(ta.imod, heightCurveExponential);
    EXPECT_EQ(ta.np, 2);
    EXPECT_GT(FnHWertGet(40.0, ta) - FnHWertGet(12.0, ta), 1.0);
    EXPECT_EQ(hk(2, Ta), kept);
    // Bu: eight numbered pairs in survey 2 only; Fi and Ki have no numbered heights.
    EXPECT_EQ(hk(2, Bu).imod, heightCurveExponential);
    EXPECT_GT(FnHWertGet(30.0, hk(2, Bu)), 15.0);
    EXPECT_EQ(hk(1, Bu), Regression {});
    for (std::int16_t s : {Fi, Ki})
        for (int a = 1; a <= 2; ++a)
            EXPECT_EQ(hk(a, s), Regression {});
}

} // namespace

TEST(HeightCurvesOfALargeField, MoreThan32767HeightsOfOneSpeciesAreCountedAndFitted)
{
    // The large invented field with all its trees in one species: some 48 000 numbered heights, about
    // half of them distinct pairs. Counts in 16 bits end here with error 6 (overflow).
    TempProgramFolder folder;
    InventedFieldOptions options = InventedFieldOptions::large();
    options.species = 1;
    addInventedField(folder.file(dbZEFFileName), options);
    createMissingDatabases(folder.path());
    resetDataEnvironment();
    ASSERT_TRUE(FnInitDB());
    gBestand.KeyFeld = inventedFieldKey(options);
    ASSERT_TRUE(TransferdbZEFToTZEF(gBestand.KeyFeld));
    gBestand.nBArt = 1;
    gBestand.KeyBArt(1) = QStringLiteral("Fi");
    gProgSet.AufnahmeStatus = surveyKind::PlotSurveys;

    // Counted again by SQL: every height of the field is a numbered height of its one species.
    Connection working;
    working.setDatabasePath(folder.file(dbtZEFFileName));
    working.open();
    const QString measured = QStringLiteral(
        " FROM HoehenNum INNER JOIN Klupp ON HoehenNum.KeyBNr = Klupp.KeyBNr"
        " AND HoehenNum.KeyAufnahme = Klupp.KeyAufnahme AND HoehenNum.KeyFeld = Klupp.KeyFeld");
    const int heights = intScalar(working, QStringLiteral("SELECT COUNT(*) FROM HoehenNum"));
    const int pairs = intScalar(working,
                                QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT "
                                               "(Klupp.D1 + Klupp.D2) / 20.0, HoeheGesamt")
                                    + measured + u')');
    ASSERT_GT(heights, 40000);
    ASSERT_GT(pairs, 0);

    Collected all = collect(1);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(all.errindex, 0);
    EXPECT_EQ(all.rec.ndat, heights);
    int stored = 0;
    for (int i = 1; i <= all.rec.ndat; ++i)
        if (all.x(i) > 0.0)
            ++stored;
    EXPECT_EQ(stored, pairs);

    // The overall curve over all of them meets the mean measured height of the trees about 30 cm.
    Regression curve;
    curve.imod = heightCurveHyperbolic;
    std::int16_t errindex = 0;
    FnGeshkurvenBerechnen(1, curve, errindex);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(errindex, 0);
    const double mean30
        = scalar(working,
                 QStringLiteral("SELECT AVG(HoeheGesamt)") + measured
                     + QStringLiteral(" WHERE (Klupp.D1 + Klupp.D2) / 20.0 BETWEEN 29 AND 31"));
    EXPECT_NEAR(FnHWertGet(30.0, curve), mean30, 1.0);
}
