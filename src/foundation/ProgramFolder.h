#pragma once

// The program folder belongs to one running program: two on the same folder would write their fields and
// results into the same working database. So does the working database itself: another folder may lead to
// the same file (a symbolic or a hard link).

// Takes the program folder and its working database for this program at its start (for the rest of the
// run). When another program runs on either, or no lock can be taken on it (so that nothing would keep a
// second program out), the user is told which program or why, and how to go on, and the result is false:
// the start ends, having changed nothing.
bool claimProgramFolder();
