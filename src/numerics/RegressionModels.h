#pragma once

// The five regression models of the fits, by model number (a, b, c = coef(1..3)):
//   1 a * x^b * e^(c*x)   2 a * e^(b / (c + x))   3 a + b*x + c*x^2   4 a * e^(b*x)   5 a * x^b
// Any other model number has the value 0 everywhere.
#include <cstdint>

// The value of a model at x, or the run-time error the point raises where the model is not defined
// there (x + c = 0 in model 2: error 11; a negative base with a fractional exponent, or 0 to a negative
// power: error 5; a value beyond the double range: error 6).
struct ModelValue
{
    double value = 0.0;
    std::int32_t error = 0;
    bool ok() const { return error == 0; }
};

ModelValue regressionModelValue(std::int16_t imod, double a, double b, double c, double x);

// x^e with the original's rules (see above); error 0 when defined.
ModelValue realPower(double x, double e);

// e^x, raising run-time error 6 when the result lies beyond the double range.
double checkedExp(double x);
// x^e, raising the run-time error that realPower reports.
double checkedPower(double x, double e);
