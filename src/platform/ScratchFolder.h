#pragma once

// A folder of this program's own in the temporary folder, for scratch copies of files (the check of a
// journal at a copy of its database). It is made under a name of a fixed prefix and six random letters or
// digits, held by a lock of the system while it lives, and removed with what it holds when it ends.
//
// A program that is killed leaves its folder, but the system drops the lock with the program: a folder of
// the prefix that no program holds is one a killed program left, and clearAbandoned removes it. So a program
// clears at its start what killed ones left, and never touches a folder another running program works in,
// nor one of another user or one that a symbolic link leads to.
#include <QString>

class ScratchFolder
{
public:
    // Makes the folder in `parent`, named `prefix` and six random characters.
    ScratchFolder(const QString &parent, const QString &prefix);
    // Removes the folder with what it holds.
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    bool isValid() const { return m_folder >= 0; }
    const QString &path() const { return m_path; }
    QString filePath(const QString &name) const;

    // Removes the folders of the prefix in `parent` that belong to this user and that no program holds, with
    // the files they hold. Returns how many it removed; one it cannot read or lock, or one holding a folder
    // (which this program never makes there), is left as it is.
    static int clearAbandoned(const QString &parent, const QString &prefix);

private:
    QString m_path;
    int m_folder = -1; // the folder, open and locked
};
