#pragma once

// Comparing with a new start of the program: a test runs one test of its own program in a child
// process and reads back what that child wrote. The child test finds its task in the environment and
// skips itself when it runs in the ordinary suite.
//
//     // Run by the next test in a process of its own.
//     TEST(CurveFreshProcess, writesTheCurveTable)
//     {
//         if (!inFreshProcess())
//             GTEST_SKIP() << "runs as a child process of Curve.freshProgramsStoreIdenticalCurves";
//         ...
//         writeFreshProcessResult(text);
//     }
//
//     TEST(Curve, freshProgramsStoreIdenticalCurves)
//     {
//         const QString table
//             = sameResultOfTwoFreshProcesses(QStringLiteral("CurveFreshProcess.writesTheCurveTable"));
//         ...
//     }
#include <QString>

// True in a child process started by resultOfFreshProcess.
bool inFreshProcess();
// The text the parent handed to the child (empty when none).
QString freshProcessInput();
// Hands the child's result back to the parent.
void writeFreshProcessResult(const QString &text);

// Runs the test `testName` ("Suite.Name") of this program in a new process, with `input` for the child,
// and returns the text it wrote. A child that fails, or writes nothing, fails the calling test.
QString resultOfFreshProcess(const QString &testName, const QString &input = {});

// Runs the test `testName` in two new processes and returns the text of the first; the calling test
// fails when the second wrote another.
QString sameResultOfTwoFreshProcesses(const QString &testName);
