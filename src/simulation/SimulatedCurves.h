#pragma once

// The curve chain on the simulated stand: the equilibrium curve of a field with one survey, or of a
// company inventory, built from the simulated tree list of the last survey instead of repeated surveys.
// It fits the growth function of the simulated trees and the stem-number function of the last survey,
// sets the targets, runs the methods on every species and smooths each species' curve.
//
// Arguments: the tree list (ordered, with growth values), the stand tables (survey, species) of which
// the last survey (the record's nAufn) is read and may get more classes, the simulation stand record
// (the caller's copy of gBestand, with nStufBArt set per species) and the simulated curves, indexed by
// species. Only wm_Plwk_ZDefinationSet traps; an error elsewhere reaches the caller's trap.
#include "foundation/PlanRecords.h"
#include "foundation/StandRecords.h"
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// The whole chain: functions, stem-number functions, targets (twice), then per species the methods and
// the smoothing.
void wm_BestandSimulation(VbArray<baum> &Baum, VbArray2<Aufnahme> &zAufnahme, Bestand &yBestand,
                          VbArray<PLWkurve> &wmPlwKurve);

// Dimensions the curves (0..nBArt) and fits each species' Hugershoff growth function to its trees with
// diameter and growth value above 0; writes mBHD and iR of classes 1..nStufBArt + 1 (at most 40), the
// extra class one class width above the last. A species without trees gets the zero function.
void wm_PlwFunctionSet(const VbArray<baum> &Baum, const VbArray2<Aufnahme> &zAufnahme, Bestand &yBestand,
                       VbArray<PLWkurve> &wmPlwKurve);

// Fits each species' stem-number function a * e^(b * D) to the weighted standing stems of the last
// survey; writes bStuf, mBHD, nBeob and NVtlg of classes 1..nStufBArt.
void wm_PlwNFunctionSet(const VbArray2<Aufnahme> &zAufnahme, Bestand &yBestand,
                        VbArray<PLWkurve> &wmPlwKurve);

// The fit data of species iBArt: x the class diameters, y the standing stems weighted from the largest
// class down (a class below its upper neighbour is raised to it, one above 1.5 times it is capped there);
// both dimensioned 0..nStufBArt(iBArt).
void wm_wGflBaumzahl(std::int16_t iBArt, const Bestand &yBestand, const VbArray2<Aufnahme> &zAufnahme,
                     VbArray<double> &x, VbArray<double> &y);

// Per species the observed stock, the target diameter, the target stock of the last survey and the
// target class, raising the last survey's class count to it and widening the field's grid.
// " BHD-Stufenbreite ist null" (OK only) with a class width below 1 ends it.
void wm_Plwk_ZDefinationSet(VbArray2<Aufnahme> &zAufnahme, Bestand &yBestand, VbArray<PLWkurve> &wmPlwKurve);

// Per species the observed curve (mBHD, nBeob), its stock, the target diameter, the target stock of
// survey 1 (the observed stock) and the target class, raising nStufBArt and the record's nStuf to it;
// then widens the field's grid.
void wm_PlwDatGet(const VbArray2<Aufnahme> &zAufnahme, Bestand &yBestand, VbArray<PLWkurve> &wmPlwKurve);

// Extends gBestand's class grid (mBHD in steps of StufBreite) to the record's class count when that is
// larger.
void wm_StufenMitteErweitern(const Bestand &yBestand);
