#pragma once

// The minimiser of the harvest optimiser: a downhill simplex over the harvest per diameter class of one
// species in one forecast period, whose trial points are first kept within the trial limits. It shares
// its rules with the fits' search (numerics/Simplex.h) but reflects at half the distance, stops at a
// relative spread of 0.0001 or after 2000 passes, and evaluates the harvest objective (HarvestTargets.h).
#include "foundation/FittedFunctions.h"
#include "foundation/PlanRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// Moves the simplex p (vertices 1 to ndat + 1, classes 1 to ndat, ndat at most 40) with the values y
// towards the lowest objective of species iBArt in forecast period iProg; y(r) must be the objective of
// vertex r on entry. kxyDat(k).x are the species' stems before harvest; smxyDat is passed on unread.
// The evaluations (HarvestObjective, ndat at most the record's nStuf) leave the plan record as it is.
void AMOEBANTZ(std::int16_t iProg, std::int16_t iBArt, std::int16_t ndat, const VbArray<xyDat> &smxyDat,
               const VbArray<xyDat> &kxyDat, const VbArray<mxParameter> &yMatParam,
               VbArray2<Nutzung> &yNTZDat, VbArray2<double> &p, VbArray<double> &y);

// Keeps the trial harvest xdat(1..ndat) of species iBArt within bounds, with x = cxydat(k).x the stems of
// class k and D its field midpoint: a class up to 30 % of the span of ndat classes may not lose more than
// its stems (a trial above falls back to 0.3 * x); a larger class draws one random number r and a trial of
// x or more becomes x + 1.5 * r; above a fixed target diameter the class is harvested whole; no trial is
// below 0. mxydat is not read.
void FnNTZLimit(std::int16_t iBArt, std::int16_t ndat, const VbArray<xyDat> &cxydat,
                const VbArray<xyDat> &mxydat, VbArray<double> &xdat);

// True when the trial limits take class k of species iBArt whole: a fixed target diameter below the
// class's field midpoint (compared in single precision).
bool takenWhole(std::int16_t iBArt, int k);
