#pragma once

// The results of a run in the working database (module ModdbManag): the equilibrium curves (table
// Gleichgewichtskurve) and the harvest plan (table Nutzung), each with its save, its load into the
// per-species display records and the merge of all species into one record per survey or forecast
// period; and the text report of the results on screen.
//
// The loaders place each row by its date or forecast year and by the field's class grid, so a row
// comes back into the survey, period and class it was saved from; a row that fits no survey, period,
// species or class of the open field is skipped.
#include "foundation/PlanRecords.h"
#include "foundation/SurveyRecords.h"

#include <QString>
#include <cstdint>

// Replaces the stored curves by the observed stand and the final smoothed curve of every survey and species,
// in one transaction (a failure leaves the previous curves; the result says whether the new ones were
// stored). With fixed targets (bZielGVFest) gCurveDerived.PlwZielSumme is recomputed and each curve scaled to
// the run's target (gRunTargets): by ZielGV(s) / PlwZielVorrat(a, s), or with bZielAnteil by the stand target
// ZielGVSumme / PlwZielSumme(a); a target or a stock of 0 leaves the curve unscaled. Leaves the working
// connection closed.
bool dbPlwkSave(const VbArray2<Aufnahme> &xAufnahme, const VbArray2<PLWkurve> &xPlwKurve);
// Loads the stored curves into sPlwk (0 to nAufn, 0 to nBArt), every record cleared first; may
// raise gBestand.nStuf.
void dbPlwOpen(VbArray2<ldbPlw> &sPlwk);
// Merges the species of each survey into PlwkOut (0 to nAufn): sums when the species are grouped,
// else the species giBArtAktuell with the comparison series chosen by gPlanParameter.iPlwVergleich.
void PlwSort(const VbArray2<ldbPlw> &PlwkIn, VbArray<ldbPlw> &PlwkOut);

// Replaces the stored harvest plan in one transaction; leaves the working connection closed. True when
// the new plan was stored.
bool dbNTZSave(const VbArray2<Nutzung> &xNTZDat);
// Loads the stored plan into sNTZDat (0 to nPrognose, 0 to nBArt); may raise gBestand.nStuf.
void dbNTZOpen(VbArray2<ldbNTZ> &sNTZDat);
// Merges the species of each forecast period into NTZDatOut (0 to nPrognose): sums when grouped,
// else the species gProgSet.sBArt; raises gBestand.nStuf to the merged class counts.
void NTZSort(const VbArray2<ldbNTZ> &NTZDatIn, VbArray<ldbNTZ> &NTZDatOut);

// Writes the chart data of the structure view, the curve table or the harvest table (by the run
// settings) into the text file txtPath, replacing it. slAufn 1 writes only the selected survey or
// forecast period, any other value all of them. True when the whole report was written; false when
// the file could not be written (a plain message names the file and the cause) or an error (shown in
// the error window) cut the report short. A report that fails or is left leaves no file, and an earlier
// one of the name whole.
bool TextExport(const QString &txtPath, std::int16_t slAufn);
