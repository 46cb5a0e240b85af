/*
 * Carries a raised error to the user and turns the answer into what the running procedure does
 * next: repeat, go on, leave or end the program. Trap::act is the centre: a lock goes to tellLock,
 * another error to the trap's own handler if one is set, else to errorWindow, which tells a full
 * disk by itself and hands the rest to OnError. Beside it runs a bounded trace of procedures, to
 * which Trap's constructor adds through CallStack. Trace, clock, window functions, end action and
 * counts are shared by the whole process.
 */
#include "foundation/ErrorTrap.h"
#include "foundation/PassedErrors.h"
#include "platform/AtomicFile.h"
#include "platform/DatabaseErrors.h"
#include "platform/DialogService.h"
#include "platform/FileErrors.h"

#include <QList>
#include <QTime>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace {

// Nearly every procedure adds to the trace, some once per row: an entry is kept as its time and text
// and written out only when the trace is read.
QList<std::pair<QTime, QString>> &trace()
{
    static QList<std::pair<QTime, QString>> list;
    return list;
}

ErrorWindowFunctions &errorWindow()
{
    static ErrorWindowFunctions functions;
    return functions;
}

std::function<QDateTime()> &clockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
}

std::function<void()> &endAction()
{
    static std::function<void()> action;
    return action;
}

} // namespace

void CallStack(const QString &traceText)
{
    auto &list = trace();
    // The newest entry stands first, so the one dropped beyond callTraceLength is the oldest.
    list.prepend({errorClockTime(), traceText});
    if (list.size() > callTraceLength)
        list.removeLast();
}

QStringList callTrace()
{
    QStringList entries;
    entries.reserve(trace().size());
    for (const auto &[time, text] : trace())
        entries << callTraceEntry(time, text);
    return entries;
}

QString traceText(const QString &module, const char *declaration)
{
    return u'[' + module + QStringLiteral("] ") + QString::fromUtf8(declaration);
}

// Writes two digits for each part by hand: 9:05:07 becomes "09:05:07 " before the text, which are
// the 9 characters reserved.
QString callTraceEntry(const QTime &time, const QString &traceText)
{
    const int parts[3] = {time.hour(), time.minute(), time.second()};
    QString entry;
    entry.reserve(9 + traceText.size());
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            entry += u':';
        entry += QChar(u'0' + parts[i] / 10);
        entry += QChar(u'0' + parts[i] % 10);
    }
    entry += u' ';
    entry += traceText;
    return entry;
}

// Puts the real clock back as well and lets the installed window functions reset themselves; the
// functions, the end action and the counts stay.
void clearCallTrace()
{
    trace().clear();
    clockFunction() = {};
    if (errorWindow().reset)
        errorWindow().reset();
}

void setErrorWindowFunctions(ErrorWindowFunctions functions)
{
    errorWindow() = std::move(functions);
}

namespace {

PassedErrorCounts counts;

} // namespace

// Other code reads the counts through this const reference; they are changed only by the functions
// here.
const PassedErrorCounts &passedErrorCounts = counts;

int OnError(const RuntimeError &error, const QString &module, const QString &procedure, int line)
{
    ErrorReport report;
    report.number = error.number();
    report.description = error.description();
    report.module = module;
    report.procedure = procedure;
    report.line = line;
    int choice = Trap::Repeat;
    if (errorWindow().show) {
        choice = errorWindow().show(report);
    } else {
        dialogs().beep();
        choice = dialogs().errorWindow(report);
    }
    // Repeat counts as nothing, Next as passed, and every other choice, End included, as both
    // passed and left.
    if (choice != Trap::Repeat)
        ++counts.passed;
    if (choice != Trap::Repeat && choice != Trap::Next)
        ++counts.left;
    return choice;
}

void setErrorClock(std::function<QDateTime()> clock)
{
    clockFunction() = std::move(clock);
}

QDateTime errorClockNow()
{
    return clockFunction() ? clockFunction()() : QDateTime::currentDateTime();
}

QTime errorClockTime()
{
    // A set clock is asked each time and bypasses the one-second cache below.
    if (clockFunction())
        return clockFunction()().time();
    // Every traced procedure asks: the local time is worked out once a second only.
    static std::time_t second = -1;
    static QTime time;
    const std::time_t now = std::time(nullptr);
    if (now != second) {
        second = now;
        std::tm local {};
        localtime_r(&now, &local);
        // tm_sec may be 60 in a leap second, which QTime would take as an invalid time; 59 is used
        // instead.
        time = QTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59));
    }
    return time;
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

int Trap::errorWindow(const RuntimeError &error) const
{
    if (error.number() == dbErr::DiskFull)
        return tellNoRoom(error);
    return OnError(error, m_module, m_procedure, m_line);
}

bool Trap::run(std::initializer_list<std::function<void()>> steps)
{
    for (const auto &s : steps)
        if (!step(s))
            return false;
    return true;
}

void Trap::tellFileFailuresPlainly()
{
    // The handler holds this trap's address, so the trap must stay where it is for as long as the
    // handler can be called. For a file failure neither OnError nor breakOff runs, and the counts
    // are not raised here.
    m_handler = [this](const RuntimeError &e) {
        if (!isFileFailure(e))
            return errorWindow(e);
        MsgBox(e.description(), vbOKOnly | vbExclamation);
        return int(Leave);
    };
}

QString lockReport(const RuntimeError &error)
{
    // The message says what to do; an opening's description ends with what the start's message tells
    // ("Bitte das andere Programm beenden."), which would be a second instruction here.
    QString description = error.description();
    // The blank that joins the remedy to the description is part of the comparison, so it is cut
    // off too; a description without that ending stays whole.
    if (const QString remedy = u' ' + fileCauseRemedy(FileCause::HeldByAnotherProgram);
        description.endsWith(remedy))
        description.chop(remedy.size());
    return description
        + QStringLiteral("\n\nEin anderes Programm arbeitet gerade mit dieser Datenbank. Warten Sie, bis es "
                         "fertig ist, und wählen Sie dann „Wiederholen“. „Abbrechen“ bricht den Befehl ab.");
}

QString noRoomReport(const RuntimeError &error)
{
    // The error's source is taken as the folder that had no room; without one the text speaks of
    // the disk in general.
    const QString folder = error.source();
    const QString brokenOff = QStringLiteral(
        "Der Befehl wurde abgebrochen; was er gerade speichern wollte, ist nicht gespeichert. Bitte %1 Platz "
        "schaffen und den Befehl dann noch einmal geben.");
    if (folder.isEmpty())
        return error.description() + QStringLiteral("\n\n")
            + brokenOff.arg(QStringLiteral("auf dem Datenträger"));
    return error.description()
        + QStringLiteral("\n\nAuf dem Datenträger des Ordners '%1' ist für die Daten kein Platz. ")
              .arg(folder)
        + brokenOff.arg(QStringLiteral("dort"));
}

int showModalWindow(QWidget &window)
{
    // (The count is compared only before and after a step: the steps around the window see none of it.)
    const std::uint64_t brokenOff = counts.brokenOff;
    // A command broken off inside the window has been told there and must not look like a
    // break-off of the step that opened it: with the count at 2 before and 3 at closing, it goes
    // back to 2. What was added to passed and left remains.
    const int result = dialogs().showModal(window);
    counts.brokenOff = brokenOff;
    return result;
}

// The lock and no-room messages do not go through OnError, so the counts it would raise are raised
// here, together with brokenOff, which OnError leaves alone.
int Trap::breakOff()
{
    ++counts.passed;
    ++counts.left;
    ++counts.brokenOff;
    noteBrokenOff();
    return Leave;
}

int Trap::tellLock(const RuntimeError &e)
{
    if (MsgBox(lockReport(e), vbRetryCancel | vbExclamation) == vbRetry)
        return Repeat;
    return breakOff();
}

int Trap::tellNoRoom(const RuntimeError &e)
{
    // One answer, which Return and Escape give too: nothing is offered that would meet the full disk again.
    MsgBox(noRoomReport(e), vbOKOnly | vbExclamation);
    return breakOff();
}

bool Trap::act(const RuntimeError &e)
{
    // The lock is tested before m_handler, so a trap with a handler of its own still offers to
    // wait and repeat. A full disk is tested only in errorWindow, so a handler sees that error
    // first.
    const int choice = e.number() == dbErr::Locked ? tellLock(e) : m_handler ? m_handler(e) : errorWindow(e);
    // Repeat and Next both return true below; the stored choice is what tells them apart.
    m_lastChoice = choice;
    switch (choice) {
    case Repeat:
    case Next:
        return true;
    case End:
        // Needs no break: endProgram finishes with quick_exit, so control does not run on into
        // default.
        endProgram();
    default:
        m_left = true;
        return false;
    }
}

QString Trap::internalErrorDescription(const std::exception &e)
{
    const QString detail = QString::fromLocal8Bit(e.what());
    const QString text = standardErrorDescription(vbErr::InternalError);
    return detail.isEmpty() ? text : text + QStringLiteral(": ") + detail;
}
