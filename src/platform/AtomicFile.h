#pragma once

// A file the user asked for (a report, chart data, a printout), written beside its place and put there
// whole only once every byte is on the disk: until then an earlier file of the name stays as it was, and
// a save that fails leaves nothing behind, neither a part of the new file nor the file begun beside it.
// What a save that died while it wrote left (its hidden file beside the place,
// ".bericht.txt.zef-1f0c9a2e.tmp"), the next save of that file removes; nothing else: no file of the user,
// however alike its name, and no file that a save of this or another program is still writing.
//
// A failure is a run-time error whose description names the file and the cause in German, as the user
// can mend it and as every other message words it (platform/FileErrors.h: "Der Datenträger ist voll",
// "Keine Schreibberechtigung im Ordner"), and whose source marks it as a failure of the file
// (isFileFailure): a full disk is error 61, a folder, file or disk that may not be written 70, a folder
// that is not there 76, a folder in the file's place 75, any other failure 57.
#include <QByteArray>
#include <QString>

class RuntimeError;
enum class FileCause;

class AtomicFile
{
public:
    explicit AtomicFile(QString path);
    // Discards what was begun unless it was committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Begins the new file beside the old one; with keepContent it starts with the old file's bytes, so
    // that what follows is appended to them.
    void open(bool keepContent = false);
    bool isOpen() const { return m_fd >= 0; }
    void write(const QByteArray &bytes);
    // Puts the new file in the place of the old one.
    void commit();
    // Removes what was begun; the old file stays as it was.
    void discard();

    // The file as the user named it.
    const QString &path() const { return m_path; }

private:
    [[noreturn]] void fail(int error);
    [[noreturn]] void fail(FileCause cause, const QString &whose = {});

    QString m_path;
    QString m_target; // the file written: a symbolic link's target
    QString m_temporary;
    int m_fd = -1;
};

// True for the errors of AtomicFile: ordinary situations that a plain message tells, never a fault of
// the program.
bool isFileFailure(const RuntimeError &error);
