#pragma once

// Downhill simplex search without derivatives, in two forms that share the search rules:
// - the x-y form refines the coefficients of a regression model (RegressionModels.h) by least squares
//   over points (dfx(i), dfy(i)), i = 1..yFunktion.ndat;
// - the distribution form refines location a, scale b and shape c of a three-parameter Weibull
//   distribution fitted to class values (xDat(i).x = class mid-diameter, .y = stems), i = 1..ndat.
// The drivers build the start simplex from coef(1..np), search, and write the best vertex back.
// Vertex tables are (vertex 1..n+1, coefficient 1..n); values y(1..n+1).
#include "foundation/FittedFunctions.h"
#include "platform/Arrays.h"

#include <cstdint>
#include <functional>

// Objective value of a point at which the model is not defined, and the bound below which a vertex
// counts as usable when the best one is picked.
constexpr double simplexNoValue = 1e16;

void SimplexXY(const VbArray<double> &dfx, const VbArray<double> &dfy, Regression &yFunktion,
               std::int16_t imod);
void AMOEBAXY(const VbArray<double> &dfx, const VbArray<double> &dfy, VbArray2<double> &p, VbArray<double> &y,
              const Regression &yFunktion, std::int16_t imod);
double EVALPXY(std::int32_t nfdata, const VbArray<double> &dfx, const VbArray<double> &dfy,
               const VbArray<double> &fr, std::int16_t imod);
void LIMITXY(std::int32_t ndat, VbArray<double> &pva, const VbArray<double> &dfx, std::int16_t imod);

void FSimplexVT(std::int16_t ndat, const VbArray<xyDat> &xDat, double xBHDsum, Regression &xParameter,
                std::int16_t np);
void AMOEBAVT(std::int16_t ndat, const VbArray<xyDat> &xdat, double sumBHD, VbArray2<double> &p,
              VbArray<double> &Y, std::int16_t ndim);
double EVALPVT(std::int16_t ndat, const VbArray<xyDat> &xdat, double sumBHD, VbArray<double> &fr);
void LIMITVT(const VbArray<xyDat> &xdat, VbArray<double> &pva);

// The shared search, for tests and the two forms.
namespace simplex {

struct Ranking
{
    int lowest = 1;
    int highest = 1;
    int nextHighest = 1;
};

// Ranks the values y(1..mpts): the lowest is the first vertex with the smallest value; a vertex equal
// in value to the highest does not displace it.
Ranking rank(const VbArray<double> &y, int mpts);

// Stop rule: stop when 2|yhi - ylo| / (|yhi| + |ylo| + tiny) < tolerance, when both values are 0, or
// after maxPasses passes.
struct StopRule
{
    double tolerance;
    double tiny;
    int maxPasses = 1000;
};

using Limit = std::function<void(VbArray<double> &)>;
using Objective = std::function<double(VbArray<double> &)>;

// Runs the search on p and y with n coefficients (at most 40); returns the number of passes run. The
// reflection puts the trial point at c + reflection * (c - worst), c the centroid of the other vertices.
int search(VbArray2<double> &p, VbArray<double> &y, int n, StopRule stop, const Limit &limit,
           const Objective &objective, double reflection = 1.0);

} // namespace simplex
