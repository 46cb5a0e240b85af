#include "simulation/TransitionSimulation.h"

#include "foundation/ClassLimit.h"
#include "foundation/ModDatManag.h"
#include "foundation/SimulatedCoefficients.h"
#include "numerics/CurveFits.h"
#include "numerics/RegressionModels.h"
#include "platform/Conversions.h"
#include "platform/Random.h"
#include "platform/RuntimeError.h"
#include "simulation/BaumartenBestandswerte.h"
#include "simulation/IngrowthModel.h"
#include "simulation/SimulatedStand.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int treesPerClass = 100;
constexpr int copiedMoves = 10; // moves of 0 to 9 classes reach the coefficients
constexpr double years = 5.0; // one forecast period

// A product of finite factors can still leave the double range; the original raises overflow there.
double finiteOrOverflow(double value)
{
    if (!std::isfinite(value))
        raiseError(vbErr::Overflow);
    return value;
}

// The sign of a random deviation: +1 when the draw times 10, as a single, is above 5.
int randomSign()
{
    return Rnd() * 10.0f > 5.0f ? 1 : -1;
}

// Makes ysMXCoe cover nStuf classes (at least the entries 0 to 10 of moves) and every species of the
// field, keeping what it holds, and clears the slice of species iBArt.
void prepareCoefficientTable(VbArray3<double> &ysMXCoe, int nStuf, int nBArt, int iBArt)
{
    const int moves = std::max(nStuf + 2, copiedMoves);
    const int classes = nStuf + 2;
    if (!ysMXCoe.isAllocated() || ysMXCoe.UBound(1) < moves || ysMXCoe.UBound(2) < classes
        || ysMXCoe.UBound(3) < nBArt) {
        VbArray3<double> grown(0, moves, 0, classes, 0, nBArt);
        if (ysMXCoe.isAllocated()) {
            for (int s = 0; s <= std::min(moves, ysMXCoe.UBound(1)); ++s)
                for (int k = 0; k <= std::min(classes, ysMXCoe.UBound(2)); ++k)
                    for (int i = 0; i <= std::min(nBArt, ysMXCoe.UBound(3)); ++i)
                        grown(s, k, i) = ysMXCoe(s, k, i);
        }
        ysMXCoe = std::move(grown);
    }
    for (int s = 0; s <= ysMXCoe.UBound(1); ++s)
        for (int k = 0; k <= ysMXCoe.UBound(2); ++k)
            ysMXCoe(s, k, iBArt) = 0.0;
}

// The class mid diameters of the simulation grid of species i: from the field's lower limit of the
// species (the tree-list builder has replaced the record's own by the smallest simulated diameter), for
// the classes the start trees are drawn in.
void rebuildSpeciesGrid(Bestand &B, int i)
{
    B.mBHD(1) = gBestand.BArtDMin(i) + B.StufBreite * 0.5;
    for (int k = 2; k <= std::min<int>(B.nStuf, maxClasses); ++k)
        B.mBHD(k) = B.StufBreite + B.mBHD(k - 1);
}

} // namespace

void wm_MXCoefSimulation(std::int16_t iProg, VbArray2<Nutzung> &xNTZDat, VbArray<mxParameter> &xMXCoef)
{
    xMXCoef.ReDim(0, gBestand.nBArt);
    Bestand B = gBestand;

    VbArray<baum> trees;
    wm_StufenZufallSet(iProg, xNTZDat, trees, B);
    wm_BaumGflSet(trees, B);
    wm_BArtWerteSet(trees, B);
    FnWmModellAufruf(iProg, xNTZDat, B);
    wm_BaumFunktionSet(trees, B);

    VbArray3<double> ysMXCoe;
    for (int i = 1; i <= B.nBArt; ++i) {
        VbArray<double> x(0, B.nSimBaum);
        VbArray<double> y(0, B.nSimBaum);
        int n = 0;
        for (int t = 1; t <= B.nSimBaum; ++t) {
            const baum &tree = trees(t);
            if (tree.Baumart == B.KeyBArt(i)) {
                ++n;
                x(n) = tree.BHD;
                y(n) = tree.WmZuwachs;
            }
        }
        // A fresh record per species: a species the fit cannot use keeps the zero function (its trees
        // stay in their classes) instead of growing by the species before it.
        Regression fitted;
        fitted.ndat = CInt(n);
        fitted.np = 3;
        FnHugershoffFit(x, y, fitted);

        rebuildSpeciesGrid(B, i);
        const auto species = static_cast<std::int16_t>(i);
        wm_MXBaumSimulation(species, B, fitted, ysMXCoe);

        mxParameter &coefficients = xMXCoef(i);
        for (int k = 1; k <= gBestand.nStuf; ++k)
            for (int s = 0; s < copiedMoves; ++s)
                coefficients.coef(k, s + 1) = ysMXCoe(s + 1, k, i);
    }
    storeSimulatedCoefficients(iProg, xMXCoef);
}

void wm_MXBaumSimulation(std::int16_t iBArt, const Bestand &B, const Regression &fitted,
                         VbArray3<double> &ysMXCoe)
{
    const double w = gBestand.StufBreite;

    // Start diameters: 100 trees in every class of the grid, however many stems it holds.
    const int startTrees = std::max<int>(B.nStuf, 0) * treesPerClass;
    std::vector<double> start(static_cast<size_t>(startTrees) + 1, 0.0);
    std::vector<double> end(static_cast<size_t>(startTrees) + 1, 0.0);
    int n = 0;
    for (int k = 1; k <= B.nStuf; ++k) {
        for (int r = 0; r < treesPerClass; ++r) {
            const int g = randomSign();
            ++n;
            const float r2 = Rnd();
            start[static_cast<size_t>(n)] = g * 0.5 * B.StufBreite * static_cast<double>(r2) + B.mBHD(k);
        }
    }

    // One five-year step by the fitted annual increment, with a deviation of up to 5 %.
    const double a = fitted.coef(1);
    const double b = fitted.coef(2);
    const double c = fitted.coef(3);
    double dMax = 0.0;
    for (int t = 1; t <= n; ++t) {
        const double d = start[static_cast<size_t>(t)];
        const int g = randomSign();
        const double inc = finiteOrOverflow(checkedPower(d, b) * (a * years) * checkedExp(d * c));
        const float r2 = Rnd();
        const double f = g * 0.05 * static_cast<double>(r2);
        const double grown = finiteOrOverflow((f + 1.0) * inc + d);
        end[static_cast<size_t>(t)] = grown;
        if (d > dMax)
            dMax = d;
        if (grown > dMax)
            dMax = grown;
    }

    // Widen the field's grid to the largest diameter reached.
    dMax = dMax + w / 2.0;
    const std::int16_t m = limitClassCount(std::nearbyint(Divide(dMax, w)));
    if (m > gBestand.nStuf) {
        gBestand.nStuf = m;
        for (int k = 2; k <= m; ++k)
            gBestand.mBHD(k) = w + gBestand.mBHD(k - 1);
    }

    // The class of the species' upper limit, where every larger diameter counts, may lie above the
    // grid: the counts reach it too.
    const float lower = gBestand.BArtDMin(iBArt);
    const float upper = gBestand.BArtDMax(iBArt);
    const auto width = static_cast<float>(w);
    float top = upper;
    const int classes = std::max<int>(gBestand.nStuf + 2, XKlasse(lower, upper, width, top));
    VbArray<std::int16_t> count(0, classes);
    VbArray2<double> moved(0, classes, 0, classes); // (end class, start class)
    prepareCoefficientTable(ysMXCoe, gBestand.nStuf, gBestand.nBArt, iBArt);

    for (int t = 1; t <= n; ++t) {
        float d0 = CSng(start[static_cast<size_t>(t)]);
        const std::int16_t k0 = XKlasse(lower, upper, width, d0);
        count(k0) = CInt(count(k0) + 1.0);
        float d1 = CSng(end[static_cast<size_t>(t)]);
        const std::int16_t k1 = XKlasse(lower, upper, width, d1);
        if (k1 > 0)
            moved(k1, k0) += 1.0;
    }

    const int nStuf = gBestand.nStuf;
    // A grid held at 40 classes has no class for the trees that grow beyond its last: they stay counted
    // there, so that the projection loses none of them.
    if (nStuf == maxClasses)
        for (int from = 1; from <= nStuf; ++from)
            for (int to = nStuf + 1; to <= classes; ++to) {
                moved(nStuf, from) += moved(to, from);
                moved(to, from) = 0.0;
            }
    for (int from = 1; from <= nStuf; ++from) {
        for (int to = 1; to <= nStuf; ++to) {
            if (count(from) > 0)
                moved(to, from) = moved(to, from) / count(from);
            else
                moved(to, from) = to == from ? 1.0 : 0.0; // a class without trees keeps its trees
        }
    }
    // Moves to a lower class, and beyond the grid, reach no coefficient.
    for (int from = 1; from <= nStuf; ++from)
        for (int to = from; to <= nStuf; ++to)
            if (moved(to, from) > 0.0)
                ysMXCoe(to - from + 1, from, iBArt) = moved(to, from);
}

void FnWmModellAufruf(std::int16_t iProg, VbArray2<Nutzung> &xNTZDat, Bestand &B)
{
    if (iProg == 1)
        gPlanParameter.WmFaktor = B.GflGesamt;
    switch (gPlanParameter.WmModell) {
    case 1:
        FnWmModell1Set(iProg, xNTZDat, B);
        break;
    case 2:
        FnWmModell2Set(iProg, xNTZDat, B);
        break;
    default:
        break;
    }
}

void FnWmModell1Set(std::int16_t iProg, VbArray2<Nutzung> &xNTZDat, const Bestand &B)
{
    const float G = B.GflGesamt;
    if (G == 0.0f) {
        // Without basal area there is no share to estimate from.
        for (int i = 1; i <= B.nBArt; ++i)
            xNTZDat(iProg, i).nEinw(1) = 0.0f;
        return;
    }
    // F rises above 1.1 when the stand has lost basal area since period 1.
    const float rel = CSng(Divide(static_cast<double>(gPlanParameter.WmFaktor) - G, G));
    const float F = CSng(rel + 1.1);
    for (int i = 1; i <= B.nBArt; ++i) {
        const double Gi = B.GflBArt(i);
        const double share = static_cast<float>(Gi / G);
        // The first species has constants of its own; every later one takes those of the second.
        float E1 = 0.0f;
        float E2 = 0.0f;
        if (i == 1) {
            E1 = CSng(Gi * 10.8 / 9.05);
            E2 = CSng(share * 100 * 10.8 / 30);
        } else {
            E1 = CSng(Gi * 15.3 / 21.3);
            E2 = CSng(share * 100 * 15.3 / 70);
        }
        float &ingrowth = xNTZDat(iProg, i).nEinw(1);
        if (ingrowth == 0.0f)
            ingrowth = CSng((static_cast<double>(E2) + E1) * F / 2);
        else
            ingrowth = CSng((static_cast<double>(E1) + ingrowth + E2) * F / 3);
    }
}

void FnWmModell2Set(std::int16_t iProg, VbArray2<Nutzung> &xNTZDat, Bestand &B)
{
    // The lowest occupied class of the first species that has stems.
    std::int16_t D = 0;
    bool found = false;
    for (int i = 1; i <= B.nBArt && !found; ++i) {
        const Nutzung &N = xNTZDat(iProg, i);
        for (int k = 1; k <= B.nStuf && !found; ++k) {
            if (N.nRBHD(k) > 0.0f) {
                D = CInt(N.mBHD(k));
                found = true;
            }
        }
    }
    if (D >= 6) {
        const int baseAge = D < 10 ? 40 : D < 20 ? 25 : 0;
        B.WmAlter = CInt(static_cast<double>(iProg) * gProgSet.lPrognose + baseAge);
    }
    wm_EinzelbaumModell(iProg, B, xNTZDat);
}
