#include "simulation/BaumartenBestandswerte.h"

#include "foundation/ModDatManag.h"
#include "foundation/OpenField.h"
#include "numerics/RegressionModels.h"
#include "platform/Conversions.h"
#include "platform/RuntimeError.h"
#include "simulation/BaumartenKoeffizienten.h"

#include <cmath>
#include <vector>

namespace {

constexpr double basalAreaFactor = 7.853975e-5; // m² per cm² of squared diameter: pi / 40000
constexpr std::int16_t dominantTreesPerHectare = 100;

// Coefficients a, b, c, p, q of both stand functions: b * x^c * exp(a*x) * y^p * exp(q*z).
// First function: x = dg, y = z = basal area of the stand.
constexpr std::array<SpeciesCoefficientSet<5>, 3> function2Sets {{
    {{u"Fi", u"FI", u"fI"}, {-0.0198, 0.600165, 1.28954, -0.08783, 0.006516}},
    {{u"Ta", u"TA", u"tA"}, {-0.0105, 0.507521, 1.02806, 0.219085, -0.00341}},
    {{u"Bu", u"BU", u"bU"}, {0.023752, 1.098453, 0.238375, 0.575561, -0.0107}},
}};
// Second function: x = dominant diameter, y = dg, z = value of the first function.
constexpr std::array<SpeciesCoefficientSet<5>, 3> function1Sets {{
    {{u"Fi", u"FI", u"fI"}, {-0.0256, 1.522841, 1.186, -0.44386, 0.03896}},
    {{u"Ta", u"TA", u"tA"}, {-0.010609, 0.946257, 0.941487, 0.000053, 0.011853}},
    {{u"Bu", u"BU", u"bU"}, {-0.04652, 0.545851, 1.070367, 0.237939, 0.034186}},
}};

// The stand function of the key's set; 0 for a key without a set.
float standFunction(const std::array<SpeciesCoefficientSet<5>, 3> &sets, const QString &key, double x,
                    double y, double z)
{
    const std::array<double, 5> *set = coefficientSetFor(sets, key);
    if (!set)
        return 0.0f;
    const auto [a, b, c, p, q] = *set;
    return CSng(b * checkedPower(x, c) * checkedExp(a * x) * checkedPower(y, p) * checkedExp(q * z));
}

} // namespace

void wm_BArtWerteSet(const VbArray<baum> &Baum, Bestand &yBestand)
{
    const int nBArt = yBestand.nBArt;
    std::vector<std::int16_t> trees(static_cast<size_t>(std::max(nBArt, 0)) + 1, 0);
    yBestand.GflGesamt = 0.0f;
    for (int i = 1; i <= nBArt; ++i) {
        const QString &key = yBestand.KeyBArt(i);
        float squares = 0.0f;
        std::int16_t count = 0;
        for (int t = 1; t <= yBestand.nSimBaum; ++t) {
            const baum &tree = Baum(t);
            if (treeState::takesPart(tree.iZustand) && tree.Baumart == key) {
                count = CInt(count + 1.0);
                squares = static_cast<float>(squares + static_cast<double>(tree.BHD) * tree.BHD);
            }
        }
        // A species without a tree has no mean diameter; its values stay 0.
        yBestand.dgBArt(i)
            = count > 0 ? static_cast<float>(std::sqrt(static_cast<double>(squares) / count)) : 0.0f;
        double area = squares * basalAreaFactor;
        if (gProgSet.bxInHektar)
            area = Divide(area, yBestand.aktFeldgroesse);
        yBestand.GflBArt(i) = CSng(area);
        yBestand.GflGesamt = CSng(static_cast<double>(yBestand.GflGesamt) + yBestand.GflBArt(i));
        trees[static_cast<size_t>(i)] = count;
    }

    // The stand functions need the basal area of the whole stand.
    for (int i = 1; i <= nBArt; ++i) {
        if (trees[static_cast<size_t>(i)] == 0) {
            yBestand.Fkt2BArt(i) = 0.0f;
            yBestand.BHDoBArt(i) = 0.0f;
            yBestand.Fkt1BArt(i) = 0.0f;
            continue;
        }
        const auto species = static_cast<std::int16_t>(i);
        wm_BArtFunktion2(species, yBestand);
        wm_BArtBHDoSet(species, Baum, yBestand);
        wm_BArtFunktion1(species, yBestand);
    }
}

void wm_BArtFunktion2(std::int16_t i, Bestand &yBestand)
{
    const double G = yBestand.GflGesamt;
    yBestand.Fkt2BArt(i) = standFunction(function2Sets, yBestand.KeyBArt(i), yBestand.dgBArt(i), G, G);
}

void wm_BArtFunktion1(std::int16_t i, Bestand &yBestand)
{
    yBestand.Fkt1BArt(i) = standFunction(function1Sets, yBestand.KeyBArt(i), yBestand.BHDoBArt(i),
                                         yBestand.dgBArt(i), yBestand.Fkt2BArt(i));
}

void wm_BArtBHDoSet(std::int16_t i, const VbArray<baum> &Baum, Bestand &yBestand)
{
    Bestand species;
    VbArray<baum> speciesTrees;
    wm_BArtBaumDatGet(i, yBestand, species, Baum, speciesTrees);
    std::int16_t m = 0;
    yBestand.BHDoBArt(i) = FNBest_BHDo(species, speciesTrees, dominantTreesPerHectare, m);
}

void wm_BArtBaumDatGet(std::int16_t i, const Bestand &yBestand, Bestand &xBestand, const VbArray<baum> &Baum,
                       VbArray<baum> &xBaum)
{
    const int n = yBestand.nSimBaum;
    const QString key = yBestand.KeyBArt(i);
    xBestand = yBestand;
    xBaum.ReDim(0, n);
    std::int16_t count = 0;
    for (int t = 1; t <= n; ++t) {
        const baum &tree = Baum(t);
        if (tree.Baumart != key)
            continue;
        ++count;
        xBaum(count).iZustand = tree.iZustand;
        xBaum(count).BHD = tree.BHD;
    }
    xBestand.nSimBaum = count;
}

float FNBest_BHDo(const Bestand &xBestand, const VbArray<baum> &xBaum, std::int16_t z, std::int16_t &m)
{
    m = CInt(static_cast<float>(z) * xBestand.aktFeldgroesse);
    const int n = xBestand.nSimBaum;
    float W = 0.0f;
    float M = 0.0f;
    for (int j = 0; W < m && j < n; ++j) {
        const baum &tree = xBaum(n - j); // the largest tree not yet taken
        const float w = FnSngMin(treeState::weight(tree.iZustand), static_cast<float>(m) - W);
        FNBest_Hilfswert(static_cast<float>(static_cast<double>(tree.BHD) * tree.BHD), M, w, W);
    }
    if (M < 0.0f)
        raiseError(vbErr::InvalidCall);
    return static_cast<float>(std::sqrt(static_cast<double>(M)));
}

void FNBest_Hilfswert(float x, float &M, float w, float &W)
{
    W = static_cast<float>(static_cast<double>(W) + w);
    // A tree of weight 0 (not in the stand) leaves the mean as it is, even before the first weighted one.
    if (w == 0.0f)
        return;
    M = static_cast<float>(M + Divide((static_cast<double>(x) - M) * w, W));
}
