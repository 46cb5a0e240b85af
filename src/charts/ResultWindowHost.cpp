/*
 * Keeps one registered window host and one chart window loader, through which callers find, unload
 * or open result windows; while either is unset, requests through it do nothing.
 */
#include "charts/ResultWindowHost.h"

namespace {

ResultWindowHost *&registered()
{
    static ResultWindowHost *host = nullptr;
    return host;
}

std::function<void()> &chartLoader()
{
    static std::function<void()> loader;
    return loader;
}

} // namespace

ResultWindowHost *resultWindowHost()
{
    return registered();
}

// The pointer is kept without ownership, so a host must be replaced, for instance by nullptr,
// before it is destroyed.
void setResultWindowHost(ResultWindowHost *host)
{
    registered() = host;
}

QWidget *loadedResultWindow(const QString &name)
{
    ResultWindowHost *host = resultWindowHost();
    return host ? host->loadedWindow(name) : nullptr;
}

void unloadResultWindow(const QString &name)
{
    if (ResultWindowHost *host = resultWindowHost())
        host->unloadWindow(host->loadedWindow(name));
}

void loadChartWindow()
{
    if (chartLoader())
        chartLoader()();
}

void setChartWindowLoader(std::function<void()> loader)
{
    chartLoader() = std::move(loader);
}
