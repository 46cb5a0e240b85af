#pragma once

// One program per program folder: a program holds a lock on the file zef.lock in its program folder while
// it runs, and a second program on the same folder finds it held. The lock is the operating system's (a
// record lock on the file), which it drops when the process ends in whatever way: a program that died
// keeps no one out, and no file left behind counts as a lock. The file also names the holder (process
// number and computer), for a holder the system does not name, as on a network drive.
//
// Whoever may write the folder may take the lock: the lock file the program makes gives the folder's
// writers (its group, everyone) the right to write it too, and another account's lock file that no program
// holds is replaced by one of this user's own, where the folder lets this user remove it (not where only a
// file's owner may, as in /tmp: there another account's lock file serves as it is where this user may write
// it). Where the lock cannot be taken (zef.lock a link, a folder, another account's file this user may not
// write nor replace, a folder where it cannot be made, a file system without record locks), nothing would
// keep a second program out: the folder then counts as unusable. The lock never follows a link, and its
// note is written only into a file that holds nothing but such a note: a file the program did not make is
// locked, never changed nor removed.
#include <QString>

class ProgramFolderLock
{
public:
    static inline const QString fileName = QStringLiteral("zef.lock");

    enum class Outcome {
        Taken, // this process holds the folder
        Held, // another program holds it: holder() names it
        Unusable, // no lock can be taken: cause() and remedy() say why and what to do
    };

    ProgramFolderLock() = default;
    // Lets the folder go.
    ~ProgramFolderLock();
    ProgramFolderLock(const ProgramFolderLock &) = delete;
    ProgramFolderLock &operator=(const ProgramFolderLock &) = delete;

    // Takes the folder for this process (letting go of a folder taken before).
    Outcome take(const QString &folder);
    // The program holding the folder when take() found it held, as the user is told: "„zef“ (Prozess
    // 4711)", "Prozess 4711 auf dem Rechner „forst-03“".
    const QString &holder() const { return m_holder; }
    // Why no lock could be taken, naming the file ("„/opt/zef/zef.lock“ ist ein Ordner"), and what the
    // user can do about it, as sentences.
    const QString &cause() const { return m_cause; }
    const QString &remedy() const { return m_remedy; }

    // Lets the folder go (a start that ends for another reason).
    void release();

private:
    Outcome unusable(const QString &cause, const QString &remedy);
    Outcome whyNotOpened(int error, const QString &path);

    int m_fd = -1;
    QString m_folder;
    QString m_holder;
    QString m_cause;
    QString m_remedy;
};
