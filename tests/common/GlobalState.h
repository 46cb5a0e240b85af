#pragma once

// Resets every global of the program to its state at start (used by tests before each test).
void resetGlobalState();
