#pragma once

// Recordset and connection helpers of the module ADODBSubs.
#include "platform/Connection.h"
#include "platform/Recordset.h"

#include <QString>
#include <optional>

// Closes the recordset (asking about a pending edit) and opens it again on the query. `ok` is never
// set; callers do not read it.
void AdoOpenRecordset(const QString &sql, Connection &connection, Recordset &rs, bool &ok,
                      std::optional<int> lockType = {}, std::optional<int> cursorType = {},
                      const SqlParams &params = {});
// Closes an open recordset; a row being edited is first saved or discarded as the user answers.
void AdoCloseRecordset(Recordset &rs);
// Picks the working or the project connection by the exact file name of `databaseName` (a leading
// path is ignored; any other name keeps `connection`) and opens it when it is not open.
void ConnDataSourseOpen(const QString &databaseName, Connection *&connection);
