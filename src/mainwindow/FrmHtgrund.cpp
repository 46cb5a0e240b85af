/*
 * Shows a frameless child window of fixed size with a picture, a title and a disclaimer, and drops
 * it behind its siblings when clicked. The constructor builds the labels, puts the widget into its
 * sub-window and ends with Form_Load, which positions that frame; showChild and unload then open
 * and close it. A left press and release on the window reach Form_Click through runUserEvent. The
 * frame deletes itself on close, so the later methods test the guarded pointer m_subWindow before
 * they use it.
 */
#include "mainwindow/FrmHtgrund.h"

#include "foundation/ErrorTrap.h"
#include "mainwindow/ZefPictures.h"
#include "mainwindow/frmAbout.h"
#include "platform/Geometry.h"
#include "platform/windows/Controls.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>

namespace {

// Shared by prepareBackground and the constructor, so the picture drawn ahead has the size the
// window later asks for.
QSize windowSize()
{
    return {twipsToPixels(4950), twipsToPixels(4680)};
}

} // namespace

std::unique_ptr<BackgroundPictureDrawing> FrmHtgrund::prepareBackground()
{
    return std::make_unique<BackgroundPictureDrawing>(windowSize());
}

FrmHtgrund::FrmHtgrund(QMdiArea *area)
{
    setObjectName(QStringLiteral("FrmHtgrund"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colorFromBgr(0x808080));
    setPalette(pal);
    setFixedSize(windowSize());

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    // The size is already fixed at windowSize here; asking before setFixedSize would request the
    // picture in another size.
    Image2->setPixmap(backgroundPicture(size()));
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image2->setGeometry(rect());

    Label1 = new QLabel(zefTitleWithVersion(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPointSizeF(16);
    titleFont.setBold(true);
    Label1->setFont(titleFont);
    QPalette titlePalette = Label1->palette();
    titlePalette.setColor(QPalette::WindowText, colorFromBgr(0x404000));
    Label1->setPalette(titlePalette);
    placeTwips(Label1, 240, 180, 4470, 480);

    lblDisclaimer = new QLabel(zefDisclaimerText(), this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);
    QFont small = lblDisclaimer->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lblDisclaimer->setFont(small);
    QPalette notePalette = lblDisclaimer->palette();
    notePalette.setColor(QPalette::WindowText, Qt::white);
    lblDisclaimer->setPalette(notePalette);
    placeTwips(lblDisclaimer, 240, 4290, 4470, 390);

    // A click anywhere on the window, its picture included, is a click on the window.
    for (QLabel *label : {Image2, Label1, lblDisclaimer})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The area wraps this widget in a new frame that becomes its parent, so closing the frame
    // destroys the widget and its labels too.
    m_subWindow = area->addSubWindow(this, Qt::SubWindow | Qt::FramelessWindowHint);
    m_subWindow->setObjectName(QStringLiteral("FrmHtgrundFrame"));
    m_subWindow->setAttribute(Qt::WA_DeleteOnClose);
    m_subWindow->setFixedSize(size());
    // Runs last because Form_Load moves the frame and does nothing while m_subWindow is null.
    Form_Load();
}

void FrmHtgrund::Form_Load()
{
    Trap trap(QStringLiteral("FrmHtgrund"), QStringLiteral("Form_Load"),
              QStringLiteral("[FrmHtgrund] Private Sub Form_Load()"));
    trap.step([&] {
        if (m_subWindow)
            m_subWindow->move(twipsToPixels(5000), twipsToPixels(3000));
    });
}

void FrmHtgrund::Form_Click()
{
    Trap trap(QStringLiteral("FrmHtgrund"), QStringLiteral("Form_Click"),
              QStringLiteral("[FrmHtgrund] Private Sub Form_Click()"));
    trap.step([&] {
        if (m_subWindow)
            m_subWindow->lower();
    });
}

void FrmHtgrund::showChild()
{
    if (m_subWindow)
        m_subWindow->show();
}

void FrmHtgrund::unload()
{
    if (m_subWindow)
        m_subWindow->close();
}

void FrmHtgrund::mousePressEvent(QMouseEvent *event)
{
    // An accepted press is what brings the matching release to this widget; other buttons are
    // passed on to the parent.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void FrmHtgrund::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the window and released outside it does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        runUserEvent(QStringLiteral("Form_Click"), [this] { Form_Click(); });
    QWidget::mouseReleaseEvent(event);
}
