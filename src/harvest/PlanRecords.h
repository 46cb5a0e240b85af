#pragma once

// The plan records of a harvest plan: one Nutzung record per forecast period and species (period first,
// index 0 left empty in both), built before the optimiser chooses the harvest. Period 1 starts from the
// stand after the last intervention of the current survey (giAufnAktuell), every later period from the
// stand projected at the end of the one before. Each record carries the species' target curve
//   F(i) * c1 * D^c2 * e^(c3 * D)
// (gCurveDerived.PlwFaktor and PlwKoeff), which is 0 above a fixed target diameter.
//
// The records hold at most 40 classes: a count that would grow beyond is held at 40, with the message of
// the 40-class rule (foundation/ClassLimit.h).
#include "foundation/FittedFunctions.h"
#include "foundation/PlanRecords.h"
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// The records of forecast period 1 of species iBArt: one class above the highest occupied class of the
// current survey (or up to the target class count with fixed target diameters), the stand after the last
// intervention and the species' curve, scaled by its factor. The factor is computed here with fixed species
// targets (the run's ZielGV / curve stock) and while it is 0 (PlwZielVorrat / curve stock); a species whose
// curve has no stock there gets the factor 0 and the message "Keine Gleichgewichtskurve für Baumart <key> !".
// Raises gBestand.BArtDMax to the record and sets gBestand.nStuf to its class count. xPeriod and xPlwk are
// not read.
void FnNTZDatIniGet(std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme, const VbArray2<Period> &xPeriod,
                    const VbArray2<ldbPlw> &xPlwk, VbArray2<Nutzung> &xNTZDat);

// The records of forecast period iProg of every species: from period 2 on, one class more than the
// period before (or the target class count with fixed target diameters, or more where the period before
// projected stems above it), the stand projected at the end
// of the previous period, its ingrowth and mortality, and the scaled curve; with fixed target diameters
// (also in period 1) the count is raised to the first field class above the target diameter when the
// record ends below it. Sets gBestand.nStuf to the last species' count. xPlwk is not read.
void FnNTZRecusivDatGet(std::int16_t iProg, const VbArray2<ldbPlw> &xPlwk, VbArray2<Nutzung> &xNTZDat);

// Raises the class count of the record xNTZDat(iProg, iBArt) to the highest class that the coefficients
// coefficients(iBArt) move its stems before harvest into, so that the projection keeps every stem (held at
// 40 classes). The added classes carry only their midpoints; the field's grid and the species' upper
// limit (without fixed target diameters) are raised to cover them.
void makeRoomForMoves(std::int16_t iProg, std::int16_t iBArt, VbArray2<Nutzung> &xNTZDat,
                      const VbArray<mxParameter> &coefficients);

// Adds the class sums of forecast period iProg into sBABHD (classes 1 to 40, which the caller passes
// empty): x the stems of all species before the period's harvest, y their target curves. Period 1 reads
// the current survey and its stored curve, later periods the records of the period before. A record
// counts only up to its own class count.
void FnNTZSmBADatGet(std::int16_t iProg, const VbArray2<Aufnahme> &xAufnahme, const VbArray2<ldbPlw> &xPlwk,
                     const VbArray2<Nutzung> &xNTZDat, VbArray<xyDat> &sBABHD);

// The unscaled target curve of species iBArt at the class midpoint D: c1 * D^c2 * e^(c3 * D) worked out in
// double from the single midpoint, 0 above a fixed target diameter. A midpoint where the function is not
// defined raises its run-time error.
double targetCurveValue(std::int16_t iBArt, float D);

// The stock of one stem of species iBArt in class k with the midpoint D: its basal area (gwBezug
// BasalArea) or the single-tree volume of the class (Volume); 0 for any other reference.
double stockPerStem(std::int16_t iBArt, std::int16_t k, float D);

// The stems after the harvest of the record xNutzung(iProg, iBArt): nNBHD = nRBHD - nSNTZ over its
// classes, nothing clamped (the callers check the harvests). No trap: an error reaches the caller's.
void FnBProgPreset(std::int16_t iProg, std::int16_t iBArt, VbArray2<Nutzung> &xNutzung);
