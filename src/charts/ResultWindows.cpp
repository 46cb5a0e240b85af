/*
 * Passes lookups and unloads of result windows on to the registered host, if any, and converts
 * between a child window's outer size and its content size.
 */
#include "charts/ResultWindows.h"

#include <QMdiSubWindow>

namespace {

ResultWindowHost *&registered()
{
    static ResultWindowHost *host = nullptr;
    return host;
}

} // namespace

ResultWindowHost *resultWindowHost()
{
    return registered();
}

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

QSize childContentSize(const QMdiSubWindow &frame)
{
    const QMargins m = frame.contentsMargins();
    return frame.size().shrunkBy(m);
}

// The inverse of childContentSize: with margins of 4 pixels all round, a content of 600 x 400
// gives a frame of 608 x 408.
void setChildContentSize(QMdiSubWindow &frame, const QSize &size)
{
    frame.resize(size.grownBy(frame.contentsMargins()));
}
