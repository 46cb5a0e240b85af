// The user's data folder of an installed program: its first start makes it whole, with the three databases
// and the demo fields, or leaves nothing under its name, also when it is killed half-way (a real process) or
// when two start at once; later starts take it as it is. The start says once where the data lie.
#include "common/DatabaseTestSupport.h"
#include "common/TestSupport.h"

#include "database/DemoData.h"
#include "database/UserDataFolder.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "platform/DialogService.h"
#include "platform/FileErrors.h"
#include "platform/ProgramFolderLock.h"
#include "platform/ProgramInfo.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList fieldsIn(const QString &folder)
{
    Connection project(QStringLiteral("ConndbZEF"));
    project.setDatabasePath(QDir(folder).filePath(dbZEFFileName));
    project.open();
    Recordset rs;
    rs.open(QStringLiteral("SELECT KeyFeld FROM Feld ORDER BY KeyFeld"), project);
    QStringList fields;
    for (; !rs.eof(); rs.moveNext())
        fields.append(rs[u"KeyFeld"].toText());
    rs.close();
    project.close();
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

// Demo data whose tree file of the mixed forest is a named pipe: a start that reads it waits there, half-way
// through making the folder (the working and the company-inventory database made), until the test writes
// the file into the pipe, or kills it.
class WaitingDemoData
{
public:
    WaitingDemoData()
    {
        const QDir demo(demoDataFolder());
        QFile::copy(demo.filePath(selectionForestFileName), m_dir.filePath(selectionForestFileName));
        m_pipe = m_dir.filePath(mixedForestFileName);
        m_ready = ::mkfifo(QFile::encodeName(m_pipe).constData(), 0600) == 0;
    }
    bool ready() const { return m_ready; }
    QString path() const { return m_dir.path(); }
    // Hands the real file to the start that waits on the pipe.
    void release()
    {
        QFile source(QDir(demoDataFolder()).filePath(mixedForestFileName));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QFile pipe(m_pipe);
        ASSERT_TRUE(pipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        ASSERT_EQ(pipe.write(source.readAll()), source.size());
    }

private:
    QTemporaryDir m_dir;
    QString m_pipe;
    bool m_ready = false;
};

// A start of another program making the folder: 10 when it made it, 11 when it found it, 3 when it failed.
pid_t startMaking(const QString &folder, const QString &demoData)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 3;
        try {
            code = makeDataFolderIfMissing(folder, demoData) ? 10 : 11;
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

} // namespace

TEST(UserDataFolder, TheFirstStartMakesItWholeForTheUserAloneAndLaterOnesLeaveItAsItIs)
{
    QTemporaryDir home;
    const QString parent = QDir(home.path()).filePath(QStringLiteral(".local/share"));
    const QString folder = QDir(parent).filePath(QStringLiteral("zef"));

    EXPECT_TRUE(makeDataFolderIfMissing(folder, demoDataFolder()));
    expectWhole(folder);
    // The folders it made are the user's alone; nothing else is left beside it.
    for (const QString &made : {QDir(home.path()).filePath(QStringLiteral(".local")), parent, folder})
        EXPECT_EQ(permissions(made), 0700) << qPrintable(made);
    EXPECT_EQ(entries(parent), QStringList {QStringLiteral("zef")});

    // A later start reads no demo data and changes nothing, also where a database is gone.
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(dbBIFileName)));
    const QStringList before = entries(folder);
    EXPECT_FALSE(makeDataFolderIfMissing(folder, home.filePath(QStringLiteral("fehlt"))));
    EXPECT_EQ(entries(folder), before);
    EXPECT_EQ(fieldsIn(folder), (QStringList {mixedForestKey, selectionForestKey}));
}

TEST(UserDataFolder, WhatIsThereUnderItsNameIsLeftAsItIs)
{
    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral("zef"));
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("Notizen");
    plain.close();
    EXPECT_FALSE(makeDataFolderIfMissing(file, demoDataFolder()));
    EXPECT_TRUE(QFileInfo(file).isFile());

    // A link that leads nowhere is not followed to make a folder where it points.
    const QString link = home.filePath(QStringLiteral("link/zef"));
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("link")));
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("nirgends")), link));
    EXPECT_FALSE(makeDataFolderIfMissing(link, demoDataFolder()));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("nirgends"))));
}

TEST(UserDataFolder, FaultyDemoDataLeaveNothingBehind)
{
    QTemporaryDir home;
    QTemporaryDir data;
    ASSERT_TRUE(QFile::copy(QDir(demoDataFolder()).filePath(selectionForestFileName),
                            data.filePath(selectionForestFileName)));
    const QString folder = home.filePath(QStringLiteral("zef"));
    const QString message = errorDescriptionOf([&] { makeDataFolderIfMissing(folder, data.path()); });
    EXPECT_EQ(message, QStringLiteral("Die Datei '%1' fehlt.").arg(data.filePath(mixedForestFileName)));
    EXPECT_EQ(entries(home.path()), QStringList());
}

TEST(UserDataFolder, AStartKilledHalfWayLeavesNoFolderAndTheNextMakesItWhole)
{
    QTemporaryDir home;
    WaitingDemoData data;
    ASSERT_TRUE(data.ready());
    const QString folder = home.filePath(QStringLiteral("zef"));
    const QString filling = home.filePath(QStringLiteral(".zef.neu"));

    const pid_t start = startMaking(folder, data.path());
    ASSERT_GT(start, 0);
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(QDir(filling).filePath(dbBIFileName)); }));
    ::kill(start, SIGKILL);
    EXPECT_EQ(exitOf(start), -1);

    // Half made, under another name: nothing the next start would take as the folder.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(entries(filling).contains(dbtZEFFileName));
    EXPECT_FALSE(entries(filling).contains(dbZEFFileName));

    EXPECT_TRUE(makeDataFolderIfMissing(folder, demoDataFolder()));
    expectWhole(folder);
    EXPECT_EQ(entries(home.path()), QStringList {QStringLiteral("zef")});
}

TEST(UserDataFolder, TwoStartsAtOnceTakeTurnsAndOneMakesIt)
{
    QTemporaryDir home;
    WaitingDemoData data;
    ASSERT_TRUE(data.ready());
    const QString folder = home.filePath(QStringLiteral("zef"));

    // The first waits half-way with the folder being filled; the second waits for it.
    const pid_t first = startMaking(folder, data.path());
    ASSERT_GT(first, 0);
    ASSERT_TRUE(waitFor(
        [&] { return QFileInfo::exists(home.filePath(QStringLiteral(".zef.neu/") + dbBIFileName)); }));
    const pid_t second = startMaking(folder, demoDataFolder());
    ASSERT_GT(second, 0);
    const bool secondWaits = waitFor([&] { return waitsForALock(second); });
    data.release();
    EXPECT_TRUE(secondWaits);
    EXPECT_EQ(exitOf(first), 10);
    EXPECT_EQ(exitOf(second), 11);
    expectWhole(folder);
    EXPECT_EQ(entries(home.path()), QStringList {QStringLiteral("zef")});
}

namespace {

QString madeMessage(const QString &folder)
{
    return QStringLiteral(
               "ZEF hat Ihren Datenordner „%1“ angelegt. Dort liegen Ihre Daten: die Projektdatenbank "
               "mit den Demofeldern Demo_Bergmischwald und Demo_Plenterwald, die Arbeitsdatenbank und "
               "die Datenbank der Betriebsinventuren.\n\nSollen Ihre Daten an einem anderen Ort liegen, "
               "verschieben Sie den Ordner dorthin und nennen Sie ZEF den neuen Ort in der "
               "Umgebungsvariablen ZEF_HOME.")
        .arg(folder);
}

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
    EXPECT_TRUE(startOnProgramFolder(demoDataFolder()));
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].prompt, madeMessage(folder));
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons, vbOKOnly | vbInformation);
    expectWhole(folder);
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(ProgramFolderLock::fileName)));

    EXPECT_TRUE(startOnProgramFolder(dataHome.filePath(QStringLiteral("fehlt"))));
    EXPECT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
}

TEST(UserDataFolderStart, AFolderThatCannotBeMadeEndsTheStartWithItsCause)
{
    QTemporaryDir dataHome;
    QFile inTheWay(dataHome.filePath(QStringLiteral("datei")));
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    const QString under = dataHome.filePath(QStringLiteral("datei/daten"));
    const ScopedEnvironment environment({{"ZEF_HOME", nullptr}, {"XDG_DATA_HOME", qPrintable(under)}});

    scriptedDialogs().answerMsgBox(vbOK);
    EXPECT_FALSE(startOnProgramFolder(demoDataFolder()));
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].prompt,
              QStringLiteral(
                  "ZEF kann Ihren Datenordner „%1/zef“ nicht anlegen. Der Ordner „%1“ lässt sich nicht "
                  "anlegen: %2.\n\nDarum startet ZEF nicht. Einen anderen Ordner für Ihre Daten nennt die "
                  "Umgebungsvariable ZEF_HOME.")
                  .arg(under, writeErrorReason(ENOTDIR)));
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons, vbOKOnly | vbCritical);
    EXPECT_EQ(entries(dataHome.path()), QStringList {QStringLiteral("datei")});
}

// A folder named by ZEF_HOME is taken as it is, as before: nothing is made in it or in the data folder.
TEST(UserDataFolderStart, ANamedFolderIsTakenAsItIs)
{
    QTemporaryDir named;
    QTemporaryDir dataHome;
    const ScopedEnvironment environment(
        {{"ZEF_HOME", qPrintable(named.path())}, {"XDG_DATA_HOME", qPrintable(dataHome.path())}});
    EXPECT_TRUE(startOnProgramFolder(demoDataFolder()));
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
    EXPECT_EQ(entries(named.path()), QStringList {ProgramFolderLock::fileName});
    EXPECT_EQ(entries(dataHome.path()), QStringList());
}
