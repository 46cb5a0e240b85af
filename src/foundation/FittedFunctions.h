#pragma once

// Points of charts and fits, and the fitted functions.
#include "foundation/Limits.h"
#include "platform/Arrays.h"

#include <cstdint>

// One point of a chart series or of a fit.
struct xyDat
{
    double x = 0.0;
    double y = 0.0;

    bool operator==(const xyDat &) const = default;
};

// A fitted function y = f(x) with up to 20 coefficients. Models (a = coef(1), b = coef(2), c = coef(3)):
// 1 a*x^b*e^(c*x) (Hugershoff), 2 a*e^(b/(x+c)), 3 a+b*x+c*x^2, 4 a*e^(b*x), 5 a*x^b.
// Status: 0 usable, 1 too few points / no fit, 2 no convergence, 3 pole inside the diameter range.
struct Regression
{
    std::int16_t imod = 0;
    // Points of the fit: a species' heights over all surveys can pass the 16-bit range.
    std::int32_t ndat = 0;
    std::int16_t np = 0;
    double R2 = 0.0;
    double Residuum = 0.0; // also: residual
    std::int16_t Status = 0; // also: status
    FixedArray<double, maxCoefficients> coef;

    bool operator==(const Regression &) const = default;
};
