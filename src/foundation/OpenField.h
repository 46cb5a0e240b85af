#pragma once

// The open field: one object, and the globals the code reads, which are names of its members.
#include "foundation/FittedFunctions.h"
#include "foundation/ImportRecords.h"
#include "foundation/PlanEntries.h"
#include "foundation/PlanRecords.h"
#include "foundation/RunFindings.h"
#include "foundation/StandRecords.h"
#include "foundation/StructureEntries.h"
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// Everything that belongs to the open field or to its last run, in one object. An opening makes it anew
// (GlobDatLoeschen) and then fills it; "no field open" leaves it empty; a refused opening puts the one
// before back whole. So nothing of a field outlives it, whatever member is added here. The globals the
// code reads are references to its members (below and in the headers of the units that keep them); what
// rightly lasts from field to field stays outside, each named once with its reason (see "Lasting state").
struct OpenField
{
    Bestand bestand;
    GenProgamControlSet progSet;
    BestandStruktur analyseWahl;
    StatusFlags statusFlags;
    PlwNTZParameter planParameter;

    std::int16_t iAufnAktuell = 0;
    std::int16_t iPrognAktuell = 0;
    std::int16_t iBArtAktuell = 0;

    VbArray<Regression> FniR;
    VbArray2<Regression> HkFunktion;
    Regression HkGes;
    Regression WBFunktion;
    VbArray<BArtVolDat> bArtVolDat;
    VbArray<MTSatz> MTListe;
    VbArray2<ldbPlw> PlwTabDat;
    VbArray2<ldbNTZ> NTZTabDat;
    std::int16_t nGraphPunkte = 0;
    std::int16_t nGraphReihen = 0;
    QString GraphikTitel;
    QString sXTitel;
    QString sYTitel;
    VbArray<QString> BPText1;
    VbArray<QString> BPText2;
    VbArray<QString> BPText3;
    VbArray<baum> WmBaum;
    ChartSeriesData chart;

    // The company inventory made into this field, its species groups and the inventory species in none.
    BIDat biDat;
    QString BAGZuordnungKeyFeld;
    VbArray<BAGSatz> BAGDat;
    BAGSatz BAGNZB;

    // What the last run of the field left for the views of its results.
    StructureEntry structureEntry; // the structure analysis's entry, as the last run's commit left it
    StructureResult structure; // what the last structure run computed, with the entry it read
    VbArray2<double> MtlVol; // the volume table loaded (evaluation/VolumeTables.h)
    double dfMiniH = 0.0;
    std::int16_t nfDerbholz = 0;
    VolumeLookupFailure volumeLookupFailure;
    bool curveVolumesMissing = false; // set by the curve run for its length
    double YMaxFit = 0.0; // numerics/CurveFits.h
    SimulatedCoefficients simulated;
    // The run's messages shown once (foundation/RunMessages.h) and the species it found without volumes.
    QSet<QString> shownRunMessages;
    QStringList speciesWithoutVolumes;
    CurveEntry curveEntry; // the equilibrium curve's entry, as the last run committed it
    PlanEntry planEntry; // the harvest plan's entry, as the last run committed it
    std::optional<CurveResult> curveResult; // the last curve computed, with the entry it was computed from
    // What the run at work derives of the curve, or takes from the current curve; a run keeps it as
    // the curve's result only with the entry it computed it for (keepCurveResult).
    CurveDerived curveDerived;
    RunTargets runTargets; // the species and stand targets the run at work plans towards
    std::optional<PlanResult> planResult; // the last plan computed, with the entry it was computed from

    bool operator==(const OpenField &) const = default;
};

// The one object of the open field. It stays at its address for the program's run (an opening assigns
// it anew), so that the references to its members stay valid.
extern OpenField gOpenField;

// ---------------------------------------------------------------------------------------------
// Globals of the open field: names of members of gOpenField

inline Bestand &gBestand = gOpenField.bestand;
inline GenProgamControlSet &gProgSet = gOpenField.progSet;
inline BestandStruktur &gAnalyseWahl = gOpenField.analyseWahl;
inline StatusFlags &gStatusFlags = gOpenField.statusFlags;
inline PlwNTZParameter &gPlanParameter = gOpenField.planParameter;
inline CurveDerived &gCurveDerived = gOpenField.curveDerived; // the curve values the run works on
inline RunTargets &gRunTargets = gOpenField.runTargets; // the targets the run works to

inline std::int16_t &giAufnAktuell = gOpenField.iAufnAktuell; // selected survey; 0 when none is selected
inline std::int16_t &giPrognAktuell = gOpenField.iPrognAktuell; // selected forecast period
inline std::int16_t &giBArtAktuell = gOpenField.iBArtAktuell; // current species

// Per species (0 to nBArt): diameter-increment function.
inline VbArray<Regression> &gFniR = gOpenField.FniR;
inline VbArray2<Regression> &gHkFunktion = gOpenField.HkFunktion; // (survey, species): height curves
inline Regression &gHkGes = gOpenField.HkGes; // overall height curve of the species in work
inline Regression &gWBFunktion = gOpenField.WBFunktion; // function fitted to the interrelation view
inline VbArray<BArtVolDat> &gBArtVolDat = gOpenField.bArtVolDat; // per species (0 to nBArt)
inline VbArray<MTSatz> &gMTListe = gOpenField.MTListe; // volume tables, entries 1 to gProgSet.nMTListe
inline VbArray2<ldbPlw> &gPlwTabDat = gOpenField.PlwTabDat; // (survey, species): the curve table shown
// (forecast period, species): the plan table shown.
inline VbArray2<ldbNTZ> &gNTZTabDat = gOpenField.NTZTabDat;
inline std::int16_t &gnGraphPunkte = gOpenField.nGraphPunkte; // points per series of the structure view
inline std::int16_t &gnGraphReihen = gOpenField.nGraphReihen; // series of the structure view
// Chart title: chart window caption, chart header, structure table title.
inline QString &gGraphikTitel = gOpenField.GraphikTitel;
inline QString &gsXTitel = gOpenField.sXTitel; // axis titles of the chart
inline QString &gsYTitel = gOpenField.sYTitel;
inline VbArray<QString> &gBPText1 = gOpenField.BPText1; // captions of the structure parameters (1 to 10)
inline VbArray<baum> &gWmBaum = gOpenField.WmBaum; // model trees per species (single-tree ingrowth model)

// Company inventory and imports.
inline BIDat &gBIDat = gOpenField.biDat;
// Field under which the last accepted grouping was stored.
inline QString &gBAGZuordnungKeyFeld = gOpenField.BAGZuordnungKeyFeld;
inline VbArray<BAGSatz> &gBAGDat = gOpenField.BAGDat; // groups 1 to gBIDat.nBAG
inline BAGSatz &gBAGNZB = gOpenField.BAGNZB; // inventory species in no group yet
