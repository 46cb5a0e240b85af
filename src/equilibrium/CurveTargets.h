#pragma once

// Target diameter and target stock of the equilibrium curve, the stock measure every curve method
// shares (the basal area or the volume of a per-class stem-number curve, by gPlanParameter.gwBezug), and
// the stand and species targets settled from the curves' target stocks.
#include "foundation/PlanRecords.h"
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// Basal area of one tree per cm² of squared diameter, m² (the program's factor, not pi / 40000).
constexpr double basalAreaFactor = 7.853975e-5;

// The stock of one tree of species iBArt in class k of diameter D (cm), by gPlanParameter.gwBezug: with the
// basal-area reference 7.853975e-5 * D², with the volume reference the single-tree volume of the class
// in gBArtVolDat; any other reference gives 0.
double stemStock(std::int16_t iBArt, double D, int k);

// The stock of xPlwk(1..n), n the class count of survey iAufn and species iBArt: the stemStock of each
// class (D the survey's class diameter) times its stems.
double FnPlwSumVolumen(std::int16_t iAufn, std::int16_t iBArt, const VbArray<double> &xPlwk,
                       const VbArray2<Aufnahme> &xAufnahme);

// The target diameter a run works to for species s: its own when bZielBHDFest is set and it has one above
// 0, otherwise Dmax, the diameter of the curve's largest class with stems (a target of 0 would cut the
// whole curve away), even when other species have their own.
float runTargetDiameter(std::int16_t s, double Dmax);

// The targets of one survey and species, once the observed curve nBeob is in place: the observed stock
// (PlwVorrat, and as a single the target stock PlwZielVorrat), the target diameter (the class diameter
// of the largest class with stems, unless bZielBHDFest is set and the species has a target of its own
// above 0), and the number of classes up to the target diameter (nStufZiel, held at 40), to which the
// survey's class count is raised. A class width below 1 shows " BHD-Stufenbreite ist null" and leaves
// the target class as it was.
void FnzDefinationSet(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme,
                      VbArray2<PLWkurve> &xPlwKurve);

// Settles the run's stand target and species targets (gRunTargets) from the curves' target stocks and the
// user's settings in gPlanParameter, which stay as typed (sums in single precision):
// - without fixed species targets (bZielGVFest clear): PlwZielSumme(a) the sum over the species of
//   PlwZielVorrat(a, s) for every survey, ZielGVSumme that of the last survey; ZielGV is left as it is;
// - species targets given (bZielGVFest set, bZielAnteil clear): ZielGVSumme their sum;
// - stand target split (both set): ZielGV(s) = ZielGVSumme times the species' share of the last survey's
//   curve stock; nothing changes while that stock is 0.
// Sets no trap: an error reaches the caller's.
void FnZielAnteilSet();
