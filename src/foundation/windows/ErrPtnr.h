#pragma once

// The error window: one window for the whole run, created hidden when first needed and never unloaded.
// It lists the call trace the error trap keeps and shows each error modally until the user picks how
// the failing procedure goes on; its protocol buttons print, save or mail the error protocol meanwhile.
// The program reaches it through OnError() (ErrorTrap.h) once installErrorWindow() ran; the dialog
// service decides how it is shown, so tests answer it with a scripted choice.
#include <QDialog>
#include <QStringList>
#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
struct ErrorReport;

class ErrPtnr : public QDialog
{
    Q_OBJECT

public:
    explicit ErrPtnr(QWidget *parent = nullptr);

    // Fills the window with the error, shows it through the dialog service and returns the choice
    // (0 repeat, 1 next, 2 leave, 3 end).
    int OnError(const ErrorReport &report);
    // Adds "hh:mm:ss text" at the top of the trace (the error trap's); the oldest entry beyond 20 goes.
    void CallStack(const QString &traceText);
    // The program-info text shown and written into the protocol.
    void SetProgInfo(const QString &text);
    // The part of the text before its first NUL; a text without NUL gives the empty text.
    static QString LPSTRToVBString(const QString &text);

    // A continuation button: stores its index and hides the window, which ends the modal display.
    void cmdContinue_Click(int Index);
    // Stacks the frames, shows the parts offered, sizes the window to fit and centres it.
    void ArrangeControls();

    // The error protocol built from the window's current texts, lines ended by CR LF.
    void GetProtocolText(QString &protocol) const;
    // The protocol buttons: 0 print, 1 save as "<program>.ERR", 2 e-mail, 3 web page (never offered).
    void cmdProtocol_Click(int Index);
    // Appends the protocol to "<program>.EPT" without asking; false when the file cannot be written.
    bool AppendProtocolFile();

    // The continuation the user pressed last (0 until a button is pressed).
    std::int16_t chosenContinuation() const { return m_choice; }
    // Back to the state at creation: empty list, texts and program info (used between tests; the trace
    // itself is emptied by clearCallTrace()).
    void resetState();
    // Shows the window modally and returns the pressed continuation: the window system's display.
    int execForChoice();

    // Escape does nothing: the window is left only through a continuation button.
    void reject() override;

    QGroupBox *framComment;
    QLabel *lblComment;
    QGroupBox *framFehler;
    QLabel *Label1;
    std::array<QLabel *, 4> lblErrTitel;
    std::array<QLabel *, 4> lblError;
    QGroupBox *framProgInfo;
    QLabel *lblProgInfo;
    QGroupBox *framProtocol;
    std::array<QPushButton *, 4> cmdProtocol;
    QGroupBox *framCallStack;
    QListWidget *lstCallStack;
    QGroupBox *framContinue;
    std::array<QPushButton *, 4> cmdContinue;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void printProtocol(const QString &protocol);
    void saveProtocol(const QString &protocol);
    // Brings the list of the window up to date with the trace.
    void showTrace();

    std::int16_t m_choice = 0;
};

// The error window of the run, created on first use; nullptr where no window system runs (a console
// tool). Creating it makes it the error window of the window system's dialog service.
ErrPtnr *errPtnr();
// The window if it was created already.
ErrPtnr *existingErrPtnr();
// Makes this window the error trap's error window (see setErrorWindowFunctions); called at the start of
// a program with windows.
void installErrorWindow();

// The printed lines of a protocol: each line cut into words at blanks and wrapped once the words
// exceed 73 columns, continuation lines beginning with 20 blanks.
QStringList wrapProtocolLines(const QString &protocol);

// Sends printed protocols to a PDF file instead of the default printer (an empty text restores it).
void setProtocolPrintFile(const QString &pdfPath);

// The support addresses of the settings file "<program>.ini", section "Support", keys "EMail" and
// "Web" (empty when missing).
QString supportEMailAddress();
QString supportWebAddress();
