// The trap mechanism: the call trace and how the four choices of the error window act on a
// procedure's failing step.
#include "foundation/ErrorTrap.h"
#include "platform/DatabaseErrors.h"
#include "platform/DialogService.h"

#include "common/TestSupport.h"

#include <QRegularExpression>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

namespace {

QDateTime fixedTime()
{
    return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
}

TEST(CallTrace, KeepsTheTwentyNewestEntriesNewestFirst)
{
    setErrorClock(fixedTime);
    for (int i = 1; i <= 25; ++i)
        CallStack(QStringLiteral("[ModDatManag] Public Sub P%1()").arg(i));
    const QStringList trace = callTrace();
    ASSERT_EQ(trace.size(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(trace[i], QStringLiteral("14:07:09 [ModDatManag] Public Sub P%1()").arg(25 - i));
}

TEST(CallTrace, RecordsEachEntryWithTheTimeOfDayAndNoExits)
{
    const QString text = QStringLiteral("[ADODBSubs] Public Sub AdoCloseRecordset(rs As ADODB.Recordset)");
    for (int i = 0; i < 2; ++i) {
        Trap trap(QStringLiteral("ADODBSubs"), QStringLiteral("AdoCloseRecordset"), text);
        trap.step([] {});
    }
    Trap untraced(QStringLiteral("modADO"), QStringLiteral("CloseConnDb"));
    const QStringList trace = callTrace();
    ASSERT_EQ(trace.size(), 2); // entered twice, leaving and an untraced trap add nothing
    const QRegularExpression entry(
        QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d \\[ADODBSubs\\] Public Sub "
                       "AdoCloseRecordset\\(rs As ADODB\\.Recordset\\)$"));
    for (const QString &e : trace)
        EXPECT_TRUE(entry.match(e).hasMatch()) << e.toStdString();
}

// The text a procedure registers: its module in brackets, then its declaration, read as UTF-8 as the
// sources are written (read as Latin-1, the umlaut would become two characters).
TEST(CallTrace, ATraceTextIsTheModuleInBracketsAndTheDeclaration)
{
    EXPECT_EQ(traceText(QStringLiteral("MDIFormZEF"), "Private Sub OptBSA_Click(Index As Integer)"),
              QStringLiteral("[MDIFormZEF] Private Sub OptBSA_Click(Index As Integer)"));
    EXPECT_EQ(traceText(QStringLiteral("ModSample"), "Private Sub Größe()"),
              QStringLiteral("[ModSample] Private Sub Gr") + QChar(0xF6) + QChar(0xDF)
                  + QStringLiteral("e()"));
}

// A traced function of three steps whose second step fails `failures` times (-1: always).
struct SampleProcedure
{
    int failures = 0;
    std::vector<int> ran;

    std::int16_t run()
    {
        Trap trap(QStringLiteral("ModSample"), QStringLiteral("FnSample"),
                  QStringLiteral("[ModSample] Public Function FnSample() As Integer"));
        std::int16_t result = 0;
        if (!trap.step([&] {
                ran.push_back(1);
                result = 10;
            }))
            return result;
        if (!trap.step([&] {
                ran.push_back(2);
                if (failures != 0) {
                    if (failures > 0)
                        --failures;
                    raiseError(vbErr::DivisionByZero);
                }
                result = 20;
            }))
            return result;
        if (!trap.step([&] {
                ran.push_back(3);
                result += 3;
            }))
            return result;
        return result;
    }
};

TEST(Trap, TheChoicesActOnTheFailingStep)
{
    struct Case
    {
        const char *name;
        int failures;
        std::vector<int> choices;
        std::vector<int> ran;
        std::int16_t result;
    };
    const Case cases[] = {
        {"repeat succeeds on the second try", 1, {Trap::Repeat}, {1, 2, 2, 3}, 23},
        {"repeat shows the window again", -1, {Trap::Repeat, Trap::Repeat, Trap::Next}, {1, 2, 2, 2, 3}, 13},
        {"next runs step 3", -1, {Trap::Next}, {1, 2, 3}, 13},
        {"leave returns the value held", -1, {Trap::Leave}, {1, 2}, 10},
        {"4 leaves", -1, {4}, {1, 2}, 10},
        {"-1 leaves", -1, {-1}, {1, 2}, 10},
        {"32767 leaves", -1, {32767}, {1, 2}, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto &dialogs = scriptedDialogs();
        const size_t before = dialogs.errors().size();
        for (int choice : c.choices)
            dialogs.answerError(choice);
        SampleProcedure sample {c.failures, {}};
        EXPECT_EQ(sample.run(), c.result);
        EXPECT_EQ(sample.ran, c.ran);
        ASSERT_EQ(dialogs.errors().size() - before, c.choices.size());
        const ErrorReport &report = dialogs.errors().back();
        EXPECT_EQ(report.number, vbErr::DivisionByZero);
        EXPECT_EQ(report.description, QStringLiteral("Division durch Null"));
        EXPECT_EQ(report.module, QStringLiteral("ModSample"));
        EXPECT_EQ(report.procedure, QStringLiteral("FnSample"));
        EXPECT_EQ(report.line, 0);
    }
}

TEST(Trap, EndStopsTheProcedureAtOnce)
{
    scriptedDialogs().answerError(Trap::End);
    SampleProcedure sample {-1, {}};
    EXPECT_THROW(sample.run(), ProgramEnded);
    EXPECT_EQ(sample.ran, (std::vector<int> {1, 2}));
}

// Shut-down code that runs turns the exit code into 7.
struct ShutDown
{
    ~ShutDown() { _exit(7); }
};

void endFromInsideAProcedure()
{
    setEndProgramAction({});
    std::atexit([] { _exit(7); });
    ShutDown mainWindowUnload;
    // The child of a death test gets no per-test set-up: it brings its own service.
    static ScriptedDialogs dialogs;
    setDialogService(&dialogs);
    dialogs.answerError(Trap::End);
    SampleProcedure sample {-1, {}};
    sample.run();
    _exit(8); // must not be reached
}

TEST(TrapDeathTest, EndLeavesTheProgramWithoutShutDownCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(endFromInsideAProcedure(), ::testing::ExitedWithCode(0), "");
}

template<class T> T failingBeforeAssigning(const T &value)
{
    Trap trap(QStringLiteral("ModSample"), QStringLiteral("FnTyped"));
    T result {};
    if (!trap.step([&] {
            raiseError(vbErr::Overflow);
            result = value;
        }))
        return result;
    result = value;
    return result;
}

TEST(Trap, LeaveBeforeAssigningReturnsTheTypesZeroValue)
{
    for (int i = 0; i < 4; ++i)
        scriptedDialogs().answerError(Trap::Leave);
    EXPECT_EQ(failingBeforeAssigning<std::int16_t>(5), 0);
    EXPECT_EQ(failingBeforeAssigning<QString>(QStringLiteral("x")), QString());
    EXPECT_EQ(failingBeforeAssigning<bool>(true), false);
    EXPECT_EQ(failingBeforeAssigning<double>(2.5), 0.0);
}

TEST(Trap, AnErrorInAnUntrappedCalleeIsTheCallersFailingStep)
{
    int calls = 0;
    const auto untrappedCallee = [&calls] {
        if (++calls == 1)
            raiseError(vbErr::SubscriptOutOfRange);
    };
    // A trapped callee handles its own error; the caller sees none.
    const auto trappedCallee = [] {
        Trap trap(QStringLiteral("ModInner"), QStringLiteral("Inner"),
                  QStringLiteral("[ModInner] Sub Inner()"));
        trap.step([] { raiseError(vbErr::TypeMismatch); });
    };
    scriptedDialogs().answerError(Trap::Repeat);
    scriptedDialogs().answerError(Trap::Leave);
    bool finished = false;
    Trap trap(QStringLiteral("ModOuter"), QStringLiteral("Outer"), QStringLiteral("[ModOuter] Sub Outer()"));
    EXPECT_TRUE(trap.step([&] {
        untrappedCallee();
        trappedCallee();
        finished = true;
    }));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(finished);
    const auto &errors = scriptedDialogs().errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].number, vbErr::SubscriptOutOfRange);
    EXPECT_EQ(errors[0].procedure, QStringLiteral("Outer"));
    EXPECT_EQ(errors[1].number, vbErr::TypeMismatch);
    EXPECT_EQ(errors[1].procedure, QStringLiteral("Inner"));
}

// A procedure that leaves when a callee is left ends after the step in which the user left the callee (its
// read failed): the steps after it do not run. A callee the user went on in, or left by its own handler
// choosing to go on, lets it go on; without the setting the caller goes on whatever the callee met.
TEST(Trap, ACallerThatLeavesWhenACalleeIsLeftEndsAfterThatStep)
{
    struct Case
    {
        const char *name;
        bool leaves;
        int choice; // in the callee
        bool goesOn;
    };
    const Case cases[] = {
        {"left", true, Trap::Leave, false},
        {"gone on", true, Trap::Next, true},
        {"repeated", true, Trap::Repeat, true},
        {"left, the caller not set", false, Trap::Leave, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int failures = 0;
        const auto callee = [&] {
            Trap trap(QStringLiteral("ModInner"), QStringLiteral("Inner"));
            trap.step([&] {
                if (++failures == 1)
                    raiseError(dbErr::DiskError);
            });
        };
        scriptedDialogs().answerError(c.choice);
        Trap trap(QStringLiteral("ModOuter"), QStringLiteral("Outer"));
        if (c.leaves)
            trap.leaveWhenACalleeIsLeft();
        bool after = false;
        EXPECT_EQ(trap.run({callee, [&] { after = true; }}), c.goesOn);
        EXPECT_EQ(after, c.goesOn);
        EXPECT_EQ(trap.left(), !c.goesOn);
    }
}

// Another program's lock is no fault of the program: no error window (which sends the user to the support)
// but one message that names the file and the program holding it (the error's description) and says what
// to do. "Wiederholen" runs the step again; "Abbrechen" leaves the procedure and every trapped procedure
// it was called from, whatever their handlers, so that nothing goes on to meet the lock again. It never
// ends the program.
TEST(Trap, AnotherProgramsLockIsToldOnceWithARetryAndBreakingOffEndsTheCommand)
{
    const QString held = QStringLiteral(
        "Auf die Datenbank '/zef/dbBI.sqlite' kann nicht zugegriffen werden (gesperrt von „sqlite3“ (Prozess "
        "4711)). Die Datenbank ist durch einen anderen Zugriff gesperrt.");
    struct Case
    {
        const char *name;
        int answer;
        bool goesOn;
    };
    for (const Case &c : {Case {"Wiederholen", vbRetry, true}, Case {"Abbrechen", vbCancel, false}}) {
        SCOPED_TRACE(c.name);
        const qsizetype before = scriptedDialogs().prompts().size();
        const PassedErrorWatch watch;
        int tries = 0;
        bool innerAfter = false;
        // A handler that would go on past every error, as a quiet opening does, is not asked.
        const auto inner = [&] {
            Trap trap(QStringLiteral("ModInner"), QStringLiteral("Inner"));
            trap.setHandler([](const RuntimeError &) { return int(Trap::Next); });
            trap.run({[&] {
                          if (++tries == 1)
                              raiseError(dbErr::Locked, held);
                      },
                      [&] { innerAfter = true; }});
        };
        int outerSteps = 0;
        const auto middle = [&] {
            Trap trap(QStringLiteral("ModMiddle"), QStringLiteral("Middle"));
            trap.run({inner, [&] { ++outerSteps; }});
        };
        scriptedDialogs().answerMsgBox(c.answer);
        Trap trap(QStringLiteral("ModOuter"), QStringLiteral("Outer"));
        EXPECT_EQ(trap.run({middle, [&] { ++outerSteps; }}), c.goesOn);

        EXPECT_EQ(
            scriptedDialogs().prompts().mid(before),
            QStringList {held
                         + QStringLiteral("\n\nEin anderes Programm arbeitet gerade mit dieser Datenbank. "
                                          "Warten Sie, bis es fertig ist, und wählen Sie dann "
                                          "„Wiederholen“. „Abbrechen“ bricht den Befehl ab.")});
        EXPECT_EQ(scriptedDialogs().msgBoxes().back().buttons, vbRetryCancel | vbExclamation);
        EXPECT_TRUE(scriptedDialogs().errors().empty());
        EXPECT_EQ(tries, c.goesOn ? 2 : 1);
        EXPECT_EQ(innerAfter, c.goesOn);
        EXPECT_EQ(outerSteps, c.goesOn ? 2 : 0);
        // What a computation read or stored under it is incomplete.
        EXPECT_EQ(watch.complete(), c.goesOn);
        EXPECT_EQ(watch.left(), !c.goesOn);
    }
}

// The lock's message gives one instruction, its own: the remedy an opening's description ends with, which the
// start's message gives, is left out there.
TEST(Trap, TheLocksMessageGivesOneInstruction)
{
    const QString instruction
        = QStringLiteral("\n\nEin anderes Programm arbeitet gerade mit dieser Datenbank. Warten Sie, bis es "
                         "fertig ist, und wählen Sie dann „Wiederholen“. „Abbrechen“ bricht den Befehl ab.");
    const QString opening = QStringLiteral("Die Datenbank '/zef/dbtZEF.sqlite' kann nicht geöffnet werden: "
                                           "gesperrt von „sqlite3“ (Prozess 4711).");
    const QString statement = QStringLiteral(
        "Auf die Datenbank '/zef/dbBI.sqlite' kann nicht zugegriffen werden (gesperrt von "
        "„sqlite3“ (Prozess 4711)). Die Datenbank ist durch einen anderen Zugriff gesperrt.");
    const struct
    {
        QString description;
        QString told;
    } cases[] = {
        {opening + QStringLiteral(" Bitte das andere Programm beenden."), opening},
        {statement, statement},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lockReport(RuntimeError(dbErr::Locked, c.description)), c.told + instruction);
}

TEST(Trap, HandlersDealWithErrorsInPlace)
{
    // Going on silently, as a quiet open does.
    Trap quiet(QStringLiteral("modADO"), QStringLiteral("FnConnOpenQuiet"));
    quiet.setHandler([](const RuntimeError &) { return int(Trap::Next); });
    bool after = false;
    EXPECT_TRUE(quiet.step([] { raiseError(vbErr::InternalError); }));
    EXPECT_TRUE(quiet.step([&] { after = true; }));
    EXPECT_TRUE(after);
    EXPECT_TRUE(scriptedDialogs().errors().empty());

    // Absorbing one error number and passing the others to the error window.
    QString message;
    Trap absorbing(QStringLiteral("modADO"), QStringLiteral("ADOConnExecuteMsg"));
    absorbing.setHandler([&](const RuntimeError &e) {
        if (e.number() != vbErr::DatabaseAction)
            return absorbing.errorWindow(e);
        message = e.description();
        return int(Trap::Next);
    });
    EXPECT_TRUE(
        absorbing.step([] { raiseError(vbErr::DatabaseAction, QStringLiteral("Schlüssel doppelt")); }));
    EXPECT_EQ(message, QStringLiteral("Schlüssel doppelt"));
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    scriptedDialogs().answerError(Trap::Leave);
    EXPECT_FALSE(absorbing.step([] { raiseError(vbErr::InvalidUseOfNull); }));
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].module, QStringLiteral("modADO"));
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("ADOConnExecuteMsg"));
    EXPECT_FALSE(absorbing.step([&] { after = false; })); // once left, nothing more runs
    EXPECT_TRUE(after);
}

TEST(Trap, OtherFailuresReachTheErrorWindowAsInternalErrors)
{
    scriptedDialogs().answerError(Trap::Next);
    Trap trap(QStringLiteral("ModSample"), QStringLiteral("FnSample"));
    trap.setLine(30);
    EXPECT_TRUE(trap.step([] { throw std::out_of_range("index 7"); }));
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, vbErr::InternalError);
    EXPECT_EQ(scriptedDialogs().errors()[0].description, QStringLiteral("Interner Fehler: index 7"));
    EXPECT_EQ(scriptedDialogs().errors()[0].line, 30);
}

} // namespace
