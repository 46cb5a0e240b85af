#pragma once

// The connection and statement helpers every subsystem calls (module modAdoFM), together with the
// recordset opener FnRsOpen and its two connection openers of the data-management module.
//
// Every value from data or from the user goes in as a parameter of the statement:
//
//     Recordset rs = FnRsOpen(DataEnv1.ConndbtZEF,
//                             QStringLiteral("SELECT DvDfMin FROM FlaechenAuswertung WHERE KeyFeld = ?"),
//                             {gBestand.KeyFeld});
//     if (FnSQLExecute(QStringLiteral("DELETE FROM Massentafel WHERE KeyBaumart = ? AND KeyMataName = ?"),
//                      DataEnv1.ConndbZEF, {sBArt, BAName})) ...
//
// How each one reacts to an error:
//   FnConnOpen       message "Auf Datenbank konnte nicht zugegriffen werden !", result false
//   FnConnOpenQuiet  every error ignored, result false
//   CloseConnDb, FnRSTOpen, OpenStdDbJQ2K, FnInitDB, FnExistRecord   error window
//   ADOConnExecuteMsg  a failed action on data becomes its message, other errors the error window
//   FnConnOpenDM, FnConnStringOpen, FnRsOpen, FnSQLExecute   no trap: the caller's trap reports it
// Another program's lock met after the wait is told by its own message in every case (ErrorTrap.h).
#include "platform/Connection.h"
#include "platform/Recordset.h"

#include <QString>
#include <initializer_list>

// Opens the project, working and company-inventory databases of the program folder and checks that
// each holds the program's tables and can be written. True only when all three are usable; for each one
// that is not, FnConnOpen's message is followed by one that names the file and says why.
bool FnInitDB();
// Whether what `action` names ("Datei öffnen") can work on the databases of the connections, each opened
// where it is closed. Where one is not open (the start kept it closed, or it does not open now), the user
// is told once, plainly, which database it is and why, and the result is false: the action does not begin,
// so that no step meets the missing database in an error window.
// Another program's lock met in opening one is told as every trap tells it; breaking off gives false too.
bool databasesOpenFor(const QString &action, std::initializer_list<Connection *> connections);
// The same, and each database can be written: where one cannot, the user is told once which and why. A
// write lock of another program is waited for as a unit waits for it.
bool databasesWritableFor(const QString &action, std::initializer_list<Connection *> connections);
// Closes the connection, points it at the database file and opens it read/write.
bool FnConnStringOpen(Connection &connection, const QString &user, const QString &password,
                      const QString &databasePath);
// Closes conndbjq2k, points it at the department's database (read only) and opens it.
bool OpenStdDbJQ2K(const QString &user, const QString &password, const QString &databasePath,
                   const QString &workgroupPath);

// Open a closed connection read/write; true when it is open afterwards.
bool FnConnOpen(Connection &connection);
bool FnConnOpenQuiet(Connection &connection);
bool FnConnOpenDM(Connection &connection);
// Closes an open connection; true when it is closed afterwards.
bool CloseConnDb(Connection &connection);

// A static snapshot of the query, attached to its connection. A connection that cannot be opened
// raises its database error.
Recordset FnRsOpen(Connection &connection, const QString &sql, const SqlParams &params = {});
// The same, detached from its connection; Nothing also for an empty query.
Recordset FnRSTOpen(Connection &connection, const QString &sql, const SqlParams &params = {});

// Runs one statement; true when it changed at least one row.
bool FnSQLExecute(const QString &sql, Connection &connection, const SqlParams &params = {});
// Runs one statement, sets the message about its rows ("1 Datensatz angefügt.", " Kein Datensatz
// gelöscht.", ...) and closes the connection; true when the count is not zero.
bool ADOConnExecuteMsg(const QString &sql, Connection &connection, QString &message,
                       const SqlParams &params = {});
// True when the query gives at least one row.
bool FnExistRecord(const QString &sql, Connection &connection, const SqlParams &params = {});
