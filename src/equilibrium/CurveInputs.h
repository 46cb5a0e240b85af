#pragma once

// The inputs of the curve methods for one species: the field's class grid reaches the species' largest
// class count, the observed stem numbers go into the curve record, and four per-class functions
// (diameter increment, ingrowth, harvest, stem-number distribution) are set once per species from all
// its surveys and evaluated per survey at its class diameters.
#include "foundation/FittedFunctions.h"
#include "foundation/PlanRecords.h"
#include "foundation/StructureChoices.h"
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// Extends gBestand's class grid (nStuf, mBHD in steps of StufBreite) to the largest class count of
// species iBArt over the surveys; never shrinks it.
void FnPlwStufenSet(std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme);

// The observed stem numbers of classes 1..nStuf of survey iAufn into xPlwKurve(iAufn, iBArt).nBeob: the
// mean over all surveys before the intervention with gProgSet.bPlwMittelAufn, else the survey's stand
// before (gProgSet.bnBHDvDf) or after the intervention. Higher classes keep what they hold.
void FnPlwDatGet(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme,
                 VbArray2<PLWkurve> &xPlwKurve);

// Sets the functions of species iBArt: xFniR a copy of gFniR(iBArt); xFnNVtlg fitted afresh as model 4
// (a*e^(b*D)) to the weighted stem numbers times the class diameter of all surveys. Without any usable
// pair the fit says so and xFnNVtlg stays all 0, so its values are 0. xFnEW and xFnNTZ are not touched.
void FnPlwFunctionSet(std::int16_t iBArt, const VbArray2<Aufnahme> &yAufnahme,
                      const VbArray2<Period> &yPeriod, Regression &xFniR, Regression &xFnEW,
                      Regression &xFnNTZ, Regression &xFnNVtlg);

// The xIndex of FnPlwXDatGet that asks for the classes' mid diameters instead of a structure parameter.
inline constexpr structureParameter::Parameter classMidDiameters = structureParameter::None;

// xdat (survey 0..nAufn, class 0..gBestand.nStuf) per survey and class 1..nStuf: the class diameter
// with xIndex classMidDiameters, else the structure parameter xIndex.
void FnPlwXDatGet(std::int16_t iBArt, structureParameter::Parameter xIndex, VbArray2<double> &xdat,
                  const VbArray2<Aufnahme> &xAufnahme, const VbArray2<Period> &xPeriod);

// ydat like xdat: per survey, from the largest class down, each class's stem number raised to the next
// larger class's and capped at 1.5 times it (always against the unadjusted neighbour), then multiplied
// by the field's class mid diameter.
void FnwGflBaumzahl(std::int16_t iBArt, const VbArray2<double> &xdat, VbArray2<double> &ydat,
                    const VbArray2<Aufnahme> &xAufnahme);

// Evaluates the functions at classes 1..nStuf + 1 (at most 40) of survey iAufn into xPlwBasDat: iR, EW
// and NTZ by their model numbers (0 for any other), NVtlg as c1*e^(c2*D) divided by the field's class mid
// diameter (0 where that is 0). A class of the survey without a diameter (k >= 2) takes the one below
// plus the class width, in the survey record.
void FnPlwParameterSet(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme,
                       const Regression &xFniR, const Regression &xFnEW, const Regression &xFnNTZ,
                       const Regression &xFnNVtlg, smPeriod &xPlwBasDat);
