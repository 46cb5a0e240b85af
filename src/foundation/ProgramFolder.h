#pragma once

// The program folder belongs to one running program: two on the same folder would write their fields and
// results into the same working database.

// Takes the program folder for this program at its start (for the rest of the run). When another program
// runs on it, or no lock can be taken on it (so that nothing would keep a second program out), the user is
// told which program or why, and how to go on, and the result is false: the start ends.
bool claimProgramFolder();
