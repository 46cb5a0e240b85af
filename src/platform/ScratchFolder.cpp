#include "platform/ScratchFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The random part of a folder's name, as the system's mkdtemp makes it.
constexpr int randomLength = 6;

bool isRandomPart(const char *text)
{
    if (std::strlen(text) != randomLength)
        return false;
    for (const char *c = text; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
            return false;
    return true;
}

bool isDotOrDotDot(const char *name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// The names in the open folder `folder`, read through a description of their own (so that the folder's
// stays as it is).
QList<QByteArray> namesIn(int folder)
{
    QList<QByteArray> names;
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return names;
    DIR *dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return names;
    }
    while (const dirent *entry = ::readdir(dir))
        if (!isDotOrDotDot(entry->d_name))
            names.append(QByteArray(entry->d_name));
    ::closedir(dir);
    return names;
}

// Removes what the open folder holds, a symbolic link without following it; false (having removed nothing)
// when it holds a folder, which this program never makes there.
bool removeFilesIn(int folder)
{
    const QList<QByteArray> names = namesIn(folder);
    for (const QByteArray &name : names) {
        struct stat status = {};
        if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode))
            return false;
    }
    for (const QByteArray &name : names)
        ::unlinkat(folder, name.constData(), 0);
    return true;
}

// True when the path leads, without a link, to the open folder `folder` (which it no longer does once
// another program removed the folder).
bool stillNamed(const QByteArray &path, int folder)
{
    struct stat named = {};
    struct stat opened = {};
    return ::lstat(path.constData(), &named) == 0 && ::fstat(folder, &opened) == 0
        && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

} // namespace

ScratchFolder::ScratchFolder(const QString &parent, const QString &prefix)
{
    // A start clearing abandoned folders may take this one between its making and its lock, and remove it:
    // then another is made.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = QFile::encodeName(QDir(parent).filePath(prefix)) + QByteArray(randomLength, 'X');
        if (!::mkdtemp(name.data()))
            return;
        const int folder = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) {
            ::rmdir(name.constData());
            continue;
        }
        // (A file system without such locks serves unlocked: no start can lock it there to clear it either.)
        int locked = 0;
        do
            locked = ::flock(folder, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        if (stillNamed(name, folder)) {
            m_folder = folder;
            m_path = QFile::decodeName(name);
            return;
        }
        ::close(folder);
    }
}

ScratchFolder::~ScratchFolder()
{
    if (m_folder < 0)
        return;
    removeFilesIn(m_folder);
    ::rmdir(QFile::encodeName(m_path).constData());
    // (The lock goes with the folder's last description.)
    ::close(m_folder);
}

QString ScratchFolder::filePath(const QString &name) const
{
    return QDir(m_path).filePath(name);
}

int ScratchFolder::clearAbandoned(const QString &parent, const QString &prefix)
{
    const int parentFolder
        = ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFolder < 0)
        return 0;
    const QByteArray head = QFile::encodeName(prefix);
    int removed = 0;
    for (const QByteArray &name : namesIn(parentFolder)) {
        if (!name.startsWith(head) || !isRandomPart(name.constData() + head.size()))
            continue;
        // Only a folder of this user's own, not one that a link leads to.
        struct stat seen = {};
        if (::fstatat(parentFolder, name.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISDIR(seen.st_mode) || seen.st_uid != ::geteuid())
            continue;
        const int folder
            = ::openat(parentFolder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0)
            continue;
        struct stat opened = {};
        // A program that works in the folder holds its lock.
        if (::fstat(folder, &opened) == 0 && opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino
            && ::flock(folder, LOCK_EX | LOCK_NB) == 0) {
            if (removeFilesIn(folder) && ::unlinkat(parentFolder, name.constData(), AT_REMOVEDIR) == 0)
                ++removed;
        }
        ::close(folder);
    }
    ::close(parentFolder);
    return removed;
}
