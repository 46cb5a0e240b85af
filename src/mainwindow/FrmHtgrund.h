#pragma once

// The background window: a borderless child window of the main window with a picture and the
// program's name, shown at start and whenever nothing else is open.
#include <QPointer>
#include <QWidget>
#include <memory>

class BackgroundPictureDrawing;
class QLabel;
class QMdiArea;
#include <QMdiSubWindow>

class FrmHtgrund : public QWidget
{
    Q_OBJECT
public:
    // Loads the window as a child window of the area (hidden until shown).
    explicit FrmHtgrund(QMdiArea *area);
    // Draws the window's picture ahead while the start builds the main window; the drawing ends at the
    // latest with the object returned.
    static std::unique_ptr<BackgroundPictureDrawing> prepareBackground();

    // Places the window inside the main window's client area.
    void Form_Load();
    // Sends the window behind the other child windows.
    void Form_Click();

    // Shows the window modeless.
    void showChild();
    // Unloads the window (closes and destroys it together with its frame).
    void unload();
    QMdiSubWindow *subWindow() const { return m_subWindow; }

    QLabel *Image2;
    QLabel *Label1;
    QLabel *lblDisclaimer;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<QMdiSubWindow> m_subWindow;
};
