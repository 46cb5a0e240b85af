#include "platform/DatabaseErrors.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <sqlite3.h>

namespace {

QString nameAfter(const QString &message, const QRegularExpression &pattern)
{
    const QRegularExpressionMatch m = pattern.match(message);
    if (!m.hasMatch())
        return {};
    QString name = m.captured(1);
    // "main.Feld" names the table Feld.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 ? name.mid(dot + 1) : name;
}

} // namespace

RuntimeError sqliteError(sqlite3 *db, int code, const QString &statement)
{
    const int extended = db ? sqlite3_extended_errcode(db) : code;
    const int primary = (extended & 0xff) == (code & 0xff) ? extended : code;
    const QString engine
        = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));

    std::int32_t number = dbErr::DiskError;
    QString text;
    switch (primary & 0xff) {
    case SQLITE_CONSTRAINT:
        number = dbErr::DataAction;
        switch (primary) {
        case SQLITE_CONSTRAINT_DATATYPE:
            text = QStringLiteral("Der Wert passt nicht zum Datentyp des Feldes (%1).").arg(engine);
            break;
        case SQLITE_CONSTRAINT_CHECK:
            text = QStringLiteral("Der Wert verletzt eine Gültigkeitsregel des Feldes (%1).").arg(engine);
            break;
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            text = QStringLiteral("Der Schlüssel ist in der Tabelle schon vorhanden (%1).").arg(engine);
            break;
        default:
            text = QStringLiteral("Der Datensatz verletzt eine Bedingung der Tabelle (%1).").arg(engine);
            break;
        }
        break;
    case SQLITE_MISMATCH:
        number = dbErr::DataAction;
        text = QStringLiteral("Datentypen unverträglich (%1).").arg(engine);
        break;
    case SQLITE_READONLY:
        number = dbErr::DataAction;
        text = QStringLiteral("Die Datenbank ist schreibgeschützt; die Daten können nicht geändert werden.");
        break;
    case SQLITE_TOOBIG:
        number = dbErr::DataAction;
        text = QStringLiteral("Der Wert ist zu groß für die Datenbank (%1).").arg(engine);
        break;
    case SQLITE_ERROR:
    case SQLITE_RANGE: {
        static const QRegularExpression noTable(QStringLiteral("^no such table: (.+)$"));
        static const QRegularExpression noColumn(QStringLiteral("^no such column: (.+)$"));
        static const QRegularExpression noNamedColumn(QStringLiteral("^table .+ has no column named (.+)$"));
        if (const QString table = nameAfter(engine, noTable); !table.isEmpty()) {
            number = dbErr::NoTable;
            text = QStringLiteral("Die Tabelle '%1' wurde nicht gefunden.").arg(table);
        } else if (QString column = nameAfter(engine, noColumn);
                   !column.isEmpty() || !(column = nameAfter(engine, noNamedColumn)).isEmpty()) {
            number = dbErr::NoColumn;
            text = QStringLiteral("Das Feld '%1' wurde nicht gefunden.").arg(column);
        } else {
            number = dbErr::Command;
            text = QStringLiteral("Fehler in der SQL-Anweisung (%1).").arg(engine);
        }
        break;
    }
    case SQLITE_NOTADB:
        number = dbErr::NotADatabase;
        text = QStringLiteral("Die Datei ist keine gültige Datenbank (%1).").arg(engine);
        break;
    case SQLITE_CANTOPEN:
        number = dbErr::FileNotFound;
        text = QStringLiteral("Die Datenbank kann nicht geöffnet werden (%1).").arg(engine);
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        number = dbErr::Locked;
        text = QStringLiteral("Die Datenbank ist durch einen anderen Zugriff gesperrt (%1).").arg(engine);
        break;
    case SQLITE_NOMEM:
        return RuntimeError(7, QStringLiteral("Nicht genügend Speicher"), statement);
    default:
        number = dbErr::DiskError;
        text = QStringLiteral("Datenträger- oder Netzwerkfehler beim Zugriff auf die Datenbank (%1).")
                   .arg(engine);
        break;
    }
    return RuntimeError(number, text, statement);
}

void raiseSqliteError(sqlite3 *db, int code, const QString &statement)
{
    throw sqliteError(db, code, statement);
}

RuntimeError openingError(const RuntimeError &error, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (error.description().contains(path) || error.description().contains(shown))
        return error;
    return RuntimeError(
        error.number(),
        QStringLiteral("Die Datenbank '%1' kann nicht geöffnet werden: %2").arg(shown, error.description()),
        error.source());
}

void raiseMissingDatabase(const QString &path)
{
    raiseError(dbErr::FileNotFound, QStringLiteral("Die Datenbank '%1' wurde nicht gefunden.").arg(path),
               path);
}

bool statementSaves(sqlite3_stmt *stmt)
{
    if (!stmt)
        return false;
    if (!sqlite3_stmt_readonly(stmt))
        return true;
    // The engine counts the end of a transaction as read only; it is where a unit's changes are written.
    const QByteArray sql = QByteArray(sqlite3_sql(stmt)).trimmed().toUpper();
    return sql.startsWith("COMMIT") || sql.startsWith("END") || sql.startsWith("RELEASE");
}

RuntimeError saveError(sqlite3 *db, int code, const QString &statement, const QString &mainPath)
{
    RuntimeError error = sqliteError(db, code, statement);
    const int primary = (db ? sqlite3_extended_errcode(db) : code) & 0xff;
    switch (primary) {
    case SQLITE_READONLY:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        break;
    default:
        return error; // the data or the statement, not the file
    }
    // A read-only file refuses the save alone; any other failure may lie with each file of the unit.
    QStringList files;
    for (int i = 0; db && sqlite3_db_name(db, i); ++i) {
        const char *name = sqlite3_db_name(db, i);
        const char *file = sqlite3_db_filename(db, name);
        if (!file || !*file || (primary == SQLITE_READONLY && sqlite3_db_readonly(db, name) != 1))
            continue;
        files << QDir::toNativeSeparators(QString::fromUtf8(file));
    }
    if (files.isEmpty() && !mainPath.isEmpty())
        files << QDir::toNativeSeparators(mainPath);
    if (files.isEmpty())
        return error;
    const QString named = files.size() == 1
        ? QStringLiteral("Die Daten konnten nicht in der Datenbank '%1' gespeichert werden. ").arg(files[0])
        : QStringLiteral("Die Daten konnten nicht in den Datenbanken '%1' gespeichert werden. ")
              .arg(files.join(QStringLiteral("', '")));
    return RuntimeError(error.number(), named + error.description(), error.source());
}
