#pragma once

// The curve methods on the simulated stand: Mitscherlich, Prodan, regression and their robust
// combination for one species, on its simulated curve record (class diameters mBHD, observed stems
// nBeob, growth function iR, stem-number function NVtlg) over the record's nStufBArt(iBArt) classes.
// All four cut at the target diameter ZielBHD(iBArt) and scale with the target stock of survey 1,
// PlwZielVorrat(1, iBArt), which the curve chain sets to the observed stock of the simulated stand.
// Only wm_mt traps; an error in the other three reaches the caller's trap.
#include "foundation/PlanRecords.h"
#include "foundation/StandRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// The observed stock of a simulated curve record over classes 1..n (stemStock of the class times nBeob).
double simulatedObservedStock(std::int16_t iBArt, const PLWkurve &curve, int n);

// nMitscherlich(1..n - 1): the backward pass in single precision (F(n) = 0), cut at the target diameter,
// shifted down one class and scaled by V / the observed stock. Class n and above are not written.
void wm_MitscherlichSet(std::int16_t iBArt, const Bestand &MXBe, VbArray<PLWkurve> &Plw_GK);

// nProdan(1..n): 10 % of the observed stock spread by the relative harvest, class n + 1 included (empty
// when n is 40); the last class may carry a value. Sets gBestand.PeriodMittel to 5 and leaves it there.
void wm_ProdanSet(std::int16_t iBArt, const Bestand &MXBe, VbArray<PLWkurve> &Plw_GK);

// nRegression(1..n): the stem-number function of the next class times the increment ratio, cut at the
// target diameter, scaled by V / the observed stock. A class beyond 40 counts as empty.
void wm_RegressionSet(std::int16_t iBArt, const Bestand &MXBe, VbArray<PLWkurve> &Plw_GK);

// nCombination(1..n): the robust mean of the three method curves per class, cut at the target diameter
// and scaled to the target stock.
void wm_mt(std::int16_t iBArt, const Bestand &MXBe, VbArray<PLWkurve> &Plw_GK);
