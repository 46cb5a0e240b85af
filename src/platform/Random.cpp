/*
 * Draws from the scripted source while one is set, else steps a 24-bit state. Scripted draws leave
 * that state alone, and resetRnd() leaves the script in place.
 */
#include "platform/Random.h"

#include <cstdint>

namespace {
constexpr std::uint32_t startValue = 327680;
std::uint32_t state = startValue;
std::function<float()> scripted;
} // namespace

float Rnd()
{
    if (scripted)
        return scripted();
    // The mask keeps the state below 2^24, which a float holds exactly, so the quotient stays
    // below 1. The first draw is 11837123 / 16777216, about 0.7055.
    state = static_cast<std::uint32_t>((static_cast<std::uint64_t>(state) * 1140671485u + 12820163u)
                                       & 0xFFFFFFu);
    return static_cast<float>(state) / 16777216.0f;
}

void resetRnd()
{
    state = startValue;
}

void setRndSource(std::function<float()> source)
{
    scripted = std::move(source);
}
