#include "harvest/StandProjection.h"

#include "foundation/ErrorTrap.h"
#include "numerics/GaussJordan.h"

#include <algorithm>

namespace {

const QString moduleName = QStringLiteral("StandProjection");

} // namespace

void FnBestandPrognoseSet(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Nutzung> &zDat,
                          const VbArray<mxParameter> &MatKoeffizeint)
{
    Trap trap(moduleName, QStringLiteral("FnBestandPrognoseSet"),
              QStringLiteral("[StandProjection] Public Sub FnBestandPrognoseSet(iAufn As Integer, iBArt As "
                             "Integer, zDat() As Nutzung, MatKoeffizeint() As mxParameter)"));
    const std::int16_t n = zDat(iAufn, iBArt).nStuf;
    VbArray<double> A(0, n);
    // Dimensioned with every entry 0: only the band of moves is filled below.
    VbArray2<double> M(0, n, 0, n);
    VbArray<double> C(0, n);

    // The objective of the harvest optimiser projects every trial harvest: the steps run one by one
    // rather than from a list of functions, which would allocate on every call.
    if (!trap.step([&] {
            const Nutzung &R = zDat(iAufn, iBArt);
            for (int j = 1; j <= n; ++j)
                A(j) = R.nNBHD(j);
        }))
        return;
    if (!trap.step([&] {
            const mxParameter &coefficients = MatKoeffizeint(iBArt);
            for (int j = 1; j <= n; ++j) {
                const int highest = std::min(j + maxClassMove, int(n));
                for (int k = j; k <= highest; ++k)
                    M(k, j) = coefficients.coef(j, k - j + 1);
            }
        }))
        return;
    if (!trap.step([&] { FnMalMatrix(n, A, M, C); }))
        return;
    trap.step([&] {
        Nutzung &R = zDat(iAufn, iBArt);
        for (int i = 1; i <= n; ++i) {
            double c = C(i);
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
