/*
 * Widens a file's write rights to match its folder's by adding mode bits; the path version opens
 * the file first, so that what it checks and what it changes are the same file.
 */
#include "platform/FolderRights.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

void shareLikeTheFolder(int fd, const struct stat &file, const struct stat &folder)
{
    mode_t mode = file.st_mode & 07777;
    if (folder.st_mode & S_IWGRP) {
        mode |= S_IRGRP | S_IWGRP;
        // The group's rights count for the folder's group (refused where this user is no member of it).
        if (file.st_gid != folder.st_gid) {
            const int changed = ::fchown(fd, uid_t(-1), folder.st_gid);
            Q_UNUSED(changed);
        }
    }
    if (folder.st_mode & S_IWOTH)
        mode |= S_IROTH | S_IWOTH;
    // A file of 0600 in a folder of 0775 becomes 0660.
    if (mode != (file.st_mode & 07777)) {
        const int changed = ::fchmod(fd, mode);
        Q_UNUSED(changed);
    }
}

void shareLikeItsFolder(const QString &path)
{
    // Read access is enough, since the changes need ownership; O_NONBLOCK keeps a pipe from
    // blocking the open.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat file = {};
    struct stat folder = {};
    if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_uid == ::geteuid()
        && ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0)
        shareLikeTheFolder(fd, file, folder);
    ::close(fd);
}
