#pragma once

// The upper halves of the processor's vector registers. On x86-64 processors with AVX, code that returns
// with them in use makes every later call into the C library's exp, log and pow cost ten to forty times
// as much, until something clears them. Qt 6.4 does so on some processors with VAES and AVX512VL (Intel's;
// an AMD EPYC with the same flags is left clear): its string hashing (in every QHash lookup by text, and
// while the GUI application starts) returns without clearing them. Nothing clears them afterwards, so the
// numerics clear them before each such call, through the functions below: the same library functions, the
// same results to the last bit. Whether the processor has AVX is read once at start-up; one without it
// never meets the clearing instruction.
#include <cmath>
#include <optional>

namespace vectorState {

namespace detail {
extern bool clearing; // the processor and the system support AVX (and no test said otherwise)
}

// Clears the upper halves of the vector registers (VZEROUPPER) where the processor has AVX; costs about
// a tenth of a nanosecond, and nothing without AVX.
inline void clearUpperHalves() noexcept
{
#if defined(__x86_64__)
    // (The memory clobber keeps it in place between the calls before it and the call after it.)
    if (detail::clearing)
        asm volatile("vzeroupper" ::: "memory");
#endif
}

// Whether the processor has AVX and the system saves its registers: CPUID's AVX and OSXSAVE bits and the
// SSE and AVX state enabled in XCR0.
bool avxUsable();

// Whether the upper halves are in use now (XGETBV with ECX = 1); empty where the processor cannot tell.
std::optional<bool> upperHalvesInUse();

// For tests: clear as on a processor without AVX (true), or as detected again (false).
void actAsWithoutAvx(bool without);

} // namespace vectorState

// The C library's mathematical functions that the program calls, those that compute a series (its rounding
// and square roots are an instruction or a few, as the program's own arithmetic around them, which runs with
// the registers as they are), with the upper halves cleared first: each takes the overload that std:: takes
// for the same arguments (float stays float).
namespace cleanMath {

template<typename... Args> auto exp(Args... args)
{
    vectorState::clearUpperHalves();
    return std::exp(args...);
}

template<typename... Args> auto log(Args... args)
{
    vectorState::clearUpperHalves();
    return std::log(args...);
}

template<typename... Args> auto pow(Args... args)
{
    vectorState::clearUpperHalves();
    return std::pow(args...);
}

template<typename... Args> auto log10(Args... args)
{
    vectorState::clearUpperHalves();
    return std::log10(args...);
}

template<typename... Args> auto cos(Args... args)
{
    vectorState::clearUpperHalves();
    return std::cos(args...);
}

} // namespace cleanMath
