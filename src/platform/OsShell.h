#pragma once

// What the program asks of the operating system beyond files and windows: its version (named in the
// error protocol) and the desktop's "Open" verb for links (the mail program behind a mailto link).
// Tests install a fake so that no mail program or browser is started.
#include <QString>
#include <QUrl>
#include <cstdint>

// The version record as the original's query filled it: four 32-bit numbers and a service-pack text
// field of 128 characters, the text ended by NUL and the rest padded with NUL.
struct OsVersionInfo
{
    static constexpr int csdVersionLength = 128;

    std::int32_t dwOSVersionInfoSize = 148;
    std::int32_t dwMajorVersion = 0;
    std::int32_t dwMinorVersion = 0;
    std::int32_t dwBuildNumber = 0;
    std::int32_t dwPlatformId = -1; // no Windows platform
    QString szCSDVersion = QString(csdVersionLength, QChar(0));

    // Fills the service-pack field with the text, NUL-ended and padded (a longer text is cut).
    void setCsdVersion(const QString &text);
};

class OsShell
{
public:
    virtual ~OsShell() = default;
    virtual OsVersionInfo osVersion() = 0;
    // Asks the desktop to open the link; whether it could is not reported, as the original ignored it.
    virtual void shellOpen(const QUrl &url) = 0;
};

// The shell in use (the desktop's unless another was installed).
OsShell &osShell();
// Installs a shell (not owned); nullptr restores the desktop's.
void setOsShell(OsShell *shell);

// The version record on Linux: the kernel release "major.minor.patch-rest" gives the major and minor
// version and the build number, the whole release text stands in the service-pack field, and the
// platform id is none of the Windows ones, so the protocol names no platform.
OsVersionInfo linuxVersionInfo(const QString &kernelRelease);
