#pragma once

// The 40-class rule of the curve, harvest and simulation computations. The records hold at most 40
// diameter classes; where a computation would raise a class count or a class index above that, it
// holds it at 40 and goes on. The first hold of a run tells the user once:
// "Mehr als 40 BHD-Stufen - es wird bis Stufe 40 gerechnet !" (OK button, no icon).
//
//     nZielStuf = limitClassCount(Int((target - DMin) / width) + 1);
//
// The run command calls resetClassLimitMessage() first in every run, so each run may show the message
// once again; resetGlobalState() resets it too.
#include <cstdint>

// The class count (or index) held at 40; counts of 40 and below, zero and negative ones included, come
// back unchanged. Shows the message on the first hold since the last reset. Takes a wide value so that
// a count beyond the 16-bit range is held too, instead of overflowing first.
std::int16_t limitClassCount(double count);

// Lets the next hold show the message again.
void resetClassLimitMessage();
