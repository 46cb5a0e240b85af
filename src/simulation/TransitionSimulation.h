#pragma once

// Transition coefficients by simulation: when a harvest plan has no measured coefficients to use (five
// or more forecast periods, or a field with one survey), the stand of each forecast period is turned
// into a simulated tree list, an increment function is fitted per species to the trees' growth values,
// and 100 random trees per diameter class grow one five-year step with it. The shares of the trees
// that stay or move s classes up become the species' coefficients of that period. The same call sets
// the period's ingrowth by the model that gPlanParameter.WmModell chooses.
//
// The coefficients are kept in the store of simulated coefficients (foundation/SimulatedCoefficients.h),
// never in table Matrix, which holds the measured ones. None of these procedures traps: an error reaches
// the trap of the harvest run.
#include "foundation/FittedFunctions.h"
#include "foundation/PlanRecords.h"
#include "foundation/StandRecords.h"

#include <cstdint>

// The coefficients of forecast period iProg from the period's plan records (stand before harvest,
// period first, then species): xMXCoef is dimensioned afresh (0 to gBestand.nBArt) and every species'
// record gets its shares for the classes 1 to gBestand.nStuf and moves of 0 to 9 classes. Also sets the
// period's ingrowth in xNTZDat, may raise gBestand.nStuf (on a regular grid, at most 40 classes) and
// keeps the coefficients as period iProg's in the store. gPlanParameter.WmFaktor is set in period 1.
void wm_MXCoefSimulation(std::int16_t iProg, VbArray2<Nutzung> &xNTZDat, VbArray<mxParameter> &xMXCoef);

// The class-move shares of species iBArt into its slice of ysMXCoe (classes moved + 1, start class,
// species; each from 0): 100 start trees per class of the stand record's grid (B.nStuf classes at
// B.mBHD), grown one five-year step by the fitted function a * D^b * e^(c * D) with a random deviation
// of up to 5 %. Classes are counted on the species' diameter limits of gBestand. A grown tree beyond
// the field's last class widens gBestand.nStuf and gBestand.mBHD. ysMXCoe grows as needed, keeping the
// slices of the other species; its first dimension holds at least the entries 0 to 10.
void wm_MXBaumSimulation(std::int16_t iBArt, const Bestand &B, const Regression &fitted,
                         VbArray3<double> &ysMXCoe);

// The ingrowth model of gPlanParameter.WmModell (1 stand level, 2 single tree, any other: none); in
// forecast period 1 first keeps the stand's basal area in gPlanParameter.WmFaktor.
void FnWmModellAufruf(std::int16_t iProg, VbArray2<Nutzung> &xNTZDat, Bestand &B);

// Ingrowth model 1: the ingrowth of class 1 of every species from its basal area and share, raised when
// the stand has lost basal area since period 1. A stand without basal area gets the ingrowth 0.
void FnWmModell1Set(std::int16_t iProg, VbArray2<Nutzung> &xNTZDat, const Bestand &B);

// Ingrowth model 2: the model stand's age B.WmAlter from the period and the lowest occupied class of the
// first species with stems, then the single-tree model (IngrowthModel.h).
void FnWmModell2Set(std::int16_t iProg, VbArray2<Nutzung> &xNTZDat, Bestand &B);
