/*
 * Checks the info box: how it finds and starts the system information program, how registry bytes
 * become text, and how the window looks and closes. A FakeRegistry installs itself on
 * construction, so the form is used within the fake's lifetime; the test fills its map first and
 * reads back which paths were started. Message boxes are answered from a script that must be
 * loaded before the call that opens them.
 */
#include "mainwindow/frmAbout.h"
#include "platform/Registry.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

const QString unavailable = QString::fromUtf8("Systeminformationen sind momentan nicht verfügbar");

class FakeRegistry final : public Registry
{
public:
    FakeRegistry() { setRegistry(this); }
    // Takes the fake out again, so that the installed pointer does not outlive the object.
    ~FakeRegistry() override { setRegistry(nullptr); }

    std::map<QString, RegistryValue> values; // "key|value name"
    QStringList started;
    bool startSucceeds = true;

    std::optional<RegistryValue> queryValue(std::int32_t root, const QString &keyPath,
                                            const QString &valueName) override
    {
        // A lookup under another root counts as missing even if the key is in the map, so a wrong
        // root shows up as a failed lookup.
        if (root != HKEY_LOCAL_MACHINE)
            return std::nullopt;
        const auto it = values.find(keyPath + u'|' + valueName);
        if (it == values.end())
            return std::nullopt;
        return it->second;
    }
    bool startProgram(const QString &path) override
    {
        started << path;
        return startSucceeds;
    }
};

RegistryValue text(const QByteArray &bytes)
{
    return RegistryValue {REG_SZ, bytes};
}

const QString msinfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO|PATH");
const QString locationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location|MSINFO");

TEST(frmAbout, OnLinuxThereIsNoSystemInformationProgram)
{
    frmAbout about;
    // The answer is queued before the click, because the box opens while the click is being
    // handled.
    scriptedDialogs().answerMsgBox(vbOK);
    QTest::mouseClick(about.cmdSysInfo, Qt::LeftButton);
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].prompt, unavailable);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons, vbOKOnly);
    EXPECT_TRUE(scriptedDialogs().msgBoxes()[0].title.isEmpty());
}

TEST(frmAbout, StartSysInfoFindsTheProgramThroughEitherEntry)
{
    TempProgramFolder folder;
    const QString location = folder.file(QStringLiteral("tools"));
    struct Case
    {
        const char *name;
        bool pathEntry;
        bool locationEntry;
        bool programFileExists;
        bool startSucceeds;
        QString started; // empty: the message instead
    };
    // The first case has both entries and no program file: the path entry wins, and its path is
    // started without a check that the file exists. The location entry names a folder, to which
    // the program name is appended, and it counts only if that file is there.
    const Case cases[] = {
        {"path entry", true, true, false, true, QStringLiteral("C:\\Programme\\msinfo32.exe")},
        {"location with the program", false, true, true, true, location + QStringLiteral("\\MSINFO32.EXE")},
        {"location without the program", false, true, false, true, QString()},
        {"program does not start", true, false, false, false, QString()},
    };
    for (const Case &c : cases) {
        // The folder is shared by the cases: without this, the file made for the second case would
        // still be there in the third, which needs it missing.
        QFile::remove(location + QStringLiteral("\\MSINFO32.EXE"));
        if (c.programFileExists) {
            QFile program(location + QStringLiteral("\\MSINFO32.EXE"));
            ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        }
        FakeRegistry fake;
        fake.startSucceeds = c.startSucceeds;
        // The length 26 is 25 characters plus the terminating zero of the literal.
        if (c.pathEntry)
            fake.values[msinfoKey] = text(QByteArray("C:\\Programme\\msinfo32.exe", 26));
        if (c.locationEntry)
            fake.values[locationKey] = text(location.toLatin1() + '\0');
        const bool expectMessage = c.started.isEmpty();
        if (expectMessage)
            scriptedDialogs().answerMsgBox(vbOK);
        // The boxes add up over the cases, so the difference is what belongs to this one.
        const size_t before = scriptedDialogs().msgBoxes().size();

        frmAbout about;
        about.StartSysInfo();

        EXPECT_EQ(scriptedDialogs().msgBoxes().size() - before, expectMessage ? 1u : 0u) << c.name;
        if (!expectMessage) {
            EXPECT_EQ(fake.started, QStringList({c.started})) << c.name;
        }
    }
}

TEST(frmAbout, GetKeyValueCutsTheTerminatingZero)
{
    FakeRegistry fake;
    // Four bytes, the last one zero, which must go. The next entry has no zero, and its last
    // letter must stay.
    fake.values[QStringLiteral("K|S")] = text(QByteArray("abc\0", 4));
    fake.values[QStringLiteral("K|T")] = text(QByteArray("abc", 3));
    // Stored low byte first: 0x2a + 0x01 * 256 = 42 + 256 = 298, returned as decimal text.
    fake.values[QStringLiteral("K|D")] = RegistryValue {REG_DWORD, QByteArray("\x2a\x01\0\0", 4)};
    frmAbout about;
    QString value = QStringLiteral("alt");
    EXPECT_TRUE(about.GetKeyValue(HKEY_LOCAL_MACHINE, QStringLiteral("K"), QStringLiteral("S"), value));
    EXPECT_EQ(value, QStringLiteral("abc"));
    EXPECT_TRUE(about.GetKeyValue(HKEY_LOCAL_MACHINE, QStringLiteral("K"), QStringLiteral("T"), value));
    EXPECT_EQ(value, QStringLiteral("abc"));
    EXPECT_TRUE(about.GetKeyValue(HKEY_LOCAL_MACHINE, QStringLiteral("K"), QStringLiteral("D"), value));
    EXPECT_EQ(value, QStringLiteral("298"));
    EXPECT_FALSE(about.GetKeyValue(HKEY_LOCAL_MACHINE, QStringLiteral("K"), QStringLiteral("X"), value));
    // The variable still held 298 from the lookup before, so a failed lookup empties it.
    EXPECT_TRUE(value.isEmpty());
}

TEST(frmAbout, EnterAndEscapeCloseTheBox)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        // On the heap, because Qt itself deletes a form with WA_DeleteOnClose after closing, which
        // an object on the stack would not survive.
        auto *about = new frmAbout;
        about->show();
        QTest::keyClick(about, key);
        EXPECT_FALSE(about->isVisible()) << int(key);
        about->setAttribute(Qt::WA_DeleteOnClose, false);
        delete about;
    }
}

TEST(frmAbout, CentredOnTheScreenWithItsCaption)
{
    frmAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Info zu ZEF"));
    const QRect screen = about.screen()->geometry();
    // QRect::center() rounds to whole pixels, so the two centres may differ by one.
    EXPECT_NEAR(about.frameGeometry().center().x(), screen.center().x(), 1);
    EXPECT_NEAR(about.frameGeometry().center().y(), screen.center().y(), 1);
    EXPECT_TRUE(about.cmdOK->isDefault());
    EXPECT_EQ(about.cmdSysInfo->text(), QStringLiteral("&Systeminfo..."));
}

// The notice names the program's project and no organisation that could be taken for a real one.
TEST(frmAbout, TheNoticeNamesTheZefProjectOnly)
{
    frmAbout about;
    EXPECT_EQ(about.lblDisclaimer->text(),
              QStringLiteral("Erstellt im ZEF-Projekt. Alle Rechte vorbehalten."));
}

} // namespace
