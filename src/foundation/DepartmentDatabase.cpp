#include "foundation/DepartmentDatabase.h"

#include "foundation/DataEnv1.h"
#include "foundation/ModDatManag.h"
#include "foundation/modAdoFM.h"
#include "platform/Connection.h"
#include "platform/DatabaseErrors.h"
#include "platform/JetReader.h"
#include "platform/SqlFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

struct SqliteCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using SqlitePtr = std::unique_ptr<sqlite3, SqliteCloser>;

void execOrRaise(sqlite3 *db, const QByteArray &sql, const QString &path)
{
    if (const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr); rc != SQLITE_OK)
        raiseSqliteError(db, rc, path);
}

// Every query of the import selects one plot by IDFeld; the Jet file's own indexes are not copied.
void indexPlotIdentifiers(sqlite3 *db, const QString &path)
{
    sqlite3_stmt *raw = nullptr;
    const char *tablesWithId = "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND EXISTS "
                               "(SELECT 1 FROM pragma_table_info(m.name) p WHERE p.name = 'IDFeld' "
                               "COLLATE NOCASE)";
    if (const int rc = sqlite3_prepare_v2(db, tablesWithId, -1, &raw, nullptr); rc != SQLITE_OK)
        raiseSqliteError(db, rc, path);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> stmt(raw, sqlite3_finalize);
    QList<QByteArray> tables;
    while (sqlite3_step(raw) == SQLITE_ROW)
        tables.append(reinterpret_cast<const char *>(sqlite3_column_text(raw, 0)));
    stmt.reset();
    for (qsizetype i = 0; i < tables.size(); ++i) {
        QByteArray table = tables[i];
        table.replace('"', "\"\"");
        execOrRaise(db,
                    "CREATE INDEX \"jq_IDFeld_" + QByteArray::number(i) + "\" ON \"" + table + "\" (IDFeld)",
                    path);
    }
}

// An empty file, another program's database or a Jet file of other tables opens like the department's;
// without the plot tables (each with its column IDFeld, which the project's tables of the same names
// lack) it is refused at once, naming the file, instead of failing at the first query.
void requirePlotTables(sqlite3 *db, const QString &path)
{
    sqlite3_stmt *raw = nullptr;
    const char *sql = "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND EXISTS (SELECT 1 FROM "
                      "pragma_table_info(m.name) p WHERE p.name = 'IDFeld' COLLATE NOCASE)";
    if (const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr); rc != SQLITE_OK)
        raiseSqliteError(db, rc, path);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> stmt(raw, sqlite3_finalize);
    QStringList present;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
        present.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, 0))));
    if (rc != SQLITE_DONE)
        raiseSqliteError(db, rc, path);
    QStringList missing;
    for (const QString &table : departmentPlotTables())
        if (!present.contains(table, Qt::CaseInsensitive))
            missing.append(table);
    if (missing.isEmpty())
        return;
    raiseError(dbErr::NotADatabase,
               QStringLiteral("Die Datei '%1' enthält keine Datenbank der Versuchsflächen (es fehlt: %2).")
                   .arg(QDir::toNativeSeparators(path), missing.join(QStringLiteral(", "))),
               path);
}

// What a path names that is no regular file, as the user is told; empty for a regular file or a path
// that names nothing. Only its status is read: a pipe opened for reading would wait for a writer.
QString otherFileKind(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return {};
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("ein Ordner");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("eine benannte Pipe (FIFO)");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("eine Gerätedatei");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("ein Socket");
    return QStringLiteral("keine gewöhnliche Datei");
}

} // namespace

const QStringList &departmentPlotTables()
{
    static const QStringList tables = {"Feld",
                                       "Kollektiv",
                                       "Aufnahme",
                                       "Baum",
                                       "Baumarten",
                                       "FlaechenAuswertung",
                                       "HoehenkurvePara",
                                       "HoehenNum",
                                       "HoehenUnnum",
                                       "Klupp",
                                       "Strichliste"};
    return tables;
}

sqlite3 *openDepartmentDatabase(const QString &path, bool readOnly)
{
    SqlitePtr db(readDepartmentFile(path, readOnly));
    requirePlotTables(db.get(), path);
    return db.release();
}

sqlite3 *readDepartmentFile(const QString &path, bool /*readOnly: always*/)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (path.isEmpty())
        raiseError(dbErr::FileNotFound,
                   QStringLiteral("Es ist keine Datenbank der Versuchsflächen angegeben (Einstellung "
                                  "\"DB_URDA\")."));
    if (const QString kind = otherFileKind(path); !kind.isEmpty())
        raiseError(dbErr::NotADatabase,
                   QStringLiteral("'%1' ist %2, keine Datenbankdatei, und kann nicht gelesen werden.")
                       .arg(shown, kind),
                   path);
    const QFileInfo info(path);
    if (!info.isFile())
        raiseMissingDatabase(shown);
    if (!info.isReadable())
        raiseError(dbErr::FileNotFound,
                   QStringLiteral("Die Datenbank '%1' kann nicht gelesen werden (keine Leseberechtigung).")
                       .arg(shown),
                   path);

    if (!isJetFile(path)) {
        try {
            return Connection::openSqliteFile(path, true);
        } catch (const RuntimeError &error) {
            if (error.number() != dbErr::NotADatabase)
                throw;
            raiseError(dbErr::NotADatabase,
                       QStringLiteral("Die Datei '%1' ist weder eine Jet-Datenbank (.mdb) noch eine "
                                      "SQLite-Datenbank und kann nicht gelesen werden.")
                           .arg(shown),
                       path);
        }
    }

    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqlitePtr db(raw);
    if (rc != SQLITE_OK)
        raiseError(7, QStringLiteral("Nicht genügend Speicher"));
    sqlite3_extended_result_codes(raw, 1);
    // The collation must exist before the copy's tables declare it.
    registerSqlExtensions(raw);
    copyJetDatabase(path, raw, JetTexts::TextKey);
    indexPlotIdentifiers(raw, path);
    // The copy stands for a file the program never writes.
    execOrRaise(raw, "PRAGMA query_only = ON", path);
    return db.release();
}

QString departmentDatabaseProblem()
{
    try {
        FnConnOpenDM(DataEnv1.conndbjq2k);
        return {};
    } catch (const RuntimeError &error) {
        return error.description() + u' '
            + QStringLiteral("Die Datenbank der Versuchsflächen wird in der Einstellungsdatei '%1' unter "
                             "[datenbanken] DB_URDA eingetragen; BI- und TXT-Daten lassen sich auch ohne "
                             "sie importieren.")
                  .arg(QDir::toNativeSeparators(settingsFilePath()));
    }
}
