#pragma once

// Volumes per diameter class: for every species of the open field and every class, the volume of one
// tree of the class mid-diameter at the height its height curve gives, from the species' volume table
// (gBArtVolDat, the volume basis of every later computation).
#include <cstdint>

// Rebuilds gBArtVolDat (species 0..gBestand.nBArt), for the classes of the grid and the classes above
// it up to 40, which continue the grid from its last midpoint (a harvest plan grows into them). A
// species without a height curve of its own takes the mean of its stored curve parameters; a species
// left without any curve is named in a message and gets the volume 0. ErrIn = 1 when a species was
// left without a curve, else 0, and then gStatusFlags.bMassenOK is set. Missing table volumes of the
// grid's classes are shown once at the end.
void FnMassenBerechnen(std::int16_t &ErrIn);
