#pragma once

// Reading a text file line by line, as text files are read (decodeText: UTF-16 after a byte-order mark or
// told by its NUL bytes, UTF-8 when the bytes are valid UTF-8, otherwise Windows-1252; lines end at CR LF,
// LF or CR; empty lines that end the file are no lines). The file is read in pieces: the reader holds one
// piece and one line, whatever the file's size.
//
// Every text file the program imports is read through it, with a limit on a line's length: a line longer
// than any line the importer can take (a file that is no text, a line that never ends) refuses the file at
// that line, after reading no more than about two pieces and twice the limit beyond it, not the whole file
// into memory first.
#include <QByteArrayView>
#include <QString>
#include <functional>

class TextFileReader
{
public:
    enum class Outcome {
        Read, // every line passed on
        Unreadable, // reason() says why
        LineTooLong, // tooLongLine() names the line; the lines before it were passed on
        Stopped // the progress function asked to stop
    };

    // Passes on lines of at most `longestLine` bytes of UTF-8.
    explicit TextFileReader(qint64 longestLine);

    // Told after each piece how many bytes of all `total` the reading has done (a file read twice counts
    // twice); returns false to stop the reading.
    void setProgress(std::function<bool(qint64 done, qint64 total)> progress)
    {
        m_progress = std::move(progress);
    }

    // Reads the file from its start and passes each line to `line`, as UTF-8 valid during the call. When
    // the bytes turn out to be no UTF-8 after some lines were passed on, `startAgain` is called and every
    // line is passed on anew, read as Windows-1252.
    Outcome read(const QString &path, const std::function<void(QByteArrayView)> &line,
                 const std::function<void()> &startAgain);

    qint64 longestLine() const { return m_longestLine; }
    // After Unreadable: why, in German ("die Datei ist nicht vorhanden").
    const QString &reason() const { return m_reason; }
    // After LineTooLong: the line, counted from 1.
    qint64 tooLongLine() const { return m_tooLongLine; }

private:
    qint64 m_longestLine;
    std::function<bool(qint64, qint64)> m_progress;
    QString m_reason;
    qint64 m_tooLongLine = 0;
};
