#pragma once

// The program folder belongs to one running program: two on the same folder would write their fields and
// results into the same working database.

// Takes the program folder for this program at its start (for the rest of the run). When another program
// runs on it, the user is told which one and how to go on, and the result is false: the start ends.
bool claimProgramFolder();
