#pragma once

// The parameters and targets of the equilibrium curve and the harvest planning, and the records of the
// curves and plans they compute.
#include "foundation/CurveChoices.h"
#include "foundation/FittedFunctions.h"
#include "foundation/Limits.h"
#include "foundation/SharedChoices.h"
#include "platform/Arrays.h"
#include "platform/VbDate.h"

#include <QString>
#include <cstdint>

// The parameters and targets of the equilibrium curve and of the harvest planning.
struct PlwNTZParameter
{
    resultView::View iAnsicht = resultView::None;
    std::int16_t bZielAnteil = 0;
    stockReference::Reference gwBezug = stockReference::None;
    std::int16_t WmModell = 0;
    std::int16_t Zeitraum = 0; // planning period in years
    std::int16_t nPrognose = 0; // forecast periods, at most 20
    comparisonSeries::Series iPlwVergleich = comparisonSeries::None;
    leavingKind::Kind AusscheidArt = leavingKind::None;
    axisScale::Scale NTZPeriodenArt = axisScale::None;
    curveAxis::Scale YAchsenSkala = curveAxis::None;
    std::int16_t bNTZGraphik = 0; // the plan is shown from the plan evaluation window
    curveDisplay::Display PlwDarstellung = curveDisplay::None;
    curveQuantity::Quantity PlwGroesse = curveQuantity::None;
    std::int16_t bUserNTZSave = 0;
    std::int16_t bNTZEval = 0;
    FixedArray<std::int16_t, maxForecastPeriods> PrognoseJahr;
    Date PrognoseBasisDatum; // date of the last survey; also: AktAufnDatum
    std::int16_t bZielBHDFest = 0;
    std::int16_t bZielGVFest = 0;
    FixedArray<float, maxSpecies> ZielBHD;
    FixedArray<float, maxSpecies> ZielGV;
    float ZielGVSumme = 0.0f;
    float WmFaktor = 0.0f;

    bool operator==(const PlwNTZParameter &) const = default;
};

// The transition coefficients of one species: coef(k, j) is the share of the trees of class k that
// move up j - 1 classes in one five-year step.
struct mxParameter
{
    FixedArray2<double, maxClasses, maxCoefficients> coef;

    bool operator==(const mxParameter &) const = default;
};

// The equilibrium curves of one survey and one species (stem numbers per class).
struct PLWkurve
{
    double PlwVorrat = 0.0;
    FixedArray<float, maxClasses> bStuf; // class width (simulated stand)
    FixedArray<float, maxClasses> mBHD; // class diameter (simulated stand)
    FixedArray<double, maxClasses> nBeob;
    FixedArray<double, maxClasses> iR; // growth function (simulated stand)
    FixedArray<float, maxClasses> NVtlg; // stem-number function (simulated stand)
    FixedArray<double, maxClasses> nSimStuf;
    FixedArray<double, maxClasses> nMitscherlich;
    FixedArray<double, maxClasses> nProdan;
    FixedArray<double, maxClasses> nRegression;
    FixedArray<double, maxClasses> nKombination; // also: nCombination
    FixedArray<double, maxClasses> nPlwk;
    std::int16_t nStufZiel = 0; // classes up to the target diameter; also: nZielStuf

    bool operator==(const PLWkurve &) const = default;
};

// The harvest plan of one species for one forecast period.
struct Nutzung
{
    std::int16_t nStuf = 0;
    FixedArray<float, maxClasses> nEinw;
    FixedArray<float, maxClasses> mBHD;
    FixedArray<float, maxClasses> nNBHD; // stand after the harvest; also: nBHDnNTZ
    FixedArray<float, maxClasses> nRBHD;
    FixedArray<float, maxClasses> nPBHD;
    FixedArray<float, maxClasses> nPlwk;
    FixedArray<float, maxClasses> nSNTZ;
    FixedArray<float, maxClasses> nMort;

    bool operator==(const Nutzung &) const = default;
};

// One species and survey of the stored equilibrium curve, as the chart and table windows read it.
struct ldbPlw
{
    QString KeyBArt;
    Date AufnahmeJahr;
    std::int16_t nStuf = 0;
    FixedArray<double, maxClasses> mBHD;
    FixedArray<double, maxClasses> nRBHD;
    FixedArray<double, maxClasses> nPlwk;
    FixedArray<double, maxClasses> vRBHD;
    FixedArray<double, maxClasses> vPlwk;
    FixedArray<double, maxClasses> nNb;

    bool operator==(const ldbPlw &) const = default;
};

// One species and forecast period of the stored harvest plan.
struct ldbNTZ
{
    QString KeyBArt;
    Date PrognoseJahr; // the year number itself (2013 is held as Date(2013))
    std::int16_t nStuf = 0;
    FixedArray<double, maxClasses> mBHD;
    FixedArray<double, maxClasses> nEinw;
    FixedArray<double, maxClasses> nRBHD;
    FixedArray<double, maxClasses> nPBHD;
    FixedArray<double, maxClasses> nPlwk;
    FixedArray<double, maxClasses> nSNTZ;
    FixedArray<double, maxClasses> nMort;
    FixedArray<double, maxClasses> vEinw;
    FixedArray<double, maxClasses> vRBHD;
    FixedArray<double, maxClasses> vPBHD;
    FixedArray<double, maxClasses> vPlwk;
    FixedArray<double, maxClasses> vSNTZ;
    FixedArray<double, maxClasses> vMort;

    bool operator==(const ldbNTZ &) const = default;
};
