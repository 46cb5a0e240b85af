#include "evaluation/LorenzCurve.h"

#include "evaluation/StructureParameters.h"
#include "foundation/ErrorTrap.h"
#include "foundation/RunMessages.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/VbDate.h"

#include <array>
#include <vector>

namespace {

const QString moduleName = QStringLiteral("LorenzCurve");

using NoCurve = SurveyWithoutCurve;

// Why each survey of the last computation has no curve, by survey number; empty for a survey with one. A
// part of the open field.
std::vector<NoCurve> &missingCurves = gOpenField.structure.surveysWithoutCurve;

void reportNoCurve(std::int16_t iAufn, const NoCurve &why)
{
    if (why.noTrees)
        return tellNothingToShow(noTreesText(iAufn, iAufn));
    MsgBox(QStringLiteral("Keine Lorenzkurve für die Aufnahme vom %1: %2")
               .arg(shortDateText(gBestand.AufnDatum(iAufn)), why.reason),
           vbOKOnly | vbExclamation, QStringLiteral("Strukturanalyse"));
}

// Why a survey with these sums has no curve; empty when it has one.
NoCurve noCurveReason(double sumX, double sumY)
{
    if (sumX == 0.0)
        return {true, {}};
    if (sumY != 0.0)
        return {};
    switch (gAnalyseWahl.LorenzBasis) {
    case stockReference::BasalArea:
        return {false, QStringLiteral("Die Grundfläche der Bäume ist 0.")};
    case stockReference::Volume:
        return {false, QStringLiteral("Für die Bäume liegen keine Volumen vor.")};
    case stockReference::None:
        break;
    }
    return {false, QStringLiteral("Weder Grundfläche noch Volumen ist als Bezug gewählt.")};
}

} // namespace

std::int16_t FnHomogenIndex(const VbArray2<Aufnahme> &xAufnahme, VbArray2<xyDat> &yGraphDat,
                            std::int16_t &ErrIn)
{
    Trap trap(
        moduleName, QStringLiteral("FnHomogenIndex"),
        QStringLiteral("[LorenzCurve] Public Sub FnHomogenIndex(xAufnahme() As Aufnahme, yGraphDat() As "
                       "xyDat, ErrIn As Integer)"));
    std::int16_t pointsMax = 0;
    int m = 0;
    // The survey the user chose (none chosen: the last one).
    const int chosen = giAufnAktuell >= 1 && giAufnAktuell <= gBestand.nAufn ? giAufnAktuell : gBestand.nAufn;
    if (!trap.step([&] {
            // An index that is not formed in this run must not show an earlier run's value.
            gHomogenIndex.fill(0.0);
            missingCurves.assign(size_t(std::max<int>(gBestand.nAufn, 0)) + 1, NoCurve {});
            m = 0;
            for (int a = 1; a <= gBestand.nAufn; ++a)
                for (int b = 1; b <= gBestand.nBArt; ++b)
                    m = std::max<int>(m, xAufnahme(a, b).nStuf);
        }))
        return pointsMax;

    bool stopped = false;
    for (std::int16_t a = 1; a <= gBestand.nAufn && !stopped; ++a) {
        if (!trap.step([&] {
                // Trees and basal area or volume per class, over the species that count.
                std::array<double, maxClasses + 1> x {};
                std::array<double, maxClasses + 1> y {};
                double sumX = 0.0;
                double sumY = 0.0;
                std::vector<int> occupied;
                for (int s = 1; s <= m; ++s) {
                    for (std::int16_t b = 1; b <= gBestand.nBArt; ++b) {
                        if (!speciesCounts(b))
                            continue;
                        const std::int16_t t = xAufnahme(a, b).nBHDvDf(s);
                        x[s] += t;
                        switch (gAnalyseWahl.LorenzBasis) {
                        case stockReference::BasalArea: {
                            const double d = gBestand.mBHD(s);
                            const float g = float(7.853975e-5 * d * d);
                            y[s] += float(t) * g;
                            break;
                        }
                        case stockReference::Volume:
                            y[s] += t * gBArtVolDat(b).vStuf(s);
                            break;
                        case stockReference::None:
                            break;
                        }
                    }
                    if (x[s] > 0.0) {
                        occupied.push_back(s);
                        sumX += x[s];
                        sumY += y[s];
                    }
                }
                if (const NoCurve reason = noCurveReason(sumX, sumY); !reason.isEmpty()) {
                    // Only the chosen survey's curve is asked for: another survey without one (the
                    // earlier inventories of a company inventory hold no trees) stays without curve and
                    // index, and says why when it is stepped to.
                    missingCurves[size_t(a)] = reason;
                    if (a != chosen)
                        return;
                    ErrIn = 1;
                    stopped = true;
                    reportNoCurve(a, reason);
                    return;
                }

                // The curve from (0, 0) through every occupied class to (100, 100).
                const int n = lorenzPointCount(int(occupied.size()));
                std::vector<xyDat> p(size_t(n) + 1);
                for (int k = 2; k <= n; ++k) {
                    const int s = occupied[size_t(k - 2)];
                    p[size_t(k)].x = p[size_t(k - 1)].x + 100.0 * x[s] / sumX;
                    p[size_t(k)].y = p[size_t(k - 1)].y + 100.0 * y[s] / sumY;
                }
                p[size_t(n)] = xyDat {100.0, 100.0};
                if (yGraphDat.UBound(2) < n)
                    yGraphDat.ReDimPreserve(n);
                for (int k = 1; k <= yGraphDat.UBound(2); ++k)
                    yGraphDat(a, k) = k <= n ? p[size_t(k)] : p[size_t(n)];
                pointsMax = std::max<std::int16_t>(pointsMax, std::int16_t(n));

                double &index = gHomogenIndex(a);
                switch (gAnalyseWahl.LorenzModus) {
                case homogeneityMeasure::HValue: {
                    // H value over the points before the last.
                    const int nPrime = n - 1;
                    double sx = 0.0;
                    double sy = 0.0;
                    for (int k = 1; k <= nPrime; ++k) {
                        sx += p[size_t(k)].x;
                        sy += p[size_t(k)].y;
                    }
                    if (sx - sy > 0.0)
                        index = Divide(100.0 * sx / (sx - sy), CInt(double(nPrime) * gBestand.StufBreite));
                    break;
                }
                case homogeneityMeasure::GIndex: {
                    // G index: trapezoidal area under the curve, in single precision.
                    float area = 0.0f;
                    for (int k = 1; k <= n - 1; ++k)
                        area = float(double(area)
                                     + (p[size_t(k + 1)].x - p[size_t(k)].x) * 0.5
                                         * (p[size_t(k + 1)].y + p[size_t(k)].y));
                    index = float(double(area) / 5000.0);
                    break;
                }
                case homogeneityMeasure::None:
                    break;
                }
            }))
            return pointsMax;
    }
    return pointsMax;
}

bool tellLorenzCurveMissing(int survey)
{
    if (survey < 0 || size_t(survey) >= missingCurves.size() || missingCurves[size_t(survey)].isEmpty())
        return false;
    reportNoCurve(std::int16_t(survey), missingCurves[size_t(survey)]);
    return true;
}
