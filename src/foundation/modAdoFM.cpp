#include "foundation/modAdoFM.h"

#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "platform/DatabaseErrors.h"
#include "platform/DialogService.h"
#include "platform/FileErrors.h"
#include "platform/ProgramInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <tuple>

namespace {

const QString modADO = QStringLiteral("modADO");
const QString accessFailedText = QStringLiteral("Auf Datenbank konnte nicht zugegriffen werden !");

} // namespace

namespace {

// A change that is taken back at once: it needs the file and its folder (for the journal) writable. It writes
// nothing into the file, so its end need not wait until the journal is on the disk, and it leaves the schema
// alone, which the engine would read again after the change was taken back. Raises what keeps the file from
// being written.
void tryWriting(Connection &connection, Transaction::Begin begin)
{
    const qint64 synchronous
        = connection.fetchAll(QStringLiteral("PRAGMA synchronous")).cells.at(0).integer();
    connection.execute(QStringLiteral("PRAGMA synchronous = OFF"));
    const auto restore = qScopeGuard([&] {
        try {
            connection.execute(QStringLiteral("PRAGMA synchronous = %1").arg(synchronous));
        } catch (const RuntimeError &) {
            // (The connection is gone then.)
        }
    });
    Transaction unit(connection, begin);
    const qint64 version = connection.fetchAll(QStringLiteral("PRAGMA user_version")).cells.at(0).integer();
    connection.execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
    unit.rollback();
}

// The message for a database file that tryWriting found cannot be written.
QString writeProblem(const RuntimeError &e, const QString &path)
{
    QString reason = journalProblem(path);
    if (e.number() == dbErr::Locked)
        reason = fileCauseText(FileCause::HeldByAnotherProgram, lockHolders(path));
    else if (reason.isEmpty())
        reason = fileWriteFailureReason(path);
    return QStringLiteral("In die Datenbank '%1' kann nicht geschrieben werden: %2.")
        .arg(QDir::toNativeSeparators(path), reason);
}

// Why the database file cannot serve the program, naming it; empty when it can. `connection` is the
// program's connection to it, open when `opened` (which it is only when the file holds the program's tables).
QString databaseProblem(Connection &connection, bool opened, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!opened) {
        // The opener's message says only that access failed; the reason comes from opening once more.
        try {
            // (Another program on the working database, or a file without the program's tables, is met as
            // the connection met it.)
            Connection probe;
            probe.setUpLike(connection);
            probe.open();
        } catch (const RuntimeError &e) {
            return openingError(e, path).description();
        }
        return QStringLiteral("Die Datenbank '%1' kann nicht geöffnet werden.").arg(shown);
    }
    try {
        // (Begun without the write lock: another program's lock is told at once, the start does not wait.)
        tryWriting(connection, Transaction::Begin::Deferred);
    } catch (const RuntimeError &e) {
        return writeProblem(e, path);
    }
    return {};
}

void tellAboutFile(const QString &text)
{
    if (!text.isEmpty())
        MsgBox(text, vbOKOnly | vbExclamation);
}

} // namespace

bool FnInitDB()
{
    Trap trap(QStringLiteral("frmZefImport"), QStringLiteral("FnInitDB"),
              QStringLiteral("[frmZefImport] Function FnInitDB() As Boolean"));
    bool allUsable = true;
    // What a start killed in the middle of this look left.
    clearCopiesOfKilledStarts();
    for (const auto &entry : {std::tuple {&DataEnv1.ConndbZEF, dbZEFFileName, DatabaseKind::Project},
                              std::tuple {&DataEnv1.ConndbtZEF, dbtZEFFileName, DatabaseKind::Working},
                              std::tuple {&DataEnv1.ConndbBI, dbBIFileName, DatabaseKind::Inventory}}) {
        // Named members, not a structured binding: clang 14 cannot capture those in the lambda below.
        Connection *const connection = std::get<0>(entry);
        const auto &file = std::get<1>(entry);
        const DatabaseKind kind = std::get<2>(entry);
        bool usable = false;
        if (!trap.step([&] {
                const QString path = programFile(file);
                // Before the engine opens the file again: a journal beside it that is not its own is set
                // aside, and a missing or damaged working database is made again (only in a folder that
                // holds the project database, whose fields it takes).
                CloseConnDb(*connection);
                DataEnv1.keptClosed.remove(connection);
                // Left without its file until the next start, so that no later opening reaches it; what needs
                // it says why (databasesOpenFor).
                const auto keepClosed = [&](const QString &why) {
                    tellAboutFile(why);
                    connection->setDatabasePath(QString());
                    DataEnv1.keptClosed.insert(connection, {path, why});
                };
                // A file of several names is not even looked at: its journal may lie beside another name.
                if (const QString refused = severalNamesRefusal(kind, path); !refused.isEmpty()) {
                    keepClosed(refused);
                    return;
                }
                try {
                    tellAboutFile(setAsideStrayJournal(kind, path));
                } catch (const RuntimeError &e) {
                    // (No later opening may play the journal back.)
                    keepClosed(e.description());
                    return;
                }
                if (kind == DatabaseKind::Working && QFileInfo::exists(programFile(dbZEFFileName))) {
                    try {
                        tellAboutFile(renewWorkingDatabase(path));
                    } catch (const RuntimeError &e) {
                        tellAboutFile(e.description());
                    }
                }
                const bool opened = FnConnStringOpen(*connection, QStringLiteral("Admin"), QString(), path);
                // A file that opens may still be empty, another program's or unwritable: the user hears
                // the same as for one that does not open, then which file it is and why.
                const QString problem = databaseProblem(*connection, opened, path);
                if (!problem.isEmpty()) {
                    if (opened)
                        MsgBox(accessFailedText, vbOKOnly);
                    MsgBox(problem, vbOKOnly | vbExclamation);
                }
                usable = problem.isEmpty();
                // A project database of an earlier build gets the indexes its reading relies on, once;
                // when they cannot be built now (another program holds the file), it reads without them.
                if (usable && kind == DatabaseKind::Project)
                    addMissingIndexes(*connection, kind);
            }))
            return false;
        // Every one of the three must be usable, not only the last.
        allUsable = allUsable && usable;
    }
    return allUsable;
}

namespace {

QString databaseRole(const Connection &connection)
{
    if (&connection == &DataEnv1.ConndbZEF)
        return QStringLiteral("die Projektdatenbank");
    if (&connection == &DataEnv1.ConndbtZEF)
        return QStringLiteral("die Arbeitsdatenbank");
    if (&connection == &DataEnv1.ConndbBI)
        return QStringLiteral("die Datenbank der Betriebsinventuren");
    return QStringLiteral("die Datenbank");
}

} // namespace

bool databasesOpenFor(const QString &action, std::initializer_list<Connection *> connections)
{
    // (Another program's lock met in opening is told by the trap, and breaking off ends the action.)
    Trap trap(modADO, QStringLiteral("databasesOpenFor"));
    QString path;
    QString reason;
    trap.setHandler([&](const RuntimeError &e) {
        reason = path.isEmpty() ? e.description() : openingError(e, path).description();
        return int(Trap::Next);
    });
    QStringList named;
    QStringList reasons;
    for (Connection *connection : connections) {
        path = connection->databasePath();
        reason.clear();
        if (const auto kept = DataEnv1.keptClosed.constFind(connection); kept != DataEnv1.keptClosed.cend()) {
            path = kept->path;
            reason = kept->reason;
        } else if (!connection->isOpen() && !trap.step([&] { FnConnOpenDM(*connection); })) {
            return false;
        }
        if (reason.isEmpty())
            continue;
        named << (path.isEmpty() ? databaseRole(*connection)
                                 : QStringLiteral("%1 '%2'").arg(databaseRole(*connection),
                                                                 QDir::toNativeSeparators(path)));
        reasons << reason;
    }
    if (named.isEmpty())
        return true;
    MsgBox(QStringLiteral("„%1“ ist nicht möglich: %2 %3 nicht geöffnet.\n\n%4")
               .arg(action, named.join(QStringLiteral(" und ")),
                    named.size() == 1 ? QStringLiteral("ist") : QStringLiteral("sind"),
                    reasons.join(QStringLiteral("\n\n"))),
           vbOKOnly | vbExclamation);
    return false;
}

bool databasesWritableFor(const QString &action, std::initializer_list<Connection *> connections)
{
    if (!databasesOpenFor(action, connections))
        return false;
    Trap trap(modADO, QStringLiteral("databasesWritableFor"));
    QStringList problems;
    for (Connection *connection : connections) {
        trap.setHandler([&](const RuntimeError &e) {
            problems << writeProblem(e, connection->databasePath());
            return int(Trap::Next);
        });
        // Another program's write lock is waited for, as the action's units wait for it. Its message names
        // what it keeps from beginning: the user has chosen an action, and saved nothing yet.
        if (!trap.step([&] {
                try {
                    tryWriting(*connection, Transaction::Begin::Immediate);
                } catch (const RuntimeError &e) {
                    if (e.number() != dbErr::Locked)
                        throw;
                    throw RuntimeError(e.number(),
                                       QStringLiteral("„%1“ ist nicht möglich: %2")
                                           .arg(action, writeProblem(e, connection->databasePath())),
                                       e.source());
                }
            }))
            return false;
    }
    if (problems.isEmpty())
        return true;
    MsgBox(QStringLiteral("„%1“ ist nicht möglich: %2").arg(action, problems.join(QStringLiteral("\n\n"))),
           vbOKOnly | vbExclamation);
    return false;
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
    // A connection that cannot be opened (another program holds the file locked, the file is missing)
    // reaches the caller's trap as that database error: a recordset of Nothing would only fail at the
    // caller's first read, as an object variable that is not set.
    FnConnOpenDM(connection);
    return Recordset::snapshot(connection.fetchAll(sql, params), connection);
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
        return trap.errorWindow(e);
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
