#pragma once

// Builders for the controls of the main window's panels: each creates the control inside its
// container, names it (the object name is the control's name, array members get "_<index>") and
// places it by twips.
#include "platform/Geometry.h"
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
    const char *caption = nullptr; // UTF-8
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
namespace optionStripFault {
// Never defined nor called at run time: a strip's check calls one where an option does not fit, and as that
// cannot happen while the program is built, the build stops there and names the fault.
void optionReachesBeyondItsFrame();
void optionsOverlap();
} // namespace optionStripFault
// The options of a strip, their captions and places, in the frame of the given size. A strip is checked as
// the program is built: an option that reaches beyond the frame, or over another option of the strip,
// fails the build where the strip is written.
template<std::size_t n> struct OptionStrip
{
    consteval OptionStrip(TwipsSize frame, const OptionPlace (&options)[n])
        : frame(frame)
    {
        for (std::size_t i = 0; i < n; ++i) {
            const OptionPlace &p = options[i];
            if (p.left < 0 || p.top < 0 || p.width <= 0 || p.height <= 0 || p.left + p.width > frame.width
                || p.top + p.height > frame.height)
                optionStripFault::optionReachesBeyondItsFrame();
            for (std::size_t j = 0; j < i; ++j) {
                const OptionPlace &q = options[j];
                if (p.left < q.left + q.width && q.left < p.left + p.width && p.top < q.top + q.height
                    && q.top < p.top + p.height)
                    optionStripFault::optionsOverlap();
            }
            places[i] = p;
        }
    }

    TwipsSize frame;
    OptionPlace places[n] {};
};
// Adds the options of a choice, one per value of its list `all` (numbered 1, 2, … in order, as the array
// numbers its members), from the strip: a value added to the list fails the build here until it has its
// option, and that option its room.
template<typename Enum, std::size_t values, std::size_t options>
void makeOptions(QWidget *parent, OptionArray *array, const Enum (&/*all*/)[values],
                 const OptionStrip<options> &strip)
{
    static_assert(values == options, "one option per value");
    for (const OptionPlace &p : strip.places)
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
