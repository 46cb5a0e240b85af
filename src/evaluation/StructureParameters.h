#pragma once

// The stand parameters of the structure analysis for one survey, species and diameter class, and the
// captions the chart puts on its axes. The getters read the records as they are passed (per plot, or
// per hectare after a converted run) and change nothing.
//
// Structure parameters (FnBPDatGet, structureParameter): heights and h/d are 0 here (they come from the
// height curves); the harvest rate with one survey is the harvested trees.
// Interrelation: x (FnXDatGet) and y (FnYDatGet) by the quantities gAnalyseWahl.xWert and yWert name; none
// chosen gives 0.
#include "foundation/OpenField.h"
#include "foundation/StructureChoices.h"
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <QString>
#include <cstdint>

// Captions of the x (1 to 4) and y (1 to 6) parameters of the interrelation.
inline VbArray<QString> &gBPText2 = gOpenField.BPText2;
inline VbArray<QString> &gBPText3 = gOpenField.BPText3;

// True when species iBArt enters the analysis: all species are pooled, or its key is gProgSet.sBArt.
bool speciesCounts(std::int16_t iBArt);

// That the surveys first to last (1 .. gBestand.nAufn, one or more) hold no tree of the species that
// count, as every view says it: "Die Aufnahme vom 01.06.2005 enthält keine Bäume." with all species
// together, "... keine Bäume der Baumart Fi." with one species alone.
QString noTreesText(int firstSurvey, int lastSurvey);

// The stem number of the class: the stand before the intervention when gProgSet.bnBHDvDf is set,
// else the trees left standing.
std::int16_t FnBaumzahlGet(std::int16_t iAufn, std::int16_t iBArt, std::int16_t iSt,
                           const VbArray2<Aufnahme> &xAufnahme);
// The basal area of the class's trees, m².
double FnGflGet(std::int16_t iAufn, std::int16_t iBArt, std::int16_t iSt,
                const VbArray2<Aufnahme> &xAufnahme);
// The volume of the class's trees (gBArtVolDat), m³; 0 for a species that does not count.
double FnVGet(std::int16_t iAufn, std::int16_t iBArt, std::int16_t iSt, const VbArray2<Aufnahme> &xAufnahme);
// The annual basal-area increment of one tree of the class, m².
double FniGflGet(std::int16_t iAufn, std::int16_t iBArt, std::int16_t iSt,
                 const VbArray2<Aufnahme> &xAufnahme, const VbArray2<Period> &xPeriod);
// The annual volume increment of one tree of the class on the height curve gHkGes, m³; 0 for a species
// that does not count.
double FniVGet(std::int16_t iAufn, std::int16_t iBArt, std::int16_t iSt, const VbArray2<Period> &xPeriod);

// Structure parameter BPID of the class (see above).
double FnBPDatGet(std::int16_t iAufn, std::int16_t iBArt, std::int16_t iSt,
                  structureParameter::Parameter BPID, const VbArray2<Aufnahme> &zAufnahme,
                  const VbArray2<Period> &zPeriod);
// The x and y values of the interrelation for the class (the strength class iSk is not read).
double FnXDatGet(std::int16_t iSt, std::int16_t iSk, std::int16_t iAufn, std::int16_t iBArt,
                 const VbArray2<Aufnahme> &xAufnahme, const VbArray2<Period> &xPeriod);
double FnYDatGet(std::int16_t ix, std::int16_t iSk, std::int16_t iAufn, std::int16_t iBArt,
                 const VbArray2<Aufnahme> &xAufnahme, const VbArray2<Period> &xPeriod);

// Dimensions and fills gBPText1 (1 to 10), gBPText2 (1 to 4) and gBPText3 (1 to 6).
void BSABPTextSet();

// Empties the caption arrays of the interrelation (the state at program start).
void resetStructureParameters();
