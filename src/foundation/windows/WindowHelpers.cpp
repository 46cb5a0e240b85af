#include "foundation/windows/WindowHelpers.h"

#include "platform/Geometry.h"
#include "platform/ProgramInfo.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

QPointer<QWidget> registeredMainWindow;
QPointer<QWidget> registeredClientArea;

std::function<double()> &waitClock()
{
    static std::function<double()> clock = secondsSinceMidnight;
    return clock;
}

// Whether the wait reads the real clock (and may sleep) rather than one that tests step.
bool &realWaitClock()
{
    static bool real = true;
    return real;
}

// One pass of the wait: with the real clock the pass runs an event loop until the time is up, handling
// events as they arrive and sleeping in between instead of spinning a core at full load.
void waitPass(double remainingSeconds)
{
    if (!realWaitClock() || !QCoreApplication::instance()) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(std::max(1, int(std::ceil(remainingSeconds * 1000.0))));
    loop.exec();
}

void placeOverMainWindow(QWidget &window, double topDivisor)
{
    QWidget *client = registeredClientArea ? registeredClientArea.data() : registeredMainWindow.data();
    if (!client)
        return;
    const QRect frame = window.frameGeometry();
    const TwipsPosition pos
        = dialogPosition(pixelsToTwips(client->width()), pixelsToTwips(client->height()),
                         pixelsToTwips(frame.width()), pixelsToTwips(frame.height()), topDivisor);
    window.move(twipsToPixels(pos.left), twipsToPixels(pos.top));
    window.raise();
}

} // namespace

void setMainWindowWidget(QWidget *window, QWidget *clientArea)
{
    registeredMainWindow = window;
    registeredClientArea = window ? clientArea : nullptr;
}

QWidget *mainWindowWidget()
{
    return registeredMainWindow.data();
}

TwipsPosition dialogPosition(double innerWidth, double innerHeight, double outerWidth, double outerHeight,
                             double topDivisor)
{
    TwipsPosition pos;
    pos.top = (innerHeight - outerHeight) / topDivisor;
    pos.left = (innerWidth - outerWidth) / 2;
    if (pos.top < 0)
        pos.top = 0;
    if (pos.left < 0)
        pos.left = 0;
    return pos;
}

void FormZentrieren(QWidget &window)
{
    placeOverMainWindow(window, 2);
}

void FormZentrierenOben(QWidget &window)
{
    placeOverMainWindow(window, 3);
}

bool FileExistsApi(const QString &Pfad)
{
    if (Pfad.isEmpty())
        return false;
    return QFileInfo::exists(Pfad);
}

void Warten(const double &Sekunden)
{
    if (Sekunden <= 0)
        return;
    // The original's timer reads seconds since midnight as a single.
    const auto start = static_cast<float>(waitClock()());
    for (;;) {
        const auto now = static_cast<float>(waitClock()());
        double elapsed = double(now) - double(start);
        if (now < start)
            elapsed += 86400.0;
        if (elapsed >= Sekunden)
            return;
        waitPass(Sekunden - elapsed);
    }
}

void setWaitClock(std::function<double()> clock)
{
    realWaitClock() = !clock;
    waitClock() = clock ? std::move(clock) : std::function<double()>(secondsSinceMidnight);
}
