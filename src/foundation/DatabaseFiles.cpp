#include "foundation/DatabaseFiles.h"

#include "foundation/DataEnv1.h"
#include "platform/Connection.h"
#include "platform/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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
