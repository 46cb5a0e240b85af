#include "LibraryMathCalls.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <stdexcept>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

// A timed run of a step lasts at least this long.
constexpr double minimumRunMs = 20.0;

enum class Mode : unsigned char { Forward, Clear, Count };
Mode mode = Mode::Forward;
bench::LibraryMathCalls counted;

// The processor's own answer, not the program's (whose detection is among what the reference checks).
bool hasAvx()
{
    static const bool avx = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return avx;
}

// Whether the processor tells which of its registers' state is in use (CPUID leaf 0Dh, sub-leaf 1, EAX
// bit 2: XGETBV with ECX = 1); where it cannot, the counting counts calls only.
bool canTellUpperHalves()
{
    static const bool can = [] {
#if defined(__x86_64__)
        unsigned a = 0, b = 0, c = 0, d = 0;
        return hasAvx() && __get_cpuid_count(0xd, 1, &a, &b, &c, &d) && (a & (1u << 2)) != 0;
#else
        return false;
#endif
    }();
    return can;
}

bool upperHalvesInUse()
{
    if (!canTellUpperHalves())
        return false;
#if defined(__x86_64__)
    unsigned low = 0;
    unsigned high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1) : "memory");
    return (low & ((1u << 2) | (1u << 6))) != 0;
#else
    return false;
#endif
}

// What a call does besides forwarding, in the modes other than Forward (kept out of the calls' fast path).
[[gnu::noinline]] void beforeCall()
{
    if (mode == Mode::Count) {
        ++counted.calls;
        if (upperHalvesInUse())
            ++counted.withUpperHalvesInUse;
    }
#if defined(__x86_64__)
    else if (hasAvx())
        asm volatile("vzeroupper" ::: "memory");
#endif
}

template<typename F> F *library(const char *name)
{
    void *f = dlsym(RTLD_NEXT, name);
    if (!f)
        throw std::runtime_error(std::string("Die Funktion ") + name + " der C-Bibliothek fehlt.");
    return reinterpret_cast<F *>(f);
}

// A lookup by text, as the program makes between its numeric steps (and inside some): with Qt 6.4 on a
// processor with VAES and AVX512VL it leaves the upper halves in use.
void lookUpByText()
{
    static QHash<QString, int> table {{QStringLiteral("Nutzungsplan über 10 Perioden"), 1}};
    volatile int found = table.value(QStringLiteral("Nutzungsplan über 10 Perioden"));
    (void)found;
}

} // namespace

// The library's functions, as the program's code reaches them from this executable. (Declared noexcept
// as the C library declares them.)
extern "C" {

double exp(double x) noexcept
{
    static auto *const f = library<double(double)>("exp");
    if (mode != Mode::Forward)
        beforeCall();
    return f(x);
}

double log(double x) noexcept
{
    static auto *const f = library<double(double)>("log");
    if (mode != Mode::Forward)
        beforeCall();
    return f(x);
}

double log10(double x) noexcept
{
    static auto *const f = library<double(double)>("log10");
    if (mode != Mode::Forward)
        beforeCall();
    return f(x);
}

double pow(double x, double y) noexcept
{
    static auto *const f = library<double(double, double)>("pow");
    if (mode != Mode::Forward)
        beforeCall();
    return f(x, y);
}

double cos(double x) noexcept
{
    static auto *const f = library<double(double)>("cos");
    if (mode != Mode::Forward)
        beforeCall();
    return f(x);
}

} // extern "C"

namespace bench {

LibraryMathCalls countLibraryMathCalls(const std::function<void()> &body)
{
    counted = {};
    lookUpByText();
    mode = Mode::Count;
    body();
    mode = Mode::Forward;
    return counted;
}

StepAndFloorMs againstPenaltyFree(const Timed &step)
{
    const auto prepared = [&](Mode m) {
        return [&step, m] {
            mode = Mode::Forward;
            if (step.prepare)
                step.prepare();
            lookUpByText();
            mode = m;
        };
    };
    const StepAndFloorMs ms
        = inTurnsMs({step.body, prepared(Mode::Forward)}, {step.body, prepared(Mode::Clear)});
    mode = Mode::Forward;
    return ms;
}

PenaltyFreeTiming timeAgainstPenaltyFree(Report &report, const Timed &step)
{
    if (step.prepare)
        step.prepare();
    QElapsedTimer once;
    once.start();
    const LibraryMathCalls calls = countLibraryMathCalls(step.body);
    // A short step without preparation runs several times in each timed run (each time after a lookup by
    // text), so that a run lasts long enough for the shared machine's noise to matter little.
    Timed timed = step;
    int times = 1;
    if (!step.prepare) {
        times = std::clamp(int(std::ceil(minimumRunMs / std::max(once.nsecsElapsed() / 1e6, 0.01))), 1, 1000);
        timed.body = [&step, times] {
            for (int i = 0; i < times; ++i) {
                lookUpByText();
                step.body();
            }
        };
    }
    const StepAndFloorMs ms = againstPenaltyFree(timed);
    report.note(QStringLiteral("%1 Aufrufe von exp, log, log10, pow und cos, davon %2 mit belegten oberen "
                               "Registerhälften%3")
                    .arg(calls.calls)
                    .arg(calls.withUpperHalvesInUse)
                    .arg(times > 1 ? QStringLiteral("; %1 Mal je Lauf").arg(times) : QString()));
    return {calls, {ms.step / times, ms.floor / times}};
}

} // namespace bench
