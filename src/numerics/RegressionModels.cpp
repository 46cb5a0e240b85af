/*
 * Evaluates the regression models one point at a time and carries a failure as an error code in
 * the returned ModelValue, so that a caller such as EVALPXY can score an undefined point without
 * an exception. Each factor is checked as soon as it is computed, and the first failure is handed
 * back unchanged. The checked functions at the end raise the error instead.
 */
#include "numerics/RegressionModels.h"

#include "platform/RuntimeError.h"
#include "platform/VectorState.h"

#include <cmath>

namespace {

ModelValue failed(std::int32_t error)
{
    return ModelValue {0.0, error};
}

ModelValue finiteValue(double value)
{
    return std::isfinite(value) ? ModelValue {value, 0} : failed(vbErr::Overflow);
}

ModelValue exponential(double t)
{
    return finiteValue(cleanMath::exp(t));
}

} // namespace

ModelValue realPower(double x, double e)
{
    // A negative base needs a whole exponent: (-2)^3 passes, (-8)^0.5 fails.
    if (x < 0.0 && e != std::trunc(e))
        return failed(vbErr::InvalidCall);
    if (x == 0.0 && e < 0.0)
        return failed(vbErr::InvalidCall);
    return finiteValue(cleanMath::pow(x, e));
}

ModelValue regressionModelValue(std::int16_t imod, double a, double b, double c, double x)
{
    switch (imod) {
    case 1: {
        const ModelValue p = realPower(x, b);
        if (!p.ok())
            return p;
        const ModelValue e = exponential(c * x);
        if (!e.ok())
            return e;
        return finiteValue(a * p.value * e.value);
    }
    case 2: {
        // Tested before dividing: with a negative b the quotient would be minus infinity and its
        // exponential 0, which would pass as a valid value.
        if (c + x == 0.0)
            return failed(vbErr::DivisionByZero);
        const ModelValue e = exponential(b / (c + x));
        if (!e.ok())
            return e;
        return finiteValue(a * e.value);
    }
    case 3:
        return finiteValue(a + b * x + c * x * x);
    case 4: {
        const ModelValue e = exponential(b * x);
        if (!e.ok())
            return e;
        return finiteValue(a * e.value);
    }
    case 5: {
        const ModelValue p = realPower(x, b);
        if (!p.ok())
            return p;
        return finiteValue(a * p.value);
    }
    default:
        return ModelValue {};
    }
}

double checkedExp(double x)
{
    const double e = cleanMath::exp(x);
    if (!std::isfinite(e))
        raiseError(vbErr::Overflow);
    return e;
}

double checkedPower(double x, double e)
{
    const ModelValue p = realPower(x, e);
    if (!p.ok())
        raiseError(p.error);
    return p.value;
}
