#pragma once

// What the runs find, kept for the views of their results.
#include "foundation/FittedFunctions.h"
#include "foundation/Limits.h"
#include "foundation/PlanRecords.h"
#include "platform/Arrays.h"

#include <QString>
#include <cstdint>

// Why a survey of the last Lorenz curve has no curve: it holds no tree of the species that count (which
// every view says alike), or its trees have no basal area or volume.
struct SurveyWithoutCurve
{
    bool noTrees = false;
    QString reason;

    bool isEmpty() const { return !noTrees && reason.isEmpty(); }
    bool operator==(const SurveyWithoutCurve &) const = default;
};

// What the last structure analysis found in one survey, for a view that has nothing to show of a survey
// to say why.
struct SurveyFindings
{
    bool trees = false; // trees of the species that count
    bool pairs = false; // an interrelation pair whose values are both above 0

    bool operator==(const SurveyFindings &) const = default;
};

// The first cell a volume lookup of the run could not fill (height h m, diameter b cm).
struct VolumeLookupFailure
{
    bool any = false;
    std::int16_t h = 0;
    std::int16_t b = 0;

    bool operator==(const VolumeLookupFailure &) const = default;
};

// The transition coefficients that the harvest run simulated for its forecast periods
// (foundation/SimulatedCoefficients.h).
struct SimulatedCoefficients
{
    QString KeyFeld; // field of the run that filled the store; empty while it is empty
    // Coefficients by forecast period (1 to 20), each by species as the run used them; a period
    // without simulated coefficients is not allocated.
    FixedRangeArray<VbArray<mxParameter>, 0, maxForecastPeriods> xMXCoef;

    bool operator==(const SimulatedCoefficients &) const = default;
};

// The series of the one chart shown or about to be shown (foundation/modGrafOlect.h names them).
struct ChartSeriesData
{
    std::int16_t bBalken = 0;
    std::int16_t nKurven = 0;
    VbArray<std::int16_t> iPunkte;
    VbArray2<xyDat> GraphDat;
    VbArray<QString> sLegende;
    VbArray<std::int16_t> bReiheLinie;
    VbArray<std::int16_t> bReiheSymbol;
    VbArray<std::int32_t> lReiheFarbe;
    std::int16_t bNurLinien = 0;
    std::int16_t nKurven2 = 0;
    VbArray<std::int16_t> iPunkte2;
    VbArray<QString> sLegende2;
    std::int16_t nBalkenReihen1 = 0;
    VbArray<std::int16_t> iBalkenPunkte1;
    VbArray2<xyDat> GraphDat2;
    VbArray<QString> sBalkenLegende1;
    std::int16_t nBalkenReihen2 = 0;
    VbArray<std::int16_t> iBalkenPunkte2;
    VbArray2<xyDat> GraphDat3;
    VbArray<QString> sBalkenLegende2;
    double XMin = 0.0;
    double XMax = 0.0;
    double YMin = 0.0;
    double YMax = 0.0;

    bool operator==(const ChartSeriesData &) const = default;
};
