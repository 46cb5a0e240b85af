#pragma once

// Runs the tests of a program: before each test reset globals, a reset random generator, a German
// locale and a fresh scripted dialog service that makeDialogs gives. The program's main creates the Qt
// application first (TestMain.cpp without windows, windows/WindowTestMain.cpp with them).
#include "ScriptedDialogs.h"

#include <functional>
#include <memory>

// resetWindows resets the windows' globals too, in the programs that have them.
int runTests(int &argc, char **argv, std::function<std::unique_ptr<ScriptedDialogs>()> makeDialogs,
             std::function<void()> resetWindows = {});
