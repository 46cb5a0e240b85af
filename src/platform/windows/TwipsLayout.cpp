#include "platform/windows/TwipsLayout.h"

#include "platform/windows/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QVariant>
#include <QWidgetItem>
#include <algorithm>
#include <climits>

namespace {

const char *const designSizeProperty = "zefDesignSize";

// Room between a caption and the control after it.
constexpr int captionSpacing = 3;
// Rounds of moving rows level and what lies below them; a few suffice for any window.
constexpr int maxRounds = 8;

// A label, option or check box: its rectangle beyond the caption is empty and may give way.
bool isCaption(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return !label->wordWrap() && label->pixmap().isNull() && !label->text().isEmpty()
            && (label->alignment() & Qt::AlignLeft);
    return qobject_cast<const QRadioButton *>(w) || qobject_cast<const QCheckBox *>(w);
}

// A container without a border: its children may lie over its neighbours, as designed.
bool isBorderless(const QWidget *w)
{
    if (!qobject_cast<TwipsLayout *>(w->layout()) || qobject_cast<const QGroupBox *>(w))
        return false;
    auto *frame = qobject_cast<const QFrame *>(w);
    return !frame || frame->frameShape() == QFrame::NoFrame;
}

QRect groupTitle(const QGroupBox *box, int width)
{
    if (box->title().isEmpty())
        return {};
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.rect = QRect(0, 0, width, std::max(box->height(), 100));
    option.text = box->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
}

QSize pushButtonRoom(const QPushButton *button, const QSize &design)
{
    const QString caption = shownCaption(button->text());
    if (caption.isEmpty())
        return design;
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = QRect(QPoint(0, 0), design);
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // What the frame and the padding take around the caption.
    const QSize frame = design - contents.size();
    const QFontMetrics fm(button->font());
    QSize text;
    if (qobject_cast<const WrappingPushButton *>(button)) {
        int widest = 0;
        for (const QString &word : caption.split(u' ', Qt::SkipEmptyParts))
            widest = std::max(widest, fm.horizontalAdvance(word));
        const int width = std::max(widest, contents.width());
        text = QSize(widest,
                     fm.boundingRect(QRect(0, 0, width, INT_MAX / 4), Qt::TextWordWrap, caption).height());
    } else {
        text = QSize(fm.horizontalAdvance(caption), fm.height());
    }
    return design.expandedTo(text + frame);
}

} // namespace

void setDesignSize(QWidget *widget, const QSize &size)
{
    widget->setProperty(designSizeProperty, size);
    if (QLayout *layout = widget->layout())
        layout->invalidate();
}

QSize designSize(const QWidget *widget)
{
    const QVariant size = widget->property(designSizeProperty);
    return size.isValid() ? size.toSize() : QSize(0, 0);
}

QSize captionRoom(const QWidget *control, const QSize &design)
{
    if (auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return design;
        if (label->wordWrap())
            return design.expandedTo(QSize(design.width(), label->heightForWidth(design.width())));
        return design.expandedTo(label->sizeHint());
    }
    if (qobject_cast<const QRadioButton *>(control) || qobject_cast<const QCheckBox *>(control))
        return static_cast<const QAbstractButton *>(control)->text().isEmpty()
            ? design
            : design.expandedTo(control->sizeHint());
    if (auto *button = qobject_cast<const QPushButton *>(control))
        return pushButtonRoom(button, design);
    if (qobject_cast<const QLineEdit *>(control) || qobject_cast<const QComboBox *>(control))
        return design.expandedTo(QSize(0, control->minimumSizeHint().height()));
    if (auto *box = qobject_cast<const QGroupBox *>(control)) {
        const QRect title = groupTitle(box, std::max(design.width(), 1));
        return title.isEmpty() ? design : design.expandedTo(QSize(title.right() + 1 + title.left(), 0));
    }
    return design;
}

// ---- Layout ---------------------------------------------------------------------------------------

TwipsLayout::TwipsLayout(QWidget *parent)
    : QLayout(parent)
{
    setObjectName(QStringLiteral("twipsLayout"));
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    setSizeConstraint(QLayout::SetMinimumSize);
    // The design's positions count from the widget's corner, a frame's caption included.
    parent->setAttribute(Qt::WA_LayoutOnEntireRect);
}

TwipsLayout::~TwipsLayout()
{
    for (const Entry &entry : std::as_const(m_entries))
        delete entry.item;
}

TwipsLayout *TwipsLayout::of(QWidget *widget)
{
    if (!widget->layout())
        return new TwipsLayout(widget);
    return qobject_cast<TwipsLayout *>(widget->layout());
}

void TwipsLayout::place(QWidget *child, const QRect &design)
{
    setDesignSize(child, design.size());
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
                              [child](const Entry &e) { return e.item->widget() == child; });
    if (found == m_entries.end()) {
        // Added as an item only: unlike addWidget, this neither shows nor reparents the child.
        m_entries.push_back({new QWidgetItem(child), design});
    } else {
        found->design = design;
    }
    // Until the layout runs, the child stands where the design puts it.
    child->setGeometry(design);
    invalidate();
}

void TwipsLayout::addItem(QLayoutItem *item)
{
    const QRect current = item->widget() ? item->widget()->geometry() : item->geometry();
    m_entries.push_back({item, current});
    invalidate();
}

QLayoutItem *TwipsLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries[index].item : nullptr;
}

QLayoutItem *TwipsLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    QLayoutItem *item = m_entries.takeAt(index).item;
    invalidate();
    return item;
}

int TwipsLayout::count() const
{
    return int(m_entries.size());
}

Qt::Orientations TwipsLayout::expandingDirections() const
{
    return {};
}

void TwipsLayout::invalidate()
{
    m_arrangement.reset();
    QLayout::invalidate();
}

QSize TwipsLayout::neededSize() const
{
    return arrangement().size;
}

// Qt adds the widget's own margins (a frame's caption) to these; the design counts them already.
QSize TwipsLayout::minimumSize() const
{
    const QMargins margins = parentWidget() ? parentWidget()->contentsMargins() : QMargins();
    return neededSize().shrunkBy(margins).expandedTo(QSize(0, 0));
}

QSize TwipsLayout::sizeHint() const
{
    return minimumSize();
}

void TwipsLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    // A copy: a child's new geometry may invalidate this layout (its size hint changes), which drops the
    // arrangement; the next pass places them again.
    const QVector<QRect> rects = arrangement().rects;
    for (int i = 0; i < m_entries.size() && i < rects.size(); ++i) {
        QWidget *child = m_entries[i].item->widget();
        if (child && !child->isHidden())
            child->setGeometry(rects[i].translated(rect.topLeft()));
    }
}

const TwipsLayout::Arrangement &TwipsLayout::arrangement() const
{
    if (!m_arrangement) {
        // Polishing gives the children their final fonts (the style's).
        for (const Entry &entry : m_entries)
            if (QWidget *child = entry.item->widget())
                child->ensurePolished();
        Arrangement computed = arrange();
        m_arrangement = std::move(computed);
    }
    return *m_arrangement;
}

TwipsLayout::Arrangement TwipsLayout::arrange() const
{
    struct Box
    {
        int entry;
        QRect d; // the design
        QRect
            fill; // what the box fills of its design, from its corner: a caption its text, a borderless group
        // its children, any other control all of it
        QRect fillNow; // the same once arranged
        bool caption;
        bool borderless = false;
        int x = 0, y = 0, w = 0, h = 0;
        // What it fills of its design: a caption no more than its designed rectangle, whatever its text
        // needs now, so that its row and column stay those of the design.
        QRect designFill() const
        {
            return (caption ? fill.intersected(QRect(QPoint(0, 0), d.size())) : fill).translated(d.topLeft());
        }
        int left() const { return x + fillNow.left(); }
        int right() const { return x + fillNow.right() + 1; }
        int top() const { return y + fillNow.top(); }
        int bottom() const { return y + fillNow.bottom() + 1; }
    };
    QWidget *container = parentWidget();
    const QSize design = container ? designSize(container) : QSize(0, 0);

    Arrangement result;
    result.rects.reserve(m_entries.size());
    std::vector<Box> boxes;
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        result.rects.push_back(entry.design);
        QWidget *child = entry.item->widget();
        if (!child || child->isHidden())
            continue;
        Box box {i, entry.design, QRect(QPoint(0, 0), entry.design.size()), {}, isCaption(child)};
        auto *inner = qobject_cast<TwipsLayout *>(child->layout());
        const QSize need = inner ? inner->neededSize().expandedTo(entry.design.size())
                                 : captionRoom(child, entry.design.size());
        box.w = need.width();
        box.h = need.height();
        box.fillNow = QRect(0, 0, box.w, box.h);
        if (box.caption) {
            box.fill.setWidth(child->sizeHint().width());
            box.fillNow.setWidth(box.fill.width());
        } else if (isBorderless(child)) {
            const Arrangement &content = inner->arrangement();
            if (content.designContent.isEmpty()) {
                // Nothing shown inside: it takes no room, and stands where the design puts it.
                result.rects[i] = QRect(entry.design.topLeft(), need);
                continue;
            }
            box.fill = content.designContent;
            box.fillNow = content.content;
            box.borderless = true;
        }
        boxes.push_back(box);
    }

    auto rowsOverlap
        = [](const QRect &a, const QRect &b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); };
    auto leftOf
        = [](const QRect &a, const QRect &b) { return a.left() < b.left() && a.center().x() <= b.left(); };
    auto above
        = [](const QRect &a, const QRect &b) { return a.top() < b.top() && a.center().y() <= b.top(); };

    // Moves the boxes along one direction until each starts after what precedes it, keeping the designed
    // gap (a caption at least a little room after its text); boxes level in the design stay level, and
    // boxes designed alike (a column of frames, a row of buttons) stay alike.
    const auto settle = [&boxes](bool horizontal, const auto &precedes, const auto &level) {
        const auto pos = [horizontal](Box &b) -> int & { return horizontal ? b.x : b.y; };
        const auto extent = [horizontal](Box &b) -> int & { return horizontal ? b.w : b.h; };
        const auto start = [horizontal](const QRect &r) { return horizontal ? r.left() : r.top(); };
        const auto end = [horizontal](const QRect &r) { return (horizontal ? r.right() : r.bottom()) + 1; };
        const auto span = [horizontal](const QRect &r) { return horizontal ? r.width() : r.height(); };
        std::vector<int> order(boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i)
            order[i] = int(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return start(boxes[a].designFill()) < start(boxes[b].designFill());
        });
        for (Box &b : boxes)
            pos(b) = std::max(pos(b), start(b.d));
        for (int round = 0; round < maxRounds; ++round) {
            bool moved = false;
            for (size_t n = 0; n < order.size(); ++n) {
                Box &b = boxes[order[n]];
                for (size_t m = 0; m < n; ++m) {
                    Box &a = boxes[order[m]];
                    if (!precedes(a, b))
                        continue;
                    const int gap = std::max(start(b.designFill()) - end(a.designFill()),
                                             horizontal && a.caption ? captionSpacing : 0);
                    const int after = pos(a) + end(a.fillNow) + gap - start(b.fillNow);
                    if (after > pos(b)) {
                        pos(b) = after;
                        moved = true;
                    }
                }
            }
            for (Box &a : boxes)
                for (Box &b : boxes) {
                    if (&a == &b)
                        continue;
                    if (level(a, b) && pos(b) - start(b.d) < pos(a) - start(a.d)) {
                        pos(b) = start(b.d) + (pos(a) - start(a.d));
                        moved = true;
                    }
                    if (!a.caption && !b.caption && std::abs(start(a.d) - start(b.d)) <= 1
                        && std::abs(span(a.d) - span(b.d)) <= 1 && extent(b) < extent(a)) {
                        extent(b) = extent(a);
                        if (!b.borderless)
                            b.fillNow = QRect(0, 0, b.w, b.h);
                        moved = true;
                    }
                }
            if (!moved)
                break;
        }
    };

    // Columns: what stands left of a box in its row comes first.
    settle(
        true,
        [&](const Box &a, const Box &b) {
            return rowsOverlap(a.designFill(), b.designFill()) && leftOf(a.designFill(), b.designFill());
        },
        [](const Box &a, const Box &b) {
            return std::abs(a.designFill().left() - b.designFill().left()) <= 1;
        });
    // A caption's empty tail gives way to what follows it in its row.
    for (Box &a : boxes) {
        if (!a.caption)
            continue;
        for (const Box &b : boxes)
            if (&a != &b && rowsOverlap(a.designFill(), b.designFill())
                && leftOf(a.designFill(), b.designFill()))
                a.w = std::min(a.w, b.left() - a.x);
        a.w = std::max(a.w, a.fillNow.width());
    }

    // Rows: what stands above a box in its column comes first, and a frame's caption before all it covers;
    // boxes on one line move down together.
    QRect title;
    if (auto *frame = qobject_cast<QGroupBox *>(container))
        title = groupTitle(frame, std::max(container->width(), design.width()));
    for (Box &b : boxes)
        if (!title.isEmpty() && b.left() <= title.right() && title.left() < b.right())
            b.y = title.bottom() + 1 - b.fillNow.top();
    settle(
        false,
        [&](const Box &a, const Box &b) {
            return above(a.designFill(), b.designFill()) && a.left() < b.right() && b.left() < a.right();
        },
        [](const Box &a, const Box &b) {
            const QRect da = a.designFill(), db = b.designFill();
            return std::abs(da.center().y() - db.center().y()) * 2 <= std::min(da.height(), db.height());
        });

    // The container: its design size, grown by as much as a child inside it reaches beyond its design.
    // Children designed beyond its edge stay beyond it, out of sight.
    const auto grownExtent = [](int designExtent, int designEnd, int reach) {
        if (designExtent == 0)
            return reach;
        return std::min(designEnd, designExtent) + std::max(0, reach - designEnd)
            + std::max(0, designExtent - designEnd);
    };
    QSize size = design;
    for (const Box &b : boxes) {
        if (design.width() == 0 || b.d.left() < design.width())
            size.setWidth(
                std::max(size.width(), grownExtent(design.width(), b.d.left() + b.d.width(), b.x + b.w)));
        if (design.height() == 0 || b.d.top() < design.height())
            size.setHeight(
                std::max(size.height(), grownExtent(design.height(), b.d.top() + b.d.height(), b.y + b.h)));
    }
    if (!title.isEmpty())
        size.setWidth(std::max(size.width(), title.right() + 1 + title.left()));
    // What a caption shows lies inside.
    for (const Box &b : boxes)
        if (b.caption && (design.width() == 0 || b.d.left() < design.width()))
            size.setWidth(std::max(size.width(), b.right()));
    for (Box &b : boxes) {
        if (design.width() > 0 && b.d.left() >= design.width())
            b.x = std::max(b.x, b.d.left() + size.width() - design.width());
        if (design.height() > 0 && b.d.top() >= design.height())
            b.y = std::max(b.y, b.d.top() + size.height() - design.height());
        if (b.caption && b.x < size.width())
            b.w = std::max(b.fillNow.width(), std::min(b.w, size.width() - b.x));
    }

    for (const Box &b : boxes) {
        result.rects[b.entry] = QRect(b.x, b.y, b.w, b.h);
        result.designContent |= b.designFill();
        result.content |= b.fillNow.translated(b.x, b.y);
    }
    result.size = size;
    return result;
}
