/*
 * Keeps a result window inside the child-window area without forgetting the size it was designed
 * for. fitResultWindow stores the designed position and content size as properties of the frame,
 * and fitToArea works out the geometry from these two each time, not from the current geometry. A
 * window squeezed by a small area therefore grows back when the area does. One event filter per
 * area starts that new fit when the viewport is resized.
 */
#include "charts/windows/ResultWindows.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVariant>
#include <algorithm>

QSize childContentSize(const QMdiSubWindow &frame)
{
    const QMargins m = frame.contentsMargins();
    return frame.size().shrunkBy(m);
}

namespace {

const char *const designPositionProperty = "zefResultPosition";
const char *const designContentProperty = "zefResultContent";

void fitToArea(QMdiSubWindow &frame)
{
    const QPoint position = frame.property(designPositionProperty).toPoint();
    const QSize content = frame.property(designContentProperty).toSize();
    QSize size = content.grownBy(frame.contentsMargins());
    if (QMdiArea *area = frame.mdiArea()) {
        const QSize room = area->viewport()->size();
        // The position gives way before the size: with room 1000 and a frame 800 wide, a designed
        // x of 300 becomes 200. The inner max keeps the upper bound at 0 for a frame wider than
        // the room, as std::clamp needs bounds in order.
        const QPoint at(std::clamp(position.x(), 0, std::max(0, room.width() - size.width())),
                        std::clamp(position.y(), 0, std::max(0, room.height() - size.height())));
        // The minimum size is applied last and so wins over the room; in a very small area the
        // frame may reach past the edge.
        size = size.boundedTo(QSize(room.width() - at.x(), room.height() - at.y()))
                   .expandedTo(frame.minimumSizeHint());
        frame.setGeometry(QRect(at, size));
    } else {
        frame.setGeometry(QRect(position, size));
    }
}

// Fits the result windows of an area again whenever its free part (the viewport) changes size.
class ResultWindowFitter final : public QObject
{
public:
    explicit ResultWindowFitter(QMdiArea *area)
        : QObject(area)
        , m_viewport(area->viewport())
    {
        setObjectName(QStringLiteral("resultWindowFitter"));
        m_viewport->installEventFilter(this);
    }

protected:
    // The viewport still has events while its area is destroyed (its children go last): the area is
    // asked for only while it is one.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_viewport || event->type() != QEvent::Resize)
            return false;
        // Frames without the stored content size are no result windows and stay where they are.
        if (auto *area = qobject_cast<QMdiArea *>(m_viewport->parent()))
            for (QMdiSubWindow *frame : area->subWindowList())
                if (frame->property(designContentProperty).isValid())
                    fitToArea(*frame);
        return false;
    }

private:
    QWidget *m_viewport;
};

} // namespace

void fitResultWindow(QMdiSubWindow &frame, const QPoint &position, const QSize &contentSize)
{
    frame.setProperty(designPositionProperty, position);
    frame.setProperty(designContentProperty, contentSize);
    if (QMdiArea *area = frame.mdiArea();
        area && !area->findChild<QObject *>(QStringLiteral("resultWindowFitter"), Qt::FindDirectChildrenOnly))
        new ResultWindowFitter(area);
    fitToArea(frame);
}

void setResultWindowHeight(QMdiSubWindow &frame, int contentHeight)
{
    // The frame must have been through fitResultWindow: without a stored size the width read here
    // would be -1.
    QSize content = frame.property(designContentProperty).toSize();
    content.setHeight(contentHeight);
    frame.setProperty(designContentProperty, content);
    fitToArea(frame);
}
