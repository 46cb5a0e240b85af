#include "platform/VectorState.h"

#include "common/TestSupport.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <gtest/gtest.h>
#include <type_traits>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

// The mathematics takes the overload of std:: for the same argument types (float stays float, an integer
// exponent makes it double), so that its results are those of the same library functions.
static_assert(std::is_same_v<decltype(cleanMath::pow(2.0f, 0.5f)), float>);
static_assert(std::is_same_v<decltype(cleanMath::pow(2.0f, 3)), double>);
static_assert(std::is_same_v<decltype(cleanMath::exp(1.5f)), float>);
static_assert(std::is_same_v<decltype(cleanMath::log(2)), double>);

// Where Qt's string hashing takes the path that leaves the upper halves in use: VAES and AVX512VL
// (CPUID leaf 7: ECX bit 9, EBX bit 31) with the AVX-512 state enabled (XCR0 bits 5 to 7).
bool qtHashesWithVaes()
{
#if defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!vectorState::avxUsable() || !__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    if ((c & (1u << 9)) == 0 || (b & (1u << 31)) == 0)
        return false;
    unsigned low = 0, high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (low & 0xe0) == 0xe0;
#else
    return false;
#endif
}

class VectorState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vectorState::upperHalvesInUse().has_value())
            GTEST_SKIP() << "the processor cannot tell which of its registers are in use";
    }
    void TearDown() override { vectorState::actAsWithoutAvx(false); }

    static bool inUse() { return vectorState::upperHalvesInUse().value_or(false); }
};

TEST(VectorStateDetection, AvxAsTheCompilerRuntimeSeesIt)
{
    // The compiler's runtime reads CPUID and XCR0 on its own.
    __builtin_cpu_init();
    EXPECT_EQ(vectorState::avxUsable(), __builtin_cpu_supports("avx") != 0);
}

TEST_F(VectorState, QtStringHashingLeavesTheUpperHalvesInUseAndTheMathematicsClearsThem)
{
    if (!qtHashesWithVaes())
        GTEST_SKIP() << "Qt hashes without VAES and AVX512VL here";
    // A QHash lookup by text hashes with the table's seed, which is never 0 unless the environment asks.
    const QString key = QStringLiteral("Nutzungsplan über 10 Perioden, Demo_Plenterwald");
    const QByteArray bytes = key.toUtf8();
    for (const auto &hash : {+[](const QString &s, const QByteArray &) { return qHash(s, 0x5eed); },
                             +[](const QString &, const QByteArray &b) { return qHash(b, 0x5eed); }}) {
        vectorState::clearUpperHalves();
        ASSERT_FALSE(inUse());
        const size_t h = hash(key, bytes);
        const bool afterHash = inUse();
        EXPECT_NE(h, 0u);
        EXPECT_TRUE(afterHash) << "Qt's hashing no longer leaves the upper halves in use";
        const double e = cleanMath::exp(0.5);
        EXPECT_FALSE(inUse()) << e;
    }
}

TEST_F(VectorState, ClearingEndsTheUseAndWithoutAvxNothingIsCleared)
{
    if (!vectorState::avxUsable()) {
        // Without AVX nothing can be in use, and clearing executes nothing.
        vectorState::clearUpperHalves();
        EXPECT_FALSE(inUse());
        EXPECT_EQ(cleanMath::pow(2.0, 0.5), std::pow(2.0, 0.5));
        return;
    }
    ASSERT_TRUE(putUpperHalvesInUse());
    vectorState::clearUpperHalves();
    EXPECT_FALSE(inUse());

    // As on a processor without AVX: the clearing instruction is never reached, so the halves stay in
    // use through the guard and the mathematics, whose results are the library's.
    vectorState::actAsWithoutAvx(true);
    ASSERT_TRUE(putUpperHalvesInUse());
    vectorState::clearUpperHalves();
    const double p = cleanMath::pow(2.0, 0.5);
    const bool stillInUse = inUse();
    EXPECT_TRUE(stillInUse);
    EXPECT_EQ(p, std::pow(2.0, 0.5));
    vectorState::actAsWithoutAvx(false);
    vectorState::clearUpperHalves();
    EXPECT_FALSE(inUse());
}

} // namespace
