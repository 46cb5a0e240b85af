#include "foundation/DatabaseFiles.h"

#include "foundation/DataEnv1.h"
#include "platform/Connection.h"
#include "platform/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace {

QString schemaFile(const QString &name)
{
    QFile file(QStringLiteral(":/schema/") + name);
    if (!file.open(QIODevice::ReadOnly))
        raiseError(vbErr::InternalError, QStringLiteral("Die Tabellenbeschreibung '%1' fehlt.").arg(name));
    return QString::fromUtf8(file.readAll());
}

} // namespace

static void loadSchemaResources()
{
    // The resources live in a static library: name them so the linker keeps them.
    Q_INIT_RESOURCE(schema);
}

QString databaseSchema(DatabaseKind kind)
{
    loadSchemaResources();
    switch (kind) {
    case DatabaseKind::Project:
        return schemaFile(QStringLiteral("field_tables.sql")) + u'\n'
            + schemaFile(QStringLiteral("project.sql"));
    case DatabaseKind::Working:
        return schemaFile(QStringLiteral("field_tables.sql")) + u'\n'
            + schemaFile(QStringLiteral("working.sql"));
    case DatabaseKind::Inventory:
        return schemaFile(QStringLiteral("inventory.sql"));
    case DatabaseKind::Department:
        return schemaFile(QStringLiteral("department.sql"));
    }
    return {};
}

QStringList databaseTables(DatabaseKind kind)
{
    static const QRegularExpression createTable(QStringLiteral(R"re(CREATE\s+TABLE\s+"?([^\s("]+))re"),
                                                QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (const QRegularExpressionMatch &m : createTable.globalMatch(databaseSchema(kind)))
        tables.append(m.captured(1));
    return tables;
}

void createEmptyDatabase(DatabaseKind kind, const QString &path)
{
    createDatabaseFile(path, databaseSchema(kind));
}

QStringList createMissingDatabases(const QString &folder)
{
    QStringList written;
    for (auto [kind, name] :
         {std::pair {DatabaseKind::Project, dbZEFFileName}, std::pair {DatabaseKind::Working, dbtZEFFileName},
          std::pair {DatabaseKind::Inventory, dbBIFileName}}) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo::exists(path))
            continue;
        createEmptyDatabase(kind, path);
        written.append(path);
    }
    return written;
}

namespace {

// An index's statement as the engine keeps it in the schema table (which drops "IF NOT EXISTS"), with
// runs of blanks and line breaks as one blank: two statements of the same index compare equal.
QString comparableIndexSql(const QString &sql)
{
    static const QRegularExpression ifNotExists(
        QStringLiteral(R"re(^CREATE (UNIQUE )?INDEX IF NOT EXISTS )re"),
        QRegularExpression::CaseInsensitiveOption);
    return sql.simplified().replace(ifNotExists, QStringLiteral("CREATE \\1INDEX "));
}

} // namespace

std::vector<SchemaIndex> schemaIndexes(DatabaseKind kind)
{
    static const QRegularExpression comment(QStringLiteral("--[^\\n]*"));
    static const QRegularExpression statement(
        QStringLiteral(
            R"re((CREATE\s+(?:UNIQUE\s+)?INDEX\s+(?:IF\s+NOT\s+EXISTS\s+)?"?([^\s("]+)"?\s+ON\s[^;]*))re"
            R"re(|DROP\s+INDEX\s+(?:IF\s+EXISTS\s+)?"?([^\s;"]+))re"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<SchemaIndex> indexes;
    const auto named = [&](const QString &name) {
        return std::find_if(indexes.begin(), indexes.end(), [&](const SchemaIndex &index) {
            return index.name.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    const QString schema = databaseSchema(kind).remove(comment);
    for (const QRegularExpressionMatch &m : statement.globalMatch(schema)) {
        if (m.capturedLength(1) == 0) {
            if (const auto dropped = named(m.captured(3)); dropped != indexes.end())
                indexes.erase(dropped);
            continue;
        }
        const SchemaIndex index {m.captured(2), m.captured(1).trimmed()};
        if (const auto earlier = named(index.name); earlier != indexes.end())
            *earlier = index;
        else
            indexes.push_back(index);
    }
    return indexes;
}

bool addMissingIndexes(Connection &connection, DatabaseKind kind)
{
    try {
        QHash<QString, QString> present; // by the name in lower case
        const Connection::Rows rows = connection.fetchAll(QStringLiteral(
            "SELECT name, sql FROM main.sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
        for (std::size_t i = 0; i + 1 < rows.cells.size(); i += 2)
            present.insert(rows.cells[i].text().toLower(), comparableIndexSql(rows.cells[i + 1].text()));
        QStringList statements;
        for (const SchemaIndex &index : schemaIndexes(kind)) {
            const auto found = present.constFind(index.name.toLower());
            if (found != present.cend() && *found == comparableIndexSql(index.sql))
                continue;
            if (found != present.cend())
                statements << QStringLiteral("DROP INDEX main.") + quotedSqlName(index.name);
            statements << index.sql;
        }
        if (statements.isEmpty())
            return true;
        // Another program's lock is not waited for (the next start tries again): the start goes on at once.
        const qint64 waits = connection.fetchAll(QStringLiteral("PRAGMA busy_timeout")).cells.at(0).integer();
        connection.execute(QStringLiteral("PRAGMA busy_timeout = 0"));
        bool built = false;
        try {
            Transaction unit(connection, Transaction::Begin::Immediate);
            for (const QString &sql : statements)
                connection.execute(sql);
            unit.commit();
            built = true;
        } catch (const RuntimeError &) {
            // (The unit is rolled back as it ends.)
        }
        connection.execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(waits));
        return built;
    } catch (const RuntimeError &) {
        return false;
    }
}
