// Which folder the program works in: the one named (ZEF_HOME), the build folder of an executable built there,
// or else the user's data folder of the desktop, as an installed program may not write beside itself.
#include "common/TestSupport.h"

#include "platform/ProgramInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

QString accountHome()
{
    const struct passwd *user = ::getpwuid(::getuid());
    return QFile::decodeName(user->pw_dir);
}

} // namespace

// The test programs lie outside the build folder's top (where CMakeCache.txt is), as an installed program
// lies outside it: without a name for the folder they work in the user's data folder.
TEST(ProgramFolderRule, NamedFolderElseTheDesktopsDataFolderOfTheUser)
{
    ASSERT_FALSE(QFile::exists(QDir(QCoreApplication::applicationDirPath()).filePath("CMakeCache.txt")));
    setProgramFolderOverride({});
    struct Case
    {
        const char *zefHome;
        const char *dataHome;
        const char *home;
        QString folder;
        bool userData;
    };
    const Case cases[] = {
        {"/srv/zef/anna", "/daten", "/home/anna", QStringLiteral("/srv/zef/anna"), false},
        {nullptr, "/daten/xdg", "/home/anna", QStringLiteral("/daten/xdg/zef"), true},
        {nullptr, "/daten/xdg/", "/home/anna", QStringLiteral("/daten/xdg/zef"), true},
        // The desktop's base directories take only an absolute path; another counts as none.
        {nullptr, "daten/xdg", "/home/anna", QStringLiteral("/home/anna/.local/share/zef"), true},
        {nullptr, "", "/home/anna", QStringLiteral("/home/anna/.local/share/zef"), true},
        {nullptr, nullptr, "/home/anna", QStringLiteral("/home/anna/.local/share/zef"), true},
        {"", nullptr, "/home/anna", QStringLiteral("/home/anna/.local/share/zef"), true},
        // Without HOME the account's own home folder.
        {nullptr, nullptr, nullptr, accountHome() + QStringLiteral("/.local/share/zef"), true},
        {nullptr, nullptr, "", accountHome() + QStringLiteral("/.local/share/zef"), true},
    };
    for (const Case &c : cases) {
        const ScopedEnvironment environment(
            {{"ZEF_HOME", c.zefHome}, {"XDG_DATA_HOME", c.dataHome}, {"HOME", c.home}});
        SCOPED_TRACE(testing::Message() << "ZEF_HOME=" << (c.zefHome ? c.zefHome : "(unset)")
                                        << " XDG_DATA_HOME=" << (c.dataHome ? c.dataHome : "(unset)")
                                        << " HOME=" << (c.home ? c.home : "(unset)"));
        EXPECT_EQ(programFolder(), c.folder);
        EXPECT_EQ(programFolderIsUserDataFolder(), c.userData);
        if (c.userData) {
            EXPECT_EQ(userDataFolder(), c.folder);
        }
    }

    // A folder a test names is a named one too.
    const ScopedEnvironment environment({{"ZEF_HOME", nullptr}, {"XDG_DATA_HOME", "/daten"}});
    setProgramFolderOverride(QStringLiteral("/tmp/ordner"));
    EXPECT_EQ(programFolder(), QStringLiteral("/tmp/ordner"));
    EXPECT_FALSE(programFolderIsUserDataFolder());
    setProgramFolderOverride({});
}
