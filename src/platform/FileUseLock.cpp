#include "platform/FileUseLock.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A byte far from the engine's locks (the pending, reserved and shared bytes at 1 GiB): its locks and this
// one never meet.
constexpr off_t useByte = 0x60000000;

// The files this program holds, each through one open file that carries the lock, with its users.
struct HeldFile
{
    dev_t device;
    ino_t inode;
    int fd;
    int users;
};

std::vector<HeldFile> &heldFiles()
{
    // Never destroyed: connections of static duration let their files go after every static of this file.
    static auto *const files = new std::vector<HeldFile>;
    return *files;
}

std::vector<HeldFile>::iterator heldFile(dev_t device, ino_t inode)
{
    auto &files = heldFiles();
    return std::find_if(files.begin(), files.end(),
                        [&](const HeldFile &f) { return f.device == device && f.inode == inode; });
}

} // namespace

FileUseLock::~FileUseLock()
{
    release();
}

void FileUseLock::release()
{
    if (!m_holds)
        return;
    m_holds = false;
    const auto held = heldFile(m_device, m_inode);
    if (held == heldFiles().end() || --held->users > 0)
        return;
    ::close(held->fd);
    heldFiles().erase(held);
}

FileUseLock::Outcome FileUseLock::take(const QString &path)
{
    m_error = 0;
    const QByteArray name = QFile::encodeName(path);
    // Only a file is opened (a device could act on the opening).
    struct stat status = {};
    if (name.isEmpty() || ::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return Outcome::NoFile;
    if (m_holds && status.st_dev == m_device && status.st_ino == m_inode)
        return Outcome::Taken;
    const auto share = [&](dev_t device, ino_t inode) {
        release();
        ++heldFile(device, inode)->users;
        m_holds = true;
        m_device = device;
        m_inode = inode;
        return Outcome::Taken;
    };
    if (heldFile(status.st_dev, status.st_ino) != heldFiles().end())
        return share(status.st_dev, status.st_ino);
    // A file this user may only read is held for reading: it keeps out a program that would write it.
    short type = F_WRLCK;
    int fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        type = F_RDLCK;
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0)
        return Outcome::NoFile;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Outcome::NoFile;
    }
    if (heldFile(status.st_dev, status.st_ino) != heldFiles().end()) {
        ::close(fd);
        return share(status.st_dev, status.st_ino);
    }
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = useByte;
    lock.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EAGAIN || error == EACCES)
            return Outcome::Held;
        m_error = error;
        return Outcome::Unusable;
    }
    heldFiles().push_back({status.st_dev, status.st_ino, fd, 0});
    return share(status.st_dev, status.st_ino);
}
