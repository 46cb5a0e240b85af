#include "SmallDisks.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Beyond this size no file grows under the stand-in for a full disk; the files a test puts there before
// are smaller.
constexpr rlim_t fileSizeLimit = 64;

// fill() creates this file on the small disk and makeRoom() deletes it by the same name. Until
// then filesIn() lists it as well.
const QString filler = QStringLiteral("Füllung");

// An unset variable gives an empty string, which the constructors take as the sign that there is
// no such file system.
QString environmentFolder(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// Removes what a test left in a folder of the file systems of onSmallDisks.sh, which outlive the test.
void empty(const QString &folder)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}

} // namespace

FullDisk::FullDisk()
    : m_folder(environmentFolder("ZEF_TEST_SMALL_DISK"))
{
    // Only the small disk needs emptying, since it may hold files of an earlier test; the
    // temporary directory is new.
    m_smallDisk = !m_folder.isEmpty();
    if (m_smallDisk)
        empty(m_folder);
    else
        m_folder = m_standIn.path();
}

FullDisk::~FullDisk()
{
    // The limit holds for the whole process, so leaving it in place would make later tests fail on
    // files that have nothing to do with this one.
    if (m_limited)
        setrlimit(RLIMIT_FSIZE, &m_limit);
    if (m_smallDisk)
        empty(m_folder);
}

QString FullDisk::file(const QString &name) const
{
    return QDir(m_folder).filePath(name);
}

void FullDisk::fill()
{
    if (m_smallDisk) {
        QFile rest(file(filler));
        // Unbuffered, so that write() reports the full disk itself instead of accepting bytes into
        // memory.
        if (rest.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            const QByteArray block(4096, 'x');
            while (rest.write(block) > 0) { }
            // Once no further block fits, single bytes use up what is left, so that not even a
            // tiny file finds room.
            const QByteArray byte(1, 'x');
            while (rest.write(byte) > 0) { }
        }
        return;
    }
    // Writing past the limit fails with EFBIG once the signal that would end the process is ignored.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_limit);
    // Only the soft limit is lowered. The hard limit stays as it was, which lets an ordinary
    // process raise the soft one again in makeRoom().
    rlimit limited = m_limit;
    limited.rlim_cur = fileSizeLimit;
    m_limited = setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

void FullDisk::makeRoom()
{
    if (m_smallDisk)
        QFile::remove(file(filler));
    if (m_limited)
        setrlimit(RLIMIT_FSIZE, &m_limit);
    // Tells the destructor that there is no limit left to restore.
    m_limited = false;
}

QString FullDisk::cause() const
{
    // The two set-ups fail with different system errors, no space left against file too large, so
    // the expected text differs too.
    return m_smallDisk ? QStringLiteral("Der Datenträger ist voll")
                       : QStringLiteral("Die Datei ist zu groß für den Datenträger");
}

ReadOnlyFolder::ReadOnlyFolder()
    : m_folder(environmentFolder("ZEF_TEST_READONLY_DISK"))
{
    // A folder from the environment is used even as root. Root without one keeps m_folder empty,
    // which callers must check before using file() or cause().
    if (!m_folder.isEmpty() || geteuid() == 0)
        return;
    m_folder = m_standIn.path();
    // Without the write permission files can be read and listed, but none can be created, renamed
    // or removed in the folder.
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // The temporary directory is deleted after this body has run, and removing its contents needs
    // the write permission back.
    if (!m_folder.isEmpty() && m_folder == m_standIn.path())
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString ReadOnlyFolder::file(const QString &name) const
{
    return QDir(m_folder).filePath(name);
}

QString ReadOnlyFolder::cause() const
{
    return m_folder == m_standIn.path() ? QStringLiteral("Keine Schreibberechtigung im Ordner")
                                        : QStringLiteral("Der Datenträger ist schreibgeschützt");
}

QString ReadOnlyFolder::whyNone() const
{
    return QStringLiteral("Running as root, where folder permissions stop no write, and without a read-only "
                          "file system (onSmallDisks.sh runs this test on one)");
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void skippedCase(const char *name, const QString &why)
{
    // Only prints a line and does not skip the test, so the remaining cases still run.
    std::printf("[ SKIPPED CASE ] %s: %s\n", name, qPrintable(why));
}

std::vector<FailingPlace> failingPlaces(const FullDisk &disk, const ReadOnlyFolder &readOnly,
                                        std::vector<FailingPlace> more)
{
    std::vector<FailingPlace> places = {{"full disk", disk.folder(), disk.cause()}};
    places.insert(places.end(), more.begin(), more.end());
    if (readOnly.folder().isEmpty())
        skippedCase("read-only folder", readOnly.whyNone());
    else
        places.push_back({"read-only folder", readOnly.folder(), readOnly.cause()});
    return places;
}

bool writeEarlierFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Opening for writing truncates a file already there, and a short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
