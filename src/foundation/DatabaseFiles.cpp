#include "foundation/DatabaseFiles.h"

#include "foundation/DataEnv1.h"
#include "platform/Connection.h"
#include "platform/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <map>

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

namespace {

// The statements of the schema, each without its semicolon and without the comment lines, read once: the
// start checks every database against them.
const QStringList &schemaStatements(DatabaseKind kind)
{
    static std::map<DatabaseKind, QStringList> statements;
    const auto known = statements.find(kind);
    if (known != statements.end())
        return known->second;
    QString text;
    for (const QString &line : databaseSchema(kind).split(u'\n'))
        if (!line.trimmed().startsWith(QLatin1String("--")))
            text += line + u'\n';
    QStringList &list = statements[kind];
    for (const QString &statement : text.split(u';'))
        if (!statement.trimmed().isEmpty())
            list.append(statement.trimmed());
    return list;
}

// The words of a statement, split at blanks and before "(", until its n-th word (without quotes).
QStringList leadingWords(const QString &statement, int n)
{
    QStringList words;
    qsizetype at = 0;
    while (words.size() < n && at < statement.size()) {
        while (at < statement.size() && statement.at(at).isSpace())
            ++at;
        qsizetype end = at;
        while (end < statement.size() && !statement.at(end).isSpace() && statement.at(end) != u'(')
            ++end;
        if (end == at)
            break;
        words.append(statement.mid(at, end - at).remove(u'"'));
        at = end;
    }
    return words;
}

// The name a statement "<first> <second> [<if> ...] name" gives, when it begins so; "UNIQUE" is passed over
// before INDEX, and "IF NOT EXISTS" / "IF EXISTS" before the name.
QString nameIn(const QString &statement, const QString &first, const QString &second)
{
    QStringList words = leadingWords(statement, 7);
    if (words.size() > 2 && words.at(1).compare(QLatin1String("UNIQUE"), Qt::CaseInsensitive) == 0)
        words.removeAt(1);
    if (words.size() < 3 || words.at(0).compare(first, Qt::CaseInsensitive) != 0
        || words.at(1).compare(second, Qt::CaseInsensitive) != 0)
        return {};
    qsizetype name = 2;
    if (words.at(2).compare(QLatin1String("IF"), Qt::CaseInsensitive) == 0)
        name
            = words.size() > 3 && words.at(3).compare(QLatin1String("NOT"), Qt::CaseInsensitive) == 0 ? 5 : 4;
    return words.value(name);
}

} // namespace

QStringList databaseTables(DatabaseKind kind)
{
    QStringList tables;
    for (const QString &statement : schemaStatements(kind))
        if (const QString name = nameIn(statement, QStringLiteral("CREATE"), QStringLiteral("TABLE"));
            !name.isEmpty())
            tables.append(name);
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
    QString text = sql.simplified();
    const QLatin1String ifNotExists("IF NOT EXISTS ");
    for (const QLatin1String head : {QLatin1String("CREATE INDEX "), QLatin1String("CREATE UNIQUE INDEX ")})
        if (text.startsWith(head, Qt::CaseInsensitive)
            && QStringView(text).mid(head.size()).startsWith(ifNotExists, Qt::CaseInsensitive))
            text.remove(head.size(), ifNotExists.size());
    return text;
}

} // namespace

std::vector<SchemaIndex> schemaIndexes(DatabaseKind kind)
{
    std::vector<SchemaIndex> indexes;
    const auto named = [&](const QString &name) {
        return std::find_if(indexes.begin(), indexes.end(), [&](const SchemaIndex &index) {
            return index.name.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    for (const QString &statement : schemaStatements(kind)) {
        if (const QString dropped = nameIn(statement, QStringLiteral("DROP"), QStringLiteral("INDEX"));
            !dropped.isEmpty()) {
            if (const auto earlier = named(dropped); earlier != indexes.end())
                indexes.erase(earlier);
            continue;
        }
        const QString name = nameIn(statement, QStringLiteral("CREATE"), QStringLiteral("INDEX"));
        if (name.isEmpty())
            continue;
        const SchemaIndex index {name, statement};
        if (const auto earlier = named(name); earlier != indexes.end())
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
