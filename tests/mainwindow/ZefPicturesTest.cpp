// The program icon, drawn from its picture at each size a window asks for.
#include "mainwindow/ZefPictures.h"

#include <QImage>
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
