#include "numerics/RobustMean.h"

#include "foundation/ErrorTrap.h"
#include "platform/Conversions.h"

#include <cmath>

namespace {

constexpr int maxPasses = 1000;
constexpr double settled = 0.0001;

double biweightMean(int row, int n, const VbArray2<double> &nmr)
{
    double sum = 0.0;
    for (int j = 1; j <= n; ++j)
        sum += nmr(row, j);
    const double m = Divide(sum, n);
    double squares = 0.0;
    for (int j = 1; j <= n; ++j)
        squares += (nmr(row, j) - m) * (nmr(row, j) - m);
    const double s = std::sqrt(squares / n);
    // Without spread every value is the same: that value is the mean.
    if (s == 0.0)
        return nmr(row, 1);

    const double scale = 4.0 * s;
    double t = m;
    for (int pass = 1; pass <= maxPasses; ++pass) {
        double weights = 0.0;
        double weighted = 0.0;
        for (int j = 1; j <= n; ++j) {
            const double x = nmr(row, j);
            const double u = (x - t) / scale;
            const double w = std::fabs(u) <= 1.0 ? (1.0 - u * u) * (1.0 - u * u) : 0.0;
            weights += w;
            weighted += w * x;
        }
        // Every value at four standard deviations or more from the estimate (possible only with many
        // series): no value left to move it, so it stays.
        if (weights == 0.0)
            return t;
        const double next = weighted / weights;
        if (std::fabs(next - t) <= settled)
            return next;
        t = next;
    }
    return t;
}

} // namespace

void bMeanValue(std::int16_t NSatz, std::int16_t pReihe, const VbArray2<double> &nmr, VbArray<double> &bMW)
{
    Trap trap(QStringLiteral("modFuncLib"), QStringLiteral("bMeanValue"),
              QStringLiteral("[modFuncLib] Public Sub bMeanValue(NSatz As Integer, pReihe As Integer, "
                             "nmr() As Double, bMW() As Double)"));
    if (!trap.step([&] { bMW.ReDim(0, NSatz); }))
        return;
    for (int i = 1; i <= NSatz; ++i)
        if (!trap.step([&] { bMW(i) = biweightMean(i, pReihe, nmr); }))
            return;
}
