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
#include <QToolBar>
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

// A plain option (a tool bar's extension button gives its direction so) is kept for the icon; an option of
// a kind of control, which may carry more, has the icon taken at once.
TEST(ProgramStyle, AnIconAskedWithAnOptionIsTheBaseStylesIconForIt)
{
    const CountingStyle fusion;
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    QStyleOptionButton button;
    button.direction = Qt::RightToLeft;
    struct Case
    {
        const QStyleOption *option;
        int askedAtOnce;
    };
    for (const Case &c : {Case {&rightToLeft, 0}, Case {&button, 1}}) {
        SCOPED_TRACE(c.askedAtOnce);
        auto *base = new CountingStyle;
        ProgramStyle style(base);
        const QIcon icon = [&] {
            QStyleOption option = *c.option; // gone before the icon is drawn
            return style.standardIcon(QStyle::SP_ArrowBack, c.option == &rightToLeft ? &option : c.option);
        }();
        EXPECT_EQ(base->asked, c.askedAtOnce);
        const QImage expected = image(fusion.standardIcon(QStyle::SP_ArrowBack, c.option, nullptr), 16);
        EXPECT_NE(expected, image(fusion.standardIcon(QStyle::SP_ArrowBack, nullptr, nullptr), 16));
        EXPECT_EQ(image(icon, 16), expected);
        EXPECT_EQ(base->asked, 1);
    }
}

TEST(ProgramStyle, AnIconOfAStyleGoneIsEmpty)
{
    auto style = std::make_unique<ProgramStyle>(new CountingStyle);
    const QIcon icon = style->standardIcon(QStyle::SP_TitleBarCloseButton);
    style.reset();
    EXPECT_TRUE(icon.isNull());
    EXPECT_TRUE(icon.pixmap(16, 16).isNull());
}

// A menu bar and a tool bar ask for their extension buttons' icons when they are made, and show the button
// only when their entries do not fit.
TEST(ProgramStyle, MenuAndToolBarsTakeTheirExtensionIconsOnlyWhenTheyShowThem)
{
    auto *base = new CountingStyle;
    QPointer<CountingStyle> counted(base);
    const ApplicationStyle applied(new ProgramStyle(base));
    for (const bool narrow : {false, true}) {
        SCOPED_TRACE(narrow);
        base->asked = 0;
        QMenuBar menus;
        QToolBar tools;
        for (const char *title : {"&Datei", "&Strukturanalyse", "&Nutzungsplanung", "&Ergebnis", "Info"}) {
            menus.addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("Eintrag"));
            tools.addAction(QString::fromUtf8(title));
        }
        for (QWidget *bar : std::initializer_list<QWidget *> {&menus, &tools}) {
            bar->resize(narrow ? 60 : 800, bar->sizeHint().height());
            bar->show();
            bar->grab();
        }
        QList<QToolButton *> extensions {
            menus.findChild<QToolButton *>(QString(), Qt::FindDirectChildrenOnly),
            tools.findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"))};
        for (QToolButton *extension : extensions) {
            ASSERT_NE(extension, nullptr);
            EXPECT_EQ(extension->isVisible(), narrow);
        }
        EXPECT_EQ(base->asked, narrow ? 2 : 0);
        for (QToolButton *extension : extensions)
            EXPECT_FALSE(extension->icon().isNull());
        EXPECT_EQ(base->asked, 2);
    }
    ASSERT_TRUE(counted);
}
