#pragma once

// How a diameter class is named. Its mid diameter need not be whole: a lowest diameter of 7,5 cm puts
// the classes at 7,5, 9,5, 11,5 ... cm. Every table, chart and report names a class by its mid diameter
// to the whole centimetre, a half to the even one, which is also what the stand tables store (8, 10,
// 12 ...); the computations keep the mid diameter itself.
#include <cstdint>

// The name of the class with this mid diameter (cm).
std::int16_t classNameOf(double midDiameter);

// The name of class k of the open field's grid (gBestand.mBHD(k)).
std::int16_t className(int k);
