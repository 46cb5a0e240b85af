#include "platform/VectorState.h"

#include "common/TestSupport.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <gtest/gtest.h>
#include <type_traits>

namespace {

// The mathematics takes the overload of std:: for the same argument types (float stays float, an integer
// exponent makes it double), so that its results are those of the same library functions.
static_assert(std::is_same_v<decltype(cleanMath::pow(2.0f, 0.5f)), float>);
static_assert(std::is_same_v<decltype(cleanMath::pow(2.0f, 3)), double>);
static_assert(std::is_same_v<decltype(cleanMath::exp(1.5f)), float>);
static_assert(std::is_same_v<decltype(cleanMath::log(2)), double>);
static_assert(std::is_same_v<decltype(cleanMath::log10(2.5f)), float>);
static_assert(std::is_same_v<decltype(cleanMath::cos(1)), double>);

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

// Qt's string hashing may leave the upper halves in use or clear: which one depends on the processor and on
// the path Qt's build takes there (an Intel processor with VAES and AVX512VL leaves them in use, an AMD EPYC
// with the same flags clear). The mathematics after it must find them cleared and leave them so either
// way; which of the two cases this processor met is told by a skip where there was nothing to clear.
TEST_F(VectorState, AfterQtStringHashingTheMathematicsLeavesTheUpperHalvesClear)
{
    // A QHash lookup by text hashes with the table's seed, which is never 0 unless the environment asks.
    const QString key = QStringLiteral("Nutzungsplan über 10 Perioden, Demo_Plenterwald");
    const QByteArray bytes = key.toUtf8();
    bool qtLeftThemInUse = false;
    for (const auto &hash : {+[](const QString &s, const QByteArray &) { return qHash(s, 0x5eed); },
                             +[](const QString &, const QByteArray &b) { return qHash(b, 0x5eed); }}) {
        vectorState::clearUpperHalves();
        ASSERT_FALSE(inUse());
        const size_t h = hash(key, bytes);
        qtLeftThemInUse = inUse() || qtLeftThemInUse;
        EXPECT_NE(h, 0u);
        const double e = cleanMath::exp(0.5);
        EXPECT_FALSE(inUse()) << e;
        EXPECT_EQ(e, std::exp(0.5));
    }
    if (!qtLeftThemInUse)
        GTEST_SKIP() << "Qt's string hashing left the upper halves clear on this processor, so there was "
                        "nothing for the mathematics to clear (checked all the same)";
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

// Every function of the mathematics clears the upper halves before it calls the library, and gives the
// library's result for the same arguments.
TEST_F(VectorState, EveryFunctionClearsFirstAndGivesTheLibrarysResult)
{
    if (!vectorState::avxUsable())
        GTEST_SKIP() << "without AVX nothing can be in use";
    const struct
    {
        const char *name;
        double (*clean)(double);
        double (*library)(double);
    } functions[] = {
        {"exp", [](double x) { return cleanMath::exp(x); }, [](double x) { return std::exp(x); }},
        {"log", [](double x) { return cleanMath::log(x); }, [](double x) { return std::log(x); }},
        {"log10", [](double x) { return cleanMath::log10(x); }, [](double x) { return std::log10(x); }},
        {"pow", [](double x) { return cleanMath::pow(x, 0.3); }, [](double x) { return std::pow(x, 0.3); }},
        {"cos", [](double x) { return cleanMath::cos(x); }, [](double x) { return std::cos(x); }},
    };
    for (const auto &f : functions) {
        ASSERT_TRUE(putUpperHalvesInUse());
        const double value = f.clean(2.75);
        EXPECT_FALSE(inUse()) << f.name;
        EXPECT_EQ(value, f.library(2.75)) << f.name;
    }
}

} // namespace
