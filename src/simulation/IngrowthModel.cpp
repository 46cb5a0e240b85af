#include "simulation/IngrowthModel.h"

#include "foundation/OpenField.h"
#include "foundation/SurveyRecords.h"
#include "numerics/RegressionModels.h"
#include "platform/Conversions.h"
#include "platform/Random.h"
#include "platform/RuntimeError.h"
#include "platform/VectorState.h"

#include <QStringView>
#include <array>
#include <cmath>

namespace {

// The coefficients of one species' model tree. Forms whose terms differ between the species are held
// with a coefficient 0 for a missing term; adding 0 changes no result.
struct ModelTreeSet
{
    QStringView key;
    // Size value in period 1: a1 * e^(a3*Fs + a2*A + a4*Gs + a5*z1 + a6*z2).
    std::array<double, 6> a;
    // Increment: (x^p * f) * e^(gs*Gs + age*A + z1*z1 + z2*z2), as {p, f, gs, age, z1, z2}.
    std::array<double, 6> increment;
    // Second size value: age*A + c + g*G + (share*Gs)/G*100 + fs*Fs + z1*z1 + z2*z2, in this order.
    std::array<double, 7> second;
    // Curve H(x) = (h1 + h2*Gs + h3*z2) * e^((h5*z1 + h4) / (h7*z1 + h6 + x)).
    std::array<double, 7> h;
    // Ingrowth limit e^(g2*d + g1 + g3*d² + g4*G + (g5*Gs)/G*100 + g6*X + g7*A + g8*z1 + g9*z2).
    std::array<double, 9> g;
    bool g6OfStandFunction; // X is Fkt2BArt, else dgBArt
};

constexpr std::array<ModelTreeSet, 2> modelTreeSets {{
    {u"Fi",
     {0.010319, 0.019201, -0.013257, -0.057848, 0.439436, 0.005086},
     {1.532137, 3.83709, 0.0, -0.034394, -0.106715, -0.008671},
     {0.055466, -1.066791, -0.076097, -0.012626, -0.040544, 0.5664, 0.0},
     {22.63098, 0.22193, -0.03148, 2.81673, -0.99739, -1.43632, 0.23491},
     {13.55, -2.849, 0.2107, 0.01081, 0.01284, 0.01585, -0.01145, -0.2925, -0.006603},
     false},
    {u"Ta",
     {1.511219, 0.043528, -0.024751, -0.03907, 0.135153, -0.008643},
     {1.165294, 22.152428, -0.014261, -0.043393, -0.24308, -0.003995},
     {0.14711, -1.175283, -0.095825, 0.008781, -0.080908, 0.800044, -0.020823},
     {1.50045, 0.37338, 0.3293, -28.75548, 1.08602, 5.66894, -0.24331},
     {5.566, -1.392, 0.1281, 0.02057, 0.01139, 0.02754, -0.03721, 0.1541, 0.01375},
     true},
}};

// The set of the key compared exactly; nullptr for any other key.
const ModelTreeSet *modelTreeSet(const QString &key)
{
    for (const ModelTreeSet &set : modelTreeSets)
        if (key == set.key)
            return &set;
    return nullptr;
}

// The zero set stands for a key without coefficients.
const ModelTreeSet &coefficientsOf(const QString &key)
{
    static const ModelTreeSet none {};
    const ModelTreeSet *set = modelTreeSet(key);
    return set ? *set : none;
}

// The inverse form of the curve at the class value h, or the error that makes it undefined there.
ModelValue inverseCurve(const ModelTreeSet &set, float h, float Gs, double z1, double z2)
{
    const auto &c = set.h;
    const double scale = c[1] * Gs + c[0] + c[2] * z2;
    if (scale == 0.0)
        return {0.0, vbErr::DivisionByZero};
    const double ratio = h / scale;
    if (!(ratio > 0.0))
        return {0.0, vbErr::InvalidCall};
    const double denominator = cleanMath::log(ratio) - (c[6] * z1 + c[5]);
    if (denominator == 0.0)
        return {0.0, vbErr::DivisionByZero};
    const double value = (c[4] * z1 + c[3]) / denominator;
    if (!std::isfinite(value))
        return {0.0, vbErr::Overflow};
    return {value, 0};
}

} // namespace

void wm_EinzelbaumModell(std::int16_t iProg, Bestand &B, VbArray2<Nutzung> &xNTZDat)
{
    float factor = 0.0f;
    if (iProg == 1) {
        factor = 1.2f;
        gWmBaum.ReDim(0, B.nBArt);
    }
    double z1 = 0.0;
    double z2 = 0.0;
    wm_EBZufallSet(z1, z2);
    if (B.GflGesamt == 0.0f)
        return; // no basal area, no species share: the ingrowth stays as it is

    for (int i = 1; i <= B.nBArt; ++i) {
        const auto s = static_cast<std::int16_t>(i);
        if (!modelTreeSet(B.KeyBArt(s))) {
            B.nEbStufBArt(s) = 0; // no coefficients: the curve would be undefined
            continue;
        }
        wm_EBFunktion1(iProg, s, B, z1, z2);
        wm_EBFunktion4(s, B, z1, z2);
        wm_EBFunktion2(s, B, z1, z2);
        VbArray<float> limits;
        wm_EBFunktion3(s, B, z1, z2, limits);
        Nutzung &N = xNTZDat(iProg, s);
        for (int k = 1; k <= B.nEbStufBArt(s); ++k) {
            const float target = CSng(static_cast<double>(factor) * N.nPlwk(k));
            N.nEinw(k) = target > limits(k) ? limits(k) : target;
        }
    }
}

void wm_EBZufallSet(double &z1, double &z2)
{
    z1 = static_cast<double>(Rnd()) * 1.14 + 10.38;
    z2 = static_cast<double>(Rnd()) * 23.15 + 125.71;
}

void wm_EBFunktion1(std::int16_t iProg, std::int16_t s, const Bestand &B, double z1, double z2)
{
    baum &tree = gWmBaum(s);
    if (iProg == 1) {
        const auto &a = coefficientsOf(B.KeyBArt(s)).a;
        const double exponent
            = a[2] * B.Fkt2BArt(s) + a[1] * B.WmAlter + a[3] * B.GflBArt(s) + a[4] * z1 + a[5] * z2;
        tree.EbGroesse1 = CSng(a[0] * checkedExp(exponent));
        return;
    }
    wm_EBKoeff1(s, B, z1, z2);
    tree.EbGroesse1 = CSng(static_cast<double>(tree.EbZuwachs1) + tree.EbGroesse1);
}

void wm_EBKoeff1(std::int16_t s, const Bestand &B, double z1, double z2)
{
    const ModelTreeSet *set = modelTreeSet(B.KeyBArt(s));
    if (!set)
        return;
    baum &tree = gWmBaum(s);
    const auto &c = set->increment;
    const double exponent = c[2] * B.GflBArt(s) + c[3] * B.WmAlter + c[4] * z1 + c[5] * z2;
    tree.EbZuwachs1 = CSng(checkedPower(tree.EbGroesse1, c[0]) * c[1] * checkedExp(exponent));
}

void wm_EBFunktion4(std::int16_t s, const Bestand &B, double z1, double z2)
{
    const ModelTreeSet *set = modelTreeSet(B.KeyBArt(s));
    if (!set)
        return;
    const auto &c = set->second;
    const double G = B.GflGesamt;
    const double value = c[0] * B.WmAlter + c[1] + c[2] * G + Divide(c[3] * B.GflBArt(s), G) * 100
        + c[4] * B.Fkt2BArt(s) + c[5] * z1 + c[6] * z2;
    gWmBaum(s).EbGroesse2 = CSng(value);
}

void wm_EBFunktion2(std::int16_t s, const Bestand &B, double z1, double z2)
{
    const auto &c = coefficientsOf(B.KeyBArt(s)).h;
    const double scale = c[0] + c[1] * B.GflBArt(s) + c[2] * z2;
    const double numerator = c[4] * z1 + c[3];
    const double offset = c[6] * z1 + c[5];
    auto curve = [&](double x) { return CSng(scale * checkedExp(Divide(numerator, offset + x))); };
    baum &tree = gWmBaum(s);
    tree.BHD = curve(tree.EbGroesse1);
    tree.EbWert2 = curve(tree.EbGroesse2);
}

float wm_EBFunktion3Log(std::int16_t s, float h, const Bestand &B, double z1, double z2)
{
    const ModelValue v = inverseCurve(coefficientsOf(B.KeyBArt(s)), h, B.GflBArt(s), z1, z2);
    if (!v.ok())
        raiseError(v.error);
    return CSng(v.value);
}

void wm_EBFunktion3(std::int16_t s, Bestand &B, double z1, double z2, VbArray<float> &limits)
{
    limits.ReDim(0, B.nStuf);
    const baum &tree = gWmBaum(s);
    const float hMax = tree.EbWert2 > tree.BHD ? tree.EbWert2 : tree.BHD;
    const auto w = static_cast<float>(gBestand.StufBreite);
    // The model classes index the limits and the classes of the plan record: at most B.nStuf.
    double n = std::nearbyint(static_cast<float>(Divide(hMax, w)));
    if (n > B.nStuf)
        n = B.nStuf;
    B.nEbStufBArt(s) = CInt(n);
    if (B.nEbStufBArt(s) <= 0)
        return;

    const ModelTreeSet *set = modelTreeSet(B.KeyBArt(s));
    if (!set)
        return; // no formula: the limits stay 0
    const auto &g = set->g;
    const double G = B.GflGesamt;
    const double Gs = B.GflBArt(s);
    const double sixth = set->g6OfStandFunction ? B.Fkt2BArt(s) : B.dgBArt(s);
    for (int k = 1; k <= B.nEbStufBArt(s); ++k) {
        const float h = CSng((k + 0.5) * w);
        const ModelValue model = inverseCurve(*set, h, B.GflBArt(s), z1, z2);
        if (!model.ok())
            continue; // undefined model value: no ingrowth in this class
        const double d = CSng(model.value);
        const double exponent = g[1] * d + g[0] + g[2] * (d * d) + g[3] * G + Divide(g[4] * Gs, G) * 100
            + g[5] * sixth + g[6] * B.WmAlter + g[7] * z1 + g[8] * z2;
        limits(k) = CSng(checkedExp(exponent));
    }
}
