#pragma once

// The open field's stand, the settings of its runs, the choices of its structure analysis and the flags
// of what is loaded or computed for it.
#include "foundation/Limits.h"
#include "foundation/RunChoices.h"
#include "foundation/SharedChoices.h"
#include "foundation/StructureChoices.h"
#include "platform/Arrays.h"
#include "platform/VbDate.h"

#include <QString>
#include <cstdint>

// The open field.
struct Bestand
{
    QString KeyFeld; // empty when no field is open
    QString KeyKollektiv; // collective key
    std::int16_t PeriodMittel = 0; // mean period length in whole years
    std::int16_t nSimBaum = 0; // trees of the simulated tree list; also: nWmBaum
    float aktFeldgroesse = 0.0f; // plot area (ha) of the survey in work; also: FeldgroesseAktuell
    std::int16_t WmAlter = 0; // age of the model stand of the single-tree ingrowth model
    std::int16_t nBArt = 0; // number of species (or species groups), 0 to 10
    std::int16_t nBArt2 = 0; // entries of the second species list, 0 to 10
    FixedArray<std::int16_t, maxSpecies> nStufBArt; // classes per species (growth simulation)
    FixedArray<std::int16_t, maxSpecies> nEbStufBArt; // model classes per species (growth simulation)
    FixedArray<QString, maxSpecies> KeyBArt;
    FixedArray<QString, maxSpecies> MSTArt; // volume table (Massentafel.KeyMataName) of species i
    FixedArray<std::int16_t, maxSpecies> bMSTArt; // flag: a volume table has been taken for species i
    FixedArray<QString, maxSpecies> KeyBArt2;
    FixedArray<QString, maxSpecies> MSTArt2;
    FixedArray<std::int16_t, maxSpecies> bMSTArt2;
    FixedArray<float, maxSpecies> BArtDMin; // lower limit of the class range of species i, cm
    FixedArray<float, maxSpecies> BArtDMax; // upper limit, cm
    // Species values of the simulated stand (growth simulation), indices 0 to 10.
    FixedRangeArray<float, 0, maxSpecies> dgBArt;
    FixedRangeArray<float, 0, maxSpecies> Fkt2BArt;
    FixedRangeArray<float, 0, maxSpecies> BHDoBArt;
    FixedRangeArray<float, 0, maxSpecies> Fkt1BArt;
    float GflGesamt = 0.0f;
    FixedRangeArray<float, 0, maxSpecies> GflBArt;
    std::int16_t StufBreite = 0; // class width in use, cm
    std::int16_t nStuf = 0; // classes in use, 0 to 40
    FixedArray<double, maxClasses> mBHD; // class mid diameters, cm
    std::int16_t nSTK = 0; // strength classes
    FixedArray<std::int16_t, maxStrengthLimits> STKGrenze; // class s runs from limit s to limit s + 1
    std::int16_t nAufn = 0; // surveys, 0 to 30
    FixedArray<Date, maxSurveys> AufnDatum; // ascending: survey 1 is the earliest
    FixedArray<float, maxSurveys> Feldgroesse; // plot area of survey j, ha
    // Trees of species i in the simulated tree list (indices 0 to 10); also: nBaumBArt.
    FixedRangeArray<std::int16_t, 0, maxSpecies> nSimBaumBArt;

    bool operator==(const Bestand &) const = default;
};

// The settings of a run.
struct GenProgamControlSet
{
    planningMode::Mode KeyiModell = planningMode::None;
    std::int16_t bPlwKurve = 0; // flag: the equilibrium curve is the chosen view
    surveyKind::Kind AufnahmeStatus = surveyKind::None;
    standTableList::List BIDatArt = standTableList::None;
    std::int16_t bPeriodOK = 0; // flag: the periods have been derived
    incrementEstimate::Estimate ZuwachsModus = incrementEstimate::None;
    analysisMode::Mode AuswertModus = analysisMode::None;
    std::int16_t bAufnAktuell = 0; // flag: charts show the selected survey only
    float DMin = 0.0f; // mid diameter of the first class, cm
    float DMax = 0.0f; // upper diameter limit, cm
    std::int16_t BHDk = 0; // class width chosen by the user, cm
    QString sBArt; // species shown when species are not grouped
    std::int16_t nMTListe = 0; // volume tables listed in gMTListe
    std::int16_t bBArtGruppen = 0; // flag: all species together ("Gruppen")
    std::int16_t bHoehenDat = 0; // flag: the field has height data
    std::int16_t bnBHDvDf = 0; // flag: the stand before intervention
    std::int16_t bPlwMittelAufn = 0; // flag: the observed curve is the mean over all surveys
    std::int16_t bxInHektar = 0; // flag: values per hectare
    std::int16_t bPlwAktiv = 0;
    resultForm::Form Darstellung = resultForm::None;
    std::int16_t lPrognose = 0; // years of one forecast period

    bool operator==(const GenProgamControlSet &) const = default;
};

// What a run of the settings shows.
constexpr planningMode::Shown shownResult(const GenProgamControlSet &settings)
{
    return planningMode::shown(settings.KeyiModell, settings.bPlwKurve != 0);
}

// The choices of the structure analysis.
struct BestandStruktur
{
    structureView::View BSAIndex = structureView::None;
    std::int16_t AufnJahr = 0;
    std::int16_t AufnJahrAnf = 0;
    std::int16_t AufnJahrEnd = 0;
    std::int16_t bAufnEinzeln = 0; // flag: one survey rather than a range
    structureParameter::Parameter BPID = structureParameter::None;
    axisScale::Scale XYScale = axisScale::None; // also: XYSkala, YSkala
    classScale::Scale dStufScale = classScale::None; // also: StufSkala
    classGrouping::Grouping dStufArt = classGrouping::None;
    std::int16_t StufAnfang = 0; // first class of a class group; also: StufAnf
    std::int16_t StufEnd = 0;
    std::int16_t HkWahl = 0; // nothing writes it
    heightSurveys::Surveys HWert = heightSurveys::None; // also: hWert, HWertModus
    QString aktBArt; // species of the height view; also: HkBArt, sHkBArt
    interrelationX::Quantity xWert = interrelationX::None;
    interrelationY::Quantity yWert = interrelationY::None;
    // The check of the view over diameter stores its axis scale here as well, by its number.
    homogeneityMeasure::Measure LorenzModus = homogeneityMeasure::None;
    stockReference::Reference LorenzBasis = stockReference::None; // what the Lorenz curve cumulates

    bool operator==(const BestandStruktur &) const = default;
};

// What is loaded or computed for the open field. Whether the curve and the plan stand for the committed
// settings is no flag: their results are compared with the entries (curveIsCurrent, planIsCurrent).
struct StatusFlags
{
    std::int16_t bParameterGeladen = 0;
    std::int16_t bFeldGeladen = 0;
    std::int16_t bBasDatOK = 0;
    std::int16_t bHkurveOK = 0;
    std::int16_t bMassenOK = 0;
    std::int16_t bStufFest = 0;
    std::int16_t bBenutzerNTZOK = 0;

    bool operator==(const StatusFlags &) const = default;
};
