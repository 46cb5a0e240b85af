/*
 * Stores coefficient arrays by period number and looks them up again by field key and period.
 * Storing takes no key: the field is the one in gBestand.KeyFeld at that moment, so each run sets
 * it first. The single test takes one global store through filling, a change of field, clearing
 * and a global reset, in that order, and later expectations build on what earlier steps left.
 */
#include "foundation/SimulatedCoefficients.h"

#include "common/GlobalState.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

VbArray<mxParameter> coefficients(double stay)
{
    VbArray<mxParameter> c(0, 2);
    c(1).coef(1, 1) = stay;
    c(2).coef(3, 2) = 1.0 - stay;
    return c;
}

} // namespace

TEST(SimulatedCoefficients, PeriodsOfOneFieldUntilEmptiedOrAnotherFieldsRun)
{
    gBestand.KeyFeld = QStringLiteral("Drei");
    storeSimulatedCoefficients(1, coefficients(0.9));
    storeSimulatedCoefficients(2, coefficients(0.8));
    const VbArray<mxParameter> *first = findSimulatedCoefficients(QStringLiteral("DREI"), 1);
    ASSERT_NE(first, nullptr); // field keys compare as the databases compare them
    EXPECT_EQ(first->UBound(), 2);
    EXPECT_EQ((*first)(1).coef(1, 1), 0.9);
    // Written as 1.0 - 0.8, because the comparison is exact and that difference is not the double
    // nearest 0.2.
    EXPECT_EQ(findSimulatedCoefficients(QStringLiteral("Drei"), 2)->operator()(2).coef(3, 2), 1.0 - 0.8);
    EXPECT_EQ(findSimulatedCoefficients(QStringLiteral("Drei"), 3), nullptr);
    EXPECT_EQ(findSimulatedCoefficients(QStringLiteral("Zwei"), 1), nullptr);
    EXPECT_EQ(findSimulatedCoefficients(QStringLiteral("Drei"), 0), nullptr);
    EXPECT_EQ(findSimulatedCoefficients(QStringLiteral("Drei"), 21), nullptr);

    // A run on another field starts the store afresh.
    gBestand.KeyFeld = QStringLiteral("Zwei");
    storeSimulatedCoefficients(3, coefficients(0.7));
    EXPECT_EQ(findSimulatedCoefficients(QStringLiteral("Drei"), 1), nullptr);
    EXPECT_EQ(findSimulatedCoefficients(QStringLiteral("Zwei"), 1), nullptr);
    ASSERT_NE(findSimulatedCoefficients(QStringLiteral("Zwei"), 3), nullptr);

    clearSimulatedCoefficients();
    EXPECT_EQ(findSimulatedCoefficients(QStringLiteral("Zwei"), 3), nullptr);
    EXPECT_TRUE(simulatedCoefficients.KeyFeld.isEmpty());

    storeSimulatedCoefficients(1, coefficients(0.5));
    resetGlobalState();
    gBestand.KeyFeld = QStringLiteral("Zwei");
    EXPECT_EQ(findSimulatedCoefficients(QStringLiteral("Zwei"), 1), nullptr);

    // Periods 0 and 21 merely give a null on lookup, but storing under them raises error 9.
    EXPECT_EQ(errorNumberOf([] { storeSimulatedCoefficients(21, coefficients(0.5)); }), 9);
    EXPECT_EQ(errorNumberOf([] { storeSimulatedCoefficients(0, coefficients(0.5)); }), 9);
}
