#pragma once

// The program's style: the style Qt chose for the desktop, whose standard icons (a menu bar's extension
// button, a sub-window's menu entries) are drawn when first shown rather than when asked for. The style
// loads each such icon from several pictures, and a window asks for a dozen at its start that it shows
// only when the user opens a sub-window's menu or narrows the window.
#include <QProxyStyle>

class ProgramStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Serves `base`'s drawing and icons (the application's style, when null), and owns it.
    explicit ProgramStyle(QStyle *base = nullptr);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

// Makes the program's style the application's, around the style Qt chose. The application object must
// exist.
void installProgramStyle();
