#include "foundation/ErrorTrap.h"
#include "platform/DialogService.h"

#include <QTime>
#include <cstdlib>

namespace {
constexpr int maxTraceEntries = 20;

QStringList &traceList()
{
    static QStringList list;
    return list;
}

std::function<void()> &endAction()
{
    static std::function<void()> action;
    return action;
}
} // namespace

void CallStack(const QString &traceText)
{
    QStringList &list = traceList();
    list.prepend(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + u' ' + traceText);
    if (list.size() > maxTraceEntries)
        list.removeLast();
}

const QStringList &callTrace()
{
    return traceList();
}

void clearCallTrace()
{
    traceList().clear();
}

int OnError(const RuntimeError &error, const QString &module, const QString &procedure, int line)
{
    ErrorReport report;
    report.number = error.number();
    report.description = error.description();
    report.module = module;
    report.procedure = procedure;
    report.line = line;
    return dialogs().errorWindow(report);
}

void endProgram()
{
    if (endAction())
        endAction()();
    // No shut-down code of the program runs: leave without destructors or exit handlers.
    std::quick_exit(0);
}

void setEndProgramAction(std::function<void()> action)
{
    endAction() = std::move(action);
}

Trap::Trap(QString module, QString procedure, const QString &traceText)
    : m_module(std::move(module))
    , m_procedure(std::move(procedure))
{
    if (!traceText.isEmpty())
        CallStack(traceText);
}

bool Trap::run(std::initializer_list<std::function<void()>> steps)
{
    for (const auto &s : steps)
        if (!step(s))
            return false;
    return true;
}

bool Trap::act(const RuntimeError &e)
{
    const int choice = m_handler ? m_handler(e) : OnError(e, m_module, m_procedure, m_line);
    m_lastChoice = choice;
    switch (choice) {
    case Repeat:
    case Next:
        return true;
    case End:
        endProgram();
    default:
        m_left = true;
        return false;
    }
}
