// The numeric, class-index, lookup and text helpers, and the class grid cut at the target diameter.
#include "foundation/ClassLimit.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/OpenField.h"
#include "foundation/PassedErrors.h"
#include "foundation/PlanEntries.h"
#include "foundation/PlanRecords.h"
#include "foundation/RecordIndexes.h"
#include "foundation/RunMessages.h"
#include "foundation/SurveyRecords.h"
#include "platform/RuntimeError.h"
#include "platform/VbTypes.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Fills the survey dates from index 1. nAufn is raised before each write, so it is both the
// running index and, at the end, the number of surveys; an empty list leaves it at 0. Dates above
// the new count stay in the record.
void setSurveys(std::initializer_list<Date> dates)
{
    gBestand.nAufn = 0;
    for (const Date &d : dates)
        gBestand.AufnDatum(++gBestand.nAufn) = d;
}

TEST(XKlasse, ClassIndexAndTheCallersDiameterLoweredToTheUpperLimit)
{
    struct Case
    {
        float X;
        std::int16_t k;
        float after;
    };
    // With the lower limit 6 and width 4, class 2 begins at 10, so 9.99 is still in class 1. Class
    // 29 begins at 6 + 28 * 4 = 118 and takes 120. The 135 is lowered to 120 first and lands there
    // too. Values below 6 count as class 1 and are not raised.
    const Case cases[] = {
        {5.9f, 1, 5.9f},      {6.0f, 1, 6.0f},      {9.99f, 1, 9.99f}, {10.0f, 2, 10.0f},
        {120.0f, 29, 120.0f}, {135.0f, 29, 120.0f}, {-3.0f, 1, -3.0f},
    };
    for (const Case &c : cases) {
        // XKlasse writes to the variable it is given, so it gets a copy and the case keeps its
        // input for the messages.
        float X = c.X;
        EXPECT_EQ(XKlasse(6.0f, 120.0f, 4.0f, X), c.k) << c.X;
        EXPECT_EQ(X, c.after) << c.X;
    }
    ASSERT_FALSE(callTrace().isEmpty());
    EXPECT_TRUE(
        callTrace().first().endsWith(QStringLiteral("[ModDatManag] SFunction XKlasse(xuS As Single, xoS As "
                                                    "Single, b As Single, X As Single) As Integer")));
}

TEST(XKlasse, ZeroWidthReachesTheErrorWindow)
{
    // Answer 2 leaves the procedure, so the caller gets 0, which is no valid class index as
    // classes start at 1.
    scriptedDialogs().answerError(2);
    float X = 50.0f;
    EXPECT_EQ(XKlasse(6.0f, 120.0f, 0.0f, X), 0);
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, vbErr::DivisionByZero);
    EXPECT_EQ(scriptedDialogs().errors()[0].module, QStringLiteral("moddbManag"));
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("XKlasse"));
}

TEST(FnBHDStufGet, ClassIndexByUpperBoundsOfTheClassWidth)
{
    struct Case
    {
        std::int16_t width;
        double diameter;
        std::int16_t k;
        std::int16_t flag;
    };
    // For width 4 the upper bounds are 6, 10, 14 and so on, and a diameter on a bound belongs to
    // the class it closes: 6.0 is in class 1, 6.0001 in class 2. 121.0 falls into class 30, whose
    // bound is 4 * 30 + 2 = 122. The flag is 1 only for a diameter of exactly 0; a negative one
    // also gives class 0, but with flag 0.
    const Case cases[] = {
        {4, 0.0, 0, 1},
        {4, -3.0, 0, 0},
        {4, 0.1, 1, 0},
        {4, 6.0, 1, 0},
        {4, 6.0001, 2, 0},
        {4, 6.01, 2, 0},
        {4, 10.0, 2, 0},
        {4, 121.0, 30, 0},
        // h from 2.5 is 2 (halves to even): bounds 7, 12, 17 ...
        {5, 7.0, 1, 0},
        {5, 7.5, 2, 0},
        {5, 12.0, 2, 0},
        {5, 12.01, 3, 0},
        // h from 1.5 is 2: bounds 5, 8, 11 ...; h from 0.5 is 0: bounds 1, 2, 3 ...
        {3, 5.0, 1, 0},
        {3, 8.5, 3, 0},
        {1, 1.0, 1, 0},
        {1, 2.5, 3, 0},
    };
    for (const Case &c : cases) {
        gBestand.StufBreite = c.width;
        // 7 is neither of the two results, so the check below shows that the flag is written in
        // every case.
        std::int16_t flag = 7;
        EXPECT_EQ(FnBHDStufGet(c.diameter, flag), c.k) << c.width << " " << c.diameter;
        EXPECT_EQ(flag, c.flag) << c.width << " " << c.diameter;
    }
}

TEST(FnBHDStufGet, NoPositiveWidthStopsAtOnceWithAClearError)
{
    for (const std::int16_t width : {std::int16_t(0), std::int16_t(-4)}) {
        gBestand.StufBreite = width;
        std::int16_t flag = 0;
        // The error goes straight to the caller and not to the error window. It is caught by hand
        // because both its number and its text are checked.
        try {
            FnBHDStufGet(20.0, flag);
            ADD_FAILURE() << "no error for width " << width;
        } catch (const RuntimeError &e) {
            EXPECT_EQ(e.number(), vbErr::InvalidCall);
            EXPECT_TRUE(e.description().contains(QStringLiteral("Stufenbreite")));
        }
    }
    // A diameter whose class bound leaves the 16-bit range overflows, as the original's sum does.
    gBestand.StufBreite = 4;
    std::int16_t flag = 0;
    try {
        // The bound 4 * k + 2 is 32766 for k = 8191; the next one, 32770, no longer fits into 16
        // bits, whose largest value is 32767.
        FnBHDStufGet(40000.0, flag);
        ADD_FAILURE() << "no overflow";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), vbErr::Overflow);
    }
}

TEST(MW, RunningMeanWithSingleFactor)
{
    double mx = 17.0;
    // A count of 0 returns 0 and leaves the caller's mean alone, while a negative count returns
    // that mean unchanged.
    EXPECT_EQ(MW(0, 5.0, mx), 0.0);
    EXPECT_EQ(mx, 17.0);
    EXPECT_EQ(MW(-1, 5.0, mx), 17.0);
    // Each mean comes from the one before, as mean + (value - mean) / n: 2, then 2 + (4 - 2) / 2 =
    // 3, then 3 + (9 - 3) / 3 = 5. The last step gives about 5.00000006 because of the factor,
    // hence the tolerance of 1e-6 in the loop.
    const double values[] = {2.0, 4.0, 9.0};
    const double means[] = {2.0, 3.0, 5.0};
    mx = 0.0;
    for (int n = 1; n <= 3; ++n) {
        EXPECT_NEAR(MW(std::int16_t(n), values[n - 1], mx), means[n - 1], 1e-6);
        EXPECT_NEAR(mx, means[n - 1], 1e-6);
    }
    // The factor 1/3 is held as a single, so the third mean is not exactly 5.
    EXPECT_EQ(mx, (9.0 - 3.0) * double(1.0f / 3.0f) + 3.0);

    float ms = 0.0f;
    // The first two calls matter only for what they leave in ms, 2 and then 3, from which the
    // third call goes on.
    MWSingle(1, 2.0f, ms);
    MWSingle(2, 4.0f, ms);
    EXPECT_NEAR(MWSingle(3, 9.0f, ms), 5.0f, 1e-6f);
}

TEST(MinMax, TheSmallerOrLargerAndWhichOneOnATie)
{
    EXPECT_EQ(FnMinSng(1.0f, 2.0f), 1.0f);
    EXPECT_EQ(FnMinSng(3.0f, 2.0f), 2.0f);
    EXPECT_EQ(FnMaxSng(1.0f, 2.0f), 2.0f);
    EXPECT_EQ(FnMaxSng(3.0f, 2.0f), 3.0f);
    EXPECT_EQ(FnMaxInt(4, -2), 4);
    EXPECT_EQ(FnMaxInt(-4, 2), 2);
    EXPECT_EQ(FnSngMin(2.0f, 1.5f), 1.5f);
    EXPECT_EQ(FnSngMin(1.0f, 1.5f), 1.0f);
    // Ties: -0 and +0 compare equal and show which argument comes back.
    EXPECT_TRUE(std::signbit(FnMinSng(-0.0f, 0.0f)) == false);
    // On a tie FnMinSng and FnMaxSng return their second argument, here the +0. FnSngMin in the
    // next line returns its first, the -0, so the two minimum functions cannot be swapped where
    // this matters.
    EXPECT_TRUE(std::signbit(FnMaxSng(-0.0f, 0.0f)) == false);
    EXPECT_TRUE(std::signbit(FnSngMin(-0.0f, 0.0f)));
    EXPECT_EQ(FnXNoMinus(2.5), 2.5);
    EXPECT_EQ(FnXNoMinus(0.0), 0.0);
    EXPECT_EQ(FnXNoMinus(-0.1), 0.0);
}

TEST(FnDMinFnDMax, DiameterLimitsOnTheClassGrid)
{
    gBestand.StufBreite = 4;
    struct Case
    {
        double xBHD;
        double limit;
        double dmin;
        double dmax;
    };
    // Both start from the multiple of 4 at or below the diameter. FnDMin returns the smaller of it
    // and the limit, FnDMax the larger of the next multiple and the limit. For 87.3 these
    // multiples are 84 and 88, so with limit 120 the results are 84 and 120. A diameter on the
    // grid still gets the next multiple as its upper end: 8.0 gives 12.
    const Case cases[] = {
        {13.7, 6.0, 6.0, 16.0},     {5.2, 6.0, 4.0, 8.0},         {8.0, 8.0, 8.0, 12.0},
        {87.3, 120.0, 84.0, 120.0}, {120.0, 120.0, 120.0, 124.0}, {130.0, 120.0, 120.0, 132.0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FnDMin(c.xBHD, c.limit), c.dmin) << c.xBHD;
        EXPECT_EQ(FnDMax(c.xBHD, c.limit), c.dmax) << c.xBHD;
    }
    // Both functions reach the error window with a zero width, so two answers are queued before
    // the two calls.
    gBestand.StufBreite = 0;
    scriptedDialogs().answerError(2);
    scriptedDialogs().answerError(2);
    EXPECT_EQ(FnDMin(13.7, 6.0), 0.0);
    EXPECT_EQ(FnDMax(13.7, 120.0), 0.0);
    ASSERT_EQ(scriptedDialogs().errors().size(), 2u);
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("FnDMin"));
    EXPECT_EQ(scriptedDialogs().errors()[1].procedure, QStringLiteral("FnDMax"));
}

TEST(Periodl, GrowingSeasonFractionClampsTheCallersMonths)
{
    struct Case
    {
        std::int16_t m1, m2;
        double result;
        std::int16_t after1, after2;
    };
    // The months are first held within 4 to 9, then the result is (first - second) / 5: 6 and 4
    // give 2 / 5 = 0.4, while 10 and 3 become 9 and 4 and give 1. The sign follows the order of
    // the arguments. Two months on the same side outside the range fall together and give 0.
    const Case cases[] = {
        {6, 4, 0.4, 6, 4}, {10, 3, 1.0, 9, 4},  {3, 10, -1.0, 4, 9},
        {1, 2, 0.0, 4, 4}, {11, 12, 0.0, 9, 9}, {9, 9, 0.0, 9, 9},
    };
    for (const Case &c : cases) {
        // Copies, because Periodl writes the limited months back to its arguments.
        std::int16_t m1 = c.m1, m2 = c.m2;
        EXPECT_DOUBLE_EQ(Periodl(m1, m2), c.result) << c.m1 << " " << c.m2;
        EXPECT_EQ(m1, c.after1);
        EXPECT_EQ(m2, c.after2);
    }
    EXPECT_TRUE(callTrace().isEmpty()); // it traps without registering
}

TEST(MatMean, MeanOfThePositiveValues)
{
    const FixedArray<double, 4> values = [] {
        FixedArray<double, 4> a;
        a(1) = 3.0;
        a(2) = 0.0;
        a(3) = -1.0;
        a(4) = 5.0;
        return a;
    }();
    // Zero and negative values are left out of the sum and of the divisor: (3 + 5) / 2 = 4, not 8
    // / 4. With a count of 2 only the 3 remains.
    EXPECT_EQ(MatMean(4, values), 4.0);
    EXPECT_EQ(MatMean(2, values), 3.0);
    EXPECT_EQ(MatMean(0, values), 0.0);
    // Without a positive value there is nothing to divide by, and the result is 0 and no error.
    // The array type is another one than above, so MatMean has to accept both.
    VbArray<double> nonPositive(1, 3);
    nonPositive(1) = -2.0;
    EXPECT_EQ(MatMean(3, nonPositive), 0.0);
    // Reading past the array reaches the error window.
    scriptedDialogs().answerError(2);
    EXPECT_EQ(MatMean(5, values), 0.0);
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, vbErr::SubscriptOutOfRange);
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("MatMean"));
}

TEST(FniAufnGet, FirstSurveyOfTheYearOrEmpty)
{
    // Two surveys fall in 1995, at index 2 and 3, so the expected 2 shows that the first match
    // counts.
    setSurveys({Date::fromYmd(1990, 4, 1), Date::fromYmd(1995, 3, 1), Date::fromYmd(1995, 9, 1)});
    EXPECT_EQ(FniAufnGet(1990), std::optional<std::int16_t>(1));
    EXPECT_EQ(FniAufnGet(1995), std::optional<std::int16_t>(2));
    EXPECT_EQ(FniAufnGet(2000), std::nullopt);
    // The dates are still stored; the count alone decides what is searched. A year not found gives
    // an empty optional and not 0.
    gBestand.nAufn = 0;
    EXPECT_EQ(FniAufnGet(1990), std::nullopt);
}

TEST(FnPrognoseJahrIndexGet, ForecastPeriodOfAYear)
{
    setSurveys({Date::fromYmd(1995, 5, 1), Date::fromYmd(2005, 6, 1)});
    // Periods count from the last survey, 2005, in steps of 5 years: 2010 is period 1 and 2025
    // period 4. 2012 lies between two periods and 2030 would be the fifth of four, so both give 0.
    gPlanParameter.nPrognose = 4;
    EXPECT_EQ(FnPrognoseJahrIndexGet(2010), 1);
    EXPECT_EQ(FnPrognoseJahrIndexGet(2025), 4);
    EXPECT_EQ(FnPrognoseJahrIndexGet(2012), 0);
    EXPECT_EQ(FnPrognoseJahrIndexGet(2030), 0);
    // Without surveys the last survey date does not exist.
    gBestand.nAufn = 0;
    scriptedDialogs().answerError(2);
    EXPECT_EQ(FnPrognoseJahrIndexGet(2010), 0);
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, vbErr::SubscriptOutOfRange);
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("FnPrognoseJahrIndexGet"));
}

TEST(FnBArtIndexGet, ExactCaseSensitiveKey)
{
    // The key "Bu" is stored twice, and the lower index is the one returned. 0 stands for not
    // found, which is unambiguous because species start at index 1.
    gBestand.nBArt = 3;
    gBestand.KeyBArt(1) = QStringLiteral("Fi");
    gBestand.KeyBArt(2) = QStringLiteral("Bu");
    gBestand.KeyBArt(3) = QStringLiteral("Bu");
    EXPECT_EQ(FnBArtIndexGet(QStringLiteral("Bu")), 2);
    EXPECT_EQ(FnBArtIndexGet(QStringLiteral("bu")), 0);
    EXPECT_EQ(FnBArtIndexGet(QStringLiteral("Ta")), 0);
}

// VflName cuts at the first "_" or "/". TrimDBName keeps what follows the last slash or backslash,
// and so nothing if the text ends in one. SelString keeps what follows the last point and removes
// blanks; a text without a point comes back whole except for its blanks. StrichString turns blanks
// and both slashes into underscores, whereas TrimStringExport drops the blanks and changes only
// the slashes.
TEST(TextHelpers, WorkedExamples)
{
    struct Case
    {
        QString (*helper)(const QString &);
        const char *name;
        QString text;
        QString result;
    };
    // StrichStringWET takes the first character and then the one after every blank or hyphen,
    // which makes "Buchen-Tannen Mischwald" into BTM. The character taken may itself be a
    // separator: in "a  b" the second blank follows the first, so the result is "a b", and "-x"
    // keeps its hyphen.
    const Case cases[] = {
        {VflName, "VflName", "Vfl12_3", "Vfl12"},
        {VflName, "VflName", "Wald/2_1", "Wald"},
        {VflName, "VflName", "ABC", "ABC"},
        {VflName, "VflName", "_X", ""},
        {VflName, "VflName", "", ""},
        {TrimDBName, "TrimDBName", "C:\\Daten\\dbZEF.mdb", "dbZEF.mdb"},
        {TrimDBName, "TrimDBName", "Daten/dbBI.mdb", "dbBI.mdb"},
        {TrimDBName, "TrimDBName", "dbtZEF.mdb", "dbtZEF.mdb"},
        {TrimDBName, "TrimDBName", "Daten/", ""},
        {TrimDBName, "TrimDBName", "", ""},
        {StrichString, "StrichString", "Fi Ta/Bu\\x", "Fi_Ta_Bu_x"},
        {TrimStringExport, "TrimStringExport", "Fi Ta/Bu\\x", "FiTa_Bu_x"},
        {StrichStringWET, "StrichStringWET", "Buchen-Tannen Mischwald", "BTM"},
        {StrichStringWET, "StrichStringWET", "abc", "a"},
        {StrichStringWET, "StrichStringWET", "-x", "-x"},
        {StrichStringWET, "StrichStringWET", "a  b", "a b"},
        {StrichStringWET, "StrichStringWET", "", ""},
        {SelString, "SelString", "daten.txt", "txt"},
        {SelString, "SelString", "archiv.tar.gz", "gz"},
        {SelString, "SelString", "mein file.c s v", "csv"},
        {SelString, "SelString", "ohne Punkt", "ohnePunkt"},
        {SelString, "SelString", "ende.", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.helper(c.text), c.result) << c.name << "(" << c.text.toStdString() << ")";
}

TEST(TextHelpers, TrimStringSetsTheCharactersBeforeTheLastTwoUnderscores)
{
    struct Case
    {
        QString text;
        QString first;
        QString second;
    };
    // The mark stands for an argument that TrimString did not write to, which an empty text could
    // not tell from a written empty result.
    const QString keep = QStringLiteral("?");
    // In "a__b" the last underscore is preceded by another underscore, so that becomes the first
    // result, and the "a" before it the second. An underscore at the very start has nothing before
    // it, so "_ab" leaves both arguments as they were.
    const Case cases[] = {
        {"a_b_c", "b", "a"}, {"a__b", "_", "a"},  {"ab_", "b", keep},
        {"abc", keep, keep}, {"_ab", keep, keep}, {"", keep, keep},
    };
    for (const Case &c : cases) {
        QString first = keep, second = keep;
        TrimString(c.text, first, second);
        EXPECT_EQ(first, c.first) << c.text.toStdString();
        EXPECT_EQ(second, c.second) << c.text.toStdString();
    }
}

TEST(TextHelpers, RegisterTheirTraceTexts)
{
    StrichStringWET(QStringLiteral("a b"));
    TrimStringExport(QStringLiteral("a b"));
    // The newest entry stands first, so the later call, TrimStringExport, is at 0 and
    // StrichStringWET at 1. Both register under the name of a shorter helper, StrichString and
    // TrimString.
    ASSERT_GE(callTrace().size(), 2);
    EXPECT_TRUE(callTrace()[1].endsWith(
        QStringLiteral("[ModDatManag] Function StrichString(TxtString As String) As String")));
    EXPECT_TRUE(callTrace()[0].endsWith(
        QStringLiteral("[ModDatManag] Function TrimString(TxtString As String) As String")));
}

// The class grid cut: a field of two species and two surveys (or forecast periods).
class ClassGridCut : public ::testing::Test
{
protected:
    // Gives every test a grid of 10 classes of 4 cm from DMin 6, so the last mid-diameter is 6 + 9
    // * 4 = 42. Tests that need another start change it after this.
    void SetUp() override
    {
        gBestand.nBArt = 2;
        gBestand.nAufn = 2;
        gBestand.StufBreite = 4;
        gBestand.nStuf = 10;
        gProgSet.DMin = 6.0f;
        gPlanParameter.nPrognose = 2;
        surveys.ReDim(0, 2, 0, 2);
        plans.ReDim(0, 2, 0, 2);
    }
    // Stand tables of `classes` classes from 6 cm with trees up to `lastOccupied` cm.
    void fillSurveys(std::int16_t classes, int lastOccupied)
    {
        for (int j = 1; j <= 2; ++j)
            for (int i = 1; i <= 2; ++i) {
                Aufnahme &a = surveys(j, i);
                a.nStuf = classes;
                for (int k = 1; k <= classes; ++k) {
                    a.mBHD(k) = std::int16_t(2 + 4 * k);
                    a.nBHDvDf(k) = a.mBHD(k) <= lastOccupied ? 3 : 0;
                }
            }
    }
    // Checks the count and each mid-diameter up to it. The formula is 6 + 4 * (k - 1) written out,
    // so it only fits DMin 6 and width 4.
    void expectGrid(std::int16_t nStuf)
    {
        EXPECT_EQ(gBestand.nStuf, nStuf);
        for (int k = 1; k <= nStuf; ++k)
            EXPECT_EQ(gBestand.mBHD(k), 2.0 + 4.0 * k) << k;
    }
    // Indexed by survey and then species, both from 1; the plans below by forecast period and then
    // species.
    VbArray2<Aufnahme> surveys;
    VbArray2<Nutzung> plans;
    FixedArray<float, maxSpecies> targets; // the target diameters the grid widens to
};

TEST_F(ClassGridCut, TargetDiameterRoundedToEvenWidensTheGrid)
{
    targets(1) = 48.0f;
    // The larger target of the two counts; 48 alone would need only 48 / 4 = 12 classes.
    targets(2) = 62.5f;
    fillSurveys(12, 50);
    AufnStufenZielBHDSet(surveys, targets);
    expectGrid(16); // D 62 (62.5 to even), 62 / 4 = 15.5 to 16
    EXPECT_EQ(gBestand.mBHD(16), 66.0);
}

TEST_F(ClassGridCut, GridEndsAtTheTargetDiameter)
{
    targets(1) = 58.0f;
    // These records reach no further than class 10 and are occupied only up to class 7, so the
    // target alone sets the number of classes.
    fillSurveys(10, 30);
    AufnStufenZielBHDSet(surveys, targets);
    expectGrid(14); // 14.5 to even
    EXPECT_EQ(gBestand.mBHD(14), 58.0);
}

TEST_F(ClassGridCut, RecordClassesAndOccupiedClassesRaiseTheGrid)
{
    // 20 / 4 = 5 classes would be enough for the target, but the 13 classes of the records must
    // not be cut off.
    targets(1) = 20.0f;
    fillSurveys(13, 30); // more classes than the grid, but D needs fewer
    AufnStufenZielBHDSet(surveys, targets);
    expectGrid(13);

    // Starting below the result shows that the grid grows from the records: they hold 20 classes,
    // and the topmost occupied one, at 78 cm, gives 78 / 4 = 19.5, rounded to 20 as well.
    gBestand.nStuf = 5;
    fillSurveys(20, 78); // an occupied class above every target diameter
    AufnStufenZielBHDSet(surveys, targets);
    expectGrid(20);
    // One record out of the four is enough to raise the grid. Its occupied class at 102 cm takes
    // the count to 26, one above the 25 classes it holds itself.
    surveys(2, 2).nStuf = 25;
    surveys(2, 2).mBHD(25) = 102;
    surveys(2, 2).nBHDvDf(25) = 1;
    AufnStufenZielBHDSet(surveys, targets);
    expectGrid(26); // 102 / 4 = 25.5 to 26
}

TEST_F(ClassGridCut, HarvestPlanClassesCountWhenAnyOfTheirFourValuesIsPositive)
{
    for (int p = 1; p <= 2; ++p)
        for (int i = 1; i <= 2; ++i) {
            Nutzung &n = plans(p, i);
            // No target is set in this test, so the expected 12 classes come from the plan
            // records.
            n.nStuf = 12;
            for (int k = 1; k <= 12; ++k)
                n.mBHD(k) = float(2 + 4 * k);
        }
    plans(2, 1).nEinw(12) = 5.0f; // not one of the four values
    plans(2, 1).nMort(12) = 5.0f;
    NTZStufenZielBHDSet(plans, targets);
    expectGrid(12);

    plans(1, 2).nSNTZ(12) = 0.5f; // 50 cm
    // The record's own mid-diameter counts and not the class number: class 12 would normally be at
    // 50 cm, but set to 62.5 it needs 16 classes.
    plans(1, 2).mBHD(12) = 62.5f;
    NTZStufenZielBHDSet(plans, targets);
    expectGrid(16); // 62.5 to 62, 15.5 to 16
}

TEST_F(ClassGridCut, WithoutSpeciesOnlyTheMidDiametersAreRebuilt)
{
    gBestand.nBArt = 0;
    gBestand.nStuf = 3;
    // A wrong value that has to be overwritten, so the check shows that the mid-diameters are set
    // anew, as 8 + 4 * (k - 1), although the number of classes stays at 3.
    gBestand.mBHD(2) = 99.0;
    gProgSet.DMin = 8.0f;
    AufnStufenZielBHDSet(surveys, targets);
    EXPECT_EQ(gBestand.nStuf, 3);
    EXPECT_EQ(gBestand.mBHD(1), 8.0);
    EXPECT_EQ(gBestand.mBHD(2), 12.0);
    EXPECT_EQ(gBestand.mBHD(3), 16.0);
}

TEST_F(ClassGridCut, MoreThanFortyClassesAreHeldAtFortyWithOneMessagePerRun)
{
    const QString message = QStringLiteral("Mehr als 40 BHD-Stufen - es wird bis Stufe 40 gerechnet !");
    targets(1) = 170.0f; // 42.5 classes
    fillSurveys(10, 30);
    // A single answer is queued, for the first hold only; the quiet ones that follow must not ask
    // for another.
    scriptedDialogs().answerMsgBox();
    AufnStufenZielBHDSet(surveys, targets);
    expectGrid(40);
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].prompt, message);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons, vbOKOnly);

    // A second hold in the same run is silent; the plan's cut holds too.
    for (int i = 1; i <= 2; ++i)
        plans(1, i).nStuf = 12;
    // The target is still 170, so the plan's cut exceeds 40 classes just as the survey's did. Both
    // cuts share the one message of the run.
    NTZStufenZielBHDSet(plans, targets);
    expectGrid(40);
    EXPECT_EQ(scriptedDialogs().msgBoxes().size(), 1u);

    // The next run tells again.
    resetRunMessages();
    scriptedDialogs().answerMsgBox();
    AufnStufenZielBHDSet(surveys, targets);
    EXPECT_EQ(scriptedDialogs().msgBoxes().size(), 2u);

    // A zero class width cannot place a target diameter.
    targets(1) = 50.0f;
    // The width is cleared only now, as the checks before need a working grid.
    gBestand.StufBreite = 0;
    gBestand.nStuf = 10;
    try {
        AufnStufenZielBHDSet(surveys, targets);
        FAIL() << "no error";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), vbErr::DivisionByZero);
    }
    // The error leaves the function before the grid is written, so the caller still has the 10
    // classes it started with.
    EXPECT_EQ(gBestand.nStuf, 10);
}

TEST(ClassLimit, CountsAboveFortyAreHeldOthersPassUnchanged)
{
    struct Case
    {
        double count;
        std::int16_t held;
    };
    // 1e6 lies beyond the 16-bit range: it is held, not an overflow.
    const Case cases[] = {{-249, -249}, {0, 0}, {1, 1}, {40, 40}, {41, 40}, {58, 40}, {1e6, 40}};
    // One answer for the whole table: 41 is the first count to be held and shows the message, 58
    // and 1e6 are then held in silence. Negative counts pass through, as only the upper end is
    // limited.
    scriptedDialogs().answerMsgBox();
    for (const Case &c : cases)
        EXPECT_EQ(limitClassCount(c.count), c.held) << c.count;
    EXPECT_EQ(scriptedDialogs().msgBoxes().size(), 1u) << "one message for the three holds";
}

} // namespace

TEST(IncompleteResults, EachIsComputedAgainAndTheRunTellsOnce)
{
    // The base data incomplete, and the curve and the plan built on them, one message. The base data count
    // as not there; a curve not stored leaves the curve before standing for its settings, a plan stored
    // over the plan before leaves none.
    gStatusFlags.bBasDatOK = vbTrue;
    // Giving the results the present entries makes them current, so the checks below can tell a
    // result that was kept from one that was dropped.
    gOpenField.curveResult.emplace().entry = gOpenField.curveEntry;
    gOpenField.planResult.emplace().entry = gOpenField.planEntry;
    scriptedDialogs().answerMsgBox();
    reportIncompleteResult(ComputedResult::BaseData);
    // Without the second argument the curve counts as not stored, and the one before is kept. The
    // plan in the next line is reported as stored, which drops planResult.
    reportIncompleteResult(ComputedResult::Curve);
    reportIncompleteResult(ComputedResult::Plan, true);
    EXPECT_FALSE(gStatusFlags.bBasDatOK);
    EXPECT_TRUE(curveIsCurrent());
    EXPECT_FALSE(gOpenField.planResult);
    // The same curve reported as stored is dropped as well, so it is the argument and not the kind
    // of result that decides.
    reportIncompleteResult(ComputedResult::Curve, true);
    EXPECT_FALSE(gOpenField.curveResult);
    // Four reports, one message. It names the base data because they were reported first; the
    // later results are still marked or dropped, only without a word.
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].prompt,
              QStringLiteral("Die Grunddaten sind unvollständig, weil ein Rechenschritt abgebrochen oder "
                             "übersprungen wurde. Sie wurden nicht gespeichert."));
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons, vbOKOnly | vbExclamation);

    // The next run tells again; a result stored in part says that it is computed anew.
    resetRunMessages();
    scriptedDialogs().answerMsgBox();
    reportIncompleteResult(ComputedResult::Plan, true);
    // The list keeps the message of the run before, so the new one is at index 1. It names the
    // plan, the first result reported in this run.
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 2u);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[1].prompt,
              QStringLiteral("Der Nutzungsplan ist unvollständig, weil ein Rechenschritt abgebrochen oder "
                             "übersprungen wurde. Er wird beim nächsten Berechnen neu ermittelt."));
}

TEST(RunMessages, OncePerMessageAndRun)
{
    const QString lack = QStringLiteral(" zu wenige Daten vorhanden !");
    const QString missingVolume = QStringLiteral("Zugriff auf Massentafel bei H=%1");
    // Messages are answered without being queued one by one, since how many appear is what the
    // test finds out.
    scriptedDialogs().setLenientMsgBoxes(true);
    // The second "Fi" adds nothing: its texts were already shown in this run, even though another
    // species came in between.
    for (const char *species : {"Fi", "Ta", "Fi"}) {
        for (int survey = 1; survey <= 3; ++survey) {
            showOncePerRun(lack);
            showOncePerRun(QStringLiteral(" keine Daten ! (Baumart %1)").arg(QString::fromLatin1(species)));
            // Texts that differ only in their numbers, made one message by a key of their own.
            showOncePerRun(missingVolume.arg(survey), vbOKOnly, QStringLiteral("missingVolumes"));
        }
    }
    // Of 27 calls four show a message, in the order of their first appearance. The volume message
    // appears with H=1 only, as its key was already used when 2 and 3 followed.
    EXPECT_EQ(scriptedDialogs().prompts(),
              (QStringList {lack, " keine Daten ! (Baumart Fi)", missingVolume.arg(1),
                            " keine Daten ! (Baumart Ta)"}));
    // A key of its own is no prompt: a message whose text is the key is another message.
    showOncePerRun(QStringLiteral("missingVolumes"));
    EXPECT_EQ(scriptedDialogs().prompts().size(), 5);
    resetRunMessages();
    showOncePerRun(lack);
    EXPECT_EQ(scriptedDialogs().prompts().size(), 6) << "the next run tells again";
}
