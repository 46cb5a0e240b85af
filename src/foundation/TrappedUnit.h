#pragma once

// A unit of work (Connection.h) whose statements are steps of a trapped procedure (ErrorTrap.h).
//
//     bool saved = runUnit(trap, conn, [&] {
//         if (!trap.step([&] { conn.execute(QStringLiteral("DELETE FROM Bestand")); }))
//             return false;                               // leaving rolls the unit back
//         for (...)
//             if (!trap.step([&] { ... }))
//                 return false;
//         return true;
//     });
//     if (saved)
//         MsgBox(QStringLiteral("Import beendet!"));
//
// The unit is begun in one step, the body runs its own steps, and the commit is one step more. Only a
// committed unit counts as done: the error window's choices at a failed commit are
//   repeat:   commit again while the engine keeps the unit open (another program still reads the
//             file), or, once the engine has dropped it, do the whole unit again from its beginning;
//   continue, leave: the unit is rolled back and the procedure is told it was not stored;
//   end:      the program ends with the unit uncommitted, which the engine undoes.
// A full disk (there, or at any statement of the unit) shows no error window: its plain message ends the
// command, and the unit is rolled back (ErrorTrap.h).
#include "foundation/ErrorTrap.h"
#include "platform/Connection.h"

#include <optional>

// Runs one step and tells whether it ran through: false when the user skipped it or left.
template<class F> bool runWhole(Trap &trap, F &&f)
{
    bool ran = false;
    trap.step([&] {
        f();
        ran = true;
    });
    return ran;
}

// Runs body() inside a unit on `connection` (begun with the write lock, so that it waits for another
// program's writing before it reads anything) and commits it; body() returns false when the procedure must
// leave, which rolls the unit back. True only when the unit was committed.
template<class Body> bool runUnit(Trap &trap, Connection &connection, Body &&body)
{
    for (;;) {
        std::optional<Transaction> unit;
        if (!runWhole(trap, [&] { unit.emplace(connection); }))
            return false;
        if (!body())
            return false;
        bool again = false;
        trap.step([&] {
            // Repeated after the engine dropped the unit: its work is gone, so it is done anew.
            if (!unit->active() && !unit->committed()) {
                again = true;
                return;
            }
            unit->commit();
        });
        if (unit->committed())
            return true;
        if (!again)
            return false;
    }
}
