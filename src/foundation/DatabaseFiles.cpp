#include "foundation/DatabaseFiles.h"

#include "foundation/DataEnv1.h"
#include "platform/Connection.h"
#include "platform/DatabaseErrors.h"
#include "platform/FileErrors.h"
#include "platform/RuntimeError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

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

QStringList missingTables(DatabaseKind kind, Connection &connection)
{
    QStringList missing;
    for (const QString &table : databaseTables(kind))
        if (!connection.tableExists(table))
            missing.append(table);
    return missing;
}

QString tableList(const QStringList &tables)
{
    constexpr int named = 5;
    if (tables.size() <= named)
        return tables.join(QStringLiteral(", "));
    return QStringList(tables.mid(0, named)).join(QStringLiteral(", "))
        + QStringLiteral(" und %1 weitere").arg(tables.size() - named);
}

QString databaseDamage(DatabaseKind kind, const QString &path, bool thorough)
{
    const QFileInfo file(path);
    // (A file another program holds cannot be checked now; waiting for it would only delay the message
    // about that program.)
    if (!file.isFile() || lockedByAnotherProgram(path))
        return {};
    if (file.size() == 0)
        return QStringLiteral("sie ist leer (0 Byte)");
    try {
        if (const QString finding = damageOfDatabaseFile(path, thorough); !finding.isEmpty())
            return finding;
        Connection probe;
        probe.setDatabasePath(path);
        probe.open();
        if (const QStringList missing = missingTables(kind, probe); !missing.isEmpty())
            return QStringLiteral("es fehlen Tabellen des Programms: %1").arg(tableList(missing));
    } catch (const RuntimeError &) {
        // Not damage: what keeps the file from being opened is told when the program opens it.
    }
    return {};
}

namespace {

// A name beside `path` for a file set aside: the name with `mark` and the time, unused yet.
QString asideName(const QString &path, const QString &mark, const QString &suffix)
{
    const QString stem
        = path + mark + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem + suffix;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = stem + QStringLiteral("-%1").arg(n) + suffix;
    return name;
}

bool isPlainFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

} // namespace

QString setAsideStrayJournal(DatabaseKind kind, const QString &path)
{
    // The engine plays a journal back only when its header is there (a finished unit clears it), the
    // database file is not empty and no other program holds the file (whose journal it may be).
    static const QByteArray journalMagic = QByteArray::fromHex("d9d505f920a163d7");
    const QString journal = journalPath(path);
    if (!isPlainFile(journal) || !QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
        return {};
    QFile header(journal);
    if (!header.open(QIODevice::ReadOnly) || header.read(journalMagic.size()) != journalMagic)
        return {};
    header.close();
    if (lockedByAnotherProgram(path))
        return {};
    // Played back in a copy; where no copy can be made, the engine plays it back as it always does.
    QTemporaryDir copies;
    const QString copy = copies.filePath(QFileInfo(path).fileName());
    if (!copies.isValid() || !QFile::copy(path, copy) || !QFile::copy(journal, journalPath(copy)))
        return {};
    const QString damage = databaseDamage(kind, copy, true);
    if (damage.isEmpty())
        return {};
    const QString aside = asideName(journal, QStringLiteral(".fremd-"), {});
    const QString found = QStringLiteral("Neben der Datenbank '%1' lag eine Journaldatei, die nicht zu ihr "
                                         "gehört: zurückgespielt hätte sie die Datenbank beschädigt (%2). ")
                              .arg(QDir::toNativeSeparators(path), damage);
    if (!QFile::rename(journal, aside))
        raiseError(dbErr::DiskError,
                   found
                       + QStringLiteral("Sie lässt sich nicht beiseitelegen (%1); die Datenbank wird nicht "
                                        "geöffnet. Bitte '%2' entfernen und das Programm erneut starten.")
                             .arg(fileWriteFailureReason(aside), QDir::toNativeSeparators(journal)),
                   path);
    return found
        + QStringLiteral("Sie wurde unter dem Namen '%1' beiseitegelegt; die Datenbank ist unverändert.")
              .arg(QDir::toNativeSeparators(aside));
}

QString renewWorkingDatabase(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo file(path);
    // The new file, or what keeps it from being written.
    const auto makeAgain = [&](const QString &what) {
        try {
            createEmptyDatabase(DatabaseKind::Working, path);
        } catch (const RuntimeError &) {
            raiseError(dbErr::DiskError,
                       QStringLiteral("Die Arbeitsdatenbank '%1' %2 und lässt sich nicht neu anlegen: %3.")
                           .arg(shown, what, fileWriteFailureReason(path)),
                       path);
        }
    };
    if (!file.exists() && !file.isSymLink()) {
        makeAgain(QStringLiteral("fehlt"));
        return QStringLiteral("Die Arbeitsdatenbank '%1' fehlte; sie wurde leer neu angelegt. Bitte ein Feld "
                              "öffnen (\"Datei öffnen...\").")
            .arg(shown);
    }
    if (!isPlainFile(path))
        return {};
    const QString damage = databaseDamage(DatabaseKind::Working, path);
    if (damage.isEmpty())
        return {};
    // The journal goes with the file: beside the new one it would be played back into it.
    const QString aside = asideName(file.absolutePath() + u'/' + file.completeBaseName(),
                                    QStringLiteral(".beschaedigt-"), u'.' + file.suffix());
    const QString journal = journalPath(path);
    const bool withJournal = QFileInfo::exists(journal) || QFileInfo(journal).isSymLink();
    auto cannotSetAside = [&](const QString &name) {
        raiseError(dbErr::DiskError,
                   QStringLiteral("Die Arbeitsdatenbank '%1' ist beschädigt (%2), und '%3' lässt sich nicht "
                                  "beiseitelegen: %4.")
                       .arg(shown, damage, QDir::toNativeSeparators(name), fileWriteFailureReason(name)),
                   path);
    };
    if (withJournal && !QFile::rename(journal, journalPath(aside)))
        cannotSetAside(journal);
    if (!QFile::rename(path, aside)) {
        if (withJournal)
            QFile::rename(journalPath(aside), journal);
        cannotSetAside(path);
    }
    makeAgain(QStringLiteral("ist beschädigt (%1), wurde unter dem Namen '%2' beiseitegelegt")
                  .arg(damage, QDir::toNativeSeparators(aside)));
    return QStringLiteral("Die Arbeitsdatenbank '%1' ist beschädigt (%2). Sie wurde unter dem Namen '%3' "
                          "beiseitegelegt und leer neu angelegt; bitte das Feld erneut öffnen (\"Datei "
                          "öffnen...\").")
        .arg(shown, damage, QDir::toNativeSeparators(aside));
}
