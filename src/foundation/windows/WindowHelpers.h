#pragma once

// Small window and system services that dialogs and long operations share: placing a dialog over the
// main window, asking whether a path exists, and waiting while the window system goes on working.
#include <QString>
#include <functional>

class QWidget;

// The main window as the placing procedures see it: the window itself and the area whose size is its
// inner width and height. The main window registers itself; nullptr unregisters.
void setMainWindowWidget(QWidget *window, QWidget *clientArea);
QWidget *mainWindowWidget();

// Top and left (twips) of a dialog of the given outer size over an inner area: the free height divided
// by topDivisor, the free width halved, each raised to 0 when negative.
struct TwipsPosition
{
    double top = 0.0;
    double left = 0.0;
};
TwipsPosition dialogPosition(double innerWidth, double innerHeight, double outerWidth, double outerHeight,
                             double topDivisor);

// Places the dialog in the middle of the main window's inner area and brings it to the front.
void FormZentrieren(QWidget &window);
// The same, with its top at one third of the free height.
void FormZentrierenOben(QWidget &window);

// True when a file or folder of that path exists; false for an empty path or on any failure.
bool FileExistsApi(const QString &Pfad);

// Waits the given seconds while the window system processes pending events; 0 or less returns at
// once. A wait across midnight still ends after the given time.
void Warten(const double &Sekunden);
// Tests replace the clock (seconds since midnight); an empty function restores the system clock.
void setWaitClock(std::function<double()> clock);
