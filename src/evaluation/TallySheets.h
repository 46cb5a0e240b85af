#pragma once

// The tally-sheet path of a species: the tally counts of every survey (table Strichliste) into its
// stand table, and for each period that the tally counts allow, how many trees moved up by how many
// classes (a ProdanDifferenz record, element (i, species) for the period ending at survey i). A tally
// value KeyDuStufe is a diameter in cm, placed on the class grid like a calipered diameter.
#include "foundation/SurveyRecords.h"
#include "platform/Recordset.h"

#include <QString>
#include <cstdint>

// Loads the tally counts of surveys 1 to gBestand.nAufn of species iBArt and evaluates the period
// ending at each survey from 2 on.
void sXStrichlisteBerechnen(std::int16_t iBArt, VbArray2<Aufnahme> &yAufnahme,
                            VbArray2<ProdanDifferenz> &yProdandifferenz);

// Adds the tally rows (collectives "A_Fuell" and "A_Gesamt") of survey iAufn to xAufnahme(iAufn, iBArt):
// nStrichlBB ends as every tree before the intervention, nStrichlAB as those leaving at it. A highest
// tally class of 6 or more marks the survey as a tally survey (iDatenQuelle TallySheets).
void nStrichlistGet(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme);

// Decides how the period ending at survey iAufn is evaluated from tally counts: both surveys tallied,
// or a tally survey followed by a calipered one without tally rows, whose trees are then counted in
// tally form. Any other period is left to the calipered trees.
void strPeriodzuwachs(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme,
                      VbArray2<ProdanDifferenz> &xProdandifferenz);

// Counts the calipered trees of survey iAufn (2 or more) in tally form: trees leaving in the period into
// nStrichlAB, the others into nStrichlBB, which then holds every tree. Rows without both diameters are
// skipped.
void nKluppStrichGet(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme);

// The tally differences of the period ending at survey iAufn: the surplus of each class of the later
// survey over the trees remaining from the earlier one is explained by trees moving up from the nearest
// lower classes first, the classes taken from the top down.
void FnProdanDifferenz(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme,
                       VbArray2<ProdanDifferenz> &xProdandifferenz);

// ---------------------------------------------------------------------------------------------
// Shared with the comparison view's tally counts

// The tally rows of survey iAufn of the species sBArt, ordered by tally class: of the collectives
// "A_Fuell" and "A_Gesamt" only, or of every collective. Nothing when the working database cannot be
// opened.
Recordset tallyRowsOpen(std::int16_t iAufn, const QString &sBArt, bool mainCollectives);
// Adds the current tally row to the record's nStrichlBB and nStrichlAB, in the class of its KeyDuStufe on
// the grid of species position iBArt, and raises iStrichMax; a row without a tally class is skipped.
void addTallyRow(const Recordset &rs, std::int16_t iBArt, Aufnahme &a);
