#pragma once

// Places where saving fails as it does on a user's machine: a full disk and a read-only folder. Run by
// onSmallDisks.sh, the tests get file systems of their own (a small tmpfs they fill, a read-only tmpfs);
// in the ordinary run they get stand-ins: a limit on the size of the files the process writes (the write
// fails as on a full disk), and a folder without write permission, which stops no one running as root.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <vector>

// A folder on a full disk while the object lives. Files the test puts there before fill() stay readable.
class FullDisk
{
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    QString folder() const { return m_folder; }
    QString file(const QString &name) const;
    // Takes the rest of the disk (or sets the file-size limit): from now on no file grows there.
    void fill();
    // Gives the room back, as a user who deleted files: files grow there again.
    void makeRoom();
    // The cause the message names.
    QString cause() const;

private:
    QTemporaryDir m_standIn;
    QString m_folder;
    bool m_smallDisk = false;
    bool m_limited = false;
    rlimit m_limit {};
};

// A read-only folder while the object lives, when one can be had: not as root without onSmallDisks.sh.
class ReadOnlyFolder
{
public:
    ReadOnlyFolder();
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    // Empty when there is none; whyNone() then says why.
    QString folder() const { return m_folder; }
    QString file(const QString &name) const;
    QString whyNone() const;
    // The cause a save there names: the read-only disk, or (the stand-in) no permission in the folder.
    QString cause() const;

private:
    QTemporaryDir m_standIn;
    QString m_folder;
};

// Says in the test's output that a case of a test did not run, and why.
void skippedCase(const char *name, const QString &why);

// The names of the files in a folder, hidden ones too: what a failed save left behind.
QStringList filesIn(const QString &folder);

// A folder where a save fails, and the cause its message names.
struct FailingPlace
{
    const char *name;
    QString folder;
    QString cause;
};

// The full disk and the places a test adds, then the read-only folder when there is one (the output says
// so when there is none).
std::vector<FailingPlace> failingPlaces(const FullDisk &disk, const ReadOnlyFolder &readOnly,
                                        std::vector<FailingPlace> more);

// An earlier file that a failed save must leave as it was.
bool writeEarlierFile(const QString &path, const QByteArray &bytes);
