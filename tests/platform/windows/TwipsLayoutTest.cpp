// Controls placed by twips take the room their captions need, their neighbours make way and the frames
// around them grow; what the design leaves as it is stays as it is.
#include "platform/windows/TwipsLayout.h"
#include "platform/Geometry.h"
#include "platform/windows/Controls.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

// A window laid out as the program shows it.
void settle(QWidget &window)
{
    window.show();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        window.layout()->activate();
    }
}

int captionWidth(const QRadioButton &option)
{
    const QStyle *style = option.style();
    return QFontMetrics(option.font()).horizontalAdvance(option.text())
        + style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &option)
        + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &option);
}

// A row of the general settings: an option whose caption is longer than its twips, a box right after it,
// a second option; below them a label. The option grows, the box and the second option move right by as
// much, the label below stays in its column below the row, and the dialog grows by the growth.
TEST(TwipsLayout, ACaptionTakesItsRoomAndItsRowMakesWay)
{
    QDialog window;
    setTwipsSize(&window, 3000, 900, true);
    auto *first = new QRadioButton(QStringLiteral("Beliebig viel länger als gedacht"), &window);
    placeTwips(first, 120, 120, 600, 255); // 8, 8, 40 x 17 pixels
    auto *box = new QLineEdit(&window);
    placeTwips(box, 720, 90, 600, 315);
    auto *second = new QRadioButton(QStringLiteral("6 cm"), &window);
    placeTwips(second, 1500, 120, 900, 255);
    auto *below = new QLabel(QStringLiteral("Bezugsfläche"), &window);
    placeTwips(below, 120, 600, 2000, 255);
    settle(window);

    ASSERT_GT(captionWidth(*first), 40);
    EXPECT_GE(first->width(), captionWidth(*first));
    EXPECT_GE(box->x(), first->geometry().right() + 1);
    EXPECT_EQ(second->x() - box->x(), twipsToPixels(1500 - 720)) << "the gap between them stays";
    EXPECT_EQ(below->x(), 8);
    EXPECT_GE(below->y(), 40);
    EXPECT_GT(below->y(), box->geometry().bottom());
    EXPECT_EQ(window.width(), twipsToPixels(3000) + (second->x() - twipsToPixels(1500)));
    EXPECT_GE(window.height(), below->geometry().bottom() + 1);
}

// A label whose text fits leaves its neighbour where it is, though its rectangle reaches under it; only its
// empty tail gives way.
TEST(TwipsLayout, AnEmptyTailGivesWay)
{
    QDialog window;
    setTwipsSize(&window, 3000, 600, true);
    auto *label = new QLabel(QStringLiteral("x ="), &window);
    placeTwips(label, 120, 120, 2400, 255);
    auto *value = new QLabel(QStringLiteral("12,5"), &window);
    placeTwips(value, 900, 120, 1200, 255);
    settle(window);
    EXPECT_EQ(value->x(), twipsToPixels(900));
    EXPECT_EQ(label->geometry().right() + 1, value->x());
    EXPECT_EQ(window.width(), twipsToPixels(3000));
}

// A frame keeps its children clear of its caption, grows with them, and those designed beyond its edge
// stay out of sight; a hidden control takes no room, and its alternative on the same place takes its own.
TEST(TwipsLayout, FramesGrowAroundTheirChildren)
{
    QDialog window;
    setTwipsSize(&window, 4000, 3000, true);
    auto *frame = new QGroupBox(QStringLiteral("BHD-Stufen"), &window);
    placeTwips(frame, 120, 120, 1500, 1200);
    auto *title = new QLabel(QStringLiteral("BHDStufen"), frame);
    placeTwips(title, 120, 60, 1200, 255); // under the frame's caption in the design
    auto *wide = new QRadioButton(QStringLiteral("Stärkeklassen und noch mehr"), frame);
    placeTwips(wide, 120, 600, 900, 255);
    auto *outside = new QLabel(QStringLiteral("Bestätigte"), frame);
    placeTwips(outside, 1800, 600, 900, 255); // beyond the frame's right edge
    auto *hidden
        = new QLabel(QStringLiteral("eine sehr lange Beschriftung, die nicht gezeigt wird"), &window);
    placeTwips(hidden, 120, 1500, 900, 255);
    hidden->hide();
    auto *shown = new QLabel(QStringLiteral("kurz"), &window);
    placeTwips(shown, 120, 1500, 900, 255);
    auto *after = new QLabel(QStringLiteral("danach"), &window);
    placeTwips(after, 1200, 1500, 900, 255);
    settle(window);

    EXPECT_GE(title->y(), 12) << "clear of the frame's caption";
    EXPECT_GE(frame->width(), wide->geometry().right() + 1 + 8) << "the margin stays";
    EXPECT_GE(outside->x(), frame->width()) << "still out of sight";
    EXPECT_EQ(after->x(), twipsToPixels(1200)) << "the hidden label pushes nothing";
    EXPECT_GE(frame->geometry().bottom(), twipsToPixels(1320) - 1);
    // What lies below the frame keeps its designed distance from it.
    EXPECT_EQ(shown->pos(), QPoint(8, frame->geometry().bottom() + 1 + 12));
}

// A control whose size hint follows its size (a grid, a wrapped text) tells its layout so whenever it is
// resized, which drops the arrangement in the middle of placing the controls; all are placed all the same.
// The controls come after the window is shown, so that the layout resizes a visible control.
class SizeFollowing : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent *) override { updateGeometry(); }
};

TEST(TwipsLayout, AControlThatChangesItsHintWhilePlacedLeavesTheRestPlaced)
{
    QDialog window;
    setTwipsSize(&window, 3000, 900, true);
    settle(window);
    // Designed lower than a text box can be: the row grows, the box beside it with it.
    auto *grid = new SizeFollowing(&window);
    placeTwips(grid, 120, 120, 1200, 90);
    auto *box = new QLineEdit(&window);
    placeTwips(box, 1500, 120, 1200, 90);
    auto *label = new QLabel(QStringLiteral("Bezugsfläche"), &window);
    placeTwips(label, 120, 600, 2000, 255);
    grid->show();
    box->show();
    label->show();
    settle(window);

    ASSERT_GT(box->height(), twipsToPixels(90));
    EXPECT_EQ(grid->geometry(), QRect(8, 8, 80, box->height()));
    EXPECT_EQ(box->geometry(), QRect(100, 8, 80, box->height()));
    EXPECT_EQ(label->x(), 8);
    EXPECT_GT(label->y(), box->geometry().bottom());
}

} // namespace
