/*
 * Routes system requests through one replaceable pointer, with a static desktop implementation as
 * the fallback; an installed shell must outlive its use here.
 */
#include "platform/OsShell.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QSysInfo>

void OsVersionInfo::setCsdVersion(const QString &text)
{
    // Cutting at 127 characters leaves room for at least one NUL; a 10-character text gets 118.
    szCSDVersion = text.left(csdVersionLength - 1);
    szCSDVersion += QString(csdVersionLength - szCSDVersion.size(), QChar(0));
}

OsVersionInfo linuxVersionInfo(const QString &kernelRelease)
{
    OsVersionInfo info;
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = numbers.match(kernelRelease);
    if (m.hasMatch()) {
        info.dwMajorVersion = m.captured(1).toInt();
        // A group that matched nothing yields an empty string, which toInt() turns into 0:
        // "6.8-rc1" gives 6, 8 and 0.
        info.dwMinorVersion = m.captured(2).toInt();
        info.dwBuildNumber = m.captured(3).toInt();
    }
    info.setCsdVersion(kernelRelease);
    return info;
}

namespace {

class DesktopShell final : public OsShell
{
public:
    OsVersionInfo osVersion() override { return linuxVersionInfo(QSysInfo::kernelVersion()); }
    void shellOpen(const QUrl &url) override { QDesktopServices::openUrl(url); }
};

DesktopShell desktopShell;
OsShell *current = nullptr;

} // namespace

OsShell &osShell()
{
    return current ? *current : desktopShell;
}

void setOsShell(OsShell *shell)
{
    current = shell;
}
