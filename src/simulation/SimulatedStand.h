#pragma once

// The simulated single-tree stand that stands in for repeated surveys: every tree a stand table (or the
// stand before harvest of a forecast period) counts becomes a tree with a random diameter inside its
// class; the trees are put in ascending diameter order, each gets the basal area of the trees after it,
// and a species growth function gives every tree its growth value.
//
// Callers run, in this order: a builder (wm_BaumlisteSet or wm_StufenZufallSet), wm_BaumGflSet,
// wm_BArtWerteSet (BaumartenBestandswerte.h), wm_BaumFunktionSet. The stand record is the caller's working
// copy of gBestand; none of these procedures traps, so an error (the overflow of a 16-bit tree count
// included) reaches the trap of the calling chain.
#include "foundation/FittedFunctions.h"
#include "foundation/PlanRecords.h"
#include "foundation/StandRecords.h"
#include "foundation/SurveyRecords.h"

#include <QString>
#include <cstdint>

// The tree list of the last survey's standing trees (survey gBestand.nAufn of zAufnahme, indexed
// (survey, species)). Sets the record's and gBestand's nStuf to the largest class count, the record's
// nSimBaum, nSimBaumBArt and per species the smallest and largest simulated diameter.
void wm_BaumlisteSet(const VbArray2<Aufnahme> &zAufnahme, VbArray<baum> &Baum, Bestand &yBestand);

// The same from the stand before harvest of forecast period iProg of the plan records (period,
// species); afterwards raises gBestand.BArtDMax(i) to StufBreite * nStuf + BArtDMin(i) where that is larger.
void wm_StufenZufallSet(std::int16_t iProg, const VbArray2<Nutzung> &xNTZDat, VbArray<baum> &Baum,
                        Bestand &yBestand);

// Ascending diameter order (an exchange pass over all pairs), RelRang and GflGroesser of every tree.
void wm_BaumGflSet(VbArray<baum> &Baum, Bestand &yBestand);

// The growth value WmZuwachs (and RelRang) of every tree in the stand; needs the species values.
void wm_BaumFunktionSet(VbArray<baum> &Baum, Bestand &yBestand);

// The coefficients 1 to 6 of the growth function of the species key (all 0 for a key without a set).
void wm_BArtKoeffSet(const QString &sBArt, const Bestand &yBestand, Regression &xKoeff);

// The first species index of the record whose key equals sBArt exactly (case counts); 0 when none does.
std::int16_t wm_BArtIndexSuchen(const QString &sBArt, const Bestand &yBestand);
std::int16_t wm_BArtIndexGet(const QString &sBArt, const Bestand &yBestand);
