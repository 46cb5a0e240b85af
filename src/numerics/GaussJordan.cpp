#include "numerics/GaussJordan.h"

#include <cmath>
#include <utility>

namespace {
// The pivot bookkeeping holds elements 0..50, which bounds the order of a system.
constexpr int maxOrder = 50;
} // namespace

void Gaussj(VbArray2<double> &va, std::int16_t ng, std::int16_t /*np*/, VbArray2<double> &vb, std::int16_t mg,
            std::int16_t /*mp*/, std::int16_t &ifault)
{
    VbArray<std::int16_t> ipiv(0, maxOrder);
    VbArray<std::int16_t> indxr(0, maxOrder);
    VbArray<std::int16_t> indxc(0, maxOrder);
    const int n = ng;
    const int m = mg;

    for (int j = 1; j <= n; ++j)
        ipiv(j) = 0;

    for (int i = 1; i <= n; ++i) {
        // Full pivot search; ">=" lets the last of equally large candidates win.
        double big = 0.0;
        int irow = 0;
        int icol = 0;
        for (int j = 1; j <= n; ++j) {
            if (ipiv(j) == 1)
                continue;
            for (int k = 1; k <= n; ++k) {
                if (ipiv(k) == 0) {
                    if (std::fabs(va(j, k)) >= big) {
                        big = std::fabs(va(j, k));
                        irow = j;
                        icol = k;
                    }
                } else if (ipiv(k) > 1) {
                    ifault = 1;
                    return;
                }
            }
        }
        ipiv(icol) = static_cast<std::int16_t>(ipiv(icol) + 1);

        if (irow != icol) {
            for (int l = 1; l <= n; ++l)
                std::swap(va(irow, l), va(icol, l));
            for (int l = 1; l <= m; ++l)
                std::swap(vb(irow, l), vb(icol, l));
        }
        indxr(i) = static_cast<std::int16_t>(irow);
        indxc(i) = static_cast<std::int16_t>(icol);

        if (va(icol, icol) == 0.0) {
            ifault = 1;
            return;
        }
        // Setting the pivot entry to 1 before scaling builds the inverse in place.
        const double pivinv = 1.0 / va(icol, icol);
        va(icol, icol) = 1.0;
        for (int l = 1; l <= n; ++l)
            va(icol, l) *= pivinv;
        for (int l = 1; l <= m; ++l)
            vb(icol, l) *= pivinv;

        for (int ll = 1; ll <= n; ++ll) {
            if (ll == icol)
                continue;
            const double dum = va(ll, icol);
            va(ll, icol) = 0.0;
            for (int l = 1; l <= n; ++l)
                va(ll, l) -= va(icol, l) * dum;
            for (int l = 1; l <= m; ++l)
                vb(ll, l) -= vb(icol, l) * dum;
        }
    }

    // Undo the column interchanges in reverse order; the solutions need no permutation.
    for (int l = n; l >= 1; --l) {
        if (indxr(l) != indxc(l)) {
            for (int k = 1; k <= n; ++k)
                std::swap(va(k, indxr(l)), va(k, indxc(l)));
        }
    }
}

void COVSRT(VbArray2<double> &covar, std::int16_t /*ncvm*/, std::int16_t ma,
            const VbArray<std::int16_t> &lista, std::int16_t mfit)
{
    for (int j = 1; j <= ma - 1; ++j)
        for (int i = j + 1; i <= ma; ++i)
            covar(i, j) = 0.0;

    for (int i = 1; i <= mfit - 1; ++i) {
        for (int j = i + 1; j <= mfit; ++j) {
            if (lista(j) > lista(i))
                covar(lista(j), lista(i)) = covar(i, j);
            else
                covar(lista(i), lista(j)) = covar(i, j);
        }
    }

    const double swap = covar(1, 1);
    for (int j = 1; j <= ma; ++j) {
        covar(1, j) = covar(j, j);
        covar(j, j) = 0.0;
    }
    covar(lista(1), lista(1)) = swap;
    for (int j = 2; j <= mfit; ++j)
        covar(lista(j), lista(j)) = covar(1, j);

    for (int j = 2; j <= ma; ++j)
        for (int i = 1; i <= j - 1; ++i)
            covar(i, j) = covar(j, i);
}

void AEProdukt(const VbArray2<double> &a, const VbArray<double> &b, VbArray<double> &e, std::int16_t n)
{
    // The harvest optimiser projects thousands of trial stands: each row is checked once at both ends
    // and summed in a local, in the same order.
    for (int i = 1; i <= n; ++i) {
        const double *row = &a(i, 1);
        const double *vector = &b(1);
        (void)a(i, i);
        (void)b(i);
        double sum = 0.0;
        for (int j = 0; j < i; ++j)
            sum += row[j] * vector[j];
        e(i) = sum;
    }
}
