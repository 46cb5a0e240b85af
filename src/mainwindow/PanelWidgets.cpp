/*
 * Builds the named, twip-placed controls of the panels and a scroll area with a fixed foot. Each
 * builder returns a raw pointer to an object that its Qt parent deletes. An option array has to
 * exist and carry its name before options are added, since they derive their own names from it.
 */
#include "mainwindow/PanelWidgets.h"

#include "platform/windows/Controls.h"

#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>

QFont sansFont(double pointSize, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QGroupBox *makeFrame(QWidget *parent, const QString &name, const QString &caption, int left, int top,
                     int width, int height)
{
    auto *frame = new Frame(caption, sansFont(8.25, true), parent);
    frame->setObjectName(name);
    placeTwips(frame, left, top, width, height);
    return frame;
}

QFrame *makeGroup(QWidget *parent, const QString &name, const QString &caption, int left, int top, int width,
                  int height)
{
    auto *group = new QFrame(parent);
    group->setObjectName(name);
    group->setFrameShape(QFrame::NoFrame);
    group->setAccessibleName(caption);
    placeTwips(group, left, top, width, height);
    return group;
}

OptionArray *makeOptionArray(QObject *owner, const QString &name)
{
    auto *array = new OptionArray(owner);
    array->setObjectName(name);
    return array;
}

QAbstractButton *makeOption(QWidget *parent, OptionArray *array, const QString &caption, int left, int top,
                            int width, int height)
{
    auto *button = new QRadioButton(caption, parent);
    // The number is taken before the button joins the array: with two members already in, the
    // third is named "_3". Adding first would shift every name by one.
    button->setObjectName(QStringLiteral("%1_%2").arg(array->objectName()).arg(array->count() + 1));
    placeTwips(button, left, top, width, height);
    array->add(button);
    return button;
}

ComboBox *makeComboBox(QWidget *parent, const QString &name, int left, int top, int width, int height)
{
    auto *combo = new ComboBox(parent);
    combo->setObjectName(name);
    placeTwips(combo, left, top, width, height);
    return combo;
}

ScrollAreaWithFoot::ScrollAreaWithFoot(QWidget *parent)
    : QScrollArea(parent)
    , m_foot(new QWidget(this))
{
    // The foot is a child of the area, not of the scrolled content, so it stays put. Its own size
    // changes reach the area only through this filter.
    m_foot->installEventFilter(this);
}

void ScrollAreaWithFoot::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeFoot();
}

bool ScrollAreaWithFoot::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_foot && event->type() == QEvent::Resize)
        placeFoot();
    // The base class filters the content widget's events to keep the scroll bars right, so every
    // event is passed on.
    return QScrollArea::eventFilter(watched, event);
}

void ScrollAreaWithFoot::placeFoot()
{
    // The content scrolls above the foot.
    setViewportMargins(0, 0, 0, m_foot->height());
    // With an area 400 high and a foot of 40, the margin is 40 and the foot starts at 360. Moving
    // it raises no resize event, so the filter does not call back here.
    m_foot->move(0, height() - m_foot->height());
}
