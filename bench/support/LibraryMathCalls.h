#pragma once

// The program's calls into the C library's exp, log, log10, pow and cos, seen from outside the program's
// code: a bench that uses what this file declares has those five functions defined in its own executable
// (LibraryMathCalls.cpp), and they forward to the library's (the same functions, the same results). The
// program's code calls them through the executable whatever it does itself, as it would call a preloaded
// library.
//
// The upper halves of the vector registers left in use make each such call many times as costly on some
// processors (see platform/VectorState.h). `againstPenaltyFree` gives a step's reference: the same step
// with the upper halves cleared before every call, by these definitions, wherever the program's own
// clearing is missing. A step that takes much longer than its reference meets the penalty somewhere.
#include "BenchSupport.h"

#include <cstdint>

namespace bench {

// The calls so far, and those of them that found the upper halves in use.
struct LibraryMathCalls
{
    std::uint64_t calls = 0;
    std::uint64_t withUpperHalvesInUse = 0;
};

// Runs the body once, after a lookup by text (see below), with every call counted (reading the registers'
// state takes time, so this run is not timed), and returns what it counted.
LibraryMathCalls countLibraryMathCalls(const std::function<void()> &body);

// The step as the program runs it, timed in turns with the same step with the upper halves cleared before
// each call into the library's mathematics (by the definitions here, on a processor with AVX). Before each
// run of either, the upper halves are put in use as the program's text lookups leave them (a QHash lookup
// by text), so that a call the program makes without clearing them first pays where it would.
StepAndFloorMs againstPenaltyFree(const Timed &step);

// The step's calls counted in a run (noted in the report) and the step timed against the same step without
// the penalty. A step without preparation that takes less than 20 ms runs several times in each timed run;
// its times are given per step.
struct PenaltyFreeTiming
{
    LibraryMathCalls calls;
    StepAndFloorMs ms; // the step, and the step without the penalty
};
PenaltyFreeTiming timeAgainstPenaltyFree(Report &report, const Timed &step);

} // namespace bench
