#pragma once

// Error traps as the program's procedures use them. A traced procedure records itself in the call
// trace (the list of the error window, 20 newest entries "hh:mm:ss text", newest first), then runs its
// steps through one Trap. When a step raises a run-time error, the error window asks the user, and
// the choice acts on the failing step:
//   0 repeat it, 1 go on with the next step, 2 leave the procedure with what it holds,
//   3 end the program at once (no shut-down code runs). Any other value leaves.
// An error inside an untrapped callee is the caller's failing step: repeat calls it again.
//
//   bool FnExample(std::int16_t n)
//   {
//       Trap trap("ModExample", "FnExample",
//                 "[ModExample] Public Function FnExample(n As Integer) As Boolean");
//       bool result = false;                        // "leave" returns the value held
//       if (!trap.step([&] { prepare(n); }))        // step 1
//           return result;
//       for (int i = 1; i <= n; ++i)                // one pass of the loop is one step
//           if (!trap.step([&] { work(i); }))
//               return result;
//       trap.step([&] { result = true; });
//       return result;
//   }
//
// A procedure that handles errors in place registers no trace text and installs a handler, which
// returns the choice instead of the error window:
//
//   Trap trap("modADO", "FnConnOpenQuiet");
//   trap.setHandler([](const RuntimeError &) { return Trap::Next; });            // go on silently
//
//   Trap trap("modADO", "ADOConnExecuteMsg");
//   trap.setHandler([&](const RuntimeError &e) {
//       if (e.number() != vbErr::DatabaseAction)
//           return trap.errorWindow(e);                                          // all others: ask
//       message = ...;
//       return int(Trap::Next);
//   });
//
// Another program's lock on a database (error 3218, met after the connection's wait for it) is no fault of
// the program: instead of the error window, and whatever handler the trap has, a plain message names the
// file and the program holding it and says what to do (lockReport). "Wiederholen" repeats the step, which
// waits again; "Abbrechen" breaks the command off: the procedure is left, and so is every trapped procedure
// it was called from, at the step that called it, so that the user hears of the lock once and nothing goes
// on without what could not be read or stored. A window shown through showModalWindow is a command of its
// own: breaking a command off in it leaves the window open and the procedure that showed it goes on.
//
// A disk without room for what is saved (error dbErr::DiskFull) is no fault of the program either, and a
// repeat would meet it again (the engine drops the unit it was saving): where the error window would show it
// (no handler, or a handler that passes it on through errorWindow), a plain message names the file, the cause
// and the folder short of room, with one answer, and the command is broken off as at a lock. What it was
// saving is rolled back whole; once there is room, the user gives the command again.
//
// Subsystem code that sets no trap just lets RuntimeError propagate. Raise errors with raiseError().
#include "foundation/PassedErrors.h"
#include "platform/RuntimeError.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <new>

class QWidget;
struct ErrorReport;

// The call trace keeps this many entries, the newest.
constexpr int callTraceLength = 20;

// Adds an entry to the call trace.
void CallStack(const QString &traceText);
// The text a procedure of a module registers: "[module] declaration" ("[MDIFormZEF] Private Sub
// OptBSA_Click(Index As Integer)"); the declaration is UTF-8, as the sources are.
QString traceText(const QString &module, const char *declaration);
// The call trace as the error window lists it, newest first.
QStringList callTrace();
// One trace entry as listed: "hh:mm:ss text".
QString callTraceEntry(const QTime &time, const QString &traceText);
// Empties the call trace and returns the error window to its state at start: no program info, no
// chosen continuation, the real clock and printer (used between tests).
void clearCallTrace();

// Shows the error window for the error and returns the user's choice (see above).
int OnError(const RuntimeError &error, const QString &module, const QString &procedure, int line = 0);

// The error window as the program's windows install it: show fills it with the report, shows it and
// returns the choice; reset returns it to its state at start. Without one (a console tool) the dialog
// service is asked directly.
struct ErrorWindowFunctions
{
    std::function<int(const ErrorReport &)> show;
    std::function<void()> reset;
};
void setErrorWindowFunctions(ErrorWindowFunctions functions);

// The clock of the trace entries and the protocol; tests fix it (an empty function restores the real one).
void setErrorClock(std::function<QDateTime()> clock);
QDateTime errorClockNow();
QTime errorClockTime();

// Ends the program at once. Tests replace the action (e.g. by throwing ProgramEnded).
[[noreturn]] void endProgram();
void setEndProgramAction(std::function<void()> action);

// Thrown by the end action that tests install; traps let it pass.
struct ProgramEnded
{
};

// The message for another program's lock: the error's description (which names the file and the program
// holding it) and what the user can do.
QString lockReport(const RuntimeError &error);
// The message for a disk without room: the error's description (which names the file and the cause), the
// folder short of room (its source) and what the user can do.
QString noRoomReport(const RuntimeError &error);

// Shows the window modally through the dialog service (see above: the commands given in it are its own).
int showModalWindow(QWidget &window);

class Trap
{
public:
    enum Choice { Repeat = 0, Next = 1, Leave = 2, End = 3 };
    using Handler = std::function<int(const RuntimeError &)>;

    // Records the trace text in the call trace (when not empty) and arms the trap.
    Trap(QString module, QString procedure, const QString &traceText = {});

    // Handles errors in place instead of showing the error window; returns a Choice.
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Leaves the procedure after a step in which the user left a procedure it called (a read that failed):
    // the steps after it would meet the same cause again, or judge what the left procedure did not read.
    void leaveWhenACalleeIsLeft(bool leaves = true) { m_leaveWhenACalleeIsLeft = leaves; }
    // The line number the error window shows (0 when the procedure numbers no lines).
    void setLine(int line) { m_line = line; }

    // Shows the error window with this trap's module, procedure and line (for handlers that pass
    // some errors on), or for a disk without room its plain message; returns the choice.
    int errorWindow(const RuntimeError &error) const;
    // For a procedure that saves a file the user chose: a failure of the file itself (isFileFailure: a
    // full disk, a read-only folder) is no fault of the program, so a plain message names the file and
    // the cause and the procedure is left; any other error goes to the error window.
    void tellFileFailuresPlainly();

    // Runs one step. True when the procedure goes on (the step ran, or the user chose to go on
    // with the next one); false when it must leave. After leaving, further steps do not run.
    template<class F> bool step(F &&f)
    {
        const std::uint64_t leftBefore = leftErrorCount();
        const std::uint64_t brokenOffBefore = brokenOffCount();
        if (!stepOnce(f))
            return false;
        if (brokenOffCount() == brokenOffBefore
            && (!m_leaveWhenACalleeIsLeft || leftErrorCount() == leftBefore))
            return true;
        m_left = true;
        return false;
    }

    // Runs the steps in order; false when the procedure must leave.
    bool run(std::initializer_list<std::function<void()>> steps);

    bool left() const { return m_left; }
    const QString &module() const { return m_module; }
    const QString &procedure() const { return m_procedure; }

private:
    template<class F> bool stepOnce(F &&f)
    {
        if (m_left)
            return false;
        for (;;) {
            try {
                f();
                return true;
            } catch (const RuntimeError &e) {
                if (!act(e))
                    return false;
            } catch (const std::bad_alloc &) {
                if (!act(RuntimeError(7, QStringLiteral("Nicht genügend Speicher"))))
                    return false;
            } catch (const std::exception &e) {
                // A failure of the library beneath (not a run-time error of the program's own) still
                // reaches the user instead of ending the program.
                if (!act(RuntimeError(vbErr::InternalError, internalErrorDescription(e))))
                    return false;
            }
            if (m_lastChoice == Next)
                return true;
        }
    }
    // Asks (window, handler, or the message of a lock or a full disk) and records the choice; false when
    // leaving.
    bool act(const RuntimeError &e);
    int tellLock(const RuntimeError &e);
    static int tellNoRoom(const RuntimeError &e);
    // Counts the command as broken off after its message: every trapped procedure it runs in leaves.
    static int breakOff();
    static QString internalErrorDescription(const std::exception &e);

    QString m_module;
    QString m_procedure;
    Handler m_handler;
    int m_line = 0;
    int m_lastChoice = Repeat;
    bool m_left = false;
    bool m_leaveWhenACalleeIsLeft = false;
};
