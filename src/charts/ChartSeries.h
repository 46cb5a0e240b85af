#pragma once

// The series of the curve and harvest-plan views and the definition of the structure views: each view
// is prepared in two steps, a definition that chooses bar or line mode and dimensions the series model
// afresh (modGrafOlect.h), then a data routine that writes points, labels and ranges. Every minimum
// and maximum is taken in single precision (FnMinSng, FnMaxSng). Values reach the model exactly as the
// records hold them; nothing is converted.
#include "foundation/PlanRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// Bar mode for the curve view (two bar series; the curve line only when the curve itself is shown,
// curveDisplay::drawsCurve) and the harvest view (three bar series and the curve line);
// dimensions the six bar arrays with gBestand.nStuf points. In any other state the counts stay.
void OlPlwNTZDefination();

// The curve view of survey giAufnAktuell from one all-species record per survey (1 to gBestand.nAufn,
// as PlwSort builds them): observed stand (or observed minus curve) and the comparison series as bars,
// the curve as a line; gBSAXMin .. gBSAYMax get the range over all surveys, which replaces the shown
// survey's range when gPlanParameter.NTZPeriodenArt is common to all.
void OlPlwGraphDatSet(const VbArray<ldbPlw> &xPlwDat);
// Whether the curve view draws anything of a survey's all-species record: in some class an observed or
// curve value of the quantity shown (gPlanParameter.PlwGroesse), or a comparison bar.
bool curveViewDrawsRecord(const ldbPlw &r);

// The harvest view of forecast period iProg from one all-species record per period (1 to
// gPlanParameter.nPrognose, as NTZSort builds them): stock before harvest, projected stock and harvest
// as bars, the target curve as a line. The ranges span every period when gPlanParameter.NTZPeriodenArt
// is common to all, else the shown period. Sets no trap: an error reaches the caller's.
void OlNTZGraphDatSet(std::int16_t iProg, const VbArray<ldbNTZ> &xNTZDat);

// Mode, series counts and dimensions of the structure view in gAnalyseWahl (BSAIndex, BPID) with ndat
// points per series. The basal-area and volume views over diameter draw no line over their bars: they
// set gnBalkenReihen2 to 0 and empty its arrays, whatever chart was shown before.
void OlBSADefination(std::int16_t ndat);
