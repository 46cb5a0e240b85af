#include "platform/VectorState.h"
#include "numerics/CurveFits.h"
#include "numerics/LevenbergMarquardt.h"
#include "numerics/RegressionModels.h"
#include "numerics/Simplex.h"
#include "numerics/WeibullFit.h"

#include "common/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Each routine that calls the C library's exp, log or pow, started with the upper halves of the vector
// registers in use (as Qt's string hashing leaves them on some processors): the library's functions, which
// keep them as they find them, must find them cleared, so they are cleared when the routine returns.
TEST(NumericsVectorState, TheLibraryMathematicsFindsTheUpperHalvesCleared)
{
    VbArray<xyDat> classes(0, 4);
    for (int k = 1; k <= 4; ++k)
        classes(k) = {8.0 + 4.0 * k, 40.0 / k};
    const VbArray<double> x = vec({10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60});
    const VbArray<double> y = vec({9.5, 13.8, 17.9, 20.6, 23.1, 24.8, 26.4, 27.5, 28.6, 29.3, 30.1});
    struct Case
    {
        const char *routine;
        std::function<void()> call;
    } cases[] = {
        {"regressionModelValue 1 (pow, exp)", [] { regressionModelValue(1, 2.0, 0.5, -0.01, 20.0); }},
        {"regressionModelValue 2 (exp)", [] { regressionModelValue(2, 30.0, -10.0, 5.0, 20.0); }},
        {"regressionModelValue 5 (pow)", [] { regressionModelValue(5, 2.0, 0.7, 0.0, 20.0); }},
        {"checkedExp", [] { checkedExp(1.5); }},
        {"FIT1MX_Y (exp)",
         [] {
             VbArray<double> der(0, 3);
             double cy = 0.0;
             std::int16_t errindex = 0;
             FIT1MX_Y(20.0, vec({30.0, -10.0, 5.0}), cy, der, errindex);
         }},
        {"FitExpXY (log)",
         [&] {
             Regression r;
             r.imod = 4;
             r.ndat = 11;
             r.np = 2;
             FitExpXY(x, y, r);
         }},
        {"FunctionX of the Weibull fit (log, pow)", [&] { FunctionX(4, classes, 1.5); }},
        {"EVALPVT (exp, pow)",
         [&] {
             VbArray<double> parameters = vec({2.0, 20.0, 1.5});
             EVALPVT(4, classes, 100.0, parameters);
         }},
    };
    for (const Case &c : cases) {
        if (!putUpperHalvesInUse())
            GTEST_SKIP() << "the processor has no AVX or cannot tell which of its registers are in use";
        c.call();
        EXPECT_FALSE(vectorState::upperHalvesInUse().value_or(false)) << c.routine;
    }
}

} // namespace
