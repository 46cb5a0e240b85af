#pragma once

// The builders every window uses to put its controls in place by twips, and to hand a button's click
// to one of its handlers as a user event.
#include "platform/windows/Controls.h"

#include <QObject>
#include <QPushButton>
#include <QString>

class QLabel;
class QWidget;

// A label named `name`, placed by twips.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &caption, int left, int top, int width,
                  int height);

// A push button named `name`, placed by twips. It never becomes the default button on taking the focus,
// so Enter does not click it.
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, int left, int top,
                        int width, int height);

// A text box named `name`, placed by twips.
TextBox *makeTextBox(QWidget *parent, const QString &name, int left, int top, int width, int height);

// Runs the window's handler `method` when the button is clicked, as the user event `handler`: an error it
// lets through goes to the event-error reporter.
template<class Window>
void wireClick(Window *window, QPushButton *button, const QString &handler, void (Window::*method)())
{
    QObject::connect(button, &QPushButton::clicked, window, [window, handler, method] {
        runUserEvent(handler, [window, method] { (window->*method)(); });
    });
}
