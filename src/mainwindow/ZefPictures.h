#pragma once

// The program's own pictures, drawn in code: the program icon, the twelve tool bar pictures and the
// picture of the background window.
#include <QIcon>
#include <QPixmap>

// The program icon, two firs on a dark green-blue ground: the picture of mainwindow/zef.svg, which the desktop
// shows, drawn at each size when first shown at it.
QIcon zefProgramIcon();
QPixmap zefProgramPixmap(int size);

// Picture 1 to 12 of the tool bar's image list, 16 x 16 pixels (picture 6 is drawn but not used).
QPixmap toolbarPicture(int index);

// The picture of the background window: a selection forest of trees of every size, 343 x 338 pixels, of
// which the part `shown` (from its top left corner) is drawn, once for the program's run.
QPixmap backgroundPicture(const QSize &shown);
// Draws that picture in a thread of its own while it lives, so that the start builds its windows meanwhile;
// the first picture shown at that size is the one drawn there. The drawing takes the application's default
// font: the object's end waits for it, and whoever holds the object ends before the application object.
class BackgroundPictureDrawing
{
public:
    explicit BackgroundPictureDrawing(const QSize &shown);
    BackgroundPictureDrawing(const BackgroundPictureDrawing &) = delete;
    BackgroundPictureDrawing &operator=(const BackgroundPictureDrawing &) = delete;
    ~BackgroundPictureDrawing();
};
