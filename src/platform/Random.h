#pragma once

// The program-wide random generator: uniform in [0, 1), never seeded, so every start draws the same
// sequence (the original's 24-bit linear congruential generator). Tests reset it or script it.
#include <functional>

float Rnd();
// Back to the start value, as at program start.
void resetRnd();
// Replaces the generator by a scripted source (an empty function restores the generator).
void setRndSource(std::function<float()> source);
