#pragma once

// The records of the surveys and their periods, the trees of the growth simulation, the tally-sheet
// differences, the per-class basis of the curve and the volume data.
#include "foundation/Limits.h"
#include "platform/Arrays.h"
#include "platform/VbDate.h"

#include <QString>
#include <cstdint>

// How a survey's stand table of one species was read (Aufnahme::iDatenQuelle).
namespace surveySource {
enum Source : std::int16_t {
    None = 0, // not read yet
    CaliperedTrees = 1, // from the calipered trees
    TallySheets = 2, // from tally sheets of more classes than a tally survey holds
};
} // namespace surveySource

// The collectives whose tally rows a survey's stand table counts: the filling stand and every tree.
inline constexpr const char *countedTallyCollectives[] = {"A_Fuell", "A_Gesamt"};

// The stand table of one survey and one species.
struct Aufnahme
{
    QString KeyFeld;
    Date Aufnahmejahr; // the full survey date
    QString KeyBArt;
    std::int16_t nBaumKuppliste = 0;
    std::int16_t nBaumStrichliste = 0;
    std::int16_t nBaumGelesen = 0;
    std::int16_t iStrichMax = 0; // highest tally class; also: nStufStrichliste, nStrichlStuf
    surveySource::Source iDatenQuelle = surveySource::None;
    std::int16_t bStrichPeriode = 0; // flag, set by the tally path; also: bStrichAusKlupp
    float DMin = 0.0f;
    float DMax = 0.0f;
    std::int16_t nStuf = 0;
    FixedArray<std::int16_t, maxClasses> mBHD; // whole cm
    FixedArray<std::int16_t, maxClasses> nBHDvDf;
    FixedArray<std::int16_t, maxClasses> nBHDnDf;
    FixedArray<std::int16_t, maxClasses> nNTZ;
    FixedArray<double, maxClasses> cmGfl;
    FixedArray<double, maxClasses> hdWert;
    FixedArray<std::int16_t, maxClasses> nStrichlBB;
    FixedArray<std::int16_t, maxClasses> nStrichlAB;

    bool operator==(const Aufnahme &) const = default;
};

// The values of one species between two successive surveys.
struct Period
{
    QString KeyFeld;
    Date AufnahmeJahr; // date of the survey that ends the period
    QString KeyBArt;
    std::int16_t nStuf = 0;
    FixedArray<float, maxClasses> mBHD;
    double lPeriod = 0.0;
    FixedArray<std::int16_t, maxClasses> BVTL;
    FixedArray<std::int16_t, maxClasses> nAus;
    FixedArray<std::int16_t, maxClasses> nNutz;
    FixedArray<std::int16_t, maxClasses> nMort;
    FixedArray<std::int16_t, maxClasses> nIR; // trees in the mean iR; also: nZuw
    FixedArray<std::int16_t, maxClasses> nVerbl;
    FixedArray<std::int16_t, maxClasses> nEinw0;
    FixedArray<std::int16_t, maxClasses> nEinw1;
    FixedArray<std::int16_t, maxClasses> nEinwh;
    FixedArray<float, maxClasses> iR;
    FixedArray<float, maxClasses> iNTZ;
    FixedArray<float, maxClasses> iMort;
    FixedArray<float, maxClasses> iEinw;
    FixedArray<double, maxClasses> rEW;
    FixedArray<double, maxClasses> rNTZ;
    FixedArray<double, maxClasses> rEinw;
    FixedArray<double, maxClasses> rAus;
    FixedArray<double, maxClasses> rEinw1;
    FixedArray<double, maxClasses> rEinwh;
    FixedArray<double, maxClasses> rMort;

    bool operator==(const Period &) const = default;
};

// The state of a tree in the growth simulation (baum::iZustand).
namespace treeState {
enum State : std::int16_t {
    None = 0, // not in the simulated stand
    InStand = 1,
};
// The states whose trees take part in the stand values and the growth step.
constexpr bool takesPart(State s)
{
    switch (s) {
    case InStand:
        return true;
    case None:
        return false;
    }
    return false;
}
// A tree's weight in the dominant diameter.
constexpr float weight(State s)
{
    switch (s) {
    case InStand:
        return 1.0f;
    case None:
        return 0.0f;
    }
    return 0.0f;
}
} // namespace treeState

// One tree.
struct baum
{
    std::int16_t KeyBNr = 0;
    QString Baumart;
    treeState::State iZustand = treeState::None; // also: iStatus
    float BHD = 0.0f; // cm
    // Working values of the growth simulation.
    float EbGroesse1 = 0.0f;
    float EbWert2 = 0.0f;
    float EbGroesse2 = 0.0f;
    float WmZuwachs = 0.0f;
    float EbZuwachs1 = 0.0f;
    float RelRang = 0.0f;
    float GflGroesser = 0.0f;
    std::int16_t AusscheideGrund = 0; // leaving code; 999 not yet read; also: iAusscheideGrund

    bool operator==(const baum &) const = default;
};

// The tally-sheet differences of one species between survey j and the survey before it.
struct ProdanDifferenz
{
    std::int16_t nStuf = 0;
    std::int16_t nSprung = 0; // largest class shift used; also: nSprungMax
    FixedArray<std::int16_t, maxClasses> nDiff; // also: nBestandAlt
    FixedArray<std::int16_t, maxClasses> nBB; // also: nBestandNeu
    FixedRangeArray2<std::int16_t, 1, maxClasses, 0, 20> nShift; // (class, shift); also: nEinwStuf

    bool operator==(const ProdanDifferenz &) const = default;
};

// The per-class basis of the equilibrium curve.
struct smPeriod
{
    FixedArray<double, maxClasses> iR;
    FixedArray<double, maxClasses> EW;
    FixedArray<double, maxClasses> NTZ;
    FixedArray<double, maxClasses> NVtlg;

    bool operator==(const smPeriod &) const = default;
};

// Volume data of one species.
struct BArtVolDat
{
    double DMin = 0.0; // smallest diameter of the species' volume tables, cm
    double HMin = 0.0; // smallest height, m
    FixedArray<std::int16_t, maxClasses> hStuf; // class height, whole m
    FixedArray<std::int16_t, maxClasses> mBHD; // class mid diameter, whole cm
    FixedArray<double, maxClasses> vStuf; // volume of one tree of the class; also: vBaum

    bool operator==(const BArtVolDat &) const = default;
};

// One volume table of the project database.
struct MTSatz
{
    QString KeyBaumart;
    QString KeyMataName;

    bool operator==(const MTSatz &) const = default;
};
