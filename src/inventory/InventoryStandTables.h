#pragma once

// The survey records of a pseudo-field (a field from a company inventory): the species groups of the
// field from its stored grouping, the per-hectare stand table of each group from the sample trees of
// its current inventory, and the entry that builds and saves them, hands over to the increments and
// then to the volumes. No trap of their own: errors reach the calling command.
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <cstdint>

// Builds the stand tables of the last survey per species group, saves them, derives the increments and
// sets gStatusFlags.bBasDatOK, all while that flag is clear; then computes the volumes while
// gStatusFlags.bMassenOK is clear. err: 0 when all went well, 1 when a group has no member species, the
// field has no survey, an increment step found no pairs at all or a save did not store; then what the
// volume computation leaves.
void BIDatBerechnen(std::int16_t &err);

// Rebuilds gBIDat.nBAG, gBIDat.BAGName and gBAGDat from BI_ZEF_BARTZuordnung: one group per species key
// of the field (gBestand.KeyBArt, then KeyBArt2). A group without members is named in a warning, err is
// 1 and the later groups are not read; otherwise err is 0.
void BAGBaumartenGet(std::int16_t &err);

// The stand table of group i into yAufnahme(gBestand.nAufn, i): standing and harvested stems per hectare
// and class from the trees of the inventories surveyed in the last survey's calendar year. With
// gProgSet.BIDatArt the second list, i counts on from the field's groups into the second species list and is lowered
// by gBestand.nBArt (the caller's variable too). Sets the class grid of the group and raises
// gBestand.nStuf to the group's highest class.
void BIBestandsDatGet(std::int16_t &i, VbArray2<Aufnahme> &yAufnahme);

// Stems per hectare that one sample tree of diameter d (cm) stands for on the concentric sample circles
// (radius 2, 3, 6 or 12 m from 7, 15 and 30 cm on).
float FnProbekreisFaktor(float d);
