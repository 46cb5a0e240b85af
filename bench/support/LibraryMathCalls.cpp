#include "LibraryMathCalls.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <stdexcept>
#include <vector>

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

void clearUpperHalves()
{
#if defined(__x86_64__)
    if (hasAvx())
        asm volatile("vzeroupper" ::: "memory");
#endif
}

// What a call does besides forwarding, in the modes other than Forward (kept out of the calls' fast path).
[[gnu::noinline]] void beforeCall()
{
    if (mode == Mode::Count) {
        ++counted.calls;
        if (upperHalvesInUse())
            ++counted.withUpperHalvesInUse;
    } else {
        clearUpperHalves();
    }
}

template<typename F> F *library(const char *name)
{
    void *f = dlsym(RTLD_NEXT, name);
    if (!f)
        throw std::runtime_error(std::string("Die Funktion ") + name + " der C-Bibliothek fehlt.");
    return reinterpret_cast<F *>(f);
}

// A lookup by text, as the program makes between its numeric steps (and inside some): with Qt 6.4 on an
// Intel processor with VAES and AVX512VL it leaves the upper halves in use.
void lookUpByText()
{
    static QHash<QString, int> table {{QStringLiteral("Nutzungsplan über 10 Perioden"), 1}};
    volatile int found = table.value(QStringLiteral("Nutzungsplan über 10 Perioden"));
    (void)found;
}

// Puts the upper halves in use where the processor has AVX (a 256-bit compare of a register with itself).
void putUpperHalvesInUse()
{
#if defined(__x86_64__)
    if (hasAvx())
        asm volatile("vcmpps $15, %%ymm0, %%ymm0, %%ymm0" ::: "xmm0", "memory");
#endif
}

// The registers as the program may leave them before a step: after a lookup by text, and in use wherever
// the processor has AVX. Only the count needs them so (it checks the program's clearing on every processor
// with AVX); a timed run follows a lookup by text alone, as the program runs the step: put in use by the
// bench, they would slow a step that calls nothing that clears them (the optimiser's search, the
// projections), and its reference alike.
void dirtyAsTheProgramMay()
{
    lookUpByText();
    putUpperHalvesInUse();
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
    dirtyAsTheProgramMay();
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

PenaltyProbe probePenalty()
{
    PenaltyProbe probe;
    probe.canTell = canTellUpperHalves();
    if (!probe.canTell)
        return probe;
    clearUpperHalves();
    lookUpByText();
    probe.lookupLeavesThemInUse = upperHalvesInUse();
    clearUpperHalves();

    // The library's functions themselves, as the program calls them, each pair after the registers were
    // cleared or put in use: rounds of 20 000 pairs taken in turns, so that a change of the machine's load
    // falls on both alike; the median of eleven rounds of each after a warm-up.
    static auto *const libraryExp = library<double(double)>("exp");
    static auto *const libraryPow = library<double(double, double)>("pow");
    const auto nsPerPair = [](bool inUse) {
        constexpr int pairs = 20000;
        volatile double sink = 0.0;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < pairs; ++i) {
            if (inUse)
                putUpperHalvesInUse();
            else
                clearUpperHalves();
            const double x = 0.5 + i * 1e-6;
            sink = sink + libraryExp(x) + libraryPow(x, 1.7);
        }
        clearUpperHalves();
        return double(timer.nsecsElapsed()) / pairs;
    };
    std::vector<double> clear, inUse;
    for (int round = 0; round <= 11; ++round) {
        const double c = nsPerPair(false);
        const double u = nsPerPair(true);
        if (round > 0) {
            clear.push_back(c);
            inUse.push_back(u);
        }
    }
    probe.clearNs = median(clear);
    probe.inUseNs = median(inUse);
    return probe;
}

void notePenalty(Report &report, const PenaltyProbe &probe)
{
    if (!probe.canTell) {
        report.note(
            QStringLiteral("Dieser Prozessor hat kein AVX oder sagt nicht, welche Register belegt sind: "
                           "keine AVX-Strafe möglich, der Vergleich ohne Strafe zeigt keinen Gewinn"));
        return;
    }
    report.note(QStringLiteral("exp und pow: %1 ns, mit belegten oberen Registerhälften %2 ns (%3 ×); "
                               "eine Textsuche von Qt lässt sie hier %4")
                    .arg(probe.clearNs, 0, 'f', 1)
                    .arg(probe.inUseNs, 0, 'f', 1)
                    .arg(probe.inUseNs / probe.clearNs, 0, 'f', 2)
                    .arg(probe.lookupLeavesThemInUse ? QStringLiteral("belegt") : QStringLiteral("frei")));
    if (!probe.penalised())
        report.note(QStringLiteral("Dieser Prozessor zahlt für belegte obere Registerhälften nichts: der "
                                   "Vergleich mit den Schritten ohne AVX-Strafe kann hier keinen Gewinn "
                                   "zeigen, nur dass das Löschen nichts kostet"));
    else if (!probe.lookupLeavesThemInUse)
        report.note(
            QStringLiteral("Qts Textsuche lässt sie hier frei, so dass das Programm die Strafe auch "
                           "ohne sein Löschen selten träfe: die Zählung belegt sie eigens und prüft so das "
                           "Löschen, die Zeiten gelten den Schritten, wie das Programm sie läuft; ein "
                           "Gewinn gegen früher zeigt sich hier nicht"));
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
