#pragma once

// Errors the error window let pass: counted where it is shown (ErrorTrap.cpp).
#include <cstdint>

// How many errors the error window has let pass without their step completing (the user went on with
// the next step or left the procedure). A computation compares it before and after its steps to tell
// whether its result is complete.
std::uint64_t passedErrorCount();
