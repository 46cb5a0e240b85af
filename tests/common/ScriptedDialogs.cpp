/*
 * Stands in for the user: each dialog the tested code opens takes the front entry of the queue for
 * its kind, so the code runs on without anyone at the screen. Message boxes, input boxes, errors,
 * file dialogs and progress windows are also recorded for the test to inspect. An empty queue adds
 * a GoogleTest failure and yields a fallback answer, except for progress windows and for message
 * boxes in lenient mode. That failure does not stop the test, so the caller goes on with the
 * fallback.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <optional>

QStringList ScriptedDialogs::prompts() const
{
    QStringList list;
    for (const auto &m : m_msgBoxes)
        list << m.prompt;
    return list;
}

bool ScriptedDialogs::allAnswersUsed() const
{
    // Lenient mode makes no difference here: a message box answer still in its queue counts as
    // unused.
    return m_msgAnswers.empty() && m_inputAnswers.empty() && m_modalHandlers.empty() && m_errorChoices.empty()
        && m_saveAnswers.empty() && m_openAnswers.empty() && m_printAnswers.empty()
        && m_progressCancels.empty();
}

QString ScriptedDialogs::unusedAnswers() const
{
    // arg() fills the lowest numbered marker first, so the calls below must keep the order of %1
    // to %8.
    return QStringLiteral("%1 message box answers, %2 input answers, %3 modal handlers, %4 error choices, "
                          "%5 save and %6 open file names, %7 print answers, %8 progress cancellations")
        .arg(m_msgAnswers.size())
        .arg(m_inputAnswers.size())
        .arg(m_modalHandlers.size())
        .arg(m_errorChoices.size())
        .arg(m_saveAnswers.size())
        .arg(m_openAnswers.size())
        .arg(m_printAnswers.size())
        .arg(m_progressCancels.size());
}

namespace {

// Records what it is told; answers "Abbrechen" from the value it was given on.
class ScriptedProgressWindow final : public ProgressWindow
{
public:
    // The window writes straight into the service's record through this reference, so it must not
    // be used after the service is gone.
    ScriptedProgressWindow(ScriptedDialogs::ProgressCall &call, std::optional<qint64> cancelAt)
        : m_call(call)
        , m_cancelAt(cancelAt)
    { }

    bool setValue(qint64 done) override
    {
        // Recorded before the answer is worked out, so the value that triggers the cancellation is
        // in the list too.
        m_call.values.push_back(done);
        // False means cancelled. With a cancellation at 30, the value 29 gives true, while 30 and
        // everything above give false; without one the answer is always true.
        return !m_cancelAt || done < *m_cancelAt;
    }

private:
    ScriptedDialogs::ProgressCall &m_call;
    std::optional<qint64> m_cancelAt;
};

} // namespace

std::unique_ptr<ProgressWindow> ScriptedDialogs::progressWindow(const QString &label, qint64 total)
{
    // The cancellation is used up when the window is created, not when its value is reached. A
    // window that never gets that far still leaves the queue empty for allAnswersUsed().
    std::optional<qint64> cancelAt;
    if (!m_progressCancels.empty()) {
        cancelAt = m_progressCancels.front();
        m_progressCancels.pop_front();
    }
    return std::make_unique<ScriptedProgressWindow>(
        m_progressWindows.emplace_back(ProgressCall {label, total, {}}), cancelAt);
}

int ScriptedDialogs::msgBox(const QString &prompt, int buttons, const QString &title)
{
    m_msgBoxes.push_back({prompt, buttons, title});
    if (m_msgAnswers.empty()) {
        if (!m_lenientMsgBoxes)
            ADD_FAILURE() << "unexpected message box: \"" << prompt.toStdString() << "\" ("
                          << title.toStdString() << ")";
        // The low three bits hold the button set, the higher ones the icon and default button.
        // vbYesNo (4) with vbQuestion (32) is 36, and 36 & 7 gives 4 again, hence vbYes.
        switch (buttons & 7) {
        case vbOKCancel:
        case vbOKOnly:
            return vbOK;
        case vbYesNo:
        case vbYesNoCancel:
            return vbYes;
        default:
            return vbOK;
        }
    }
    // Taken off the queue before it is called, so a handler that leads to another message box
    // meets the next answer and not itself.
    const auto answer = std::move(m_msgAnswers.front());
    m_msgAnswers.pop_front();
    return answer(m_msgBoxes.back());
}

QString ScriptedDialogs::inputBox(const QString &prompt, const QString &title, const QString &)
{
    // The default text is neither recorded nor returned; a test that wants it accepted must queue
    // it as the answer.
    m_inputPrompts << prompt;
    if (m_inputAnswers.empty()) {
        ADD_FAILURE() << "unexpected input box: \"" << prompt.toStdString() << "\" (" << title.toStdString()
                      << ")";
        return {};
    }
    const QString answer = m_inputAnswers.front();
    m_inputAnswers.pop_front();
    return answer;
}

int ScriptedDialogs::showModal(QWidget &window)
{
    if (m_modalHandlers.empty()) {
        ADD_FAILURE() << "unexpected modal window: " << windowName(window);
        return 0;
    }
    // Removed before it runs, so a further modal window opened from inside the handler gets the
    // next handler.
    auto handler = std::move(m_modalHandlers.front());
    m_modalHandlers.pop_front();
    return handler(window);
}

int ScriptedDialogs::errorWindow(const ErrorReport &report)
{
    // The report is copied, so errors() can still show it after the caller's own has gone.
    m_errors.push_back(report);
    if (m_errorChoices.empty()) {
        ADD_FAILURE() << "unexpected error window: " << report.number << " ("
                      << report.description.toStdString() << ") in " << report.module.toStdString() << "."
                      << report.procedure.toStdString();
        return 2; // leave
    }
    const auto handler = std::move(m_errorChoices.front());
    m_errorChoices.pop_front();
    const int choice = handler(report);
    return choice;
}

namespace {

// Shared by both file dialogs; kind only words the failure. A queued empty name and a missing
// answer both return an empty string, but only the missing one fails the test.
QString nextFileName(std::deque<QString> &answers, const char *kind, const FileDialogRequest &request)
{
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected " << kind << " dialog: \"" << request.title.toStdString() << "\"";
        return {};
    }
    const QString answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace

QString ScriptedDialogs::saveFileName(const FileDialogRequest &request)
{
    // Save and open requests go into one list, told apart by the flag, so their order relative to
    // each other is kept.
    m_fileDialogs.push_back({true, request});
    return nextFileName(m_saveAnswers, "save", request);
}

QString ScriptedDialogs::openFileName(const FileDialogRequest &request)
{
    m_fileDialogs.push_back({false, request});
    return nextFileName(m_openAnswers, "open", request);
}
