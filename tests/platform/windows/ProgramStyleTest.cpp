// The program's style takes a standard icon from the style under it only when the icon is drawn, measured
// or asked whether it is empty, and then gives what that style gives.
#include "platform/windows/ProgramStyle.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Fusion, counting the standard icons it is asked for.
class CountingStyle : public QProxyStyle
{
public:
    CountingStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    { }
    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        ++asked;
        return QProxyStyle::standardIcon(which, option, widget);
    }
    mutable int asked = 0;
};

QImage image(const QIcon &icon, int side, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(side, side), mode).toImage();
}

// The program's style as the application's for one test, Fusion again after it.
class ApplicationStyle
{
public:
    explicit ApplicationStyle(QStyle *style) { QApplication::setStyle(style); }
    ~ApplicationStyle() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }
};

} // namespace

TEST(ProgramStyle, AStandardIconIsTakenWhenFirstUsedAndIsTheBaseStylesIcon)
{
    const CountingStyle fusion;
    // Icons made of pictures (several sizes), drawn by the style, and one the style has none of.
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_TitleBarCloseButton,
          QStyle::SP_DialogOpenButton, QStyle::SP_MessageBoxWarning, QStyle::SP_CustomBase}) {
        SCOPED_TRACE(int(which));
        auto *base = new CountingStyle;
        ProgramStyle style(base);
        const QIcon icon = style.standardIcon(which);
        EXPECT_EQ(base->asked, 0);
        const QIcon copy = icon; // as a button keeps it
        const QIcon expected = fusion.standardIcon(which, nullptr, nullptr);
        EXPECT_EQ(copy.isNull(), expected.isNull());
        EXPECT_EQ(base->asked, 1);
        EXPECT_EQ(icon.availableSizes(), expected.availableSizes());
        for (const int side : {16, 22, 32}) {
            EXPECT_EQ(icon.actualSize(QSize(side, side)), expected.actualSize(QSize(side, side))) << side;
            EXPECT_EQ(image(icon, side), image(expected, side)) << side;
            EXPECT_EQ(image(copy, side, QIcon::Disabled), image(expected, side, QIcon::Disabled)) << side;
        }
        EXPECT_EQ(base->asked, 1);
    }
}

TEST(ProgramStyle, AnIconForAControlsStateIsTakenAtOnce)
{
    auto *base = new CountingStyle;
    ProgramStyle style(base);
    QStyleOption option;
    option.direction = Qt::RightToLeft;
    const QIcon icon = style.standardIcon(QStyle::SP_ArrowBack, &option);
    EXPECT_EQ(base->asked, 1);
    const CountingStyle fusion;
    EXPECT_EQ(image(icon, 16), image(fusion.standardIcon(QStyle::SP_ArrowBack, &option, nullptr), 16));
}

TEST(ProgramStyle, AnIconOfAStyleGoneIsEmpty)
{
    auto style = std::make_unique<ProgramStyle>(new CountingStyle);
    const QIcon icon = style->standardIcon(QStyle::SP_TitleBarCloseButton);
    style.reset();
    EXPECT_TRUE(icon.isNull());
    EXPECT_TRUE(icon.pixmap(16, 16).isNull());
}

// A menu bar asks for its extension button's icon when it is made, and shows the button only when its
// menus do not fit.
TEST(ProgramStyle, AMenuBarTakesItsExtensionIconOnlyWhenItShowsIt)
{
    auto *base = new CountingStyle;
    QPointer<CountingStyle> counted(base);
    const ApplicationStyle applied(new ProgramStyle(base));
    for (const bool narrow : {false, true}) {
        SCOPED_TRACE(narrow);
        base->asked = 0;
        QMenuBar bar;
        for (const char *title : {"&Datei", "&Strukturanalyse", "&Nutzungsplanung", "&Ergebnis", "Info"})
            bar.addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("Eintrag"));
        bar.resize(narrow ? 60 : 800, bar.sizeHint().height());
        bar.show();
        bar.grab();
        auto *extension = bar.findChild<QToolButton *>();
        ASSERT_NE(extension, nullptr);
        EXPECT_EQ(extension->isVisible(), narrow);
        EXPECT_EQ(base->asked, narrow ? 1 : 0);
        EXPECT_FALSE(extension->icon().isNull());
        EXPECT_EQ(base->asked, 1);
    }
    ASSERT_TRUE(counted);
}
