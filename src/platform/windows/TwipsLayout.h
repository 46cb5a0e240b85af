#pragma once

// The original's windows give each control a position and a size in twips, measured for the fonts of
// their platform; other fonts need other room. A twips layout keeps a container's design (the order of
// its controls, their rows and columns, the frames) and gives every shown control at least the room its
// caption needs in the font it is shown with:
// - a control whose caption needs more room grows to the right and down;
// - the controls to its right in the same row, and those below it in the same column, move on as far as
//   needed, so that nothing overlaps that did not overlap in the design (borderless groups may lie over
//   their neighbours as designed); controls on one line stay level;
// - the unused tail of a label, an option or a check box gives way to the control after it;
// - the children of a frame keep clear of its caption;
// - the container grows as far as its children reach beyond their design, keeping its margins; children
//   that the design puts outside the container stay there, out of sight.
// Hidden controls take no room. The container's parent sees the grown size, so frames, panels and
// windows grow with what they hold (a panel in a scroll area then scrolls).
#include <QLayout>
#include <QRect>
#include <QVector>
#include <optional>

class TwipsLayout final : public QLayout
{
    Q_OBJECT
public:
    explicit TwipsLayout(QWidget *parent);
    ~TwipsLayout() override;

    // The twips layout of a widget, created on first use; nullptr when the widget has another layout.
    static TwipsLayout *of(QWidget *widget);

    // Places a child at its designed rectangle (pixels), or moves it there when placed before.
    void place(QWidget *child, const QRect &design);
    // The room the children need: at least the container's designed size.
    QSize neededSize() const;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    void invalidate() override;
    Qt::Orientations expandingDirections() const override;

private:
    struct Entry
    {
        QLayoutItem *item;
        QRect design;
    };
    struct Arrangement
    {
        QVector<QRect> rects; // per entry; hidden entries keep their design
        QSize size;
        QRect designContent; // what the shown children fill in the design
        QRect content; // and once arranged
    };
    const Arrangement &arrangement() const;
    Arrangement arrange() const;

    QVector<Entry> m_entries;
    mutable std::optional<Arrangement> m_arrangement;
};

// The designed size of a container (window, frame or panel) in pixels; a container whose children are
// placed by twips is at least this large. Unset: only its children count.
void setDesignSize(QWidget *widget, const QSize &size);
QSize designSize(const QWidget *widget);

// The room a control needs to show its caption whole in its font, at least its designed size: a label,
// an option or check box, a push button (one whose caption wraps needs its longest word and all its
// lines), the height of a text or combo box, a frame's title. Other controls keep their design.
QSize captionRoom(const QWidget *control, const QSize &design);
