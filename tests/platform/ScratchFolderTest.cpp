// The program's scratch folders in the temporary folder: each goes with what it holds when it ends, and
// one that a killed program left is cleared by the next, never one another running program works in, nor
// what is not this program's.
#include "common/DatabaseTestSupport.h"
#include "common/FreshProcess.h"
#include "common/SmallDisks.h"
#include "common/TestSupport.h"

#include "platform/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString prefix = QStringLiteral("zef-kopie-");

QStringList foldersIn(const QString &parent)
{
    return QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

} // namespace

TEST(ScratchFolder, IsTheUsersAloneAndGoesWithWhatItHolds)
{
    const QTemporaryDir parent;
    QString path;
    {
        const ScratchFolder folder(parent.path(), prefix);
        ASSERT_TRUE(folder.isValid());
        path = folder.path();
        EXPECT_EQ(QFileInfo(path).absolutePath(), parent.path());
        EXPECT_TRUE(QFileInfo(path).fileName().contains(
            QRegularExpression(QStringLiteral("^zef-kopie-[A-Za-z0-9]{6}$"))));
        struct stat status = {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0700u);
        writeBytes(folder.filePath(QStringLiteral("dbZEF.sqlite")), "Kopie");
        writeBytes(folder.filePath(QStringLiteral("dbZEF.sqlite-journal")), "Journal");
        // Held while it lives: a start clearing what killed programs left does not take it.
        EXPECT_EQ(ScratchFolder::clearAbandoned(parent.path(), prefix), 0);
        EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("dbZEF.sqlite"))).isFile());
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(foldersIn(parent.path()), QStringList());
    // Where it cannot be made, it says so.
    EXPECT_FALSE(ScratchFolder(parent.filePath(QStringLiteral("fehlt")), prefix).isValid());
}

// A program killed while it works in its folder leaves it. While the program runs, another's clearing leaves
// the folder to it; once it is killed, the next clearing removes the folder and what it holds.
TEST(ScratchFolder, AFolderAKilledProgramLeftIsClearedOneARunningProgramHoldsIsNot)
{
    const QTemporaryDir parent;
    WaitingProcess program([&] {
        // (Kept until the process dies.)
        auto *folder = new ScratchFolder(parent.path(), prefix);
        ASSERT_TRUE(folder->isValid());
        writeBytes(folder->filePath(QStringLiteral("dbZEF.sqlite")), QByteArray(100000, 'x'));
        writeBytes(folder->filePath(QStringLiteral("dbZEF.sqlite-journal")), "Journal");
    });
    ASSERT_TRUE(program.begun());
    const QStringList made = foldersIn(parent.path());
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(ScratchFolder::clearAbandoned(parent.path(), prefix), 0);
    EXPECT_EQ(foldersIn(parent.path()), made);
    EXPECT_EQ(QDir(parent.filePath(made[0])).entryList(QDir::Files).size(), 2);

    program.kill();
    EXPECT_EQ(foldersIn(parent.path()), made) << "a killed program leaves its folder";
    EXPECT_EQ(ScratchFolder::clearAbandoned(parent.path(), prefix), 1);
    EXPECT_EQ(foldersIn(parent.path()), QStringList());
}

// What is not a folder this program left is left as it is, whatever it holds: another name, a symbolic link
// named like one (and where it leads), a file, a folder holding a folder, another user's folder.
TEST(ScratchFolder, TheClearingTouchesNothingButTheProgramsOwnFolders)
{
    const QTemporaryDir parent;
    const QTemporaryDir elsewhere;
    const auto folderWithACopy = [](const QString &path) {
        ASSERT_TRUE(QDir().mkpath(path));
        writeBytes(QDir(path).filePath(QStringLiteral("dbZEF.sqlite")), "Daten");
    };
    const QStringList others = {QStringLiteral("zef-kopie-abc"), QStringLiteral("zef-kopie-abcdef.alt"),
                                QStringLiteral("zef-kopie-abc-ef"), QStringLiteral("andere-abcdef")};
    for (const QString &name : others)
        folderWithACopy(parent.filePath(name));
    folderWithACopy(elsewhere.path());
    ASSERT_TRUE(QFile::link(elsewhere.path(), parent.filePath(QStringLiteral("zef-kopie-Link01"))));
    writeBytes(parent.filePath(QStringLiteral("zef-kopie-Datei1")), "Datei");
    folderWithACopy(parent.filePath(QStringLiteral("zef-kopie-innen1/innen")));
    const bool root = ::geteuid() == 0;
    if (root) {
        folderWithACopy(parent.filePath(QStringLiteral("zef-kopie-fremd1")));
        for (const QString &path : {parent.filePath(QStringLiteral("zef-kopie-fremd1")),
                                    parent.filePath(QStringLiteral("zef-kopie-fremd1/dbZEF.sqlite"))})
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), nobodyUser, nobodyUser), 0);
    } else {
        skippedCase("another user's folder", QStringLiteral("Only root can give a folder to another user"));
    }
    // And one folder a killed program left, which goes.
    folderWithACopy(parent.filePath(QStringLiteral("zef-kopie-Xy12z9")));
    const QStringList entries
        = QDir(parent.path())
              .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);

    EXPECT_EQ(ScratchFolder::clearAbandoned(parent.path(), prefix), 1);
    QStringList left = entries;
    left.removeAll(QStringLiteral("zef-kopie-Xy12z9"));
    EXPECT_EQ(
        QDir(parent.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name),
        left);
    for (const QString &name : others)
        EXPECT_EQ(readBytes(parent.filePath(name + QStringLiteral("/dbZEF.sqlite"))), "Daten")
            << name.toStdString();
    EXPECT_EQ(readBytes(elsewhere.filePath(QStringLiteral("dbZEF.sqlite"))), "Daten");
    EXPECT_EQ(readBytes(parent.filePath(QStringLiteral("zef-kopie-innen1/innen/dbZEF.sqlite"))), "Daten");
    if (root) {
        EXPECT_EQ(readBytes(parent.filePath(QStringLiteral("zef-kopie-fremd1/dbZEF.sqlite"))), "Daten");
    }
}
