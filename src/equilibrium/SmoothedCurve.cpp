/*
 * Turns the combination curve of one survey and species into its final curve and can keep the
 * fitted function for later use. One work array carries the values through lifting, fitting,
 * cutting and scaling, so the steps depend on their order, and nKombination must be filled
 * beforehand. The fit sees classes above the target diameter too, because the cut follows it. The
 * volume is taken after the cut and serves both the curve's factor and the stored species factor.
 */
#include "equilibrium/SmoothedCurve.h"

#include "equilibrium/CurveTargets.h"
#include "foundation/ErrorTrap.h"
#include "numerics/CurveFits.h"
#include "numerics/RegressionModels.h"
#include "platform/Conversions.h"
#include "platform/VbTypes.h"

namespace {

const QString moduleName = QStringLiteral("SmoothedCurve");

} // namespace

void FnSmoothPlwkSet(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme,
                     const smPeriod &xPlwBasDat, VbArray2<PLWkurve> &xPlwKurve)
{
    Trap trap(moduleName, QStringLiteral("FnSmoothPlwkSet"),
              QStringLiteral("[SmoothedCurve] Public Sub FnSmoothPlwkSet(iAufn As Integer, iBArt As Integer, "
                             "xAufnahme() As Aufnahme, xPlwBasDat As smPeriod, xPlwKurve() As PLWkurve)"));
    int n = 0;
    // Without classes the curve and the stored species function both stay as they were.
    if (!trap.step([&] { n = xAufnahme(iAufn, iBArt).nStuf; }) || n == 0)
        return;

    VbArray<double> Y;
    Regression record;
    double T = 0.0;
    const float Z = gCurveDerived.ZielBHD(iBArt);
    const FixedArray<double, maxClasses> &I = xPlwBasDat.iR;
    trap.run({
        [&] {
            Y.ReDim(0, n + 1);
            Y(n) = xPlwKurve(iAufn, iBArt).nKombination(n);
        },
        // From the top class down no class stays below the one above it: where the combination curve
        // would rise, the class is lifted by the larger of the two increments over the smaller.
        [&] {
            const FixedArray<double, maxClasses> &C = xPlwKurve(iAufn, iBArt).nKombination;
            // The comparison uses the value already lifted in the class above, so a lift can carry
            // on downwards. With Y(i + 1) = 12, C(i) = 10 and increments 0.4 and 0.5, in either
            // order, Y(i) becomes 12 * 0.5 / 0.4 = 15.
            for (int i = n - 1; i >= 1; --i) {
                if (Y(i + 1) <= C(i))
                    Y(i) = C(i);
                else if (I(i) > 0.0 && I(i + 1) > I(i))
                    Y(i) = Y(i + 1) * I(i + 1) / I(i);
                else if (I(i + 1) > 0.0)
                    Y(i) = Y(i + 1) * I(i) / I(i + 1);
            }
        },
        [&] { FnPlwkFitSet(iAufn, iBArt, Y, xAufnahme, record); },
        [&] {
            const Aufnahme &a = xAufnahme(iAufn, iBArt);
            for (int i = 1; i <= n; ++i) {
                // A diameter exactly at the target is kept; 0 is caught first because D^b has no
                // finite value there when b is negative.
                const float D = a.mBHD(i);
                Y(i) = D <= 0.0f || D > Z ? 0.0 : hugershoffValue(record, D);
            }
        },
        [&] { T = FnPlwSumVolumen(iAufn, iBArt, Y, xAufnahme); },
        [&] {
            const Aufnahme &a = xAufnahme(iAufn, iBArt);
            PLWkurve &curve = xPlwKurve(iAufn, iBArt);
            const double factor = T > 0.0 ? double(gCurveDerived.PlwZielVorrat(iAufn, iBArt)) / T : 0.0;
            for (int i = 1; i <= n; ++i)
                curve.nPlwk(i) = T > 0.0 && float(a.mBHD(i)) <= Z ? factor * Y(i) : 0.0;
        },
        [&] {
            bool stored = false;
            switch (gProgSet.KeyiModell) {
            case planningMode::StructureAnalysis:
                stored = iAufn == gBestand.nAufn;
                break;
            case planningMode::HarvestPlanning:
                stored = true;
                break;
            case planningMode::None:
                break;
            }
            // The record goes along with the volume before scaling, from which the species factor
            // is derived.
            if (stored)
                FnPlwKoeffSet(iBArt, T, record);
        },
    });
}

void FnPlwkFitSet(std::int16_t iAufn, std::int16_t iBArt, VbArray<double> &yPlwk,
                  const VbArray2<Aufnahme> &yAufnahme, Regression &record)
{
    Trap trap(
        moduleName, QStringLiteral("FnPlwkFitSet"),
        QStringLiteral("[SmoothedCurve] Public Sub FnPlwkFitSet(iAufn As Integer, iBArt As Integer, yPlwk() "
                       "As Double, yAufnahme() As Aufnahme, xFunction As Regression)"));
    int n = 0;
    VbArray<double> x;
    trap.run({
        [&] {
            const Aufnahme &a = yAufnahme(iAufn, iBArt);
            n = a.nStuf;
            x.ReDim(0, n);
            // The last positive class wins, so gaps below it count as data points: values 8, 5, 0,
            // 2, 0 give ndat = 4.
            for (int i = 1; i <= n; ++i) {
                x(i) = a.mBHD(i);
                if (yPlwk(i) > 0.0)
                    record.ndat = std::int16_t(i);
            }
        },
        [&] { record.np = 3; },
        [&] { FnHugershoffFit(x, yPlwk, record); },
        [&] {
            // The array is rebuilt only once the fit has read the unfitted values from it.
            yPlwk.ReDim(0, n);
            for (int i = 1; i <= n; ++i)
                yPlwk(i) = x(i) != 0.0 ? hugershoffValue(record, x(i)) : 0.0;
        },
    });
}

// The factor relates to the target stock of the last survey, whichever survey the record was
// fitted for: a target of 300 and a stock of 240 give 1.25. Coefficients past np are not
// overwritten, so readers must go by np.
void FnPlwKoeffSet(std::int16_t iBArt, double stock, const Regression &record)
{
    Regression &stored = gCurveDerived.PlwKoeff(iBArt);
    stored.np = record.np;
    for (int k = 1; k <= record.np; ++k)
        stored.coef(k) = record.coef(k);
    // Without a stock the new function has no scale: 0 lets the harvest plan derive it from its own curve.
    gCurveDerived.PlwFaktor(iBArt)
        = stock > 0.0 ? CSng(double(gCurveDerived.PlwZielVorrat(gBestand.nAufn, iBArt)) / stock) : 0.0f;
}
