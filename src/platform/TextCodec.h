#pragma once

// Text files are Windows-1252 with CR LF, as the files users exchange. Reading accepts UTF-8 too
// when the bytes are valid UTF-8, and UTF-16 with a byte-order mark.
#include <QByteArray>
#include <QString>
#include <QStringList>

// Characters without a Windows-1252 code become "?".
QByteArray encodeCp1252(const QString &text);
QString decodeCp1252(const QByteArray &bytes);
// UTF-16 after its byte-order mark; UTF-8 when the bytes are valid UTF-8 (a BOM is dropped); otherwise
// Windows-1252.
QString decodeText(const QByteArray &bytes);

// Writes the lines as Windows-1252, each ended by CR LF. False (with a German reason) on failure.
bool writeTextLines(const QString &path, const QStringList &lines, QString *error = nullptr);
// Reads a whole text file (see decodeText); lines split at CR LF, LF or CR. False when unreadable.
bool readTextLines(const QString &path, QStringList &lines, QString *error = nullptr);
