#pragma once

// Rewriting a derived table of the working database (stand tables, periods, coefficients, curves,
// plans): the table is emptied and filled anew in one unit, so the old content goes only when the new
// one is complete. Shared by the savers of the module ModdbManag.
#include "database/ModdbManag.h"
#include "foundation/ADODBSubs.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/TrappedUnit.h"
#include "foundation/modAdoFM.h"
#include "platform/ProgramInfo.h"
#include "platform/Recordset.h"

#include <QString>

// The working connection, opened; nullptr when it could not be reached (the error window has said why).
inline Connection *openWorkingConnection(Trap &trap)
{
    Connection *conn = nullptr;
    if (!trap.step([&] { ConnDataSourseOpen(programFile(dbtZEFFileName), conn); }))
        return nullptr;
    return conn && conn->isOpen() ? conn : nullptr;
}

// Empties `table` and appends the rows that addRows(Recordset &) writes, one statement a trap step;
// addRows says false when the procedure must leave, which rolls the unit back. True only when the new
// content was committed (a repeated commit after the engine dropped the unit writes it anew). The
// working connection is closed afterwards unless keepOpen is set.
template<class AddRows>
bool replaceTableContent(Trap &trap, const QString &table, AddRows &&addRows, bool keepOpen = false)
{
    Connection *conn = openWorkingConnection(trap);
    if (!conn)
        return false;
    // Nothing is changed outside the unit.
    const bool committed = runUnit(trap, *conn, [&] {
        Recordset rs;
        return TabDatLoeschen(table, *conn) && runWhole(trap, [&] { rs.openTable(table, *conn); })
            && addRows(rs) && runWhole(trap, [&] { rs.close(); });
    });
    if (!committed)
        return false;
    if (!keepOpen)
        trap.step([&] { CloseConnDb(*conn); });
    return true;
}
