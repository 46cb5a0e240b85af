#pragma once

// The dialog service of the tests: records every prompt, answers from queues and fails the test on
// a dialog nobody expected (or on expectations left unused at the end of the test). The windows' part
// of the test support (common/windows/ScriptedWindowDialogs.h) adds what needs Qt Widgets: a window's
// name in a failure and the print dialog.
#include "platform/DialogService.h"

#include <QPageLayout>
#include <QStringList>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class ScriptedDialogs : public DialogService
{
public:
    struct MsgBoxCall
    {
        QString prompt;
        int buttons;
        QString title;
    };
    struct FileDialogCall
    {
        bool save;
        FileDialogRequest request;
    };
    // A progress window: what it was shown for and the values it was told, in order.
    struct ProgressCall
    {
        QString label;
        qint64 total;
        std::vector<qint64> values;
    };

    // Queue the answer of the next message box (vbOK, vbYes, ...).
    void answerMsgBox(int answer = vbOK)
    {
        m_msgAnswers.push_back([answer](const MsgBoxCall &) { return answer; });
    }
    // Queue a handler of the next message box: it sees the box while it is up (and may change what the
    // answer leads to) and returns the answer.
    void answerMsgBox(std::function<int(const MsgBoxCall &)> handler)
    {
        m_msgAnswers.push_back(std::move(handler));
    }
    // Queue the text the next input box returns (empty: the user cancelled).
    void answerInput(const QString &text) { m_inputAnswers.push_back(text); }
    // Queue the handler of the next modal window: it drives the window and returns its result.
    void answerModal(std::function<int(QWidget &)> handler) { m_modalHandlers.push_back(std::move(handler)); }
    // Queue the choice of the next error window (0 repeat, 1 next, 2 leave, 3 end).
    void answerError(int choice)
    {
        m_errorChoices.push_back([choice](const ErrorReport &) { return choice; });
    }
    // Queue a handler of the next error window: it sees the error while the window is up (and may
    // change what a repeat meets) and returns the choice.
    void answerError(std::function<int(const ErrorReport &)> handler)
    {
        m_errorChoices.push_back(std::move(handler));
    }

    // Queue the file name the next save or open dialog returns (empty: the user cancelled).
    void answerSaveFile(const QString &path) { m_saveAnswers.push_back(path); }
    void answerOpenFile(const QString &path) { m_openAnswers.push_back(path); }
    // Queue the answer of the next print dialog: print into this PDF file, or (empty) cancel.
    void answerPrint(const QString &pdfPath) { m_printAnswers.push_back(pdfPath); }

    // The next progress window answers "Abbrechen" once it is told a value of at least `value` (a progress
    // window nobody cancels needs no answer: it stands for one that may not even appear).
    void cancelProgressAt(qint64 value) { m_progressCancels.push_back(value); }

    // Accept any number of message boxes with the OK/first answer instead of failing.
    void setLenientMsgBoxes(bool lenient) { m_lenientMsgBoxes = lenient; }

    const std::vector<MsgBoxCall> &msgBoxes() const { return m_msgBoxes; }
    QStringList prompts() const;
    const QStringList &inputPrompts() const { return m_inputPrompts; }
    const std::vector<ErrorReport> &errors() const { return m_errors; }
    // Forgets the error windows shown so far (for a fixture that fails on any it finds at the end).
    void clearErrors() { m_errors.clear(); }
    int beeps() const { return m_beeps; }
    const std::vector<FileDialogCall> &fileDialogs() const { return m_fileDialogs; }
    const std::deque<ProgressCall> &progressWindows() const { return m_progressWindows; }
    int printRequests() const { return m_printRequests; }
    // The page orientation the printer brought to the last print dialog.
    QPageLayout::Orientation lastPrintOrientation() const { return m_printOrientation; }

    // True when every queued answer was used.
    bool allAnswersUsed() const;
    QString unusedAnswers() const;

    int msgBox(const QString &prompt, int buttons, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    int showModal(QWidget &window) override;
    int errorWindow(const ErrorReport &report) override;
    void beep() override { ++m_beeps; }
    QString saveFileName(const FileDialogRequest &request) override;
    QString openFileName(const FileDialogRequest &request) override;
    std::unique_ptr<ProgressWindow> progressWindow(const QString &label, qint64 total) override;

protected:
    // How a failure names a window nobody expected.
    virtual std::string windowName(QWidget &) const { return "a window"; }

    std::deque<QString> m_printAnswers;
    int m_printRequests = 0;
    QPageLayout::Orientation m_printOrientation = QPageLayout::Portrait;

private:
    std::deque<std::function<int(const MsgBoxCall &)>> m_msgAnswers;
    std::deque<QString> m_inputAnswers;
    std::deque<std::function<int(QWidget &)>> m_modalHandlers;
    std::deque<std::function<int(const ErrorReport &)>> m_errorChoices;
    std::deque<QString> m_saveAnswers;
    std::deque<QString> m_openAnswers;
    std::vector<FileDialogCall> m_fileDialogs;
    std::deque<qint64> m_progressCancels;
    std::deque<ProgressCall> m_progressWindows; // (a deque: the windows keep their entries' addresses)
    std::vector<MsgBoxCall> m_msgBoxes;
    QStringList m_inputPrompts;
    std::vector<ErrorReport> m_errors;
    int m_beeps = 0;
    bool m_lenientMsgBoxes = false;
};

// The service installed for the running test.
ScriptedDialogs &scriptedDialogs();

// A dialog service that a test puts in front of the scripted one while it lives, to watch some dialogs:
// every call it does not override goes on to the scripted service, which answers it.
class ForwardedDialogs : public DialogService
{
public:
    ForwardedDialogs() { setDialogService(this); }
    ~ForwardedDialogs() override { setDialogService(&scriptedDialogs()); }
    ForwardedDialogs(const ForwardedDialogs &) = delete;
    ForwardedDialogs &operator=(const ForwardedDialogs &) = delete;

    int msgBox(const QString &prompt, int buttons, const QString &title) override
    {
        return scriptedDialogs().msgBox(prompt, buttons, title);
    }
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        return scriptedDialogs().inputBox(prompt, title, defaultText);
    }
    int showModal(QWidget &window) override { return scriptedDialogs().showModal(window); }
    int errorWindow(const ErrorReport &report) override { return scriptedDialogs().errorWindow(report); }
    void beep() override { scriptedDialogs().beep(); }
    QString saveFileName(const FileDialogRequest &request) override
    {
        return scriptedDialogs().saveFileName(request);
    }
    QString openFileName(const FileDialogRequest &request) override
    {
        return scriptedDialogs().openFileName(request);
    }
    bool printDialog(QPrinter &printer) override { return scriptedDialogs().printDialog(printer); }
    std::unique_ptr<ProgressWindow> progressWindow(const QString &label, qint64 total) override
    {
        return scriptedDialogs().progressWindow(label, total);
    }
};
