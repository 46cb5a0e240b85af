#pragma once

// Builders for the controls of the main window's panels: each creates the control inside its
// container, names it (the object name is the control's name, array members get "_<index>") and
// places it by twips.
#include "platform/windows/WidgetBuilders.h"

#include <QScrollArea>
#include <QString>
#include <cstddef>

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
// An option button's caption and place (twips).
struct OptionPlace
{
    const char *caption; // UTF-8
    int left;
    int top;
    int width;
    int height;
};
// Adds the options of a choice, one per value of its list `all` (numbered 1, 2, … in order, as the array
// numbers its members): a value added to the list fails the build here until it has its option.
template<typename Enum, std::size_t values, std::size_t options>
void makeOptions(QWidget *parent, OptionArray *array, const Enum (&/*all*/)[values],
                 const OptionPlace (&places)[options])
{
    static_assert(values == options, "one option per value");
    for (const OptionPlace &p : places)
        makeOption(parent, array, QString::fromUtf8(p.caption), p.left, p.top, p.width, p.height);
}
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
