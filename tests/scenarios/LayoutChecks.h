/*
 * Walks the widget tree of a window once, when a Checker is built, and notes each shown control
 * with its place in the window and the part of it in sight. A control that reaches past the room
 * its parents leave it is written down during that walk. Asking for the faults then measures the
 * captions and compares the noted pieces pair by pair. The places are those of the moment of
 * building while captions are read later, so the window must be laid out first and stay unchanged
 * and alive until the faults are fetched; faultsOf does both in one step.
 */
#pragma once

// What a user sees of a window: every shown caption fits its control in the font it is shown with,
// nothing is cut by the frame around it, and no two shown controls overlap. The checks measure with
// the font metrics and the style of each control, independently of how the windows lay themselves out.
#include "platform/windows/Controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTableWidget>
#include <QToolBar>
#include <algorithm>
#include <climits>
#include <vector>

namespace layoutcheck {

// Buttons that wrap their caption at blanks (the option buttons drawn as push buttons among them).
inline bool wrapsCaption(const QWidget *w)
{
    return qobject_cast<const WrappingPushButton *>(w) != nullptr;
}

// Widgets made of parts of their own (edit fields, lists, charts): checked as one control.
inline bool isComposite(const QWidget *w)
{
    // collect does not look inside these. A QScrollArea is left out of the last clause because its
    // content consists of ordinary controls that need checking one by one. A QTableWidget counts
    // here as an item view, yet captionFault still looks at its column captions.
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QLineEdit *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractItemView *>(w)
        || qobject_cast<const QGraphicsView *>(w) || qobject_cast<const QToolBar *>(w)
        || qobject_cast<const QMenuBar *>(w) || qobject_cast<const QScrollBar *>(w)
        || qobject_cast<const QProgressBar *>(w) || qobject_cast<const QMdiArea *>(w)
        || (qobject_cast<const QAbstractScrollArea *>(w) && !qobject_cast<const QScrollArea *>(w));
}

// True for a plain widget or an unframed QFrame that has at least one widget below it, at whatever
// depth. Without such contents a bare widget counts as a control of its own, and being cut is
// reported for it.
inline bool isBorderlessGroup(const QWidget *w)
{
    // QLabel is itself a QFrame, mostly without a shape, so it has to be ruled out before the
    // frame test below.
    if (qobject_cast<const QGroupBox *>(w) || qobject_cast<const QLabel *>(w) || isComposite(w)
        || qobject_cast<const QAbstractButton *>(w))
        return false;
    auto *frame = qobject_cast<const QFrame *>(w);
    return (!frame || frame->frameShape() == QFrame::NoFrame) && !w->findChildren<QWidget *>().isEmpty();
}

// One recorded control. The pointers are borrowed from the window's widget tree.
struct Shown
{
    QWidget *widget;
    QRect rect; // in the window's coordinates
    // Set once the contents are known: true when something inside was recorded too, or for a group
    // box even if it is empty. overlapFaults does not treat a container as a control, since it
    // would overlap all it holds.
    bool container;
    // The viewport of the scroll area the widget scrolls in (nullptr: none), and the part of the widget that
    // viewport shows: what lies beyond it is out of sight, and what lies there outside the viewport is seen.
    const QWidget *scrolledIn;
    // The null rectangle when the widget is scrolled wholly out of sight; a null rectangle
    // intersects nothing.
    QRect inView;
};

class Checker
{
public:
    explicit Checker(QWidget *window)
        : m_window(window)
    {
        // At the top the window's own area is both the limit for cutting and the part in sight,
        // and nothing scrolls yet.
        collect(window, QRect(QPoint(0, 0), window->size()), nullptr, QRect(QPoint(0, 0), window->size()));
    }

    // Lists the cuts first, then the captions, then the overlaps. It works on a copy of m_faults,
    // so a second call does not add the same faults again.
    QStringList faults() const
    {
        QStringList found = m_faults;
        for (const Shown &s : m_shown)
            captionFault(s, found);
        overlapFaults(found);
        return found;
    }

private:
    static QString nameOf(const QWidget *w)
    {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                         : w->objectName();
    }

    // Depth first through the children. clip is the area a child must lie in to count as uncut,
    // scroller the viewport it scrolls in, and view the area actually seen. clip and view part
    // ways only below a scroll area, where clip opens up and view shrinks to the viewport.
    void collect(QWidget *parent, const QRect &clip, const QWidget *scroller, const QRect &view)
    {
        for (QObject *object : parent->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            // Children also include layouts and other objects that are no widgets. A child that is
            // a window of its own is not laid out in this one. Visibility is asked relative to
            // m_window, so the walk also works while the window itself is not on screen.
            if (!child || child->isWindow() || !child->isVisibleTo(m_window))
                continue;
            const QRect rect(child->mapTo(m_window, QPoint(0, 0)), child->size());
            // Only a partial cut is a fault. With a clip 200 px wide, a child at x 180 and 40 px
            // wide is reported, while one starting at x 200 is passed over together with all it
            // holds.
            if (!rect.intersects(clip) || rect.isEmpty())
                continue; // out of sight by design
            // An empty label shows nothing.
            if (auto *label = qobject_cast<QLabel *>(child);
                label && label->text().isEmpty() && label->pixmap().isNull())
                continue;
            // Qt gives its own helper widgets, such as the viewport of a scroll area, names
            // beginning with qt_. They are walked through but neither recorded nor reported.
            const bool internal = child->objectName().startsWith(QLatin1String("qt_"));
            // A group without a border shows only what it holds, which is checked in its turn.
            if (!internal && !clip.contains(rect) && !isBorderlessGroup(child))
                m_faults << QStringLiteral("%1 is cut by %2 (%3,%4 %5x%6 in %7,%8 %9x%10)")
                                .arg(nameOf(child), nameOf(parent))
                                .arg(rect.x())
                                .arg(rect.y())
                                .arg(rect.width())
                                .arg(rect.height())
                                .arg(clip.x())
                                .arg(clip.y())
                                .arg(clip.width())
                                .arg(clip.height());
            // Contents are limited by the child and by all that limits the child, so a control
            // inside a cut frame is measured against what is left of that frame.
            QRect inner = clip & rect;
            const QWidget *innerScroller = scroller;
            QRect innerView = view;
            // A scroll area shows all of its content by scrolling, in the directions it scrolls.
            if (auto *area = qobject_cast<QScrollArea *>(parent); area && child == area->viewport()) {
                // A direction whose scroll bar is switched off keeps its limit, so content too
                // wide for such an area is still reported as cut. A quarter of the integer range
                // serves as unlimited, because the width between both ends then still fits an int.
                if (area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
                    inner.setTop(INT_MIN / 4), inner.setBottom(INT_MAX / 4);
                if (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
                    inner.setLeft(INT_MIN / 4), inner.setRight(INT_MAX / 4);
                innerScroller = child;
                innerView = view & rect;
            }
            // The contents of a helper widget are collected as if they lay directly in its parent,
            // with the limits worked out above.
            if (internal) {
                collect(child, inner, innerScroller, innerView);
                continue;
            }
            // The index is kept instead of a reference, because the recursion appends to m_shown
            // and may move its elements.
            const size_t index = m_shown.size();
            m_shown.push_back({child, rect, false, scroller, rect & view});
            if (!isComposite(child) && !qobject_cast<QLabel *>(child)
                && !qobject_cast<QAbstractButton *>(child)) {
                const size_t inside = m_shown.size();
                collect(child, inner, innerScroller, innerView);
                // Growth of the list since the entry was made shows that something inside was
                // recorded.
                m_shown[index].container = m_shown.size() > inside || qobject_cast<QGroupBox *>(child);
            }
        }
    }

    // Measures by kind of control: label, button, group box title or table columns. Other kinds,
    // such as edit fields, add nothing.
    void captionFault(const Shown &s, QStringList &found) const
    {
        QWidget *w = s.widget;
        const QFontMetrics fm(w->font());
        const QString name = nameOf(w);
        // A caption that needs exactly the room it has still fits; one pixel more is a fault.
        auto tooNarrow = [&](int need, int room) {
            if (need > room)
                found << QStringLiteral("%1: caption needs %2 px, has %3").arg(name).arg(need).arg(room);
        };
        auto tooLow = [&](int need, int room) {
            if (need > room)
                found
                    << QStringLiteral("%1: caption needs %2 px height, has %3").arg(name).arg(need).arg(room);
        };
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text().isEmpty() || !label->pixmap().isNull())
                return;
            // contentsRect already leaves out the frame but not the label's own margin, which goes
            // off on both sides: 100 px with a margin of 4 leave 92.
            const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                              -label->margin(), -label->margin());
            const QString text = label->text();
            // Wrapping breaks only between words, so every single word has to fit the width; the
            // height is then that of the text wrapped at this width.
            if (label->wordWrap()) {
                for (const QString &word :
                     text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                    tooNarrow(fm.horizontalAdvance(word), room.width());
                tooLow(
                    fm.boundingRect(QRect(0, 0, room.width(), INT_MAX / 4), Qt::TextWordWrap, text).height(),
                    room.height());
            } else {
                const QStringList lines = text.split(u'\n');
                for (const QString &line : lines)
                    tooNarrow(fm.horizontalAdvance(line), room.width());
                // The first line takes the font's height and each further one the line spacing:
                // with 16 and 18 px, three lines need 16 + 2 * 18 = 52 px.
                tooLow(fm.height() + (int(lines.size()) - 1) * fm.lineSpacing(), room.height());
            }
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            const QString text = shownCaption(button->text());
            if (text.isEmpty())
                return;
            if (qobject_cast<QRadioButton *>(w) || qobject_cast<QCheckBox *>(w)) {
                const bool radio = qobject_cast<QRadioButton *>(w);
                // The indicator and the gap beside it share the control's width with the text: 13
                // px, 6 px and a text of 60 px need 79.
                const int indicator
                    = w->style()->pixelMetric(
                          radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, w)
                    + w->style()->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing
                                                    : QStyle::PM_CheckBoxLabelSpacing,
                                              nullptr, w);
                tooNarrow(fm.horizontalAdvance(text) + indicator, w->width());
                tooLow(fm.height(), w->height());
            } else if (auto *push = qobject_cast<QPushButton *>(w)) {
                QStyleOptionButton option;
                option.initFrom(push);
                option.rect = push->rect();
                // The style tells what its button edge leaves for the caption, which is less than
                // the button's size.
                const QRect room = w->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
                if (wrapsCaption(w)) {
                    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts))
                        tooNarrow(fm.horizontalAdvance(word), room.width());
                    tooLow(fm.boundingRect(QRect(0, 0, room.width(), INT_MAX / 4), Qt::TextWordWrap, text)
                               .height(),
                           room.height());
                } else {
                    tooNarrow(fm.horizontalAdvance(text), room.width());
                    tooLow(fm.height(), room.height());
                }
            }
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            if (box->title().isEmpty())
                return;
            const QRect title = titleRect(box);
            // right() is the last pixel column inside, so a title at x 9 and 100 px wide ends at
            // 108 and needs a box of at least 109 px; hence also the 1 added in the message.
            if (title.right() >= box->width())
                found << QStringLiteral("%1: title reaches to %2 px, the frame is %3 wide")
                             .arg(name)
                             .arg(title.right() + 1)
                             .arg(box->width());
        } else if (auto *table = qobject_cast<QTableWidget *>(w)) {
            const QHeaderView *header = table->horizontalHeader();
            const bool headerShown = header->isVisibleTo(table);
            // The font must be that of whichever part draws the captions, the header or the grid.
            const QFontMetrics tableMetrics(headerShown ? header->font() : table->font());
            // Without a horizontal scroll bar, what lies beyond the grid's right edge is never seen.
            const bool scrolls = table->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            for (int c = 0; c < table->columnCount(); ++c) {
                if (table->isColumnHidden(c))
                    continue;
                // The captions: the header's, or the grid's first row where the grid draws its own.
                QString caption;
                if (headerShown) {
                    if (table->horizontalHeaderItem(c))
                        caption = table->horizontalHeaderItem(c)->text();
                } else if (table->rowCount() > 0 && table->item(0, c)) {
                    caption = table->item(0, c)->text();
                }
                if (caption.isEmpty())
                    continue;
                // Blanks around the caption do not count, and 6 px are added to the text's width.
                const int need = tableMetrics.horizontalAdvance(caption.trimmed()) + 6;
                if (need > table->columnWidth(c))
                    found << QStringLiteral("%1: column header \"%2\" needs %3 px, has %4")
                                 .arg(name, caption)
                                 .arg(need)
                                 .arg(table->columnWidth(c));
                // Measured from the viewport's left edge: a column at 240 and 80 px wide ends at
                // 320, which is a fault in a grid showing 300 without a scroll bar. Columns
                // without a caption are not tested for this.
                const int end = table->columnViewportPosition(c) + table->columnWidth(c);
                if (!scrolls && end > table->viewport()->width())
                    found << QStringLiteral("%1: column \"%2\" ends at %3 px, the grid shows %4")
                                 .arg(name, caption)
                                 .arg(end)
                                 .arg(table->viewport()->width());
            }
        }
    }

    // The title's place in the box's own coordinates, as the style computes it from the same
    // options the box is drawn with. A check box before the title moves the text, so it has to be
    // among the subcontrols.
    static QRect titleRect(QGroupBox *box)
    {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.midLineWidth = 0;
        option.textAlignment = box->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (box->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    }

    // Turns the recorded controls into pieces and compares each pair once. One collision can yield
    // several lines, for example when two neighbouring group boxes meet with both frame and title.
    void overlapFaults(QStringList &found) const
    {
        // The things that must not overlap: controls, frames among their neighbours, and frame titles.
        struct Piece
        {
            QRect rect;
            QString name;
            const QWidget *owner; // the frame a title belongs to, else the control
            bool frame;
            const QWidget *scrolledIn;
            QRect inView;
        };
        std::vector<Piece> pieces;
        for (const Shown &s : m_shown) {
            auto *box = qobject_cast<QGroupBox *>(s.widget);
            // A container is represented by its contents, and a group box additionally by its
            // frame and title below.
            if (!s.container)
                pieces.push_back({s.rect, nameOf(s.widget), s.widget, false, s.scrolledIn, s.inView});
            if (box) {
                pieces.push_back({s.rect, nameOf(s.widget), s.widget, true, s.scrolledIn, s.inView});
                if (!box->title().isEmpty()) {
                    // titleRect answers in the box's coordinates, while all pieces are compared in
                    // the window's.
                    const QRect title = titleRect(box).translated(s.rect.topLeft());
                    pieces.push_back({title, nameOf(s.widget) + QStringLiteral(" (title)"), s.widget, false,
                                      s.scrolledIn, title & s.inView});
                }
            }
        }
        for (size_t i = 0; i < pieces.size(); ++i)
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                const Piece &a = pieces[i];
                const Piece &b = pieces[j];
                // Scrolled together, two pieces may meet anywhere; otherwise only where both are in sight.
                const bool meet = a.scrolledIn == b.scrolledIn ? a.rect.intersects(b.rect)
                                                               : a.inView.intersects(b.inView);
                // A frame and its own title share their owner and lie on each other by design.
                if (a.owner == b.owner || !meet)
                    continue;
                if (a.frame || b.frame) {
                    // A frame holds what lies inside it; it meets only its neighbours in its own container.
                    const Piece &frame = a.frame ? a : b;
                    // If both are frames, a is taken as the frame and b as its neighbour; the
                    // tests below come out the same either way.
                    const Piece &other = a.frame ? b : a;
                    const QWidget *otherWidget = other.owner;
                    // A field in one group is thus not reported against the frame of the next
                    // group, as their parents differ; the two frames are compared with each other,
                    // and the controls inside both groups as ordinary pieces.
                    if (frame.owner->isAncestorOf(otherWidget) || otherWidget->isAncestorOf(frame.owner)
                        || otherWidget->parentWidget() != frame.owner->parentWidget())
                        continue;
                }
                found << QStringLiteral("%1 overlaps %2").arg(a.name, b.name);
            }
    }

    QWidget *m_window;
    // In the order of the walk, each parent before its contents; filled by the constructor only.
    std::vector<Shown> m_shown;
    // Holds only the cuts found by collect; faults() adds the rest to its copy.
    QStringList m_faults;
};

// The faults of a window as it is shown now.
inline QStringList faultsOf(QWidget *window)
{
    // An empty list means that no check found a fault.
    return Checker(window).faults();
}

} // namespace layoutcheck
