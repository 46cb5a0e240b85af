// Files the user saves (reports, chart data, printouts) written whole or not at all: a full disk or a
// read-only folder fails with the file and the cause named, and leaves no file behind and an earlier file
// of the name whole. onSmallDisks.sh runs these tests on file systems of their own too.
#include "platform/AtomicFile.h"
#include "platform/Connection.h"
#include "platform/FileErrors.h"
#include "platform/RuntimeError.h"
#include "platform/TextCodec.h"

#include "common/FreshProcess.h"
#include "common/SmallDisks.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const QByteArray earlier = "alter Bericht\r\n";

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A report of many lines into the file: the error it raises, or none.
std::optional<RuntimeError> writeReport(const QString &path, ReportFile::Mode mode)
{
    try {
        ReportFile file(path, mode);
        file.open();
        file.write(QStringList(200, QStringLiteral("Nr.   BArt   BHD  n(Mess.)")));
        file.close();
    } catch (const RuntimeError &e) {
        return e;
    }
    return std::nullopt;
}

QString failure(const QString &path, const QString &cause)
{
    return QStringLiteral("Die Datei „%1“ kann nicht gespeichert werden: %2.").arg(path, cause);
}

} // namespace

TEST(SaveFailures, OnAFullDiskAnEarlierFileStaysWholeAndNothingIsLeft)
{
    for (const ReportFile::Mode mode : {ReportFile::Mode::Replace, ReportFile::Mode::Append}) {
        SCOPED_TRACE(int(mode));
        FullDisk disk;
        const QString old = disk.file(QStringLiteral("bericht.txt"));
        writeBytes(old, earlier);
        disk.fill();
        const QStringList before = filesIn(disk.folder());
        for (const QString &path : {old, disk.file(QStringLiteral("neu.txt"))}) {
            const std::optional<RuntimeError> error = writeReport(path, mode);
            ASSERT_TRUE(error) << path.toStdString();
            EXPECT_EQ(error->number(), 61);
            EXPECT_TRUE(isFileFailure(*error));
            EXPECT_EQ(error->description(), failure(path, disk.cause()));
        }
        EXPECT_EQ(bytesOf(old), earlier);
        EXPECT_EQ(filesIn(disk.folder()), before);
    }
}

TEST(SaveFailures, InAReadOnlyFolderNothingIsWritten)
{
    ReadOnlyFolder folder;
    if (folder.folder().isEmpty())
        GTEST_SKIP() << folder.whyNone().toStdString();
    const QStringList before = filesIn(folder.folder());
    for (const ReportFile::Mode mode : {ReportFile::Mode::Replace, ReportFile::Mode::Append}) {
        const QString path = folder.file(QStringLiteral("bericht.txt"));
        const std::optional<RuntimeError> error = writeReport(path, mode);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number(), 70);
        EXPECT_TRUE(isFileFailure(*error));
        EXPECT_EQ(error->description(), failure(path, folder.cause()));
    }
    EXPECT_EQ(filesIn(folder.folder()), before);
}

// A report replaces an earlier one only when it is whole: until close() the earlier one stays as it was,
// and a report given up leaves it so. A replaced file keeps its permissions; appending keeps the content.
TEST(SaveFailures, AReportTakesTheEarliersPlaceOnlyWhenWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bericht.txt"));
    writeBytes(path, earlier);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    {
        ReportFile file(path);
        file.open();
        file.write({QStringLiteral("neu")});
        EXPECT_EQ(bytesOf(path), earlier);
        file.discard();
    }
    EXPECT_EQ(bytesOf(path), earlier);
    {
        ReportFile file(path);
        file.open();
        file.write({QStringLiteral("ohne Abschluss")});
    }
    EXPECT_EQ(bytesOf(path), earlier);
    EXPECT_EQ(filesIn(dir.path()), QStringList {QStringLiteral("bericht.txt")});

    ReportFile appended(path, ReportFile::Mode::Append);
    appended.open();
    appended.write({QStringLiteral("neu")});
    appended.close();
    EXPECT_EQ(bytesOf(path), earlier + "neu\r\n");
    ReportFile replaced(path);
    replaced.open();
    replaced.write({QStringLiteral("Höhe")});
    replaced.close();
    EXPECT_EQ(bytesOf(path), "H\xF6he\r\n");
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::WriteGroup | QFile::ReadGroup | QFile::ReadOther),
              QFile::ReadGroup);
    EXPECT_EQ(filesIn(dir.path()), QStringList {QStringLiteral("bericht.txt")});
}

// The other causes a user can mend are named too: a missing folder, a folder in the file's place.
TEST(SaveFailures, AMissingFolderAndAFolderInTheFilesPlaceAreNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("besetzt.txt")));
    struct Case
    {
        QString path;
        int number;
        QString cause;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("fehlt/bericht.txt")), 76,
         QStringLiteral("Der Ordner ist nicht vorhanden")},
        {dir.filePath(QStringLiteral("besetzt.txt")), 75,
         QStringLiteral("Unter diesem Namen liegt ein Ordner")},
    };
    for (const Case &c : cases) {
        const std::optional<RuntimeError> error = writeReport(c.path, ReportFile::Mode::Replace);
        ASSERT_TRUE(error) << c.path.toStdString();
        EXPECT_EQ(error->number(), c.number);
        EXPECT_EQ(error->description(), failure(c.path, c.cause));
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList());
}

// A folder on the way that the user may not enter hides the file: it is named as such, with whose it is and
// what to do, wherever a file in it is opened, read or saved, not said to be missing. The user's own folder
// the user may open again; another's its owner. Where the test runs as root, whom permissions do not bind,
// the checks run as the unprivileged user, whose own folder is then the one handed over.
TEST(SaveFailures, AFolderThatMayNotBeEnteredIsNamedNotSaidToBeMissing)
{
    const bool root = ::geteuid() == 0;
    if (root) {
        QTemporaryDir probe;
        if (::chown(QFile::encodeName(probe.path()).constData(), nobodyUser, nobodyUser) != 0)
            GTEST_SKIP()
                << "No unprivileged user to run the checks as (root of a user namespace that maps none)";
    }
    struct Case
    {
        const char *name;
        bool anothers;
        QString cause;
        QString remedy;
    };
    const Case cases[] = {
        {"the user's own folder", false,
         QStringLiteral(" darf nicht betreten werden (er gehört diesem Benutzer selbst)"),
         QStringLiteral(
             "Als sein Besitzer darf sich der Benutzer das Betreten des Ordners selbst erlauben, in den "
             "Eigenschaften des Ordners oder mit „chmod u+rx“.")},
        {"another user's folder", true, QStringLiteral(" darf nicht betreten werden"),
         QStringLiteral(
             "Bitte sich von dem Besitzer des Ordners oder dem Verwalter des Rechners erlauben lassen, "
             "den Ordner zu betreten.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.anothers && !root) {
            skippedCase("another user's folder",
                        QStringLiteral("Only root can give a folder to another user"));
            continue;
        }
        QTemporaryDir dir;
        const QString closed = dir.filePath(QStringLiteral("zu"));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("zu/unten")));
        const QString database = QDir(closed).filePath(QStringLiteral("unten/dbZEF.sqlite"));
        createDatabaseFile(database, QStringLiteral("CREATE TABLE t (x INTEGER);"));
        if (root) {
            ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
            if (!c.anothers) {
                ASSERT_EQ(::chown(QFile::encodeName(closed).constData(), nobodyUser, nobodyUser), 0);
            }
        }
        ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), c.anothers ? 0700 : 0), 0);
        const QString named = QStringLiteral("der Ordner „%1“").arg(closed) + c.cause;
        checkInChildProcess(
            [&] {
                QStringList wrong;
                try {
                    Connection connection;
                    connection.setDatabasePath(database);
                    connection.open();
                    wrong << QStringLiteral("the database opened");
                } catch (const RuntimeError &e) {
                    const QString expected
                        = QStringLiteral("Die Datenbank '%1' kann nicht geöffnet werden: %2. %3")
                              .arg(database, named, c.remedy);
                    if (e.description() != expected)
                        wrong << e.description() << expected;
                }
                if (fileReadFailureReason(database) != named)
                    wrong << fileReadFailureReason(database);
                const QString report = QDir(closed).filePath(QStringLiteral("unten/bericht.txt"));
                const std::optional<RuntimeError> error = writeReport(report, ReportFile::Mode::Replace);
                QString sentence = named;
                sentence[0] = sentence[0].toUpper();
                if (!error || error->number() != 76 || error->description() != failure(report, sentence))
                    wrong << (error ? error->description() : QStringLiteral("the report was saved"));
                for (const QString &text : wrong)
                    std::fprintf(stderr, "%s\n", qPrintable(text));
                return wrong.isEmpty();
            },
            root);
        ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0700), 0);
    }
}

// A save names each cause as every other message does, the lock of the program folder and the databases
// too, which take theirs from the system's error number (a read-only disk is EROFS, a folder another user
// keeps EACCES).
TEST(SaveFailures, EachCauseIsWordedAsTheLockAndTheDatabasesWordIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("besetzt.txt")));
    FullDisk disk;
    disk.fill();
    ReadOnlyFolder readOnly;
    struct Case
    {
        QString path;
        int error;
    };
    std::vector<Case> cases = {
        {dir.filePath(QStringLiteral("fehlt/bericht.txt")), ENOENT},
        {dir.filePath(QStringLiteral("besetzt.txt")), EISDIR},
        {disk.file(QStringLiteral("bericht.txt")),
         disk.cause().contains(QStringLiteral("voll")) ? ENOSPC : EFBIG},
    };
    if (!readOnly.folder().isEmpty())
        cases.push_back({readOnly.file(QStringLiteral("bericht.txt")),
                         readOnly.cause().contains(QStringLiteral("Datenträger")) ? EROFS : EACCES});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        const std::optional<RuntimeError> error = writeReport(c.path, ReportFile::Mode::Replace);
        ASSERT_TRUE(error) << c.path.toStdString();
        QString cause = writeErrorReason(c.error);
        cause[0] = cause[0].toUpper();
        EXPECT_EQ(error->description(), failure(c.path, cause));
    }
}

// A save that dies while it writes (a kill) leaves its hidden file beside the place; the next save of that
// file removes it, and nothing else: not the user's own hidden files, however alike their names (a date
// written YYYYMMDD is eight hex digits), not a leftover of another file, not the file of a save of the same
// file that another program or this one is still writing, not a link, not another user's file.
TEST(SaveFailures, TheNextSaveOfTheFileRemovesWhatASaveThatDiedLeftAndNothingElse)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("bericht.txt"));
    const QRegularExpression leftoverName(QStringLiteral("^\\.bericht\\.txt\\.zef-[0-9a-f]{8}\\.tmp$"));
    auto hidden = [&] {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        return names.filter(QRegularExpression(QStringLiteral("^\\.")));
    };
    // Killed once it began the file, and once it wrote half of it (that save removed what the first left).
    for (const int lines : {0, 100}) {
        EXPECT_EXIT(
            {
                ReportFile file(report);
                file.open();
                file.write(QStringList(lines, QStringLiteral("Nr.   BArt   BHD  n(Mess.)")));
                std::raise(SIGKILL);
            },
            ::testing::KilledBySignal(SIGKILL), "");
    }
    const QStringList left = hidden();
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(leftoverName.match(left[0]).hasMatch()) << left[0].toStdString();

    // The user's own hidden files, a leftover's name that is a link, and one that is another user's.
    const QStringList users = {QStringLiteral(".notizen.20240115"),
                               QStringLiteral(".Diplomarbeit.docx.20231224"),
                               QStringLiteral(".profil.12345678"),
                               QStringLiteral(".bashrc.deadbeef"),
                               QStringLiteral(".bericht.txt.20240115"),
                               QStringLiteral(".bericht.txt.zef-1234567.tmp"),
                               QStringLiteral(".bericht.txt.zef-0badf00d.tmp.alt")};
    for (const QString &name : users)
        writeBytes(dir.filePath(name), name.toUtf8());
    QStringList kept = users;
    const QString link = QStringLiteral(".bericht.txt.zef-deadbeef.tmp");
    ASSERT_TRUE(QFile::link(dir.filePath(users[0]), dir.filePath(link)));
    kept << link;
    const QString foreign = QStringLiteral(".bericht.txt.zef-0000abcd.tmp");
    writeBytes(dir.filePath(foreign), foreign.toUtf8());
    if (::geteuid() != nobodyUser
        && ::chown(QFile::encodeName(dir.filePath(foreign)).constData(), nobodyUser, nobodyUser) == 0) {
        kept << foreign;
    } else {
        QFile::remove(dir.filePath(foreign));
        skippedCase("another user's file", QStringLiteral("Only root can give a file to another user"));
    }

    const auto expectUsersFilesKept = [&] {
        for (const QString &name : users)
            EXPECT_EQ(bytesOf(dir.filePath(name)), name.toUtf8()) << name.toStdString();
    };

    // A save of another file leaves the leftover alone, and every file of the user.
    EXPECT_FALSE(writeReport(dir.filePath(QStringLiteral("plan.txt")), ReportFile::Mode::Replace));
    EXPECT_TRUE(hidden().contains(left[0]));
    expectUsersFilesKept();

    // Another program in the middle of a save of the same file, until it is told to finish.
    std::optional<ReportFile> other;
    WaitingProcess otherProgram(
        [&] {
            other.emplace(report);
            other->open();
            other->write({QStringLiteral("halb")});
        },
        [&] {
            other->write({QStringLiteral("ganz")});
            other->close();
            return 0;
        });
    ASSERT_TRUE(otherProgram.begun());
    // And one of this program that is still being written.
    AtomicFile own(report);
    own.open();
    own.write("eigener");
    QStringList writing;
    for (const QString &name : hidden())
        if (leftoverName.match(name).hasMatch() && !kept.contains(name) && name != left[0])
            writing << name;
    ASSERT_EQ(writing.size(), 2) << writing.join(u' ').toStdString();

    EXPECT_FALSE(writeReport(report, ReportFile::Mode::Replace));

    QStringList expected = kept + writing;
    expected.sort();
    EXPECT_EQ(hidden(), expected);
    expectUsersFilesKept();
    // The saves still being written finish as if nothing had happened.
    EXPECT_EQ(otherProgram.finish(), 0);
    EXPECT_EQ(bytesOf(report), "halb\r\nganz\r\n");
    own.commit();
    EXPECT_EQ(bytesOf(report), "eigener");
}

// The engine keeps sorts and large intermediate results in files of its temporary folder (SQLITE_TMPDIR or
// TMPDIR, else /var/tmp or /tmp), which it chooses once at its start: where that folder is full, a statement on a database with room fails as on a
// full disk. The error names the temporary folder as the place short of room, for a read and a save alike.
// Only a small file system of its own can be full for the engine alone (onSmallDisks.sh gives one).
TEST(SaveFailures, AFullTemporaryFolderOfTheEngineIsNamed)
{
    if (qEnvironmentVariableIsEmpty("ZEF_TEST_SMALL_DISK"))
        GTEST_SKIP() << "needs a small file system of its own: onSmallDisks.sh runs this test on one";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("daten.sqlite"));
    createDatabaseFile(path,
                       QStringLiteral("CREATE TABLE t (x BLOB); WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL "
                                      "SELECT i + 1 FROM r WHERE i < 3000) INSERT INTO t SELECT "
                                      "randomblob(1000) FROM r;"));
    FullDisk disk;
    disk.fill();
    // (The engine's own variable, which it reads before TMPDIR: the test's files stay where they are.)
    qputenv("SQLITE_TMPDIR", QFile::encodeName(disk.folder()));
    const QStringList told
        = resultOfFreshProcess(QStringLiteral("EngineFreshProcess.sortsAndIndexes"), path).split(u'\n');
    qunsetenv("SQLITE_TMPDIR");
    const QString cause
        = QStringLiteral(
              "(im temporären Ordner '%1' ist nicht genug Platz für die Zwischendateien der Datenbank)")
              .arg(disk.folder());
    ASSERT_EQ(told.size(), 2) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told[0].startsWith(
        QStringLiteral("Auf die Datenbank '%1' kann nicht zugegriffen werden %2. ").arg(path, cause)))
        << told[0].toStdString();
    EXPECT_TRUE(told[1].startsWith(
        QStringLiteral("Die Daten konnten nicht in der Datenbank '%1' gespeichert werden %2. ")
            .arg(path, cause)))
        << told[1].toStdString();
}

// Run by the test above in a new process, whose engine looks for its temporary folder anew: a sort and an
// index of a large table, and what each raised.
TEST(EngineFreshProcess, sortsAndIndexes)
{
    if (!inFreshProcess())
        GTEST_SKIP() << "runs as a child process of SaveFailures.AFullTemporaryFolderOfTheEngineIsNamed";
    Connection connection;
    connection.setDatabasePath(freshProcessInput());
    connection.open();
    QStringList told;
    for (const auto &statement : std::vector<std::function<void()>> {
             [&] {
                 connection.fetchAll(QStringLiteral("SELECT count(*) FROM (SELECT x FROM t ORDER BY x)"));
             },
             [&] {
                 Transaction unit(connection);
                 connection.execute(QStringLiteral("CREATE INDEX tx ON t (x)"));
                 unit.commit();
             }}) {
        try {
            statement();
            told << QStringLiteral("kein Fehler");
        } catch (const RuntimeError &e) {
            told << e.description();
        }
    }
    writeFreshProcessResult(told.join(u'\n'));
}
