/*
 * Turns the diameter growth of single trees into the shares of each class that stay or move up, in
 * three stages that build on each other. FnTMatrixDatSet adds the steps of one tree to the count
 * tables through TMatrixDat, so the tables accumulate over calls and must be dimensioned
 * beforehand. FnTMatrixParameterSet divides the counts through TMatrixCEFSet and files the shares
 * by offset for one survey; MatCoeSmoothing then merges the surveys into one set per iBArt. Grid
 * and class count come from the shared records gProgSet and gBestand.
 */
#include "numerics/TransitionMatrix.h"

#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "platform/Conversions.h"

#include <algorithm>

namespace {

const QString moduleName = QStringLiteral("modFuncLib");

constexpr double stepYears = 5.0;
constexpr int maxCoefficient = 20;

} // namespace

void TMatrixDat(float DMin, float DMax, float DK, float &d0, float &d1, VbArray2<double> &DV,
                VbArray2<double> &ZMat)
{
    Trap trap(
        moduleName, QStringLiteral("TMatrixDat"),
        QStringLiteral("[modFuncLib] Public Sub TMatrixDat(DMin As Single, DMax As Single, DK As Single, "
                       "d0 As Single, d1 As Single, DV() As Double, ZMat() As Double)"));
    std::int16_t k0 = 0;
    std::int16_t k1 = 0;
    trap.run({
        [&] { k0 = XKlasse(DMin, DMax, DK, d0); },
        [&] { DV(k0, 1) += 1.0; },
        [&] { k1 = XKlasse(DMin, DMax, DK, d1); },
        [&] { DV(k1, 2) += 1.0; },
        [&] {
            // A step ending in class 0 is counted in DV but gets no matrix entry.
            if (k1 > 0)
                ZMat(k1, k0) += 1.0;
        },
    });
}

void FnTMatrixDatSet(double lPd, double yDat0, double yDat1, VbArray2<double> &dvAE, VbArray2<double> &ZMatAE)
{
    Trap trap(moduleName, QStringLiteral("FnTMatrixDatSet"),
              QStringLiteral("[modFuncLib] Public Function FnTMatrixDatSet(lPd As Double, yDat0 As Double, "
                             "yDat1 As Double, dvAE() As Double, ZMatAE() As Double)"));
    std::int16_t steps = 0;
    double growth = 0.0;
    float d0 = 0.0f;
    if (!trap.run({
            [&] { steps = CInt(lPd / stepYears); },
            [&] { growth = Divide(yDat1 - yDat0, lPd); },
            [&] { d0 = CSng(yDat0); },
        }))
        return;
    // With 10 years and growth from 20 to 24 cm, steps is 2 and growth 0.4 cm a year, so the tree
    // is counted from 20 to 22 and from 22 to 24.
    for (int step = 1; step <= steps; ++step) {
        if (!trap.step([&] {
                float d1 = CSng(d0 + stepYears * growth);
                TMatrixDat(gProgSet.DMin, gProgSet.DMax, CSng(gProgSet.BHDk), d0, d1, dvAE, ZMatAE);
                // TMatrixDat may have lowered d1 to DMax; the next step starts from that lowered
                // value.
                d0 = d1;
            }))
            return;
    }
}

void TMatrixCEFSet(std::int16_t ndim, const VbArray2<double> &DV, const VbArray2<double> &ZMDatEin,
                   VbArray2<double> &ZMDatAus)
{
    Trap trap(moduleName, QStringLiteral("TMatrixCEFSet"),
              QStringLiteral("[modFuncLib] Public Sub TMatrixCEFSet(ndim As Integer, DV() As Double, "
                             "ZMDatEin() As Double, ZMDatAus() As Double)"));
    if (!trap.step([&] { ZMDatAus.ReDim(0, ndim, 0, ndim); }))
        return;
    for (int i = 1; i <= ndim; ++i) {
        if (!trap.step([&] {
                // Starting at j = i takes over only staying and moving up; a step into a lower
                // class still counts in DV(i, 1), so the column can sum to less than 1. With 8
                // steps starting in class 3 and 2 of them ending in class 4, ZMDatAus(4, 3) is
                // 0.25.
                for (int j = i; j <= ndim; ++j) {
                    if (DV(i, 1) > 0.0) {
                        ZMDatAus(j, i) = ZMDatEin(j, i) / DV(i, 1);
                    } else {
                        ZMDatAus(i, i) = 1.0;
                        if (j > i)
                            ZMDatAus(j, i) = 0.0;
                    }
                }
            }))
            return;
    }
}

void FnTMatrixParameterSet(std::int16_t iAufn, const VbArray2<double> &dvAE, const VbArray2<double> &ZMatAE,
                           VbArray3<double> &mxDat)
{
    Trap trap(moduleName, QStringLiteral("FnTMatrixParameterSet"),
              QStringLiteral("[modFuncLib] Public Function FnTMatrixParameterSet(iAufn As Integer, dvAE() As "
                             "Double, ZMatAE() As Double, mxDat() As Double)"));
    VbArray2<double> p;
    const int n = gBestand.nStuf;
    if (!trap.step([&] { TMatrixCEFSet(gBestand.nStuf, dvAE, ZMatAE, p); }))
        return;
    for (int i = 1; i <= n; ++i) {
        if (!trap.step([&] {
                // The row becomes an offset: p(5, 3) goes to mxDat(3, 3, iAufn), two classes up. A
                // share of 0 writes nothing, so the entry keeps what it held before.
                for (int j = i; j <= n; ++j)
                    if (p(j, i) > 0.0)
                        mxDat(j - i + 1, i, iAufn) = p(j, i);
            }))
            return;
    }
}

void MatCoeSmoothing(std::int16_t iBArt, const VbArray2<Aufnahme> & /*xAufnahme*/,
                     const VbArray3<double> &MatArray, VbArray3<double> &smMatCoef)
{
    Trap trap(moduleName, QStringLiteral("MatCoeSmoothing"),
              QStringLiteral("[modFuncLib] Public Sub MatCoeSmoothing(iBArt As Integer, xAufnahme() As "
                             "Aufnahme, MatArray() As Double, smMatCoef() As Double)"));
    const int nStuf = gBestand.nStuf;
    const int nAufn = gBestand.nAufn;
    // The periods are stored under the later survey of each, 2..nAufn.
    const int nPeriods = nAufn - 1;
    // The highest offset with a positive share in any class and period; c rises in the loop, so
    // the last hit wins. If it stays 0, the loops below leave smMatCoef untouched.
    int cmax = 0;
    if (!trap.step([&] {
            for (int c = 1; c <= maxCoefficient; ++c)
                for (int i = 1; i <= nStuf; ++i)
                    for (int t = 2; t <= nAufn; ++t)
                        if (MatArray(c, i, t) > 0.0)
                            cmax = c;
        }))
        return;

    VbArray<double> values(0, std::max(nPeriods, 0));
    for (int c = 1; c <= cmax; ++c) {
        for (int i = 1; i <= nStuf; ++i) {
            if (!trap.step([&] {
                    for (int t = 2; t <= nAufn; ++t)
                        values(t - 1) = MatArray(c, i, t);
                    smMatCoef(c, i, iBArt) = MatMean(static_cast<std::int16_t>(nPeriods), values);
                }))
                return;
        }
    }

    // Each coefficient was averaged on its own, so a class need not sum to 1. The missing part is
    // spread in proportion, which amounts to dividing by s: 0.5 and 0.3 give s = 0.8 and become
    // 0.625 and 0.375. A class without positive coefficients is left alone, which also avoids
    // dividing by 0.
    for (int i = 1; i <= nStuf; ++i) {
        if (!trap.step([&] {
                double s = 0.0;
                for (int c = 1; c <= cmax; ++c)
                    if (smMatCoef(c, i, iBArt) > 0.0)
                        s += smMatCoef(c, i, iBArt);
                if (s > 0.0)
                    for (int c = 1; c <= cmax; ++c)
                        smMatCoef(c, i, iBArt) += (1.0 - s) * smMatCoef(c, i, iBArt) / s;
            }))
            return;
    }
}
