#pragma once

// Every message box, input box, modal window and the error window go through one service. The
// program installs the Qt implementation (platform/windows/QtDialogService.h) at its start; tests
// install a scripted one (tests/common) that records each prompt, answers from a queue and fails the
// test on a dialog nobody expected.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QPrinter;
class QWidget;

// Button sets and icons of the original's message box (they add up).
enum VbMsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// Answer codes.
enum VbMsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7
};

// What the error window shows of one error.
struct ErrorReport
{
    std::int32_t number = 0;
    QString description;
    QString module;
    QString procedure;
    int line = 0;
};

// A file dialog as the program sets it up: title, filter in the original's form
// ("text|pattern|text|pattern", patterns separated by ";"), the file name and folder it starts with,
// the extension added to a name typed without one (".oc2"), and for saving whether choosing an
// existing file must be confirmed.
struct FileDialogRequest
{
    QString title;
    QString filter;
    QString initialName;
    QString initialFolder;
    QString defaultExtension;
    bool overwritePrompt = true;

    bool operator==(const FileDialogRequest &) const = default;
};

// The window of a long task's progress, with "Abbrechen". It appears only once the task has taken longer than
// a moment, and goes when the object is destroyed.
class ProgressWindow
{
public:
    virtual ~ProgressWindow() = default;
    // The steps done of the task's total; false once the user has chosen "Abbrechen".
    virtual bool setValue(qint64 done) = 0;
};

// The filter of a request as Qt's file dialog takes it ("oc2 Files (*.oc2)", "All Files (*.*)").
QStringList fileDialogNameFilters(const QString &filter);

class DialogService
{
public:
    virtual ~DialogService() = default;

    // A message box; returns the answer code of the pressed button.
    virtual int msgBox(const QString &prompt, int buttons, const QString &title) = 0;
    // An input box; the empty text when the user cancels.
    virtual QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) = 0;
    // Shows a window modally and returns its result code when it closes.
    virtual int showModal(QWidget &window) = 0;
    // Shows the error window and returns the user's choice: 0 repeat, 1 next, 2 leave, 3 end.
    virtual int errorWindow(const ErrorReport &report) = 0;
    // The standard beep.
    virtual void beep() = 0;
    // A save dialog: the full name of the chosen file, or the empty text when the user cancels.
    // A service that cannot ask (a console, a test wrapper) answers as cancelled.
    virtual QString saveFileName(const FileDialogRequest &) { return {}; }
    // An open dialog for an existing file: its full name, or the empty text when the user cancels.
    virtual QString openFileName(const FileDialogRequest &) { return {}; }
    // The print dialog: true when the user chose to print, the printer then set up as chosen (a
    // printer or a PDF file); false when the user cancels. A service that cannot ask answers as
    // cancelled.
    virtual bool printDialog(QPrinter &) { return false; }
    // The progress window of a task of `total` steps, described by `label`. A service that cannot show one
    // answers with a window that is never cancelled.
    virtual std::unique_ptr<ProgressWindow> progressWindow(const QString &label, qint64 total);
};

// The service in use: the one installed last, else the program's. Without either (a console tool)
// showing a dialog ends the program with a message naming it.
DialogService &dialogs();
// Installs a service (not owned); nullptr restores the program's.
void setDialogService(DialogService *service);
// The program's own service (not owned), installed once at its start.
void setProgramDialogService(DialogService *service);

// A task's progress as the program reports it: the service's progress window, told the value only at each
// thousandth of the total, so that a step of a task of a million steps costs a comparison.
class TaskProgress
{
public:
    TaskProgress(const QString &label, qint64 total);
    ~TaskProgress();
    TaskProgress(const TaskProgress &) = delete;
    TaskProgress &operator=(const TaskProgress &) = delete;

    // False once the user has chosen "Abbrechen": the task stops.
    bool advance(qint64 done) { return done < m_next || report(done); }

private:
    bool report(qint64 done);

    std::unique_ptr<ProgressWindow> m_window;
    qint64 m_step;
    qint64 m_next = 0;
};

// The original's calls.
int MsgBox(const QString &prompt, int buttons = vbOKOnly, const QString &title = {});
QString InputBox(const QString &prompt, const QString &title = {}, const QString &defaultText = {});
