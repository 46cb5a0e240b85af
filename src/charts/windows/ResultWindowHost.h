#pragma once

// The windows that show a result (the chart window "frmOlectra" and the table window "frmTabelle") live
// in the main window's child-window area. The main window registers itself as their host; the result
// windows find, load and unload each other through it, so they need not know the main window.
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

// Unloads the result window of that name when it is loaded.
void unloadResultWindow(const QString &name);

// Answers the chart routines' requests (charts/ResultWindowRequests.h) with the result windows of the
// registered host: from now on a redraw closes them and opens the chart window.
void installResultWindows();
