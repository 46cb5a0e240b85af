#pragma once

// Builders for the controls of the main window's panels: each creates the control inside its
// container, names it (the object name is the control's name, array members get "_<index>") and
// places it by twips.
#include "platform/windows/WidgetBuilders.h"

#include <QScrollArea>
#include <QString>

class ComboBox;
class OptionArray;
class QAbstractButton;
class QFont;
class QFrame;
class QGroupBox;
class QLabel;
class QObject;
class QWidget;
class TextBox;

// "MS Sans Serif" of the given size, as the panels' captions use it.
QFont sansFont(double pointSize, bool bold);

// A frame with a caption in bold "MS Sans Serif" 8.25 point (an empty caption draws the border only).
QGroupBox *makeFrame(QWidget *parent, const QString &name, const QString &caption, int left, int top,
                     int width, int height);
// A group without border whose caption is not shown.
QFrame *makeGroup(QWidget *parent, const QString &name, const QString &caption, int left, int top, int width,
                  int height);
// An option array owned by owner, named name.
OptionArray *makeOptionArray(QObject *owner, const QString &name);
// Adds an option button to the array as its next member.
QAbstractButton *makeOption(QWidget *parent, OptionArray *array, const QString &caption, int left, int top,
                            int width, int height);
// An editable combo box.
ComboBox *makeComboBox(QWidget *parent, const QString &name, int left, int top, int width, int height);

// A scroll area with a foot that stays in sight below the content it scrolls, whatever the height: the
// command buttons under a panel that may be taller than the window. The foot is as high as what it holds
// needs.
class ScrollAreaWithFoot final : public QScrollArea
{
public:
    explicit ScrollAreaWithFoot(QWidget *parent = nullptr);

    QWidget *foot() const { return m_foot; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeFoot();

    QWidget *m_foot;
};
