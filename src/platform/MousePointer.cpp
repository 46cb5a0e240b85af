/*
 * Keeps the requested shape in one static variable and mirrors it to Qt; the guard saves that
 * variable and writes it back, so nested guards must end in reverse order.
 */
#include "platform/MousePointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
MousePointerShape currentShape = MousePointerShape::Default;

Qt::CursorShape toQt(MousePointerShape shape)
{
    switch (shape) {
    case MousePointerShape::Hourglass:
        return Qt::WaitCursor;
    default:
        return Qt::ArrowCursor;
    }
}
} // namespace

MousePointerShape mousePointer()
{
    return currentShape;
}

void setMousePointer(MousePointerShape shape)
{
    currentShape = shape;
    // Without a GUI application only the stored shape changes.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // Qt stacks override cursors, so an older one would reappear unless all are popped.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    if (shape != MousePointerShape::Default)
        QGuiApplication::setOverrideCursor(QCursor(toQt(shape)));
}

MousePointerGuard::MousePointerGuard(MousePointerShape shape)
    : m_previous(currentShape)
{
    setMousePointer(shape);
}

MousePointerGuard::~MousePointerGuard()
{
    setMousePointer(m_previous);
}
