// The program icon, drawn from its picture at each size a window asks for, and the background window's
// picture, drawn ahead by a thread that ends with its owner.
#include "common/TestSupport.h"
#include "mainwindow/ZefPictures.h"

#include <QDir>
#include <QImage>
#include <QPixmapCache>
#include <gtest/gtest.h>

TEST(ZefPictures, TheProgramIconIsDrawnAtTheSizeAskedFor)
{
    const QIcon icon = zefProgramIcon();
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize> {{16, 16}, {32, 32}, {48, 48}, {64, 64}}));
    // The sizes a window system takes, one between them and one not square (the smaller side).
    struct Case
    {
        QSize asked;
        int side;
    };
    for (const Case &c :
         {Case {{16, 16}, 16}, {{64, 64}, 64}, {{24, 24}, 24}, {{32, 16}, 16}, {{48, 48}, 48}}) {
        SCOPED_TRACE(c.side);
        const QPixmap drawn = icon.pixmap(c.asked);
        EXPECT_EQ(drawn.size(), QSize(c.side, c.side));
        EXPECT_EQ(drawn.toImage(), zefProgramPixmap(c.side).toImage());
        EXPECT_EQ(icon.actualSize(c.asked), QSize(c.side, c.side));
        // Greyed as any icon is, and not the normal picture.
        const QImage disabled = icon.pixmap(c.asked, QIcon::Disabled).toImage();
        EXPECT_EQ(disabled.size(), QSize(c.side, c.side));
        EXPECT_NE(disabled, drawn.toImage());
    }
    EXPECT_TRUE(icon.pixmap(QSize(0, 0)).isNull());
}

// The background picture drawn ahead in a thread is the picture drawn in place, and the thread ends with
// the object that started it, taken or not: it must not outlive the application object it draws with.
TEST(ZefPictures, TheBackgroundPictureDrawnAheadIsTheOneDrawnInPlaceAndEndsWithItsObject)
{
    const auto threads = [] {
        return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    };
    // A thread joined leaves the system's list of the process's threads a moment after the join returns (on
    // a busy machine a long one): its end is waited for, not expected at once.
    const auto threadsBackTo = [&](qsizetype count) { return waitFor([&] { return threads() == count; }); };
    const QSize shown(200, 150);
    QPixmapCache::clear();
    const QImage inPlace = backgroundPicture(shown).toImage();
    EXPECT_EQ(inPlace.size(), shown);

    QPixmapCache::clear();
    const qsizetype before = threads();
    {
        const BackgroundPictureDrawing ahead(shown);
        EXPECT_EQ(backgroundPicture(shown).toImage(), inPlace);
    }
    EXPECT_TRUE(threadsBackTo(before));

    // Not taken: the object's end waits for the drawing.
    QPixmapCache::clear();
    for (int i = 0; i < 20; ++i) {
        {
            const BackgroundPictureDrawing ahead(shown);
        }
        ASSERT_TRUE(threadsBackTo(before)) << i;
    }

    // A picture drawn already is not drawn again, and a second object while one draws starts nothing.
    EXPECT_FALSE(backgroundPicture(shown).isNull());
    {
        const BackgroundPictureDrawing again(shown);
        EXPECT_EQ(threads(), before);
    }
    QPixmapCache::clear();
    {
        const BackgroundPictureDrawing first(shown);
        const BackgroundPictureDrawing second(shown);
        EXPECT_LE(threads(), before + 1);
    }
    EXPECT_TRUE(threadsBackTo(before));
}
