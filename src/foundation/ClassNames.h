#pragma once

// How a diameter class is named. Its mid diameter need not be whole: a lowest diameter of 7,5 cm puts
// the classes at 7,5, 9,5, 11,5 ... cm. Every table, chart and report names a class by a whole
// centimetre, which is also what the stand tables and the curves store (8, 10, 12 ...); the computations
// keep the mid diameter itself. The first class is named by its mid diameter to the whole centimetre, a
// half to the even one, and each further class one class width more: so every class has a name of its
// own, one class width from the next, also where the mid diameters' halves would round apart (1 cm
// classes from 6,5 cm: 6, 7, 8 ..., not 6, 8, 8, 10; 3 cm classes from 7,5 cm: 8, 11, 14 ..., not 8, 10,
// 14, 16).
#include <cstdint>

// The mid diameter of the open field's first class: gBestand.mBHD(1), or gProgSet.DMin while the grid has
// no classes yet.
double firstClassMid();

// The name of the class of the open field's grid with this mid diameter; 0 for 0 (a class no row filled).
std::int16_t classNameOf(double midDiameter);

// The name of class k of the open field's grid (gBestand.mBHD(k)).
std::int16_t className(int k);
