/*
 * Runs GoogleTest with a listener that puts process-wide state back before every test and checks
 * afterwards that the queued dialog answers were used. runTests() keeps the two functions it is
 * given in variables of this file, where the listener finds them at each test start. The dialog
 * service made there stays in place until the next test replaces it.
 */
#include "TestRunner.h"

#include "common/GlobalState.h"
#include "foundation/ErrorTrap.h"
#include "platform/DialogService.h"
#include "platform/MousePointer.h"
#include "platform/ProgramInfo.h"
#include "platform/Random.h"

#include <QLocale>
#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Owns the service, so a reference from scriptedDialogs() must not be kept from one test to the
// next.
std::unique_ptr<ScriptedDialogs> currentDialogs;
std::function<std::unique_ptr<ScriptedDialogs>()> newDialogs;
std::function<void()> resetWindowGlobals;

class ResetListener : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        resetRnd();
        setRndSource({});
        // A new object for each test, so neither queued answers nor recorded dialogs carry over.
        currentDialogs = newDialogs();
        setDialogService(currentDialogs.get());
        // Ending the program becomes an exception, which leaves the test process running for the
        // remaining tests.
        setEndProgramAction([] { throw ProgramEnded {}; });
        setMousePointer(MousePointerShape::Default);
        setProgramFolderOverride({});
        resetGlobalState();
        // Programs without windows pass no function, and calling an empty std::function would
        // throw.
        if (resetWindowGlobals)
            resetWindowGlobals();
    }

    void OnTestEnd(const ::testing::TestInfo &info) override
    {
        // A test that has already failed often stops before its last dialogs, so leftover answers
        // are reported only for one that passed so far.
        if (currentDialogs && !info.result()->Failed() && !currentDialogs->allAnswersUsed())
            ADD_FAILURE() << "queued dialog answers left unused: "
                          << currentDialogs->unusedAnswers().toStdString();
    }
};

} // namespace

ScriptedDialogs &scriptedDialogs()
{
    // Holds a service only from the first test start on; do not call this earlier, for instance
    // while static objects are set up.
    return *currentDialogs;
}

int runTests(int &argc, char **argv, std::function<std::unique_ptr<ScriptedDialogs>()> makeDialogs,
             std::function<void()> resetWindows)
{
    // Run under a C-library locale of its own (underLocale.sh): the tests prove nothing unless the
    // Qt application took it up.
    if (const QByteArray locale = qgetenv("ZEF_TEST_LC_NUMERIC");
        !locale.isEmpty() && locale != std::setlocale(LC_NUMERIC, nullptr)) {
        std::fprintf(stderr, "The C library's LC_NUMERIC is %s, not %s.\n",
                     std::setlocale(LC_NUMERIC, nullptr), locale.constData());
        // Ends before any test has run, with a non-zero result so that the calling script sees a
        // failure.
        return 1;
    }
    newDialogs = std::move(makeDialogs);
    resetWindowGlobals = std::move(resetWindows);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
    // GoogleTest owns the appended listener and deletes it, which is why it is created with a
    // plain new.
    return RUN_ALL_TESTS();
}
