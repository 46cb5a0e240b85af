// The program folder without databases (the user's data folder at an installed program's first start, a new
// folder named by ZEF_HOME) gets the three, copied from the prepared ones and checked, whole or not at all,
// also when a start is killed half-way (a real process) or two start at once; a folder with databases is
// taken as it is. What stands where the folder belongs, a damaged installation and a full disk are told with
// their cause and what to do.
#include "common/DatabaseTestSupport.h"
#include "common/SmallDisks.h"
#include "common/TestSupport.h"

#include "database/DemoData.h"
#include "database/UserDataFolder.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/modAdoFM.h"
#include "platform/Connection.h"
#include "platform/DialogService.h"
#include "platform/ProgramFolderLock.h"
#include "platform/ProgramInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList fieldsIn(const QString &folder)
{
    Connection project(QStringLiteral("ConndbZEF"));
    project.setDatabasePath(QDir(folder).filePath(dbZEFFileName));
    project.open();
    QStringList fields;
    project.forEachRow(
        QStringLiteral("SELECT KeyFeld FROM Feld ORDER BY KeyFeld"), {},
        [&](const Connection::RowView &row) { fields.append(QString::fromUtf8(row.utf8(0))); });
    return fields;
}

// The folder holds the three databases, each sound, and the project database the two demo fields.
void expectWhole(const QString &folder)
{
    for (auto [kind, name] :
         {std::pair {DatabaseKind::Project, dbZEFFileName}, std::pair {DatabaseKind::Working, dbtZEFFileName},
          std::pair {DatabaseKind::Inventory, dbBIFileName}}) {
        const QString path = QDir(folder).filePath(name);
        ASSERT_TRUE(QFileInfo(path).isFile()) << qPrintable(path);
        EXPECT_EQ(databaseDamage(kind, path, DamageCheck::EveryIndex), QString()) << qPrintable(path);
    }
    EXPECT_EQ(fieldsIn(folder), (QStringList {mixedForestKey, selectionForestKey}));
}

// What lies in a folder, hidden entries too.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

int permissions(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(nicht lesbar)");
}

// Prepared databases whose project database is a named pipe: a start that copies it waits there, half-way
// through setting the folder up, until the test has sent the whole file through the pipe, or kills it.
class WaitingPreparedDatabases
{
public:
    WaitingPreparedDatabases()
    {
        const QDir prepared(preparedDatabasesDir());
        for (const QString &name : {dbtZEFFileName, dbBIFileName})
            QFile::copy(prepared.filePath(name), m_dir.filePath(name));
        m_pipe = m_dir.filePath(dbZEFFileName);
        m_ready = ::mkfifo(QFile::encodeName(m_pipe).constData(), 0600) == 0;
        QFile file(prepared.filePath(dbZEFFileName));
        m_ready = m_ready && file.open(QIODevice::ReadOnly);
        m_bytes = file.readAll();
    }
    ~WaitingPreparedDatabases()
    {
        if (m_writer >= 0)
            ::close(m_writer);
    }
    bool ready() const { return m_ready; }
    QString path() const { return m_dir.path(); }
    // Waits until a start reads the pipe and sends it the first half of the file.
    bool sendHalf()
    {
        if (!waitFor([&] {
                m_writer = ::open(QFile::encodeName(m_pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                return m_writer >= 0;
            }))
            return false;
        ::fcntl(m_writer, F_SETFL, 0);
        return send(m_bytes.left(m_bytes.size() / 2));
    }
    // Sends the rest, and the end of the file.
    bool sendRest()
    {
        const bool sent = send(m_bytes.mid(m_bytes.size() / 2));
        ::close(m_writer);
        m_writer = -1;
        return sent;
    }

private:
    bool send(const QByteArray &bytes)
    {
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t written = ::write(m_writer, bytes.constData() + done, size_t(bytes.size() - done));
            if (written <= 0)
                return false;
            done += written;
        }
        return true;
    }

    QTemporaryDir m_dir;
    QString m_pipe;
    QByteArray m_bytes;
    int m_writer = -1;
    bool m_ready = false;
};

// A start of another program setting the folder up: 10 when it filled it, 11 when it found it, 3 when it
// failed.
pid_t startSettingUp(const QString &folder, const QString &prepared)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Without the test's descriptors: a write end of the waiting pipe held here would keep the start
        // that reads it from ever seeing the end of the file.
        ::close_range(3, ~0U, 0);
        int code = 3;
        try {
            code = setUpProgramFolder(folder, prepared, true) == FolderSetUp::Found ? 11 : 10;
        } catch (...) { }
        ::_exit(code);
    }
    return child;
}

int exitOf(pid_t child)
{
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the process waits for a lock of the system (its line in /proc/locks begins with "->").
bool waitsForALock(pid_t process)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() > 5 && words[1] == "->" && words[2] == "FLOCK"
            && words[5] == QByteArray::number(process))
            return true;
    }
    return false;
}

// Every row of every table of a database, each as the text of its values with their types, sorted: two
// databases with the same list hold the same rows, to the last bit of every number.
QStringList everyRow(const QString &path, DatabaseKind kind)
{
    Connection database;
    database.setDatabasePath(path);
    database.open();
    QStringList rows;
    for (const QString &table : databaseTables(kind))
        database.forEachRow(QStringLiteral("SELECT * FROM %1").arg(quotedSqlName(table)), {},
                            [&](const Connection::RowView &row) {
                                QString text = table;
                                for (int c = 0; c < row.columns(); ++c) {
                                    switch (row.type(c)) {
                                    case SqlValue::Type::Null:
                                        text += QStringLiteral("|null");
                                        break;
                                    case SqlValue::Type::Integer:
                                        text += QStringLiteral("|i%1").arg(row.integer(c));
                                        break;
                                    case SqlValue::Type::Real:
                                        text += QStringLiteral("|r%1").arg(row.real(c), 0, 'g', 17);
                                        break;
                                    default:
                                        text += QStringLiteral("|t") + QString::fromUtf8(row.utf8(c));
                                        break;
                                    }
                                }
                                rows.append(text);
                            });
    rows.sort();
    return rows;
}

QString inTheWayMessage(const QString &path, const QString &kind)
{
    return QStringLiteral(
               "Wo der Ordner „%1“ hingehört, liegt %2. Bitte „%1“ umbenennen oder an einen anderen "
               "Ort verschieben und ZEF erneut starten.")
        .arg(path, kind);
}

} // namespace

TEST(UserDataFolder, TheFirstStartMakesItWholeForTheUserAloneAndLaterOnesLeaveItAsItIs)
{
    QTemporaryDir home;
    const QString parent = QDir(home.path()).filePath(QStringLiteral(".local/share"));
    const QString folder = QDir(parent).filePath(QStringLiteral("zef"));

    EXPECT_EQ(setUpProgramFolder(folder, preparedDatabasesDir(), true), FolderSetUp::Made);
    expectWhole(folder);
    // The folders it made are the user's alone; nothing else is left in it or beside it.
    for (const QString &made : {QDir(home.path()).filePath(QStringLiteral(".local")), parent, folder})
        EXPECT_EQ(permissions(made), 0700) << qPrintable(made);
    EXPECT_EQ(entries(parent), QStringList {QStringLiteral("zef")});
    EXPECT_EQ(entries(folder), (QStringList {dbBIFileName, dbZEFFileName, dbtZEFFileName}));

    // A later start reads no prepared database and changes nothing, also where a database is gone.
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(dbBIFileName)));
    const QStringList before = entries(folder);
    EXPECT_EQ(setUpProgramFolder(folder, home.filePath(QStringLiteral("fehlt")), true), FolderSetUp::Found);
    EXPECT_EQ(entries(folder), before);
    EXPECT_EQ(fieldsIn(folder), (QStringList {mixedForestKey, selectionForestKey}));
}

// A folder without databases is one that holds none of the three nor a journal of one, whatever else it
// holds: it gets the three. One that holds any of them keeps its files, and nothing is added.
TEST(UserDataFolder, AFolderWithoutDatabasesGetsThemAndOneWithAnyIsLeftAsItIs)
{
    const struct
    {
        const char *name;
        QStringList files;
        FolderSetUp result;
    } cases[] = {
        {"empty", {}, FolderSetUp::Filled},
        {"the settings and a lock of a start before",
         {QStringLiteral("zef.ini"), ProgramFolderLock::fileName},
         FolderSetUp::Filled},
        {"the company-inventory database alone", {dbBIFileName}, FolderSetUp::Found},
        {"the working database alone", {dbtZEFFileName}, FolderSetUp::Found},
        {"a journal of the project database",
         {dbZEFFileName + QStringLiteral("-journal")},
         FolderSetUp::Found},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0750), 0);
        for (const QString &file : c.files)
            ASSERT_TRUE(writeFile(folder.filePath(file), "Inhalt von " + file.toUtf8()));
        const QStringList before = entries(folder.path());

        EXPECT_EQ(setUpProgramFolder(folder.path(), preparedDatabasesDir(), false), c.result);
        for (const QString &file : c.files)
            EXPECT_EQ(contentOf(folder.filePath(file)), "Inhalt von " + file.toUtf8());
        if (c.result == FolderSetUp::Found) {
            EXPECT_EQ(entries(folder.path()), before);
            continue;
        }
        expectWhole(folder.path());
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral(".zef.neu"))));
        EXPECT_EQ(permissions(folder.path()), 0750) << "the folder's own rights are kept";
    }

    // A folder that is not to be made is not made.
    QTemporaryDir home;
    EXPECT_EQ(setUpProgramFolder(home.filePath(QStringLiteral("fehlt")), preparedDatabasesDir(), false),
              FolderSetUp::Found);
    EXPECT_EQ(entries(home.path()), QStringList());
}

// The rows the first start lays down are those that building the demo project row by row gives on the same
// day, in every table.
TEST(UserDataFolder, TheCopiedRowsAreThoseTheDemoProjectIsBuiltWithToday)
{
    QTemporaryDir folder;
    const Date before = Today();
    ASSERT_EQ(setUpProgramFolder(folder.path(), preparedDatabasesDir(), false), FolderSetUp::Filled);
    const Date after = Today();

    Connection project;
    project.setDatabasePath(folder.filePath(dbZEFFileName));
    project.open();
    const Connection::Rows days = project.fetchAll(QStringLiteral("SELECT DISTINCT Datenstand FROM Feld"));
    project.close();
    ASSERT_EQ(days.count, 1);
    const Date day = DateValue(days.cells.at(0).text());
    EXPECT_TRUE(day == before || day == after);

    QTemporaryDir built;
    const QString builtProject = built.filePath(dbZEFFileName);
    createDemoProject(builtProject, demoDataFolder(), day);
    const QStringList rows = everyRow(folder.filePath(dbZEFFileName), DatabaseKind::Project);
    EXPECT_GT(rows.size(), 50000);
    EXPECT_EQ(rows, everyRow(builtProject, DatabaseKind::Project));
    EXPECT_EQ(schemaEntries(DatabaseKind::Project), [&] {
        Connection copy;
        copy.setDatabasePath(folder.filePath(dbZEFFileName));
        copy.open();
        return schemaEntries(copy);
    }());
}

// Where a folder of the path belongs, something else stands: it is named, and left as it is.
TEST(UserDataFolder, WhatStandsWhereTheFolderBelongsIsNamedAndLeftAsItIs)
{
    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral("notizen.txt"));
    const QString shareFile = home.filePath(QStringLiteral("konto/.local/share"));
    const QString folderFile = home.filePath(QStringLiteral("zef"));
    const QString link = home.filePath(QStringLiteral("verweis/zef"));
    ASSERT_TRUE(writeFile(file, "Notizen"));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("konto/.local")));
    ASSERT_TRUE(writeFile(shareFile, "Notizen"));
    ASSERT_TRUE(writeFile(folderFile, "Notizen"));
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("verweis")));
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("nirgends")), link));

    const struct
    {
        const char *name;
        QString folder;
        QString inTheWay;
        QString kind;
    } cases[] = {
        {"XDG_DATA_HOME names a file", file + QStringLiteral("/zef"), file, QStringLiteral("eine Datei")},
        {"~/.local/share is a file", shareFile + QStringLiteral("/zef"), shareFile,
         QStringLiteral("eine Datei")},
        {"~/.local/share/zef is a file", folderFile, folderFile, QStringLiteral("eine Datei")},
        {"a link that leads nowhere", link, link,
         QStringLiteral("eine Verknüpfung auf '%1', die es nicht gibt").arg(home.filePath("nirgends"))},
    };
    const QStringList before = entries(home.path());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorDescriptionOf([&] { setUpProgramFolder(c.folder, preparedDatabasesDir(), true); }),
                  inTheWayMessage(c.inTheWay, c.kind));
    }
    EXPECT_EQ(entries(home.path()), before);
    for (const QString &left : {file, shareFile, folderFile})
        EXPECT_EQ(contentOf(left), "Notizen");
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("nirgends"))));
}

// The prepared databases are the program's own: when one is missing or damaged, that is told, and nothing
// is left in the folder.
TEST(UserDataFolder, AMissingOrDamagedPreparedDatabaseIsToldAsTheInstallationsAndLeavesNothing)
{
    const QDir prepared(preparedDatabasesDir());
    const struct
    {
        const char *name;
        QString file;
        std::function<bool(const QString &)> spoil;
        QString finding;
    } cases[] = {
        {"the project database missing", dbZEFFileName,
         [](const QString &path) { return QFile::remove(path); },
         QStringLiteral("lässt sich nicht lesen: die Datei ist nicht vorhanden")},
        {"the working database missing", dbtZEFFileName,
         [](const QString &path) { return QFile::remove(path); },
         QStringLiteral("lässt sich nicht lesen: die Datei ist nicht vorhanden")},
        {"the project database cut short", dbZEFFileName,
         [](const QString &path) { return QFile::resize(path, QFileInfo(path).size() / 2); },
         QStringLiteral("ist beschädigt (database disk image is malformed)")},
        {"another database in its place", dbZEFFileName,
         [&](const QString &path) {
             return QFile::remove(path) && QFile::copy(prepared.filePath(dbBIFileName), path);
         },
         QStringLiteral("passt nicht zu ihm: ihre Tabellen sind nicht die des Programms")},
        {"a project database without the demo fields", dbZEFFileName,
         [](const QString &path) {
             QFile::remove(path);
             createEmptyDatabase(DatabaseKind::Project, path);
             return true;
         },
         QStringLiteral("enthält nicht die Demofelder Demo_Bergmischwald und Demo_Plenterwald")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir spoilt;
        for (const QString &name : {dbZEFFileName, dbtZEFFileName, dbBIFileName})
            ASSERT_TRUE(QFile::copy(prepared.filePath(name), spoilt.filePath(name)));
        ASSERT_TRUE(c.spoil(spoilt.filePath(c.file)));
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("zef"));

        QString message;
        try {
            setUpProgramFolder(folder, spoilt.path(), true);
        } catch (const DamagedInstallation &e) {
            message = e.description();
        }
        EXPECT_EQ(message,
                  QStringLiteral("Die Datei „%1“ des Programms, aus der es Ihre Datenbanken anlegt, %2.")
                      .arg(spoilt.filePath(c.file), c.finding));
        EXPECT_EQ(entries(home.path()), QStringList());
    }
}

TEST(UserDataFolder, AStartKilledHalfWayLeavesNoDatabaseAndTheNextFillsTheFolder)
{
    QTemporaryDir home;
    WaitingPreparedDatabases prepared;
    ASSERT_TRUE(prepared.ready());
    const QString folder = home.filePath(QStringLiteral("zef"));

    const pid_t start = startSettingUp(folder, prepared.path());
    ASSERT_GT(start, 0);
    ASSERT_TRUE(prepared.sendHalf());
    ::kill(start, SIGKILL);
    EXPECT_EQ(exitOf(start), -1);

    // Half made, in the hidden folder: no database the next start would take as the folder's.
    EXPECT_EQ(entries(folder), QStringList {QStringLiteral(".zef.neu")});

    EXPECT_EQ(setUpProgramFolder(folder, preparedDatabasesDir(), true), FolderSetUp::Filled);
    expectWhole(folder);
    EXPECT_EQ(entries(folder), (QStringList {dbBIFileName, dbZEFFileName, dbtZEFFileName}));
}

// A start killed while the databases took their names left some in the folder and the rest, complete, in the
// hidden folder: the next start gives the rest their names. Half made there, they are cleared.
TEST(UserDataFolder, AStartKilledWhileTheDatabasesTookTheirNamesIsCompletedByTheNext)
{
    QTemporaryDir folder;
    const QDir prepared(preparedDatabasesDir());
    const QDir scratch(folder.filePath(QStringLiteral(".zef.neu")));
    ASSERT_TRUE(QDir().mkpath(scratch.path()));
    ASSERT_TRUE(QFile::copy(prepared.filePath(dbtZEFFileName), folder.filePath(dbtZEFFileName)));
    for (const QString &name : {dbBIFileName, dbZEFFileName})
        ASSERT_TRUE(QFile::copy(prepared.filePath(name), scratch.filePath(name)));

    EXPECT_EQ(setUpProgramFolder(folder.path(), folder.filePath(QStringLiteral("fehlt")), false),
              FolderSetUp::Filled);
    expectWhole(folder.path());
    EXPECT_EQ(entries(folder.path()), (QStringList {dbBIFileName, dbZEFFileName, dbtZEFFileName}));

    // The hidden folder without the project database: the folder's databases are left as they are.
    ASSERT_TRUE(QFile::remove(folder.filePath(dbBIFileName)));
    ASSERT_TRUE(QDir().mkpath(scratch.path()));
    ASSERT_TRUE(QFile::copy(prepared.filePath(dbBIFileName), scratch.filePath(dbBIFileName)));
    EXPECT_EQ(setUpProgramFolder(folder.path(), prepared.path(), false), FolderSetUp::Found);
    EXPECT_EQ(entries(folder.path()), (QStringList {dbZEFFileName, dbtZEFFileName}));
}

TEST(UserDataFolder, TwoStartsAtOnceTakeTurnsAndOneFillsIt)
{
    QTemporaryDir home;
    WaitingPreparedDatabases prepared;
    ASSERT_TRUE(prepared.ready());
    const QString folder = home.filePath(QStringLiteral("zef"));

    // The first waits half-way with the hidden folder being filled; the second waits for it.
    const pid_t first = startSettingUp(folder, prepared.path());
    ASSERT_GT(first, 0);
    ASSERT_TRUE(prepared.sendHalf());
    const pid_t second = startSettingUp(folder, preparedDatabasesDir());
    ASSERT_GT(second, 0);
    const bool secondWaits = waitFor([&] { return waitsForALock(second); });
    EXPECT_TRUE(prepared.sendRest());
    EXPECT_TRUE(secondWaits);
    EXPECT_EQ(exitOf(first), 10);
    EXPECT_EQ(exitOf(second), 11);
    expectWhole(folder);
    EXPECT_EQ(entries(folder), (QStringList {dbBIFileName, dbZEFFileName, dbtZEFFileName}));
}

namespace {

QString setUpMessage(const QString &folder, const QString &how)
{
    return QStringLiteral(
               "ZEF hat Ihren Datenordner „%1“ %2. Dort liegen Ihre Daten: die Projektdatenbank mit den "
               "Demofeldern Demo_Bergmischwald und Demo_Plenterwald, die Arbeitsdatenbank und die Datenbank "
               "der Betriebsinventuren.\n\nSollen Ihre Daten an einem anderen Ort liegen, verschieben Sie "
               "den "
               "Ordner dorthin und nennen Sie ZEF den neuen Ort in der Umgebungsvariablen ZEF_HOME.")
        .arg(folder, how);
}

QString refusal(const QString &folder, const QString &cause, const QString &remedy)
{
    return QStringLiteral(
               "ZEF kann Ihren Datenordner „%1“ nicht einrichten. %2\n\nDarum startet ZEF nicht. %3")
        .arg(folder, cause, remedy);
}

const QString otherFolder
    = QStringLiteral("Einen anderen Ordner für Ihre Daten nennt die Umgebungsvariable ZEF_HOME.");

} // namespace

// Without a folder named, the start works in the user's data folder: the first makes it and says where the
// data lie, once; the folder is then the program's as any program folder (its lock taken).
TEST(UserDataFolderStart, TheFirstStartMakesTheFolderAndSaysOnceWhereTheDataLie)
{
    QTemporaryDir dataHome;
    const ScopedEnvironment environment(
        {{"ZEF_HOME", nullptr}, {"XDG_DATA_HOME", qPrintable(dataHome.path())}});
    const QString folder = dataHome.filePath(QStringLiteral("zef"));
    ASSERT_EQ(programFolder(), folder);

    scriptedDialogs().answerMsgBox(vbOK);
    EXPECT_TRUE(startOnProgramFolder(preparedDatabasesDir()));
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].prompt, setUpMessage(folder, QStringLiteral("angelegt")));
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons, vbOKOnly | vbInformation);
    expectWhole(folder);
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(ProgramFolderLock::fileName)));

    EXPECT_TRUE(startOnProgramFolder(dataHome.filePath(QStringLiteral("fehlt"))));
    EXPECT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
}

TEST(UserDataFolderStart, AFolderThatCannotBeSetUpEndsTheStartWithItsCauseAndAnotherFolder)
{
    QTemporaryDir dataHome;
    const QString file = dataHome.filePath(QStringLiteral("datei"));
    ASSERT_TRUE(writeFile(file, "Notizen"));
    const QString under = dataHome.filePath(QStringLiteral("datei/daten"));
    const ScopedEnvironment environment({{"ZEF_HOME", nullptr}, {"XDG_DATA_HOME", qPrintable(under)}});

    scriptedDialogs().answerMsgBox(vbOK);
    EXPECT_FALSE(startOnProgramFolder(preparedDatabasesDir()));
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].prompt,
              refusal(under + QStringLiteral("/zef"), inTheWayMessage(file, QStringLiteral("eine Datei")),
                      otherFolder));
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons, vbOKOnly | vbCritical);
    EXPECT_EQ(entries(dataHome.path()), QStringList {QStringLiteral("datei")});
}

// A damaged installation is not mended by another folder: the start says to install the program again.
TEST(UserDataFolderStart, ADamagedInstallationIsToldWithItsOwnRemedy)
{
    QTemporaryDir dataHome;
    QTemporaryDir prepared;
    const ScopedEnvironment environment(
        {{"ZEF_HOME", nullptr}, {"XDG_DATA_HOME", qPrintable(dataHome.path())}});

    scriptedDialogs().answerMsgBox(vbOK);
    EXPECT_FALSE(startOnProgramFolder(prepared.path()));
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(
        scriptedDialogs().msgBoxes()[0].prompt,
        refusal(dataHome.filePath(QStringLiteral("zef")),
                QStringLiteral("Die Datei „%1“ des Programms, aus der es Ihre Datenbanken anlegt, lässt "
                               "sich nicht lesen: die Datei ist nicht vorhanden.")
                    .arg(prepared.filePath(dbZEFFileName)),
                QStringLiteral("Bitte ZEF neu installieren (das Paket mit „sudo apt install --reinstall "
                               "zef“).")));
    EXPECT_EQ(entries(dataHome.path()), QStringList());
}

// A folder named by ZEF_HOME that holds no database is set up as the first start sets up the data folder,
// and the start says so; its databases then open. One with databases is taken as it is, and the user's
// data folder is not made.
TEST(UserDataFolderStart, ANamedFolderWithoutDatabasesIsSetUpAndSaysSo)
{
    QTemporaryDir named;
    QTemporaryDir dataHome;
    const ScopedEnvironment environment(
        {{"ZEF_HOME", qPrintable(named.path())}, {"XDG_DATA_HOME", qPrintable(dataHome.path())}});

    scriptedDialogs().answerMsgBox(vbOK);
    EXPECT_TRUE(startOnProgramFolder(preparedDatabasesDir()));
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].prompt,
              setUpMessage(named.path(), QStringLiteral("eingerichtet (er enthielt noch keine Datenbank)")));
    expectWhole(named.path());
    EXPECT_TRUE(FnInitDB());
    EXPECT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    resetDataEnvironment();

    EXPECT_TRUE(startOnProgramFolder(preparedDatabasesDir()));
    EXPECT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(entries(dataHome.path()), QStringList());
}

// The first start on a full disk names the cause in German, and what to do, and leaves nothing.
TEST(UserDataFolderStart, OnAFullDiskTheCauseIsToldInGermanAlone)
{
    FullDisk disk;
    const QString folder = disk.file(QStringLiteral("zef"));
    const ScopedEnvironment environment(
        {{"ZEF_HOME", nullptr}, {"XDG_DATA_HOME", qPrintable(disk.folder())}});
    ASSERT_EQ(programFolder(), folder);
    disk.fill();

    scriptedDialogs().answerMsgBox(vbOK);
    EXPECT_FALSE(startOnProgramFolder(preparedDatabasesDir()));
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    const QString advice = disk.cause() == QStringLiteral("Der Datenträger ist voll")
        ? QStringLiteral(" Bitte auf ihm Platz schaffen und ZEF erneut starten.")
        : QString();
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].prompt.toStdString(),
              refusal(folder, disk.cause() + u'.' + advice, otherFolder).toStdString());
    EXPECT_FALSE(entries(disk.folder()).contains(QStringLiteral("zef")));
}
