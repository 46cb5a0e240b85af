/*
 * Gives the plain chart record its checked access: callers count series, points, styles and chart
 * groups from 1, and the number is tested before 1 is subtracted for the container beneath.
 * Coordinate reads and writes pass through point(), which leaves a bad series number to
 * numPoints(). Because the checks come before the changes, a refused call leaves the record as it
 * was.
 */
#include "charts/ChartRecord.h"

#include "platform/RuntimeError.h"

namespace {

void checkCount(int n)
{
    if (n < 0)
        raiseError(vbErr::InvalidCall);
}

} // namespace

void ChartData::setNumSeries(int n)
{
    checkCount(n);
    series.resize(static_cast<size_t>(n));
}

int ChartData::numPoints(int s) const
{
    if (s < 1 || s > numSeries())
        raiseError(vbErr::SubscriptOutOfRange);
    return static_cast<int>(series[static_cast<size_t>(s - 1)].size());
}

void ChartData::setNumPoints(int s, int n)
{
    if (s < 1 || s > numSeries())
        raiseError(vbErr::SubscriptOutOfRange);
    checkCount(n);
    series[static_cast<size_t>(s - 1)].resize(static_cast<size_t>(n));
}

const ChartPoint &ChartData::point(int s, int p) const
{
    if (p < 1 || p > numPoints(s))
        raiseError(vbErr::SubscriptOutOfRange);
    return series[static_cast<size_t>(s - 1)][static_cast<size_t>(p - 1)];
}

ChartPoint &ChartData::point(int s, int p)
{
    // The const overload does the checking; casting const away is allowed because this object
    // itself is not const.
    return const_cast<ChartPoint &>(std::as_const(*this).point(s, p));
}

std::optional<double> ChartData::x(int s, int p) const
{
    return point(s, p).x;
}

std::optional<double> ChartData::y(int s, int p) const
{
    return point(s, p).y;
}

void ChartData::setX(int s, int p, double value)
{
    point(s, p).x = value;
}

void ChartData::setY(int s, int p, double value)
{
    point(s, p).y = value;
}

std::optional<double> ChartData::plotX(int s, int p) const
{
    // An unset layout also takes the shared path: point 5 of series 2 gets the x of point 5 of
    // series 1, or no value when series 1 has only 4 points.
    if (layout == chartCode::layoutOwnX || s == 1)
        return x(s, p);
    point(s, p); // the point itself must exist
    // Shared x values: series 1 may have fewer points than this one.
    if (p > numPoints(1))
        return std::nullopt;
    return x(1, p);
}

SeriesStyle &ChartGroup::style(int s)
{
    if (s < 1)
        raiseError(vbErr::SubscriptOutOfRange);
    // Growing may move the vector, so a reference from an earlier style(1) must not be used after
    // style(4) made room.
    if (static_cast<size_t>(s) > styles.size())
        styles.resize(static_cast<size_t>(s));
    return styles[static_cast<size_t>(s - 1)];
}

SeriesStyle ChartGroup::styleOf(int s) const
{
    if (s < 1 || static_cast<size_t>(s) > styles.size())
        return {};
    return styles[static_cast<size_t>(s - 1)];
}

ChartGroup &ChartRecord::group(int g)
{
    if (g < 1 || g > 2)
        raiseError(vbErr::SubscriptOutOfRange);
    return groups[static_cast<size_t>(g - 1)];
}

const ChartGroup &ChartRecord::group(int g) const
{
    if (g < 1 || g > 2)
        raiseError(vbErr::SubscriptOutOfRange);
    return groups[static_cast<size_t>(g - 1)];
}
