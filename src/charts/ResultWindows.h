#pragma once

// The windows that show a result (the chart window "frmOlectra" and the table window "frmTabelle") live
// in the main window's child-window area. The main window registers itself as their host; the chart
// routines find, load and unload the result windows through it, so they need not know the main window.
#include <QString>

class QMdiArea;
class QWidget;

class ResultWindowHost
{
public:
    virtual ~ResultWindowHost() = default;
    // The child-window area the result windows open in.
    virtual QMdiArea *resultArea() const = 0;
    // The loaded window with this object name, nullptr when none.
    virtual QWidget *loadedWindow(const QString &name) const = 0;
    // Unloads a loaded window (its unload handler runs); nullptr does nothing.
    virtual void unloadWindow(QWidget *window) = 0;
};

// The registered host; nullptr when no main window is registered (then no result window opens).
ResultWindowHost *resultWindowHost();
void setResultWindowHost(ResultWindowHost *host);

// The loaded result window of that name, nullptr when none (or no host).
QWidget *loadedResultWindow(const QString &name);
// Unloads the result window of that name when it is loaded.
void unloadResultWindow(const QString &name);

class QMdiSubWindow;
class QPoint;
class QSize;

// The room a child window gives its content (the frame's size less its margins), in pixels; known at
// once, whether or not the window is on screen yet.
QSize childContentSize(const QMdiSubWindow &frame);

// Places a result window at its designed position with its designed content size (pixels), as far as
// the free part of its area allows: the whole window stays in sight beside the main window's panels.
// It keeps to that rule when the area changes size (the main window maximised, its mode bar hidden).
void fitResultWindow(QMdiSubWindow &frame, const QPoint &position, const QSize &contentSize);
// The designed content height of a fitted result window changes; it is fitted again.
void setResultWindowHeight(QMdiSubWindow &frame, int contentHeight);
