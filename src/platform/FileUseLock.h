#pragma once

// A file that one program alone may work on (the working database, the program's own scratch copy): the
// lock lies on the file itself, so that it holds whatever name leads to the file (a symbolic or a hard link,
// the same file in another program folder). It is the system's lock on one byte of the file that the
// database engine never locks (its own locks lie at 1 GiB), owned by the open file rather than the process:
// the engine's opening and closing of the file, which drop the process's own locks on it, leave it alone.
// Within the program any number of users share it; the system drops it when the program ends in whatever
// way.
#include <QString>
#include <sys/types.h>

class FileUseLock
{
public:
    enum class Outcome {
        Taken, // this program holds the file
        Held, // another program holds it
        NoFile, // the path leads to no file this program may read (missing, a folder, ...): nothing to hold
        Unusable, // the file system takes no such lock: error() says why
    };

    FileUseLock() = default;
    // Lets the file go.
    ~FileUseLock();
    FileUseLock(const FileUseLock &) = delete;
    FileUseLock &operator=(const FileUseLock &) = delete;

    // Takes the file `path` leads to now for this program. The file held before is let go once another is
    // taken; it stays held when the path leads to nothing (it may have been set aside to be made again).
    Outcome take(const QString &path);
    void release();
    // The system's error number of Unusable.
    int error() const { return m_error; }

private:
    bool m_holds = false;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    int m_error = 0;
};
