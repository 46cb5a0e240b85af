#pragma once

// The placing of the result windows (the chart window "frmOlectra" and the table window "frmTabelle") in
// the main window's child-window area; their host is in charts/windows/ResultWindowHost.h.
#include "charts/windows/ResultWindowHost.h"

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
