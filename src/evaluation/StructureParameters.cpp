/*
 * Delivers the single values the structure charts are built from, each for one survey, species and
 * diameter class. The views over years and over diameter ask through FnBPDatGet by parameter; the
 * interrelation asks through FnXDatGet and FnYDatGet, which follow the axes set in gAnalyseWahl.
 * These selectors read a stored table cell or pass on to the getters for stem number, basal area,
 * volume and their increments, which expect the stand tables, periods, class volumes and height
 * curve to be filled already. The captions of the parameters and axes, and the text for surveys
 * without trees, are made here too.
 */
#include "evaluation/StructureParameters.h"

#include "evaluation/HeightCurves.h"
#include "foundation/ErrorTrap.h"
#include "platform/Conversions.h"
#include "platform/VbDate.h"
#include "platform/VbTypes.h"

namespace {

const QString moduleName = QStringLiteral("StructureParameters");

// Basal area of a tree of 1 cm diameter, m².
constexpr double basalAreaFactor = 7.853975e-5;

// Runs a getter's body under its own trap; an error the user leaves gives 0.
template<class T, class F> T traced(const char *procedure, const char *declaration, F &&body)
{
    Trap trap(moduleName, QString::fromLatin1(procedure), traceText(moduleName, declaration));
    T result {};
    // The getters' bodies assign nothing but their result, so a step that is repeated after an
    // error counts nothing twice. Getters nest, each with its own trap: an inner one that ends in
    // an error hands 0 to the outer one, which calculates on with it.
    trap.step([&] { result = body(); });
    return result;
}

} // namespace

// With species pooled every species counts; otherwise only the one whose key equals the chosen
// sBArt. iBArt is the position in the field's species list, not the key itself, hence the lookup
// through KeyBArt.
bool speciesCounts(std::int16_t iBArt)
{
    return gProgSet.bBArtGruppen != vbFalse || gBestand.KeyBArt(iBArt) == gProgSet.sBArt;
}

// Equal survey numbers give the singular sentence with one date, different ones the plural with
// the first and last date.
QString noTreesText(int firstSurvey, int lastSurvey)
{
    const QString first = shortDateText(gBestand.AufnDatum(firstSurvey));
    const QString surveys = firstSurvey == lastSurvey
        ? QStringLiteral("Die Aufnahme vom %1 enthält").arg(first)
        : QStringLiteral("Die Aufnahmen vom %1 bis %2 enthalten")
              .arg(first, shortDateText(gBestand.AufnDatum(lastSurvey)));
    if (gProgSet.bBArtGruppen != vbFalse)
        return surveys + QStringLiteral(" keine Bäume.");
    // The species is named only when the view is limited to one. arg binds to this literal alone,
    // so the dates already inserted are not searched for placeholders again.
    return surveys + QStringLiteral(" keine Bäume der Baumart %1.").arg(gProgSet.sBArt);
}

// The flag bnBHDvDf decides which of the two stem counts is read. Basal area and volume take their
// counts from here, so all three follow the same choice. The species is not checked.
std::int16_t FnBaumzahlGet(std::int16_t iAufn, std::int16_t iBArt, std::int16_t iSt,
                           const VbArray2<Aufnahme> &xAufnahme)
{
    return traced<std::int16_t>("FnBaumzahlGet",
                                "Public Function FnBaumzahlGet(iAufn As Integer, iBArt As Integer, iSt As "
                                "Integer, xAufnahme() As Aufnahme) As Integer",
                                [&] {
                                    const Aufnahme &a = xAufnahme(iAufn, iBArt);
                                    return gProgSet.bnBHDvDf != vbFalse ? a.nBHDvDf(iSt) : a.nBHDnDf(iSt);
                                });
}

double FnGflGet(std::int16_t iAufn, std::int16_t iBArt, std::int16_t iSt, const VbArray2<Aufnahme> &xAufnahme)
{
    return traced<double>("FnGflGet",
                          "Public Function FnGflGet(iAufn As Integer, iBArt As Integer, iSt As Integer, "
                          "xAufnahme() As Aufnahme) As Double",
                          [&] {
                              const double n = FnBaumzahlGet(iAufn, iBArt, iSt, xAufnahme);
                              const double d = xAufnahme(iAufn, iBArt).mBHD(iSt);
                              // Class diameter squared times the stem count: 10 trees of 20 cm
                              // give 7.853975e-5 * 10 * 400 = 0.314 m².
                              return basalAreaFactor * n * (d * d);
                          });
}

// Stem count times the volume of one tree of the class from gBArtVolDat, which must be computed
// beforehand. Unlike FnGflGet it gives 0 for a species that does not count.
double FnVGet(std::int16_t iAufn, std::int16_t iBArt, std::int16_t iSt, const VbArray2<Aufnahme> &xAufnahme)
{
    return traced<double>("FnVGet",
                          "Public Function FnVGet(iAufn As Integer, iBArt As Integer, iSt As Integer, "
                          "xAufnahme() As Aufnahme) As Double",
                          [&] {
                              if (!speciesCounts(iBArt))
                                  return 0.0;
                              const double n = FnBaumzahlGet(iAufn, iBArt, iSt, xAufnahme);
                              return n * gBArtVolDat(iBArt).vStuf(iSt);
                          });
}

// The basal area one tree gains when its diameter grows by i up to the class diameter D, from D² -
// (D - i)² = (2D - i) * i. With D = 20 and i = 0.5 this is 39.5 * 0.5 = 19.75, the same as 400 -
// 380.25, times the basal area factor. The stem count does not enter.
double FniGflGet(std::int16_t iAufn, std::int16_t iBArt, std::int16_t iSt,
                 const VbArray2<Aufnahme> &xAufnahme, const VbArray2<Period> &xPeriod)
{
    return traced<double>("FniGflGet",
                          "Public Function FniGflGet(iAufn As Integer, iBArt As Integer, iSt As Integer, "
                          "xAufnahme() As Aufnahme, xPeriod() As Period) As Double",
                          [&] {
                              const float i = xPeriod(iAufn, iBArt).iR(iSt);
                              // 2 * D is a 16-bit product; the difference is taken in single precision.
                              const std::int16_t twoD = CInt(2.0 * xAufnahme(iAufn, iBArt).mBHD(iSt));
                              const float width = float(twoD) - i;
                              return double(width) * basalAreaFactor * double(i);
                          });
}

// The volume increment is built from the basal area and height of a single tree, without its stem
// count. Diameters come from the field's grid in gBestand, as no stand table is passed in.
double FniVGet(std::int16_t iAufn, std::int16_t iBArt, std::int16_t iSt, const VbArray2<Period> &xPeriod)
{
    return traced<double>(
        "FniVGet",
        "Public Function FniVGet(iAufn As Integer, iBArt As Integer, iSt As Integer, xPeriod() As Period) "
        "As Double",
        [&] {
            if (!speciesCounts(iBArt))
                return 0.0;
            const double i = xPeriod(iAufn, iBArt).iR(iSt);
            // Without growth there is no increment, whatever the curve does at this diameter.
            if (i == 0.0)
                return 0.0;
            const double d = gBestand.mBHD(iSt);
            // The one curve gHkGes serves every species and survey here, unlike the over-diameter
            // view, which reads a curve per survey and species from gHkFunktion.
            const double h = heightCurveValue(gHkGes, d);
            const double g = basalAreaFactor * d * d;
            const double dh = h - heightCurveValue(gHkGes, d - i);
            const double dg = basalAreaFactor * (2.0 * d + i) * i;
            // This is (g + dg) * (h + dh) - g * h multiplied out: the change of the product of
            // basal area and height when both grow.
            return dg * h + g * dh + dg * dh;
        });
}

// Apart from the volume, no value is checked for its species here; the views call speciesCounts
// before they add a value up.
double FnBPDatGet(std::int16_t iAufn, std::int16_t iBArt, std::int16_t iSt,
                  structureParameter::Parameter BPID, const VbArray2<Aufnahme> &zAufnahme,
                  const VbArray2<Period> &zPeriod)
{
    return traced<double>(
        "FnBPDatGet",
        "Public Function FnBPDatGet(iAufn As Integer, iBArt As Integer, iSt As Integer, BPID As Integer, "
        "zAufnahme() As Aufnahme, zPeriod() As Period) As Double",
        [&]() -> double {
            // A single survey has no period behind it, so harvest values then come from the stand
            // table instead.
            const bool oneSurvey = gBestand.nAufn == 1;
            switch (BPID) {
            case structureParameter::TreeCount:
                return FnBaumzahlGet(iAufn, iBArt, iSt, zAufnahme);
            case structureParameter::BasalArea:
                return FnGflGet(iAufn, iBArt, iSt, zAufnahme);
            case structureParameter::CumulativeBasalArea:
                // The stored value already holds the classes above and, with species pooled, all
                // species. The calendar year view therefore takes the largest value of a strength
                // class instead of a sum.
                return zAufnahme(iAufn, iBArt).cmGfl(iSt);
            case structureParameter::Volume:
                return FnVGet(iAufn, iBArt, iSt, zAufnahme);
            case structureParameter::DiameterIncrement:
                return zPeriod(iAufn, iBArt).iR(iSt);
            case structureParameter::AnnualHarvest:
                return zPeriod(iAufn, iBArt).iNTZ(iSt);
            case structureParameter::IngrowthRate:
                return zPeriod(iAufn, iBArt).rEW(iSt);
            case structureParameter::HarvestRate:
                // With one survey the result is a stem count, not a rate. The cast gives both
                // branches the same type.
                return oneSurvey ? double(zAufnahme(iAufn, iBArt).nNTZ(iSt))
                                 : zPeriod(iAufn, iBArt).rNTZ(iSt);
            // The trees that left the stand, which the over-diameter view turns into its leaving
            // stock: 3 harvested and 2 dead trees give 5. With one survey only the harvested trees
            // are known.
            case structureParameter::LeavingTrees: {
                if (oneSurvey)
                    return zAufnahme(iAufn, iBArt).nNTZ(iSt);
                const Period &p = zPeriod(iAufn, iBArt);
                return CInt(double(p.nNutz(iSt)) + double(p.nMort(iSt)));
            }
            case structureParameter::None:
            case structureParameter::Height: // heights and h/d come from the height curves
            case structureParameter::HeightDiameterRatio:
                break;
            }
            return 0.0;
        });
}

// iSk and xPeriod have no effect on the result; they keep the parameter list parallel to
// FnYDatGet, so interrelationPairs calls both alike. It skips species that do not count before it
// calls.
double FnXDatGet(std::int16_t iSt, std::int16_t iSk, std::int16_t iAufn, std::int16_t iBArt,
                 const VbArray2<Aufnahme> &xAufnahme, const VbArray2<Period> &xPeriod)
{
    Q_UNUSED(iSk);
    Q_UNUSED(xPeriod);
    return traced<double>(
        "FnXDatGet",
        "Public Function FnXDatGet(iSt As Integer, iSk As Integer, iAufn As Integer, iBArt As Integer, "
        "xAufnahme() As Aufnahme, xPeriod() As Period) As Double",
        [&]() -> double {
            switch (gAnalyseWahl.xWert) {
            case interrelationX::Diameter:
                return xAufnahme(iAufn, iBArt).mBHD(iSt);
            case interrelationX::BasalArea:
                return FnGflGet(iAufn, iBArt, iSt, xAufnahme);
            case interrelationX::Volume:
                return FnVGet(iAufn, iBArt, iSt, xAufnahme);
            case interrelationX::CumulativeBasalArea:
                return xAufnahme(iAufn, iBArt).cmGfl(iSt);
            case interrelationX::None:
                break;
            }
            return 0.0;
        });
}

// The counterpart of FnXDatGet for the same cell; ix is the diameter class. A 0, be it from a
// class without growth or from an error, still makes a stored pair, but the chart draws only pairs
// with both values above 0.
double FnYDatGet(std::int16_t ix, std::int16_t iSk, std::int16_t iAufn, std::int16_t iBArt,
                 const VbArray2<Aufnahme> &xAufnahme, const VbArray2<Period> &xPeriod)
{
    Q_UNUSED(iSk);
    return traced<double>(
        "FnYDatGet",
        "Public Function FnYDatGet(ix As Integer, iSk As Integer, iAufn As Integer, iBArt As Integer, "
        "xAufnahme() As Aufnahme, xPeriod() As Period) As Double",
        [&]() -> double {
            switch (gAnalyseWahl.yWert) {
            case interrelationY::BasalArea:
                return FnGflGet(iAufn, iBArt, ix, xAufnahme);
            case interrelationY::Volume:
                return FnVGet(iAufn, iBArt, ix, xAufnahme);
            case interrelationY::DiameterIncrement:
                return xPeriod(iAufn, iBArt).iR(ix);
            case interrelationY::BasalAreaIncrement:
                return FniGflGet(iAufn, iBArt, ix, xAufnahme, xPeriod);
            case interrelationY::VolumeIncrement:
                return FniVGet(iAufn, iBArt, ix, xPeriod);
            case interrelationY::IngrowthRate:
                return xPeriod(iAufn, iBArt).rEW(ix);
            case interrelationY::None:
                break;
            }
            return 0.0;
        });
}

void BSABPTextSet()
{
    Trap trap(moduleName, QStringLiteral("BSABPTextSet"),
              QStringLiteral("[StructureParameters] Public Sub BSABPTextSet()"));
    // The parameter captions leave their unit parenthesis open: the chart closes it with its own ending.
    static const char *const parameters[] = {"Baumzahl (N",
                                             "Grundfläche (m²",
                                             "Kum. Grundfläche (m²",
                                             "Höhen (m",
                                             "h/d",
                                             "Volumen (m³",
                                             "Jährlicher Durchmesserzuwachs (cm",
                                             "Jährliche Nutzung (N",
                                             "Einwuchsraten (%/Jahr",
                                             "Nutzungsraten (%/Jahr"};
    // Ties the number of captions to the last parameter, so a new parameter without a caption does
    // not compile. The order is not checked and must follow the parameter numbers.
    static_assert(std::size(parameters) == structureParameter::HarvestRate);
    // Captions of the interrelation axes; unlike the parameter captions they carry their closing
    // parenthesis.
    static const char *const xParameters[]
        = {"Durchmesser (cm)", "Grundfläche (m²)", "Volumen (m³)", "Kumulierte Grundfläche (m²/ha)"};
    static const char *const yParameters[]
        = {"Grundfläche (m²/ha)",           "Volumen (m³/ha)",          "Durchmesserzuwachs (cm /Jahr)",
           "Grundflächenzuwachs (m²/Jahr)", "Volumenzuwachs (m³/Jahr)", "Einwuchsraten (%/Jahr)"};
    // Captions are stored from index 1, so the first text, texts[0], lands in captions(1) and
    // element 0 stays empty. The texts hold umlauts and superscripts, hence the reading as UTF-8.
    auto fill = [](VbArray<QString> &captions, const auto &texts) {
        const int n = int(std::size(texts));
        captions.ReDim(0, n);
        for (int i = 1; i <= n; ++i)
            captions(i) = QString::fromUtf8(texts[i - 1]);
    };
    trap.run({[&] { fill(gBPText1, parameters); }, [&] { fill(gBPText2, xParameters); },
              [&] { fill(gBPText3, yParameters); }});
}

// Drops the captions of both interrelation axes; BSABPTextSet has to fill them again before they
// are read by index. The parameter captions in gBPText1 stay.
void resetStructureParameters()
{
    gBPText2.Erase();
    gBPText3.Erase();
}
