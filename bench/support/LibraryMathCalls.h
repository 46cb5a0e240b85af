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

// What this processor does with the upper halves: whether the program's lookups by text (Qt's string
// hashing) leave them in use, and what a pair of exp and pow costs with them clear and in use. On an Intel
// processor with VAES and AVX512VL both are so (about 275 against 16 ns a pair); an AMD EPYC with the same
// flags is left clear by Qt and pays nothing for them, so a step cannot gain there from clearing them, and
// its comparison with the step without the penalty shows only that the clearing costs nothing.
struct PenaltyProbe
{
    bool canTell = false; // the processor has AVX and tells which of its registers are in use
    bool lookupLeavesThemInUse = false;
    double clearNs = 0.0; // a pair of exp and pow
    double inUseNs = 0.0;
    // The processor pays for the upper halves in use (more than half as much again).
    bool penalised() const { return canTell && inUseNs > 1.5 * clearNs; }
};
PenaltyProbe probePenalty();
// Notes the probe in the report: the costs, and whether the comparisons with the penalty-free steps can
// show a gain on this processor or only that the clearing costs nothing.
void notePenalty(Report &report, const PenaltyProbe &probe);

// The calls so far, and those of them that found the upper halves in use.
struct LibraryMathCalls
{
    std::uint64_t calls = 0;
    std::uint64_t withUpperHalvesInUse = 0;
};

// Runs the body once, with the upper halves put in use as a lookup by text leaves them on an Intel processor
// (see below; on any processor with AVX, so that a call the program makes without clearing them is counted
// wherever it runs), with every call counted (reading the registers' state takes time, so this run is not
// timed), and returns what it counted.
LibraryMathCalls countLibraryMathCalls(const std::function<void()> &body);

// The step as the program runs it, timed in turns with the same step with the upper halves cleared before
// each call into the library's mathematics (by the definitions here, on a processor with AVX). Each run of
// either follows a lookup by text, as the program's steps do (on an Intel processor with VAES and AVX512VL
// it leaves the upper halves in use, elsewhere clear), so that a call the program makes without clearing
// them first pays where the program would pay; the bench puts them in use itself for the count only.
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
