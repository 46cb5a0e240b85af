/*
 * Gets recordsets and connections ready for use, handing the work to a Trap as a list of steps.
 * Opening a recordset starts by closing it, so a reused one goes through the pending-edit question
 * before the new query runs. The connection helper only points the caller at one of the shared
 * DataEnv1 objects, which the caller does not own.
 */
#include "foundation/ADODBSubs.h"

#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "platform/DatabaseErrors.h"
#include "platform/DialogService.h"

namespace {
const QString moduleName = QStringLiteral("ADODBSubs");
}

void AdoOpenRecordset(const QString &sql, Connection &connection, Recordset &rs, bool &ok,
                      std::optional<int> lockType, std::optional<int> cursorType, const SqlParams &params)
{
    Q_UNUSED(ok);
    Trap trap(
        moduleName, QStringLiteral("AdoOpenRecordset"),
        QStringLiteral("[ADODBSubs] Public Sub AdoOpenRecordset(sql$, conn As ADODB.Connection, rs As "
                       "ADODB.Recordset, ok As Boolean,Optional Lock_Type As ADODB.LockTypeEnum,Optional "
                       "Cursor_Type As ADODB.CursorTypeEnum)"));
    // Lock and cursor type go between the close and the open, since ADO takes them only on a
    // closed recordset. One that is left out is not touched here.
    trap.run({[&] { AdoCloseRecordset(rs); }, [&] { rs.setActiveConnection(&connection); },
              [&] {
                  if (lockType)
                      rs.setLockType(*lockType);
              },
              [&] {
                  if (cursorType)
                      rs.setCursorType(*cursorType);
              },
              [&] { rs.open(sql, connection, params); }});
}

void AdoCloseRecordset(Recordset &rs)
{
    Trap trap(moduleName, QStringLiteral("AdoCloseRecordset"),
              QStringLiteral("[ADODBSubs] Public Sub AdoCloseRecordset(rs As ADODB.Recordset)"));
    // State 1 means open. Returning early for the rest lets AdoOpenRecordset call this on a
    // recordset never opened before.
    if (rs.isNothing() || rs.state() != 1)
        return;
    trap.run({[&] {
                  // The edit is settled before the close step, and only while the recordset stands
                  // on a row.
                  if (!rs.eof() && !rs.bof() && rs.editMode() == Recordset::EditInProgress) {
                      const int answer
                          = MsgBox(QStringLiteral("Achtung: Es wurden Daten in der Datenbank geändert.")
                                       + QStringLiteral("\r")
                                       + QStringLiteral(" Sollen diese Veränderungen gespeichert werden?"),
                                   vbYesNo);
                      if (answer == vbYes)
                          rs.update();
                      else
                          rs.cancelUpdate();
                  }
              },
              [&] { rs.close(); }});
}

void ConnDataSourseOpen(const QString &databaseName, Connection *&connection)
{
    Trap trap(
        moduleName, QStringLiteral("ConnDataSourseOpen"),
        QStringLiteral("[ADODBSubs] Sub ConnDataSourseOpen(tDBName As String, conn As ADODB.Connection)"));
    trap.run({[&] {
                  // Exact, case-sensitive: "DBTZEF.SQLITE" picks neither connection.
                  const QString file = TrimDBName(databaseName);
                  if (file == dbtZEFFileName)
                      connection = &DataEnv1.ConndbtZEF;
                  else if (file == dbZEFFileName)
                      connection = &DataEnv1.ConndbZEF;
              },
              [&] {
                  // Still null when the caller passed null and the name matched neither file, as
                  // with "dbBI.sqlite", which is not picked here.
                  if (!connection)
                      raiseError(dbErr::ObjectNotSet,
                                 QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
                  if (connection->state() != 1)
                      connection->open();
              }});
}
