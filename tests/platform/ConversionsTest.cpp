/*
 * Pins down the numeric helpers: rounding and range errors of the conversions, division, array
 * bounds, and the reading of numbers typed into boxes or found in files. Failing calls run inside
 * a lambda given to errorNumberOf, whose result is compared with a vbErr constant. Box texts
 * report a bad number through an empty optional, whereas file fields raise TypeMismatch, so the
 * two groups of parsing tests check failure differently.
 */
#include "platform/Conversions.h"
#include "platform/Arrays.h"
#include "platform/ProgramInfo.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Rounding comes before the range check, and a half goes to the even neighbour: -32768.5 becomes
// -32768 and still fits 16 bits, while 32767.5 would become 32768 and overflows.
TEST(Conversions, CIntRoundsHalvesToEvenAndOverflows)
{
    struct Case
    {
        double in;
        int out;
    } cases[]
        = {{0.5, 0},         {1.5, 2},           {2.5, 2},           {-2.5, -2}, {-1.5, -2}, {3.4999, 3},
           {32767.0, 32767}, {-32768.4, -32768}, {-32768.5, -32768}, {10.5, 10}, {11.5, 12}};
    for (const auto &c : cases)
        EXPECT_EQ(CInt(c.in), c.out) << c.in;
    // NaN has no whole-number value and is expected to raise the same Overflow as a number out of
    // range.
    for (double bad : {32767.5, -32769.0, 1e10, std::nan("")})
        EXPECT_EQ(errorNumberOf([&] { CInt(bad); }), vbErr::Overflow) << bad;
}

TEST(Conversions, CLngAndSingle)
{
    EXPECT_EQ(CLng(2147483647.4), 2147483647);
    EXPECT_EQ(CLng(-0.5), 0);
    EXPECT_EQ(CLng(70000.5), 70000);
    // The even neighbour of this half is 2147483648, one more than 32 bits hold; 2147483647.4
    // above rounds down and fits.
    EXPECT_EQ(errorNumberOf([] { CLng(2147483647.5); }), vbErr::Overflow);
    EXPECT_EQ(errorNumberOf([] { CSng(1e300); }), vbErr::Overflow);
    EXPECT_FLOAT_EQ(CSng(0.1), 0.1f);
}

// The two differ only for negative fractions: Int goes down to the next lower whole number, Fix
// drops the fraction.
TEST(Conversions, IntFloorsFixTruncates)
{
    EXPECT_EQ(Int(2.7), 2.0);
    EXPECT_EQ(Int(-2.3), -3.0);
    EXPECT_EQ(Fix(-2.7), -2.0);
    EXPECT_EQ(Fix(2.7), 2.0);
}

// Reading stops at the first character that cannot continue the number, so the comma in "1,5"
// leaves 1. Blanks are skipped even between digits, and a text without a leading number gives 0,
// not an error.
TEST(Conversions, ValReadsTheLeadingNumber)
{
    struct Case
    {
        const char *in;
        double out;
    } cases[] = {{"12.5", 12.5}, {"  1 2 3", 123}, {"-4.25abc", -4.25}, {"abc", 0},    {"", 0},
                 {"1,5", 1},     {"&H1F", 31},     {"&O17", 15},        {"2E3", 2000}, {".5", 0.5}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(Conversions, DivisionErrors)
{
    EXPECT_EQ(errorNumberOf([] { Divide(1, 0); }), vbErr::DivisionByZero);
    // Zero divided by zero raises Overflow, unlike any other dividend tested here over zero.
    EXPECT_EQ(errorNumberOf([] { Divide(0, 0); }), vbErr::Overflow);
    EXPECT_EQ(IntDivide(7, 2), 3);
    // The quotient -3.5 is cut towards zero; rounding down would give -4.
    EXPECT_EQ(IntDivide(-7, 2), -3);
    EXPECT_EQ(IntDivide(7.5, 2), 4); // 7.5 rounds to 8 first
    EXPECT_EQ(Mod(7, 3), 1);
    // The divisor is rounded first as well: 0.4 becomes 0.
    EXPECT_EQ(errorNumberOf([] { IntDivide(1, 0.4); }), vbErr::DivisionByZero);
}

TEST(Arrays, FixedArraysStartAtOneAndCheckBounds)
{
    FixedArray<int, 3> a;
    a(1) = 5;
    a(3) = 7;
    EXPECT_EQ(a(1) + a(3), 12);
    EXPECT_EQ(errorNumberOf([&] { a(0); }), vbErr::SubscriptOutOfRange);
    EXPECT_EQ(errorNumberOf([&] { a(4); }), vbErr::SubscriptOutOfRange);
    FixedArray2<double, 2, 3> m;
    m(2, 3) = 1.5;
    EXPECT_EQ(m(2, 3), 1.5);
    // Each dimension has its own bound: 3 is a valid second index but exceeds the first
    // dimension's 2.
    EXPECT_EQ(errorNumberOf([&] { m(3, 1); }), vbErr::SubscriptOutOfRange);
}

TEST(Arrays, DynamicArraysRedimClearedOrPreserved)
{
    VbArray<int> v;
    // Before its first ReDim the array has no valid index, not even 0.
    EXPECT_EQ(errorNumberOf([&] { v(0); }), vbErr::SubscriptOutOfRange);
    v.ReDim(0, 3);
    v(3) = 9;
    v.ReDimPreserve(5);
    EXPECT_EQ(v(3), 9);
    EXPECT_EQ(v.UBound(), 5);
    // The lower bound moves to 1, so index 0, inside the bounds until now, is refused below.
    v.ReDim(1, 2);
    EXPECT_EQ(v(1), 0);
    EXPECT_EQ(errorNumberOf([&] { v(0); }), vbErr::SubscriptOutOfRange);

    VbArray2<double> r(0, 2, 0, 1);
    r(2, 1) = 4;
    // Only the last dimension grows, from 0..1 to 0..3; the first still ends at 2, which is why
    // r(3, 0) fails.
    r.ReDimPreserve(3);
    EXPECT_EQ(r(2, 1), 4);
    EXPECT_EQ(r.UBound(2), 3);
    EXPECT_EQ(errorNumberOf([&] { r(3, 0); }), vbErr::SubscriptOutOfRange);

    VbArray3<double> c(1, 10, 1, 40, 0, 2);
    c(10, 40, 2) = 1;
    EXPECT_EQ(c(10, 40, 2), 1);
    EXPECT_EQ(errorNumberOf([&] { c(11, 1, 1); }), vbErr::SubscriptOutOfRange);
}

} // namespace

namespace {

// The boxes take no thousands separators: a comma and a point are the decimal separator under every
// locale (the test runs under the German, the US and the C library's C locale, and under each as the
// program's locale too).
TEST(NumberTexts, BoxTextsUnderEveryLocale)
{
    struct Case
    {
        const char *text;
        // An empty optional means the text is no number, which keeps it apart from a typed "0".
        std::optional<double> number;
    } cases[] = {{"12", 12.0},
                 {" 30", 30.0},
                 {"4.5", 4.5},
                 {"4,5", 4.5},
                 {"45,5", 45.5},
                 {"45.5", 45.5},
                 {"70000", 70000.0},
                 {"0", 0.0},
                 {".5", 0.5},
                 {",5", 0.5},
                 {"5.", 5.0},
                 {"", std::nullopt},
                 {".", std::nullopt},
                 {"1.2.3", std::nullopt},
                 {"1.234,5", std::nullopt},
                 {"1,234.5", std::nullopt},
                 {"1 2", std::nullopt},
                 {"a", std::nullopt},
                 {"-3", std::nullopt},
                 {"4.5,1", std::nullopt},
                 {"   ", std::nullopt}};
    // The list is built before the first setDefault call, so QLocale() in it is the default the
    // test started with.
    for (const QLocale &locale : {QLocale(), programLocaleFor(QLocale::system()), QLocale::c(),
                                  QLocale(QLocale::English, QLocale::UnitedStates)}) {
        // numberFromText is given no locale here, so each one is tried by making it the
        // process-wide default.
        QLocale::setDefault(locale);
        for (const auto &c : cases)
            EXPECT_EQ(numberFromText(QString::fromUtf8(c.text)), c.number)
                << c.text << ' ' << locale.name().toStdString();
    }
}

TEST(NumberTexts, ABoxTextThatIsNoNumberIsNamed)
{
    EXPECT_EQ(typedNumberFault(QStringLiteral("1.234,5")),
              QStringLiteral("„1.234,5“ ist keine Zahl. Bitte nur Ziffern und höchstens ein Komma oder einen "
                             "Punkt als Dezimaltrennzeichen eingeben, ohne Tausendertrennzeichen."));
    // An empty box has no fault to name, although numberFromText finds no number in it.
    for (const char *accepted : {"", "45,5", "45.5"})
        EXPECT_EQ(typedNumberFault(QString::fromUtf8(accepted)), QString()) << accepted;
}

// The text is rounded before the 16-bit check: "32767.5" becomes 32768 and is refused. A number
// that does not fit gives an empty optional, where CInt raises Overflow.
TEST(NumberTexts, WholeNumbersFitSixteenBitsAndRoundHalvesToEven)
{
    EXPECT_EQ(wholeNumberFromText("4.5"), std::optional<std::int16_t>(4));
    EXPECT_EQ(wholeNumberFromText("5.5"), std::optional<std::int16_t>(6));
    EXPECT_EQ(wholeNumberFromText(" 32767"), std::optional<std::int16_t>(32767));
    EXPECT_FALSE(wholeNumberFromText("70000"));
    EXPECT_FALSE(wholeNumberFromText("32767.5"));
    EXPECT_FALSE(wholeNumberFromText("."));
}

// Unlike a box text, a file field may carry a sign and blanks at both ends, and an empty one is an
// error. Grouping separators are refused, as in "1.000,5".
TEST(NumberTexts, FileFieldsTakeOnlyTheLocaleSeparator)
{
    EXPECT_DOUBLE_EQ(numberFromFileField("31,5"), 31.5);
    EXPECT_DOUBLE_EQ(numberFromFileField(" -2,5 "), -2.5);
    EXPECT_DOUBLE_EQ(numberFromFileField("+7"), 7.0);
    EXPECT_DOUBLE_EQ(numberFromFileField("31.5", QLocale::c()), 31.5);
    for (const char *bad : {"31.5", "1.000,5", "", "-", ",", "1,2,3", "12a", "1 2"})
        EXPECT_EQ(errorNumberOf([&] { numberFromFileField(QString::fromUtf8(bad)); }), vbErr::TypeMismatch)
            << bad;
}

// A file refused for its decimal separator says which one the desktop's setting expects.
TEST(NumberTexts, ARefusedFileFieldNamesTheSeparatorTheSettingExpects)
{
    // The locales are passed explicitly, so the expected wording does not depend on the machine's
    // setting.
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    const QString plain = QStringLiteral("ist keine Zahl");
    struct Case
    {
        const char *text;
        QLocale locale;
        QString problem;
    } cases[] = {
        {"21,8", american,
         plain + QStringLiteral(" (die Ländereinstellung des Systems erwartet „.“ als Dezimaltrennzeichen)")},
        {" -21,8 ", american,
         plain + QStringLiteral(" (die Ländereinstellung des Systems erwartet „.“ als Dezimaltrennzeichen)")},
        {"31.5", german,
         plain + QStringLiteral(" (die Ländereinstellung des Systems erwartet „,“ als Dezimaltrennzeichen)")},
        {"abc", american, plain},
        {"1.000,5", german, plain},
        {"1,2,3", american, plain},
    };
    // The hint about the separator is expected only where swapping it would make the text a
    // number, as for "21,8" under the American locale. "1,2,3" and "1.000,5" would stay
    // unreadable, so they get the plain wording.
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(errorNumberOf([&] { numberFromFileField(text, c.locale); }), vbErr::TypeMismatch) << c.text;
        EXPECT_EQ(fileNumberProblem(text, c.locale), c.problem) << c.text;
    }
}

} // namespace
