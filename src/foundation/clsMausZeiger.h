#pragma once

// The mouse-pointer guard: a procedure creates one as a local, sets the hourglass, and the guard puts
// back the pointer that was current at its first SetMaus however the procedure ends.
#include <cstdint>
#include <optional>

class clsMausZeiger
{
public:
    clsMausZeiger() = default;
    ~clsMausZeiger();
    clsMausZeiger(const clsMausZeiger &) = delete;
    clsMausZeiger &operator=(const clsMausZeiger &) = delete;

    // Remembers the current pointer on the first call, then shows the given shape (11 the hourglass,
    // 0 the default arrow).
    void SetMaus(const std::int32_t &Zeiger);

private:
    // Restores the remembered pointer; a guard never given a shape restores nothing.
    void Class_Terminate();

    std::optional<std::int16_t> m_remembered;
};
