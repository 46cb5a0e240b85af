#pragma once

// The harvest of one species in one forecast period: a start harvest from the species' surplus over its
// target curve; the bounded downhill simplex (HarvestSimplex.h) over the objective, from a start simplex
// in which every class has a step of its own, started afresh around its best harvest while that gains;
// then a search along the lines to the least and the largest harvest the trial limits allow. The best
// harvest, never worse than the start harvest and of equal ones that with the fewest stems, is stored in
// the plan record with the stand it leaves and its projection to the end of the period, from which the
// next period starts. The record first gets room for every class its stems can move into.
#include "foundation/FittedFunctions.h"
#include "foundation/PlanRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// Chooses and stores the harvest of species iBArt in forecast period iProg: nSNTZ (classes 1 to nStuf,
// never above nRBHD), nNBHD = nRBHD - nSNTZ (classes 1 to m, the last class with stems or curve) and
// nPBHD, the projection of that stand. smxyDat holds the period's class sums of all species (classes 1 to
// 40). A record without classes is left as it is.
void FnNTZzOrientSet(std::int16_t iProg, std::int16_t iBArt, const VbArray<xyDat> &smxyDat,
                     VbArray2<Nutzung> &yNTZDat, const VbArray<mxParameter> &yMatParam);

// The start harvest s(1..m) of species iBArt, from the stems (x) and target curve (y) of its classes in xy
// and the class sums of all species: in classes up to 30 % of m 0.3 times the species' surplus where it
// and that of all species are above 0, up to 60 % of m 0.3 times, in the others 0.5 times the surplus
// where neither is below 0; with fixed target diameters every stem of a class whose midpoint in R
// reaches the target diameter. No trap: an error reaches the caller's.
void startHarvest(std::int16_t iBArt, std::int16_t m, const VbArray<xyDat> &xy, const VbArray<xyDat> &smxyDat,
                  const Nutzung &R, VbArray<double> &s);

// Caps the harvest xNTZ at the stems mxyDat(k).x and stores it as nSNTZ (single) of the record of period
// iProg and species iBArt, for the classes 1 to its nStuf; classes beyond xNTZ get 0. zBHD is not read.
void FnNTZFaktorSet(std::int16_t iProg, std::int16_t iBArt, float zBHD, const VbArray<xyDat> &mxyDat,
                    VbArray2<Nutzung> &xNTZDat, VbArray<double> &xNTZ);
