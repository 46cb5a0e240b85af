#include "evaluation/IncrementFunction.h"

#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "numerics/CurveFits.h"
#include "numerics/modPlwFit.h"
#include "platform/Conversions.h"
#include "platform/Random.h"

#include <algorithm>

namespace {

const QString moduleName = QStringLiteral("IncrementFunction");

constexpr int treesPerClass = 100;
constexpr double stepYears = 5.0;
constexpr std::int16_t hugershoffModel = 1;

// +1 when ten times the drawn number (in single precision) is above 5, otherwise -1.
int drawSign()
{
    const float r = Rnd();
    return CSng(10.0 * double(r)) > 5.0f ? 1 : -1;
}

// The class of a diameter on species iBArt's grid. The class rule lowers its argument to the upper
// limit, so it works on a copy: the simulated diameters stay as they are.
std::int16_t speciesClass(std::int16_t iBArt, double D)
{
    float copy = CSng(D);
    return XKlasse(gBestand.BArtDMin(iBArt), gBestand.BArtDMax(iBArt), float(gBestand.StufBreite), copy);
}

} // namespace

void FnidFunktion(std::int16_t iBArt, VbArray2<Period> &xPeriod, VbArray3<double> &rzMat)
{
    Trap trap(moduleName, QStringLiteral("FnidFunktion"),
              QStringLiteral("[IncrementFunction] Public Sub FnidFunktion(iBArt As Integer, xPeriod() As "
                             "Period, rzMat() As Double)"));
    const int nAufn = gBestand.nAufn;
    // The period records hold the field's classes (at most 40), so every class of the grid is fitted
    // and later stored, and none beyond it.
    const std::int16_t nStuf = std::min<std::int16_t>(gBestand.nStuf, maxClasses);
    VbArray2<double> xDat;
    VbArray2<double> yDat;
    VbArray<double> D0;
    VbArray<double> D1;
    VbArray<double> Z;
    VbArray2<double> C;
    Regression f;
    int nTrees = 0;

    if (!trap.step([&] {
            xDat.ReDim(0, nAufn, 0, nStuf);
            yDat.ReDim(0, nAufn, 0, nStuf);
            nTrees = treesPerClass * nStuf;
            D0.ReDim(0, nTrees);
            D1.ReDim(0, nTrees);
            // The count arrays reach the class of the largest upper limit of any species, and the
            // field's last class in any case.
            float largest = 0.0f;
            for (int s = 1; s <= gBestand.nBArt; ++s)
                largest = std::max(largest, gBestand.BArtDMax(s));
            const int n = int(Int(double(CInt(largest)) / gBestand.StufBreite)) + 2;
            const int size = std::max<int>(n, nStuf);
            Z.ReDim(0, size);
            C.ReDim(0, size, 0, size);
        }))
        return;

    // Pairs of class diameter and increment, survey by survey.
    for (int i = 1; i <= nAufn; ++i) {
        if (!trap.step([&] {
                Period &p = xPeriod(i, iBArt);
                p.nStuf = nStuf;
                for (int k = 1; k <= nStuf; ++k) {
                    if (p.mBHD(k) > 0.0f && p.iR(k) > 0.0f) {
                        xDat(i, k) = p.mBHD(k);
                        yDat(i, k) = p.iR(k);
                    }
                }
            }))
            return;
    }

    // The fit; without usable pairs its coefficients stay 0 and every tree stays where it is.
    if (!trap.step([&] {
            f = Regression {};
            f.imod = hugershoffModel;
            FnPlwXyFit(std::int16_t(nAufn), nStuf, xDat, yDat, f);
            gFniR(iBArt) = f;
        }))
        return;

    // One hundred trees per class, spread evenly within half a class width on either side of its
    // diameter.
    for (int k = 1; k <= nStuf; ++k) {
        if (!trap.step([&] {
                gBestand.mBHD(k)
                    = k == 1 ? double(gProgSet.DMin) : gBestand.mBHD(k - 1) + gBestand.StufBreite;
                int t = (k - 1) * treesPerClass;
                for (int n = 1; n <= treesPerClass; ++n) {
                    const int s = drawSign();
                    const float r = Rnd();
                    D0(++t) = gBestand.mBHD(k) + s * 0.5 * gBestand.StufBreite * double(r);
                }
            }))
            return;
    }

    // Five years of growth: five times the fitted increment, spread evenly between none and twice it.
    for (int t = 1; t <= nTrees; ++t) {
        if (!trap.step([&] {
                const int s = drawSign();
                const float r = Rnd();
                const float q = CSng(1.0 + s * double(r));
                D1(t) = D0(t) + stepYears * hugershoffValue(f, D0(t)) * double(q);
            }))
            return;
    }

    // Moves between classes on the species' grid.
    for (int t = 1; t <= nTrees; ++t) {
        if (!trap.step([&] {
                const std::int16_t c0 = speciesClass(iBArt, D0(t));
                const std::int16_t c1 = speciesClass(iBArt, D1(t));
                double &moved = C(c1, c0);
                Z(c0) += 1.0;
                moved += 1.0;
            }))
            return;
    }

    // Shares per start class; a class without simulated trees keeps its trees. Trees that end below
    // their start class are not used.
    for (int i = 1; i <= nStuf; ++i) {
        if (!trap.step([&] {
                for (int j = i; j <= nStuf; ++j) {
                    if (Z(i) > 0.0) {
                        C(j, i) = C(j, i) / Z(i);
                    } else {
                        C(i, i) = 1.0;
                        if (j > i)
                            C(j, i) = 0.0;
                    }
                }
            }))
            return;
    }

    // A fitted increment from a handful of trees can move a tree further than the coefficients reach:
    // such moves count in the last coefficient, so the shares of a class still add up.
    const int lastCoefficient = rzMat.UBound(1);
    for (int i = 1; i <= nStuf; ++i) {
        if (!trap.step([&] {
                double beyond = 0.0;
                for (int j = i; j <= nStuf; ++j) {
                    if (C(j, i) <= 0.0)
                        continue;
                    if (j - i + 1 < lastCoefficient)
                        rzMat(j - i + 1, i, iBArt) = C(j, i);
                    else
                        beyond += C(j, i);
                }
                if (beyond > 0.0)
                    rzMat(lastCoefficient, i, iBArt) = beyond;
            }))
            return;
    }
}
