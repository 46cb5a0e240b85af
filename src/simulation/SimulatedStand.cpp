#include "simulation/SimulatedStand.h"

#include "foundation/OpenField.h"
#include "numerics/RegressionModels.h"
#include "platform/Conversions.h"
#include "platform/Random.h"
#include "simulation/BaumartenKoeffizienten.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr double basalAreaFactor = 7.853975e-5; // m² per cm² of squared diameter: pi / 40000

// Growth function c1 * d^c2 * exp(c3*d + c4*GflGroesser + c5*GflBArt/GflGesamt + c6*Fkt2BArt) per species.
constexpr std::array<SpeciesCoefficientSet<6>, 3> growthSets {{
    {{u"Fi", u"FI", u"fI"},
     {0.054541171, 0.886261954, -0.004717428, -0.016470076, -0.83008575, -0.018249097}},
    {{u"Ta", u"TA", u"tA"}, {0.235981553, 0.09632251, -0.000388966, -0.052127217, 0.122765558, 0.067540506}},
    {{u"Bu", u"BU", u"bU"}, {0.177478477, 0.216854327, 0.001858159, -0.023179016, -4.031964345, 0.033365771}},
}};

// The trees simulated for a class count: the smallest whole number not below it, none for 0 or less.
// (Rounding count + 0.5 halves to even would add a tree to every odd whole count.)
std::int16_t simulatedTreeCount(double count)
{
    if (count <= 0.0)
        return 0;
    return CInt(std::ceil(count));
}

// The shared builder: sources[i] is the class record of species i (a stand table or a plan record),
// counts the member with the tree count of each class. Returns the largest class count.
template<class Record, class Counts>
std::int16_t buildTreeList(const std::vector<const Record *> &sources, Counts Record::*counts,
                           VbArray<baum> &Baum, Bestand &yBestand)
{
    const int nBArt = std::max<int>(yBestand.nBArt, 0);

    // Count pass: the whole list is a 16-bit count, so a larger stand ends here with error 6.
    std::vector<std::vector<std::int16_t>> classTrees(static_cast<size_t>(nBArt) + 1);
    std::int16_t n = 0;
    std::int16_t m = 0;
    for (int i = 1; i <= nBArt; ++i) {
        const Record &source = *sources[static_cast<size_t>(i)];
        std::vector<std::int16_t> &trees = classTrees[static_cast<size_t>(i)];
        trees.assign(static_cast<size_t>(std::max<int>(source.nStuf, 0)) + 1, 0);
        for (int k = 1; k <= source.nStuf; ++k) {
            trees[static_cast<size_t>(k)] = simulatedTreeCount(static_cast<double>((source.*counts)(k)));
            n = CInt(static_cast<double>(n) + trees[static_cast<size_t>(k)]);
        }
        m = std::max(m, source.nStuf);
    }
    yBestand.nStuf = m;
    gBestand.nStuf = m;

    Baum.ReDim(0, n);
    std::vector<std::int16_t> speciesTrees(static_cast<size_t>(nBArt) + 1, 0);
    const double halfWidth = gBestand.StufBreite * 0.5;
    std::int16_t t = 0;
    for (int i = 1; i <= nBArt; ++i) {
        const Record &source = *sources[static_cast<size_t>(i)];
        yBestand.BArtDMin(i) = 100.0f;
        yBestand.BArtDMax(i) = 0.0f;
        for (int k = 1; k <= source.nStuf; ++k) {
            const double mid = source.mBHD(k);
            if (!(mid > 0.0))
                continue; // these trees stay counted: the list ends with empty records
            for (int r = 0; r < classTrees[static_cast<size_t>(i)][static_cast<size_t>(k)]; ++r) {
                t = CInt(t + 1.0);
                baum &tree = Baum(t);
                tree.iZustand = treeState::InStand;
                Rnd(); // drawn and not used; the draws after it depend on it
                const float r2 = Rnd();
                const float r3 = Rnd();
                const int side = r2 * 10.0f > 5.0f ? 1 : -1;
                tree.BHD = CSng(mid + side * static_cast<double>(r3) * halfWidth);
                speciesTrees[static_cast<size_t>(i)] = CInt(speciesTrees[static_cast<size_t>(i)] + 1.0);
                tree.Baumart = yBestand.KeyBArt(i);
                yBestand.BArtDMin(i) = std::min(yBestand.BArtDMin(i), tree.BHD);
                yBestand.BArtDMax(i) = std::max(yBestand.BArtDMax(i), tree.BHD);
            }
        }
    }
    yBestand.nSimBaum = t;
    for (int i = 1; i <= nBArt; ++i)
        yBestand.nSimBaumBArt(i) = speciesTrees[static_cast<size_t>(i)];
    return m;
}

} // namespace

void wm_BaumlisteSet(const VbArray2<Aufnahme> &zAufnahme, VbArray<baum> &Baum, Bestand &yBestand)
{
    const int s = gBestand.nAufn;
    std::vector<const Aufnahme *> sources(static_cast<size_t>(std::max<int>(yBestand.nBArt, 0)) + 1, nullptr);
    for (int i = 1; i <= yBestand.nBArt; ++i)
        sources[static_cast<size_t>(i)] = &zAufnahme(s, i);
    buildTreeList(sources, &Aufnahme::nBHDnDf, Baum, yBestand);
}

void wm_StufenZufallSet(std::int16_t iProg, const VbArray2<Nutzung> &xNTZDat, VbArray<baum> &Baum,
                        Bestand &yBestand)
{
    std::vector<const Nutzung *> sources(static_cast<size_t>(std::max<int>(yBestand.nBArt, 0)) + 1, nullptr);
    for (int i = 1; i <= yBestand.nBArt; ++i)
        sources[static_cast<size_t>(i)] = &xNTZDat(iProg, i);
    const std::int16_t m = buildTreeList(sources, &Nutzung::nRBHD, Baum, yBestand);

    // The field's species limits must reach the top of the period's class grid.
    for (int i = 1; i <= gBestand.nBArt; ++i) {
        const float top = static_cast<float>(gBestand.StufBreite * m) + gBestand.BArtDMin(i);
        if (top > gBestand.BArtDMax(i))
            gBestand.BArtDMax(i) = top;
    }
}

void wm_BaumGflSet(VbArray<baum> &Baum, Bestand &yBestand)
{
    const int n = yBestand.nSimBaum;
    VbArray<baum> work = Baum;
    if (n > 0)
        (void)work(n); // a list shorter than its count is error 9, as indexing it would be

    // The exchange pass over all pairs, on plain arrays. Only diameter and species move; which species
    // lands at each rank among equal diameters depends on this very pass, so it is kept as it is.
    std::vector<float> d(static_cast<size_t>(n) + 1, 0.0f);
    std::vector<int> from(static_cast<size_t>(n) + 1, 0);
    for (int a = 1; a <= n; ++a) {
        d[static_cast<size_t>(a)] = work(a).BHD;
        from[static_cast<size_t>(a)] = a;
    }
    for (int a = 1; a <= n; ++a) {
        float &da = d[static_cast<size_t>(a)];
        for (int b = a + 1; b <= n; ++b) {
            if (d[static_cast<size_t>(b)] < da) {
                std::swap(da, d[static_cast<size_t>(b)]);
                std::swap(from[static_cast<size_t>(a)], from[static_cast<size_t>(b)]);
            }
        }
    }
    std::vector<QString> keys(static_cast<size_t>(n) + 1);
    for (int a = 1; a <= n; ++a)
        keys[static_cast<size_t>(a)] = work(a).Baumart;
    for (int a = 1; a <= n; ++a) {
        work(a).BHD = d[static_cast<size_t>(a)];
        work(a).Baumart = keys[static_cast<size_t>(from[static_cast<size_t>(a)])];
    }

    // Basal area of all later trees, summed in list order and kept as a single after every addition.
    std::vector<double> area(static_cast<size_t>(n) + 1, 0.0);
    for (int b = 1; b <= n; ++b) {
        const double db = d[static_cast<size_t>(b)];
        area[static_cast<size_t>(b)] = basalAreaFactor * (db * db);
    }
    // Each tree's sum is one chain of roundings; running several trees' chains side by side keeps every
    // chain's order (and so its result) while the processor works on them together.
    constexpr int lanes = 8;
    for (int a0 = 1; a0 <= n; a0 += lanes) {
        const int last = std::min(a0 + lanes - 1, n);
        std::array<float, lanes> larger {};
        for (int a = a0; a <= last; ++a)
            for (int b = a + 1; b <= last; ++b)
                larger[static_cast<size_t>(a - a0)]
                    = static_cast<float>(larger[static_cast<size_t>(a - a0)] + area[static_cast<size_t>(b)]);
        for (int b = last + 1; b <= n; ++b) {
            const double add = area[static_cast<size_t>(b)];
            for (float &sum : larger)
                sum = static_cast<float>(sum + add);
        }
        for (int a = a0; a <= last; ++a) {
            work(a).GflGroesser = larger[static_cast<size_t>(a - a0)];
            work(a).RelRang = static_cast<float>(static_cast<double>(a) / n);
        }
    }

    Baum.ReDim(0, n);
    for (int a = 0; a <= n; ++a)
        Baum(a) = std::move(work(a));
}

void wm_BaumFunktionSet(VbArray<baum> &Baum, Bestand &yBestand)
{
    Regression koeff;
    const int n = yBestand.nSimBaum;
    for (int t = 1; t <= n; ++t) {
        baum &tree = Baum(t);
        if (!treeState::takesPart(tree.iZustand))
            continue;
        wm_BArtKoeffSet(tree.Baumart, yBestand, koeff);
        tree.RelRang = static_cast<float>(static_cast<double>(t) / n);
        const std::int16_t j = wm_BArtIndexSuchen(tree.Baumart, yBestand);
        const double d = tree.BHD;
        const double exponent = koeff.coef(3) * d + koeff.coef(4) * tree.GflGroesser
            + koeff.coef(5) * Divide(yBestand.GflBArt(j), yBestand.GflGesamt)
            + koeff.coef(6) * yBestand.Fkt2BArt(j);
        tree.WmZuwachs = CSng(koeff.coef(1) * checkedPower(d, koeff.coef(2)) * checkedExp(exponent));
    }
}

void wm_BArtKoeffSet(const QString &sBArt, const Bestand &, Regression &xKoeff)
{
    const std::array<double, 6> *set = coefficientSetFor(growthSets, sBArt);
    for (int c = 1; c <= 6; ++c)
        xKoeff.coef(c) = set ? (*set)[static_cast<size_t>(c - 1)] : 0.0;
}

std::int16_t wm_BArtIndexSuchen(const QString &sBArt, const Bestand &yBestand)
{
    for (int i = 1; i <= yBestand.nBArt; ++i)
        if (yBestand.KeyBArt(i) == sBArt)
            return static_cast<std::int16_t>(i);
    return 0;
}

std::int16_t wm_BArtIndexGet(const QString &sBArt, const Bestand &yBestand)
{
    return wm_BArtIndexSuchen(sBArt, yBestand);
}
