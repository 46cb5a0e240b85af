#include "platform/VectorState.h"

#include <cstdint>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace vectorState {

namespace {

#if defined(__x86_64__)
std::uint64_t extendedControlRegister(unsigned index)
{
    unsigned low = 0;
    unsigned high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(index) : "memory");
    return (std::uint64_t(high) << 32) | low;
}
#endif

bool detectAvx()
{
#if defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    constexpr unsigned osxsave = 1u << 27;
    constexpr unsigned avx = 1u << 28;
    if ((c & (osxsave | avx)) != (osxsave | avx))
        return false;
    constexpr std::uint64_t sseAndAvxState = 0x6;
    return (extendedControlRegister(0) & sseAndAvxState) == sseAndAvxState;
#else
    return false;
#endif
}

const bool detected = detectAvx();

} // namespace

bool detail::clearing = detected;

bool avxUsable()
{
    return detected;
}

std::optional<bool> upperHalvesInUse()
{
#if defined(__x86_64__)
    if (!detected)
        return false; // no upper halves to be in use
    unsigned a = 0, b = 0, c = 0, d = 0;
    // XGETBV reads the state in use with ECX = 1 where CPUID leaf 0Dh, sub-leaf 1 says so (EAX bit 2).
    if (!__get_cpuid_count(0xd, 1, &a, &b, &c, &d) || (a & (1u << 2)) == 0)
        return std::nullopt;
    // The upper halves of YMM0-15 (bit 2) and, with AVX-512, the upper 256 bits of ZMM0-15 (bit 6).
    constexpr std::uint64_t upperStates = (1u << 2) | (1u << 6);
    return (extendedControlRegister(1) & upperStates) != 0;
#else
    return false;
#endif
}

void actAsWithoutAvx(bool without)
{
    detail::clearing = detected && !without;
}

} // namespace vectorState
