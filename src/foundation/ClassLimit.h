#pragma once

// The 40-class rule of the curve, harvest and simulation computations. The records hold at most 40
// diameter classes; where a computation would raise a class count or a class index above that, it
// holds it at 40 and goes on. The first hold of a run tells the user once:
// "Mehr als 40 BHD-Stufen - es wird bis Stufe 40 gerechnet !" (OK button, no icon).
//
//     nZielStuf = limitClassCount(Int((target - DMin) / width) + 1);
//
// The message is one of the run's messages (foundation/RunMessages.h): each run shows it once.
#include "foundation/RunChoices.h"

#include <cstdint>

// The class count (or index) held at 40; counts of 40 and below, zero and negative ones included, come
// back unchanged. Shows the message on the first hold of the run. Takes a wide value so that a count
// beyond the 16-bit range is held too, instead of overflowing first.
std::int16_t limitClassCount(double count);

// The lower limit of class 1 of the field's diameter grid: the run's lowest diameter less half the class
// width. A company inventory's stand tables take the half width to the nearest whole number (a half to the
// even one: 5 cm gives 2), and its grid takes the same limit, so that every run of the field classes its
// diameters on the grid its stand tables were built on.
float lowestClassLimit(float lowestDiameter, std::int16_t width, surveyKind::Kind kind);
