#include "foundation/DepartmentDatabase.h"

#include "foundation/ModDatManag.h"
#include "foundation/modAdoFM.h"
#include "platform/Connection.h"
#include "platform/DatabaseErrors.h"
#include "platform/JetReader.h"
#include "platform/ProgramInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// The tables that carry the column IDFeld (the plot tables; the project's tables of the same names
// lack it).
QStringList tablesWithPlotId(Connection &db)
{
    const Connection::Rows rows = db.fetchAll(
        QStringLiteral("SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND EXISTS (SELECT 1 FROM "
                       "pragma_table_info(m.name) p WHERE p.name = 'IDFeld' COLLATE NOCASE)"));
    QStringList tables;
    for (const SqlValue &name : rows.cells)
        tables.append(name.text());
    return tables;
}

// Every query of the import selects one plot by IDFeld; the Jet file's own indexes are not copied.
void indexPlotIdentifiers(Connection &db)
{
    const QStringList tables = tablesWithPlotId(db);
    for (qsizetype i = 0; i < tables.size(); ++i) {
        QString table = tables[i];
        table.replace(u'"', QStringLiteral("\"\""));
        db.execute(QStringLiteral("CREATE INDEX \"jq_IDFeld_%1\" ON \"%2\" (IDFeld)").arg(i).arg(table));
    }
}

// An empty file, another program's database or a Jet file of other tables opens like the department's;
// without the plot tables it is refused at once, naming the file, instead of failing at the first query.
void requirePlotTables(Connection &db, const QString &path)
{
    const QStringList present = tablesWithPlotId(db);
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
    Connection file;
    file.setDatabasePath(path);
    file.adoptHandle(readDepartmentFile(path, readOnly));
    requirePlotTables(file, path);
    return file.releaseHandle();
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
    if (!info.isReadable()) {
        const std::optional<NamedFileCause> cause = unreadableFileCause(path);
        throw unopenableDatabase(dbErr::FileNotFound, path,
                                 cause ? cause->cause : FileCause::NoPermissionToRead,
                                 cause ? cause->whose : userName(info.ownerId()));
    }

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

    Connection copy;
    // The layer's collation, registered on opening, must exist before the copy's tables declare it.
    copy.openInMemory();
    copyJetDatabase(path, copy.handle(), JetTexts::TextKey);
    indexPlotIdentifiers(copy);
    // The copy stands for a file the program never writes.
    copy.execute(QStringLiteral("PRAGMA query_only = ON"));
    return copy.releaseHandle();
}

QString departmentDatabaseProblem(Connection &conndbjq2k)
{
    try {
        FnConnOpenDM(conndbjq2k);
        return {};
    } catch (const RuntimeError &error) {
        // Another program's lock is no missing database: the trap tells it, and what to do.
        if (error.number() == dbErr::Locked)
            throw;
        return error.description() + u' '
            + QStringLiteral("Die Datenbank der Versuchsflächen wird in der Einstellungsdatei '%1' unter "
                             "[datenbanken] DB_URDA eingetragen; BI- und TXT-Daten lassen sich auch ohne "
                             "sie importieren.")
                  .arg(QDir::toNativeSeparators(settingsFilePath()));
    }
}
