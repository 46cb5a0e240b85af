/*
 * Creates labels, buttons and text boxes as children of the given parent, which then owns and
 * deletes them, names them and passes their twips on to placeTwips.
 */
#include "platform/windows/WidgetBuilders.h"

#include <QLabel>

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &caption, int left, int top, int width,
                  int height)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    placeTwips(label, left, top, width, height);
    return label;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, int left, int top,
                        int width, int height)
{
    // An ampersand in the caption marks the shortcut key; a literal one must be doubled.
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Qt turns this on by itself for buttons inside a QDialog.
    button->setAutoDefault(false);
    placeTwips(button, left, top, width, height);
    return button;
}

TextBox *makeTextBox(QWidget *parent, const QString &name, int left, int top, int width, int height)
{
    auto *box = new TextBox(parent);
    box->setObjectName(name);
    placeTwips(box, left, top, width, height);
    return box;
}
