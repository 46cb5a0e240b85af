#pragma once

// One program per program folder: a program holds a lock on the file zef.lock in its program folder while
// it runs, and a second program on the same folder finds it held. The lock is the operating system's (a
// record lock on the file), which it drops when the process ends in whatever way: a program that died
// keeps no one out, and no file left behind counts as a lock. The file also names the holder (process
// number and computer), for a holder the system does not name, as on a network drive.
#include <QString>

class ProgramFolderLock
{
public:
    static inline const QString fileName = QStringLiteral("zef.lock");

    ProgramFolderLock() = default;
    // Lets the folder go.
    ~ProgramFolderLock();
    ProgramFolderLock(const ProgramFolderLock &) = delete;
    ProgramFolderLock &operator=(const ProgramFolderLock &) = delete;

    // Takes the folder for this process (letting go of a folder taken before). False when another program
    // holds it; holder() then names that program. A folder where no lock file can be opened is not locked
    // and counts as taken: nothing can be written there either.
    bool take(const QString &folder);
    // The program holding the folder when take() failed, as the user is told: "„zef“ (Prozess 4711)",
    // "Prozess 4711 auf dem Rechner „forst-03“".
    const QString &holder() const { return m_holder; }

private:
    void release();

    int m_fd = -1;
    QString m_folder;
    QString m_holder;
};
