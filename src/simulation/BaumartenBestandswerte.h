#pragma once

// The stand values of each species of the simulated stand, computed between the ordering of the tree
// list and the growth step: basal areas (per hectare when gProgSet.bxInHektar is set), the quadratic
// mean diameter, the quadratic mean diameter of the largest trees up to 100 per hectare, and two
// species stand functions. A species without a tree in the list gets 0 for all of these.
#include "foundation/StandRecords.h"
#include "foundation/SurveyRecords.h"

#include <cstdint>

// GflGesamt, and per species GflBArt, dgBArt, Fkt2BArt, BHDoBArt and Fkt1BArt of the record.
void wm_BArtWerteSet(const VbArray<baum> &Baum, Bestand &yBestand);

// The first stand function of species i, of dgBArt(i) and GflGesamt.
void wm_BArtFunktion2(std::int16_t i, Bestand &yBestand);
// The second stand function of species i, of BHDoBArt(i), dgBArt(i) and Fkt2BArt(i).
void wm_BArtFunktion1(std::int16_t i, Bestand &yBestand);

// BHDoBArt(i): the quadratic mean diameter of the species' largest trees, up to 100 per hectare.
void wm_BArtBHDoSet(std::int16_t i, const VbArray<baum> &Baum, Bestand &yBestand);

// The trees of species i (state and diameter, in list order) into xBaum, and a copy of the record whose
// nSimBaum is their number.
void wm_BArtBaumDatGet(std::int16_t i, const Bestand &yBestand, Bestand &xBestand, const VbArray<baum> &Baum,
                       VbArray<baum> &xBaum);

// The quadratic mean diameter of the largest trees of an ascending list, z trees per hectare of the
// record's plot area; m is set to the number of trees that make z per hectare.
float FNBest_BHDo(const Bestand &xBestand, const VbArray<baum> &xBaum, std::int16_t z, std::int16_t &m);

// One step of a weighted running mean: W += w, then M += (x - M) * w / W.
void FNBest_Hilfswert(float x, float &M, float w, float &W);
