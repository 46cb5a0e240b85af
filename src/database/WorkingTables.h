#pragma once

// Rewriting a derived table of the working database (stand tables, periods, coefficients, curves,
// plans): the table is emptied and filled anew in one unit, so the old content goes only when the new
// one is complete. Shared by the savers of the module ModdbManag.
#include "database/ModdbManag.h"
#include "foundation/ADODBSubs.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/modAdoFM.h"
#include "platform/ProgramInfo.h"
#include "platform/Recordset.h"

#include <QString>
#include <optional>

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
// content was committed. The working connection is closed afterwards unless keepOpen is set.
template<class AddRows>
bool replaceTableContent(Trap &trap, const QString &table, AddRows &&addRows, bool keepOpen = false)
{
    Connection *conn = openWorkingConnection(trap);
    if (!conn)
        return false;
    bool committed = false;
    {
        std::optional<Transaction> unit;
        Recordset rs;
        // Nothing is changed outside the unit.
        if (!trap.step([&] { unit.emplace(*conn); }) || !unit)
            return false;
        if (!TabDatLoeschen(table, *conn))
            return false;
        if (!trap.step([&] { rs.openTable(table, *conn); }))
            return false;
        if (!addRows(rs))
            return false;
        if (!trap.step([&] {
                rs.close();
                unit->commit();
                committed = true;
            }))
            return false;
    }
    if (!keepOpen)
        trap.step([&] { CloseConnDb(*conn); });
    return committed;
}
