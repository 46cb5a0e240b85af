/*
 * Keeps the current receiver of window requests, which starts as a default that does nothing, so
 * callers need no null check.
 */
#include "charts/ResultWindowRequests.h"

namespace {

class NoResultWindows final : public ResultWindowRequests
{
public:
    void closeResultWindows() override { }
    void showChartWindow() override { }
};

NoResultWindows noResultWindows;
ResultWindowRequests *current = &noResultWindows;

} // namespace

ResultWindowRequests &resultWindowRequests()
{
    return *current;
}

void setResultWindowRequests(ResultWindowRequests *requests)
{
    current = requests ? requests : &noResultWindows;
}
