#include "charts/windows/ResultWindowHost.h"

#include "charts/ResultWindowRequests.h"
#include "charts/windows/frmOlectra.h"

namespace {

ResultWindowHost *&registered()
{
    static ResultWindowHost *host = nullptr;
    return host;
}

class HostedResultWindows final : public ResultWindowRequests
{
public:
    void closeResultWindows() override
    {
        // One chart window and one table window exist at most; unloading the chart window closes the
        // table window too, and the second look then finds none.
        unloadResultWindow(QStringLiteral("frmOlectra"));
        unloadResultWindow(QStringLiteral("frmTabelle"));
    }
    void showChartWindow() override { frmOlectra::load(); }
};

} // namespace

ResultWindowHost *resultWindowHost()
{
    return registered();
}

void setResultWindowHost(ResultWindowHost *host)
{
    registered() = host;
}

void unloadResultWindow(const QString &name)
{
    if (ResultWindowHost *host = resultWindowHost())
        host->unloadWindow(host->loadedWindow(name));
}

void installResultWindows()
{
    static HostedResultWindows hosted;
    setResultWindowRequests(&hosted);
}
