#pragma once

// Text files are Windows-1252 with CR LF, as the files users exchange. Reading accepts UTF-8 too
// when the bytes are valid UTF-8, and UTF-16.
#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <optional>

// Characters without a Windows-1252 code become "?".
QByteArray encodeCp1252(const QString &text);
QString decodeCp1252(const QByteArray &bytes);
// UTF-16 after its byte-order mark, or without one when NUL bytes fill one of the two byte positions;
// UTF-8 when the bytes are valid UTF-8 (a BOM is dropped); otherwise Windows-1252.
QString decodeText(const QByteArray &bytes);
// UTF-16 saved without a byte-order mark. Text holds no NUL bytes of its own, so NULs in one of the two
// byte positions (the high bytes of Latin characters), for at least half of the characters, and none in
// the other tell it and its byte order: `size` bytes holding `nulEven` NULs at even offsets (from 0) and
// `nulOdd` at odd ones. The byte order, or nothing when the bytes are no such text.
std::optional<QStringDecoder::Encoding> utf16ByNulBytes(qint64 size, qint64 nulEven, qint64 nulOdd);

// Writes the lines as Windows-1252, each ended by CR LF. False (with a German reason) on failure.
bool writeTextLines(const QString &path, const QStringList &lines, QString *error = nullptr);
// Text files are read line by line by TextFileReader (platform/TextFileReader.h).

// A text file as the reports write it: Windows-1252 lines ended by CR LF, written beside the file and put in
// its place whole by close() (AtomicFile): an existing file is replaced, or kept and appended to in append
// mode, only once all is written, and a report that fails or is left before close() leaves no file and
// the earlier one whole. Failures are AtomicFile's errors, whose description names the file and the cause.
class ReportFile
{
public:
    enum class Mode { Replace, Append };

    explicit ReportFile(QString path, Mode mode = Mode::Replace);

    void open();
    bool isOpen() const { return m_file.isOpen(); }
    // Writes the lines, each ended by CR LF, then the unfinished text without an ending.
    void write(const QStringList &lines, const QString &unfinished = {});
    // Puts the file written in its place.
    void close();
    // Drops what was written; an earlier file stays as it was.
    void discard() { m_file.discard(); }

private:
    AtomicFile m_file;
    Mode m_mode;
};
