#include "foundation/modAdoFM.h"

#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "platform/DialogService.h"
#include "platform/ProgramInfo.h"

namespace {

const QString modADO = QStringLiteral("modADO");
const QString accessFailedText = QStringLiteral("Auf Datenbank konnte nicht zugegriffen werden !");

} // namespace

bool FnInitDB()
{
    Trap trap(QStringLiteral("frmZefImport"), QStringLiteral("FnInitDB"),
              QStringLiteral("[frmZefImport] Function FnInitDB() As Boolean"));
    bool allOpen = true;
    for (const auto &entry :
         {std::pair {&DataEnv1.ConndbZEF, dbZEFFileName}, std::pair {&DataEnv1.ConndbtZEF, dbtZEFFileName},
          std::pair {&DataEnv1.ConndbBI, dbBIFileName}}) {
        bool opened = false;
        if (!trap.step([&] {
                opened = FnConnStringOpen(*entry.first, QStringLiteral("Admin"), QString(),
                                          programFile(entry.second));
            }))
            return false;
        // Every one of the three must be open, not only the last.
        allOpen = allOpen && opened;
    }
    return allOpen;
}

bool FnConnStringOpen(Connection &connection, const QString &user, const QString &password,
                      const QString &databasePath)
{
    CloseConnDb(connection);
    connection.setDatabasePath(databasePath);
    connection.setMode(Connection::ModeReadWrite);
    connection.setCredentials(user, password);
    return FnConnOpen(connection);
}

bool OpenStdDbJQ2K(const QString &user, const QString &password, const QString &databasePath,
                   const QString &workgroupPath)
{
    Trap trap(modADO, QStringLiteral("OpenStdDbJQ2K"));
    Connection &connection = DataEnv1.conndbjq2k;
    bool result = false;
    trap.run({[&] { CloseConnDb(connection); },
              [&] {
                  connection.setDatabasePath(databasePath);
                  connection.setCredentials(user, password);
                  connection.setWorkgroupFile(workgroupPath);
              },
              [&] { result = FnConnOpen(connection); }});
    return result;
}

bool FnConnOpen(Connection &connection)
{
    Trap trap(modADO, QStringLiteral("FnConnOpen"));
    trap.setHandler([](const RuntimeError &) {
        MsgBox(accessFailedText, vbOKOnly);
        return int(Trap::Leave);
    });
    bool result = false;
    trap.step([&] {
        if (connection.state() == 0) {
            connection.setMode(Connection::ModeReadWrite);
            connection.open();
        }
        result = connection.state() == 1;
    });
    return result;
}

bool FnConnOpenQuiet(Connection &connection)
{
    Trap trap(QStringLiteral("ModDatManag"), QStringLiteral("FnConnOpenQuiet"));
    trap.setHandler([](const RuntimeError &) { return int(Trap::Next); });
    bool result = false;
    trap.run({[&] {
                  if (connection.state() == 0) {
                      connection.setMode(Connection::ModeReadWrite);
                      connection.open();
                  }
              },
              [&] { result = connection.state() == 1; }});
    return result;
}

bool FnConnOpenDM(Connection &connection)
{
    if (connection.state() == 0) {
        connection.setMode(Connection::ModeReadWrite);
        connection.open();
    }
    return connection.state() == 1;
}

bool CloseConnDb(Connection &connection)
{
    Trap trap(modADO, QStringLiteral("CloseConnDb"));
    bool result = false;
    trap.step([&] {
        if (connection.state() == 1)
            connection.close();
        result = connection.state() == 0;
    });
    return result;
}

Recordset FnRsOpen(Connection &connection, const QString &sql, const SqlParams &params)
{
    Recordset rs;
    if (FnConnOpenQuiet(connection)) {
        rs.setActiveConnection(&connection);
        if (connection.state() == 1) {
            rs.setCursorType(Recordset::CursorStatic);
            rs.setLockType(Recordset::LockBatchOptimistic);
            rs.open(sql, connection, params);
        }
    }
    return rs;
}

Recordset FnRSTOpen(Connection &connection, const QString &sql, const SqlParams &params)
{
    Trap trap(modADO, QStringLiteral("FnRSTOpen"));
    Recordset rs;
    if (sql.trimmed().isEmpty())
        return rs;
    bool opened = false;
    if (!trap.step([&] { opened = FnConnOpen(connection); }) || !opened)
        return rs;
    trap.run({[&] {
                  rs.setActiveConnection(&connection);
                  rs.setCursorType(Recordset::CursorStatic);
                  rs.setLockType(Recordset::LockBatchOptimistic);
              },
              [&] { rs.open(sql, connection, params); },
              // Detached: the rows stay when the connection closes.
              [&] { rs.setActiveConnection(nullptr); }});
    return rs;
}

bool FnSQLExecute(const QString &sql, Connection &connection, const SqlParams &params)
{
    if (!FnConnOpenDM(connection))
        return false;
    return connection.execute(sql, params) > 0;
}

bool ADOConnExecuteMsg(const QString &sql, Connection &connection, QString &message, const SqlParams &params)
{
    Trap trap(modADO, QStringLiteral("ADOConnExecuteMsg"));
    trap.setHandler([&](const RuntimeError &e) {
        if (e.number() == vbErr::DatabaseAction) {
            // Handled in place: the message says what failed, and the work goes on.
            message = QStringLiteral("Fehler Aktion : ") + displayStatement(sql, params)
                + QStringLiteral("\r\n") + QStringLiteral("Datensatz kann nicht angelegt werden :")
                + e.description();
            return int(Trap::Next);
        }
        return OnError(e, modADO, QStringLiteral("ADOConnExecuteMsg"));
    });

    QString verb;
    if (sql.contains(QLatin1String("INSERT INTO")))
        verb = QStringLiteral("angefügt.");
    if (sql.contains(QLatin1String("DELETE")))
        verb = QStringLiteral("gelöscht.");
    if (sql.contains(QLatin1String("UPDATE")))
        verb = QStringLiteral("aktualisiert.");
    message = QStringLiteral(" Kein Datensatz ") + verb;

    int count = 0;
    bool opened = false;
    if (!trap.step([&] { opened = FnConnOpenDM(connection); }))
        return false;
    if (opened) {
        if (!trap.run({[&] { count = connection.execute(sql, params); },
                       [&] {
                           if (count == 1)
                               message = QStringLiteral("1 Datensatz ") + verb;
                           else if (count > 1)
                               message = QString::number(count) + QStringLiteral(" Datensätze ") + verb;
                       },
                       [&] { CloseConnDb(connection); }}))
            return count != 0;
    }
    return count != 0;
}

bool FnExistRecord(const QString &sql, Connection &connection, const SqlParams &params)
{
    Trap trap(
        QStringLiteral("modAdoFM"), QStringLiteral("FnExistRecord"),
        QStringLiteral("[modAdoFM] Public Function FnExistRecord(sql$, cnnZiel As Connection) As Boolean"));
    bool result = false;
    trap.step([&] {
        Recordset rs = FnRSTOpen(connection, sql, params);
        if (!rs.isNothing() && rs.state() == 1) {
            result = rs.recordCount() != 0;
            rs.close();
        }
    });
    return result;
}
