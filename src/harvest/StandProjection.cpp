#include "harvest/StandProjection.h"

#include "foundation/ErrorTrap.h"
#include "numerics/GaussJordan.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <array>

namespace {

const QString moduleName = QStringLiteral("StandProjection");

} // namespace

void FnBestandPrognoseSet(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Nutzung> &zDat,
                          const VbArray<mxParameter> &MatKoeffizeint)
{
    Trap trap(moduleName, QStringLiteral("FnBestandPrognoseSet"),
              QStringLiteral("[StandProjection] Public Sub FnBestandPrognoseSet(iAufn As Integer, iBArt As "
                             "Integer, zDat() As Nutzung, MatKoeffizeint() As mxParameter)"));
    // Nothing is allocated: the vectors live on the stack, and the steps run one by one rather than from
    // a list of functions.
    const std::int16_t stored = zDat(iAufn, iBArt).nStuf;
    // The record holds no class above the last, as its own index would say.
    const int n = std::min<int>(stored, maxClasses);
    std::array<double, maxClasses + 1> A {};
    std::array<double, maxClasses + 1> C {};

    if (!trap.step([&] {
            const Nutzung &R = zDat(iAufn, iBArt);
            if (stored > maxClasses)
                raiseError(vbErr::SubscriptOutOfRange,
                           QStringLiteral("Der Datensatz hat %1 Stufen, höchstens %2 sind möglich.")
                               .arg(stored)
                               .arg(maxClasses));
            for (int j = 1; j <= n; ++j)
                A[j] = R.nNBHD(j);
        }))
        return;
    // A stem moves at most maxClassMove classes, so class i receives stems only from the classes
    // i - maxClassMove to i: the product runs over that band of the lower-triangular transition matrix
    // alone. Each class still adds its terms in the order of the whole product (source class upwards,
    // that is the move downwards), whose other terms are 0, so that every sum is the same to the last
    // bit; the classes' sums grow side by side, one move at a time.
    if (!trap.step([&] {
            // Coefficient (j, s + 1) of classes j = 1 to n <= 40 and moves s <= maxClassMove < 20.
            const double *coefficients = MatKoeffizeint(iBArt).coef.data();
            constexpr int row = decltype(mxParameter::coef)::columns();
            static_assert(maxClassMove < row);
            for (int i = 1; i <= n; ++i)
                C[i] = 0.0;
            for (int s = maxClassMove; s >= 0; --s)
                for (int i = s + 1; i <= n; ++i)
                    C[i] += coefficients[(i - s - 1) * row + s] * A[i - s];
        }))
        return;
    trap.step([&] {
        Nutzung &R = zDat(iAufn, iBArt);
        for (int i = 1; i <= n; ++i) {
            double c = C[i];
            if (i == 1)
                c += R.nEinw(1);
            // Ingrowth counts against the mortality of class 1: the floor comes after both.
            c = c - R.nMort(i) < 0.0 ? 0.0 : c - R.nMort(i);
            const float projected = float(c);
            R.nPBHD(i) = projected < 0.0f ? 0.0f : projected;
        }
    });
}

void FnMalMatrix(std::int16_t n, const VbArray<double> &A, const VbArray2<double> &M, VbArray<double> &C)
{
    Trap trap(moduleName, QStringLiteral("FnMalMatrix"),
              QStringLiteral("[StandProjection] Public Sub FnMalMatrix(n As Integer, A() As Double, M() As "
                             "Double, C() As Double)"));
    if (trap.step([&] { C.ReDim(0, n); }))
        trap.step([&] { AEProdukt(M, A, C, n); });
}
