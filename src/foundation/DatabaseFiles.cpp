#include "foundation/DatabaseFiles.h"

#include "foundation/DataEnv1.h"
#include "platform/Connection.h"
#include "platform/DatabaseErrors.h"
#include "platform/FileErrors.h"
#include "platform/RuntimeError.h"
#include "platform/ScratchFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>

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

// The columns a statement "CREATE TABLE name (column type ..., ..., table constraint)" defines, in its order,
// as the engine names them (without their quotes); none for another statement.
QList<QByteArray> columnsDefinedBy(const QString &statement)
{
    QList<QByteArray> columns;
    qsizetype at = statement.indexOf(u'(');
    if (at < 0)
        return columns;
    // Each definition up to a comma outside parentheses, quotes and comments.
    QStringList definitions;
    QString definition;
    int depth = 0;
    for (++at; at < statement.size(); ++at) {
        const QChar c = statement.at(at);
        if (c == u'-' && statement.mid(at, 2) == QLatin1String("--")) {
            const qsizetype end = statement.indexOf(u'\n', at);
            at = end < 0 ? statement.size() : end;
            definition += u' ';
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            const qsizetype end = statement.indexOf(close, at + 1);
            const qsizetype last = end < 0 ? statement.size() - 1 : end;
            definition += statement.mid(at, last - at + 1);
            at = last;
            continue;
        }
        if (c == u'(') {
            ++depth;
        } else if (c == u')' && depth == 0) {
            definitions.append(definition);
            break;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            definitions.append(definition);
            definition.clear();
            continue;
        }
        definition += c;
    }
    static const QStringList constraints
        = {QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"),
           QStringLiteral("CHECK"), QStringLiteral("FOREIGN")};
    for (const QString &text : std::as_const(definitions)) {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            continue;
        const QChar open = trimmed.at(0);
        QString name;
        if (open == u'"' || open == u'`' || open == u'[') {
            // A quoted name; a doubled quote inside stands for one.
            const QChar close = open == u'[' ? QChar(u']') : open;
            for (qsizetype i = 1; i < trimmed.size(); ++i) {
                if (trimmed.at(i) != close) {
                    name += trimmed.at(i);
                } else if (close != u']' && i + 1 < trimmed.size() && trimmed.at(i + 1) == close) {
                    name += close;
                    ++i;
                } else {
                    break;
                }
            }
        } else {
            qsizetype end = 0;
            while (end < trimmed.size() && !trimmed.at(end).isSpace() && trimmed.at(end) != u'(')
                ++end;
            name = trimmed.left(end);
            if (constraints.contains(name, Qt::CaseInsensitive))
                continue;
        }
        columns.append(name.toUtf8());
    }
    return columns;
}

} // namespace

QStringList databaseTables(DatabaseKind kind)
{
    QStringList tables;
    for (const TableColumns &table : databaseShape(kind))
        tables.append(QString::fromUtf8(table.table));
    return tables;
}

QStringList schemaEntries(Connection &connection)
{
    QStringList entries;
    connection.forEachRow(QStringLiteral("SELECT type, name, tbl_name, sql FROM main.sqlite_master"), {},
                          [&](const Connection::RowView &row) {
                              QStringList entry;
                              for (int c = 0; c < row.columns(); ++c)
                                  entry.append(QString::fromUtf8(row.utf8(c)));
                              entries.append(entry.join(u'\n'));
                          });
    entries.sort();
    return entries;
}

QStringList schemaEntries(DatabaseKind kind)
{
    Connection made;
    made.openInMemory();
    for (const QString &statement : schemaStatements(kind))
        made.execute(statement);
    return schemaEntries(made);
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

const std::vector<TableColumns> &databaseShape(DatabaseKind kind)
{
    // Read once, as the statements are.
    static std::map<DatabaseKind, std::vector<TableColumns>> known;
    if (const auto found = known.find(kind); found != known.end())
        return found->second;
    std::vector<TableColumns> &shape = known[kind];
    for (const QString &statement : schemaStatements(kind))
        if (const QString name = nameIn(statement, QStringLiteral("CREATE"), QStringLiteral("TABLE"));
            !name.isEmpty())
            shape.push_back({name.toUtf8(), columnsDefinedBy(statement)});
    return shape;
}

QStringList missingTables(DatabaseKind kind, Connection &connection)
{
    return connection.schemaGaps(databaseShape(kind)).tables;
}

QString notAProgramDatabase(DatabaseKind kind, Connection &connection)
{
    const SchemaGaps gaps = connection.schemaGaps(databaseShape(kind));
    if (gaps.isEmpty())
        return {};
    const QString shown = QDir::toNativeSeparators(connection.databasePath());
    // (The size is asked only of a file without a table of the program.)
    if (gaps.tables.size() == qsizetype(databaseShape(kind).size())
        && QFileInfo(connection.databasePath()).size() == 0)
        return QStringLiteral(
                   "Die Datenbank '%1' ist leer (0 Byte): sie enthält keine Tabellen des Programms.")
            .arg(shown);
    QStringList missing;
    if (!gaps.tables.isEmpty())
        missing << QStringLiteral("Tabellen (%1)").arg(tableList(gaps.tables));
    if (!gaps.columns.isEmpty())
        missing << QStringLiteral("Spalten (%1)").arg(tableList(gaps.columns));
    return QStringLiteral(
               "Die Datenbank '%1' ist keine Datenbank dieses Programms oder beschädigt: es fehlen %2.")
        .arg(shown, missing.join(QStringLiteral(" und ")));
}

void openOnlyProgramDatabases(Connection &connection, DatabaseKind kind)
{
    connection.setOpeningCheck([kind](Connection &opened) {
        if (const QString refusal = notAProgramDatabase(kind, opened); !refusal.isEmpty())
            raiseError(dbErr::NotADatabase, refusal, opened.databasePath());
    });
}

QString tableList(const QStringList &tables)
{
    constexpr int named = 5;
    if (tables.size() <= named)
        return tables.join(QStringLiteral(", "));
    return QStringList(tables.mid(0, named)).join(QStringLiteral(", "))
        + QStringLiteral(" und %1 weitere").arg(tables.size() - named);
}

namespace {

// The damage databaseDamage tells; raises what keeps the file from being checked.
QString damageFound(DatabaseKind kind, const QString &path, DamageCheck check)
{
    if (QFileInfo(path).size() == 0)
        return QStringLiteral("sie ist leer (0 Byte)");
    SchemaGaps gaps;
    QString damage = damageOfDatabaseFile(path, check, &databaseShape(kind), &gaps);
    if (!damage.isEmpty())
        return damage;
    QStringList missing;
    if (!gaps.tables.isEmpty())
        missing << QStringLiteral("es fehlen Tabellen des Programms: %1").arg(tableList(gaps.tables));
    if (!gaps.columns.isEmpty())
        missing << QStringLiteral("es fehlen Spalten des Programms: %1").arg(tableList(gaps.columns));
    return missing.join(QStringLiteral("; "));
}

} // namespace

QString databaseDamage(DatabaseKind kind, const QString &path, DamageCheck check)
{
    if (!QFileInfo(path).isFile())
        return {};
    QString damage;
    try {
        damage = damageFound(kind, path, check);
    } catch (const RuntimeError &) {
        // Not damage: what keeps the file from being opened is told when the program opens it.
        return {};
    }
    // A file another program holds is left to it (asked only now: the system's table of locks is slow to
    // read).
    if (!damage.isEmpty() && lockedByAnotherProgram(path))
        return {};
    return damage;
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

namespace {

// True when the journal beside the database file holds a unit that did not end: the engine plays it back only
// when its header is there (a finished unit clears it) and the database file is not empty.
bool journalOfAnUnfinishedUnit(const QString &path)
{
    static const QByteArray journalMagic = QByteArray::fromHex("d9d505f920a163d7");
    const QString journal = journalPath(path);
    if (!isPlainFile(journal) || !QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
        return false;
    QFile header(journal);
    return header.open(QIODevice::ReadOnly) && header.read(journalMagic.size()) == journalMagic;
}

} // namespace

QString severalNamesRefusal(DatabaseKind kind, const QString &path)
{
    // One status for both: the number of names and whether the file is mounted alone, which the kernel tells
    // of the file itself (since Linux 5.8) without the table of mounts being read. A file mounted alone (with
    // "mount --bind", by a container) has one link, but a second name where it is mounted from.
    struct statx status = {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_TYPE | STATX_NLINK, &status) != 0
        || !S_ISREG(status.stx_mode))
        return {};
    const bool mountedAlone
        = (status.stx_attributes_mask & status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    if (!mountedAlone && status.stx_nlink < 2)
        return {};
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    // (A link leads to the file whose names count, beside which its journal lies.)
    const QString file = QDir::toNativeSeparators(info.canonicalFilePath());
    const QString what = mountedAlone
        ? QStringLiteral(
            "eine eigens eingehängte Datei (ein Einhängepunkt, etwa von „mount --bind“ oder einem "
            "Container): dieselbe Datei hat auch dort einen Namen, woher sie eingehängt ist")
        : QStringLiteral("eine Datei mit %1 Namen (feste Verknüpfungen)").arg(status.stx_nlink);
    QString text = info.isSymLink()
        ? QStringLiteral("Die Datenbank '%1' ist eine Verknüpfung auf '%2', %3").arg(shown, file, what)
        : QStringLiteral("Die Datenbank '%1' ist %2").arg(shown, what);
    text += QStringLiteral("; ZEF öffnet sie nicht. Bricht ein Speichern ab, bleibt seine Journaldatei neben "
                           "dem Namen, unter dem es lief: unter einem anderen Namen erschiene die Datenbank "
                           "halb gespeichert, und das Journal nähme später auch zurück, was dort inzwischen "
                           "gespeichert wurde.\n\n");
    const QString unmount
        = QStringLiteral("die Einhängung von '%1' aufheben (oder vom Verwalter des Rechners "
                         "oder in der Einrichtung des Containers aufheben lassen)")
              .arg(file);
    const bool journalHere = journalOfAnUnfinishedUnit(path);
    // The working database is the program's scratch copy, made again empty where it is missing: a folder
    // needs neither this file nor a copy of it. Where its journal lies beside this name, this name keeps the
    // file (whose start plays the journal back) and the other folders make their own.
    if (kind == DatabaseKind::Working) {
        QString remedy;
        if (mountedAlone)
            remedy = unmount
                + QStringLiteral(", die Datei, die dann unter dem Namen '%1' liegt, entfernen").arg(file);
        else if (journalHere)
            remedy
                = QStringLiteral("die anderen Namen der Datei entfernen (dort legt ZEF die Arbeitsdatenbank "
                                 "beim nächsten Start leer neu an)");
        else
            remedy = QStringLiteral("den Namen '%1' entfernen (die Datei bleibt unter ihren anderen Namen)")
                         .arg(shown);
        return text
            + QStringLiteral("Die Arbeitsdatenbank hält nur eine Abschrift des geöffneten Feldes und braucht "
                             "keine Kopie: wo sie fehlt, legt ZEF sie beim Start leer neu an. Bitte %1 und "
                             "ZEF dann erneut starten.")
                  .arg(remedy);
    }
    if (journalHere) {
        const QString journal
            = QStringLiteral("Neben '%1' liegt die Journaldatei '%2' eines abgebrochenen Speicherns, "
                             "die nur unter diesem Namen zurückgespielt wird. ")
                  .arg(file, QDir::toNativeSeparators(journalPath(path)));
        if (!mountedAlone)
            return text + journal
                + QStringLiteral("Bitte diesen Namen behalten, die anderen Namen der Datei durch symbolische "
                                 "Verknüpfungen auf '%1' ersetzen und ZEF dann erneut starten.")
                      .arg(file);
        // Its pages are the file's wherever it lies: beside the file's name at its place, the start there
        // checks it and plays it back.
        return text + journal
            + QStringLiteral(
                  "Bitte sie neben die Datei an den Ort legen, woher sie eingehängt ist (unter deren "
                  "Namen mit „-journal“), dann %1 und statt ihrer den Ordner der Datei einhängen "
                  "oder '%2' durch eine symbolische Verknüpfung auf die Datei an ihrem Ort "
                  "ersetzen, die zu der einen Datei und ihrem einen Journal führt, und ZEF dann "
                  "erneut starten.")
                  .arg(unmount, file);
    }
    // The journal of a save cut short may lie beside another name, which this program cannot see: a copy
    // of the file would keep it half stored for good. Only a link to the name beside the journal is sound.
    const QString copyAfterwards = QStringLiteral(" Eine eigene Kopie für diesen Datenordner erst danach "
                                                  "anlegen, aus der Datei, die ZEF so geöffnet "
                                                  "hat.");
    if (!mountedAlone)
        return text
            + QStringLiteral("Neben einem anderen Namen der Datei kann die Journaldatei eines abgebrochenen "
                             "Speicherns liegen, ohne die die Datei halb gespeichert ist, und eine Kopie von "
                             "ihr wäre es auch. Bitte von den Namen der Datei den behalten, neben dem eine "
                             "Journaldatei (sein Name mit „-journal“) liegt, oder, liegt neben keinem eine, "
                             "einen beliebigen, jeden anderen durch eine symbolische Verknüpfung auf ihn "
                             "ersetzen, die zu der einen Datei und ihrem einen Journal führt, und ZEF dann "
                             "erneut starten.")
            + copyAfterwards;
    return text
        + QStringLiteral(
              "Neben ihrem Namen an dem Ort, woher sie eingehängt ist, kann die Journaldatei eines "
              "abgebrochenen Speicherns liegen, ohne die die Datei halb gespeichert ist, und eine "
              "Kopie von ihr wäre es auch. Bitte %1 und statt ihrer den Ordner der Datei einhängen "
              "oder '%2' durch eine symbolische Verknüpfung auf die Datei an ihrem Ort ersetzen, "
              "die zu der einen Datei und ihrem einen Journal führt, und ZEF dann erneut starten.")
              .arg(unmount, file)
        + copyAfterwards;
}

namespace {

// The folders of the copies a journal is checked at.
const QString journalCheckPrefix = QStringLiteral("zef-kopie-");

// Where a journal is checked at a copy: TMPDIR as the user set it (Qt's temporary path is empty for one that
// names no folder, which would put the copy into the working folder, the root folder for a program started
// from there), else /tmp.
QString journalCheckFolder()
{
    QString folder = qEnvironmentVariable("TMPDIR");
    if (folder.isEmpty())
        folder = QStringLiteral("/tmp");
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

void clearCopiesOfKilledStarts()
{
    ScratchFolder::clearAbandoned(journalCheckFolder(), journalCheckPrefix);
}

QString setAsideStrayJournal(DatabaseKind kind, const QString &path)
{
    // No other program may hold the file (whose journal it may be).
    const QString journal = journalPath(path);
    if (!journalOfAnUnfinishedUnit(path) || lockedByAnotherProgram(path))
        return {};
    // Played back in a copy first. Where no copy can be made or checked (the temporary folder full or too
    // small), it is not played back at all: the engine would play it back unchecked at the opening.
    const QString temporaryFolder = journalCheckFolder();
    const QString shownFolder = QDir::toNativeSeparators(temporaryFolder);
    // What to do where the folder has no room (the copy or its playback did not fit).
    const QString makeRoom = QStringLiteral("Bitte im temporären Ordner Platz schaffen");
    const auto cannotCheck = [&](const QString &why, const QString &remedy) {
        raiseError(
            dbErr::DiskError,
            QStringLiteral("Neben der Datenbank '%1' liegt die Journaldatei '%2', die beim Öffnen in die "
                           "Datenbank zurückgespielt würde. Ob sie zu ihr gehört, prüft ZEF vorher an einer "
                           "Kopie im temporären Ordner '%3'; das ist nicht möglich: %4. Die Datenbank wird "
                           "nicht geöffnet, und beide Dateien bleiben, wie sie sind. %5 oder mit der "
                           "Umgebungsvariablen TMPDIR einen Ordner nennen, in dem ZEF schreiben darf und "
                           "genug Platz ist, und ZEF dann erneut starten.")
                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(journal), shownFolder, why,
                     remedy),
            path);
    };
    // (A start killed while it checks leaves the folder, which the next start clears.)
    const ScratchFolder copies(temporaryFolder, journalCheckPrefix);
    if (!copies.isValid()) {
        // The folder made where it is missing, opened or made writable where it is closed to this user, given
        // room where it is full.
        const QString inside = QDir(temporaryFolder).filePath(QStringLiteral("zef-kopie"));
        const std::optional<NamedFileCause> cause = fileWriteFailureCause(inside);
        QString remedy = makeRoom;
        switch (cause ? cause->cause : FileCause::DiskFull) {
        case FileCause::FolderMissing:
            remedy = QStringLiteral("Bitte den temporären Ordner '%1' anlegen").arg(shownFolder);
            break;
        case FileCause::FolderNotEnterable:
        case FileCause::OwnFolderNotEnterable:
            remedy = QStringLiteral("Bitte diesem Benutzer erlauben, den Ordner '%1' zu betreten (das darf "
                                    "sein Besitzer oder der Verwalter des Rechners)")
                         .arg(cause->whose);
            break;
        case FileCause::NoPermissionInFolder:
            remedy = QStringLiteral("Bitte diesem Benutzer das Schreiben im temporären Ordner erlauben (das "
                                    "darf sein Besitzer oder der Verwalter des Rechners)");
            break;
        case FileCause::ReadOnlyDisk:
            remedy = QStringLiteral("Bitte den Datenträger des temporären Ordners beschreibbar einhängen");
            break;
        default:
            break;
        }
        cannotCheck(fileWriteFailureReason(inside), remedy);
    }
    const QString copy = copies.filePath(QFileInfo(path).fileName());
    QString failure = copyFileTo(path, copy);
    if (failure.isEmpty())
        failure = copyFileTo(journal, journalPath(copy));
    if (!failure.isEmpty())
        cannotCheck(failure, makeRoom);
    QString damage;
    try {
        damage = damageFound(kind, copy, DamageCheck::EveryIndex);
    } catch (const RuntimeError &e) {
        // What the engine met, without the name of the copy, which the message names already.
        QString why = e.description();
        const QString opening = QStringLiteral("Die Datenbank '%1' kann nicht geöffnet werden: ")
                                    .arg(QDir::toNativeSeparators(copy));
        if (why.startsWith(opening))
            why.remove(0, opening.size());
        if (why.endsWith(u'.'))
            why.chop(1);
        cannotCheck(
            QStringLiteral("die Journaldatei lässt sich in der Kopie nicht zurückspielen (%1)").arg(why),
            makeRoom);
    }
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

QString renewWorkingDatabase(const QString &path, DamageCheck check)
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
        // A journal still beside the name belongs to the file that is gone: beside the new one, the engine
        // would play it back into it and bring back pages of the old.
        const QString journal = journalPath(path);
        QString journalSetAside;
        if (QFileInfo::exists(journal) || QFileInfo(journal).isSymLink()) {
            const QString aside = asideName(journal, QStringLiteral(".fremd-"), {});
            if (!QFile::rename(journal, aside))
                raiseError(
                    dbErr::DiskError,
                    QStringLiteral("Die Arbeitsdatenbank '%1' fehlt, und die Journaldatei '%2' neben ihrem "
                                   "Namen lässt sich nicht beiseitelegen: %3. Bitte '%2' entfernen und das "
                                   "Programm erneut starten.")
                        .arg(shown, QDir::toNativeSeparators(journal), fileWriteFailureReason(aside)),
                    path);
            journalSetAside
                = QStringLiteral(" Ihre Journaldatei '%1', die noch neben dem Namen lag, wurde unter "
                                 "dem Namen '%2' beiseitegelegt.")
                      .arg(QDir::toNativeSeparators(journal), QDir::toNativeSeparators(aside));
        }
        makeAgain(QStringLiteral("fehlt"));
        return QStringLiteral(
                   "Die Arbeitsdatenbank '%1' fehlte; sie wurde leer neu angelegt.%2 Bitte ein Feld "
                   "öffnen (\"Datei öffnen...\").")
            .arg(shown, journalSetAside);
    }
    if (!isPlainFile(path))
        return {};
    const QString damage = databaseDamage(DatabaseKind::Working, path, check);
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
        const int waits = connection.lockWait();
        connection.setLockWait(0);
        bool built = false;
        try {
            Transaction unit(connection);
            for (const QString &sql : statements)
                connection.execute(sql);
            unit.commit();
            built = true;
        } catch (const RuntimeError &) {
            // (The unit is rolled back as it ends.)
        }
        connection.setLockWait(waits);
        return built;
    } catch (const RuntimeError &) {
        return false;
    }
}
