/*
 * Sends each dialog call to whichever service is installed at the moment of the call. Two pointers
 * hold the choice, an override and the program's own service, and dialogs() picks between them
 * afresh each time, so a change takes effect with the next call. With neither set, a fallback
 * object ends the process on a message, input, modal or error window, while beeps and progress
 * reports pass silently.
 */
#include "platform/DialogService.h"

#include <QtGlobal>
#include <algorithm>

namespace {

// Before the program installs its dialogs (a console tool has none) there is nobody to ask.
class NoDialogService final : public DialogService
{
public:
    int msgBox(const QString &prompt, int, const QString &) override { noDialogs(prompt); }
    QString inputBox(const QString &prompt, const QString &, const QString &) override { noDialogs(prompt); }
    int showModal(QWidget &) override { noDialogs(QStringLiteral("a modal window")); }
    int errorWindow(const ErrorReport &report) override { noDialogs(report.description); }
    void beep() override { }

private:
    [[noreturn]] static void noDialogs(const QString &what)
    {
        qFatal("No dialog service is installed to show: %s", qPrintable(what));
    }
};

// What a service without progress windows shows: nothing, and it is never cancelled.
class NoProgressWindow final : public ProgressWindow
{
public:
    bool setValue(qint64) override { return true; }
};

DialogService *programService = nullptr;
DialogService *current = nullptr;

} // namespace

QStringList fileDialogNameFilters(const QString &filter)
{
    // Parts are taken in pairs, so a last text without a pattern is dropped. "oc2 Files|*.oc2|All
    // Files (*.*)|*.*" gives "oc2 Files (*.oc2)" and leaves "All Files (*.*)" as it is, since its
    // text already ends with the pattern.
    QStringList result;
    const QStringList parts = filter.split(u'|');
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString text = parts[i].trimmed();
        const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
        // Qt reads the patterns from the last parentheses of the text.
        if (text.endsWith(QStringLiteral("(%1)").arg(patterns)))
            result << text;
        else
            result << QStringLiteral("%1 (%2)").arg(text, patterns);
    }
    return result;
}

std::unique_ptr<ProgressWindow> DialogService::progressWindow(const QString &, qint64)
{
    return std::make_unique<NoProgressWindow>();
}

// A total of 1000000 gives a step of 1000; a total of 200 would divide to 0 and is raised to 1.
TaskProgress::TaskProgress(const QString &label, qint64 total)
    : m_window(dialogs().progressWindow(label, total))
    , m_step(std::max<qint64>(total / 1000, 1))
{ }

TaskProgress::~TaskProgress() = default;

bool TaskProgress::report(qint64 done)
{
    // The next threshold counts from the value just reported, so after a jump the window is not
    // told of the steps skipped.
    m_next = done + m_step;
    return m_window->setValue(done);
}

DialogService &dialogs()
{
    static NoDialogService none;
    if (current)
        return *current;
    return programService ? *programService : none;
}

void setDialogService(DialogService *service)
{
    current = service;
}

void setProgramDialogService(DialogService *service)
{
    programService = service;
}

int MsgBox(const QString &prompt, int buttons, const QString &title)
{
    return dialogs().msgBox(prompt, buttons, title);
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    return dialogs().inputBox(prompt, title, defaultText);
}
