#pragma once

// The single-tree ingrowth model (ingrowth model 2 of the transition-coefficient simulation): every
// species with the key "Fi" or "Ta" gets one model tree in gWmBaum. Its size value starts in forecast
// period 1 from a regression on the model stand's age, the species' basal area, a stand function and two
// random site values, and grows from period to period. Two curve values of the model tree fix the
// species' number of model classes; per model class an exponential gives the upper value of the
// ingrowth, which is the smaller of that value and 1.2 times the target curve (0 after period 1).
//
// Keys are compared exactly; only "Fi" and "Ta" have coefficients. The stand record B is the
// simulation's copy of gBestand with the species values of the simulated stand. No procedure traps.
#include "foundation/PlanRecords.h"
#include "foundation/StandRecords.h"

#include <cstdint>

// The ingrowth of forecast period iProg for every model class of the species "Fi" and "Ta" in
// xNTZDat(iProg, s).nEinw. Period 1 creates gWmBaum afresh (0 to B.nBArt); later periods grow the model
// trees kept since. Other species get no model class (B.nEbStufBArt 0) and keep their ingrowth, and a
// stand without basal area changes no ingrowth.
void wm_EinzelbaumModell(std::int16_t iProg, Bestand &B, VbArray2<Nutzung> &xNTZDat);

// The two site values: z1 in [10.38, 11.52), then z2 in [125.71, 148.86), from two successive draws.
void wm_EBZufallSet(double &z1, double &z2);

// EbGroesse1 of species s: the regression value in period 1, later the value grown by wm_EBKoeff1.
void wm_EBFunktion1(std::int16_t iProg, std::int16_t s, const Bestand &B, double z1, double z2);
// EbZuwachs1 of species s: the increment of EbGroesse1 over one period (unchanged for other keys).
void wm_EBKoeff1(std::int16_t s, const Bestand &B, double z1, double z2);
// EbGroesse2 of species s, a linear form (unchanged for other keys).
void wm_EBFunktion4(std::int16_t s, const Bestand &B, double z1, double z2);
// BHD and EbWert2 of species s: the curve values of EbGroesse1 and EbGroesse2.
void wm_EBFunktion2(std::int16_t s, const Bestand &B, double z1, double z2);
// The model value of the class value h (the inverse form of the curve). Where it is undefined (no
// coefficients, the logarithm of a value of 0 or below, a zero denominator) it raises the run-time error
// the original would (5 or 11).
float wm_EBFunktion3Log(std::int16_t s, float h, const Bestand &B, double z1, double z2);
// B.nEbStufBArt(s), the number of model classes (the larger curve value over the class width, rounded,
// at most B.nStuf), and the ingrowth limits of the model classes in limits (0 to B.nStuf, dimensioned
// afresh). A class whose model value is undefined gets the limit 0.
void wm_EBFunktion3(std::int16_t s, Bestand &B, double z1, double z2, VbArray<float> &limits);
